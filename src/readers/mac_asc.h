// MAC Science ASCII pattern reader: fixed header lines, then x,y pairs in 1/10000 degree.
#pragma once

#include <string>
#include <string_view>

#include "readers/reader_common.h"

namespace kestrel::readers {

// Reads the named file into the scratch pattern (see reader_common.h for the contract).
ReadOutcome ReadMacAscData(const std::string& FileName, ReadPattern& pattern);
// The same over the bytes of a file already in memory.
ReadOutcome ParseMacAscData(std::string_view bytes, ReadPattern& pattern);

}  // namespace kestrel::readers
