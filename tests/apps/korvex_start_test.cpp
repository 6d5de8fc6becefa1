// The korvex program starts headless, opens its main window and keeps running until stopped.
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(Korvex, StartsHeadlessAndStaysUp) {
  const std::filesystem::path program = std::filesystem::path(KESTREL_BINARY_DIR) / "bin" / "korvex";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "korvex is not built in this tree";
  EXPECT_TRUE(std::filesystem::exists(program.parent_path() / "KESTREL.HLP")) << "help file beside the program";

  QProcess korvex;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  korvex.setProcessEnvironment(env);
  korvex.start(QString::fromStdString(program.string()), {});
  ASSERT_TRUE(korvex.waitForStarted(30000)) << "korvex did not start";
  // A program that fails at start-up ends on its own; a running one is still there.
  const bool ended = korvex.waitForFinished(3000);
  EXPECT_FALSE(ended) << "korvex ended by itself, exit code " << korvex.exitCode() << ": "
                      << korvex.readAllStandardError().toStdString();
  korvex.kill();
  korvex.waitForFinished(30000);
}

}  // namespace
