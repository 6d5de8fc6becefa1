// Siemens raw binary pattern reader (.raw): the oldest layout, version 1.01 and version 2.
#pragma once

#include <string>
#include <string_view>

#include "readers/reader_common.h"

namespace kestrel::readers {

// Reads the named file into the scratch pattern (see reader_common.h for the contract).
ReadOutcome ReadSiemensRawData(const std::string& FileName, ReadPattern& pattern);
// The same over the bytes of a file already in memory.
ReadOutcome ParseSiemensRawData(std::string_view bytes, ReadPattern& pattern);

}  // namespace kestrel::readers
