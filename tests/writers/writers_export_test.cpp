// Pattern export: the ten formats and the Fourier file byte for byte, the Save Data command's
// dialog, curve choice and file-name handling, and failures that must leave files intact.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/vbtext.h"
#include "workspace/savedata.h"
#include "store/state.h"
#include "writers/writers.h"
#include "writers_testkit.h"
#include "workspace/windowstate.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::BuildPattern;
using testing::ReadAll;
using testing::SaveVia;
using testing::ScriptedSeams;
using testing::SplitCrLf;
using testing::TempDir;
using testing::WriteAll;

const std::string kGoldenDir = std::string(KESTREL_SOURCE_DIR) + "/tests/writers/writers_golden/";
constexpr const char* kCloseError = "Error occurred while trying to close file, please check.";

// Each test starts from reset program and window state, a fixed clock and a current file name of
// quartz.raw in its own temporary folder; most tests end by checking that the command put this
// name back.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    ResetWindowState();
    // A fixed clock keeps anything the writers take from it the same on every run, which the
    // byte-for-byte golden comparison needs.
    seams.clock = {2027, 3, 5, 14, 0, 0};
    // The dialog's proposed names are built from this name with its extension replaced, e.g.
    // quartz.raw becomes quartz.pow for code 0.
    S().CurrentFileName = dir.file("quartz.raw");
  }
  // Clearing the state after each test keeps values written by one test, such as WaveLength or
  // PlotTag, from reaching the next.
  void TearDown() override { ResetState(); }

  // The pattern of writers_golden/make_golden.py.
  static void GoldenPattern() {
    // Start 10, step 0.02 and thirteen counts, including halves, a negative value and values above
    // 65535; this must match make_golden.py exactly, or every golden comparison fails.
    BuildPattern(10.0f, 0.02f, {0, 1, 12.5f, 13.5f, 100.49f, 999.5f, 1234.5f, 65535, 70000.4f,
                                -2.5f, 5, 99999, 40});
  }

  // A pattern of n points whose count i is i (so every field is distinct and fits).
  static void CountingPattern(int n) {
    // With n = 1005 the counts run 1, 2, … 1005, so the last point of a file shows at once whether
    // any point was dropped or repeated.
    std::vector<float> counts;
    for (int i = 1; i <= n; ++i) counts.push_back(static_cast<float>(i));
    BuildPattern(10.0f, 0.02f, counts);
  }

  // Both members are built before SetUp runs, so SetUp can already use dir to build the current
  // file name.
  ScriptedSeams seams;
  TempDir dir;
};

// ---------------------------------------------------------------------------------------------
// Golden files: reference bytes from writers_golden/make_golden.py (an independent rendering).

struct GoldenCase {
  const char* what;
  // Save Data format code handed to SaveVia; the same code also picks the proposed extension and
  // filter in the dialog test.
  int code;
  // PlotTag to set before saving; its last letter selects the curve, and YYF selects the Fourier
  // output.
  const char* tag;
  const char* golden;
};

// The last case uses code 3 with tag YYF, so its reference bytes must differ from
// golden_fullprof.dat even though the format code is the same.
const GoldenCase kGolden[] = {
    {"ALLHKL", 0, "Yint", "golden.pow"},
    {"Sietronics CPI", 1, "Yint", "golden.cpi"},
    {"Fourya XDD", 2, "Yint", "golden.xdd"},
    {"FullProf", 3, "Yint", "golden_fullprof.dat"},
    {"GSAS", 4, "Yint", "golden_gsas.dat"},
    {"RIETAN INT", 5, "Yint", "golden.int"},
    {"Gelvan DUO", 6, "Yint", "golden.duo"},
    {"X-Y", 7, "Yint", "golden.xrd"},
    {"DBWS", 8, "Yint", "golden_dbws.dat"},
    {"LHPM", 9, "Yint", "golden_lhpm.dat"},
    {"Fourier output whatever the format", 3, "YYF", "golden_fourier.txt"},
};

class GoldenExport : public ExportTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenExport, MatchesReferenceBytes) {
  const GoldenCase& c = GetParam();
  GoldenPattern();
  State& s = S();
  s.PlotTag = c.tag;
  // Four Fourier points are set for every case, so the ordinary formats must ignore them; the
  // arrays are indexed from 1, as the loop from k = 1 to 4 shows.
  s.FFTLength = 4;
  s.FourierAmp.redim(4);
  s.FourierPhase.redim(4);
  // The amplitude 1/3 has no finite decimal form, so its golden line fixes how many digits the
  // writer keeps.
  const double amp[] = {1234.5, 17.25, 1.0 / 3.0, 0.5};
  const double phase[] = {0, -90, 45.5, 180};
  for (long k = 1; k <= 4; ++k) {
    s.FourierAmp(k) = amp[k - 1];
    s.FourierPhase(k) = phase[k - 1];
  }
  const std::string out = dir.file("export.out");
  SaveVia(seams, c.code, out);
  const std::string expected = ReadAll(kGoldenDir + c.golden);
  ASSERT_FALSE(expected.empty()) << "missing golden file " << c.golden;
  EXPECT_EQ(ReadAll(out), expected) << c.what;
  // A golden export must produce no message at all, not even the overwrite question, because
  // export.out does not exist beforehand.
  EXPECT_TRUE(seams.messages.empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Formats, GoldenExport, ::testing::ValuesIn(kGolden));

// ---------------------------------------------------------------------------------------------
// The command: proposed name, filter, curve choice, current file name.

TEST_F(ExportTest, DialogGetsProposedNameOwnFilterAndIndexThree) {
  GoldenPattern();
  const char* ownPairs[] = {
      "allhkl Files (*.pow)|*.pow", "CPI Files (*.cpi)|*.cpi",       "XDD Files (*.xdd)|*.xdd",
      "Fullprof Files (*.dat)|*.dat", "GSAS Files (*.dat)|*.dat",    "RIETAN Files (*.int)|*.int",
      "gelvan Files (*.duo)|*.duo",  "xy Files (*.xrd)|*.xrd",       "dat Files (*.dat)|*.dat",
      "dat Files (*.dat)|*.dat"};
  const char* extensions[] = {"pow", "cpi", "xdd", "dat", "dat", "int", "duo", "xrd", "dat", "dat"};
  // Codes 3, 4, 8 and 9 share the dat extension; only the filter text tells them apart.
  for (int code = 0; code < 10; ++code) {
    // The scripted seams cancel the dialog here, so only the request is recorded and nothing is
    // written; the empty folder check at the end relies on that.
    mnuSaveData_Click(code);  // cancelled
    ASSERT_EQ(seams.fileDialogs.size(), static_cast<std::size_t>(code + 1));
    const auto& request = seams.fileDialogs.back();
    EXPECT_TRUE(request.save) << code;
    // The filter always holds three pairs, All Files, txt, then the format's own, and index 3
    // preselects the format's own pair.
    EXPECT_EQ(request.filter,
              std::string("All Files (*.*)|*.*|txt Files (*.txt)|*.txt|") + ownPairs[code])
        << code;
    EXPECT_EQ(request.filterIndex, 3) << code;
    EXPECT_EQ(request.fileName, dir.file(std::string("quartz.") + extensions[code])) << code;
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(ExportTest, CurrentFileNameIsTheProposedNameWhileTheDialogIsOpen) {
  GoldenPattern();
  std::string seenDuringDialog;
  // This hook replaces the recording seam and returns an empty answer, which acts as a cancel, so
  // the test sees the state while the dialog is open.
  platform::seams().fileDialog = [&](const platform::FileDialogRequest&) {
    seenDuringDialog = S().CurrentFileName;
    return std::optional<platform::FileDialogAnswer>();
  };
  mnuSaveData_Click(0);
  EXPECT_EQ(seenDuringDialog, dir.file("quartz.pow"));
  // After the dialog the name is back to quartz.raw, even though it was quartz.pow while the
  // dialog was open.
  EXPECT_EQ(S().CurrentFileName, dir.file("quartz.raw"));
}

struct TagCase {
  const char* tag;
  const char* label;  // nullptr: nothing to save
};

// The last letter of the tag chooses the curve; a B overlay has nothing to save.
const TagCase kTags[] = {
    {"Yint", "Original Data"},    {"YYS", "Smoothed Data"},      {"TS", "Smoothed Data"},
    {"AS", "Smoothed Data"},      {"YYK", "Alpha2 stripped"},    {"CK", "Alpha2 stripped"},
    {"YYC", "Background Reduced"}, {"YYR", "Noise Reduced"},     {"SR", "Noise Reduced"},
    {"YYD", "Derivatives"},       {"SB", nullptr},               {"TB", nullptr},
    {"AB", nullptr},              {"", nullptr},                 {"YYs", nullptr},
};

// Cases show the matching is case-sensitive: YYs ends in lower-case s and has nothing to save, and
// an empty tag has no last letter.
class TagChoice : public ExportTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TagChoice, ExportsTheResultCurveOrRefuses) {
  const TagCase& c = GetParam();
  GoldenPattern();
  State& s = S();
  // Every curve gets its own first count so the file shows which one was written.
  struct Mark { Curve State::*curve; const char* label; float first; };
  // YYB and YYA are marked too but no tag selects them, so a first count of 77 or 88 in the file
  // would mean a wrong curve was written.
  const Mark marks[] = {{&State::Yint, "Original Data", 11}, {&State::YYS, "Smoothed Data", 22},
                        {&State::YYK, "Alpha2 stripped", 33}, {&State::YYC, "Background Reduced", 44},
                        {&State::YYR, "Noise Reduced", 55},   {&State::YYD, "Derivatives", -66},
                        {&State::YYB, "background", 77},      {&State::YYA, "work copy", 88}};
  // Takes the member through its pointer, then sets its point 1 with the call operator, which
  // indexes from 1.
  for (const Mark& m : marks) (s.*(m.curve))(1) = m.first;
  s.PlotTag = c.tag;
  const std::string out = dir.file("tag.xrd");
  SaveVia(seams, kXyFormatCode, out);

  // A refused export writes no file and shows a single OK-only message, and it still restores the
  // current file name.
  if (c.label == nullptr) {
    EXPECT_FALSE(fs::exists(out)) << c.tag;
    ASSERT_EQ(seams.prompts(), std::vector<std::string>{"No data is available to save!"}) << c.tag;
    EXPECT_EQ(seams.messages[0].buttons, platform::vbOKOnly);
    EXPECT_EQ(S().CurrentFileName, dir.file("quartz.raw")) << c.tag;
    return;
  }
  const auto lines = SplitCrLf(ReadAll(out));
  ASSERT_GE(lines.size(), 3u);
  // The first line is the title, two spaces, then the label of the chosen curve.
  EXPECT_EQ(lines[0], std::string("Quartz SRM 1  ") + c.label) << c.tag;
  float first = 0;
  for (const Mark& m : marks) {
    if (std::string(m.label) == c.label) first = m.first;
  }
  // The third line holds the first point: its angle 10, then the first count of the chosen curve,
  // which tells which curve was written.
  EXPECT_EQ(lines[2], " 10" + std::string(11, ' ') + platform::FreeForm(first)) << c.tag;
  EXPECT_TRUE(seams.messages.empty()) << c.tag;
  EXPECT_EQ(S().CurrentFileName, dir.file("quartz.raw")) << c.tag;
}

INSTANTIATE_TEST_SUITE_P(Tags, TagChoice, ::testing::ValuesIn(kTags));

struct PathCase {
  const char* what;
  bool existing;    // the target exists before the command
  bool cancel;      // the save dialog is cancelled
  int answer;       // answer to the overwrite question
  bool written;     // the target holds the export afterwards
};

// In the new-file case the answer is never used because no overwrite question is asked; the
// cancelled case goes through mnuSaveData_Click so no path is ever chosen.
const PathCase kPaths[] = {
    {"new file", false, false, platform::vbYes, true},
    {"cancelled dialog", false, true, platform::vbYes, false},
    {"overwrite Yes", true, false, platform::vbYes, true},
    {"overwrite No", true, false, platform::vbNo, false},
};

class CommandPath : public ExportTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(CommandPath, WritesOnlyWhenAskedAndRestoresTheCurrentFileName) {
  const PathCase& c = GetParam();
  GoldenPattern();
  const std::string out = dir.file("chosen.pow");
  if (c.existing) WriteAll(out, "old bytes");
  seams.messageAnswers.push_back(c.answer);
  if (c.cancel) {
    mnuSaveData_Click(0);
  } else {
    SaveVia(seams, 0, out);
  }
  if (c.written) {
    // The ALLHKL header puts the title, right-aligned, in its first 18 columns, so an export
    // starts with six spaces and "Quartz SRM 1".
    EXPECT_EQ(ReadAll(out).substr(0, 18), "      Quartz SRM 1") << c.what;
  } else if (c.existing) {
    EXPECT_EQ(ReadAll(out), "old bytes") << c.what;
  } else {
    EXPECT_FALSE(fs::exists(out)) << c.what;
  }
  if (c.existing) {
    ASSERT_EQ(seams.messages.size(), 1u) << c.what;
    EXPECT_EQ(seams.messages[0].prompt, "Overwrite existing file?");
    EXPECT_EQ(seams.messages[0].buttons,
              platform::vbYesNo + platform::vbQuestion + platform::vbDefaultButton2);
  } else {
    EXPECT_TRUE(seams.messages.empty()) << c.what;
  }
  EXPECT_EQ(S().CurrentFileName, dir.file("quartz.raw")) << c.what;
  // The dialog's own file name is restored as well as the program state's.
  EXPECT_EQ(W().CDialog1.FileName, dir.file("quartz.raw")) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Paths, CommandPath, ::testing::ValuesIn(kPaths));

TEST_F(ExportTest, FourierExportAsksBeforeOverwriting) {
  GoldenPattern();
  State& s = S();
  s.PlotTag = "YYF";
  s.FFTLength = 2;
  s.FourierAmp.redim(2);
  s.FourierPhase.redim(2);
  const std::string out = dir.file("fft.txt");
  WriteAll(out, "keep");
  // The Fourier path asks the same overwrite question; answering No must leave the file untouched.
  seams.messageAnswers.push_back(platform::vbNo);
  SaveVia(seams, 0, out);
  EXPECT_EQ(ReadAll(out), "keep");
  EXPECT_EQ(seams.prompts(), std::vector<std::string>{"Overwrite existing file?"});
  EXPECT_EQ(S().CurrentFileName, dir.file("quartz.raw"));
}

TEST_F(ExportTest, FourierFileHasOneLineForEveryTransformPoint) {
  GoldenPattern();
  State& s = S();
  s.PlotTag = "YYF";
  // 32768 transform points must give 32768 lines; redim alone sets the values, so only the line
  // count and first line are checked.
  s.FFTLength = 32768;
  s.FourierAmp.redim(32768);
  s.FourierPhase.redim(32768);
  const std::string out = dir.file("fft.txt");
  SaveVia(seams, 7, out);
  const auto lines = SplitCrLf(ReadAll(out));
  ASSERT_EQ(lines.size(), 32769u);  // the last item is the empty rest after the final CR LF
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines[0], " 0" + std::string(12, ' ') + " 0 ");
}

// ---------------------------------------------------------------------------------------------
// Column frames at 1000 and 1005 points.

TEST_F(ExportTest, AllhklWithPartialLastLine) {
  CountingPattern(1005);
  const std::string out = dir.file("big.pow");
  SaveVia(seams, 0, out);
  const auto lines = SplitCrLf(ReadAll(out));
  // 1005 points at ten 8-character fields per line give 100 full 80-character lines and a partial
  // line of five, written without a line end.
  ASSERT_EQ(lines.size(), 1u + 100u + 1u);  // header, 100 full lines, the last partial line
  for (std::size_t i = 1; i <= 100; ++i) ASSERT_EQ(lines[i].size(), 80u) << i;
  EXPECT_EQ(lines[1].substr(0, 16), "      1.      2.");
  EXPECT_EQ(lines.back(), "   1001.   1002.   1003.   1004.   1005.");  // no line end
}

TEST_F(ExportTest, AllhklWithWholeLinesEndsInLineEnd) {
  CountingPattern(1000);
  const std::string out = dir.file("big.pow");
  SaveVia(seams, 0, out);
  const auto lines = SplitCrLf(ReadAll(out));
  // 1000 points fill exactly 100 lines; the last one ends in CR LF, so the split leaves an empty
  // final item and the count is again 102.
  ASSERT_EQ(lines.size(), 1u + 100u + 1u);
  EXPECT_EQ(lines[100].substr(72), "   1000.");
  EXPECT_EQ(lines.back(), "");
}

TEST_F(ExportTest, GsasBankLineCountsTheDataLinesWritten) {
  CountingPattern(1005);
  const std::string out = dir.file("big.dat");
  SaveVia(seams, 4, out);
  const auto lines = SplitCrLf(ReadAll(out));
  ASSERT_EQ(lines.size(), 2u + 100u + 1u);
  // 1005 points take 101 records; CONST 1000 and 2 are the start 10 and step 0.02 times 100, and
  // the line is padded with spaces.
  EXPECT_EQ(lines[1], "BANK 1 1005  101 CONST 1000    2 0 0 STD" + std::string(39, ' '));
  EXPECT_EQ(lines.back(),
            "    1001    1002    1003    1004    1005       0       0       0       0       0");
}

TEST_F(ExportTest, GsasWithWholeLinesHasExactlyTheseLines) {
  CountingPattern(1000);
  const std::string out = dir.file("big.dat");
  SaveVia(seams, 4, out);
  const auto lines = SplitCrLf(ReadAll(out));
  ASSERT_EQ(lines.size(), 2u + 100u + 1u);
  EXPECT_EQ(lines[1].substr(0, 40), "BANK 1 1000  100 CONST 1000    2 0 0 STD");
  // Item 101 is the hundredth data record, whose last field holds count 1000.
  EXPECT_EQ(lines[101].substr(72), "    1000");
  EXPECT_EQ(lines.back(), "");
}

TEST_F(ExportTest, DuoSecondLineIs75Characters) {
  CountingPattern(1005);
  const std::string out = dir.file("big.duo");
  SaveVia(seams, 6, out);
  const auto lines = SplitCrLf(ReadAll(out));
  ASSERT_GE(lines.size(), 2u);
  // The fields include the point count 1005, start 10, step 0.02 and end angle 30.08, from 10 +
  // 0.02 × 1004.
  EXPECT_EQ(lines[1], "DUO    1005.000    10.00000     0.02000   30.080000    300.0000   1    1005");
  EXPECT_EQ(lines[1].size(), 75u);
}

// ---------------------------------------------------------------------------------------------
// Titles longer than their header fields are cut instead of failing.

TEST_F(ExportTest, LongTitlesAreCutToTheirHeaderFields) {
  const std::string title(70, 'T');
  // The title is 60 T's then ten digits; every field checked is at most 56 wide, so a cut title
  // shows only T's and the digits never appear.
  BuildPattern(10.0f, 0.02f, {1, 2, 3}, title.substr(0, 60) + "0123456789");
  struct Cut { int code; const char* file; std::size_t column; std::size_t width; };
  const Cut cuts[] = {{0, "a.pow", 0, 18}, {4, "g.dat", 26, 18}, {8, "d.dat", 24, 56},
                      {9, "l.dat", 24, 18}};
  for (const Cut& c : cuts) {
    SaveVia(seams, c.code, dir.file(c.file));
    const auto lines = SplitCrLf(ReadAll(dir.file(c.file)));
    ASSERT_GE(lines.size(), 2u) << c.file;
    EXPECT_EQ(lines[0].substr(c.column, c.width), std::string(c.width, 'T')) << c.file;
  }
  // GSAS and DBWS keep their first line at exactly 80 characters after cutting.
  EXPECT_EQ(SplitCrLf(ReadAll(dir.file("g.dat")))[0].size(), 80u);
  EXPECT_EQ(SplitCrLf(ReadAll(dir.file("d.dat")))[0].size(), 80u);
  EXPECT_TRUE(seams.messages.empty());
}

// ---------------------------------------------------------------------------------------------
// The wavelength the CPI and XDD writers assume.

TEST_F(ExportTest, CpiAndXddSetTheWavelengthOnlyWhenNoneIsKnown) {
  GoldenPattern();
  // The writers change the state itself: CPI sets 1.5405981 when the wavelength is 0, and later
  // saves see the value left by earlier ones.
  S().WaveLength = 0;
  SaveVia(seams, 1, dir.file("a.cpi"));
  EXPECT_EQ(S().WaveLength, 1.5405981);
  S().WaveLength = 0.709317;
  SaveVia(seams, 2, dir.file("b.xdd"));
  EXPECT_EQ(S().WaveLength, 0.709317);
  EXPECT_EQ(SplitCrLf(ReadAll(dir.file("b.xdd")))[6], " .709317 ");
  S().Anode = "Mo";
  SaveVia(seams, 1, dir.file("c.cpi"));
  const auto cpi = SplitCrLf(ReadAll(dir.file("c.cpi")));
  EXPECT_EQ(cpi[4], "Mo");
  EXPECT_EQ(cpi[5], ".709317");
}

// ---------------------------------------------------------------------------------------------
// Failures leave an existing target byte-identical and show the command's messages.

struct FailureCase {
  const char* what;
  int code;
  float start;       // XX(1)
  float badCount;    // Yint(2)
  bool folderIsFile; // the target's folder is a regular file
};

// Each case puts a bad value at count 2: too many digits for its field, beyond a 32-bit integer
// (3e9 > 2147483647), or NaN; the last case makes the target unreachable.
const FailureCase kFailures[] = {
    {"ALLHKL count of 10 000 000 does not fit 8", 0, 10.0f, 1.0e7f, false},
    {"LHPM count of 10 000 000 does not fit 8", 9, 10.0f, 1.0e7f, false},
    {"DUO count of 10 000 000 does not fit 8", 6, 10.0f, 1.0e7f, false},
    {"FullProf count of 100 000 000 does not fit 8", 3, 10.0f, 1.0e8f, false},
    {"DBWS count of 10 000 000 does not fit 7", 8, 10.0f, 1.0e7f, false},
    {"RIETAN count of 10 000 000 does not fit 7", 5, 10.0f, 1.0e7f, false},
    {"CPI count beyond a 32-bit integer", 1, 10.0f, 3.0e9f, false},
    {"X-Y count that is not a number", 7, 10.0f, std::numeric_limits<float>::quiet_NaN(), false},
    {"XDD count that is not a number", 2, 10.0f, std::numeric_limits<float>::quiet_NaN(), false},
    {"folder of the target is a regular file", 0, 10.0f, 1, true},
};

class ExportFailure : public ExportTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExportFailure, LeavesTargetIntactAndReportsIt) {
  const FailureCase& c = GetParam();
  BuildPattern(c.start, 0.02f, {1, c.badCount, 3});
  std::string out = dir.file("target.out");
  // A target under a regular file does not exist, so no overwrite question is asked and the
  // scripted Yes stays unused.
  if (c.folderIsFile) {
    WriteAll(dir.file("plain"), "a regular file");
    out = dir.file("plain/target.out");
  } else {
    WriteAll(out, "precious old bytes");
  }
  seams.messageAnswers.push_back(platform::vbYes);  // overwrite
  SaveVia(seams, c.code, out);

  if (c.folderIsFile) {
    EXPECT_EQ(ReadAll(dir.file("plain")), "a regular file") << c.what;
    // Here the only message is the close error, since the command never asked about overwriting.
    EXPECT_EQ(seams.prompts(), std::vector<std::string>{kCloseError}) << c.what;
  } else {
    EXPECT_EQ(ReadAll(out), "precious old bytes") << c.what;
    EXPECT_EQ(seams.prompts(), (std::vector<std::string>{"Overwrite existing file?", kCloseError}))
        << c.what;
  }
  ASSERT_FALSE(seams.messages.empty());
  EXPECT_EQ(seams.messages.back().buttons, platform::vbExclamation) << c.what;
  EXPECT_EQ(seams.messages.back().title, platform::kProgramTitle) << c.what;
  // Nothing but the files the test made is left in the folder.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  // Exactly one entry, either target.out or plain, proves that no temporary or partial file was
  // left in the folder.
  EXPECT_EQ(entries, 1u) << c.what;
  EXPECT_EQ(S().CurrentFileName, dir.file("quartz.raw")) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportFailure, ::testing::ValuesIn(kFailures));

TEST_F(ExportTest, FullDiskIsNamedBeforeTheCloseError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  GoldenPattern();
  seams.messageAnswers.push_back(platform::vbYes);
  // /dev/full exists, so the overwrite question comes first; the write then names the full disk
  // before the close error.
  SaveVia(seams, 0, "/dev/full");
  EXPECT_EQ(seams.prompts(),
            (std::vector<std::string>{"Overwrite existing file?", "Disk full.", kCloseError}));
}

TEST_F(ExportTest, FourierFailureHasItsOwnMessage) {
  GoldenPattern();
  State& s = S();
  s.PlotTag = "YYF";
  // Eight points with arrays of four makes the Fourier writer fail; its message ends in "!" where
  // the ordinary close error ends in ".".
  s.FFTLength = 8;  // more points than the arrays hold
  s.FourierAmp.redim(4);
  s.FourierPhase.redim(4);
  const std::string out = dir.file("fft.txt");
  WriteAll(out, "keep");
  seams.messageAnswers.push_back(platform::vbYes);
  SaveVia(seams, 0, out);
  EXPECT_EQ(ReadAll(out), "keep");
  ASSERT_EQ(seams.prompts(), (std::vector<std::string>{
                                 "Overwrite existing file?",
                                 "Error occurred while trying to close file, please check!"}));
  EXPECT_EQ(seams.messages.back().buttons, platform::vbExclamation);
}

TEST_F(ExportTest, EmptyPatternFailsWithoutWriting) {
  State& s = S();
  // With no points the writer fails before creating anything; no overwrite question is asked
  // because empty.pow did not exist.
  s.Npts = 0;
  s.PlotTag = "Yint";
  const std::string out = dir.file("empty.pow");
  SaveVia(seams, 0, out);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(seams.prompts(), std::vector<std::string>{kCloseError});
}

TEST_F(ExportTest, MenuIndexOutsideTheTableDoesNothing) {
  GoldenPattern();
  // Only codes 0 to 9 are in the table; codes outside it open no dialog and show no message.
  mnuSaveData_Click(10);
  mnuSaveData_Click(-1);
  EXPECT_TRUE(seams.fileDialogs.empty());
  EXPECT_TRUE(seams.messages.empty());
}

}  // namespace
}  // namespace kestrel
