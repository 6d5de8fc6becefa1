// The fitting-program control file: golden files for the background and peak-shift line sets,
// the number forms of single lines, dialog-text values, the safe write with its questions and
// failures, and the phase rules (class ties, forced codes).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "lattice/fitcontrol.h"
#include "lattice/fitphase.h"
#include "platform/textio.h"  // ReadFileBytes
#include "platform/vbtext.h"  // VbError
#include "support/scripted_seams.h"

namespace kestrel::testing {
namespace {

using lattice::CloseFile;
using lattice::CloseFileOutcome;
using lattice::ControlFileText;
using lattice::FitControl;

// Golden files are read from the source tree, not the build tree, and each one is compared byte
// for byte with the generated text, CR LF pairs included.
const std::string kGoldenDir = std::string(KESTREL_SOURCE_DIR) + "/tests/lattice/fitcontrol_golden/";

// A missing golden file yields the text "<missing>" instead of throwing, so the comparison fails
// and prints what went wrong.
std::string Golden(const std::string& name) { return platform::ReadFileBytes(kGoldenDir + name).value_or("<missing>"); }

// Splits only on CR LF, so a bare LF stays inside a line. A trailing CR LF adds no empty last
// line. A last piece without a terminator gets "<no CR LF>" appended, so a missing line end shows
// up in any line comparison. Example: "A\r\nB" gives {"A", "B<no CR LF>"}, and "" gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // Skips both bytes of the CR LF pair, so the next search starts at the first byte of the
    // following line.
    start = end + 2;
  }
  return lines;
}

// The line of the file that starts with the tag; "" when there is none.
std::string LineOf(const FitControl& fit, const std::string& tag) {
  // rfind(tag, 0) == 0 is a prefix test. The first matching line wins, so a tag such as "PAR" must
  // be unique in the file for the result to mean anything.
  for (const std::string& line : Lines(ControlFileText(fit)))
    if (line.rfind(tag, 0) == 0) return line;
  return std::string();
}

// The arrays are indexed through their call operator starting at 1, so {a, b, c} lands in a(1),
// a(2) and a(3). The helper does no bounds check, so the list must not be longer than the array.
template <typename Array, typename T>
void Fill(Array& a, std::initializer_list<T> values) {
  long i = 1;
  for (const T& v : values) a(i++) = v;
}

// --- the records of fitcontrol_golden/make_golden.py ---

// Every dialog's defaults taken, background and peak shift from files.
FitControl DefaultsRecord() {
  FitControl f;
  f.FitTitle = "Sample name, Temp.300K, M18AHF";
  f.FitCodes(lattice::kCodeBackground) = lattice::kBackgroundFile;
  f.FitCodes(lattice::kCodePeakShift) = lattice::kShiftFile;
  f.FitCycles = 1;
  f.FitEpsilon = 0.2f;
  Fill(f.RelaxFactors, {0.2f, 0.2f, 0.0f, 0.2f, 0.2f, 0.2f, 0.2f, 0.0f});
  f.BackCoeffs.fill(0.0);
  // The leading blank is part of the stored name and is written as given; the column test further
  // down checks that " c.dat" keeps its blank.
  f.BackFile = " BackFile.dat";
  f.CalibFile = " CaliFile.dat";
  f.ScanFrom = 20;
  f.ScanTo = 120;
  f.PeakExtent = 3;
  f.MaxAsymAngle = 40;
  f.MonoTwoTheta = 26.58f;
  Fill(f.GlobalFlags, {1, 0, 0, 1, 1, 1, 1, 1, 1, 0});
  f.PhaseName = "TEST";
  f.PhaseLattice = "P";
  f.LaueClass = 8;
  f.DefaultIntensity = 20;
  f.IntensityFile = "Fitout.int";
  Fill(f.PhaseCell, {4.9168f, 4.9168f, 5.4086f, 90.0f, 90.0f, 120.0f});
  f.ProfileE1 = 1.70916f;
  f.ProfileAsy = 3.6f;
  f.HalfU = 0.0514f;
  f.HalfV = -0.022f;
  f.HalfW = 0.016f;
  Fill(f.ParCodes, {"1", "0", "1", "1", "1", "1", "0", "0", "0", "1", "1", "1", "0", "0", "0", "1"});
  return f;
}

// Background from the data file and silicon standard; signs, exponents, ties, wide numbers.
FitControl MixedRecord() {
  FitControl f;
  f.FitTitle = "Quartz 295K";
  Fill(f.FitCodes, {1, 8, 0, 1, 1, 2, 2, 0, 0});
  f.FitCycles = 50;
  f.FitEpsilon = 0.125f;
  Fill(f.RelaxFactors, {1.0f, 0.0005f, 0.9995f, 0.5f, 0.25f, 0.001f, 0.1f, 0.75f});
  f.FitDataFile = "/data/q.duo";
  f.ExcludedFrom = 35.5f;
  f.ExcludedTo = 36.25f;
  f.BackFile = "unused.dat";
  f.CalibFile = "unused.cal";
  f.KAlpha1 = 0.7093f;
  f.KAlpha2 = 0.71359f;
  f.ScanFrom = 5.5f;
  f.ScanTo = 150;
  f.FitZero = -0.0125f;
  f.ShiftT1 = 0.00123f;
  f.ShiftT2 = -2.5e-7f;
  f.PeakExtent = 0.5f;
  f.MaxAsymAngle = 100.25f;
  f.MonoTwoTheta = 26.58f;
  f.AnalyserTwoTheta = 28.44f;
  Fill(f.GlobalFlags, {1, 1, 1, 0, 0, 0, 0, 0, 0, 1});
  f.PhaseName = "Qz";
  f.PhaseLattice = "R";
  f.LaueClass = 14;
  f.ModulationOn = 1;
  f.MaxSatellite = 2;
  f.DefaultIntensity = 12.5f;
  f.IntensityFile = "q.int";
  Fill(f.PhaseCell, {5.0f, 5.0f, 5.0f, 85.5f, 85.5f, 85.5f});
  Fill(f.ModVector, {0.5f, -0.25f, 0.125f});
  f.ProfileE1 = -1.5f;
  f.ProfileE2 = 0.25f;
  f.ProfileAsy = 1000.5f;
  f.HalfU = 1.0e-5f;
  f.HalfV = -123.456789f;
  // Codes are plain strings written as they stand, so forms like "%1" and "x" reach the PAR line
  // untouched.
  Fill(f.ParCodes, {"1", "%1", "%2", "0", "x", "1", "1", "1", "1", "1", "%1", "%1", "1", "%1", "%1", "0"});
  return f;
}

// The line count is checked next to the golden text so a failure also shows which optional BAC and
// SCL lines were chosen. The counts run 17 for the new record, 18 with both file lines and 16 with
// neither.
TEST(ControlFile, MatchesTheGoldenFileOfEachLineSet) {
  const struct {
    const char* name;
    FitControl record;
    const char* golden;
    std::size_t lines;
  } cases[] = {
      {"new record: fitted background, no peak shift", FitControl(), "start.inp", 17},
      {"dialog defaults: background and calibration files", DefaultsRecord(), "defaults.inp", 18},
      {"data-file background, silicon standard", MixedRecord(), "mixed.inp", 16},
  };
  for (const auto& c : cases) {
    const std::string text = ControlFileText(c.record);
    EXPECT_EQ(text, Golden(c.golden)) << c.name;
    EXPECT_EQ(Lines(text).size(), c.lines) << c.name;
  }
}

// Sixteen lines are always written, plus one BAC line unless the background code is 2, plus one
// SCL line only for shift code 1. Example: background 0 with shift 1 gives 16 + 1 + 1 = 18.
// Background 0 writes six coefficients, while background 1 writes the file name.
TEST(ControlFile, WritesOneBacAndOneSclLineOnlyForTheirCodes) {
  const struct {
    int16_t background, shift;
    std::size_t lines;
    const char* bac;  // "" for no BAC line
    const char* scl;
  } cases[] = {
      {0, 0, 17, "BAC>    1.   2.   3.   4.   5.      6.", ""},
      {0, 1, 18, "BAC>    1.   2.   3.   4.   5.      6.", "SCL>          CaliFile.dat"},
      {0, 2, 17, "BAC>    1.   2.   3.   4.   5.      6.", ""},
      {1, 0, 17, "BAC>          BackFile.dat", ""},
      {1, 1, 18, "BAC>          BackFile.dat", "SCL>          CaliFile.dat"},
      {2, 0, 16, "", ""},
      {2, 1, 17, "", "SCL>          CaliFile.dat"},
      {2, 2, 16, "", ""},
  };
  for (const auto& c : cases) {
    FitControl f;
    f.FitCodes(lattice::kCodeBackground) = c.background;
    f.FitCodes(lattice::kCodePeakShift) = c.shift;
    const std::string what = "background " + std::to_string(c.background) + ", shift " + std::to_string(c.shift);
    EXPECT_EQ(Lines(ControlFileText(f)).size(), c.lines) << what;
    EXPECT_EQ(LineOf(f, "BAC>"), c.bac) << what;
    EXPECT_EQ(LineOf(f, "SCL>"), c.scl) << what;
  }
}

// Column 15 is offset 14. Names are not trimmed, so " c.dat" starts its blank at that column and
// "b.dat" starts its first letter there.
TEST(ControlFile, FileNamesInTheBacAndSclLinesStartInColumn15) {
  FitControl f;
  f.FitCodes(lattice::kCodeBackground) = lattice::kBackgroundFile;
  f.FitCodes(lattice::kCodePeakShift) = lattice::kShiftFile;
  f.BackFile = "b.dat";
  f.CalibFile = " c.dat";
  EXPECT_EQ(LineOf(f, "BAC>").find("b.dat"), 14u);
  EXPECT_EQ(LineOf(f, "SCL>").find(" c.dat"), 14u);
}

// The cases cover a fixed mask with an exponent, a zero written as ".000", free numbers with sign
// and no leading zero, codes never set giving empty fields between commas, and values wider than
// their mask written whole instead of cut.
TEST(ControlFile, WritesTheNumberFormsOfTheLines) {
  FitControl withT1;
  withT1.ShiftT1 = 0.00123f;
  FitControl phase;
  phase.PhaseName = "TEST";
  phase.PhaseLattice = "P";
  phase.LaueClass = 8;
  phase.DefaultIntensity = 20;
  FitControl negative;
  negative.LaueClass = -3;
  negative.DefaultIntensity = -0.5f;
  FitControl zeros;
  zeros.ParCodes.fill("0");
  FitControl wide;
  wide.FitCodes(lattice::kCodeGeometry) = 12;
  wide.FitCycles = 1234;
  const struct {
    const char* name;
    FitControl record;
    const char* tag;
    const char* line;
  } cases[] = {
      {"start codes", FitControl(), "COD>", "COD>    3   6   1   0   0   0   0   1   1"},
      {"start scan range, zero and shifts", FitControl(), "THE>", "THE>    10.00000   80.00000   0.00000   0.00E00   0.00E00"},
      {"t1 in exponent form", withT1, "THE>", "THE>    10.00000   80.00000   0.00000   1.23E-03   0.00E00"},
      {"peak extension 0 as a point and three zeros", FitControl(), "COR>", "COR>    .000   .000   .000   .000"},
      {"free numbers framed by blanks", phase, "PHS>", "PHS> TEST   P    8     0     0     20 "},
      {"free numbers with signs, no zero before the point", negative, "PHS>", "PHS>       -3     0     0    -.5 "},
      {"sixteen codes 0", zeros, "PAR", "PAR [1_16>    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
      {"codes never taken", FitControl(), "PAR", "PAR [1_16>    , , , , , , , , , , , , , , , "},
      {"numbers wider than their masks are written whole", wide, "COD>", "COD>    12   6   1   0   0   0   0   1   1"},
      {"cycles wider than the mask", wide, "FIT>", "FIT>   1234  0.  0.  0.  0.  0.  0.  0.  0.  0."},
  };
  for (const auto& c : cases) EXPECT_EQ(LineOf(c.record, c.tag), c.line) << c.name;
}

// Each value is tried on a fresh record in two different fields, a profile width and a free-form
// intensity, so the throw comes from that one field alone.
TEST(ControlFile, RefusesANumberThatIsNotFinite) {
  const float values[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  for (float v : values) {
    FitControl f;
    f.HalfW = v;
    EXPECT_THROW(ControlFileText(f), platform::VbError) << v;
    FitControl g;
    g.DefaultIntensity = v;
    EXPECT_THROW(ControlFileText(g), platform::VbError) << v;
  }
}

// --- dialog texts ---

TEST(FieldValues, TakeTheLeadingNumberAsTheFieldKeepsIt) {
  // SingleField reads the leading number and gives 0 for no number or for a value beyond the
  // single range. CountField rounds half to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and "1.5
  // 2" gives 2. Anything past 16 bits, such as 40000, gives 0.
  const struct {
    const char* text;
    float single;
    int16_t count;
  } cases[] = {
      {" 20.0", 20.0f, 20},
      {"0.2", 0.2f, 0},
      {"", 0.0f, 0},
      {" ", 0.0f, 0},
      {"abc", 0.0f, 0},
      {"12abc", 12.0f, 12},
      {"1.5 2", 1.5f, 2},
      {"-0.022", -0.022f, 0},
      {"2.5", 2.5f, 2},
      {"3.5", 3.5f, 4},
      {"-2.5", -2.5f, -2},
      {"1e39", 0.0f, 0},       // beyond the single range
      {"1e400", 0.0f, 0},      // beyond the double range
      {"40000", 40000.0f, 0},  // beyond a 16-bit count
      {"32767", 32767.0f, 32767},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lattice::SingleField(c.text), c.single) << "'" << c.text << "'";
    EXPECT_EQ(lattice::CountField(c.text), c.count) << "'" << c.text << "'";
  }
  // The double field keeps 1e39, which the single field turned to 0. A value beyond the double
  // range, such as 1e400, gives 0 here too.
  EXPECT_EQ(lattice::DoubleField("1e39"), 1e39);
  EXPECT_EQ(lattice::DoubleField("1e400"), 0.0);
}

// --- the write ---

class CloseFileTest : public ::testing::Test {
 protected:
  // Records each message box's prompt and buttons, and answers each one from messageAnswers in
  // order.
  ScriptedSeams seams_;
  TempDir dir_;
  static std::string Read(const std::string& path) { return platform::ReadFileBytes(path).value_or("<none>"); }
  static void Put(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next line reads or replaces it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
};

TEST_F(CloseFileTest, WritesANewFileWithoutAsking) {
  const std::string path = dir_.file("job");
  EXPECT_EQ(CloseFile(path, DefaultsRecord()), CloseFileOutcome::Written);
  EXPECT_EQ(Read(path), Golden("defaults.inp"));
  EXPECT_TRUE(seams_.messages.empty());
  // The path is used exactly as given; no extension is appended.
  EXPECT_EQ(std::filesystem::path(path).extension(), "");  // no extension added
}

// The first answer, No, returns Declined and leaves "old" on disk. The second call asks again,
// which is why the message count reaches 2, and Yes writes the text of start.inp.
TEST_F(CloseFileTest, AsksBeforeReplacingAnExistingFile) {
  const std::string path = dir_.file("job.inp");
  Put(path, "old");
  seams_.messageAnswers = {platform::vbNo};
  EXPECT_EQ(CloseFile(path, FitControl()), CloseFileOutcome::Declined);
  ASSERT_EQ(seams_.messages.size(), 1u);
  EXPECT_EQ(seams_.messages[0].prompt, "Overwrite existing file?");
  // vbDefaultButton2 makes No the default answer to the overwrite question.
  EXPECT_EQ(seams_.messages[0].buttons, platform::vbYesNo + platform::vbQuestion + platform::vbDefaultButton2);
  EXPECT_EQ(Read(path), "old");

  seams_.messageAnswers = {platform::vbYes};
  EXPECT_EQ(CloseFile(path, FitControl()), CloseFileOutcome::Written);
  EXPECT_EQ(seams_.messages.size(), 2u);
  EXPECT_EQ(Read(path), Golden("start.inp"));
}

// Four ways to fail: an empty name, a missing folder, a folder in place of the file, and a
// non-finite number bound for an existing file. After the Yes answers, the existing file still
// holds "old" and the folder still stands, so a failed write replaces nothing.
TEST_F(CloseFileTest, AFailureShowsTheMessageAndKeepsTheOldFile) {
  const std::string kept = dir_.file("kept.inp");
  Put(kept, "old");
  FitControl broken;
  broken.ScanTo = std::numeric_limits<float>::infinity();
  std::filesystem::create_directory(dir_.file("folder"));
  const struct {
    const char* name;
    std::string path;
    FitControl record;
  } cases[] = {
      {"empty name", "", FitControl()},
      {"missing folder", dir_.file("no/such/folder/job.inp"), FitControl()},
      {"a folder of that name", dir_.file("folder"), FitControl()},
      {"a number that is not finite", kept, broken},
  };
  for (const auto& c : cases) {
    seams_.messages.clear();
    // Yes is queued so that, where the overwrite question is asked, the call goes on to the
    // failure instead of ending as Declined.
    seams_.messageAnswers = {platform::vbYes};  // replace when asked
    EXPECT_EQ(CloseFile(c.path, c.record), CloseFileOutcome::Failed) << c.name;
    // back() is used because the overwrite question may come before the error message.
    ASSERT_FALSE(seams_.messages.empty()) << c.name;
    EXPECT_EQ(seams_.messages.back().prompt, "Error occurred while trying to close file, please retry.") << c.name;
    EXPECT_EQ(seams_.messages.back().buttons, platform::vbOKOnly + platform::vbExclamation) << c.name;
  }
  EXPECT_EQ(Read(kept), "old");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.file("folder")));
}

// --- phase rules ---

using lattice::CellTie;
using lattice::kBoxA, lattice::kBoxB, lattice::kBoxC, lattice::kBoxAlpha, lattice::kBoxBeta, lattice::kBoxGamma;

// Applies ties to six texts as the dialog does: each changed box runs its own ties in turn.
struct CellTexts {
  // Box texts are indexed by the kBox constants; laueClass picks which ties a change triggers.
  int laueClass;
  std::vector<std::string> text;
  void set(int box, const std::string& value) {
    // The early return on an unchanged value is what ends tie chains. For example, setting a to 7
    // in a class that ties a and b sets b to 7, b's ties set a to 7 again, and that set returns at
    // once.
    if (text[static_cast<std::size_t>(box)] == value) return;
    text[static_cast<std::size_t>(box)] = value;
    apply(lattice::CellChangeTies(laueClass, box));
  }
  void apply(const std::vector<CellTie>& ties) {
    // A tie with from >= 0 copies the text of another box. A negative from writes the tie's fixed
    // text, which is how a fixed angle such as 90 is restored.
    for (const CellTie& t : ties) set(t.box, t.from >= 0 ? text[static_cast<std::size_t>(t.from)] : t.fixed);
  }
};

// Classes with free angles keep the start values, so class 1 leaves 70, 80 and 100. Class 12 sets
// alpha and gamma to 90 but keeps beta at 80. Class 13 copies a into b and c and alpha into beta
// and gamma, giving 4, 4, 4, 70, 70, 70.
TEST(PhaseRules, ChoosingAClassSetsTheAnglesAndTiesTheEdges) {
  const std::vector<std::string> start = {"4", "5", "6", "70", "80", "100"};
  const struct {
    int cls;
    std::vector<std::string> expected;
  } cases[] = {
      {1, {"4", "5", "6", "70", "80", "100"}},
      {2, {"4", "5", "6", "90", "90", "100"}},
      {3, {"4", "5", "6", "90", "90", "90"}},
      {4, {"4", "4", "6", "90", "90", "90"}},
      {5, {"4", "4", "6", "90", "90", "90"}},
      {6, {"4", "4", "6", "90", "90", "120"}},
      {7, {"4", "4", "6", "90", "90", "120"}},
      {8, {"4", "4", "6", "90", "90", "120"}},
      {9, {"4", "4", "6", "90", "90", "120"}},
      {10, {"4", "4", "4", "90", "90", "90"}},
      {11, {"4", "4", "4", "90", "90", "90"}},
      {12, {"4", "5", "6", "90", "80", "90"}},
      {13, {"4", "4", "4", "70", "70", "70"}},
      {14, {"4", "4", "4", "70", "70", "70"}},
      {15, {"4", "4", "6", "90", "90", "120"}},
  };
  for (const auto& c : cases) {
    CellTexts cell{c.cls, start};
    cell.apply(lattice::ClassSelectionTies(c.cls));
    EXPECT_EQ(cell.text, c.expected) << lattice::kLaueClassNames[c.cls - 1];
  }
}

TEST(PhaseRules, TypingIntoOneBoxMovesItsTiedBoxes) {
  // Each case starts from the class chosen on the cell 4, 5, 6, 70, 80, 100.
  const struct {
    int cls;
    int box;
    const char* typed;
    std::vector<std::string> expected;
  } cases[] = {
      {1, kBoxA, "7", {"7", "5", "6", "70", "80", "100"}},
      {1, kBoxGamma, "95", {"4", "5", "6", "70", "80", "95"}},
      {2, kBoxAlpha, "91", {"4", "5", "6", "91", "90", "100"}},  // chosen at 90, free afterwards
      {3, kBoxBeta, "91", {"4", "5", "6", "90", "90", "90"}},   // fixed angle comes back
      {3, kBoxA, "7", {"7", "5", "6", "90", "90", "90"}},
      {4, kBoxA, "7", {"7", "7", "6", "90", "90", "90"}},
      {5, kBoxB, "7", {"7", "7", "6", "90", "90", "90"}},
      {5, kBoxC, "7", {"4", "4", "7", "90", "90", "90"}},
      {8, kBoxGamma, "60", {"4", "4", "6", "90", "90", "120"}},
      {8, kBoxA, "", {"", "", "6", "90", "90", "120"}},  // a click empties a and b together
      {9, kBoxB, "3", {"3", "3", "6", "90", "90", "120"}},
      {10, kBoxC, "7", {"7", "7", "7", "90", "90", "90"}},
      {11, kBoxAlpha, "1", {"4", "4", "4", "90", "90", "90"}},
      {12, kBoxBeta, "101", {"4", "5", "6", "90", "101", "90"}},
      {12, kBoxAlpha, "101", {"4", "5", "6", "90", "80", "90"}},
      {13, kBoxBeta, "60", {"4", "4", "4", "60", "60", "60"}},
      {13, kBoxC, "7", {"4", "4", "7", "70", "70", "70"}},
      {14, kBoxB, "7", {"7", "7", "7", "70", "70", "70"}},
      {15, kBoxA, "2", {"2", "2", "6", "90", "90", "120"}},
  };
  for (const auto& c : cases) {
    // Each case starts from the same six texts and first applies the class-selection ties, as
    // choosing the class in the dialog would, before one box is typed into.
    CellTexts cell{c.cls, {"4", "5", "6", "70", "80", "100"}};
    cell.apply(lattice::ClassSelectionTies(c.cls));
    cell.set(c.box, c.typed);
    EXPECT_EQ(cell.text, c.expected) << lattice::kLaueClassNames[c.cls - 1] << ", box " << c.box;
  }
}

// The result is compared as an ordered vector, so the order of the forced codes counts. In the
// cases shown, classes 3 through 11 and class 15 add 13, 14 and 15, while class 0 adds nothing.
TEST(PhaseRules, ForcesCodesToZeroByModulationProfileAndClass) {
  const struct {
    const char* name;
    int16_t modulation, profile, cls;
    std::vector<int> codes;
  } cases[] = {
      {"no modulation, pseudo-Voigt, hexagonal", 0, 6, 8, {7, 8, 9, 2, 13, 14, 15}},
      {"modulated, Edgeworth, triclinic", 1, 5, 1, {}},
      {"modulated, modified Lorentzian keeps e2 fixed", 1, 4, 2, {2}},
      {"no class chosen", 1, 5, 0, {}},
      {"orthorhombic is the first class with fixed angles", 1, 5, 3, {13, 14, 15}},
      {"cubic M-3M is the last of them", 1, 5, 11, {13, 14, 15}},
      {"monoclinic, unique b", 1, 5, 12, {}},
      {"rhombohedral axes keep their angle", 1, 5, 13, {}},
      {"trigonal -31M on hexagonal axes", 1, 5, 15, {13, 14, 15}},
  };
  for (const auto& c : cases) EXPECT_EQ(lattice::ForcedZeroCodes(c.modulation, c.profile, c.cls), c.codes) << c.name;
}

}  // namespace
}  // namespace kestrel::testing
