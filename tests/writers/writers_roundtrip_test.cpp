// Exports of real patterns read back: by xylib's xyconv and by the program's own readers, every
// x within 1e-3 degree of the pattern's; the GSAS BANK line split at blanks; the RIET7 reader
// refusing every export that is not its layout.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/vbtext.h"
#include "support/readers_support.h"
#include "readers/cpi.h"
#include "readers/riet7.h"
#include "readers/siemens_raw.h"
#include "readers/xy.h"
#include "workspace/savedata.h"
#include "store/state.h"
#include "writers_testkit.h"

namespace kestrel {
namespace {

using testing::ReadAll;
using testing::SaveVia;
using testing::ScriptedSeams;
using testing::SplitCrLf;
using testing::TempDir;

// Largest gap allowed between an angle read back and the angle installed; the GSAS test also holds
// the angles it rebuilds from the BANK line's start and step to it.
constexpr double kXTolerance = 1e-3;  // degrees

// Save Data codes.
enum Code { kPow = 0, kCpi = 1, kXdd = 2, kFullprof = 3, kGsas = 4, kRietan = 5, kDuo = 6,
            kXy = 7, kDbws = 8, kLhpm = 9 };

// One scan kept outside the shared state so each test can install it again; x and y hold one entry
// per point in scan order, and step is what the writers receive as StepSize.
struct Pattern {
  std::string name;
  std::string title;
  float step = 0;
  std::vector<float> x;
  std::vector<float> y;
};

// Starts from a reset state, then copies point i of the vectors into XX(i+1) and Yint(i+1), since
// the state is indexed from 1; Npts is cast to int16_t, so a pattern must stay at or below 32767
// points.
void Install(const Pattern& p) {
  ResetState();
  State& s = S();
  s.Npts = static_cast<int16_t>(p.x.size());
  s.StepSize = p.step;
  for (std::size_t i = 0; i < p.x.size(); ++i) {
    s.XX(static_cast<long>(i) + 1) = p.x[i];
    s.Yint(static_cast<long>(i) + 1) = p.y[i];
  }
  s.PatternTitle = p.title;
  s.PlotTag = "Yint";
}

// Turns a reader's 1-based points back into 0-based vectors, keeping its title and step, so a
// sample file can be installed like the synthetic pattern.
Pattern FromReader(const std::string& name, const readers::ReadPattern& r) {
  Pattern p{name, r.PatternTitle, r.StepSize, {}, {}};
  for (long i = 1; i <= r.Npts; ++i) {
    p.x.push_back(r.XX(i));
    p.y.push_back(r.Yint(i));
  }
  return p;
}

// A pattern shaped like nacl.xrd (step 0.0386899, a title with a comma), always available, and
// the sample scans whose steps are not round numbers when the sample folder is there.
std::vector<Pattern> Patterns() {
  std::vector<Pattern> out;
  Pattern synthetic{"synthetic", "NaCl powder, sample 1", 0.0386899f, {}, {}};
  // Angles are computed in double and then stored as float; the last of the 2374 points lies near
  // 19.9143 + 2373 × 0.0386899 ≈ 111.73.
  for (long i = 0; i < 2374; ++i) {
    synthetic.x.push_back(static_cast<float>(19.9143 + static_cast<double>(i) * 0.0386899));
    // Because 7919 shares no factor with 65000, i = 0 is the only zero count here; i = 9 gives
    // 71271 % 65000 = 6271.
    synthetic.y.push_back(static_cast<float>((i * 7919) % 65000));  // zeros included
  }
  out.push_back(synthetic);
  // A sample file counts only if it exists and its reader succeeds; the loop stops at the first
  // folder that adds a scan, since out already holds the synthetic pattern.
  for (const std::string& folder : testing::SampleFolders()) {
    auto pattern = std::make_unique<readers::ReadPattern>();
    ScriptedSeams seams;
    if (std::filesystem::exists(folder + "/nacl.xrd") &&
        readers::ReadXYData(folder + "/nacl.xrd", *pattern).read()) {
      out.push_back(FromReader("nacl.xrd", *pattern));
    }
    // A fresh ReadPattern keeps nothing of the nacl.xrd read in the BT86.raw read.
    pattern = std::make_unique<readers::ReadPattern>();
    if (std::filesystem::exists(folder + "/BT86.raw") &&
        readers::ReadSiemensRawData(folder + "/BT86.raw", *pattern).read()) {
      out.push_back(FromReader("BT86.raw", *pattern));
    }
    if (out.size() > 1) break;
  }
  return out;
}

// Runs Save Data with the given code into a file inside dir and returns its path; any messages
// raised by the save stay in seams for the caller to check.
std::string Export(ScriptedSeams& seams, TempDir& dir, int code, const std::string& file) {
  const std::string path = dir.file(file);
  SaveVia(seams, code, path);
  return path;
}

struct Point {
  double x;
  double y;
};

// Blank lines and lines starting with # are skipped, and a line whose x or y fails to parse is
// dropped, so a lost line shows up in the caller's point count; "19.9143\t0" gives {19.9143, 0}.
std::vector<Point> ParseXyconv(const std::string& text) {
  std::vector<Point> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    Point pt{};
    const char* p = line.data();
    const char* end = p + line.size();
    auto r = std::from_chars(p, end, pt.x);
    if (r.ec != std::errc()) continue;
    p = r.ptr;
    while (p < end && (*p == '\t' || *p == ' ')) ++p;
    if (std::from_chars(p, end, pt.y).ec != std::errc()) continue;
    out.push_back(pt);
  }
  return out;
}

struct XyconvCase {
  const char* what;
  int code;
  const char* type;  // xyconv's file type
};

// FullProf and LHPM exports are both read with xyconv's riet7 type.
const XyconvCase kXyconvCases[] = {
    {"Sietronics CPI", kCpi, "cpi"},
    {"FullProf", kFullprof, "riet7"}, {"LHPM", kLhpm, "riet7"}, {"DBWS", kDbws, "dbws"},
};

TEST(ExportRoundTrip, XyconvReadsEveryAngleWithinAThousandthOfADegree) {
  const QString xyconv = QStandardPaths::findExecutable("xyconv");
  // The test is skipped, not failed, when xyconv is absent.
  if (xyconv.isEmpty()) GTEST_SKIP() << "xyconv (libxy-bin) is not on PATH";
  for (const Pattern& pattern : Patterns()) {
    for (const XyconvCase& c : kXyconvCases) {
      SCOPED_TRACE(pattern.name + " as " + c.what);
      Install(pattern);
      ScriptedSeams seams;
      TempDir dir;
      const std::string exported = Export(seams, dir, c.code, "scan.out");
      // A save that raised any message fails the case before xyconv runs.
      ASSERT_TRUE(seams.messages.empty());
      const std::string readBack = dir.file("scan.xy");
      QProcess run;
      // xyconv is called as xyconv -t type input output, writing the points to scan.xy in the same
      // temporary folder.
      run.start(xyconv, QStringList{"-t", c.type, QString::fromStdString(exported),
                                    QString::fromStdString(readBack)});
      // Waits up to 60000 ms, so a hung xyconv fails the case instead of blocking the suite.
      ASSERT_TRUE(run.waitForFinished(60000));
      ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
      const std::vector<Point> points = ParseXyconv(ReadAll(readBack));
      ASSERT_EQ(points.size(), pattern.x.size());
      double worst = 0;
      for (std::size_t i = 0; i < points.size(); ++i) {
        // Only the largest angle error is kept and checked once after the loop; counts, by
        // contrast, must match at every point.
        worst = std::max(worst, std::fabs(points[i].x - pattern.x[i]));
        // Counts must come back rounded half up, so an installed 12.5 is expected as 13.
        ASSERT_EQ(points[i].y, std::floor(pattern.y[i] + 0.5)) << "point " << i + 1;
      }
      EXPECT_LE(worst, kXTolerance);
    }
  }
  // Leaves the shared state empty for the tests that follow.
  ResetState();
}

// The formats the program also imports come back with every point, the title and the angles.
TEST(ExportRoundTrip, OwnImportReadsXyAndCpiExportsBack) {
  struct Row {
    const char* what;
    int code;
    // Each format's own reader, called on the exported path.
    readers::ReadOutcome (*read)(const std::string&, readers::ReadPattern&);
    const char* titleSuffix;  // the X-Y title line carries the curve's label
  };
  const Row rows[] = {
      {"X-Y", kXy, readers::ReadXYData, "  Original Data"},
      {"Sietronics CPI", kCpi, readers::ReadCPIData, ""},
  };
  for (const Pattern& pattern : Patterns()) {
    for (const Row& row : rows) {
      SCOPED_TRACE(pattern.name + " as " + row.what);
      Install(pattern);
      ScriptedSeams seams;
      TempDir dir;
      const std::string exported = Export(seams, dir, row.code, "scan.out");
      ASSERT_TRUE(seams.messages.empty());
      auto back = std::make_unique<readers::ReadPattern>();
      const readers::ReadOutcome outcome = row.read(exported, *back);
      ASSERT_TRUE(outcome.read()) << outcome.message;
      ASSERT_EQ(back->Npts, static_cast<long>(pattern.x.size()));
      EXPECT_EQ(back->PatternTitle, pattern.title + row.titleSuffix);
      for (long i = 1; i <= back->Npts; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        ASSERT_NEAR(back->XX(i), pattern.x[k], kXTolerance) << "point " << i;
        // CPI counts are expected rounded half up and X-Y counts floored, so 7.6 comes back as 8
        // from CPI and 7 from X-Y.
        ASSERT_EQ(back->Yint(i), std::floor(pattern.y[k] + (row.code == kCpi ? 0.5f : 0.0f)))
            << "point " << i;
      }
    }
  }
  ResetState();
}

// An energy-dispersive spectrum saved as CPI comes back as one: the start keeps the decimals
// that mark it, and the sixth line carries the detector angle rather than a wavelength.
TEST(ExportRoundTrip, CpiKeepsAnEnergyDispersiveSpectrumAndItsDetectorAngle) {
  struct Row {
    const char* what;
    double start;  // keV
    float step;    // keV
    long npts;
    double detectorAngle;  // degrees
  };
  const Row rows[] = {
      {"start with four decimals", 10.0012, 0.02f, 400, 7.5},
      {"start below 1 keV", 0.12345, 0.0125f, 1200, 5.0},
      {"fine calibration", 1.83217, 0.0097656f, 2048, 12.25},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Pattern p{row.what, "ED spectrum", row.step, {}, {}};
    for (long i = 0; i < row.npts; ++i) {
      p.x.push_back(static_cast<float>(row.start + static_cast<double>(i) * row.step));
      p.y.push_back(static_cast<float>((i * 37) % 900));
    }
    Install(p);
    // Set after Install, because Install begins with ResetState.
    S().EnergyDispersive = true;
    S().DetectorAngle = row.detectorAngle;
    ScriptedSeams seams;
    TempDir dir;
    const std::string exported = Export(seams, dir, kCpi, "spectrum.cpi");
    ASSERT_TRUE(seams.messages.empty());
    auto back = std::make_unique<readers::ReadPattern>();
    ASSERT_TRUE(readers::ReadCPIData(exported, *back).read());
    EXPECT_TRUE(back->EnergyDispersive);
    EXPECT_DOUBLE_EQ(back->DetectorAngle, row.detectorAngle);
    ASSERT_EQ(back->Npts, row.npts);
    for (long i = 1; i <= back->Npts; ++i) {
      const std::size_t k = static_cast<std::size_t>(i - 1);
      // Energies must come back within 1e-4 keV, ten times tighter than the angle tolerance, and
      // counts exactly, since (i × 37) % 900 yields whole numbers.
      ASSERT_NEAR(back->XX(i), p.x[k], 1e-4) << "point " << i;
      ASSERT_EQ(back->Yint(i), p.y[k]) << "point " << i;
    }
  }
  ResetState();
}

TEST(ExportRoundTrip, GsasBankLineSplitAtBlanksGivesEveryAngle) {
  for (const Pattern& pattern : Patterns()) {
    SCOPED_TRACE(pattern.name);
    Install(pattern);
    ScriptedSeams seams;
    TempDir dir;
    const std::string exported = Export(seams, dir, kGsas, "scan.gsa");
    // The prompt is streamed only when the assertion fails, so front() is reached only when
    // messages has an entry.
    ASSERT_TRUE(seams.messages.empty()) << seams.messages.front().prompt;
    const std::vector<std::string> lines = SplitCrLf(ReadAll(exported));
    ASSERT_GE(lines.size(), 3u);
    // The second line of the export is the BANK line, padded to 79 characters.
    EXPECT_EQ(lines[1].size(), 79u);
    std::istringstream bank(lines[1]);
    std::string word, bin;
    long bankNo = 0, npts = 0, records = 0;
    double start = 0, step = 0;
    // Blanks separate the fields, so this split works only if every number has at least one blank
    // before it.
    bank >> word >> bankNo >> npts >> records >> bin >> start >> step;
    ASSERT_EQ(word, "BANK");
    ASSERT_EQ(bin, "CONST");
    EXPECT_EQ(npts, static_cast<long>(pattern.x.size()));
    // One record per ten points, rounded up: 2374 points need 238 records.
    EXPECT_EQ(records, (npts + 9) / 10);
    double worst = 0;
    for (long i = 0; i < npts; ++i) {
      // Start and step are written in hundredths of a degree, so a start of 1991.43 rebuilds
      // 19.9143 for the first point.
      worst = std::max(worst, std::fabs((start + static_cast<double>(i) * step) / 100.0 -
                                        pattern.x[static_cast<std::size_t>(i)]));
    }
    EXPECT_LE(worst, kXTolerance);
  }
  ResetState();
}

// BANK numbers that fit their five columns stand as before; wider ones follow one blank.
TEST(ExportRoundTrip, GsasBankNumbersTooWideForTheirColumnsFollowOneBlank) {
  struct Row {
    const char* what;
    float start;
    float step;
    long npts;
    const char* bank;
  };
  // Expected lines with trailing blanks removed: 10 degrees is written 1000 and a 0.02 step 2,
  // while 100 degrees gives 10000 hundredths and 10000 points a five-digit count, each after a
  // single blank.
  const Row rows[] = {
      {"all fit", 10.0f, 0.02f, 13, "BANK 1   13    2 CONST 1000    2 0 0 STD"},
      {"start of 100 degrees", 100.0f, 0.02f, 13, "BANK 1   13    2 CONST 10000    2 0 0 STD"},
      {"fractional start", 10.0123f, 0.02f, 3, "BANK 1    3    1 CONST 1001.23    2 0 0 STD"},
      {"fine step", 19.9143f, 0.0386899f, 3, "BANK 1    3    1 CONST 1991.43 3.86899 0 0 STD"},
      {"ten thousand points", 10.0f, 0.01f, 10000, "BANK 1 10000 1000 CONST 1000    1 0 0 STD"},
      {"fifteen thousand points", 10.0f, 0.01f, 15000, "BANK 1 15000 1500 CONST 1000    1 0 0 STD"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Pattern p{row.what, "t", row.step, {}, {}};
    for (long i = 0; i < row.npts; ++i) {
      p.x.push_back(static_cast<float>(row.start + static_cast<double>(i) * row.step));
      // Counts play no part in the BANK line, so each point gets 1.
      p.y.push_back(1);
    }
    Install(p);
    ScriptedSeams seams;
    TempDir dir;
    // Index 1 is the BANK line, after the title line.
    const std::string line = SplitCrLf(ReadAll(Export(seams, dir, kGsas, "scan.gsa")))[1];
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(line.size(), 79u);
    // The line is compared up to its last non-blank character, because the padding to 79 columns
    // is checked on its own.
    EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), row.bank);
  }
  ResetState();
}

// Each header field keeps its columns and at least one blank before its number.
TEST(ExportRoundTrip, HeaderFieldsKeepTheirColumnsWithABlankBeforeEachNumber) {
  struct Row {
    const char* what;
    int code;
    std::vector<std::pair<int, int>> fields;  // first column (1-based) and width
  };
  // The three 8-column fields of the FullProf, DBWS and LHPM headers, and the start, stop and step
  // fields of the header written by code kPow.
  const Row rows[] = {
      {"FullProf", kFullprof, {{1, 8}, {9, 8}, {17, 8}}},
      {"DBWS", kDbws, {{1, 8}, {9, 8}, {17, 8}}},
      {"LHPM", kLhpm, {{1, 8}, {9, 8}, {17, 8}}},
      {"ALLHKL start", kPow, {{32, 7}}},
      {"ALLHKL stop", kPow, {{44, 7}}},
      {"ALLHKL step", kPow, {{56, 5}}},
  };
  // The last angle is 63 + 2373 × 0.0155922 ≈ 100.0003, one integer digit more than the synthetic
  // pattern's widest angle, to test that the fields still have room.
  Pattern wide{"to 100 degrees", "t", 0.0155922f, {}, {}};
  for (long i = 0; i < 2374; ++i) {
    wide.x.push_back(static_cast<float>(63.0 + static_cast<double>(i) * 0.0155922));
    wide.y.push_back(5);
  }
  // Only the synthetic pattern from Patterns() is used; it is always present.
  for (const Pattern& pattern : {Patterns().front(), wide}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(pattern.name + " as " + row.what);
      Install(pattern);
      ScriptedSeams seams;
      TempDir dir;
      // Only the first line of each export, its header, is checked.
      const std::string line = SplitCrLf(ReadAll(Export(seams, dir, row.code, "scan.out"))).front();
      for (const auto& [first, width] : row.fields) {
        const std::string field = line.substr(static_cast<std::size_t>(first - 1),
                                              static_cast<std::size_t>(width));
        // A field must start with a blank and read as a number as a whole, so a number that runs
        // into the column before it fails.
        EXPECT_EQ(field.front(), ' ') << "\"" << field << "\" in \"" << line << "\"";
        EXPECT_TRUE(platform::IsNumberText(field)) << "\"" << field << "\"";
      }
    }
  }
  ResetState();
}

// Our exports of other layouts do not pass for RIET7 files: the reader refuses them.
TEST(ExportRoundTrip, Riet7ReaderRefusesEveryExportOfAnotherLayout) {
  // All ten Save Data codes are exported, and the RIET7 reader must refuse each with kMessageA.
  const int codes[] = {kPow, kCpi, kXdd, kFullprof, kGsas, kRietan, kDuo, kXy, kDbws, kLhpm};
  for (const Pattern& pattern : Patterns()) {
    for (int code : codes) {
      SCOPED_TRACE(pattern.name + " format " + std::to_string(code));
      Install(pattern);
      ScriptedSeams seams;
      TempDir dir;
      const std::string exported = Export(seams, dir, code, "scan.out");
      auto back = std::make_unique<readers::ReadPattern>();
      const readers::ReadOutcome outcome = readers::ReadRiet7Data(exported, *back);
      // The failure shows how many points the reader had taken before refusing.
      EXPECT_FALSE(outcome.read()) << back->Npts << " points read";
      EXPECT_EQ(outcome.message, readers::kMessageA);
    }
  }
  ResetState();
}

}  // namespace
}  // namespace kestrel
