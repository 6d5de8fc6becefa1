// MAC Science raw binary pattern reader: text header fields and big-endian counts.
#pragma once

#include <string>
#include <string_view>

#include "readers/reader_common.h"

namespace kestrel::readers {

// Reads the named file into the scratch pattern (see reader_common.h for the contract).
ReadOutcome ReadMacRawData(const std::string& FileName, ReadPattern& pattern);
// The same over the bytes of a file already in memory.
ReadOutcome ParseMacRawData(std::string_view bytes, ReadPattern& pattern);

}  // namespace kestrel::readers
