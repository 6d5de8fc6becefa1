// Philips UDF text pattern reader (.udf): keyed comma-separated header, then the counts.
#pragma once

#include <string>
#include <string_view>

#include "readers/reader_common.h"

namespace kestrel::readers {

// Reads the named file into the scratch pattern (see reader_common.h for the contract).
ReadOutcome ReadUdfData(const std::string& FileName, ReadPattern& pattern);
// The same over the bytes of a file already in memory.
ReadOutcome ParseUdfData(std::string_view bytes, ReadPattern& pattern);

}  // namespace kestrel::readers
