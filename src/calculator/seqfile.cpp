// Sequential file units of the structure calculator: card input, listing output, bare names.
#include "calculator/seqfile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace kestrel::calc {
namespace fs = std::filesystem;

namespace {

// Only ASCII letters are changed and locale is ignored; other bytes must match exactly.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

fs::path ResolveCaseless(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  const fs::path exact = dir / name;
  // An exact spelling wins without scanning the folder. Filesystem errors are not reported: if the
  // folder cannot be read, the result is dir / name.
  if (fs::is_regular_file(exact, ec)) return exact;
  std::vector<std::string> matches;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    std::error_code typeError;
    // Entries that are not ordinary files, such as folders, never match.
    if (SameIgnoringCase(entry, name) && it->is_regular_file(typeError)) matches.push_back(entry);
  }
  if (matches.empty()) return exact;
  // Sorting makes the choice the same on every run. In byte order, capitals come before small
  // letters, so between "Zerk.dat" and "zerk.DAT" the first is used.
  std::sort(matches.begin(), matches.end());
  return dir / matches.front();
}

std::optional<fs::path> FindCaseless(const fs::path& dir, const std::string& name) {
  const fs::path found = ResolveCaseless(dir, name);
  std::error_code ec;
  // ResolveCaseless gives dir / name even when nothing exists there, so the file is checked again
  // here.
  if (!fs::is_regular_file(found, ec)) return std::nullopt;
  return found;
}

fs::path ResolveInCurrentDir(const std::string& name) {
  std::error_code ec;
  fs::path dir = fs::current_path(ec);
  // If the current folder cannot be found, "." is searched instead.
  if (ec) dir = ".";
  return ResolveCaseless(dir, name);
}

bool RemoveCaseless(const std::string& name) {
  std::error_code ec;
  fs::path dir = fs::current_path(ec);
  if (ec) dir = ".";
  bool allGone = true;
  std::vector<fs::path> matches;
  // The matches are collected first and removed afterwards, so the folder is not changed while it
  // is being iterated. Any kind of entry can match here, not only ordinary files.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (SameIgnoringCase(it->path().filename().string(), name)) matches.push_back(it->path());
  }
  for (const fs::path& path : matches) {
    std::error_code removeError;
    fs::remove(path, removeError);
    // A remove that reports no error but leaves the path in place still counts as a failure. With
    // no matches at all, the result is true.
    if (removeError || fs::exists(path, removeError)) allGone = false;
  }
  return allGone;
}

// ---------------------------------------------------------------------------------------------

AtomicOutputFile::~AtomicOutputFile() { Abandon(); }

bool AtomicOutputFile::Open(const std::string& name) {
  // Any earlier temporary file of this object is dropped first, so one object never holds two of
  // them.
  Abandon();
  message_.clear();
  failed_ = false;
  target_ = ResolveInCurrentDir(name);
  // The process id and a serial number shared by all objects make the name unique. For example,
  // with target ZERK.OUT, pid 1234 and serial 0, the name is ".ZERK.OUT.1234.0.tmp". It sits in
  // the target's folder so the rename stays on the same filesystem.
  static std::atomic<unsigned> serial{0};
  const std::string tempName = "." + target_.filename().string() + "." +
                               std::to_string(static_cast<long>(::getpid())) + "." +
                               std::to_string(serial++) + ".tmp";
  temp_ = target_.parent_path() / tempName;
  file_ = std::fopen(temp_.string().c_str(), "wb");
  if (!file_) {
    message_ = "cannot create " + temp_.string() + ": " + std::strerror(errno);
    // The path is cleared so that Abandon will not try to remove a file that was never created.
    temp_.clear();
    return false;
  }
  return true;
}

bool AtomicOutputFile::Write(const void* bytes, std::size_t count) {
  if (!file_ || failed_) return false;
  // A write of 0 bytes succeeds without calling fwrite. The failure is sticky: once set, every
  // later Write returns false.
  if (count != 0 && std::fwrite(bytes, 1, count, file_) != count) {
    failed_ = true;
    message_ = "cannot write " + temp_.string() + ": " + std::strerror(errno);
  }
  return !failed_;
}

bool AtomicOutputFile::Commit() {
  if (!file_) return false;
  // Buffered data can fail only on flush or close, so both results count. file_ is cleared before
  // anything else so that Abandon will not close it a second time.
  const bool flushed = std::fflush(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (failed_ || !flushed || !closed) {
    // A message from a failed Write is kept, because it is more specific.
    if (message_.empty()) message_ = "cannot write " + temp_.string();
    std::error_code ec;
    fs::remove(temp_, ec);
    temp_.clear();
    return false;
  }
  std::error_code ec;
  fs::rename(temp_, target_, ec);
  if (ec) {
    message_ = "cannot rename " + temp_.string() + " to " + target_.string() + ": " + ec.message();
    // If the rename fails, the temporary file is removed and the target stays as it was.
    fs::remove(temp_, ec);
    temp_.clear();
    return false;
  }
  temp_.clear();
  return true;
}

void AtomicOutputFile::Abandon() {
  // Each step checks and clears its own state, so a second call, or the destructor after Commit,
  // does nothing.
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    std::error_code ec;
    fs::remove(temp_, ec);
    temp_.clear();
  }
}

// ---------------------------------------------------------------------------------------------

std::optional<std::string> ReadInputFile(const std::string& name, std::string& message) {
  const fs::path path = ResolveInCurrentDir(name);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    message = "file " + name + " not found";
    return std::nullopt;
  }
  // A card deck is a few hundred lines and the intermediate file a few records a job: a file of
  // many megabytes is neither.
  constexpr std::uintmax_t kMaxInputBytes = 64u << 20;
  const std::uintmax_t size = fs::file_size(path, ec);
  // A size that cannot be read is reported as too large.
  if (ec || size > kMaxInputBytes) {
    message = "file " + name + " is too large";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    message = "file " + name + " cannot be opened";
    return std::nullopt;
  }
  // Reads the whole file as bytes, so line ends and zero bytes are kept unchanged for the caller.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only bad() counts, because reading to the end always sets eof and may set fail.
  if (in.bad()) {
    message = "file " + name + " cannot be read";
    return std::nullopt;
  }
  return bytes;
}

bool FormattedInput::Open(int unit, const std::string& name) {
  // Closes first, so a failed Open leaves no records from an earlier file.
  Close();
  unit_ = unit;
  const std::optional<std::string> text = ReadInputFile(name, message_);
  if (!text) return false;
  OpenText(unit, *text);
  return true;
}

void FormattedInput::OpenText(int unit, const std::string& text) {
  unit_ = unit;
  records_.clear();
  next_ = 0;
  message_.clear();
  // A record ends at CR LF, LF or a lone CR, as the text editor reads lines.
  std::size_t start = 0;
  // For example, "A\r\nB\rC\n" gives the records A, B and C, while "A\n\nB" gives A, an empty
  // record and B. A final line end adds no empty record, and empty text gives an open unit with no
  // records.
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      records_.push_back(text.substr(start));
      break;
    }
    records_.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  open_ = true;
}

bool FormattedInput::ReadRecord(std::string& record) {
  if (!open_ || next_ >= records_.size()) return false;
  // The record is copied out and the position advances, so Rewind can hand out the same records
  // again.
  record = records_[next_++];
  return true;
}

void FormattedInput::Close() {
  open_ = false;
  records_.clear();
  next_ = 0;
}

// ---------------------------------------------------------------------------------------------

FormattedOutput::~FormattedOutput() { Abandon(); }

bool FormattedOutput::Open(int unit, const std::string& name) {
  unit_ = unit;
  // AtomicOutputFile::Open drops any file that was still being written.
  toStdout_ = false;
  return file_.Open(name);
}

void FormattedOutput::OpenStandardOutput(int unit) {
  // Drops any file being written, so output does not go to two places.
  file_.Abandon();
  unit_ = unit;
  toStdout_ = true;
}

void FormattedOutput::Record(const std::string& text) {
  static const char kLineEnd[] = "\r\n";
  if (toStdout_) {
    // Write errors on standard output are not checked. For a file, errors are recorded in
    // AtomicOutputFile and come out as false from Close.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fwrite(kLineEnd, 1, 2, stdout);
    return;
  }
  file_.Write(text.data(), text.size());
  file_.Write(kLineEnd, 2);
}

bool FormattedOutput::Close() {
  if (toStdout_) {
    std::fflush(stdout);
    toStdout_ = false;
    return true;
  }
  // The target file appears under its real name only if this call succeeds.
  return file_.Commit();
}

void FormattedOutput::Abandon() {
  if (toStdout_) {
    std::fflush(stdout);
    toStdout_ = false;
  }
  // A file is dropped even after output was switched to standard output, so no temporary file is
  // left behind.
  file_.Abandon();
}

}  // namespace kestrel::calc
