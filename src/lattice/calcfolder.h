// The structure calculator's working folder, its example deck, and the listing files of a run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kestrel::lattice {

// The folder the calculator works in: the program's folder when a file can be made there,
// else the per-user data folder ($XDG_DATA_HOME/kestrel, or ~/.local/share/kestrel when that
// variable is unset or not absolute). Nothing is created here.
std::filesystem::path CalculatorFolder(const std::filesystem::path& programFolder);

// Creates the folder (with its parents) when it does not exist yet; an empty string on
// success, else why it could not be made.
std::string EnsureFolder(const std::filesystem::path& folder);

// The example card deck (rock salt) that is copied in when the folder holds no deck.
const std::string& ExampleDeck();

// What identifies one version of a file on disk: a file replaced through a temporary file gets
// another identity, so a listing that a run did not write is recognised as the old one.
struct FileIdentity {
  std::uintmax_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

}  // namespace kestrel::lattice
