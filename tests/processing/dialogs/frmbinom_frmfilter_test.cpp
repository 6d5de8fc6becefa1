// The binomial and Fourier-filter smoothing dialogs on the processing-dialog frame: source tags to
// overlay tags, the work copy, the end, the lists and the refused values.
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include "processing/dialogs/frmbinom.h"
#include "processing/dialogs/frmfilter.h"
#include "processing/dialogs/dialog_fixture.h"
#include "processing/pattern_builders.h"
#include "processing/smoothing.h"

namespace kestrel::testing {
namespace {

// One dialog of the two under test: how the menu opens it, its run button and refusal.
struct SmoothingDialog {
  // The window name used to find the dialog once it is open.
  const char* window;
  int menuItem;  // mnuSmooth index
  // The object name of the run button. The two dialogs differ in its letter case, and findChild
  // matches names exactly.
  const char* runButton;
  // The dialog's own refusal prompt for a source it cannot smooth.
  const char* refusal;
};

// The binomial dialog is the fourth entry of the Smooth menu and runs with cmdSmooth.
constexpr SmoothingDialog kBinom = {"frmBinom", 3, "cmdSmooth", "Binomial smooth is not available for current plot."};
// The Fourier filter is the third entry and runs with CmdFilter.
constexpr SmoothingDialog kFilter = {"frmFilter", 2, "CmdFilter", "Filter smooth is not available for current plot."};
// Each test loops over both dialogs, so both must behave alike.
constexpr SmoothingDialog kDialogs[] = {kBinom, kFilter};

// Fills the constant pattern. Going by kSources, the curves hold Yint 100, YYS 200, YYR 300, YYC
// 400, YYK 500, and the work copy YYA holds 600.
class BinomFilterDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    FillConstantPattern();
  }
  QWidget* open(const SmoothingDialog& d) { return choose("mnuSmooth", d.menuItem, d.window); }
};

struct SourceRow {
  const char* name;
  const char* tag;      // plot tag at the first Show
  const char* overlay;  // nullptr when refused
  float value;          // constant read (both filters return a constant unchanged)
  float workCopy;       // YYA afterwards
};

// Refused rows expect YYS to keep the 200 the pattern gave it. Only the YYS source copies into the
// work copy, which makes YYA 200. The AS row reads the work copy without copying again, so it
// smooths the 600.
constexpr SourceRow kSources[] = {
    {"raw", "Yint", "TS", 100, 600},
    {"smoothed, copied into the work copy", "YYS", "AS", 200, 200},
    {"noise-reduced", "YYR", "RS", 300, 600},
    {"background removed", "YYC", "CS", 400, 600},
    {"stripped", "YYK", "KS", 500, 600},
    {"work-copy overlay on show", "AS", "AS", 600, 600},
    {"derivative", "YYD", nullptr, 200, 600},
    {"Fourier transform", "YYF", nullptr, 200, 600},
    {"background overlay", "TB", nullptr, 200, 600},
    {"adaptive work copy", "AR", nullptr, 200, 600},
};

TEST_F(BinomFilterDialogs, EverySourceTagGivesItsOverlayOrTheRefusal) {
  for (const auto& d : kDialogs) {
    for (const auto& row : kSources) {
      SCOPED_TRACE(std::string(d.window) + ": " + row.name);
      FillConstantPattern();
      State& s = S();
      // Each row starts with fresh flags, and mnuPlot item 1 is disabled so an accepted run must
      // enable it.
      s.SmoothedExists = false;
      s.SinglePlot = true;
      chart_->MenuItem("mnuPlot", 1)->setEnabled(false);
      seams_->messages.clear();
      s.PlotTag = row.tag;
      QWidget* dialog = open(d);
      ASSERT_NE(dialog, nullptr);
      click(dialog, d.runButton);
      // Points 1 and 200 are the ends and 100 is inside. A constant stays constant under both
      // smoothings to within 0.01.
      EXPECT_NEAR(s.YYS(1), row.value, 1e-2);
      EXPECT_NEAR(s.YYS(100), row.value, 1e-2);
      EXPECT_NEAR(s.YYS(200), row.value, 1e-2);
      EXPECT_FLOAT_EQ(s.YYA(100), row.workCopy);
      if (row.overlay) {
        EXPECT_TRUE(seams_->messages.empty());
        // An accepted run shows an overlay: SinglePlot is cleared, and the dialog stays open and
        // active.
        EXPECT_EQ(s.PlotTag, row.overlay);
        EXPECT_TRUE(s.SmoothedExists);
        EXPECT_FALSE(s.SinglePlot);
        EXPECT_TRUE(plotItemEnabled(1));
        EXPECT_TRUE(W().DialogActive);
        EXPECT_FALSE(gone(d.window));
      } else {
        // A refused run raises only the refusal, leaves the tag and flags unchanged, and closes
        // the dialog.
        EXPECT_EQ(seams_->prompts(), std::vector<std::string>{d.refusal});
        EXPECT_EQ(s.PlotTag, row.tag);
        EXPECT_FALSE(s.SmoothedExists);
        EXPECT_TRUE(s.SinglePlot);
        EXPECT_FALSE(plotItemEnabled(1));
        EXPECT_FALSE(W().DialogActive);
        EXPECT_TRUE(gone(d.window));
      }
      CloseWindowsBut(chart_);
    }
  }
}

// The work copy is reused only while AS is on show. A later run with another curve on show is
// refused.
TEST_F(BinomFilterDialogs, WorkCopyIsSmoothedAgainOnlyWhileItsOverlayIsOnShow) {
  for (const auto& d : kDialogs) {
    SCOPED_TRACE(d.window);
    FillConstantPattern();
    State& s = S();
    // A comb with odd points at 100 and even points at 0. Smoothing an already smoothed curve
    // would change these values, so a repeat from the same source is detectable.
    for (long i = 1; i <= s.Npts; ++i) s.YYS(i) = (i % 2) ? 100.0f : 0.0f;
    s.PlotTag = "YYS";
    QWidget* dialog = open(d);
    click(dialog, d.runButton);
    ASSERT_EQ(s.PlotTag, "AS");
    // The first run copied the comb into YYA; point 3 is odd, so it holds 100.
    EXPECT_FLOAT_EQ(s.YYA(3), 100.0f);
    const float once = s.YYS(99);
    click(dialog, d.runButton);
    EXPECT_EQ(s.PlotTag, "AS");
    EXPECT_FLOAT_EQ(s.YYS(99), once);  // smoothed from the same preserved curve
    choose("mnuPlot", 0);              // the chart now shows the raw curve
    seams_->messages.clear();
    // The source tag is still YYS but the raw curve is on show, so this later run is refused and
    // the dialog closes.
    click(dialog, d.runButton);
    EXPECT_EQ(seams_->prompts(), std::vector<std::string>{d.refusal});
    EXPECT_EQ(s.PlotTag, "Yint");
    EXPECT_TRUE(gone(d.window));
    CloseWindowsBut(chart_);
  }
}

struct EndRow {
  const char* name;
  bool smoothedExists;
  const char* tagAfter;
  bool singlePlot;
};

constexpr EndRow kEnds[] = {
    {"an earlier smoothing is plotted alone", true, "YYS", true},
    {"nothing smoothed: only closes", false, "Yint", false},
};

// OK without a run plots YYS alone only when SmoothedExists is set. Otherwise the tag and
// SinglePlot stay as they were.
TEST_F(BinomFilterDialogs, OkWithoutAShow) {
  for (const auto& d : kDialogs) {
    for (const auto& row : kEnds) {
      SCOPED_TRACE(std::string(d.window) + ": " + row.name);
      State& s = S();
      s.PlotTag = "Yint";
      s.SinglePlot = false;
      s.SmoothedExists = row.smoothedExists;
      QWidget* dialog = open(d);
      click(dialog, "CmdOK");
      EXPECT_EQ(s.PlotTag, row.tagAfter);
      EXPECT_EQ(s.SinglePlot, row.singlePlot);
      EXPECT_FALSE(W().DialogActive);
      EXPECT_TRUE(gone(d.window));
    }
  }
}

// After a run, OK replaces the TS overlay with YYS shown alone, then closes.
TEST_F(BinomFilterDialogs, OkAfterAShowPlotsTheSmoothedCurveAlone) {
  for (const auto& d : kDialogs) {
    SCOPED_TRACE(d.window);
    State& s = S();
    s.PlotTag = "Yint";
    QWidget* dialog = open(d);
    click(dialog, d.runButton);
    ASSERT_EQ(s.PlotTag, "TS");
    click(dialog, "CmdOK");
    EXPECT_EQ(s.PlotTag, "YYS");
    EXPECT_TRUE(s.SinglePlot);
    EXPECT_TRUE(gone(d.window));
  }
}

// Even counts are windows like any other.
TEST_F(BinomFilterDialogs, BinomialEvenCountsAreSmoothedWithoutAMessage) {
  // The counts 4 and 16 are accepted as they stand: each goes into SGPoints and no message
  // appears.
  for (const char* points : {"4", "16"}) {
    SCOPED_TRACE(points);
    State& s = S();
    // The values (i*37) % 11 run from 0 to 10, so smoothing visibly changes the curve.
    for (long i = 1; i <= s.Npts; ++i) s.Yint(i) = static_cast<float>((i * 37) % 11);
    s.PlotTag = "Yint";
    seams_->messages.clear();
    QWidget* dialog = open(kBinom);
    type(dialog, "CmbPoint", points);
    click(dialog, "cmdSmooth");
    EXPECT_TRUE(seams_->messages.empty());
    EXPECT_EQ(s.PlotTag, "TS");
    EXPECT_EQ(s.SGPoints, std::stoi(points));
    EXPECT_TRUE(s.SmoothedExists);
    CloseWindowsBut(chart_);
  }
}

TEST_F(BinomFilterDialogs, BinomialThreePointsWeighsAQuarterHalfQuarterAndRenormalisesTheEnds) {
  State& s = S();
  for (long i = 1; i <= s.Npts; ++i) s.Yint(i) = static_cast<float>((i * 37) % 11);
  QWidget* dialog = open(kBinom);
  type(dialog, "CmbPoint", "3");
  click(dialog, "cmdSmooth");
  EXPECT_EQ(s.SGPoints, 3);
  // Weights 1/4, 1/2, 1/4 (binomial coefficients of order 2 over 4); the first point has no
  // left neighbour and is renormalised to the weights 1/2 and 1/4.
  EXPECT_NEAR(s.YYS(1), (s.Yint(1) / 2 + s.Yint(2) / 4) / 0.75f, 1e-4);
  // Here Yint(49) = 9, Yint(50) = 2 and Yint(51) = 6, giving 2.25 + 1 + 1.5 = 4.75. At point 1,
  // Yint(1) = 4 and Yint(2) = 8, so the expected value is (2 + 2) / 0.75, about 5.33.
  EXPECT_NEAR(s.YYS(50), 0.25f * s.Yint(49) + 0.5f * s.Yint(50) + 0.25f * s.Yint(51), 1e-4);
  // A second Show with 31 points smooths the raw curve again.
  type(dialog, "CmbPoint", "31");
  // The source is the raw curve, so the 31-point run starts from Yint again and the tag stays TS.
  click(dialog, "cmdSmooth");
  EXPECT_EQ(s.PlotTag, "TS");
  EXPECT_EQ(s.SGPoints, 31);
  // A 31-point window no longer gives the 3-point value of 4.75.
  EXPECT_NE(s.YYS(50), 0.25f * s.Yint(49) + 0.5f * s.Yint(50) + 0.25f * s.Yint(51));
}

// A value typed into one box of one dialog, with the pattern length set to npts.
struct RefusedRow {
  const char* name;
  SmoothingDialog dialog;
  const char* box;
  const char* text;
  int16_t npts;
};

// Binomial counts are refused past the coefficient table (107), past the pattern length (15 points
// over 9) and past 16 bits (70000). Filter widths are refused at zero, below zero and past the
// float range (1e300).
const RefusedRow kRefused[] = {
    {"binomial beyond the coefficient table", kBinom, "CmbPoint", "107", 200},
    {"binomial window longer than the pattern", kBinom, "CmbPoint", "15", 9},
    {"binomial count beyond 16 bits", kBinom, "CmbPoint", "70000", 200},
    {"filter width 0", kFilter, "CmbFWHM", "0", 200},
    {"filter negative width", kFilter, "CmbFWHM", "-0.1", 200},
    {"filter width beyond single precision", kFilter, "CmbFWHM", "1e300", 200},
};

TEST_F(BinomFilterDialogs, RefusedValuesChangeNothingAndKeepTheDialogOpen) {
  for (const auto& row : kRefused) {
    SCOPED_TRACE(row.name);
    FillConstantPattern();
    State& s = S();
    // Npts is shrunk for the window-length row; the curves keep their constant fill.
    s.Npts = row.npts;
    s.PlotTag = "YYS";
    s.SmoothedExists = false;
    seams_->messages.clear();
    QWidget* dialog = open(row.dialog);
    type(dialog, row.box, row.text);
    click(dialog, row.dialog.runButton);
    // Each case gives one message. With YYS as the source nothing is copied either, so YYS(2)
    // stays 200 and YYA(2) stays 600.
    EXPECT_EQ(seams_->messages.size(), 1u);
    EXPECT_EQ(s.PlotTag, "YYS");
    EXPECT_FLOAT_EQ(s.YYS(2), 200.0f);
    EXPECT_FLOAT_EQ(s.YYA(2), 600.0f);
    EXPECT_FALSE(s.SmoothedExists);
    EXPECT_TRUE(W().DialogActive);
    EXPECT_FALSE(gone(row.dialog.window));
    CloseWindowsBut(chart_);
  }
}

// Option1[0] selects the trapezoid filter and Option1[1] the Gaussian. Each run reads Yint again,
// so switching back to Gaussian reproduces the first value exactly.
TEST_F(BinomFilterDialogs, FilterTypeFollowsTheSelectedButton) {
  State& s = S();
  // A comb of period 2 with a ramp: the two windows damp it differently.
  for (long i = 1; i <= s.Npts; ++i) s.Yint(i) = static_cast<float>(i) + ((i % 2) ? 40.0f : 0.0f);
  auto* dialog = dynamic_cast<processing::frmFilter*>(open(kFilter));
  ASSERT_NE(dialog, nullptr);
  // Option1[1] is checked at load, so the default is the Gaussian filter.
  EXPECT_EQ(dialog->FilterType(), processing::kGaussianFilter);
  click(dialog, "CmdFilter");
  const float gaussian = s.YYS(100);
  dialog->Option1[0]->click();
  EXPECT_EQ(dialog->FilterType(), processing::kTrapezoidFilter);
  click(dialog, "CmdFilter");
  EXPECT_EQ(s.PlotTag, "TS");
  EXPECT_NE(s.YYS(100), gaussian);
  dialog->Option1[1]->click();
  EXPECT_EQ(dialog->FilterType(), processing::kGaussianFilter);
  click(dialog, "CmdFilter");
  EXPECT_FLOAT_EQ(s.YYS(100), gaussian);
}

// The binomial list has 27 entries from " 3" to " 55", with design text "15". The filter list has
// 50 widths from " .05" to " 2.5", with " 1" at index 19. Titles and labels are compared exactly
// as written.
TEST_F(BinomFilterDialogs, LoadFillsTheListsAndKeepsTheDesignTexts) {
  QWidget* binom = open(kBinom);
  EXPECT_EQ(binom->windowTitle(), QStringLiteral("Smooth (Bimomial)"));
  const auto points = entries(binom, "CmbPoint");
  ASSERT_EQ(points.size(), 27u);
  EXPECT_EQ(points.front(), " 3");
  EXPECT_EQ(points.back(), " 55");
  EXPECT_EQ(text(binom, "CmbPoint"), "15");
  EXPECT_EQ(control<QLabel>(binom, "LblPoint")->text(), QStringLiteral("Select Points"));
  EXPECT_EQ(binom->pos(), QPoint(600, 150));

  auto* filter = dynamic_cast<processing::frmFilter*>(open(kFilter));
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->windowTitle(), QStringLiteral("Fourier Smooth"));
  const auto widths = entries(filter, "CmbFWHM");
  ASSERT_EQ(widths.size(), 50u);
  EXPECT_EQ(widths[0], " .05");
  EXPECT_EQ(widths[1], " .1");
  EXPECT_EQ(widths[2], " .15");
  EXPECT_EQ(widths[19], " 1");
  EXPECT_EQ(widths.back(), " 2.5");
  // The design text keeps its leading zero, unlike the list entries.
  EXPECT_EQ(text(filter, "CmbFWHM"), "0.1");
  EXPECT_EQ(filter->Option1[0]->text(), QStringLiteral("Trapeziodal"));
  EXPECT_EQ(filter->Option1[1]->text(), QStringLiteral("Gaussian"));
  EXPECT_TRUE(filter->Option1[1]->isChecked());
  EXPECT_EQ(control<QLabel>(filter, "Label1")->text(), QStringLiteral("FWHM of  the sharpest peak "));
  EXPECT_EQ(control<QLabel>(filter, "LblDeg")->text(), QStringLiteral("Degree"));
}

}  // namespace
}  // namespace kestrel::testing
