// What the readers take from disk: ordinary files of instrument size only, at once; a UTF-8
// byte-order mark before an X-Y file.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "support/scripted_seams.h"
#include "readers/reader_common.h"
#include "readers/xy.h"

namespace kestrel {
namespace {

using readers::ReadPattern;
using testing::TempDir;

const char kXY[] = "\"NaCl\"\r\n3\r\n10,5\r\n10.02,6\r\n10.04,7\r\n";

void Spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Pipes, devices and folders are refused at once with the reader's message; a FIFO without a
// writer would otherwise block the read for ever (a helper opens it after two seconds so that a
// blocked read returns and the test fails instead of hanging).
TEST(ReaderFiles, OnlyOrdinaryFilesAreRead) {
  TempDir dir;
  const std::string fifo = dir.file("scan.xrd");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {{"named pipe", fifo}, {"endless device", "/dev/zero"}, {"folder", dir.path()}};
  for (const Case& c : cases) {
    auto pattern = std::make_unique<ReadPattern>();
    std::promise<void> finished;
    std::thread unblock([&fifo, done = finished.get_future()] {
      if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready) return;
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    });
    const auto start = std::chrono::steady_clock::now();
    const readers::ReadOutcome outcome = readers::ReadXYData(c.path, *pattern);
    const auto took = std::chrono::steady_clock::now() - start;
    finished.set_value();
    unblock.join();
    EXPECT_EQ(outcome.kind, readers::ReadOutcome::Kind::Failed) << c.name;
    EXPECT_EQ(outcome.message, readers::kMessageA) << c.name;
    EXPECT_LT(took, std::chrono::seconds(1)) << c.name;
  }
}

// A good X-Y file made larger than any instrument file (its tail is a hole of zero bytes that
// the parser never reaches) is refused before it is read.
TEST(ReaderFiles, FileLargerThanAnyInstrumentFileIsRefused) {
  TempDir dir;
  const std::string path = dir.file("huge.xrd");
  Spit(path, kXY);
  auto pattern = std::make_unique<ReadPattern>();
  ASSERT_TRUE(readers::ReadXYData(path, *pattern).read()) << "the head alone is a good file";
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(readers::kMaxInstrumentFileBytes) + 1), 0);
  const readers::ReadOutcome outcome = readers::ReadXYData(path, *pattern);
  EXPECT_EQ(outcome.kind, readers::ReadOutcome::Kind::Failed);
  EXPECT_EQ(outcome.message, readers::kMessageA);
}

TEST(ReaderFiles, XYFileAfterAByteOrderMarkIsRead) {
  auto pattern = std::make_unique<ReadPattern>();
  const readers::ReadOutcome outcome = readers::ParseXYData(std::string("\xEF\xBB\xBF") + kXY, *pattern);
  ASSERT_TRUE(outcome.read()) << outcome.message;
  EXPECT_EQ(pattern->PatternTitle, "NaCl");
  EXPECT_EQ(pattern->Npts, 3);
}

}  // namespace
}  // namespace kestrel
