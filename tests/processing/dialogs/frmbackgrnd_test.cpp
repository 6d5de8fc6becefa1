// The background dialog: pickup list by the point count, source tags to overlay tags, the work
// copy of a background-removed curve, the end, refusals and refused counts.
#include <QComboBox>
#include <QLabel>
#include <QToolBar>
#include <algorithm>

#include "processing/dialogs/frmbackgrnd.h"
#include "processing/dialogs/dialog_fixture.h"
#include "processing/pattern_builders.h"

namespace kestrel::testing {
namespace {

// The single prompt every refused source tag must raise, shown with only an OK button.
constexpr const char* kRefusal = "Background remove not available for current plot.";
constexpr long kSpike = 100;  // an even point: never a pickup point of the default 150 over 400

// Flat curves with one spike at point 100: Yint 50, YYS 60, YYR 70, YYC 40, YYK 80, spikes of
// 1000 above them. With 150 pickups over 400 points (spacing 2, pickups at the odd points) the
// background is the flat level everywhere (worked by hand: every pickup equals the level, and
// point 100 lies halfway between pickups 99 and 101), and the removed curve is the spike alone.
void FillFlatWithSpike() {
  // Builds a point generator for one curve: the given level everywhere, and the level plus 1000 at
  // kSpike.
  auto flat = [](float level) {
    return [level](long i) { return i == kSpike ? level + 1000.0f : level; };
  };
  // Builds 400 points. The sixth generator fills the curve the tests read as YYA with 600, a value
  // no source holds, so any copy into the work copy shows up.
  FillPattern(400, {flat(50), flat(60), flat(70), flat(40), flat(80), [](long) { return 600.0f; }});
}

// Refills the pattern after the base SetUp, because the base SetUp resets the state.
class BackgroundDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    FillFlatWithSpike();
  }
  // Opens the dialog from the first Background menu entry. It returns the dialog found by its
  // window name, or nullptr when the dialog did not open.
  QWidget* open() { return choose("mnuBackgrnd", 0, "frmBackgrnd"); }
};

// One source tag on show at the first Show, and what that Show must leave behind.
struct SourceRow {
  const char* name;
  const char* tag;      // plot tag at the first Show
  const char* overlay;  // nullptr when refused
  float level;          // background found
  float workCopy;       // YYA(1) afterwards
};

// Only YYC goes through the work copy, so YYA(1) becomes its level of 40; every other row leaves
// the 600 in place. The refused rows are the derivative, the Fourier transform, the dialog's own
// overlay and an empty tag.
constexpr SourceRow kSources[] = {
    {"raw", "Yint", "TB", 50, 600},
    {"smoothed", "YYS", "SB", 60, 600},
    {"noise-reduced", "YYR", "RB", 70, 600},
    {"stripped", "YYK", "KB", 80, 600},
    {"background removed, through the work copy", "YYC", "AB", 40, 40},
    {"derivative", "YYD", nullptr, 0, 600},
    {"Fourier transform", "YYF", nullptr, 0, 600},
    {"its own overlay", "TB", nullptr, 0, 600},
    {"nothing on show", "", nullptr, 0, 600},
};

TEST_F(BackgroundDialog, EverySourceTagGivesItsOverlayOrTheRefusal) {
  for (const auto& row : kSources) {
    SCOPED_TRACE(row.name);
    // Each row starts from the same pattern and flags. YYB is set to -1 so any background write is
    // seen, and mnuPlot item 3 is disabled so an accepted Show must enable it again.
    FillFlatWithSpike();
    State& s = S();
    for (long i = 1; i <= s.Npts; ++i) s.YYB(i) = -1;
    s.BackRemovedExists = false;
    s.SinglePlot = true;
    chart_->MenuItem("mnuPlot", 3)->setEnabled(false);
    seams_->messages.clear();
    s.PlotTag = row.tag;
    QWidget* dialog = open();
    ASSERT_NE(dialog, nullptr);
    click(dialog, "CmdShow");
    EXPECT_FLOAT_EQ(s.YYA(1), row.workCopy);
    if (row.overlay) {
      EXPECT_TRUE(seams_->messages.empty());
      // Checks the ends 1 and 400, the pickups 99 and 101 on either side of the spike, and the
      // even/odd pair 300 and 301.
      for (long i : {1L, 99L, kSpike, 101L, 300L, 301L, 400L}) {
        EXPECT_FLOAT_EQ(s.YYB(i), row.level) << i;
        // Whatever the source, the removed curve lands in YYC and holds the spike alone. At point
        // 100 that is the level plus 1000, minus the level, giving 1000; everywhere else it is
        // zero.
        EXPECT_FLOAT_EQ(s.YYC(i), i == kSpike ? 1000.0f : 0.0f) << i;
      }
      EXPECT_EQ(s.PlotTag, row.overlay);
      EXPECT_TRUE(s.BackRemovedExists);
      EXPECT_FALSE(s.SinglePlot);
      EXPECT_TRUE(plotItemEnabled(3));
      // An accepted Show keeps the dialog open and marked active.
      EXPECT_TRUE(W().DialogActive);
      EXPECT_FALSE(gone("frmBackgrnd"));
    } else {
      // A refusal shows the message and writes nothing, so YYC keeps its 40. It then closes the
      // dialog and clears the active mark.
      EXPECT_EQ(seams_->prompts(), std::vector<std::string>{kRefusal});
      EXPECT_EQ(seams_->messages[0].buttons, platform::vbOKOnly);
      EXPECT_FLOAT_EQ(s.YYB(1), -1.0f);
      EXPECT_FLOAT_EQ(s.YYC(1), 40.0f);
      EXPECT_EQ(s.PlotTag, row.tag);
      EXPECT_FALSE(s.BackRemovedExists);
      EXPECT_TRUE(s.SinglePlot);
      EXPECT_FALSE(plotItemEnabled(3));
      EXPECT_FALSE(W().DialogActive);
      EXPECT_TRUE(gone("frmBackgrnd"));
    }
    // Only the chart survives into the next row, so open() finds a fresh dialog.
    CloseWindowsBut(chart_);
  }
}

// On a plain source, a second Show with other counts (20 pickups, 10 passes) works on the source
// again. It keeps the overlay tag from the first Show.
TEST_F(BackgroundDialog, RepeatedShowsOnAPlainSourceStartAgainFromIt) {
  for (const char* tag : {"Yint", "YYK"}) {
    SCOPED_TRACE(tag);
    FillFlatWithSpike();
    State& s = S();
    s.PlotTag = tag;
    // These are the flat levels from FillFlatWithSpike: Yint is 50 and YYK is 80.
    const float level = std::string(tag) == "Yint" ? 50.0f : 80.0f;
    QWidget* dialog = open();
    click(dialog, "CmdShow");
    const std::string overlay = s.PlotTag;
    type(dialog, "CmbPoint", "20");
    type(dialog, "CmbTime", "10");
    click(dialog, "CmdShow");
    EXPECT_EQ(s.PlotTag, overlay);
    EXPECT_FLOAT_EQ(s.YYB(1), level);  // the source again, not the removed curve of the first run
    EXPECT_FLOAT_EQ(s.YYC(1), 0.0f);
    CloseWindowsBut(chart_);
  }
}

// With YYC as the source, the first Show copies YYC into the work copy and writes the removed
// curve to YYC. The second Show, with AB on show, works on the work copy, which by then holds that
// removed curve.
TEST_F(BackgroundDialog, RepeatedShowsOnTheRemovedCurveAccumulate) {
  State& s = S();
  s.PlotTag = "YYC";
  QWidget* dialog = open();
  click(dialog, "CmdShow");
  EXPECT_EQ(s.PlotTag, "AB");
  EXPECT_FLOAT_EQ(s.YYA(1), 40.0f);  // the curve before the first Show
  EXPECT_FLOAT_EQ(s.YYC(1), 0.0f);
  click(dialog, "CmdShow");
  EXPECT_EQ(s.PlotTag, "AB");
  EXPECT_FLOAT_EQ(s.YYA(1), 0.0f);  // the first Show's result
  EXPECT_FLOAT_EQ(s.YYA(kSpike), 1000.0f);
  EXPECT_FLOAT_EQ(s.YYB(1), 0.0f);  // no background left in it
  EXPECT_FLOAT_EQ(s.YYC(kSpike), 1000.0f);
}

// The removed curve is the source minus the background, clipped at zero point by point.
TEST_F(BackgroundDialog, RemovedCurveIsNeverNegative) {
  State& s = S();
  // A noisy ramp: the clipped background passes above some points.
  for (long i = 1; i <= s.Npts; ++i) s.Yint(i) = static_cast<float>(i) * 0.5f + static_cast<float>((i * 7919) % 23);
  QWidget* dialog = open();
  click(dialog, "CmdShow");
  // With Yint on show, the overlay must be TB.
  ASSERT_EQ(s.PlotTag, "TB");
  for (long i = 1; i <= s.Npts; ++i) {
    EXPECT_GE(s.YYC(i), 0.0f) << i;
    EXPECT_FLOAT_EQ(s.YYC(i), std::max(0.0f, s.Yint(i) - s.YYB(i))) << i;
  }
}

// What OK does when no Show has run, depending on whether a removed curve already exists.
struct EndRow {
  const char* name;
  bool removedExists;
  const char* tagAfter;
  bool singlePlot;
};

constexpr EndRow kEnds[] = {
    {"an existing removed curve is plotted alone", true, "YYC", true},
    {"nothing removed: only closes", false, "Yint", false},
};

// OK without a Show plots YYC alone only when BackRemovedExists is set. Otherwise it just closes,
// leaving the tag and SinglePlot as they were.
TEST_F(BackgroundDialog, OkWithoutAShow) {
  for (const auto& row : kEnds) {
    SCOPED_TRACE(row.name);
    State& s = S();
    s.PlotTag = "Yint";
    s.SinglePlot = false;
    s.BackRemovedExists = row.removedExists;
    QWidget* dialog = open();
    click(dialog, "CmdOK");
    EXPECT_EQ(s.PlotTag, row.tagAfter);
    EXPECT_EQ(s.SinglePlot, row.singlePlot);
    EXPECT_FALSE(W().DialogActive);
    EXPECT_TRUE(gone("frmBackgrnd"));
  }
}

// After a Show, OK swaps the TB overlay for YYC shown alone, then closes.
TEST_F(BackgroundDialog, OkAfterAShowPlotsTheRemovedCurveAlone) {
  State& s = S();
  QWidget* dialog = open();
  click(dialog, "CmdShow");
  ASSERT_EQ(s.PlotTag, "TB");
  click(dialog, "CmdOK");
  EXPECT_EQ(s.PlotTag, "YYC");
  EXPECT_TRUE(s.SinglePlot);
  EXPECT_FALSE(W().DialogActive);
  EXPECT_TRUE(gone("frmBackgrnd"));
}

struct CountRow {
  const char* name;
  const char* pickups;
  const char* passes;
};

// Each row must be refused with one message. The cases are two, zero or negative pickups; more
// pickups than the table or than the 400 points; and values past the 16-bit range (70000 pickups,
// 1e7 passes).
constexpr CountRow kRefusedCounts[] = {
    {"two pickups", "2", "50"},
    {"no pickups", "0", "50"},
    {"negative pickups", "-10", "50"},
    {"more pickups than the table", "1000", "50"},
    {"more pickups than points", "401", "50"},
    {"pickups beyond 16 bits", "70000", "50"},
    {"passes beyond 16 bits", "150", "1e7"},
};

// A first run with YYC as source would copy into the work copy, so YYA still holding 600 shows the
// count is refused before any copy. Unlike a refused tag, this leaves the dialog open and active.
TEST_F(BackgroundDialog, RefusedCountsChangeNothingAndKeepTheDialogOpen) {
  for (const auto& row : kRefusedCounts) {
    SCOPED_TRACE(row.name);
    FillFlatWithSpike();
    State& s = S();
    for (long i = 1; i <= s.Npts; ++i) s.YYB(i) = -1;
    s.PlotTag = "YYC";
    s.BackRemovedExists = false;
    seams_->messages.clear();
    QWidget* dialog = open();
    type(dialog, "CmbPoint", row.pickups);
    type(dialog, "CmbTime", row.passes);
    click(dialog, "CmdShow");
    EXPECT_EQ(seams_->messages.size(), 1u);
    EXPECT_FLOAT_EQ(s.YYB(1), -1.0f);
    EXPECT_FLOAT_EQ(s.YYC(1), 40.0f);
    EXPECT_FLOAT_EQ(s.YYA(1), 600.0f);
    EXPECT_EQ(s.PlotTag, "YYC");
    EXPECT_FALSE(s.BackRemovedExists);
    EXPECT_TRUE(W().DialogActive);
    EXPECT_FALSE(gone("frmBackgrnd"));
    CloseWindowsBut(chart_);
  }
}

struct PickupListRow {
  const char* name;
  long npts;
  int16_t maximum;
};

// Expected PickupMaximum values: 4000 points give 210 and 15000 give 760. 199 points give 10 while
// 200 give 20, and an empty pattern still gives 10.
constexpr PickupListRow kPickupLists[] = {
    {"4000 points", 4000, 210},
    {"15000 points", 15000, 760},
    {"150 points", 150, 10},
    {"199 points", 199, 10},
    {"200 points", 200, 20},
    {"no pattern", 0, 10},
};

TEST_F(BackgroundDialog, PickupListRunsToTheMaximumOfThePointCount) {
  for (const auto& row : kPickupLists) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(processing::PickupMaximum(row.npts), row.maximum);
    // Npts is stored as int16_t, and every count in the table fits.
    S().Npts = static_cast<int16_t>(row.npts);
    QWidget* dialog = open();
    const auto pickups = entries(dialog, "CmbPoint");
    // The list has maximum / 10 entries, from " 10" up to the maximum; for example, 210 gives 21
    // entries.
    ASSERT_EQ(pickups.size(), static_cast<std::size_t>(row.maximum / 10));
    EXPECT_EQ(pickups.front(), " 10");
    EXPECT_EQ(pickups.back(), " " + std::to_string(row.maximum));
    EXPECT_EQ(text(dialog, "CmbPoint"), "150");  // the design text stays, also above the maximum
    CloseWindowsBut(chart_);
  }
}

// The pass list has 14 entries, from " 10" to " 75". The box keeps the design text "50", and the
// dialog opens at (600, 150).
TEST_F(BackgroundDialog, LoadFillsThePassListAndKeepsTheDesignTexts) {
  QWidget* dialog = open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Background "));
  const auto passes = entries(dialog, "CmbTime");
  ASSERT_EQ(passes.size(), 14u);
  EXPECT_EQ(passes.front(), " 10");
  EXPECT_EQ(passes[1], " 15");
  EXPECT_EQ(passes.back(), " 75");
  EXPECT_EQ(text(dialog, "CmbTime"), "50");
  EXPECT_EQ(control<QLabel>(dialog, "Label1")->text(), QStringLiteral("Pickup Point"));
  EXPECT_EQ(control<QLabel>(dialog, "Label2")->text(), QStringLiteral("Repeating Time"));
  EXPECT_EQ(dialog->pos(), QPoint(600, 150));
}

// The toolbar button opens the dialog but leaves DialogActive false and PeaksValid set, and
// records no ActiveDialog.
TEST_F(BackgroundDialog, ToolbarOpensItWithoutRecording) {
  State& s = S();
  W().DialogActive = false;
  s.PeaksValid = true;
  auto* toolbar = chart_->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
  ASSERT_NE(toolbar, nullptr);
  QAction* button = nullptr;
  for (QAction* a : toolbar->actions())
    if (a->objectName() == QStringLiteral("BackGrnd")) button = a;
  ASSERT_NE(button, nullptr);
  button->trigger();
  EXPECT_NE(FindOpenWindow("frmBackgrnd"), nullptr);
  EXPECT_FALSE(W().DialogActive);
  EXPECT_TRUE(s.PeaksValid);
  EXPECT_EQ(W().ActiveDialog.data(), nullptr);
}

}  // namespace
}  // namespace kestrel::testing
