// The five K-alpha2 dialogs on the processing-dialog frame: menu and toolbar openers, the source
// rule, the parameters each passes to its strip, refused values, energy-dispersive data, the end.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>

#include "processing/dialogs/frmkalpha.h"
#include "processing/dialogs/frmrachinger.h"
#include "processing/dialogs/dialog_fixture.h"
#include "processing/pattern_builders.h"
#include "processing/kalpha_strips.h"

namespace kestrel::testing {
namespace {

using namespace processing;

// One K-alpha2 dialog: its Process > Kalpha2 Strip item, buttons, method refusal, and the level a
// constant source settles at in the interior (ratio 49 %, default bars).
struct Alpha2Dialog {
  // Object name used to open, find and check closing of the dialog.
  const char* window;
  // Index of the dialog's entry under mnuAlpha2Remove; kDialogs lists the dialogs in this order, 0
  // to 4.
  int menuItem;
  const char* caption;
  // Rachinger names its buttons CmdRemove and CmdOK; the other four use CmdTest and CmdFinish.
  const char* runButton;
  const char* endButton;
  // Message for an unsuitable source tag; a source that is already stripped gets
  // kMsgStrippedAlready instead.
  const char* refusal;
  double level;  // interior value of a stripped constant 1
};

const Alpha2Dialog kRachinger = {"frmRachinger", 0, "Alpha2 Strip (Rachinger)", "CmdRemove", "CmdOK",
                                 "Rachinger method cann't be used for current Data!", 1 / 1.49};
const Alpha2Dialog kLadell = {"frmLadell", 1, "Ladell Method", "CmdTest", "CmdFinish",
                              "Current plot cann't use Ladell method!", 1 / 1.531627};
const Alpha2Dialog kAlphaf = {"frmAlphaf", 2, "Alpha2 Strip (KELD fast)", "CmdTest", "CmdFinish",
                              " Load data for K-alpha2 strip please!", 1 / 1.49};
const Alpha2Dialog kAlpha2c = {"frmAlpha2c", 3, "Alpha2 Strip (KELD)", "CmdTest", "CmdFinish",
                               " Load data for K-alpha2 strip please!", 1 / 1.49};
// The 1.0 is not used: Level computes this dialog's value from its kernel.
const Alpha2Dialog kSingleLine = {"frmSingleLine", 4, "Single K-Alpha1(a)", "CmdTest", "CmdFinish",
                                  "Current plot cann't do K-alpha2 strip!", 1.0};  // see below
const Alpha2Dialog kDialogs[] = {kRachinger, kLadell, kAlphaf, kAlpha2c, kSingleLine};

constexpr int16_t kPoints = 600;  // 20 to 32 degrees at 0.02
// Far from both ends of the 600 points, where edge effects might move the value.
constexpr long kInterior = 500;

class KalphaDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Yint, YYS, YYR, YYC and YYK hold 100, 200, 300, 400 and 500; the refusal checks rely on YYK
    // still being 500.
    FillConstantPattern(kPoints);
  }
  QWidget* open(const Alpha2Dialog& d) {
    return choose("mnuAlpha2Remove", d.menuItem, d.window);
  }
  // The single-line strip scales a constant by its bar sum, about 1.02.
  static double Level(const Alpha2Dialog& d) {
    if (std::string(d.window) != "frmSingleLine") return d.level;
    DynArray1<double> offset(kSingleLineBarRoom), weight(kSingleLineBarRoom);
    int16_t count = 0;
    KernelWork work;
    ScriptedSeams quiet;
    SingleLineKernel(0.49, offset, weight, count, work);
    double sum = 0;
    for (long b = 1; b <= count; ++b) sum += weight(b);
    return sum;
  }
  // Messages other than the single-line kernel's report.
  std::vector<std::string> refusals() const {
    std::vector<std::string> out;
    for (const std::string& p : seams_->prompts())
      if (p != kMsgKernelFinished) out.push_back(p);
    return out;
  }
};

TEST_F(KalphaDialogs, MenuOpensEachDialogRecordedWithItsCaptionAbovePeaks) {
  for (const auto& d : kDialogs) {
    SCOPED_TRACE(d.window);
    State& s = S();
    s.PeaksValid = true;
    W().DialogActive = false;
    QWidget* dialog = open(d);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toLatin1().toStdString(), d.caption);
    EXPECT_EQ(W().ActiveDialog.data(), dialog);
    EXPECT_TRUE(W().DialogActive);
    // Opening from the menu clears PeaksValid, records the dialog and sets DialogActive.
    EXPECT_FALSE(s.PeaksValid);
    EXPECT_EQ(dialog->pos(), QPoint(600, 150));
    dialog->close();
    // Deletion is flushed so that the next open creates a new window.
    FlushDeletes();
  }
}

// The toolbar button opens the KELD dialog but leaves DialogActive, PeaksValid and the recorded
// dialog as they were.
TEST_F(KalphaDialogs, ToolbarAlpha2OpensTheKeldDialogWithoutRecording) {
  State& s = S();
  W().DialogActive = false;
  s.PeaksValid = true;
  auto* toolbar = chart_->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
  ASSERT_NE(toolbar, nullptr);
  QAction* button = nullptr;
  // The loop keeps the last action named "Alpha2"; the assertion below requires that one exists.
  for (QAction* a : toolbar->actions())
    if (a->objectName() == QStringLiteral("Alpha2")) button = a;
  ASSERT_NE(button, nullptr);
  button->trigger();
  QWidget* dialog = FindOpenWindow("frmAlpha2c");
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(dynamic_cast<frmAlpha2c*>(dialog), nullptr);
  EXPECT_FALSE(W().DialogActive);
  EXPECT_TRUE(s.PeaksValid);
  EXPECT_EQ(W().ActiveDialog.data(), nullptr);
}

struct SourceRow {
  const char* tag;
  const char* overlay;  // nullptr when refused
  float value;          // the constant of the curve read
  bool strippedAlready;
};

// The four accepted curves map to overlay tags TK, SK, RK and CK. YYK is refused by every dialog
// with the already-stripped message; the rest get each dialog's own refusal.
constexpr SourceRow kSources[] = {
    {"Yint", "TK", 100, false}, {"YYS", "SK", 200, false},  {"YYR", "RK", 300, false},
    {"YYC", "CK", 400, false},  {"YYK", nullptr, 0, true},  {"YYD", nullptr, 0, false},
    {"TS", nullptr, 0, false},  {"TK", nullptr, 0, false},  {"YYF", nullptr, 0, false},
};

TEST_F(KalphaDialogs, SourceTagChoosesTheCurveAndOverlayOrTheRefusal) {
  for (const auto& d : kDialogs) {
    // Computed once per dialog, since it depends only on the dialog and not on the source.
    const double level = Level(d);
    for (const auto& row : kSources) {
      SCOPED_TRACE(std::string(d.window) + " on " + row.tag);
      // Refilled for each row because a successful run overwrites YYK.
      FillConstantPattern(kPoints);
      State& s = S();
      s.StrippedExists = false;
      s.SinglePlot = true;
      // Disabled here so that a success is seen enabling plot-menu item 4 again.
      chart_->MenuItem("mnuPlot", 4)->setEnabled(false);
      seams_->messages.clear();
      s.PlotTag = row.tag;
      QWidget* dialog = open(d);
      ASSERT_NE(dialog, nullptr);
      click(dialog, d.runButton);
      if (row.overlay) {
        EXPECT_TRUE(refusals().empty());
        // The expected value is the source constant times the level, for example 200 / 1.49 ≈
        // 134.2 for YYS under Rachinger, with a relative tolerance of 1e-4.
        EXPECT_NEAR(s.YYK(kInterior), row.value * level, row.value * level * 1e-4);
        EXPECT_EQ(s.PlotTag, row.overlay);
        EXPECT_TRUE(s.StrippedExists);
        EXPECT_FALSE(s.SinglePlot);
        EXPECT_TRUE(plotItemEnabled(4));
        EXPECT_FALSE(gone(d.window)) << "the dialog stays open for further runs";
        dialog->close();
        FlushDeletes();
      } else {
        const char* message = row.strippedAlready ? kMsgStrippedAlready : d.refusal;
        EXPECT_EQ(refusals(), std::vector<std::string>{message});
        EXPECT_EQ(s.YYK(kInterior), 500.0f);
        EXPECT_EQ(s.PlotTag, row.tag);
        EXPECT_FALSE(s.StrippedExists);
        EXPECT_TRUE(s.SinglePlot);
        // A refused source closes the dialog and clears DialogActive.
        EXPECT_FALSE(W().DialogActive);
        EXPECT_TRUE(gone(d.window));
      }
    }
  }
}

// A second run reads the source tag of the first, whatever the chart shows by then.
TEST_F(KalphaDialogs, LaterRunsKeepTheFirstSourceTag) {
  State& s = S();
  QWidget* dialog = open(kAlphaf);
  click(dialog, "CmdTest");
  // TK shows that the first run read the raw curve, Yint at 100.
  ASSERT_EQ(s.PlotTag, "TK");
  // A tag that would be refused if it were read now.
  s.PlotTag = "YYK";
  type(dialog, "CmbRatio", "50");
  click(dialog, "CmdTest");
  EXPECT_EQ(s.PlotTag, "TK");
  // Ratio 50 % on Yint 100 gives 100 / 1.5 ≈ 66.67; the tag goes back to the TK overlay.
  EXPECT_NEAR(s.YYK(kInterior), 100 / 1.5, 1e-3);
}

TEST_F(KalphaDialogs, EndPlotsTheStrippedCurveAloneAndCloses) {
  for (const auto& d : kDialogs) {
    SCOPED_TRACE(d.window);
    State& s = S();
    s.PlotTag = "Yint";
    s.StrippedExists = false;
    QWidget* dialog = open(d);
    click(dialog, d.runButton);
    ASSERT_TRUE(s.StrippedExists);
    // Ending after a run shows the stripped curve alone and closes the dialog.
    click(dialog, d.endButton);
    EXPECT_EQ(s.PlotTag, "YYK");
    EXPECT_TRUE(s.SinglePlot);
    EXPECT_FALSE(W().DialogActive);
    EXPECT_TRUE(gone(d.window));
  }
}

TEST_F(KalphaDialogs, EndWithoutAnyStripOnlyCloses) {
  for (const auto& d : kDialogs) {
    SCOPED_TRACE(d.window);
    State& s = S();
    s.PlotTag = "Yint";
    s.StrippedExists = false;
    s.SinglePlot = false;
    // With no strip made, ending changes neither the tag nor SinglePlot.
    click(open(d), d.endButton);
    EXPECT_EQ(s.PlotTag, "Yint");
    EXPECT_FALSE(s.SinglePlot);
    EXPECT_TRUE(gone(d.window));
  }
}

// Energy values are not angles: every dialog refuses them as it refuses an unsuitable curve.
TEST_F(KalphaDialogs, EnergyDispersiveDataAreRefusedAndTheDialogCloses) {
  for (const auto& d : kDialogs) {
    SCOPED_TRACE(d.window);
    State& s = S();
    s.EnergyDispersive = true;
    s.StrippedExists = false;
    s.PlotTag = "Yint";
    seams_->messages.clear();
    click(open(d), d.runButton);
    // The prompt list holds just this message; no kernel report appears, even for the single-line
    // dialog.
    EXPECT_EQ(seams_->prompts(), std::vector<std::string>{kMsgNeedsTwoTheta});
    EXPECT_EQ(s.YYK(kInterior), 500.0f);
    EXPECT_EQ(s.PlotTag, "Yint");
    EXPECT_FALSE(s.StrippedExists);
    EXPECT_FALSE(W().DialogActive);
    EXPECT_TRUE(gone(d.window));
  }
}

// Typed values a strip cannot take: the message, the dialog stays open, nothing else changes.
TEST_F(KalphaDialogs, RefusedValuesLeaveEverythingAndKeepTheDialogOpen) {
  struct Case {
    const Alpha2Dialog* dialog;
    const char* box;
    const char* text;
    const char* message;
  };
  // The table shows the rules: KELD refuses bar counts 0, 101, negatives and 99999; the fast strip
  // refuses 8 and an empty box; single line refuses ratios 44.9, 60 and text; Rachinger and KELD
  // refuse -10, 150 and 1e300. 1e999 is beyond the double range.
  const Case cases[] = {
      {&kAlpha2c, "CmbIcode", "0", kMsgKeldBars},
      {&kAlpha2c, "CmbIcode", "101", kMsgKeldBars},
      {&kAlpha2c, "CmbIcode", "-7", kMsgKeldBars},
      {&kAlpha2c, "CmbIcode", "99999", kMsgKeldBars},
      {&kAlphaf, "CmbIcode", "8", kMsgKeldFastBars},
      {&kAlphaf, "CmbIcode", "99999", kMsgKeldFastBars},
      {&kAlphaf, "CmbIcode", "", kMsgKeldFastBars},
      {&kSingleLine, "CmbRatio", "44.9", kMsgSingleLineRatio},
      {&kSingleLine, "CmbRatio", "60", kMsgSingleLineRatio},
      {&kSingleLine, "CmbRatio", "abc", kMsgSingleLineRatio},
      {&kRachinger, "CmbRatio", "-10", kMsgRatioRange},
      {&kRachinger, "CmbRatio", "1e300", kMsgRatioRange},
      {&kAlpha2c, "CmbRatio", "150", kMsgRatioRange},
      {&kAlphaf, "CmbRatio", "1e999", kMsgRatioRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dialog->window) + " " + c.box + " '" + c.text + "'");
    State& s = S();
    s.PlotTag = "Yint";
    s.StrippedExists = false;
    // Reset so that the check below proves the open set it and the refusal left it set.
    W().DialogActive = false;
    seams_->messages.clear();
    QWidget* dialog = open(*c.dialog);
    type(dialog, c.box, c.text);
    click(dialog, c.dialog->runButton);
    // The message list is compared as a whole, so no kernel report may come before the refusal.
    EXPECT_EQ(seams_->prompts(), std::vector<std::string>{c.message});
    EXPECT_EQ(s.YYK(kInterior), 500.0f);
    EXPECT_EQ(s.PlotTag, "Yint");
    EXPECT_FALSE(s.StrippedExists);
    EXPECT_TRUE(W().DialogActive);
    EXPECT_FALSE(gone(c.dialog->window));
    dialog->close();
    FlushDeletes();
  }
}

TEST_F(KalphaDialogs, StepOfZeroIsRefusedByEveryDialog) {
  for (const auto& d : kDialogs) {
    SCOPED_TRACE(d.window);
    State& s = S();
    // A zero step is refused with its own message, and unlike an unsuitable source it keeps the
    // dialog open.
    s.StepSize = 0;
    s.PlotTag = "Yint";
    s.StrippedExists = false;
    seams_->messages.clear();
    QWidget* dialog = open(d);
    click(dialog, d.runButton);
    EXPECT_EQ(seams_->prompts(), std::vector<std::string>{kMsgStepSize});
    EXPECT_EQ(s.YYK(kInterior), 500.0f);
    EXPECT_FALSE(s.StrippedExists);
    EXPECT_FALSE(gone(d.window));
    dialog->close();
    FlushDeletes();
  }
}

TEST_F(KalphaDialogs, SingleLineReportsItsKernelOncePerTest) {
  QWidget* dialog = open(kSingleLine);
  click(dialog, "CmdTest");
  click(dialog, "CmdTest");
  EXPECT_EQ(seams_->prompts(),
            (std::vector<std::string>{kMsgKernelFinished, kMsgKernelFinished}));
  // The two runs both report their kernel, and both read the raw curve into the TK overlay.
  EXPECT_EQ(S().PlotTag, "TK");
}

// --- what each dialog passes to its strip ---

// A doublet pattern on which different parameters give different curves.
void FillDoublets() {
  State& s = S();
  s.Npts = 1500;
  s.StepSize = 0.02f;
  for (long i = 1; i <= s.Npts; ++i) {
    const double x = 20.0 + 0.02 * static_cast<double>(i - 1);
    s.XX(i) = static_cast<float>(x);
    double y = 30;
    for (double c : {28.0, 41.5}) {
      const double u1 = (x - c) / 0.1;
      const double u2 = (x - c - 0.1 * c / 30) / 0.1;
      y += 1000 / (1 + 4 * u1 * u1) + 500 / (1 + 4 * u2 * u2);
    }
    s.Yint(i) = static_cast<float>(y);
  }
}

using Expected = std::function<void(Curve& out)>;

// Computes the reference curve by calling the strip directly and compares every point for exact
// equality; the first mismatch stops the comparison.
void ExpectSameCurve(const Curve& got, const Expected& make) {
  auto want = std::make_unique<Curve>();
  ScriptedSeams quiet;
  make(*want);
  for (long i = 1; i <= S().Npts; ++i) ASSERT_EQ(got(i), (*want)(i)) << i;
}

TEST_F(KalphaDialogs, EachDialogPassesItsControlsToItsStrip) {
  struct Case {
    const char* name;
    const Alpha2Dialog* dialog;
    std::function<void(QWidget*)> set;
    Expected expected;
  };
  // Clicks the radio button with the given object name whose "Index" property matches; nothing is
  // clicked if no button matches.
  auto radio = [](const char* name, int index) {
    return [name, index](QWidget* dialog) {
      for (auto* b : dialog->findChildren<QRadioButton*>(QString::fromLatin1(name)))
        if (b->property("Index").toInt() == index) b->click();
    };
  };
  // Ladell options 0, 1 and 2 pass 3, 5 and 7 bars. KELD's Remove (index 1, preset) passes 0 and
  // Keep passes 1. Ratios pass as fractions. A typed bar count of 6.5 becomes 6. Rachinger passes
  // the anode's list index: Cu is 3, Mo is 4.
  const Case cases[] = {
      {"Ladell three bars (preset)", &kLadell, [](QWidget*) {},
       [](Curve& o) { const State& s = S(); LadellStrip(s.XX, s.Yint, o, s.Npts, s.StepSize, 3); }},
      {"Ladell five bars", &kLadell, radio("Option1", 1),
       [](Curve& o) { const State& s = S(); LadellStrip(s.XX, s.Yint, o, s.Npts, s.StepSize, 5); }},
      {"Ladell seven bars", &kLadell, radio("Option1", 2),
       [](Curve& o) { const State& s = S(); LadellStrip(s.XX, s.Yint, o, s.Npts, s.StepSize, 7); }},
      {"KELD defaults: 49 %, 7 bars, remove", &kAlpha2c, [](QWidget*) {},
       [](Curve& o) { const State& s = S(); KeldStrip(s.XX, s.Yint, o, s.Npts, s.StepSize, 0.49, 7, 0); }},
      {"KELD keep, 4 bars typed, 52 %", &kAlpha2c,
       [&](QWidget* w) { radio("Optsat", 0)(w); type(w, "CmbIcode", "4"); type(w, "CmbRatio", "52"); },
       [](Curve& o) { const State& s = S(); KeldStrip(s.XX, s.Yint, o, s.Npts, s.StepSize, 0.52, 4, 1); }},
      {"KELD count 6.5 rounds to 6", &kAlpha2c, [](QWidget* w) { type(w, "CmbIcode", "6.5"); },
       [](Curve& o) { const State& s = S(); KeldStrip(s.XX, s.Yint, o, s.Npts, s.StepSize, 0.49, 6, 0); }},
      {"KELD fast 25 bars, 47 %", &kAlphaf,
       [](QWidget* w) { type(w, "CmbIcode", "25"); type(w, "CmbRatio", "47"); },
       [](Curve& o) { const State& s = S(); KeldFastStrip(s.XX, s.Yint, o, s.Npts, s.StepSize, 0.47, 25); }},
      {"single line 51 %", &kSingleLine, [](QWidget* w) { type(w, "CmbRatio", "51"); },
       [](Curve& o) { const State& s = S(); SingleLineStrip(s.XX, s.Yint, 0.51, o, s.Npts, s.StepSize); }},
      {"Rachinger preset: 49 %, Cu", &kRachinger, [](QWidget*) {},
       [](Curve& o) { const State& s = S(); RachingerStrip(s.XX, s.Yint, o, s.Npts, s.StepSize, 0.49f, 3); }},
      {"Rachinger Mo, 53 %", &kRachinger,
       [](QWidget* w) { w->findChild<QComboBox*>(QStringLiteral("CmbRad"))->setCurrentIndex(4);
                        type(w, "CmbRatio", "53"); },
       [](Curve& o) { const State& s = S(); RachingerStrip(s.XX, s.Yint, o, s.Npts, s.StepSize, 0.53f, 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Refilled for each case because each run overwrites YYK.
    FillDoublets();
    S().PlotTag = "Yint";
    QWidget* dialog = open(*c.dialog);
    ASSERT_NE(dialog, nullptr);
    c.set(dialog);
    click(dialog, c.dialog->runButton);
    // TK shows that Yint was accepted as the source before the curves are compared.
    ASSERT_EQ(S().PlotTag, "TK");
    ExpectSameCurve(S().YYK, c.expected);
    dialog->close();
    FlushDeletes();
  }
}

// --- controls at load ---

TEST_F(KalphaDialogs, ControlsAtLoad) {
  // Ratio entries 45 to 55 carry a leading space, while the preset text is "49.0".
  const std::vector<std::string> ratios = {" 45", " 46", " 47", " 48", " 49", " 50",
                                           " 51", " 52", " 53", " 54", " 55"};
  // Ladell is left out because it has no ratio box.
  for (const Alpha2Dialog* d : {&kRachinger, &kAlphaf, &kAlpha2c, &kSingleLine}) {
    SCOPED_TRACE(d->window);
    QWidget* dialog = open(*d);
    EXPECT_EQ(entries(dialog, "CmbRatio"), ratios);
    EXPECT_EQ(text(dialog, "CmbRatio"), "49.0");
    EXPECT_EQ(control<QLabel>(dialog, "Label2")->text(), QString::fromUtf8("\u03b12/\u03b11 (%)"));
    dialog->close();
    FlushDeletes();
  }

  QWidget* rachinger = open(kRachinger);
  auto* rad = control<QComboBox>(rachinger, "CmbRad");
  EXPECT_FALSE(rad->isEditable()) << "the anode is picked from the list only";
  EXPECT_EQ(entries(rachinger, "CmbRad"), (std::vector<std::string>{"Cr", "Fe", "Co", "Cu", "Mo", "Ag"}));
  EXPECT_EQ(rad->currentIndex(), 3);
  EXPECT_EQ(control<QLabel>(rachinger, "LblRadiation")->text(), QStringLiteral("Radiation Type"));

  QWidget* keld = open(kAlpha2c);
  std::vector<std::string> odd;
  // Odd bar counts 3 to 55 give 27 entries.
  for (int n = 3; n <= 55; n += 2) odd.push_back(" " + std::to_string(n));
  EXPECT_EQ(entries(keld, "CmbIcode"), odd);
  EXPECT_EQ(text(keld, "CmbIcode"), "7");
  EXPECT_EQ(control<QLabel>(keld, "Label1")->toolTip(), QStringLiteral("Minimum No. of bar is 3."));
  EXPECT_EQ(control<QGroupBox>(keld, "Frame1")->title(), QStringLiteral("Satellite"));
  for (auto* b : keld->findChildren<QRadioButton*>(QStringLiteral("Optsat"))) {
    const bool remove = b->property("Index").toInt() == 1;
    EXPECT_EQ(b->text(), remove ? QStringLiteral("Remove") : QStringLiteral("Keep"));
    // Only Remove, at index 1, is checked at load, matching the 0 passed in the KELD defaults
    // case.
    EXPECT_EQ(b->isChecked(), remove);
  }

  QWidget* fast = open(kAlphaf);
  EXPECT_EQ(entries(fast, "CmbIcode"),
            (std::vector<std::string>{" 3", " 5", " 7", " 9", " 15", " 25", " 55"}));
  EXPECT_EQ(text(fast, "CmbIcode"), "7");

  QWidget* ladell = open(kLadell);
  EXPECT_EQ(control<QGroupBox>(ladell, "FrmHistogram")->title(), QStringLiteral("Select Histogram"));
  const auto options = ladell->findChildren<QRadioButton*>(QStringLiteral("Option1"));
  ASSERT_EQ(options.size(), 3);
  for (auto* b : options) {
    const int index = b->property("Index").toInt();
    EXPECT_EQ(b->text().toLatin1().toStdString(),
              (std::array<std::string, 3>{" Three-Bar", " Five-Bar", " Seven-Bar"}[static_cast<std::size_t>(index)]));
    EXPECT_EQ(b->isChecked(), index == 0);
  }

  QWidget* single = open(kSingleLine);
  EXPECT_EQ(control<QLabel>(single, "Label1")->text(),
            QStringLiteral("Try to get single line pattern with Lamda= 1.540596"));
}

}  // namespace
}  // namespace kestrel::testing
