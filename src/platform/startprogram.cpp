// Starting an external program by its absolute path, without a shell and without waiting for it.
#include "platform/startprogram.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

extern char** environ;

namespace kestrel::platform {

namespace {

// Spawn attributes that give the started program the default action of the file-size signal:
// korvex ignores it for itself, and an ignored signal would otherwise be inherited.
class DefaultSignals {
 public:
  DefaultSignals() {
    made_ = posix_spawnattr_init(&attr_) == 0;
    if (!made_) return;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    ok_ = posix_spawnattr_setsigdefault(&attr_, &defaults) == 0 &&
          posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF) == 0;
  }
  ~DefaultSignals() {
    if (made_) posix_spawnattr_destroy(&attr_);
  }
  DefaultSignals(const DefaultSignals&) = delete;
  DefaultSignals& operator=(const DefaultSignals&) = delete;
  bool ok() const { return ok_; }
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_{};
  bool made_ = false;
  bool ok_ = false;
};

// An intermediate child spawns the program and ends at once, so the program is not left as a
// child of ours; its exit status tells whether the spawn succeeded. The attributes are made
// before the fork, so the child only spawns.
bool SpawnDetached(const std::string& program, const std::string& workingFolder) {
  const DefaultSignals attributes;
  if (!attributes.ok()) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) _exit(1);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    _exit(posix_spawn(&pid, program.c_str(), nullptr, attributes.get(), argv, environ) == 0 ? 0 : 1);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

ProgramStarter& programStarter() {
  static ProgramStarter starter = SpawnDetached;
  return starter;
}

bool StartProgram(const std::string& program, const std::string& workingFolder) {
  return programStarter()(program, workingFolder);
}

}  // namespace kestrel::platform
