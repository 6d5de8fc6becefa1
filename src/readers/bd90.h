// BD90 raw binary pattern reader (.raw): byte-coded angles and 16-bit counts.
#pragma once

#include <string>
#include <string_view>

#include "readers/reader_common.h"

namespace kestrel::readers {

// Reads the named file into the scratch pattern (see reader_common.h for the contract).
ReadOutcome ReadBD90Data(const std::string& FileName, ReadPattern& pattern);
// The same over the bytes of a file already in memory.
ReadOutcome ParseBD90Data(std::string_view bytes, ReadPattern& pattern);

}  // namespace kestrel::readers
