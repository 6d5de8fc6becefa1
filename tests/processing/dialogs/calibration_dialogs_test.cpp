// The zero-shift, displacement and aberration dialogs opened from the Calculation menu: their
// captions, the manual and automatic values in their boxes, the corrections of x values and
// peaks with the listing that follows, and their refusals.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include "processing/calibration.h"
#include "processing/calibration_support.h"
#include "processing/dialogs/calibration_common.h"
#include "processing/dialogs/frmaberration.h"
#include "processing/dialogs/frmdsp.h"
#include "processing/dialogs/frmzerocal.h"
#include "processing/dialogs/dialog_fixture.h"
#include "processing/listpeaks.h"
#include "workspace/frmeditor.h"

namespace kestrel::testing {
namespace {

using processing::frmAberration;
using processing::frmDsp;
using processing::FrmZerocal;

// Drives the zero-shift, displacement and aberration dialogs through the Calculation menu and
// checks what their buttons leave behind: the boxes, the shared program state behind S() and W(),
// the text and caption of the loaded editor, and the prompts recorded by the fixture's seams. Each
// test starts from the synthetic pattern built in SetUp, places a peak list with SetPeakPositions,
// opens a dialog with choose (menu name, entry index, expected window class) and compares the
// results with the processing routines called directly. Table tests run several cases in one
// dialog test, so each iteration clears the recorded messages, rewrites the peaks and closes the
// dialog, asserting it is gone before the next one opens. The three constants are the entry
// indices passed to choose.
constexpr int kZeroMenu = 2, kDspMenu = 3, kAberrationMenu = 4;  // Calculation menu entries

// Reads the peak list from index 1 up to PeakCount, because the list is one-based, so tests can
// compare positions as a vector or pass them back into AutoZeroShift; a count of 0 gives an empty
// vector.
std::vector<float> Peaks() {
  std::vector<float> out;
  for (long i = 1; i <= S().PeakCount; ++i) out.push_back(S().PeakPos(i));
  return out;
}


// SetUp runs the base fixture first, then builds the pattern, sets the wavelength to the 1.5406 A
// that CubicFLines assumes, and sets the plot tag "Yint", which the zero correction accepts,
// unlike the overlay tag "TS".
class CalibrationDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    BuildSyntheticPattern();
    S().WaveLength = 1.5406;
    S().PlotTag = "Yint";
  }
  // Returns an empty string when no line edit has that name, so a misspelled box name fails the
  // comparison instead of dereferencing null.
  static std::string box(QWidget* d, const char* name) {
    auto* b = control<QLineEdit>(d, name);
    return b ? b->text().toLatin1().toStdString() : std::string();
  }
  // Does nothing when the box is missing; the later checks then show the mistake.
  static void set(QWidget* d, const char* name, const char* text) {
    if (auto* b = control<QLineEdit>(d, name)) b->setText(QString::fromLatin1(text));
  }
  static std::string label(QWidget* d, const char* name) {
    auto* l = control<QLabel>(d, name);
    return l ? l->text().toLatin1().toStdString() : std::string();
  }
  // Empty when no editor is loaded, so tests that expect a listing fail on the text rather than on
  // a null pointer.
  std::string editorText() const { return LoadedEditor() ? LoadedEditor()->Text() : std::string(); }
  std::vector<std::string> prompts() const { return seams_->prompts(); }
};

// ---- FrmZerocal ------------------------------------------------------------------------

TEST_F(CalibrationDialogs, ZeroCalculatorOpensAsItselfWithTheCaptionsOfTheMode) {
  // Captions expected in each mode; the same text appears in three labels for the shift.
  struct Case {
    bool energy;
    const char* lblH;
    const char* shift;
    const char* frame;
    const char* maximum;
  } cases[] = {
      {false, "Observed 2Theta for d1", "Zero Shift 2Theta (Deg.)", "Make Zero-Angle correction",
       "Maximum Zero Shift 2Theta (Deg.)"},
      {true, "Observed Energy for d1", "Zero Shift Energy (keV)", "Make Zero-Energy correction",
       "Maximum Zero Shift Energy (keV)"},
  };
  // The mode is set before the dialog opens because the captions checked below follow
  // EnergyDispersive; Option1 index 1 is the energy option and index 0 the angular one.
  for (const Case& c : cases) {
    S().EnergyDispersive = c.energy;
    auto* d = qobject_cast<FrmZerocal*>(choose("mnuCalc", kZeroMenu, "FrmZerocal"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Calculator of  Zero-Angle  Shift"));
    EXPECT_TRUE(d->Option1[c.energy ? 1 : 0]->isChecked());
    EXPECT_EQ(label(d, "LblH"), c.lblH);
    EXPECT_EQ(label(d, "LblDelta2Q"), c.shift);
    EXPECT_EQ(label(d, "LblZeroCorrection"), c.shift);
    EXPECT_EQ(label(d, "Label1"), c.shift);
    EXPECT_EQ(label(d, "Label2"), c.maximum);
    EXPECT_EQ(d->Frame3->title().toStdString(), c.frame);
    EXPECT_EQ(box(d, "TxtK"), "2.0");
    EXPECT_EQ(box(d, "TxtMaxZero"), "0.20");
    EXPECT_EQ(box(d, "TxtZeroCorrect"), "0.00");
    // Opening this calculator leaves DialogActive false.
    EXPECT_FALSE(W().DialogActive);  // not recorded as a processing dialog
    d->close();
    // The dialog must be gone so the next case opens a fresh one with its captions built for the
    // new mode.
    ASSERT_TRUE(gone("FrmZerocal"));
  }
}

TEST_F(CalibrationDialogs, ZeroCalculatorModeSwitchChangesTheWholeProgram) {
  S().EnergyDispersive = true;
  auto* d = qobject_cast<FrmZerocal*>(choose("mnuCalc", kZeroMenu, "FrmZerocal"));
  ASSERT_NE(d, nullptr);
  // Clicking a mode option writes the global EnergyDispersive flag and relabels the dialog at
  // once, as the two checks after each click show.
  d->Option1[0]->click();
  EXPECT_FALSE(S().EnergyDispersive);
  EXPECT_EQ(label(d, "LblKH"), "Observed 2Theta for d2");
  d->Option1[1]->click();
  EXPECT_TRUE(S().EnergyDispersive);
  EXPECT_EQ(label(d, "LblKH"), "Observed Energy for d2");
}

// Refusals empty TxtDelta2Q and leave TxtZeroCorrect at its default "0.00"; successful cases copy
// the shift into both boxes, with the same texts LinePairZeroShift gives directly.
TEST_F(CalibrationDialogs, ZeroCalculatorLinePairTable) {
  struct Case {
    const char* name;
    bool energy;
    const char *first, *second, *ratio;
    const char* shown;    // TxtDelta2Q and TxtZeroCorrect afterwards
    const char* message;  // refusal, or nullptr
  } cases[] = {
      {"angular pair", false, "28.542", "58.955", "2.0", "-0.1004", nullptr},
      {"energies", true, "20", "40.3", "2", "0.3000", nullptr},
      {"K 1 with energies", true, "20", "40.3", "1", "", processing::kMsgDivisorZero},
      {"equal angles with K 1", false, "30", "30", "1", "", processing::kMsgDivisorZero},
      {"two angles with K 1", false, "28.542", "58.955", "1", "", processing::kMsgDivisorZero},
  };
  for (const Case& c : cases) {
    // Clearing the recorded messages makes prompts() hold only this iteration's refusal.
    seams_->messages.clear();
    S().EnergyDispersive = c.energy;
    QWidget* d = choose("mnuCalc", kZeroMenu, "FrmZerocal");
    ASSERT_NE(d, nullptr) << c.name;
    set(d, "Txt2q1", c.first);
    set(d, "Txt2qk", c.second);
    set(d, "TxtK", c.ratio);
    click(d, "CmdCalc");
    EXPECT_EQ(box(d, "TxtDelta2Q"), c.shown) << c.name;
    EXPECT_EQ(box(d, "TxtZeroCorrect"), c.message ? "0.00" : c.shown) << c.name;
    if (c.message) {
      EXPECT_EQ(prompts(), std::vector<std::string>{c.message}) << c.name;
    } else {
      EXPECT_TRUE(prompts().empty()) << c.name;
    }
    // Calculate keeps the dialog open, refusal or not, so it is closed by hand before the next
    // case.
    EXPECT_FALSE(gone("FrmZerocal")) << c.name;  // Calculate leaves it open
    d->close();
    ASSERT_TRUE(gone("FrmZerocal"));
  }
}

TEST_F(CalibrationDialogs, ZeroCalculatorClickIntoALineBoxEmptiesIt) {
  QWidget* d = choose("mnuCalc", kZeroMenu, "FrmZerocal");
  set(d, "Txt2q1", "28.542");
  set(d, "Txt2qk", "58.955");
  // Clicking into a line box empties that box alone; the other keeps its value.
  QTest::mouseClick(control<QLineEdit>(d, "Txt2q1"), Qt::LeftButton);
  EXPECT_EQ(box(d, "Txt2q1"), "");
  EXPECT_EQ(box(d, "Txt2qk"), "58.955");
}

TEST_F(CalibrationDialogs, FindZeroShiftFillsTheBoxesAndListsThePairs) {
  SetPeakPositions(CubicFLines(+0.05));
  QWidget* d = choose("mnuCalc", kZeroMenu, "FrmZerocal");
  Editor().SetCaption("cu2.pek");  // an earlier listing's file, which does not hold the report
  click(d, "CmdAutoZero");
  EXPECT_EQ(box(d, "TxtAutoZero"), "-0.0500");
  EXPECT_EQ(box(d, "TxtZeroCorrect"), "-0.0500");
  // The expected report comes from the same peaks, the pattern's step size and the largest shift
  // 0.20 shown in TxtMaxZero by default, so the dialog must use those three inputs to match it.
  const processing::PairSearch expected = processing::AutoZeroShift(Peaks(), S().StepSize, 0.20f);
  EXPECT_EQ(editorText(), expected.report);
  EXPECT_EQ(LoadedEditor()->Caption(), processing::kZeroShiftPairsCaption);
  EXPECT_TRUE(LoadedEditor()->isVisible());
}

// With energies 8.02, 16.02, 24.02 and largest shift 0.1, the energy search gives -0.020000 with
// six decimals, and the listing starts with the keV header instead of the angular one.
TEST_F(CalibrationDialogs, FindZeroShiftInEnergyModeUsesTheEnergySearch) {
  S().EnergyDispersive = true;
  SetPeakPositions({8.02f, 16.02f, 24.02f});
  QWidget* d = choose("mnuCalc", kZeroMenu, "FrmZerocal");
  set(d, "TxtMaxZero", "0.1");
  click(d, "CmdAutoZero");
  EXPECT_EQ(box(d, "TxtAutoZero"), "-0.020000");
  EXPECT_EQ(editorText().substr(0, std::string(processing::kZeroShiftEHeader).size()),
            processing::kZeroShiftEHeader);
}

// Every refusal leaves TxtAutoZero empty and TxtZeroCorrect at "0.00", and records exactly one
// prompt.
TEST_F(CalibrationDialogs, FindZeroShiftRefusals) {
  struct Case {
    const char* name;
    bool valid, energy;
    std::vector<float> peaks;
    const char* largest;  // TxtMaxZero
    const char* message;
  } cases[] = {
      {"no peak search", false, false, {30, 60}, "0.20", processing::kMsgZeroPeaksFirst},
      {"one peak", true, false, {30}, "0.20", processing::kMsgNoLinePair},
      {"no pair", true, false, {30, 40}, "0.20", processing::kMsgNoLinePair},
      // Beyond the double range the box reads as no number, which would accept every pair.
      {"largest beyond the double range", true, false, CubicFLines(+0.05), "1e400", processing::kMsgValueRange},
      {"largest beyond the single range", true, false, CubicFLines(+0.05), "1e39", processing::kMsgValueRange},
      {"largest beyond the double range, keV", true, true, {8.02f, 16.02f, 24.02f}, "1e400",
       processing::kMsgValueRange},
  };
  for (const Case& c : cases) {
    seams_->messages.clear();
    SetPeakPositions(c.peaks);
    // SetPeakPositions always marks the list valid, so the case's validity is written after it.
    S().PeaksValid = c.valid;
    S().EnergyDispersive = c.energy;
    QWidget* d = choose("mnuCalc", kZeroMenu, "FrmZerocal");
    set(d, "TxtMaxZero", c.largest);
    click(d, "CmdAutoZero");
    EXPECT_EQ(prompts(), std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(box(d, "TxtAutoZero"), "") << c.name;
    EXPECT_EQ(box(d, "TxtZeroCorrect"), "0.00") << c.name;
    d->close();
    ASSERT_TRUE(gone("FrmZerocal"));
  }
}

// A shift of -0.1004 is subtracted from every x value and every peak: 30 becomes 29.8996, which
// the listing shows as 29.900.
TEST_F(CalibrationDialogs, MakeZeroCorrectionShiftsPatternAndPeaksThenLists) {
  SetPeakPositions({30.0f, 40.0f});
  const float x1 = S().XX(1), xn = S().XX(S().Npts);
  const uint64_t generation = S().PeakGeneration;
  QWidget* d = choose("mnuCalc", kZeroMenu, "FrmZerocal");
  set(d, "TxtZeroCorrect", "-0.1004");
  click(d, "CmdZeroCorrect");
  EXPECT_FLOAT_EQ(S().XX(1), x1 - 0.1004f);
  EXPECT_FLOAT_EQ(S().XX(S().Npts), xn - 0.1004f);
  EXPECT_EQ(Peaks(), (std::vector<float>{30.0f - 0.1004f, 40.0f - 0.1004f}));
  // The generation goes up by exactly one per correction, whatever the number of peaks moved.
  EXPECT_EQ(S().PeakGeneration, generation + 1);  // a peak match made before is out of date
  EXPECT_TRUE(S().PeaksValid);
  EXPECT_EQ(S().PlotTag, "Yint");
  EXPECT_TRUE(S().SinglePlot);
  // After correcting, the dialog replaces the editor text with the full peak listing and closes
  // itself.
  EXPECT_EQ(editorText(), PeakListing());
  EXPECT_NE(editorText().find("29.900"), std::string::npos);
  EXPECT_TRUE(gone("FrmZerocal"));
}

TEST_F(CalibrationDialogs, MakeZeroCorrectionCases) {
  struct Case {
    const char* name;
    const char* shift;
    const char* tag;
    bool valid;
    int peakCount;
    bool xMoves, peaksMove, closes;
    const char* message;
  } cases[] = {
      {"shift 0 does nothing", "0", "Yint", true, 2, false, false, false, nullptr},
      {"no number does nothing", "abc", "Yint", true, 2, false, false, false, nullptr},
      {"overlay tag refused before anything moves", "0.1", "TS", true, 2, false, false, false,
       processing::kMsgZeroNotForPlot},
      {"without a peak list only the pattern moves", "0.1", "YYS", false, 2, true, false, true, nullptr},
      {"empty valid list: pattern moves, header listed", "0.1", "Yint", true, 0, true, false, true, nullptr},
      {"beyond single range refused", "1e39", "Yint", true, 2, false, false, false, processing::kMsgValueRange},
  };
  for (const Case& c : cases) {
    // The pattern is rebuilt each iteration because cases that move x values would otherwise shift
    // the next case's starting point.
    BuildSyntheticPattern();
    seams_->messages.clear();
    SetPeakPositions({30.0f, 40.0f});
    // The count is overridden after SetPeakPositions so a case can have an empty but valid list
    // while positions 1 and 2 still hold 30 and 40.
    S().PeakCount = static_cast<int16_t>(c.peakCount);
    S().PeaksValid = c.valid;
    S().PlotTag = c.tag;
    // DialogActive is set beforehand so the overlay case can show that its refusal clears it.
    W().DialogActive = true;
    // Marks the editor so a case that lists anything replaces this text.
    if (auto* e = LoadedEditor()) e->SetText("before");
    const float x1 = S().XX(1);
    const uint64_t generation = S().PeakGeneration;
    QWidget* d = choose("mnuCalc", kZeroMenu, "FrmZerocal");
    set(d, "TxtZeroCorrect", c.shift);
    click(d, "CmdZeroCorrect");
    EXPECT_EQ(S().XX(1) != x1, c.xMoves) << c.name;
    EXPECT_EQ(S().PeakPos(1) != 30.0f, c.peaksMove) << c.name;
    // The generation changes only when peaks move; moving x values alone leaves it as it was.
    EXPECT_EQ(S().PeakGeneration != generation, c.peaksMove) << c.name;
    EXPECT_EQ(S().PeaksValid, c.valid) << c.name;
    EXPECT_EQ(gone("FrmZerocal"), c.closes) << c.name;
    if (c.message) {
      EXPECT_EQ(prompts(), std::vector<std::string>{c.message}) << c.name;
    } else {
      EXPECT_TRUE(prompts().empty()) << c.name;
    }
    if (std::string(c.tag) == "TS") {
      EXPECT_FALSE(W().DialogActive) << c.name;
    }
    // Only the empty valid list reaches this: it closes and lists the angular header with nothing
    // under it.
    if (c.valid && c.closes) {
      EXPECT_EQ(editorText(), std::string(kPeakHeaderAngle) + "\r\n") << c.name;
    }
    // Refused and ignored cases leave the dialog open, so it is closed here before the next
    // iteration.
    if (auto* w = FindOpenWindow("FrmZerocal")) w->close();
    ASSERT_TRUE(gone("FrmZerocal"));
  }
}

// ReplotCurrent with the overlay tag fails, shows the same prompt as the zero correction, clears
// DialogActive and keeps the tag.
TEST_F(CalibrationDialogs, ReplotCurrentRefusesAnOverlayTag) {
  S().PlotTag = "TS";
  W().DialogActive = true;
  EXPECT_FALSE(processing::ReplotCurrent());
  EXPECT_EQ(prompts(), std::vector<std::string>{processing::kMsgZeroNotForPlot});
  EXPECT_FALSE(W().DialogActive);
  EXPECT_EQ(S().PlotTag, "TS");
}

// ---- frmDsp ----------------------------------------------------------------------------

TEST_F(CalibrationDialogs, DisplacementCalculateFillsTheBoxesAndListsThePairs) {
  // Lines of a specimen displaced by 0.10 mm at the default radius 185 give -0.1000 in both boxes,
  // and applying that value restores the ideal cubic lines within 2e-4 degrees.
  SetPeakPositions(CubicFLines(0, 0.10));
  QWidget* d = choose("mnuCalc", kDspMenu, "frmDsp");
  ASSERT_NE(qobject_cast<frmDsp*>(d), nullptr);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Specimen Displacement"));
  EXPECT_EQ(box(d, "TxtRadius"), "185");
  EXPECT_EQ(box(d, "TxtMaxDsp"), "0.25");
  EXPECT_EQ(box(d, "TxtDspCorrect"), "0.00");
  click(d, "CmdAutoDsp");
  EXPECT_EQ(box(d, "TxtDsp"), "-0.1000");
  EXPECT_EQ(box(d, "TxtDspCorrect"), "-0.1000");
  EXPECT_EQ(editorText().substr(0, std::string(processing::kDisplacementHeader).size()),
            processing::kDisplacementHeader);
  // Applying the found value puts the lines back where the cell puts them.
  click(d, "CmdDspCorrect");
  const std::vector<float> ideal = CubicFLines(0);
  const std::vector<float> corrected = Peaks();
  for (std::size_t i = 0; i < ideal.size(); ++i) EXPECT_NEAR(corrected[i], ideal[i], 2e-4) << i;
  EXPECT_EQ(editorText(), PeakListing());
  EXPECT_TRUE(gone("frmDsp"));
}

// A displacement of 0.05 mm at radius 185 moves 30 to 29.9701 and 60 to 59.9732, the values
// DisplacementCorrect gives directly; the x values of the pattern stay where they were, unlike
// with the zero correction.
TEST_F(CalibrationDialogs, DisplacementCorrectionMovesPeaksOnly) {
  SetPeakPositions({30.0f, 60.0f});
  const float x1 = S().XX(1);
  const uint64_t generation = S().PeakGeneration;
  QWidget* d = choose("mnuCalc", kDspMenu, "frmDsp");
  set(d, "TxtDspCorrect", "0.05");
  click(d, "CmdDspCorrect");
  EXPECT_EQ(S().PeakGeneration, generation + 1);
  EXPECT_NEAR(S().PeakPos(1), 29.9701, 5e-5);
  EXPECT_NEAR(S().PeakPos(2), 59.9732, 5e-5);
  EXPECT_EQ(S().XX(1), x1);
  EXPECT_TRUE(gone("frmDsp"));
}

TEST_F(CalibrationDialogs, DisplacementRefusals) {
  struct Case {
    const char* name;
    const char* button;
    bool energy, valid;
    int peakCount;
    const char* radius;
    const char* displacement;  // TxtDspCorrect, or TxtMaxDsp for Calculate
    const char* message;       // nullptr: silent
    bool closes;
  } cases[] = {
      {"calculate without peak search", "CmdAutoDsp", false, false, 2, "185", "0.25",
       processing::kMsgDspPeaksFirst, false},
      {"calculate on energies", "CmdAutoDsp", true, true, 2, "185", "0.25", processing::kMsgNeedsAngles, false},
      {"calculate without pairs", "CmdAutoDsp", false, true, 2, "185", "0.25", processing::kMsgNoLinePair, false},
      // The list 30, 40 has no pair; the refusals below come before any pair is tried.
      {"calculate at radius 0", "CmdAutoDsp", false, true, 2, "0", "0.25", processing::kMsgDivisorZero, false},
      {"calculate with the largest beyond the double range", "CmdAutoDsp", false, true, 2, "185", "1e400",
       processing::kMsgValueRange, false},
      {"correct without peak search", "CmdDspCorrect", false, false, 2, "185", "0.05",
       processing::kMsgPeakSearchFirst, false},
      {"correct on energies", "CmdDspCorrect", true, true, 2, "185", "0.05", processing::kMsgNeedsAngles, false},
      {"radius 0", "CmdDspCorrect", false, true, 2, "0", "0.05", processing::kMsgDivisorZero, false},
      {"displacement 0", "CmdDspCorrect", false, true, 2, "185", "0", nullptr, false},
      {"empty list closes unlisted", "CmdDspCorrect", false, true, 0, "185", "0.05", nullptr, true},
  };
  // No case here moves a peak or changes the generation; only the empty list closes the dialog,
  // and even then the editor keeps its earlier text.
  for (const Case& c : cases) {
    seams_->messages.clear();
    SetPeakPositions({30.0f, 40.0f});
    S().PeakCount = static_cast<int16_t>(c.peakCount);
    S().PeaksValid = c.valid;
    S().EnergyDispersive = c.energy;
    if (auto* e = LoadedEditor()) e->SetText("before");
    const uint64_t generation = S().PeakGeneration;
    QWidget* d = choose("mnuCalc", kDspMenu, "frmDsp");
    set(d, "TxtRadius", c.radius);
    set(d, std::string(c.button) == "CmdAutoDsp" ? "TxtMaxDsp" : "TxtDspCorrect", c.displacement);
    click(d, c.button);
    if (c.message) {
      EXPECT_EQ(prompts(), std::vector<std::string>{c.message}) << c.name;
    } else {
      EXPECT_TRUE(prompts().empty()) << c.name;
    }
    // With a count of 0 the stored position 1 still holds 30, so this check also covers the empty
    // list.
    EXPECT_EQ(S().PeakPos(1), 30.0f) << c.name;
    EXPECT_EQ(S().PeakGeneration, generation) << c.name;
    EXPECT_EQ(S().PeaksValid, c.valid) << c.name;
    EXPECT_EQ(gone("frmDsp"), c.closes) << c.name;
    if (LoadedEditor()) {
      EXPECT_EQ(editorText(), "before") << c.name;
    }
    if (auto* w = FindOpenWindow("frmDsp")) w->close();
    ASSERT_TRUE(gone("frmDsp"));
  }
}

// ---- frmAberration ---------------------------------------------------------------------

TEST_F(CalibrationDialogs, AberrationDefaultsCorrectTheFlatSpecimenAndList) {
  // With the defaults only the flat-specimen correction is ticked and the two-Soller option is
  // selected; it moves 30 by +0.0027 and 60 by +0.0013, as in the core table.
  SetPeakPositions({30.0f, 60.0f});
  const uint64_t generation = S().PeakGeneration;
  QWidget* d = choose("mnuCalc", kAberrationMenu, "frmAberration");
  auto* a = qobject_cast<frmAberration*>(d);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Aberraton Corrections"));
  EXPECT_TRUE(a->ChkFlat->isChecked());
  EXPECT_FALSE(a->ChkAxial->isChecked());
  EXPECT_TRUE(a->OptSoller[2]->isChecked());
  click(d, "CmdCorrect");
  EXPECT_NEAR(S().PeakPos(1), 30.0027, 5e-5);
  EXPECT_NEAR(S().PeakPos(2), 60.0013, 5e-5);
  EXPECT_EQ(S().PeakGeneration, generation + 1);
  EXPECT_EQ(editorText(), PeakListing());
  EXPECT_TRUE(gone("frmAberration"));
}

TEST_F(CalibrationDialogs, AberrationTicksAndSlitsReachTheCorrection) {
  SetPeakPositions({30.0f});
  auto* a = qobject_cast<frmAberration*>(choose("mnuCalc", kAberrationMenu, "frmAberration"));
  ASSERT_NE(a, nullptr);
  a->ChkFlat->setChecked(false);
  a->ChkAxial->setChecked(true);
  // One Soller slit with only the axial correction moves a line at 30 by +0.0297, matching the
  // core table.
  a->OptSoller[1]->click();  // one Soller: +0.0297 at 30
  click(a, "CmdCorrect");
  EXPECT_NEAR(S().PeakPos(1), 30.0297, 6e-5);
}

// Every refusal records exactly one prompt, leaves the peaks in place and keeps the dialog open.
TEST_F(CalibrationDialogs, AberrationRefusals) {
  struct Case {
    const char* name;
    bool energy, valid;
    int peakCount;
    const char* box;  // box changed before the click, or nullptr
    const char* text;
    bool transparency;
    const char* message;
  } cases[] = {
      {"no peak search", false, false, 2, nullptr, nullptr, false, processing::kMsgPeakSearchFirst},
      {"empty list", false, true, 0, nullptr, nullptr, false, processing::kMsgPleasePeakSearch},
      {"energies", true, true, 2, nullptr, nullptr, false, processing::kMsgNeedsAngles},
      {"radius 0", false, true, 2, "TxtRadius", "0", false, processing::kMsgDivisorZero},
      {"focal height 0", false, true, 2, "TxtHeight", "0", false, processing::kMsgDivisorZero},
      {"thickness 0 with transparency", false, true, 2, "TxtThick", "0", true, processing::kMsgDivisorZero},
      {"absorption 0 with transparency", false, true, 2, "TxtMu", "0", true, processing::kMsgDivisorZero},
  };
  for (const Case& c : cases) {
    seams_->messages.clear();
    SetPeakPositions({30.0f, 40.0f});
    S().PeakCount = static_cast<int16_t>(c.peakCount);
    S().PeaksValid = c.valid;
    S().EnergyDispersive = c.energy;
    auto* a = qobject_cast<frmAberration*>(choose("mnuCalc", kAberrationMenu, "frmAberration"));
    ASSERT_NE(a, nullptr) << c.name;
    if (c.box) set(a, c.box, c.text);
    // The transparency tick is set in each case because thickness and absorption count as divisors
    // only when it is on.
    a->ChkTrans->setChecked(c.transparency);
    click(a, "CmdCorrect");
    EXPECT_EQ(prompts(), std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(S().PeakPos(1), 30.0f) << c.name;
    EXPECT_FALSE(gone("frmAberration")) << c.name;
    a->close();
    ASSERT_TRUE(gone("frmAberration"));
  }
}

}  // namespace
}  // namespace kestrel::testing
