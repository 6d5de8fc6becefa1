// ORTEC Maestro spectrum reader (.chn): 32-bit channel counts and an energy calibration.
#pragma once

#include <string>
#include <string_view>

#include "readers/reader_common.h"

namespace kestrel::readers {

// Reads the named file into the scratch pattern (see reader_common.h for the contract).
ReadOutcome ReadChnData(const std::string& FileName, ReadPattern& pattern);
// The same over the bytes of a file already in memory.
ReadOutcome ParseChnData(std::string_view bytes, ReadPattern& pattern);

}  // namespace kestrel::readers
