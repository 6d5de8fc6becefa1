// The derivative dialog: source tags, the derivative drawn alone under "YYD", the lists that follow
// the point count and the order, refusals and Finish.
#include <QComboBox>
#include <QLabel>

#include "processing/dialogs/frmderiv.h"
#include "processing/dialogs/frmsmooth.h"
#include "processing/dialogs/dialog_fixture.h"
#include "processing/pattern_builders.h"

namespace kestrel::testing {
namespace {

// Exact text of the refusal, trailing space included; the test compares the whole prompt list
// against a list holding just this string.
constexpr const char* kRefusal = "Select menu View-Plot to plot data first! ";

// Curve k is k * i^2: its second polynomial coefficient is k at every point, its first 2 k i
// (a quadratic over any window of order 2 or more is fitted exactly).
void FillQuadratics() {
  // The factory captures k by value and returns one generator per curve; i * i is computed in long
  // before the cast, so even 60 * 60 = 3600 is exact in float.
  auto quad = [](float k) { return [k](long i) { return k * static_cast<float>(i * i); }; };
  // The first five curves land in Yint, YYS, YYR, YYC and YYK, which is why kSources expects
  // second coefficients 1 to 5 for those sources in that order.
  FillPattern(60, {quad(1), quad(2), quad(3), quad(4), quad(5), quad(6)});
}

// Every test starts from a freshly filled 60-point pattern, so a row that overwrites YYD leaves
// nothing for the next test.
class DerivDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    FillQuadratics();
  }
  // Opens item 0 of the calculation menu and returns the window found under the name "FrmDeriv"; a
  // null return means the dialog did not open.
  QWidget* open() { return choose("mnuCalc", 0, "FrmDeriv"); }
};

struct SourceRow {
  const char* name;
  const char* tag;    // plot tag at the first Show
  float second;       // second coefficient of the source read; 0 when refused
};

// Only the five curve tags are accepted; the derivative, the transform, the two overlay tags and
// an empty tag are all refused with the same message.
constexpr SourceRow kSources[] = {
    {"raw", "Yint", 1},
    {"smoothed", "YYS", 2},
    {"noise-reduced", "YYR", 3},
    {"background removed", "YYC", 4},
    {"stripped", "YYK", 5},
    {"derivative itself", "YYD", 0},
    {"Fourier transform", "YYF", 0},
    {"an overlay", "TS", 0},
    {"smoothing work copy", "AS", 0},
    {"nothing on show", "", 0},
};

TEST_F(DerivDialog, EverySourceTagGivesTheDerivativeAloneOrTheRefusal) {
  for (const auto& row : kSources) {
    SCOPED_TRACE(row.name);
    State& s = S();
    // Seeding YYD with -7 makes an untouched array visible, because every accepted source gives a
    // positive coefficient from 1 to 5.
    for (long i = 1; i <= s.Npts; ++i) s.YYD(i) = -7;
    // These three flags start opposite to what a successful Show leaves, so each later expectation
    // proves a change, or proves there was none.
    s.DerivExists = false;
    s.PeaksValid = true;
    s.SinglePlot = false;
    s.PlotTag = row.tag;
    // Cleared for each row so that the message checks see only this row's prompts.
    seams_->messages.clear();
    QWidget* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // The dialog is recorded as the active one as soon as it opens, before any button is pressed.
    EXPECT_EQ(W().ActiveDialog.data(), dialog);
    click(dialog, "cmdDeriv");
    if (row.second != 0) {
      EXPECT_TRUE(seams_->messages.empty());
      // Points 1, 5, 56 and 60 lie within or beside the four-point half window of the default nine
      // points; the exact fit of a quadratic still gives k there, to 2e-3.
      for (long i : {1L, 5L, 30L, 56L, 60L}) EXPECT_NEAR(s.YYD(i), row.second, 2e-3) << i;
      EXPECT_EQ(s.PlotTag, "YYD");
      EXPECT_TRUE(s.SignedAxis);  // the tag was written before the drawing
      EXPECT_TRUE(s.DerivExists);
      EXPECT_TRUE(s.SinglePlot);
      EXPECT_FALSE(s.PeaksValid);
      EXPECT_TRUE(W().DialogActive);
      EXPECT_FALSE(gone("FrmDeriv"));
      // After a Show the state holds the dialog's defaults: 9 points, order 2, derivative order 2.
      EXPECT_EQ(s.SGPoints, 9);
      EXPECT_EQ(s.SGOrder, 2);
      EXPECT_EQ(s.SGDerivOrder, 2);
    } else {
      // A refusal shows exactly one OK-only message, changes none of the preset values, and closes
      // the dialog.
      EXPECT_EQ(seams_->prompts(), std::vector<std::string>{kRefusal});
      EXPECT_EQ(seams_->messages[0].buttons, platform::vbOKOnly);
      EXPECT_FLOAT_EQ(s.YYD(30), -7.0f);
      EXPECT_EQ(s.PlotTag, row.tag);
      EXPECT_FALSE(s.DerivExists);
      EXPECT_TRUE(s.PeaksValid);
      EXPECT_FALSE(s.SinglePlot);
      EXPECT_FALSE(W().DialogActive);
      EXPECT_TRUE(gone("FrmDeriv"));
    }
    // Closing every window except the chart lets the next row open a new dialog instead of finding
    // the old one.
    CloseWindowsBut(chart_);
  }
}

TEST_F(DerivDialog, SecondShowWithFirstOrderDifferentiatesTheSameSourceAgain) {
  State& s = S();
  QWidget* dialog = open();
  // The first Show takes the tag on show as its source and replaces it with "YYD".
  click(dialog, "cmdDeriv");
  ASSERT_EQ(s.PlotTag, "YYD");
  // Derivative order 1 keeps the order-2 fit but takes its first coefficient: for i^2 at point 30
  // that is 2 * 30 = 60.
  type(dialog, "CmbDeriv", "1");
  click(dialog, "cmdDeriv");
  // d(i^2)/di = 2 i at the interior point 30: still the raw curve, although "YYD" is on show.
  EXPECT_NEAR(s.YYD(30), 60.0f, 1e-2);
  EXPECT_EQ(s.PlotTag, "YYD");
  EXPECT_EQ(s.SGDerivOrder, 1);
  EXPECT_TRUE(seams_->messages.empty());
}

struct RefusedRow {
  const char* name;
  const char* points;
  const char* order;
  const char* deriv;
  const char* message;  // nullptr: a message of the implementation naming the limit
};

// 40000 is above the 16-bit maximum of 32767; 107 is past the last point count of 105 in the list;
// 61 is one more than the 60-point pattern.
constexpr RefusedRow kRefused[] = {
    {"order equal to the point count", "5", "5", "1", processing::kMsgOrderAbovePoints},
    {"order above the point count", "3", "4", "1", processing::kMsgOrderAbovePoints},
    {"derivative above the order", "9", "2", "3", "Bad arges in Savgol. Redo select!"},
    {"order above 10", "25", "11", "1", "Bad arges in Savgol. Redo select!"},
    {"even window with a rounded-up half", "4", "2", "1", "Bad arges in Savgol. Redo select!"},
    {"window beyond the coefficient table", "107", "2", "2", nullptr},
    {"window longer than the pattern", "61", "2", "2", nullptr},
    {"point count beyond 16 bits", "40000", "2", "2", nullptr},
    {"derivative order beyond 16 bits", "9", "2", "1e9", nullptr},
};

// Every row expects one message, an untouched YYD and flag set, and a dialog that stays open for
// another try.
TEST_F(DerivDialog, RefusedArgumentsChangeNothingAndKeepTheDialogOpen) {
  for (const auto& row : kRefused) {
    SCOPED_TRACE(row.name);
    State& s = S();
    for (long i = 1; i <= s.Npts; ++i) s.YYD(i) = -7;
    s.DerivExists = false;
    s.PeaksValid = true;
    s.PlotTag = "YYS";
    seams_->messages.clear();
    QWidget* dialog = open();
    type(dialog, "CmbPoint", row.points);
    type(dialog, "CmbOrder", row.order);
    type(dialog, "CmbDeriv", row.deriv);
    click(dialog, "cmdDeriv");
    ASSERT_EQ(seams_->messages.size(), 1u);
    // Rows whose message is null check only the message count, not its text.
    if (row.message) {
      EXPECT_EQ(seams_->messages[0].prompt, row.message);
    }
    EXPECT_FLOAT_EQ(s.YYD(30), -7.0f);
    EXPECT_EQ(s.PlotTag, "YYS");
    EXPECT_FALSE(s.DerivExists);
    EXPECT_TRUE(s.PeaksValid);
    EXPECT_TRUE(W().DialogActive);
    EXPECT_FALSE(gone("FrmDeriv"));
    // The source tag was not taken: a good run afterwards takes the tag on show then.
    s.PlotTag = "YYK";
    type(dialog, "CmbPoint", "9");
    type(dialog, "CmbOrder", "2");
    type(dialog, "CmbDeriv", "2");
    click(dialog, "cmdDeriv");
    // YYK holds 5 i^2, so a value of 5 proves the good run read "YYK", the tag on show after the
    // refusal, and not the earlier "YYS", which would give 2.
    EXPECT_NEAR(s.YYD(30), 5.0f, 2e-3);
    CloseWindowsBut(chart_);
  }
}

TEST_F(DerivDialog, FinishWritesTheTagWithoutDrawingAndCloses) {
  State& s = S();
  // An overlay tag, which Show would refuse; Finish writes "YYD" anyway.
  s.PlotTag = "TS";
  s.SinglePlot = false;
  s.PlotXScale = 123;  // a drawing would rewrite the plot transform
  QWidget* dialog = open();
  click(dialog, "CmdOK");
  EXPECT_EQ(s.PlotTag, "YYD");
  EXPECT_FALSE(s.SinglePlot);
  EXPECT_FLOAT_EQ(s.PlotXScale, 123.0f);
  // With no Show before Finish, no derivative has been computed, so DerivExists stays false.
  EXPECT_FALSE(s.DerivExists);
  EXPECT_FALSE(W().DialogActive);
  EXPECT_TRUE(gone("FrmDeriv"));
}

TEST_F(DerivDialog, LoadFillsTheListsAndWritesTheTexts) {
  QWidget* dialog = open();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Derivative "));
  const auto points = entries(dialog, "CmbPoint");
  // Odd counts from 3 to 105 give (105 - 3) / 2 + 1 = 52 entries; each entry has a leading space,
  // while the box text ("9") has none.
  ASSERT_EQ(points.size(), 52u);
  EXPECT_EQ(points.front(), " 3");
  EXPECT_EQ(points.back(), " 105");
  // Orders run from 2 to one less than the nine points; the lists in kLists show the same rule,
  // capped at 10.
  EXPECT_EQ(entries(dialog, "CmbOrder"), (std::vector<std::string>{" 2", " 3", " 4", " 5", " 6", " 7", " 8"}));
  // Derivative orders run from 1 up to the polynomial order, here 2.
  EXPECT_EQ(entries(dialog, "CmbDeriv"), (std::vector<std::string>{" 1", " 2"}));
  EXPECT_EQ(text(dialog, "CmbPoint"), "9");
  EXPECT_EQ(text(dialog, "CmbOrder"), "2");
  EXPECT_EQ(text(dialog, "CmbDeriv"), "2");
  EXPECT_EQ(control<QLabel>(dialog, "LblOrder")->text(), QStringLiteral("Order of Polynomial"));
  EXPECT_EQ(control<QLabel>(dialog, "Label1")->text(), QStringLiteral("Derivative Order  "));
  EXPECT_EQ(control<QPushButton>(dialog, "cmdDeriv")->text(), QStringLiteral("Show"));
  EXPECT_EQ(control<QPushButton>(dialog, "CmdOK")->text(), QStringLiteral("Finish"));
  EXPECT_EQ(dialog->pos(), QPoint(600, 150));
}

struct ListRow {
  const char* name;
  const char* box;          // box whose entry is picked
  const char* entry;
  const char* otherBox;     // box that follows
  const char* otherText;    // its text before the pick
  std::vector<std::string> list;
  const char* textAfter;
};

// Five points allow orders 2..4, so a typed 6 becomes the entry " 4", with its space. Fifty-one
// points allow orders 2..10, but a typed 12 is kept. Order 2 turns a typed 3 into " 2".
const ListRow kLists[] = {
    {"five points cap the order list and the order", "CmbPoint", " 5", "CmbOrder", "6",
     {" 2", " 3", " 4"}, " 4"},
    {"an order within the points stays", "CmbPoint", " 9", "CmbOrder", "3",
     {" 2", " 3", " 4", " 5", " 6", " 7", " 8"}, "3"},
    {"long windows list orders up to 10, the text is not capped", "CmbPoint", " 51", "CmbOrder", "12",
     {" 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", " 10"}, "12"},
    {"order 2 caps a typed derivative order 3", "CmbOrder", " 2", "CmbDeriv", "3", {" 1", " 2"}, " 2"},
    {"order 4 keeps derivative order 1", "CmbOrder", " 4", "CmbDeriv", "1", {" 1", " 2", " 3", " 4"}, "1"},
};

TEST_F(DerivDialog, ChoosingFromOneListBoundsTheNext) {
  for (const auto& row : kLists) {
    SCOPED_TRACE(row.name);
    QWidget* dialog = open();
    // The other box is typed first, so the pick has to act on a text the user left there.
    type(dialog, row.otherBox, row.otherText);
    pick(dialog, row.box, row.entry);
    EXPECT_EQ(entries(dialog, row.otherBox), row.list);
    EXPECT_EQ(text(dialog, row.otherBox), row.textAfter);
    CloseWindowsBut(chart_);
  }
}

}  // namespace
}  // namespace kestrel::testing
