// The lattice window driven by its control names: load in both modes, class angles, ties of
// the cell boxes, radiation choice, Calculate, Peak Match, Refine Cell and the indexing hand-off.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <cmath>

#include "lattice/dialogs/frmdhklr.h"
#include "plot/peaklist.h"
#include "processing/dialogs/dialog_fixture.h"
#include "workspace/frmeditor.h"

namespace kestrel::testing {
namespace {

using lattice::frmDhklr;

// Fixture for the lattice window: it opens the form through the menu and reads and writes its
// controls by object name, so each test below drives the form the way a user would.
class LatticeWindow : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Emptying the shared lattice data makes every test start with no calculated lines, so lines
    // left from an earlier test cannot satisfy Peak Match.
    lattice::LatticeData() = {};
  }
  // Opens item 0 of "mnuLatt" and expects a frmDhklr back. On failure it returns null after a
  // non-fatal check, so callers assert on the result before using it.
  frmDhklr* open() {
    QWidget* w = choose("mnuLatt", 0, "frmDhklr");
    auto* form = qobject_cast<frmDhklr*>(w);
    EXPECT_NE(form, nullptr);
    return form;
  }
  // A missing box reads as an empty string rather than crashing, so a renamed control shows up as
  // a failed comparison.
  static std::string box(frmDhklr* f, const char* name) {
    auto* b = control<QLineEdit>(f, name);
    return b ? b->text().toLatin1().toStdString() : std::string();
  }
  // Writing to a box that is not found does nothing.
  static void set(frmDhklr* f, const char* name, const char* text) {
    if (auto* b = control<QLineEdit>(f, name)) b->setText(QString::fromLatin1(text));
  }
  static std::string editorText() { return Editor().Text(); }
  static std::string editorCaption() { return Editor().Caption(); }
  // Peaks at the given 2theta positions, heights 100.
  static void Peaks(std::initializer_list<float> positions) {
    // PeakCount is raised before each write, so the peaks land at indices 1..n. The validity flag
    // and generation counter are set too, so the list reads as a fresh, valid one.
    State& s = S();
    s.PeakCount = 0;
    for (float p : positions) {
      ++s.PeakCount;
      s.PeakPos(s.PeakCount) = p;
      s.PeakHeight(s.PeakCount) = 100;
      s.PeakLabel(s.PeakCount) = "*";
    }
    s.PeaksValid = true;
    ++s.PeakGeneration;
  }
  // A cubic cell a = 4 over 10..60 degrees, calculated.
  void CalculateCubic(frmDhklr* f) {
    // The class is picked before the edges because picking a class rewrites the angles and decides
    // which edge boxes are tied. With Cubic, writing Txta also fills b and c.
    pick(f, "CmbClass", "Cubic");
    set(f, "Txta", "4");
    set(f, "Txt2Qstart", "10");
    set(f, "Txt2QEnd", "60");
    click(f, "CmdDhkl");
  }
};

// With no plot tag the form keeps its design values; note the leading spaces in " 10" and "
// 140.0". CrystalClass is the 1-based position in the class list (Hexagonal is 5th), and
// LatticeType is the lattice combo index plus one (P at index 0 gives 1).
TEST_F(LatticeWindow, LoadWithoutAPlotKeepsTheDesignRange) {
  S().PlotTag.clear();
  frmDhklr* f = open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(box(f, "Txt2Qstart"), " 10");
  EXPECT_EQ(box(f, "Txt2QEnd"), " 140.0");
  EXPECT_EQ(box(f, "TxtAlpha"), "90");
  EXPECT_EQ(box(f, "TxtBeta"), "90");
  EXPECT_EQ(box(f, "TxtGama"), "120");
  EXPECT_EQ(box(f, "TxtWvl"), "1.540598");
  EXPECT_EQ(text(f, "CmbClass"), "Hexagonal");
  EXPECT_EQ(text(f, "CmbLatt"), "P");
  EXPECT_EQ(text(f, "CmbRad"), "Cu");
  // The entries keep their exact spelling, including the trailing space of "Monoclinic ", so picks
  // by text must match it character for character.
  EXPECT_EQ(entries(f, "CmbClass"),
            (std::vector<std::string>{"Triclinic", "Monoclinic ", "Orthorombic", "Tetragonal", "Hexagonal", "RhomoHedral", "Cubic"}));
  EXPECT_EQ(f->CrystalClass, 5);
  EXPECT_EQ(f->LatticeType, 1);
  EXPECT_FLOAT_EQ(f->LatticeWaveLength, 1.540598f);
  // Without peaks, neither matching nor refinement is offered.
  EXPECT_FALSE(f->CmdMatch->isVisibleTo(f));
  EXPECT_FALSE(f->CmdRefine->isVisibleTo(f));
  EXPECT_EQ(control<QLabel>(f, "Lbl2QStart")->text().toStdString(), "Start 2Theta");
}

TEST_F(LatticeWindow, LoadTakesThePatternRangeAndShowsPeakMatchWithPeaks) {
  State& s = S();
  s.Npts = 76;
  // XX(i) = 4 + i for i = 1..76 gives X from 5 to 80, and the range boxes take the first and last
  // X with no leading space.
  for (long i = 1; i <= 76; ++i) s.XX(i) = static_cast<float>(4 + i);
  Peaks({22.2f});
  frmDhklr* f = open();
  EXPECT_EQ(box(f, "Txt2Qstart"), "5");
  EXPECT_EQ(box(f, "Txt2QEnd"), "80");
  EXPECT_FLOAT_EQ(f->RangeEnd, 80);
  EXPECT_TRUE(f->CmdMatch->isVisibleTo(f));
}

TEST_F(LatticeWindow, EnergyDispersiveLoadTakesADetectorAngleAndHidesTheRadiation) {
  // In energy-dispersive mode a detector angle of 0 is replaced by 5.0, and the wavelength box
  // shows that angle instead.
  S().EnergyDispersive = true;
  S().DetectorAngle = 0;
  frmDhklr* f = open();
  EXPECT_EQ(S().DetectorAngle, 5.0);
  EXPECT_EQ(box(f, "TxtWvl"), "5");
  EXPECT_FALSE(f->CmbRad->isVisibleTo(f));
  for (QRadioButton* b : f->OptA) EXPECT_FALSE(b->isVisibleTo(f));
  EXPECT_EQ(control<QLabel>(f, "LblWvl")->text().toStdString(), "Bragg Angle");
  EXPECT_EQ(control<QLabel>(f, "Lbl2QEnd")->text().toStdString(), "Stop E(KeV)");
  EXPECT_EQ(control<QLabel>(f, "LblMatch")->text().toStdString(), "E(kev)Error");
  // No anode in this mode: choosing a line asks for one.
  f->OptA_Click(0);
  // prompts() holds the messages raised through the test seams, and the newest one is last.
  EXPECT_EQ(seams_->prompts().back(), "Please Select Radiation type first");
}

// Each case starts from Triclinic with 81/82/83 typed in, so an angle that survives the second
// pick shows that the class leaves it free. The orthogonal classes write 90s, Hexagonal writes
// 90/90/120, and the other three keep the typed values.
TEST_F(LatticeWindow, ChoosingAClassWritesItsAngles) {
  struct Case {
    const char* cls;
    const char* angles[3];
  };
  const Case cases[] = {
      {"Orthorombic", {"90", "90", "90"}}, {"Tetragonal", {"90", "90", "90"}},
      {"Cubic", {"90", "90", "90"}},       {"Hexagonal", {"90", "90", "120"}},
      {"Triclinic", {"81", "82", "83"}},   {"Monoclinic ", {"81", "82", "83"}},
      {"RhomoHedral", {"81", "82", "83"}},
  };
  frmDhklr* f = open();
  for (const Case& c : cases) {
    pick(f, "CmbClass", "Triclinic");
    set(f, "TxtAlpha", "81");
    set(f, "TxtBeta", "82");
    set(f, "TxtGama", "83");
    pick(f, "CmbClass", c.cls);
    EXPECT_EQ(box(f, "TxtAlpha"), c.angles[0]) << c.cls;
    EXPECT_EQ(box(f, "TxtBeta"), c.angles[1]) << c.cls;
    EXPECT_EQ(box(f, "TxtGama"), c.angles[2]) << c.cls;
  }
  // An edited class text that matches no entry sets CrystalClass to 0.
  type(f, "CmbClass", "Cubicc");
  EXPECT_EQ(f->CrystalClass, 0);
}

// Typing into one edge box copies the text into its tied partners. Cubic and RhomoHedral tie all
// three edges, Tetragonal and Hexagonal tie only a and b, and Orthorombic ties none.
TEST_F(LatticeWindow, CellBoxesAreTiedByClass) {
  struct Case {
    const char* cls;
    const char* box;
    std::vector<const char*> changed;  // edge boxes that show the typed text
  };
  const Case cases[] = {
      {"Cubic", "Txtb", {"Txta", "Txtb", "Txtc"}},
      {"RhomoHedral", "Txtc", {"Txta", "Txtb", "Txtc"}},
      {"Tetragonal", "Txta", {"Txta", "Txtb"}},
      {"Tetragonal", "Txtc", {"Txtc"}},
      {"Hexagonal", "Txtb", {"Txta", "Txtb"}},
      {"Orthorombic", "Txta", {"Txta"}},
  };
  for (const Case& c : cases) {
    frmDhklr* f = open();
    // Writing 1, 2 and 3 after the pick leaves the tied boxes at the last value written, which is
    // never "5.43", so the "untied" check below stays meaningful.
    pick(f, "CmbClass", c.cls);
    set(f, "Txta", "1");
    set(f, "Txtb", "2");
    set(f, "Txtc", "3");
    set(f, c.box, "5.43");
    for (const char* name : {"Txta", "Txtb", "Txtc"}) {
      const bool tied = std::find(c.changed.begin(), c.changed.end(), std::string_view(name)) != c.changed.end();
      if (tied) EXPECT_EQ(box(f, name), "5.43") << c.cls << " " << c.box << " -> " << name;
      else EXPECT_NE(box(f, name), "5.43") << c.cls << " " << c.box << " -> " << name;
    }
    const char* edges[3] = {"Txta", "Txtb", "Txtc"};
    // CellParams[0..2] must follow the a, b and c boxes, including the copies made by the ties.
    for (int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(f->CellParams[static_cast<std::size_t>(i)], std::stof(box(f, edges[i]))) << c.cls << " " << edges[i];
    // Closing and flushing deleted objects before the next case lets the next open() build a fresh
    // form with its own design values.
    f->close();
    FlushDeletes();
  }
}

// Clicking into a tied box empties the whole group and zeroes the matching CellParams, so stale
// partner values cannot survive an edit.
TEST_F(LatticeWindow, ClickingIntoATiedBoxEmptiesItsPartners) {
  frmDhklr* f = open();
  pick(f, "CmbClass", "Cubic");
  set(f, "Txta", "5.43");
  QTest::mouseClick(f->Txta, Qt::LeftButton);
  for (const char* name : {"Txta", "Txtb", "Txtc"}) EXPECT_EQ(box(f, name), "") << name;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f->CellParams[static_cast<std::size_t>(i)], 0);
}

TEST_F(LatticeWindow, TypingStopsAtEightCharactersOfACellBox) {
  frmDhklr* f = open();
  f->Txta->clear();
  // keyClicks goes through key events, so the 8-character input limit applies. The hand-off below
  // writes 10 characters in code, and those are not cut.
  QTest::keyClicks(f->Txta, "1234567890");
  EXPECT_EQ(box(f, "Txta"), "12345678");
}

TEST_F(LatticeWindow, RadiationAndLineChooseTheWavelength) {
  frmDhklr* f = open();
  f->OptA[2]->click();
  pick(f, "CmbRad", "Mo");
  EXPECT_EQ(box(f, "TxtWvl"), "0.63229");
  f->OptA[1]->click();
  EXPECT_EQ(box(f, "TxtWvl"), "0.7093");
  EXPECT_FLOAT_EQ(f->LatticeWaveLength, 0.7093f);
}

TEST_F(LatticeWindow, CalculateListsTheLinesInTheEditor) {
  frmDhklr* f = open();
  CalculateCubic(f);
  EXPECT_EQ(editorCaption(), "DHKL Result");
  // For cubic P with a = 4, d = 4/sqrt(h²+k²+l²). The sums 1 to 6 give 2theta from 22.2 to 56.3
  // degrees, while 7 is impossible and 8 gives 66.0 (past 60), so 6 lines. For 1 0 0, sin(theta) =
  // 1.540598/8 = 0.192575, theta is about 11.103 degrees, 2theta = 22.206, and the last column
  // 0.037085 is sin² theta.
  EXPECT_NE(editorText().find("    Total 6 Lines are generated!"), std::string::npos);
  EXPECT_NE(editorText().find("   1   0   0  4.00000   22.206 0.192575 0.037085"), std::string::npos);
  EXPECT_EQ(lattice::LatticeData().lines.LineCount, 6);
}

// Edges of 30000 for 3.0000 and c = 2 over a hair-thin range: billions of index rows.
TEST_F(LatticeWindow, CalculateOfAHugeCellAnswersWithTheLineLimit) {
  // The class left at its load value, Hexagonal, ties b to a = 30000, so the huge cell needs only
  // two boxes.
  frmDhklr* f = open();
  set(f, "Txta", "30000");
  set(f, "Txtc", "2");
  set(f, "Txt2Qstart", "99.99999");
  set(f, "Txt2QEnd", "100");
  click(f, "CmdDhkl");
  EXPECT_EQ(seams_->prompts().back(), "More than 1080 lines obtained, please set a smaller angle range!");
  EXPECT_NE(editorText().find("    More than 1080 lines generated.\r\n    Please use a smaller angle range!"),
            std::string::npos);
  // Reaching the limit leaves the line list marked incomplete.
  EXPECT_FALSE(lattice::LatticeData().lines.Complete);
}

TEST_F(LatticeWindow, InvalidCellOrRadiationIsRefusedBeforeTheEditor) {
  struct Case {
    const char* box;
    const char* text;
  };
  // Each case spoils a single value; Orthorombic keeps the edges untied, so only the named box
  // changes.
  const Case cases[] = {{"Txta", "0"}, {"Txtc", "-3"}, {"TxtAlpha", "0"}, {"TxtWvl", "0"}, {"TxtWvl", "abc"}};
  for (const Case& c : cases) {
    frmDhklr* f = open();
    pick(f, "CmbClass", "Orthorombic");
    set(f, c.box, c.text);
    // The caption serves as a sentinel: if the refusal comes before the editor is written, it
    // stays "untouched".
    Editor().SetCaption("untouched");
    const std::size_t before = seams_->messages.size();
    click(f, "CmdDhkl");
    ASSERT_EQ(seams_->messages.size(), before + 1) << c.box << "=" << c.text;
    EXPECT_EQ(seams_->prompts().back(), "Invalid cell or radiation!");
    EXPECT_EQ(editorCaption(), "untouched");
    f->close();
    FlushDeletes();
  }
}

TEST_F(LatticeWindow, PeakMatchLabelsThePeaksAndRevealsRefineCell) {
  // 22.19 is 0.016 below the 1 0 0 line at 22.206, while 31.70 is 0.094 above the 1 1 0 line at
  // about 31.606. Only the first matches with the default tolerance, and the editor row reads
  // observed, calculated, observed minus calculated.
  Peaks({22.19f, 31.70f});
  S().WaveLength = 1.540598;
  frmDhklr* f = open();
  CalculateCubic(f);
  click(f, "CmdMatch");
  const State& s = S();
  // PeakMatched is 1 for the matched peak and 0 for the unmatched one. The unmatched peak keeps
  // its "*" label.
  EXPECT_EQ(s.PeakMatched(1), 1);
  EXPECT_EQ(s.PeakMatched(2), 0);
  EXPECT_EQ(s.PeakLabel(1), " 1 0 0");
  EXPECT_EQ(s.PeakLabel(2), "*");
  EXPECT_TRUE(s.ShowHkl);
  EXPECT_TRUE(s.SinglePlot);
  EXPECT_TRUE(f->CmdRefine->isVisibleTo(f));
  EXPECT_EQ(editorCaption(), "Peak Matching Result");
  EXPECT_NE(editorText().find("    Total 1 matching Lines are found!"), std::string::npos);
  EXPECT_NE(editorText().find("   1   0   0  22.190  22.206  -0.016"), std::string::npos);
}

// Peak Match labels the peaks and asks for the labels; whether the peak list belongs to the curve
// on show stays the business of the searches and the processing dialogs, so a list that one of
// them declared stale is not drawn again with its new labels.
TEST_F(LatticeWindow, PeakMatchLeavesTheValidityOfThePeakListAsItFindsIt) {
  // The same match runs once with a valid list and once with a stale one, and the flag must come
  // out as it went in.
  for (const bool valid : {true, false}) {
    Peaks({22.19f, 31.70f});
    S().PeaksValid = valid;
    S().ShowHkl = false;
    S().SinglePlot = false;
    frmDhklr* f = open();
    CalculateCubic(f);
    click(f, "CmdMatch");
    EXPECT_EQ(S().PeaksValid, valid) << "valid before: " << valid;
    EXPECT_TRUE(S().ShowHkl) << "valid before: " << valid;
    EXPECT_TRUE(S().SinglePlot) << "valid before: " << valid;
    EXPECT_EQ(S().PeakLabel(1), " 1 0 0") << "valid before: " << valid;
    f->close();
    FlushDeletes();
  }
}

// Each case resets the lattice data and opens a new form. An empty range_end skips Calculate.
TEST_F(LatticeWindow, PeakMatchRefusals) {
  struct Case {
    const char* name;
    bool peaks;
    const char* range_end;  // "" = no Calculate
    const char* message;
  };
  const Case cases[] = {
      {"no peaks", false, "60", " Please do peaksearch first please!"},
      {"no lines", true, "", "Please do dhkl calculation first!"},
      {"1080 lines reached", true, "170", "Please do dhkl calculation first!"},
  };
  for (const Case& c : cases) {
    lattice::LatticeData() = {};
    if (c.peaks) Peaks({22.19f});
    else S().PeakCount = 0;
    frmDhklr* f = open();
    if (*c.range_end) {
      pick(f, "CmbClass", "Cubic");
      set(f, "Txta", c.peaks && std::string(c.range_end) == "170" ? "60" : "4");
      set(f, "Txt2QEnd", c.range_end);
      click(f, "CmdDhkl");
    }
    click(f, "CmdMatch");
    EXPECT_EQ(seams_->prompts().back(), c.message) << c.name;
    EXPECT_FALSE(f->CmdRefine->isVisibleTo(f)) << c.name;
    f->close();
    FlushDeletes();
  }
  // The data was reset at the start of each case, so this count belongs to the last case, where
  // the list stops at 1080 lines.
  EXPECT_EQ(lattice::LatticeData().lines.LineCount, 1080);
}

TEST_F(LatticeWindow, PeakMatchOnAnOverlayLabelsButDoesNotRedraw) {
  Peaks({22.19f});
  frmDhklr* f = open();
  CalculateCubic(f);
  // Tag "TS" with SinglePlot off stands for the overlay: labels and editor text are still written,
  // but the prompt refuses and SinglePlot is left off.
  S().PlotTag = "TS";
  S().SinglePlot = false;
  click(f, "CmdMatch");
  EXPECT_EQ(seams_->prompts().back(), "Peak match is not available for current plot!");
  EXPECT_EQ(S().PeakLabel(1), " 1 0 0");
  EXPECT_FALSE(S().SinglePlot);
  EXPECT_NE(editorText().find("  22.190  22.206"), std::string::npos);
}

// Silicon lines (Bragg's law, a = 5.4309, lambda 1.540598) with a theta zero of 0.02 degrees.
void SiliconPeaks() {
  // These six reflections all have h, k and l unmixed, as F centring requires. For 1 1 1, d =
  // 5.4309/sqrt(3) = 3.1355, theta is about 14.221 degrees, plus 0.02 gives about 14.241, so
  // 2theta is about 28.48.
  const int hkl[][3] = {{1, 1, 1}, {2, 2, 0}, {3, 1, 1}, {4, 0, 0}, {3, 3, 1}, {4, 2, 2}};
  // AddPeaks appends, so the count is cleared first.
  S().PeakCount = 0;
  for (const auto& t : hkl) {
    const double d = 5.4309 / std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    const double theta = std::asin(1.540598 / (2 * d)) * 180 / M_PI + 0.02;
    AddPeaks(static_cast<float>(2 * theta), 100);
  }
}

// Starting from a = 5.42 with a 0.5 tolerance, all six peaks match. The refinement recovers the
// true edge in RefParams(3) and the 0.02 degree zero in RefParams(1), yet the Txta box keeps the
// typed 5.42.
TEST_F(LatticeWindow, RefineCellListsTheRefinedCellAndLeavesTheBoxes) {
  SiliconPeaks();
  frmDhklr* f = open();
  pick(f, "CmbClass", "Cubic");
  pick(f, "CmbLatt", "F");
  set(f, "Txta", "5.42");
  set(f, "TxtMatch", "0.5");
  set(f, "Txt2Qstart", "20");
  set(f, "Txt2QEnd", "100");
  click(f, "CmdDhkl");
  click(f, "CmdMatch");
  ASSERT_TRUE(f->CmdRefine->isVisibleTo(f));
  click(f, "CmdRefine");
  const lattice::RefineResult& r = f->LastRefinement();
  ASSERT_EQ(r.status, lattice::RefineStatus::Done) << r.message;
  EXPECT_NEAR(r.state.RefParams(3), 5.4309, 1e-4);
  EXPECT_NEAR(r.state.RefParams(1), 0.02, 1e-4);
  EXPECT_EQ(editorCaption(), "RUZERU Result");
  EXPECT_NE(editorText().find("   NUMBER OF OBSERVATIONS    :   6"), std::string::npos);
  EXPECT_EQ(box(f, "Txta"), "5.42");
}

TEST_F(LatticeWindow, RefineCellRefusals) {
  struct Case {
    const char* name;
    std::function<void(frmDhklr*)> after_match;
    const char* message;
  };
  // Each case spoils one condition after a successful match, and every refusal must come before
  // the editor is written.
  const Case cases[] = {
      {"energy-dispersive pattern", [](frmDhklr*) { S().EnergyDispersive = true; }, "Refinement not available now! "},
      {"typed class", [](frmDhklr* f) { f->CmbClass->setEditText(QStringLiteral("cubic")); }, "Please select a crystal class first!"},
      {"hand-picked peak after the match", [](frmDhklr*) { AddPeaks(70.0f, 10); }, "Peak list has changed: please match again!"},
      {"peak deleted after the match", [](frmDhklr*) { RemovePeaks(1); }, "Peak list has changed: please match again!"},
      {"too few matched peaks", [](frmDhklr*) {}, "Too few matched peaks for this crystal class!"},
      {"zero wavelength", [](frmDhklr* f) { f->TxtWvl->setText("0"); }, "The wavelength must be a positive number!"},
  };
  for (const Case& c : cases) {
    lattice::LatticeData() = {};
    S().EnergyDispersive = false;
    const bool few = std::string(c.name) == "too few matched peaks";
    // Only the first two silicon-like lines are given, too few peaks to refine the cubic cell.
    if (few) Peaks({28.46f, 47.32f});
    else SiliconPeaks();
    frmDhklr* f = open();
    pick(f, "CmbClass", "Cubic");
    pick(f, "CmbLatt", "F");
    set(f, "Txta", "5.4309");
    set(f, "Txt2Qstart", "20");
    set(f, "Txt2QEnd", "100");
    click(f, "CmdDhkl");
    click(f, "CmdMatch");
    c.after_match(f);
    Editor().SetCaption("untouched");
    click(f, "CmdRefine");
    EXPECT_EQ(seams_->prompts().back(), c.message) << c.name;
    EXPECT_EQ(editorCaption(), "untouched") << c.name;
    f->close();
    FlushDeletes();
  }
}

TEST_F(LatticeWindow, IndexingHandOffWritesClassCellAndNameWhole) {
  // The hand-off opens the lattice window if needed. It writes class, edges and angles with six
  // decimals, and writes the name to both the name box and SampleName.
  lattice::ReceiveIndexedCell(lattice::kTetragonal, {4, 4, 6, 90, 90, 90}, "indexed job");
  auto* f = qobject_cast<frmDhklr*>(FindOpenWindow("frmDhklr"));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(text(f, "CmbClass"), "Tetragonal");
  EXPECT_EQ(box(f, "Txta"), "4.000000");
  EXPECT_EQ(box(f, "Txtb"), "4.000000");
  EXPECT_EQ(box(f, "Txtc"), "6.000000");
  for (const char* name : {"TxtAlpha", "TxtBeta", "TxtGama"}) EXPECT_EQ(box(f, name), "90.000000") << name;
  EXPECT_EQ(box(f, "txtName"), "indexed job");
  EXPECT_EQ(f->SampleName, "indexed job");
  EXPECT_FLOAT_EQ(f->CellParams[2], 6);

  EXPECT_EQ(text(f, "CmbLatt"), "P");
  // The indexing indexes its lines without any centring condition: a centring chosen for an
  // earlier phase would drop lines of the handed cell, so the lattice type becomes P.
  f->CmbLatt->setCurrentIndex(5);
  f->CmbLatt_Click();
  ASSERT_EQ(f->LatticeType, 6);
  // A long edge keeps all ten characters.
  lattice::ReceiveIndexedCell(lattice::kTriclinic, {123.456789, 5, 6, 90, 100, 90}, "triclinic");
  EXPECT_EQ(text(f, "CmbLatt"), "P");
  EXPECT_EQ(f->LatticeType, 1);
  EXPECT_EQ(text(f, "CmbClass"), "Triclinic");
  EXPECT_EQ(box(f, "Txta"), "123.456789");
  EXPECT_EQ(box(f, "TxtBeta"), "100.000000");
  EXPECT_FLOAT_EQ(f->CellParams[0], 123.456789f);
  EXPECT_EQ(FindOpenWindow("frmDhklr"), f);
  // An outcome without a class selects nothing.
  lattice::ReceiveIndexedCell(9, {3, 4, 5, 90, 90, 90}, "other");
  EXPECT_EQ(text(f, "CmbClass"), "Triclinic");
  EXPECT_EQ(box(f, "Txta"), "3.000000");
}

}  // namespace
}  // namespace kestrel::testing
