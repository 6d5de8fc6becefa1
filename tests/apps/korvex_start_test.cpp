// The korvex program starts headless, opens its main window and keeps running until stopped;
// it ignores the file-size signal, so a write past `ulimit -f` fails like a full disk instead
// of ending the program.
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path Program() { return fs::path(KESTREL_BINARY_DIR) / "bin" / "korvex"; }

// The set of signals a running process ignores (the SigIgn line of /proc/<pid>/status).
std::optional<uint64_t> IgnoredSignals(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigIgn:", 0) != 0) continue;
    return std::stoull(line.substr(7), nullptr, 16);
  }
  return std::nullopt;
}

TEST(Korvex, StartsHeadlessStaysUpAndIgnoresTheFileSizeSignal) {
  const fs::path program = Program();
  if (!fs::exists(program)) GTEST_SKIP() << "korvex is not built in this tree";
  EXPECT_TRUE(fs::exists(program.parent_path() / "KESTREL.HLP")) << "help file beside the program";

  QProcess korvex;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  korvex.setProcessEnvironment(env);
  // An ignored signal is inherited across exec: start the program with the default action, so
  // that only the program itself can be the one that ignores it.
  korvex.setChildProcessModifier([] { std::signal(SIGXFSZ, SIG_DFL); });
  korvex.start(QString::fromStdString(program.string()), {});
  ASSERT_TRUE(korvex.waitForStarted(30000)) << "korvex did not start";
  // A program that fails at start-up ends on its own; a running one is still there.
  const bool ended = korvex.waitForFinished(3000);
  EXPECT_FALSE(ended) << "korvex ended by itself, exit code " << korvex.exitCode() << ": "
                      << korvex.readAllStandardError().toStdString();
  if (!ended) {
    const std::optional<uint64_t> ignored = IgnoredSignals(korvex.processId());
    ASSERT_TRUE(ignored.has_value()) << "no SigIgn line for the running program";
    EXPECT_TRUE((*ignored >> (SIGXFSZ - 1)) & 1u) << "SIGXFSZ is not ignored: " << std::hex << *ignored;
  }
  korvex.kill();
  korvex.waitForFinished(30000);
}

}  // namespace
