// Run-time binding of a procedure exported by a shared library that lies in the program's folder.
//
// The library is opened by its absolute path in the program's folder (never through a search
// path), the procedure is looked up by its exported name, and both stay bound until the program
// ends: a later binding of the same entry returns the same procedure without opening anything.
#pragma once

#include <string>

namespace kestrel::platform {

// An exported procedure without arguments and without result.
using Procedure = void (*)();

struct ProcedureBinding {
  Procedure entry = nullptr;  // null when the binding failed
  std::string message;        // why it failed, in words for a message box; "" when bound
  bool ok() const { return entry != nullptr; }
};

// Binds `entryName` of the library file `libraryFile` (a bare file name) in AppPath().
ProcedureBinding BindProcedure(const std::string& libraryFile, const std::string& entryName);

}  // namespace kestrel::platform
