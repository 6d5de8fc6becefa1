// The structure calculator's working folder, its example deck, and the listing files of a run.
#include "lattice/calcfolder.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel::lattice {

namespace fs = std::filesystem;

namespace {

// Whether a file can be made in `folder` (tried, not guessed from permission bits: a read-only
// mount or a folder that does not exist fails as it will for the calculator).
bool CanMakeFileIn(const fs::path& folder) {
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return false;
  std::string probe = (folder / ".kestrel-write-test.XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

fs::path UserDataFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && fs::path(dataHome).is_absolute()) return fs::path(dataHome) / "kestrel";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "kestrel";
}

// Generated at configure time from docs/zerk-nacl.dat, the deck the documentation shows.
const unsigned char kExampleDeckBytes[] = {
#include "lattice/example_deck.inc"
};

}  // namespace

fs::path CalculatorFolder(const fs::path& programFolder) {
  if (CanMakeFileIn(programFolder)) return programFolder;
  return UserDataFolder();
}

std::string EnsureFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return {};
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) return ec ? ec.message() : "not a folder";
  return {};
}

const std::string& ExampleDeck() {
  static const std::string deck(reinterpret_cast<const char*>(kExampleDeckBytes), sizeof kExampleDeckBytes);
  return deck;
}

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileIdentity id;
  id.device = static_cast<std::uintmax_t>(st.st_dev);
  id.inode = static_cast<std::uintmax_t>(st.st_ino);
  id.size = static_cast<std::uintmax_t>(st.st_size);
  id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return id;
}

}  // namespace kestrel::lattice
