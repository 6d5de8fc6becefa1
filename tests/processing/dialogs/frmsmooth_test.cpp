// The Savitzky-Golay dialog on the processing-dialog frame: source tags to overlay tags, the work
// copy, the end button, refusals and the order list that follows the point count.
#include <QComboBox>
#include <QLabel>

#include "processing/dialogs/frmsmooth.h"
#include "processing/dialogs/dialog_fixture.h"

namespace kestrel::testing {
namespace {

// The refusal prompt is compared character for character, so the trailing space is part of the
// expected text.
constexpr const char* kRefusal = "Smooth not available for current plot. ";

// Every curve a different constant, so the smoothed curve tells which one was read (a
// Savitzky-Golay window returns a constant unchanged, the cut ends included).
void FillConstantCurves() {
  State& s = S();
  // Two hundred points at 0.02 degrees from 20 degrees put the last X at 20 + 0.02 * 199 = 23.98.
  s.Npts = 200;
  s.StepSize = 0.02f;
  for (long i = 1; i <= s.Npts; ++i) {
    s.XX(i) = 20.0f + 0.02f * static_cast<float>(i - 1);
    // Each curve gets its own constant from 100 to 600, so a smoothed value of 300 can only have
    // come from YYR. YYA's 600 also shows whether the work copy was overwritten.
    s.Yint(i) = 100;
    s.YYS(i) = 200;
    s.YYR(i) = 300;
    s.YYC(i) = 400;
    s.YYK(i) = 500;
    s.YYA(i) = 600;
  }
}

// Each test starts from the constant curves. open() goes through choose with the mnuSmooth menu,
// its item 1 and the window name FrmSmooth.
class SmoothDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    FillConstantCurves();
  }
  QWidget* open() { return choose("mnuSmooth", 1, "FrmSmooth"); }
};

// One row per plot tag on show at the first Show, with what YYS and YYA must hold afterwards.
struct SourceRow {
  const char* name;
  const char* tag;       // plot tag at the first Show
  const char* overlay;   // tag after the Show, nullptr when refused
  float smoothedValue;   // value of the source read
  float workCopy;        // YYA afterwards
};

// The six accepted tags map to an overlay tag. YYS is copied into YYA before smoothing, so its row
// leaves 200 in YYA. AS reads YYA and so gives 600. Refused tags leave YYS at its own 200 and YYA
// at 600.
constexpr SourceRow kSources[] = {
    {"raw", "Yint", "TS", 100, 600},
    {"smoothed, copied into the work copy", "YYS", "AS", 200, 200},
    {"noise-reduced", "YYR", "RS", 300, 600},
    {"background removed", "YYC", "CS", 400, 600},
    {"stripped", "YYK", "KS", 500, 600},
    {"work-copy overlay on show", "AS", "AS", 600, 600},
    {"derivative", "YYD", nullptr, 200, 600},
    {"Fourier transform", "YYF", nullptr, 200, 600},
    {"another overlay", "TS", nullptr, 200, 600},
    {"adaptive work copy", "AR", nullptr, 200, 600},
    {"nothing on show", "", nullptr, 200, 600},
};

TEST_F(SmoothDialog, EverySourceTagGivesItsOverlayOrTheRefusal) {
  for (const auto& row : kSources) {
    SCOPED_TRACE(row.name);
    FillConstantCurves();
    State& s = S();
    // The flags are set opposite to what an accepted Show produces, so each accepted row must flip
    // all of them.
    s.SmoothedExists = false;
    s.SinglePlot = true;
    // The first plot item starts disabled, so finding it enabled afterwards can only come from the
    // Show.
    chart_->MenuItem("mnuPlot", 1)->setEnabled(false);
    seams_->messages.clear();
    s.PlotTag = row.tag;
    QWidget* dialog = open();
    ASSERT_NE(dialog, nullptr);
    click(dialog, "cmdSmooth");
    // A constant passes through the window unchanged, ends included, so points 1, 100 and 200 must
    // all equal the source's constant.
    EXPECT_FLOAT_EQ(s.YYS(1), row.smoothedValue);
    EXPECT_FLOAT_EQ(s.YYS(100), row.smoothedValue);
    EXPECT_FLOAT_EQ(s.YYS(200), row.smoothedValue);
    EXPECT_FLOAT_EQ(s.YYA(100), row.workCopy);
    if (row.overlay) {
      EXPECT_TRUE(seams_->messages.empty());
      EXPECT_EQ(s.PlotTag, row.overlay);
      EXPECT_TRUE(s.SmoothedExists);
      EXPECT_FALSE(s.SinglePlot);
      EXPECT_TRUE(plotItemEnabled(1));
      EXPECT_TRUE(W().DialogActive);
      EXPECT_FALSE(gone("FrmSmooth"));
      // With nothing typed, the run uses the dialog's default of 9 points and order 2.
      EXPECT_EQ(s.SGPoints, 9);
      EXPECT_EQ(s.SGOrder, 2);
    } else {
      // A refusal shows exactly one OK-only message, closes the dialog and clears DialogActive,
      // and it leaves the tag and the flags as they were.
      EXPECT_EQ(seams_->prompts(), std::vector<std::string>{kRefusal});
      EXPECT_EQ(seams_->messages[0].buttons, platform::vbOKOnly);
      EXPECT_EQ(s.PlotTag, row.tag);
      EXPECT_FALSE(s.SmoothedExists);
      EXPECT_TRUE(s.SinglePlot);
      EXPECT_FALSE(plotItemEnabled(1));
      EXPECT_FALSE(W().DialogActive);
      EXPECT_TRUE(gone("FrmSmooth"));
    }
    // Every window but the chart is closed, so the next row opens a new dialog instead of reusing
    // this one.
    CloseWindowsBut(chart_);
  }
}

TEST_F(SmoothDialog, SecondShowWithAnotherPointCountSmoothsTheRawCurveAgain) {
  State& s = S();
  // Odd points get 100 and even points 0, so any change of window length changes the smoothed
  // value at point 100.
  for (long i = 1; i <= s.Npts; ++i) s.Yint(i) = (i % 2) ? 100.0f : 0.0f;  // alternating counts
  QWidget* dialog = open();
  click(dialog, "cmdSmooth");
  EXPECT_EQ(s.PlotTag, "TS");
  // The nine-point value is kept so the test can show that the second Show really recomputed.
  const float nine = s.YYS(100);
  type(dialog, "CmbPoint", "5");
  click(dialog, "cmdSmooth");
  // The tag stays TS because the second Show smooths Yint again rather than the TS overlay.
  EXPECT_EQ(s.PlotTag, "TS");
  EXPECT_EQ(s.SGPoints, 5);
  EXPECT_NE(s.YYS(100), nine);
  // Five points, order 2: weights (-3, 12, 17, 12, -3) / 35 on 0, 100, 0, 100, 0 around the
  // even point 100 give 2400 / 35.
  EXPECT_NEAR(s.YYS(100), 2400.0f / 35.0f, 1e-3);
}

TEST_F(SmoothDialog, WorkCopyIsSmoothedAgainWhileItsOverlayIsOnShow) {
  State& s = S();
  // Every third point is 40 and the rest are 10; point 3 and point 99 both fall on a 40.
  for (long i = 1; i <= s.Npts; ++i) s.YYS(i) = (i % 3) ? 10.0f : 40.0f;
  s.PlotTag = "YYS";
  QWidget* dialog = open();
  click(dialog, "cmdSmooth");
  EXPECT_EQ(s.PlotTag, "AS");
  // YYA(3) is still 40, so YYA holds YYS as it was before the smoothing replaced it.
  EXPECT_FLOAT_EQ(s.YYA(3), 40.0f);  // the curve as it was before the Show
  const float once = s.YYS(99);
  click(dialog, "cmdSmooth");
  EXPECT_EQ(s.PlotTag, "AS");
  // Had the second Show read the already smoothed YYS, the value at 99 would have dropped further.
  // An equal value shows it read YYA again.
  EXPECT_FLOAT_EQ(s.YYS(99), once);  // the same preserved curve, not the smoothed one
  EXPECT_FLOAT_EQ(s.YYA(3), 40.0f);
}

TEST_F(SmoothDialog, WorkCopyRunRefusedOnceTheChartShowsAnotherCurve) {
  State& s = S();
  s.PlotTag = "YYS";
  QWidget* dialog = open();
  click(dialog, "cmdSmooth");
  ASSERT_EQ(s.PlotTag, "AS");
  choose("mnuPlot", 0);  // View > Plot > Original
  ASSERT_EQ(s.PlotTag, "Yint");
  // YYS is overwritten with 7 so that any run that went ahead would show in YYS(50).
  for (long i = 1; i <= s.Npts; ++i) s.YYS(i) = 7;
  click(dialog, "cmdSmooth");
  EXPECT_EQ(seams_->prompts(), std::vector<std::string>{kRefusal});
  EXPECT_EQ(s.PlotTag, "Yint");
  // The refusal leaves YYS untouched and closes the dialog, even though it was opened while AS was
  // on show.
  EXPECT_FLOAT_EQ(s.YYS(50), 7.0f);
  EXPECT_FALSE(W().DialogActive);
  EXPECT_TRUE(gone("FrmSmooth"));
}

TEST_F(SmoothDialog, LaterRunsKeepTheFirstSourceWhateverTheChartShows) {
  State& s = S();
  QWidget* dialog = open();
  click(dialog, "cmdSmooth");
  // The first Show fixes Yint as the source for this dialog.
  ASSERT_EQ(s.PlotTag, "TS");
  chart_->MenuItem("mnuPlot", 4)->setEnabled(true);
  choose("mnuPlot", 4);  // View > Plot > K-alpha2 Stripped
  ASSERT_EQ(s.PlotTag, "YYK");
  click(dialog, "cmdSmooth");
  EXPECT_EQ(s.PlotTag, "TS");
  // The value 100 is the raw curve's constant; a run from YYK would give 500.
  EXPECT_FLOAT_EQ(s.YYS(50), 100.0f);  // Yint, not YYK
}

TEST_F(SmoothDialog, OkPlotsTheSmoothedCurveAloneAndCloses) {
  State& s = S();
  QWidget* dialog = open();
  click(dialog, "cmdSmooth");
  click(dialog, "CmdOK");
  // OK after a Show replaces the overlay with the smoothed curve alone and closes the dialog.
  EXPECT_EQ(s.PlotTag, "YYS");
  EXPECT_TRUE(s.SinglePlot);
  EXPECT_FALSE(W().DialogActive);
  EXPECT_TRUE(gone("FrmSmooth"));
}

// Outcome of OK when no Show was pressed in this dialog, depending on whether a smoothing already
// exists.
struct EndRow {
  const char* name;
  bool smoothedExists;
  const char* tagAfter;
  bool singlePlot;
};

// With an earlier smoothing, OK switches the chart to YYS as a single plot. Without one, OK leaves
// the tag and the plot mode alone.
constexpr EndRow kEnds[] = {
    {"an earlier smoothing is plotted", true, "YYS", true},
    {"nothing smoothed: only closes", false, "Yint", false},
};

TEST_F(SmoothDialog, OkWithoutAShow) {
  for (const auto& row : kEnds) {
    SCOPED_TRACE(row.name);
    State& s = S();
    s.PlotTag = "Yint";
    s.SinglePlot = false;
    s.SmoothedExists = row.smoothedExists;
    QWidget* dialog = open();
    click(dialog, "CmdOK");
    EXPECT_EQ(s.PlotTag, row.tagAfter);
    EXPECT_EQ(s.SinglePlot, row.singlePlot);
    EXPECT_FALSE(W().DialogActive);
    EXPECT_TRUE(gone("FrmSmooth"));
  }
}

// Each row holds the texts typed into the two lists, the pattern length and the expected message.
// nullptr means only the count of messages is checked, not the wording.
struct RefusedRow {
  const char* name;
  const char* points;
  const char* order;
  int16_t npts;
  const char* message;
};

// Order must stay below the point count. An even count, an order above 10 or a negative order gets
// the Savgol message. 107 lies past the list's last entry of 105, 9 points exceed a 7-point
// pattern, and the last two texts do not fit 16 bits.
constexpr RefusedRow kRefused[] = {
    {"order equal to the point count", "5", "5", 200, "Number of Points must be great than order!\""},
    {"order above the point count", "3", "4", 200, "Number of Points must be great than order!\""},
    {"even point count with a rounded-up half window", "4", "2", 200, "Bad arges in Savgol. Redo select!"},
    {"order above 10", "25", "11", 200, "Bad arges in Savgol. Redo select!"},
    {"negative order", "9", "-1", 200, "Bad arges in Savgol. Redo select!"},
    {"window beyond the coefficient table", "107", "2", 200, nullptr},
    {"window longer than the pattern", "9", "2", 7, nullptr},
    {"point count beyond 16 bits", "40000", "2", 200, nullptr},
    {"order beyond 16 bits", "9", "1e6", 200, nullptr},
};

TEST_F(SmoothDialog, RefusedArgumentsChangeNothingAndKeepTheDialogOpen) {
  for (const auto& row : kRefused) {
    SCOPED_TRACE(row.name);
    FillConstantCurves();
    State& s = S();
    // The alternating raw curve makes any run that slipped through change YYS, since the constant
    // 200 would no longer come out.
    for (long i = 1; i <= s.Npts; ++i) s.Yint(i) = (i % 2) ? 100.0f : 0.0f;
    // Npts is set after the fill, so the loop above still writes all 200 points when a row uses 7.
    s.Npts = row.npts;
    // With YYS on show, an accepted run would first copy it into YYA, so YYA(2) staying 600 proves
    // no copy was made.
    s.PlotTag = "YYS";
    s.SmoothedExists = false;
    // A marker coefficient; still reading 0.25 afterwards shows the coefficient table was not
    // rebuilt.
    s.SGCoef(1) = 0.25f;
    seams_->messages.clear();
    QWidget* dialog = open();
    type(dialog, "CmbPoint", row.points);
    type(dialog, "CmbOrder", row.order);
    click(dialog, "cmdSmooth");
    // Each refusal shows exactly one message and keeps the dialog open with DialogActive set.
    ASSERT_EQ(seams_->messages.size(), 1u);
    if (row.message) {
      EXPECT_EQ(seams_->messages[0].prompt, row.message);
    }
    EXPECT_EQ(s.PlotTag, "YYS");
    EXPECT_FLOAT_EQ(s.YYS(2), 200.0f);
    EXPECT_FLOAT_EQ(s.YYA(2), 600.0f);
    EXPECT_FLOAT_EQ(s.SGCoef(1), 0.25f);
    EXPECT_FALSE(s.SmoothedExists);
    EXPECT_TRUE(W().DialogActive);
    EXPECT_FALSE(gone("FrmSmooth"));
    // The source tag was not taken: a good run afterwards starts afresh from the tag on show.
    s.Npts = 200;
    s.PlotTag = "YYR";
    type(dialog, "CmbPoint", "9");
    type(dialog, "CmbOrder", "2");
    click(dialog, "cmdSmooth");
    // RS rather than AS shows that the tag on show now is taken as the source.
    EXPECT_EQ(s.PlotTag, "RS");
    CloseWindowsBut(chart_);
  }
}

TEST_F(SmoothDialog, TheOrderMessageHasFortyThreeCharacters) {
  // The order message's exact length is fixed at 43 characters.
  EXPECT_EQ(std::string(processing::kMsgOrderAbovePoints).size(), 43u);
}

TEST_F(SmoothDialog, LoadFillsTheListsAndKeepsTheDesignTexts) {
  QWidget* dialog = open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Savitzky"));
  const auto points = entries(dialog, "CmbPoint");
  // The point list holds the odd counts 3, 5, ... 105, which is (105 - 3) / 2 + 1 = 52 entries.
  // Entry 3 is therefore 9.
  ASSERT_EQ(points.size(), 52u);
  EXPECT_EQ(points.front(), " 3");
  EXPECT_EQ(points[3], " 9");
  EXPECT_EQ(points.back(), " 105");
  // At load the order list holds the full 2 to 10, even though 9 points alone would allow only 2
  // to 8.
  EXPECT_EQ(entries(dialog, "CmbOrder"),
            (std::vector<std::string>{" 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", " 10"}));
  // List entries carry a leading space, while the boxes' texts at load do not.
  EXPECT_EQ(text(dialog, "CmbPoint"), "9");
  EXPECT_EQ(text(dialog, "CmbOrder"), "2");
  EXPECT_EQ(control<QComboBox>(dialog, "CmbOrder")->toolTip(), QStringLiteral("The order of fitting polynomial"));
  EXPECT_EQ(control<QLabel>(dialog, "LblPoint")->text(), QStringLiteral("Select Points"));
  EXPECT_EQ(control<QPushButton>(dialog, "cmdSmooth")->text(), QStringLiteral("Show"));
}

// One row per choice in the point list, with the order list it must leave behind.
struct OrderListRow {
  const char* name;
  const char* orderText;
  const char* pointEntry;
  std::size_t entries;        // 2 .. min(points - 1, 10)
  const char* orderAfter;
};

// For 5 points the limit is min(4, 10) = 4, giving entries 2 to 4 (three of them), and the typed 6
// becomes the entry " 4". For 9 points the list is 2 to 8, seven entries, and 2 is kept. Three
// points leave 2 alone. For 51 points the list stops at 10.
constexpr OrderListRow kOrderLists[] = {
    {"order above the new limit becomes the limit", "6", " 5", 3, " 4"},
    {"order within the limit stays", "2", " 9", 7, "2"},
    {"three points allow order 2 only", "5", " 3", 1, " 2"},
    {"long windows stop at order 10", "10", " 51", 9, "10"},
};

TEST_F(SmoothDialog, ThePointListBoundsTheOrderList) {
  for (const auto& row : kOrderLists) {
    SCOPED_TRACE(row.name);
    QWidget* dialog = open();
    type(dialog, "CmbOrder", row.orderText);
    // Picking an entry fires the point list's handler, and that handler rebuilds the order list
    // and clamps the order text.
    pick(dialog, "CmbPoint", row.pointEntry);
    const auto orders = entries(dialog, "CmbOrder");
    EXPECT_EQ(orders.size(), row.entries);
    // This guards front() in case a row ever expects an empty list.
    if (!orders.empty()) {
      EXPECT_EQ(orders.front(), " 2");
    }
    EXPECT_EQ(text(dialog, "CmbOrder"), row.orderAfter);
    CloseWindowsBut(chart_);
  }
}

TEST_F(SmoothDialog, OpeningAgainKeepsParametersAndSourceTag) {
  State& s = S();
  QWidget* dialog = open();
  type(dialog, "CmbPoint", "15");
  click(dialog, "cmdSmooth");
  chart_->MenuItem("mnuPlot", 2)->setEnabled(true);
  choose("mnuPlot", 2);  // the chart now shows YYR
  // Opening again returns the same window, so the typed 15 and the source chosen at the first Show
  // both survive.
  EXPECT_EQ(open(), dialog);
  EXPECT_EQ(text(dialog, "CmbPoint"), "15");
  click(dialog, "cmdSmooth");
  // TS shows the run still reads Yint, although the chart now shows YYR.
  EXPECT_EQ(s.PlotTag, "TS");
}

TEST_F(SmoothDialog, DialogFloatsAboveTheMainWindowAtItsPlace) {
  QWidget* dialog = open();
  EXPECT_TRUE(dialog->isWindow());
  // The dialog is a separate top-level window and is parented to the chart, it has no minimise or
  // maximise button, and it opens at 600, 150.
  EXPECT_EQ(dialog->parentWidget(), chart_.data());  // closes with the main window
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(dialog->pos(), QPoint(600, 150));
}

TEST_F(SmoothDialog, CloseBoxDiscardsTheDialogButLeavesTheRecord) {
  QWidget* dialog = open();
  type(dialog, "CmbPoint", "15");
  // The close box destroys the dialog. DialogActive stays set, but ActiveDialog no longer points
  // at the destroyed widget.
  dialog->close();
  EXPECT_TRUE(gone("FrmSmooth"));
  EXPECT_TRUE(W().DialogActive);
  EXPECT_EQ(W().ActiveDialog.data(), nullptr);  // nothing dangles
  QWidget* fresh = open();
  // A dialog opened after the close starts again from the default 9 points.
  EXPECT_EQ(text(fresh, "CmbPoint"), "9");
}

}  // namespace
}  // namespace kestrel::testing
