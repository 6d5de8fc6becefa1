// Starting an external program by its absolute path, without a shell and without waiting for it;
// a seam that tests script.
#pragma once

#include <functional>
#include <string>

namespace kestrel::platform {

// Starts the program with no arguments in the working folder; false when it could not be
// started.
using ProgramStarter = std::function<bool(const std::string& program, const std::string& workingFolder)>;

// The seam: by default the program is spawned detached (see startprogram.cpp).
ProgramStarter& programStarter();

bool StartProgram(const std::string& program, const std::string& workingFolder);

}  // namespace kestrel::platform
