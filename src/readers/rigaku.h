// Rigaku text pattern reader (.dat): 84 keyed header lines, then the counts.
#pragma once

#include <string>
#include <string_view>

#include "readers/reader_common.h"

namespace kestrel::readers {

// Reads the named file into the scratch pattern (see reader_common.h for the contract).
ReadOutcome ReadRigakuData(const std::string& FileName, ReadPattern& pattern);
// The same over the bytes of a file already in memory.
ReadOutcome ParseRigakuData(std::string_view bytes, ReadPattern& pattern);

}  // namespace kestrel::readers
