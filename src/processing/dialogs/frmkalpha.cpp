// The Ladell, single-line, KELD and KELD fast dialogs, the ratio box and energy-dispersive
// refusal shared by the K-alpha2 dialogs, and their makers.
#include "processing/dialogs/frmkalpha.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/seams.h"
#include "processing/dialogs/frmrachinger.h"
#include "processing/kalpha_strips.h"

namespace kestrel::processing {

namespace {

// Every K-alpha2 dialog here shares the Alpha2 source kind, YYK in both slots, the StrippedExists
// flag and the tag "YYK"; only the name, caption and refusal differ. It is constexpr, so it can be
// built inside a constructor's initializer list.
constexpr FrameSpec Alpha2Spec(const char* name, const char* caption, const char* refusal) {
  return {name, caption, SourceKind::Alpha2, refusal, &State::YYK, &State::YYK,
          &State::StrippedExists, 4, "YYK"};
}

// Creates the button with its caption read as Latin-1 and its object name set, so the button can
// be found by name.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(QString::fromLatin1(caption), parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// The two buttons on the last row of a dialog's grid.
void AddButtons(QGridLayout* grid, int row, QPushButton* run, QPushButton* end) {
  // Run goes in column 0 and end in column 1 of the given row. Fixing the size constraint here
  // means each dialog needs no separate call.
  grid->addWidget(run, row, 0);
  grid->addWidget(end, row, 1);
  grid->setSizeConstraint(QLayout::SetFixedSize);
}

// The bar count of a box; a text beyond the 16-bit range shows `message` and gives nullopt.
std::optional<int16_t> BarCount(const QComboBox* box, const char* message) {
  // Only a count that BoxCount cannot give triggers the message; the range each kernel accepts is
  // checked later, by the kernel.
  const std::optional<int16_t> count = BoxCount(box);
  if (!count) platform::MsgBox(message, platform::vbOKOnly);
  return count;
}

}  // namespace

// --- shared ---

KalphaDialog::KalphaDialog(const FrameSpec& spec) : FrameDialog(spec) {}

// Label2 and CmbRatio are created here, so a dialog must call this before it puts them in its
// grid, or the grid would get null pointers.
void KalphaDialog::MakeRatioBox() {
  // The label reads alpha2/alpha1 (%), as its Greek symbol face shows it.
  Label2 = new QLabel(QString::fromUtf8("\u03b12/\u03b11 (%)"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  CmbRatio = MakeListBox(this, "CmbRatio");
  // The ratio list runs from 45 to 55 percent in steps of 1.
  AppendEntries(CmbRatio, 45, 55, 1);
  // The text is set after the list, so filling the list does not replace it.
  CmbRatio->setEditText(QStringLiteral("49.0"));
}

std::optional<double> KalphaDialog::RatioPercent() {
  // Only text that cannot be read as a number is refused here; a readable value outside 45 to 55
  // goes through and is refused by the kernel.
  const std::optional<double> percent = BoxValue(CmbRatio);
  if (!percent) platform::MsgBox(kMsgRatioRange, platform::vbOKOnly);
  return percent;
}

void KalphaDialog::StripRun(const std::function<bool(const Curve& source)>& strip) {
  // The check runs on every Test, so the flag's value at the click is what counts.
  if (S().EnergyDispersive) {
    // Energy values are no angles: refused like an unsuitable curve.
    platform::MsgBox(kMsgNeedsTwoTheta, platform::vbOKOnly);
    // The dialog closes after the message, as on a refused source, and FrameRun is never reached.
    Unload();
    return;
  }
  FrameRun(strip);
}

// --- frmLadell ---

frmLadell::frmLadell()
    : KalphaDialog(Alpha2Spec("frmLadell", "Ladell Method", kMsgLadellRefusal)) {
  FrmHistogram = new QGroupBox(QStringLiteral("Select Histogram"), this);
  FrmHistogram->setObjectName(QStringLiteral("FrmHistogram"));
  static constexpr const char* kBars[3] = {" Three-Bar", " Five-Bar", " Seven-Bar"};
  // The three histogram buttons are stacked in one column inside the group box.
  auto* column = new QVBoxLayout(FrmHistogram);
  for (int i = 0; i < 3; ++i) {
    QRadioButton*& b = Option1[static_cast<std::size_t>(i)];
    b = new QRadioButton(QString::fromLatin1(kBars[i]), FrmHistogram);
    b->setObjectName(QStringLiteral("Option1"));
    b->setProperty("Index", i);
    column->addWidget(b);
    // Each button passes its own index, but the handler ignores it.
    connect(b, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
  }
  // Three-Bar is checked at load, so a Test with no change uses 3 bars.
  Option1[0]->setChecked(true);
  CmdTest = MakeButton(this, "CmdTest", "Test");
  CmdFinish = MakeButton(this, "CmdFinish", "Finish");

  auto* grid = new QGridLayout(this);
  grid->addWidget(FrmHistogram, 0, 0, 1, 2);
  AddButtons(grid, 1, CmdTest, CmdFinish);

  connect(CmdTest, &QPushButton::clicked, this, [this] { CmdTest_Click(); });
  connect(CmdFinish, &QPushButton::clicked, this, [this] { CmdFinish_Click(); });
}

// Nothing is stored on a click; CmdTest_Click reads the buttons at the time of the test.
void frmLadell::Option1_Click(int) {}

void frmLadell::CmdTest_Click() {
  // Button 0 gives 3 and button 1 gives 5. Anything else gives 7, including no button checked.
  const int16_t count = Option1[0]->isChecked() ? 3 : Option1[1]->isChecked() ? 5 : 7;
  StripRun([count](const Curve& source) {
    State& s = S();
    // XX, Npts and StepSize are read from the shared state when the strip runs, not when Test is
    // clicked.
    return static_cast<bool>(LadellStrip(s.XX, source, s.YYK, s.Npts, s.StepSize, count));
  });
}

// FrameEnd uses the Alpha2 spec's flag and tag.
void frmLadell::CmdFinish_Click() { FrameEnd(); }

// --- frmSingleLine ---

frmSingleLine::frmSingleLine()
    : KalphaDialog(Alpha2Spec("frmSingleLine", "Single K-Alpha1(a)", kMsgSingleLineRefusal)) {
  // Word wrap keeps the long caption from widening the fixed-size dialog.
  Label1 = MakeLabel(this, "Label1", "Try to get single line pattern with Lamda= 1.540596");
  Label1->setWordWrap(true);
  // This must come before the grid below, which places Label2 and CmbRatio.
  MakeRatioBox();
  CmdTest = MakeButton(this, "CmdTest", "Test");
  CmdFinish = MakeButton(this, "CmdFinish", "Finish");

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0, 1, 2);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(CmbRatio, 1, 1);
  AddButtons(grid, 2, CmdTest, CmdFinish);

  connect(CmdTest, &QPushButton::clicked, this, [this] { CmdTest_Click(); });
  connect(CmdFinish, &QPushButton::clicked, this, [this] { CmdFinish_Click(); });
}

void frmSingleLine::CmdTest_Click() {
  const std::optional<double> percent = RatioPercent();
  if (!percent) return;
  // The percent becomes a fraction: 49.0 gives 0.49.
  const double ratio = *percent / 100;
  // The kernel refuses a ratio outside 45 to 55 % before any curve changes.
  StripRun([ratio](const Curve& source) {
    State& s = S();
    return static_cast<bool>(SingleLineStrip(s.XX, source, ratio, s.YYK, s.Npts, s.StepSize));
  });
}

void frmSingleLine::CmdFinish_Click() { FrameEnd(); }

// --- frmAlpha2c ---

frmAlpha2c::frmAlpha2c()
    : KalphaDialog(Alpha2Spec("frmAlpha2c", "Alpha2 Strip (KELD)", kMsgKeldRefusal)) {
  MakeRatioBox();
  Label1 = MakeLabel(this, "Label1", "Bar No. in Hitogram");
  Label1->setToolTip(QStringLiteral("Minimum No. of bar is 3."));
  CmbIcode = MakeListBox(this, "CmbIcode");
  // The bar list holds the odd counts from 3 to 55, in steps of 2.
  AppendEntries(CmbIcode, 3, 55, 2);
  CmbIcode->setEditText(QStringLiteral("7"));
  Frame1 = new QGroupBox(QStringLiteral("Satellite"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  static constexpr const char* kCaptions[2] = {"Keep", "Remove"};
  static constexpr const char* kTips[2] = {"K_alpha_1 containing the satellite line.",
                                           "Satellite is eliminated with K_Alpha_2"};
  auto* row = new QHBoxLayout(Frame1);
  // The satellite buttons are not connected to any handler; their state is read only at Test.
  for (int i = 0; i < 2; ++i) {
    QRadioButton*& b = Optsat[static_cast<std::size_t>(i)];
    b = new QRadioButton(QString::fromLatin1(kCaptions[i]), Frame1);
    b->setObjectName(QStringLiteral("Optsat"));
    b->setProperty("Index", i);
    b->setToolTip(QString::fromLatin1(kTips[i]));
    row->addWidget(b);
  }
  // Remove is checked at load, so by default the satellite flag passed to the strip is 0.
  Optsat[1]->setChecked(true);
  CmdTest = MakeButton(this, "CmdTest", "Test");
  CmdFinish = MakeButton(this, "CmdFinish", "Finish");

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label2, 0, 0);
  grid->addWidget(CmbRatio, 0, 1);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(CmbIcode, 1, 1);
  grid->addWidget(Frame1, 2, 0, 1, 2);
  AddButtons(grid, 3, CmdTest, CmdFinish);

  connect(CmdTest, &QPushButton::clicked, this, [this] { CmdTest_Click(); });
  connect(CmdFinish, &QPushButton::clicked, this, [this] { CmdFinish_Click(); });
}

void frmAlpha2c::CmdTest_Click() {
  const std::optional<double> percent = RatioPercent();
  if (!percent) return;
  // The ratio is read first; a bad ratio stops the test before the bar box is read, so only one
  // message appears.
  const std::optional<int16_t> count = BarCount(CmbIcode, kMsgKeldBars);
  if (!count) return;
  const double ratio = *percent / 100;
  const int16_t bars = *count;
  // Keep gives 1 and Remove gives 0.
  const int16_t satellite = Optsat[0]->isChecked() ? 1 : 0;
  // KeldStrip refuses a count outside 1 to 100 before any curve changes.
  StripRun([ratio, bars, satellite](const Curve& source) {
    State& s = S();
    return static_cast<bool>(
        KeldStrip(s.XX, source, s.YYK, s.Npts, s.StepSize, ratio, bars, satellite));
  });
}

void frmAlpha2c::CmdFinish_Click() { FrameEnd(); }

// --- frmAlphaf ---

frmAlphaf::frmAlphaf()
    : KalphaDialog(Alpha2Spec("frmAlphaf", "Alpha2 Strip (KELD fast)", kMsgKeldRefusal)) {
  MakeRatioBox();
  Label1 = MakeLabel(this, "Label1", "Bar No. in Hitogram");
  Label1->setToolTip(QStringLiteral("Minimum No. of bar is 3."));
  CmbIcode = MakeListBox(this, "CmbIcode");
  // The fast variant offers only these seven counts, while a typed count is still accepted.
  AppendEntries(CmbIcode, {3, 5, 7, 9, 15, 25, 55});
  CmbIcode->setEditText(QStringLiteral("7"));
  CmdTest = MakeButton(this, "CmdTest", "Test");
  CmdFinish = MakeButton(this, "CmdFinish", "Finish");

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label2, 0, 0);
  grid->addWidget(CmbRatio, 0, 1);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(CmbIcode, 1, 1);
  AddButtons(grid, 2, CmdTest, CmdFinish);

  connect(CmdTest, &QPushButton::clicked, this, [this] { CmdTest_Click(); });
  connect(CmdFinish, &QPushButton::clicked, this, [this] { CmdFinish_Click(); });
}

void frmAlphaf::CmdTest_Click() {
  const std::optional<double> percent = RatioPercent();
  if (!percent) return;
  // This is the same check as in KELD, but it uses the fast dialog's own message.
  const std::optional<int16_t> count = BarCount(CmbIcode, kMsgKeldFastBars);
  if (!count) return;
  const double ratio = *percent / 100;
  const int16_t bars = *count;
  // KeldFastStrip refuses a count without a table before any curve changes.
  StripRun([ratio, bars](const Curve& source) {
    State& s = S();
    // Unlike KELD, no satellite flag is passed.
    return static_cast<bool>(KeldFastStrip(s.XX, source, s.YYK, s.Npts, s.StepSize, ratio, bars));
  });
}

// All four K-alpha2 dialogs end the same way, through FrameEnd with the YYK spec.
void frmAlphaf::CmdFinish_Click() { FrameEnd(); }

}  // namespace kestrel::processing
