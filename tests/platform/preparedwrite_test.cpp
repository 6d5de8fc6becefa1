// Files replaced together: each is prepared beside its target, and the targets change only when
// every preparation went well.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/atomicfile.h"
#include "support/file_size_limit.h"
#include "support/scripted_seams.h"

namespace kestrel::platform {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::TempDir;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PreparedWrite, TargetChangesOnlyAtCommit) {
  TempDir dir;
  const std::string target = dir.file("run.OUT");
  Spit(target, "previous run");
  PreparedWrite write(target, "this run");
  ASSERT_TRUE(write.status().ok()) << write.status().detail;
  EXPECT_EQ(Slurp(target), "previous run");
  EXPECT_EQ(Names(dir.path()).size(), 2u);  // the target and the prepared bytes beside it
  ASSERT_TRUE(write.Commit().ok());
  EXPECT_EQ(Slurp(target), "this run");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"run.OUT"});
  EXPECT_TRUE(write.Commit().ok());  // a second commit changes nothing
  EXPECT_EQ(Slurp(target), "this run");
}

TEST(PreparedWrite, DroppedWithoutCommitLeavesNothingBehind) {
  TempDir dir;
  const std::string target = dir.file("run.CDS");
  Spit(target, "previous run");
  { PreparedWrite write(target, "this run"); }
  EXPECT_EQ(Slurp(target), "previous run");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"run.CDS"});
  { PreparedWrite write(dir.file("new.CDS"), "this run"); }
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"run.CDS"});
}

// Two reports, the second too long for the room left: its preparation reports the full disk,
// and since nothing is committed the first keeps the previous run as well.
TEST(PreparedWrite, FullDiskInTheSecondPreparationLeavesBothTargets) {
  TempDir dir;
  const std::string first = dir.file("run.OUT"), second = dir.file("run.CDS");
  Spit(first, "previous full report");
  Spit(second, "previous condensed report");
  WriteOutcome outcome = WriteOutcome::Written;
  {
    FileSizeLimit limit(8192);
    PreparedWrite a(first, std::string(4000, 'a'));
    PreparedWrite b(second, std::string(20000, 'b'));
    ASSERT_TRUE(a.status().ok()) << a.status().detail;
    outcome = b.status().outcome;
    // The caller commits only when both were prepared.
  }
  EXPECT_EQ(outcome, WriteOutcome::DiskFull);
  EXPECT_EQ(Slurp(first), "previous full report");
  EXPECT_EQ(Slurp(second), "previous condensed report");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"run.CDS", "run.OUT"}));
}

TEST(PreparedWrite, FailedPreparationCommitsNothing) {
  TempDir dir;
  PreparedWrite write(dir.file("missing/run.OUT"), "bytes");
  EXPECT_EQ(write.status().outcome, WriteOutcome::Failed);
  EXPECT_EQ(write.Commit().outcome, WriteOutcome::Failed);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace kestrel::platform
