// Sequential file units of the structure calculator: card input, listing output, bare names.
//
// The calculator opens its files by bare name in the current directory under fixed unit
// numbers (5 card deck or intermediate file in, 4 intermediate file out, 6 listing, 7 side
// file). Names are matched without regard to letter case, also when a file is created: an
// existing file whose name differs only in case is the one read or replaced. Output files are
// written under a temporary name beside the target and renamed over it when the unit is
// closed, so a failed or abandoned run never leaves half a file under the real name.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::calc {

// Fixed unit numbers of the two stages.
constexpr int kUnitDeck = 5;          // stage 1: card deck "ZERK.DAT"; stage 2: "TRMX.DAT" in
constexpr int kUnitIntermediate = 4;  // stage 1: "TRMX.DAT" out
constexpr int kUnitListing = 6;       // stage 1: standard output; stage 2: "ZERK.OUT"
constexpr int kUnitSideFile = 7;      // stage 2: "FIN"

// The calculator's files, spelled as both stages and the calculator dialog ask for them. Every
// one of them looks a name up through ResolveCaseless, so that with several spellings on disk
// the deck shown is the deck computed and the listing shown is the listing written.
inline constexpr const char* kDeckFile = "ZERK.DAT";
inline constexpr const char* kIntermediateFile = "TRMX.DAT";
inline constexpr const char* kListingFile = "ZERK.OUT";
inline constexpr const char* kStage1ListingFile = "ZERK1.OUT";  // stage 1's card echo and messages
inline constexpr const char* kSideFile = "FIN";

// The path under which `name` is found in `dir` when letter case is ignored: the ordinary file
// of exactly that spelling first, else the first ordinary file of the folder (in byte order of
// the names) whose name equals it without regard to case, else dir / name as given.
std::filesystem::path ResolveCaseless(const std::filesystem::path& dir, const std::string& name);
// The ordinary file ResolveCaseless finds, or nothing when there is none.
std::optional<std::filesystem::path> FindCaseless(const std::filesystem::path& dir, const std::string& name);

// ResolveCaseless in the process's current directory.
std::filesystem::path ResolveInCurrentDir(const std::string& name);

// The bytes of the input file `name` of the current directory (found without regard to case),
// or nothing with `message` saying why in words: not found, too large for an input of the
// calculator (64 MiB), not opened or not read.
std::optional<std::string> ReadInputFile(const std::string& name, std::string& message);

// Removes every file of the current directory whose name equals `name` without regard to
// case; true when none is left.
bool RemoveCaseless(const std::string& name);

// Receives listing records, one text line each (without line end).
class ListingSink {
 public:
  virtual ~ListingSink() = default;
  virtual void Record(const std::string& text) = 0;
};

// Keeps the records in memory (tests, and callers that show the listing themselves).
class RecordCollector : public ListingSink {
 public:
  void Record(const std::string& text) override { records.push_back(text); }
  std::vector<std::string> records;
};

// A file written under a temporary name beside its target and renamed over the target on
// Commit. Destroying an uncommitted file removes the temporary file.
class AtomicOutputFile {
 public:
  AtomicOutputFile() = default;
  ~AtomicOutputFile();
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  // Opens a temporary file for the target (resolved without regard to case in the current
  // directory). False when it cannot be created; message() then says why.
  bool Open(const std::string& name);
  bool IsOpen() const { return file_ != nullptr; }
  bool Write(const void* bytes, std::size_t count);
  // Flushes, closes and renames over the target; false (and the target untouched) on failure.
  bool Commit();
  // Closes and removes the temporary file; the target is untouched.
  void Abandon();
  const std::filesystem::path& target() const { return target_; }
  const std::string& message() const { return message_; }

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  bool failed_ = false;
  std::string message_;
};

// Formatted sequential input, status old: the whole file is read at Open and handed out one
// record (line) at a time. A record ends at CR LF, LF or a lone CR (as the text editor reads
// lines); a last line without line end is a record when it holds anything.
class FormattedInput {
 public:
  // False when the file does not exist or cannot be read; message() then says why.
  bool Open(int unit, const std::string& name);
  // Takes the records from memory (tests and callers that already hold the text).
  void OpenText(int unit, const std::string& text);
  bool IsOpen() const { return open_; }
  // The next record; false at the end of the file (record untouched).
  bool ReadRecord(std::string& record);
  void Rewind() { next_ = 0; }
  void Close();
  int unit() const { return unit_; }
  // Number of records read since the last rewind.
  std::size_t position() const { return next_; }
  const std::string& message() const { return message_; }

 private:
  int unit_ = 0;
  bool open_ = false;
  std::vector<std::string> records_;
  std::size_t next_ = 0;
  std::string message_;
};

// Formatted sequential output, status unknown: each record becomes one text line ending in
// CR LF. A file unit writes through AtomicOutputFile; the standard-output unit writes at once.
class FormattedOutput : public ListingSink {
 public:
  FormattedOutput() = default;
  ~FormattedOutput() override;
  FormattedOutput(const FormattedOutput&) = delete;
  FormattedOutput& operator=(const FormattedOutput&) = delete;

  bool Open(int unit, const std::string& name);
  void OpenStandardOutput(int unit);
  bool IsOpen() const { return toStdout_ || file_.IsOpen(); }
  void Record(const std::string& text) override;
  // Ends the unit; for a file, commits it (false when that failed).
  bool Close();
  // Ends the unit without keeping a file.
  void Abandon();
  int unit() const { return unit_; }
  const std::string& message() const { return file_.message(); }

 private:
  int unit_ = 0;
  bool toStdout_ = false;
  AtomicOutputFile file_;
};

}  // namespace kestrel::calc
