// Starting an external program: it runs in its working folder, and it gets the default action of
// the file-size signal even when korvex ignores that signal for itself.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/startprogram.h"
#include "support/scripted_seams.h"

namespace {

namespace fs = std::filesystem;

// Ignores the file-size signal for the test's lifetime, as korvex does from its start.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() : previous_(std::signal(SIGXFSZ, SIG_IGN)) {}
  ~FileSizeSignalIgnored() { std::signal(SIGXFSZ, previous_); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  void (*previous_)(int);
};

// The text of a file once it exists, waiting up to 20 seconds for the started program.
std::string WhenWritten(const fs::path& file) {
  for (int i = 0; i < 400 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(StartProgram, TheProgramRunsInItsFolderWithTheDefaultFileSizeSignal) {
  kestrel::testing::TempDir dir;
  const std::string script = dir.file("report.sh");
  {
    // The shell's own SigIgn line is that of the started program: ignored signals stay ignored
    // across exec. The report appears under its name only when whole.
    std::ofstream out(script);
    out << "#!/bin/sh\ngrep '^SigIgn:' /proc/$$/status > report.tmp && mv report.tmp report.txt\n";
  }
  fs::permissions(script, fs::perms::owner_all);
  const FileSizeSignalIgnored ignored;
  ASSERT_TRUE(kestrel::platform::StartProgram(script, dir.path()));
  const std::string line = WhenWritten(dir.file("report.txt"));
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << "the program wrote no report in its folder: " << line;
  const uint64_t mask = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_FALSE((mask >> (SIGXFSZ - 1)) & 1u) << "SIGXFSZ is ignored by the started program: " << line;
}

TEST(StartProgram, AProgramThatCannotBeStartedIsReported) {
  kestrel::testing::TempDir dir;
  EXPECT_FALSE(kestrel::platform::StartProgram(dir.file("missing"), dir.path()));
  EXPECT_FALSE(kestrel::platform::StartProgram("/bin/true", dir.file("no-such-folder")));
}

}  // namespace
