// Exports read back by an independent reader: xylib's xyconv (Debian libxy-bin) must return
// the same x values and counts from our CPI, DBWS, LHPM and FullProf files.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <charconv>
#include <cmath>

#include "platform/vbtext.h"
#include "workspace/savedata.h"
#include "store/state.h"
#include "writers_testkit.h"

namespace kestrel {
namespace {

using testing::BuildPattern;
using testing::ReadAll;
using testing::SaveVia;
using testing::ScriptedSeams;
using testing::TempDir;

struct Point {
  double x;
  double y;
};

// The data lines of xyconv's output: "x<TAB>y", comment lines starting with "#".
std::vector<Point> ParseXy(const std::string& text) {
  std::vector<Point> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const char* p = line.data();
    const char* last = p + line.size();
    Point pt{};
    auto r1 = std::from_chars(p, last, pt.x);
    if (r1.ec != std::errc()) continue;
    p = r1.ptr;
    while (p < last && (*p == '\t' || *p == ' ')) ++p;
    auto r2 = std::from_chars(p, last, pt.y);
    if (r2.ec != std::errc()) continue;
    out.push_back(pt);
  }
  return out;
}

struct InteropCase {
  const char* what;
  int code;            // Save Data format code
  const char* xyType;  // xyconv's file type
};

const InteropCase kCases[] = {
    {"Sietronics CPI", 1, "cpi"},
    {"DBWS", 8, "dbws"},
    {"LHPM", 9, "riet7"},
    {"FullProf", 3, "riet7"},
};

class XyconvReadsBack : public ::testing::TestWithParam<InteropCase> {};

TEST_P(XyconvReadsBack, SameAnglesAndCounts) {
  const QString xyconv = QStandardPaths::findExecutable("xyconv");
  if (xyconv.isEmpty()) GTEST_SKIP() << "xyconv (libxy-bin) is not on PATH";
  const InteropCase& c = GetParam();

  ResetState();
  ScriptedSeams seams;
  TempDir dir;
  // Start and step exact to three decimals; whole, non-zero counts; a partial last line.
  std::vector<float> counts;
  for (int i = 0; i < 1203; ++i) counts.push_back(static_cast<float>(1 + (i * 7919) % 99998));
  BuildPattern(20.0f, 0.025f, counts, "interop");
  const std::string exported = dir.file("scan.out");
  SaveVia(seams, c.code, exported);
  ASSERT_TRUE(seams.messages.empty()) << c.what;

  const std::string readBack = dir.file("scan.xy");
  QProcess run;
  run.start(xyconv, QStringList{"-t", c.xyType, QString::fromStdString(exported),
                                QString::fromStdString(readBack)});
  ASSERT_TRUE(run.waitForFinished(60000)) << c.what;
  ASSERT_EQ(run.exitCode(), 0) << c.what << ": " << run.readAllStandardError().toStdString();

  const std::vector<Point> points = ParseXy(ReadAll(readBack));
  const State& s = S();
  ASSERT_EQ(points.size(), static_cast<std::size_t>(s.Npts)) << c.what;
  for (long i = 1; i <= s.Npts; ++i) {
    const Point& p = points[static_cast<std::size_t>(i - 1)];
    // Our x values are single precision; both agree to the three decimals of the file.
    EXPECT_EQ(platform::FormatMask(p.x, "0.000"), platform::FormatMask(s.XX(i), "0.000"))
        << c.what << " point " << i;
    EXPECT_EQ(p.y, static_cast<double>(s.Yint(i))) << c.what << " point " << i;
  }
  ResetState();
}

INSTANTIATE_TEST_SUITE_P(Formats, XyconvReadsBack, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace kestrel
