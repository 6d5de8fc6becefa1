// Starting an external program by its absolute path, without a shell and without waiting for it.
#include "platform/startprogram.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace kestrel::platform {

namespace {

// An intermediate child spawns the program and ends at once, so the program is not left as a
// child of ours; its exit status tells whether the spawn succeeded.
bool SpawnDetached(const std::string& program, const std::string& workingFolder) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) _exit(1);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    _exit(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0 ? 0 : 1);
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
