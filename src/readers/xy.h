// X-Y text pattern reader (.xrd): title, point count, x,y pairs.
#pragma once

#include <string>
#include <string_view>

#include "readers/reader_common.h"

namespace kestrel::readers {

// Reads the named file into the scratch pattern (see reader_common.h for the contract).
ReadOutcome ReadXYData(const std::string& FileName, ReadPattern& pattern);
// The same over the bytes of a file already in memory.
ReadOutcome ParseXYData(std::string_view bytes, ReadPattern& pattern);

}  // namespace kestrel::readers
