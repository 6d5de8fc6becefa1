// Safe file replacement: a new file is written beside its target and renamed over it.
#include "platform/atomicfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel::platform {

namespace {

namespace fs = std::filesystem;

WriteStatus failure(int error, const std::string& what) {
  WriteStatus s;
  s.outcome = (error == ENOSPC || error == EDQUOT || error == EFBIG) ? WriteOutcome::DiskFull : WriteOutcome::Failed;
  s.detail = what + ": " + std::strerror(error);
  s.error = error;
  return s;
}

// The file a path finally names: symbolic links followed (relative links from their own
// folder), at most 40 of them. A dangling link gives the path it points to.
bool resolveLinks(const std::string& path, std::string& resolved, int& error) {
  fs::path current(path);
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(current, ec);
    if (ec || !fs::is_symlink(st)) {
      resolved = current.string();
      return true;
    }
    fs::path next = fs::read_symlink(current, ec);
    if (ec) {
      error = ec.value();
      return false;
    }
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  error = ELOOP;
  return false;
}

// Writes all bytes to an open descriptor; 0 or the errno of the failure.
int writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A device or a pipe: written to as it stands.
WriteStatus writeDevice(const std::string& target, std::string_view bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return failure(errno, "open " + target);
  int error = writeAll(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return failure(error, "write " + target);
  return {};
}

// Makes the file hold at least `length` bytes of allocated room without changing what it
// holds: allocated blocks where the file system can, else zeros written past the old end.
int reserve(int fd, off_t oldLength, off_t length) {
  if (length == 0) return 0;
  if (::fallocate(fd, 0, 0, length) == 0) return 0;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  if (length <= oldLength) return 0;
  if (::lseek(fd, oldLength, SEEK_SET) < 0) return errno;
  const std::string zeros(static_cast<std::size_t>(length - oldLength), '\0');
  return writeAll(fd, zeros);
}

}  // namespace

WriteStatus OverwriteInPlace(const std::string& target, std::string_view bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return failure(errno, "open " + target);
  struct stat before {};
  if (::fstat(fd, &before) != 0) {
    const int error = errno;
    ::close(fd);
    return failure(error, "open " + target);
  }
  const off_t length = static_cast<off_t>(bytes.size());
  int error = reserve(fd, before.st_size, length);
  if (error != 0) {
    // Nothing of the old content has been touched; give back what the attempt added.
    struct stat after {};
    if (::fstat(fd, &after) == 0 && after.st_size != before.st_size) {
      [[maybe_unused]] const int ignored = ::ftruncate(fd, before.st_size);
    }
    ::close(fd);
    return failure(error, "reserve room for " + target);
  }
  if (::lseek(fd, 0, SEEK_SET) < 0) error = errno;
  if (error == 0) error = writeAll(fd, bytes);
  if (error == 0 && ::ftruncate(fd, length) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return failure(error, "write " + target);
  return {};
}

PreparedWrite::PreparedWrite(const std::string& path, std::string_view bytes) {
  if (path.empty()) {
    status_ = failure(ENOENT, "empty file name");
    return;
  }
  int linkError = 0;
  if (!resolveLinks(path, target_, linkError)) {
    status_ = failure(linkError, "follow link " + path);
    return;
  }

  const fs::path targetPath(target_);
  if (!targetPath.has_filename()) {
    status_ = failure(EISDIR, target_);
    return;
  }
  const fs::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
  folder_ = folder.string();

  struct stat targetStat {};
  const bool targetExists = ::stat(target_.c_str(), &targetStat) == 0;
  if (targetExists && S_ISDIR(targetStat.st_mode)) {
    status_ = failure(EISDIR, target_);
    return;
  }
  // A device or pipe is written to, never replaced by a regular file.
  if (targetExists && !S_ISREG(targetStat.st_mode)) {
    step_ = Step::Device;
    bytes_.assign(bytes);
    return;
  }
  // A file its owner made read-only is not replaced behind its back.
  if (targetExists && ::access(target_.c_str(), W_OK) != 0) {
    status_ = failure(errno, "write " + target_);
    return;
  }

  temporary_ = (folder / ("." + targetPath.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary_.data());
  if (fd < 0) {
    const int tempError = errno;
    temporary_.clear();
    if (targetExists && ::access(target_.c_str(), W_OK) == 0) {
      step_ = Step::InPlace;
      bytes_.assign(bytes);
      return;
    }
    status_ = failure(tempError, "create a temporary file beside " + target_);
    return;
  }

  // Give the new file the permissions the target has, or those of a freshly created file.
  const mode_t mode = targetExists ? (targetStat.st_mode & 07777) : (0666 & ~currentUmask());
  int error = 0;
  if (::fchmod(fd, mode) != 0) error = errno;
  // Keep the owner of a replaced file where we may (only a privileged user may give files away).
  if (error == 0 && targetExists &&
      (targetStat.st_uid != ::geteuid() || targetStat.st_gid != ::getegid())) {
    [[maybe_unused]] const int ignored = ::fchown(fd, targetStat.st_uid, targetStat.st_gid);
  }
  if (error == 0) error = writeAll(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    status_ = failure(error, "write " + target_);
    return;
  }
  step_ = Step::Rename;
}

PreparedWrite::~PreparedWrite() {
  if (step_ == Step::Rename) ::unlink(temporary_.c_str());
}

WriteStatus PreparedWrite::Commit() {
  const Step step = step_;
  if (step == Step::Failed || step == Step::Done) return status_;
  step_ = Step::Done;
  if (step == Step::Device) return status_ = writeDevice(target_, bytes_);
  if (step == Step::InPlace) return status_ = OverwriteInPlace(target_, bytes_);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    return status_ = failure(error, "write " + target_);
  }
  // Make the rename itself durable; a folder that cannot be synced changes nothing.
  const int dirFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return status_;
}

WriteStatus AtomicWrite(const std::string& path, std::string_view bytes) {
  PreparedWrite write(path, bytes);
  if (!write.status().ok()) return write.status();
  return write.Commit();
}

}  // namespace kestrel::platform
