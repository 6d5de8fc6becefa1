// Data grid "Data List": captions, x by the mask "###.0000", counts of the curve on show, the
// refusal for curves that are not intensities, and the main window shown again at its end.
#include <QTableWidget>

#include "workspace/dataform.h"
#include "workspace/frmchart_fixture.h"
#include "workspace/openers.h"

namespace kestrel::testing {
namespace {

// Gives an empty string where no item is set, so a blank cell and a missing item compare the same.
std::string Cell(QTableWidget* grid, int row, int col) {
  QTableWidgetItem* it = grid->item(row, col);
  return it ? it->text().toStdString() : std::string();
}

// Three points: x 10.02, 0.5, 123.25; raw and derived curves told apart by their values.
void ThreePoints() {
  // Point indices run from 1, so point i uses xs[i - 1].
  State& s = S();
  s.Npts = 3;
  const float xs[3] = {10.02f, 0.5f, 123.25f};
  for (int i = 1; i <= 3; ++i) {
    s.XX(i) = xs[i - 1];
    // Each curve has its own scale, so a wrong curve shows up as wrong counts. For example, at
    // point 2 Yint is 200, YYS is 1, YYR is 1002, YYC is -2.5 and YYK is 14.
    s.Yint(i) = 100.0f * i;
    s.YYS(i) = 0.5f * i;
    s.YYR(i) = 1000.0f + i;
    s.YYC(i) = -1.25f * i;
    s.YYK(i) = 7.0f * i;
    // YYD is a constant 99 on every point.
    s.YYD(i) = 99.0f;
  }
}

TEST_F(FrmChartTest, DataFormOpensFromViewMenuAndListsTheCurveOnShow) {
  struct Row {
    const char* tag;
    bool energy;
    const char* xCaption;
    std::vector<std::string> counts;  // rows 1..3
  };
  const Row rows[] = {
      {"Yint", false, "2Theta", {"100", "200", "300"}},
      {"YYS", false, "2Theta", {"0.5", "1", "1.5"}},
      {"YYR", false, "2Theta", {"1001", "1002", "1003"}},
      {"YYC", true, "E(KeV)", {"-1.25", "-2.5", "-3.75"}},
      {"YYK", true, "E(KeV)", {"7", "14", "21"}},
  };
  // Data menus are enabled once before the loop, as every row opens the form through the View
  // menu.
  chart_->EnableDataMenus();
  for (const auto& row : rows) {
    ThreePoints();
    // PlotTag picks the curve that is listed, and EnergyDispersive picks the x caption, either
    // 2Theta or E(KeV).
    S().PlotTag = row.tag;
    S().EnergyDispersive = row.energy;
    seams_->messages.clear();
    choose("mnuViewItem", 0);
    auto* form = dynamic_cast<Dataform*>(FindOpenWindow("Dataform"));
    ASSERT_NE(form, nullptr) << row.tag;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Data List"));
    QTableWidget* grid = form->Grid();
    // One caption row plus one row per point.
    ASSERT_EQ(grid->rowCount(), 4) << row.tag;
    ASSERT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(Cell(grid, 0, 0), row.xCaption) << row.tag;
    EXPECT_EQ(Cell(grid, 0, 1), "Count");
    // "###.0000": no leading zero, four decimals.
    EXPECT_EQ(Cell(grid, 1, 0), "10.0200");
    // With the mask "###.0000", 0.5 gives ".5000", since no digit is forced before the point.
    EXPECT_EQ(Cell(grid, 2, 0), ".5000");
    EXPECT_EQ(Cell(grid, 3, 0), "123.2500");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Cell(grid, i, 1), row.counts[i - 1]) << row.tag << " row " << i;
    // Only the wait message is shown for a listed curve.
    EXPECT_EQ(seams_->prompts(), std::vector<std::string>{"Please wait while loading data to dataform! "});
    closeOthers();
  }
}

TEST_F(FrmChartTest, DataFormRefusesCurvesThatAreNotIntensities) {
  // Each of these tags, including the empty one, must get the refusal after the wait message.
  for (const char* tag : {"TS", "YYD", "YYF", "TB", ""}) {
    ThreePoints();
    S().PlotTag = tag;
    seams_->messages.clear();
    Dataform form;
    QTableWidget* grid = form.Grid();
    EXPECT_EQ(seams_->prompts(), (std::vector<std::string>{"Please wait while loading data to dataform! ",
                                                           " Only intensity data can be seen!"}))
        << "tag '" << tag << "'";
    // Even when refused, the grid keeps its captions and the x column; only the counts are left
    // blank.
    EXPECT_EQ(Cell(grid, 0, 1), "Count") << tag;
    EXPECT_EQ(Cell(grid, 1, 0), "10.0200") << tag;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Cell(grid, i, 1), "") << tag << " row " << i;
  }
}

TEST_F(FrmChartTest, DataFormOfAnEmptyPatternHoldsOnlyCaptions) {
  S().Npts = 0;
  S().PlotTag = "Yint";
  Dataform form;
  // With no points, only the caption row remains.
  EXPECT_EQ(form.Grid()->rowCount(), 1);
  EXPECT_EQ(Cell(form.Grid(), 0, 1), "Count");
}

TEST_F(FrmChartTest, DataFormEndShowsMainWindowOnlyWhileItExists) {
  S().PlotTag = "Yint";
  // The main window is hidden, so the form's end must show it again.
  chart_->hide();
  {
    Dataform form;
  }
  EXPECT_TRUE(chart_->isVisible()) << "shown again";
  // Deletes the main window, so FrmChart::Instance becomes null.
  delete chart_.data();
  {
    Dataform form;  // no main window: nothing is made afresh
  }
  EXPECT_EQ(FrmChart::Instance(), nullptr);
  // No new main window appeared among the top-level widgets.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), QStringLiteral("FrmChart"));
}

TEST(GridCountText, SevenSignificantDigitsWithoutBlanks) {
  struct Row {
    const char* name;
    float value;
    const char* text;
  };
  // Expected texts worked by hand: 7 significant digits, trailing zeros dropped.
  const Row rows[] = {
      {"zero", 0.0f, "0"},
      {"whole count", 1234.0f, "1234"},
      {"half", 0.5f, "0.5"},
      {"negative", -2.25f, "-2.25"},
      {"seven digits", 1234567.0f, "1234567"},
      {"eight digits rounded to exponent form", 12345678.0f, "1.234568E+07"},
      {"ten million", 1.0e7f, "1E+07"},
      {"third", 1.0f / 3.0f, "0.3333333"},
      {"small", 0.0001f, "0.0001"},
      {"smaller gives exponent", 0.00001f, "1E-05"},
      {"eighth digit rounds up", 2.7182818f, "2.718282"},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  // For example, 12345678 has eight digits, so it rounds to 1.234568 and takes exponent form.
  for (const auto& row : rows) EXPECT_EQ(GridCountText(row.value), row.text) << row.name;
}

}  // namespace
}  // namespace kestrel::testing
