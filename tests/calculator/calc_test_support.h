// Test helpers of the calculator tests: a scratch folder made current, file bytes in and out.
#pragma once

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace kestrel::calc::testing {

// One of the calculator's shared libraries opened by its path for the object's lifetime, with
// its exported entry bound; `problem()` says why not when `ok()` is false.
class LoadedLibrary {
 public:
  LoadedLibrary(const char* path, const char* entry) {
    handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      problem_ = dlerror();
      return;
    }
    entry_ = reinterpret_cast<void (*)()>(dlsym(handle_, entry));
    if (!entry_) problem_ = std::string("no entry ") + entry;
  }
  ~LoadedLibrary() {
    if (handle_) dlclose(handle_);
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool ok() const { return entry_ != nullptr; }
  const std::string& problem() const { return problem_; }
  void operator()() const { entry_(); }
  // Whether the library exports `symbol` (its internals must stay hidden).
  bool Exports(const char* symbol) const { return handle_ && dlsym(handle_, symbol) != nullptr; }

 private:
  void* handle_ = nullptr;
  void (*entry_)() = nullptr;
  std::string problem_;
};

// A fresh empty folder that is the current directory for the object's lifetime.
class ScratchDir {
 public:
  ScratchDir() : previous_(std::filesystem::current_path()) {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = base / ("kestrel-calc-" + std::to_string(rd()) + "-" + std::to_string(attempt));
      if (std::filesystem::create_directory(path_)) break;
    }
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Names of the files in the folder, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  const std::string text = ReadFile(path);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace kestrel::calc::testing
