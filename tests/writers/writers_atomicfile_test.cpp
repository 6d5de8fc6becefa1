// Safe replacement of export targets: the new bytes land whole or the old file stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomicfile.h"
#include "support/file_size_limit.h"
#include "support/scripted_seams.h"
#include "writers/writers_testkit.h"  // BuildPattern, SaveVia

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using platform::AtomicWrite;
using platform::WriteOutcome;
using testing::FileSizeLimit;
using testing::TempDir;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Names in a folder other than the ones the test made itself (left-over temporary files).
std::vector<std::string> strays(const std::string& folder, std::vector<std::string> expected) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) out.push_back(name);
  }
  return out;
}

TEST(AtomicWrite, CreatesNewFileWithoutLeavingTemporaries) {
  TempDir dir;
  const auto status = AtomicWrite(dir.file("scan.pow"), "new\r\n");
  ASSERT_TRUE(status.ok()) << status.detail;
  EXPECT_EQ(slurp(dir.file("scan.pow")), "new\r\n");
  EXPECT_TRUE(strays(dir.path(), {"scan.pow"}).empty());
}

TEST(AtomicWrite, ReplacesExistingFileAndKeepsItsPermissions) {
  TempDir dir;
  const std::string target = dir.file("scan.dat");
  spit(target, "a much longer old content that must not survive");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_TRUE(AtomicWrite(target, "short").ok());
  EXPECT_EQ(slurp(target), "short");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(strays(dir.path(), {"scan.dat"}).empty());
}

TEST(AtomicWrite, FollowsRelativeLinkChainAndKeepsTheLinks) {
  TempDir dir;
  fs::create_directory(dir.file("real"));
  spit(dir.file("real/scan.int"), "old");
  fs::create_symlink("real/scan.int", dir.file("hop"));
  fs::create_symlink("hop", dir.file("link.int"));
  ASSERT_TRUE(AtomicWrite(dir.file("link.int"), "fresh").ok());
  EXPECT_TRUE(fs::is_symlink(dir.file("link.int")));
  EXPECT_TRUE(fs::is_symlink(dir.file("hop")));
  EXPECT_EQ(slurp(dir.file("real/scan.int")), "fresh");
  // The temporary file was made beside the real file, not beside the link.
  EXPECT_TRUE(strays(dir.file("real"), {"scan.int"}).empty());
  EXPECT_TRUE(strays(dir.path(), {"real", "hop", "link.int"}).empty());
}

TEST(AtomicWrite, DanglingLinkCreatesTheFileItPointsTo) {
  TempDir dir;
  fs::create_symlink(dir.file("absent.xrd"), dir.file("link.xrd"));
  ASSERT_TRUE(AtomicWrite(dir.file("link.xrd"), "xy").ok());
  EXPECT_TRUE(fs::is_symlink(dir.file("link.xrd")));
  EXPECT_EQ(slurp(dir.file("absent.xrd")), "xy");
}

TEST(AtomicWrite, LinkLoopFailsWithoutWriting) {
  TempDir dir;
  fs::create_symlink("b", dir.file("a"));
  fs::create_symlink("a", dir.file("b"));
  EXPECT_EQ(AtomicWrite(dir.file("a"), "x").outcome, WriteOutcome::Failed);
}

struct FailureCase {
  const char* what;
  const char* target;  // relative to the temporary folder
};

// Each target is unreachable; the existing "keep.txt" beside them must stay as it was.
const FailureCase kFailures[] = {
    {"folder part is a regular file", "keep.txt/scan.pow"},
    {"folder does not exist", "missing/scan.pow"},
    {"target is a folder", "sub"},
    {"empty name", ""},
};

class AtomicWriteFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(AtomicWriteFailure, ReportsFailureAndTouchesNothing) {
  const FailureCase& c = GetParam();
  TempDir dir;
  spit(dir.file("keep.txt"), "precious");
  fs::create_directory(dir.file("sub"));
  const std::string target = std::string(c.target).empty() ? std::string() : dir.file(c.target);
  const auto status = AtomicWrite(target, "doomed");
  EXPECT_EQ(status.outcome, WriteOutcome::Failed) << c.what;
  EXPECT_EQ(slurp(dir.file("keep.txt")), "precious") << c.what;
  EXPECT_TRUE(strays(dir.path(), {"keep.txt", "sub"}).empty()) << c.what;
  EXPECT_TRUE(fs::is_empty(dir.file("sub"))) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Targets, AtomicWriteFailure, ::testing::ValuesIn(kFailures));

TEST(AtomicWrite, ReadOnlyTargetIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "a privileged user may write any file";
  TempDir dir;
  const std::string target = dir.file("locked.pow");
  spit(target, "locked");
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  EXPECT_EQ(AtomicWrite(target, "new").outcome, WriteOutcome::Failed);
  EXPECT_EQ(slurp(target), "locked");
  EXPECT_TRUE(strays(dir.path(), {"locked.pow"}).empty());
}

TEST(AtomicWrite, WritesTargetDirectlyWhenNoTemporaryNameFits) {
  // A file name of 250 characters is legal, but the temporary name built from it exceeds the
  // 255-character limit of a name, so no temporary file can be made in the folder.
  TempDir dir;
  const std::string target = dir.file(std::string(250, 'q'));
  spit(target, "old content, longer than the new");
  const auto status = AtomicWrite(target, "new");
  ASSERT_TRUE(status.ok()) << status.detail;
  EXPECT_EQ(slurp(target), "new");
}

TEST(AtomicWrite, NoTemporaryNameAndNoTargetFails) {
  TempDir dir;
  EXPECT_EQ(AtomicWrite(dir.file(std::string(250, 'q')), "new").outcome, WriteOutcome::Failed);
}

TEST(AtomicWrite, FullDeviceReportsDiskFull) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  EXPECT_EQ(AtomicWrite("/dev/full", "bytes").outcome, WriteOutcome::DiskFull);
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// The in-place path (no temporary file can be made beside the target) under a file-size limit,
// which fails writes past it as a full disk does: the new content does not fit, so the old file
// must stay whole; content that fits replaces the old one exactly, shorter or longer.
TEST(OverwriteInPlace, ContentThatDoesNotFitLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string target = dir.file("allhkl.txt");
  const std::string old(8192, 'o');
  spit(target, old);
  platform::WriteStatus status;
  {
    FileSizeLimit limit(16384);
    status = platform::OverwriteInPlace(target, std::string(40000, 'n'));
  }
  EXPECT_EQ(status.outcome, WriteOutcome::DiskFull) << status.detail;
  EXPECT_EQ(slurp(target), old);
}

TEST(OverwriteInPlace, ContentThatFitsReplacesTheOldExactly) {
  struct Case {
    const char* name;
    std::size_t oldSize, newSize;
  };
  const Case cases[] = {{"shorter", 8192, 100}, {"longer", 100, 12000}, {"empty", 500, 0}};
  for (const Case& c : cases) {
    TempDir dir;
    const std::string target = dir.file("scan.xy");
    spit(target, std::string(c.oldSize, 'o'));
    platform::WriteStatus status;
    {
      FileSizeLimit limit(16384);
      status = platform::OverwriteInPlace(target, std::string(c.newSize, 'n'));
    }
    ASSERT_TRUE(status.ok()) << c.name << ": " << status.detail;
    EXPECT_EQ(slurp(target), std::string(c.newSize, 'n')) << c.name;
  }
}

// The safe replace past a file-size limit, as korvex meets it (the signal ignored): the write of
// the temporary file fails with EFBIG, which is reported as a full disk; the target stays as it
// was (or absent) and no temporary file is left beside it.
TEST(AtomicWrite, PastTheFileSizeLimitFailsAsAFullDiskAndLeavesNoTemporary) {
  struct Case {
    const char* name;
    const char* old;  // nullptr: no target before the write
  };
  const Case cases[] = {{"existing target", "the old export, kept whole"}, {"new target", nullptr}};
  for (const Case& c : cases) {
    TempDir dir;
    const std::string target = dir.file("keep.xy");
    if (c.old) spit(target, c.old);
    platform::WriteStatus status;
    {
      FileSizeLimit limit(8192);
      status = AtomicWrite(target, std::string(20000, 'n'));
    }
    EXPECT_EQ(status.outcome, WriteOutcome::DiskFull) << c.name << ": " << status.detail;
    if (c.old) {
      EXPECT_EQ(slurp(target), c.old) << c.name;
      EXPECT_TRUE(strays(dir.path(), {"keep.xy"}).empty()) << c.name;
    } else {
      EXPECT_FALSE(fs::exists(target)) << c.name;
      EXPECT_TRUE(strays(dir.path(), {}).empty()) << c.name;
    }
  }
}

// What the user gets from File > Save Data past the limit: the writer's full-disk message before
// its close error, the old export whole and nothing else in the folder.
TEST(SaveDataPastTheFileSizeLimit, NamesTheFullDiskAndKeepsTheOldExport) {
  testing::ScriptedSeams seams;
  ResetState();
  std::vector<float> counts;
  for (int i = 1; i <= 2000; ++i) counts.push_back(static_cast<float>(100 + i % 37));
  testing::BuildPattern(10.0f, 0.02f, counts);
  TempDir dir;
  const std::string target = dir.file("keep.xy");
  spit(target, "the old export");
  seams.messageAnswers.push_back(platform::vbYes);  // replace it
  {
    FileSizeLimit limit(8192);
    testing::SaveVia(seams, 7, target);  // X-Y, some 30 kB
  }
  EXPECT_EQ(seams.prompts(), (std::vector<std::string>{"Overwrite existing file?", "Disk full.",
                                                       "Error occurred while trying to close file, please check."}));
  EXPECT_EQ(slurp(target), "the old export");
  EXPECT_TRUE(strays(dir.path(), {"keep.xy"}).empty());
  ResetState();
}

}  // namespace
}  // namespace kestrel
