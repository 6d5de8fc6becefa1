// The adaptive-smoothing dialog frmNoise on the processing-dialog frame.
#include <QComboBox>
#include <QLabel>
#include <QToolBar>
#include <cmath>
#include <memory>

#include "processing/adaptive.h"
#include "processing/dialogs/frmnoise.h"
#include "processing/dialogs/dialog_fixture.h"
#include "processing/pattern_builders.h"
#include "processing/savgol.h"
#include "processing/smoothing.h"
#include "workspace/windowstate.h"

namespace kestrel::testing {
namespace {

// The dialog.

constexpr const char* kRefusal = " ReduceNoise not available for current data set.";

// Fixture for the noise dialog; SetUp loads the constant pattern before each test, and open takes
// entry 0 of the mnuSmooth menu and returns the window named frmNoise.
class NoiseDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    FillConstantPattern();
  }
  QWidget* open() { return choose("mnuSmooth", 0, "frmNoise"); }
};

// One case of the source tag that is current when Show is pressed, with the tag expected
// afterwards and the values read back from YYR and YYA.
struct SourceRow {
  const char* name;
  const char* tag;
  const char* overlay;  // nullptr when refused
  float value;          // constant read (both smoothings return a constant unchanged)
  float workCopy;       // YYA afterwards
};

// Each curve holds its own constant, so the value read back from YYR shows which curve was
// smoothed: the "YYS" row gives 200 and switches to the "SR" overlay. Only the "YYR" row leaves
// YYA at 300, because that source is copied into the work copy. Refused rows leave YYR at 300 and
// YYA at 600.
constexpr SourceRow kSources[] = {
    {"raw", "Yint", "TR", 100, 600},
    {"smoothed", "YYS", "SR", 200, 600},
    {"noise-reduced, copied into the work copy", "YYR", "AR", 300, 300},
    {"background removed", "YYC", "CR", 400, 600},
    {"stripped", "YYK", "KR", 500, 600},
    {"work-copy overlay on show", "AR", "AR", 600, 600},
    {"derivative", "YYD", nullptr, 300, 600},
    {"Fourier transform", "YYF", nullptr, 300, 600},
    {"smoothing work copy", "AS", nullptr, 300, 600},
    {"another overlay", "TS", nullptr, 300, 600},
};

TEST_F(NoiseDialog, EverySourceTagGivesItsOverlayOrTheRefusal) {
  for (const auto& row : kSources) {
    SCOPED_TRACE(row.name);
    // Refill on every pass, since an accepted row overwrites YYR and the work copy.
    FillConstantPattern();
    State& s = S();
    // SinglePlot set and plot entry 2 disabled beforehand, so an accepted Show must visibly clear
    // the one and enable the other.
    s.SinglePlot = true;
    chart_->MenuItem("mnuPlot", 2)->setEnabled(false);
    seams_->messages.clear();
    s.PlotTag = row.tag;
    QWidget* dialog = open();
    ASSERT_NE(dialog, nullptr);
    click(dialog, "cmdNoise");
    // First, middle and last sampled points; a constant stays constant under both smoothings, so
    // each must equal the source value.
    EXPECT_FLOAT_EQ(s.YYR(1), row.value);
    EXPECT_FLOAT_EQ(s.YYR(100), row.value);
    EXPECT_FLOAT_EQ(s.YYR(200), row.value);
    EXPECT_FLOAT_EQ(s.YYA(100), row.workCopy);
    if (row.overlay) {
      EXPECT_TRUE(seams_->messages.empty());
      EXPECT_EQ(s.PlotTag, row.overlay);
      EXPECT_TRUE(s.NoiseReducedExists);
      EXPECT_FALSE(s.SinglePlot);
      EXPECT_TRUE(plotItemEnabled(2));
      EXPECT_TRUE(W().DialogActive);
      EXPECT_FALSE(gone("frmNoise"));
      // The point count stored by a Show is the dialog's load default, 7 here.
      EXPECT_EQ(s.SGPoints, 7);
    } else {
      EXPECT_EQ(seams_->prompts(), std::vector<std::string>{kRefusal});
      EXPECT_EQ(s.PlotTag, row.tag);
      EXPECT_FALSE(s.NoiseReducedExists);
      EXPECT_TRUE(s.SinglePlot);
      EXPECT_FALSE(plotItemEnabled(2));
      EXPECT_FALSE(W().DialogActive);
      EXPECT_TRUE(gone("frmNoise"));
    }
    // Closing the dialog and any message window lets the next row open a fresh frmNoise.
    CloseWindowsBut(chart_);
  }
}

TEST_F(NoiseDialog, SecondShowWorksOnTheSameWorkCopy) {
  State& s = S();
  FillNoisyPeaks();
  // Make YYR equal to the raw curve, so the work copy taken at the first Show is the raw curve.
  for (long i = 1; i <= s.Npts; ++i) s.YYR(i) = s.Yint(i);
  s.PlotTag = "YYR";
  QWidget* dialog = open();
  click(dialog, "cmdNoise");
  ASSERT_EQ(s.PlotTag, "AR");
  ASSERT_NE(s.YYR(100), s.Yint(100));  // smoothing the first result would give another curve
  // A second Show with noise 10 must smooth the saved work copy again, not the first result in
  // YYR.
  type(dialog, "CmbNoise", "10");
  click(dialog, "cmdNoise");
  EXPECT_EQ(s.PlotTag, "AR");
  std::unique_ptr<Curve> expected = std::make_unique<Curve>();
  // Reference result: the raw curve at 7 points and noise 10, computed directly.
  ASSERT_TRUE(processing::AdaptiveSmooth(s.Yint, *expected, 7, 10).ok);
  for (long i = 1; i <= s.Npts; ++i) {
    EXPECT_FLOAT_EQ(s.YYA(i), s.Yint(i)) << i;  // the curve as it was before the first Show
    EXPECT_FLOAT_EQ(s.YYR(i), (*expected)(i)) << i;
  }
}

// Six points: 18 binomial weights and a Savitzky-Golay window of 2 + 1 + 2 points.
TEST_F(NoiseDialog, EvenPointCountIsReducedWithoutAMessage) {
  State& s = S();
  FillNoisyPeaks();
  s.PlotTag = "Yint";
  seams_->messages.clear();
  QWidget* dialog = open();
  // An even count of 6 is passed through as typed; the reference below uses the same 6.
  type(dialog, "CmbPoint", "6");
  type(dialog, "CmbNoise", "10");
  click(dialog, "cmdNoise");
  EXPECT_TRUE(seams_->messages.empty());
  EXPECT_EQ(s.PlotTag, "TR");
  std::unique_ptr<Curve> expected = std::make_unique<Curve>();
  ASSERT_TRUE(processing::AdaptiveSmooth(s.Yint, *expected, 6, 10).ok);
  for (long i = 1; i <= s.Npts; ++i) ASSERT_FLOAT_EQ(s.YYR(i), (*expected)(i)) << i;
}

TEST_F(NoiseDialog, OkWithoutAShowOnlyClosesEvenAfterAnEarlierReduction) {
  State& s = S();
  // The flag is set before opening to show that loading the dialog clears it.
  s.NoiseReducedExists = true;
  s.PlotTag = "Yint";
  s.SinglePlot = false;
  QWidget* dialog = open();
  EXPECT_FALSE(s.NoiseReducedExists);  // cleared by the load
  // With no Show, OK changes neither the tag nor SinglePlot.
  click(dialog, "CmdOK");
  EXPECT_EQ(s.PlotTag, "Yint");
  EXPECT_FALSE(s.SinglePlot);
  EXPECT_FALSE(W().DialogActive);
  EXPECT_TRUE(gone("frmNoise"));
}

TEST_F(NoiseDialog, OkAfterAShowPlotsTheReducedCurveAlone) {
  State& s = S();
  QWidget* dialog = open();
  click(dialog, "cmdNoise");
  ASSERT_EQ(s.PlotTag, "TR");
  // After a Show, OK replaces the "TR" overlay with the reduced curve plotted alone.
  click(dialog, "CmdOK");
  EXPECT_EQ(s.PlotTag, "YYR");
  EXPECT_TRUE(s.SinglePlot);
  EXPECT_TRUE(gone("frmNoise"));
}

struct RefusedBoxRow {
  const char* name;
  const char* points;
  const char* noise;
};

// 37 lies past the coefficient table, 70000 does not fit a 16-bit count, and 1e300 overflows a
// float; each must give exactly one message.
constexpr RefusedBoxRow kRefusedBoxes[] = {
    {"points beyond the coefficient table", "37", "100"},
    {"points beyond 16 bits", "70000", "100"},
    {"noise beyond single precision", "7", "1e300"},
};

TEST_F(NoiseDialog, RefusedValuesChangeNothingAndKeepTheDialogOpen) {
  for (const auto& row : kRefusedBoxes) {
    SCOPED_TRACE(row.name);
    FillConstantPattern();
    State& s = S();
    s.PlotTag = "YYR";
    seams_->messages.clear();
    QWidget* dialog = open();
    type(dialog, "CmbPoint", row.points);
    type(dialog, "CmbNoise", row.noise);
    click(dialog, "cmdNoise");
    EXPECT_EQ(seams_->messages.size(), 1u);
    // The constant-pattern values of YYR, YYA and YYD must be untouched, proving nothing ran
    // before the refusal.
    EXPECT_FLOAT_EQ(s.YYR(2), 300.0f);
    EXPECT_FLOAT_EQ(s.YYA(2), 600.0f);
    EXPECT_FLOAT_EQ(s.YYD(2), 0.0f);
    EXPECT_EQ(s.PlotTag, "YYR");
    EXPECT_FALSE(s.NoiseReducedExists);
    EXPECT_FALSE(gone("frmNoise"));
    CloseWindowsBut(chart_);
  }
}

struct StepRow {
  const char* name;
  float step;
  const char* points;
};

constexpr StepRow kSteps[] = {
    {"step 0.02 exactly", 0.02f, "7"},
    {"step 0.01", 0.01f, "15"},
    {"step 0.02 in double precision", static_cast<float>(0.020000001), "15"},
    {"no pattern", 0.0f, "15"},
};

TEST_F(NoiseDialog, LoadChoosesThePointTextByTheStep) {
  for (const auto& row : kSteps) {
    SCOPED_TRACE(row.name);
    S().StepSize = row.step;
    QWidget* dialog = open();
    EXPECT_EQ(text(dialog, "CmbPoint"), row.points);
    CloseWindowsBut(chart_);
  }
}

TEST_F(NoiseDialog, LoadFillsTheLists) {
  QWidget* dialog = open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Adaptive Smooth "));
  // Odd counts from 5 to 25, each with a leading space.
  EXPECT_EQ(entries(dialog, "CmbPoint"), (std::vector<std::string>{" 5", " 7", " 9", " 11", " 13", " 15", " 17",
                                                                   " 19", " 21", " 23", " 25"}));
  const auto noise = entries(dialog, "CmbNoise");
  ASSERT_EQ(noise.size(), 20u);
  EXPECT_EQ(noise.front(), " 10");
  EXPECT_EQ(noise.back(), " 200");
  // The noise box shows "100", without the leading space of its list entries.
  EXPECT_EQ(text(dialog, "CmbNoise"), "100");
  EXPECT_EQ(control<QComboBox>(dialog, "CmbNoise")->toolTip(), QStringLiteral("Average fluctuation (Count)"));
  EXPECT_EQ(control<QLabel>(dialog, "LblPoint")->toolTip(), QStringLiteral("Input No. of Point for FWHM. "));
  EXPECT_EQ(control<QLabel>(dialog, "LblNoiseLevel")->text(), QStringLiteral("Noise Level "));
  EXPECT_EQ(control<QLabel>(dialog, "LblNoiseLevel")->toolTip(), QStringLiteral("Input d in Io=Ie+-d"));
  EXPECT_EQ(dialog->pos(), QPoint(600, 150));
}

TEST_F(NoiseDialog, ToolbarOpensItWithoutRecording) {
  State& s = S();
  // Cleared first, so the test can show that a toolbar open does not set it.
  W().DialogActive = false;
  s.PeaksValid = true;
  auto* toolbar = chart_->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
  ASSERT_NE(toolbar, nullptr);
  QAction* button = toolbar->findChild<QAction*>(QStringLiteral("Smooth"));
  ASSERT_NE(button, nullptr);
  button->trigger();
  EXPECT_NE(FindOpenWindow("frmNoise"), nullptr);
  EXPECT_FALSE(W().DialogActive);
  // Opening by toolbar leaves the peak list valid.
  EXPECT_TRUE(s.PeaksValid);
}

}  // namespace
}  // namespace kestrel::testing
