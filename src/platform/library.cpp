// Run-time binding of a procedure exported by a shared library that lies in the program's folder.
#include "platform/library.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <utility>

#include "platform/seams.h"

namespace kestrel::platform {

namespace {

namespace fs = std::filesystem;

// Libraries opened in this run, by absolute path; they are never closed, so that a procedure
// once bound stays callable until the program ends.
std::map<std::string, void*>& openLibraries() {
  static std::map<std::string, void*> libraries;
  return libraries;
}

// Procedures bound in this run, by absolute library path and entry name.
std::map<std::pair<std::string, std::string>, Procedure>& boundProcedures() {
  static std::map<std::pair<std::string, std::string>, Procedure> procedures;
  return procedures;
}

std::string LastLoaderError() {
  const char* text = dlerror();
  return text ? std::string(text) : std::string();
}

}  // namespace

ProcedureBinding BindProcedure(const std::string& libraryFile, const std::string& entryName) {
  ProcedureBinding binding;
  const std::string folder = AppPath();
  if (libraryFile.empty() || entryName.empty() || folder.empty()) {
    binding.message = "The library " + libraryFile + " cannot be found: the program's folder is not known.";
    return binding;
  }
  std::error_code ec;
  fs::path path = fs::absolute(fs::path(folder) / libraryFile, ec);
  if (ec) path = fs::path(folder) / libraryFile;
  const std::string fullPath = path.lexically_normal().string();

  const auto key = std::make_pair(fullPath, entryName);
  if (auto it = boundProcedures().find(key); it != boundProcedures().end()) {
    binding.entry = it->second;
    return binding;
  }

  void* handle = nullptr;
  if (auto it = openLibraries().find(fullPath); it != openLibraries().end()) {
    handle = it->second;
  } else {
    if (!fs::is_regular_file(path, ec)) {
      binding.message = "The library " + libraryFile + " is missing from the program's folder " +
                        folder + ".";
      return binding;
    }
    (void)dlerror();  // clear an earlier error
    handle = dlopen(fullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      binding.message = "The library " + fullPath + " cannot be loaded: " + LastLoaderError();
      return binding;
    }
    openLibraries().emplace(fullPath, handle);
  }

  (void)dlerror();
  void* symbol = dlsym(handle, entryName.c_str());
  if (!symbol) {
    binding.message = "The entry " + entryName + " cannot be found in the library " + fullPath + ".";
    return binding;
  }
  // POSIX guarantees that an object pointer from dlsym converts to a function pointer.
  binding.entry = reinterpret_cast<Procedure>(symbol);
  boundProcedures().emplace(key, binding.entry);
  return binding;
}

}  // namespace kestrel::platform
