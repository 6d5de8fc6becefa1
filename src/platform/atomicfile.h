// Safe file replacement: a new file is written beside its target and renamed over it.
#pragma once

#include <string>
#include <string_view>

namespace kestrel::platform {

enum class WriteOutcome {
  Written,   // the target holds the new bytes
  DiskFull,  // the device ran out of space; the target is as it was
  Failed,    // any other failure; the target is as it was
};

struct WriteStatus {
  WriteOutcome outcome = WriteOutcome::Written;
  std::string detail;  // what went wrong, for diagnostics (not a user message)
  int error = 0;       // the system's error number of the failure; 0 when written
  bool ok() const { return outcome == WriteOutcome::Written; }
};

// Writes bytes to path so that an existing file is never destroyed by a failed write:
// the bytes go to a temporary file in the target's folder, which is flushed and renamed over
// the target. A symbolic link is followed, so the file it points to is replaced and the link
// stays. A replaced file keeps its permission bits (and its owner where that may be kept); a new
// one gets the usual ones (umask). A target that may not be written is not replaced.
// When no temporary file can be made in that folder but the target exists and is writable,
// the target is overwritten in place (OverwriteInPlace); a target that is not a regular file
// (a device or a pipe) is written directly.
WriteStatus AtomicWrite(const std::string& path, std::string_view bytes);

// The same replacement in two steps, for files that must change together (the two reports of
// one run): each is prepared first -- its bytes written to the temporary file beside it, which
// is where a full disk shows -- and all are committed only when every preparation went well,
// so a failure leaves every target as it was. A preparation that is dropped without Commit
// removes its temporary file. A target that is replaced in place or written directly (see
// AtomicWrite) keeps the bytes until Commit and is written then.
class PreparedWrite {
 public:
  PreparedWrite(const std::string& path, std::string_view bytes);
  ~PreparedWrite();
  PreparedWrite(const PreparedWrite&) = delete;
  PreparedWrite& operator=(const PreparedWrite&) = delete;

  // How the preparation went; a failed one commits nothing.
  const WriteStatus& status() const { return status_; }
  // Puts the bytes in place; a second call does nothing more.
  WriteStatus Commit();

 private:
  enum class Step { Failed, Rename, Device, InPlace, Done };
  Step step_ = Step::Failed;
  WriteStatus status_;
  std::string target_, temporary_, folder_;
  std::string bytes_;  // kept only for a target written at Commit
};

// Replaces the content of an existing regular file in place without risking it on a full
// disk: first the room for the new content is reserved (the file is allocated to the new
// length without being cut; if that fails, the file is as it was), then the bytes are written
// over the old ones and the file is cut to their length.
WriteStatus OverwriteInPlace(const std::string& path, std::string_view bytes);

}  // namespace kestrel::platform
