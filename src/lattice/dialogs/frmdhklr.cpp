// The lattice window: controls, load sequence, ties between cell boxes, radiation choice, and
// the Calculate, Peak Match and Refine Cell buttons over the lattice engines.
#include "lattice/dialogs/frmdhklr.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

#include "platform/seams.h"
#include "platform/vbtext.h"
#include "processing/dialogs/frame.h"      // MakeListBox, TextValue, Hourglass, PlotAlone
#include "processing/dialogs/radiation.h"  // the wavelength table
#include "processing/dialogs/frmwavel.h"   // kMsgSelectRadiation, kDefaultDetectorAngle
#include "workspace/frmeditor.h"
#include "workspace/openers.h"
#include "store/state.h"

namespace kestrel::lattice {

namespace {

using platform::MsgBox;

// Refuses typing beyond a length; text set from code is kept whole.
class TypingLimit : public QValidator {
 public:
  TypingLimit(int length, QObject* parent) : QValidator(parent), length_(length) {}
  State validate(QString& input, int&) const override {
    // Only the length is checked: any characters pass, and an edit that would make the text longer
    // than length_ is refused outright.
    return input.size() <= length_ ? Acceptable : Invalid;
  }

 private:
  int length_;
};

std::string Latin1(const QString& text) { return text.toLatin1().toStdString(); }
std::string BoxText(const QLineEdit* box) { return Latin1(box->text()); }
QString FromLatin1(const std::string& text) { return QString::fromLatin1(text.c_str()); }

// The number a text begins with; 0 for none and for a magnitude beyond the double range.
double Value(const std::string& text) { return processing::TextValue(text).value_or(0.0); }
// Reads the box text through TextValue: " 1.540598" gives 1.540598, and an empty box gives 0.
double Value(const QLineEdit* box) { return Value(BoxText(box)); }

// Position of the chosen entry, or -1 while the box holds typed text instead.
int ListPosition(const QComboBox* box) {
  // An editable combo box can keep a current index while the user has typed other text, so the
  // shown text must equal that entry. Example: entry "Hexagonal" selected but "Hex" typed gives
  // -1, and callers adding 1 get class 0.
  const int i = box->currentIndex();
  return (i >= 0 && box->currentText() == box->itemText(i)) ? i : -1;
}

// The shortest decimal text that reads back as the same value.
template <typename T>
std::string ShortestText(T value) {
  // to_chars would otherwise write "inf" or "nan", which the boxes cannot read back as a number.
  if (!std::isfinite(value)) return "0";
  char buf[64];
  // to_chars with no format gives the shortest text that round-trips for T; with T = float,
  // 1.540598f prints as "1.540598", not as the longer double expansion.
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

QLineEdit* MakeBox(QWidget* parent, const char* name, const char* text, int typingLimit) {
  auto* box = new QLineEdit(QString::fromLatin1(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  // A limit of 0 installs no validator, so the wavelength, range and match boxes take any length.
  if (typingLimit > 0) box->setValidator(new TypingLimit(typingLimit, box));
  return box;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  // A null name leaves the object name empty; such labels exist only for the layout.
  if (name) label->setObjectName(QString::fromLatin1(name));
  return label;
}

// Angles written into the angle boxes when a class is chosen; nullptr for none.
const char* const* ClassAngles(int16_t cls) {
  static const char* const right[3] = {"90", "90", "90"};
  static const char* const hexagonal[3] = {"90", "90", "120"};
  // Any other class returns nullptr, and the angle boxes keep whatever text they hold.
  if (cls == kOrthorhombic || cls == kTetragonal || cls == kCubic) return right;
  if (cls == kHexagonal) return hexagonal;
  return nullptr;
}

// Cell boxes tied to a changed box (0..5) by class.
std::vector<int> TiedBoxes(int16_t cls, int box) {
  // Tetragonal and hexagonal tie a with b (boxes 0, 1) and alpha with beta (boxes 3, 4); c and
  // gamma stand alone.
  if (cls == kTetragonal || cls == kHexagonal) {
    switch (box) {
      case 0: return {1};
      case 1: return {0};
      case 3: return {4};
      case 4: return {3};
      default: return {};
    }
  }
  if (cls == kRhombohedral || cls == kCubic) {
    // All three boxes of the changed box's group are tied: edges 0..2 or angles 3..5. Example: box
    // 4 (beta) gives first = 3 and returns {3, 5}.
    const int first = box < 3 ? 0 : 3;
    std::vector<int> out;
    for (int i = first; i < first + 3; ++i)
      if (i != box) out.push_back(i);
    return out;
  }
  return {};
}

// The curve a plot tag names alone on the chart, or nullptr.
const Curve* TaggedCurve(const std::string& tag) {
  // An unknown or empty tag returns nullptr; Peak Match then warns that it has no curve to plot.
  State& s = S();
  if (tag == "YYK") return &s.YYK;
  if (tag == "YYC") return &s.YYC;
  if (tag == "YYS") return &s.YYS;
  if (tag == "YYR") return &s.YYR;
  if (tag == "Yint") return &s.Yint;
  return nullptr;
}

// Clamps the state's peak count into 0..kMaxPeaks; the spans and loops over the peak arrays use
// this value.
long PeaksInUse() { return std::clamp<long>(S().PeakCount, 0, kMaxPeaks); }

}  // namespace

// Function-local static, so the calculated lines and the last match outlive the window, which
// deletes itself on close, and are found again by the next window.
LatticeLists& LatticeData() {
  static LatticeLists data;
  return data;
}

frmDhklr::frmDhklr() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("frmDhklr"));
  setWindowTitle(QStringLiteral("Lattice -> D and 2theta"));
  // Closing deletes the window; each new window reloads its values in Form_Load.
  setAttribute(Qt::WA_DeleteOnClose);

  // --- phase ---
  auto* phase = new QGroupBox(QStringLiteral("Phase"), this);
  txtName = MakeBox(phase, "txtName", "SiO2 (Quartz)", 80);
  CmbClass = processing::MakeListBox(phase, "CmbClass");
  // The edit text set here shows until Form_Load fills the list and selects an entry.
  CmbClass->setEditText(QStringLiteral("Hexagonal"));
  CmbLatt = processing::MakeListBox(phase, "CmbLatt");
  CmbLatt->setEditText(QStringLiteral("P"));
  auto* phaseGrid = new QGridLayout(phase);
  phaseGrid->addWidget(MakeLabel(phase, nullptr, QStringLiteral("Sample Name")), 0, 0);
  phaseGrid->addWidget(txtName, 0, 1, 1, 3);
  phaseGrid->addWidget(MakeLabel(phase, nullptr, QStringLiteral("Symmetry Class")), 1, 0);
  phaseGrid->addWidget(CmbClass, 1, 1);
  phaseGrid->addWidget(MakeLabel(phase, nullptr, QStringLiteral("Lattice Type")), 1, 2);
  phaseGrid->addWidget(CmbLatt, 1, 3);

  // --- cell ---
  auto* cellGroup = new QGroupBox(QStringLiteral("Cell parameter"), this);
  Txta = MakeBox(cellGroup, "Txta", "4.9168", 8);
  Txtb = MakeBox(cellGroup, "Txtb", "4.9168", 8);
  Txtc = MakeBox(cellGroup, "Txtc", "5.4089", 8);
  TxtAlpha = MakeBox(cellGroup, "TxtAlpha", "90.0", 8);
  TxtBeta = MakeBox(cellGroup, "TxtBeta", "90.0", 8);
  TxtGama = MakeBox(cellGroup, "TxtGama", "120", 8);
  auto* cellGrid = new QGridLayout(cellGroup);
  const QString cellLabels[6] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                 QString(QChar(0x03B1)), QString(QChar(0x03B2)), QString(QChar(0x03B3))};
  // The boxes come in the order a, b, c, alpha, beta, gamma; indices 0..5 index CellParams and
  // TiedBoxes in the same order.
  const auto boxes = cellBoxes();
  for (int i = 0; i < 6; ++i) {
    // Row i / 3 puts the edges on row 0 and the angles on row 1; column (i % 3) * 2 pairs each
    // label with its box to its right.
    cellGrid->addWidget(MakeLabel(cellGroup, nullptr, cellLabels[i]), i / 3, (i % 3) * 2, Qt::AlignRight);
    cellGrid->addWidget(boxes[static_cast<std::size_t>(i)], i / 3, (i % 3) * 2 + 1);
  }

  // --- wavelength ---
  auto* wave = new QGroupBox(QStringLiteral("Wavelength"), this);
  LblRad = MakeLabel(wave, "LblRad", QStringLiteral("Radiation Type"));
  CmbRad = processing::MakeListBox(wave, "CmbRad");
  CmbRad->setEditText(QStringLiteral("Target"));
  static constexpr const char* kLines[3] = {"Average", "Alpha1", "Beta"};
  auto* lineGroup = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(kLines[i]), wave);
    b->setObjectName(QStringLiteral("OptA"));
    // Button ids 0..2 match the index OptA_Click receives; Alpha1 (index 1) starts checked.
    b->setProperty("Index", i);
    lineGroup->addButton(b, i);
    OptA[static_cast<std::size_t>(i)] = b;
  }
  OptA[1]->setChecked(true);
  LblWvl = MakeLabel(wave, "LblWvl", QStringLiteral("WaveLength"));
  TxtWvl = MakeBox(wave, "TxtWvl", " 1.540598", 0);
  auto* waveGrid = new QGridLayout(wave);
  waveGrid->addWidget(LblRad, 0, 0);
  waveGrid->addWidget(CmbRad, 0, 1);
  auto* lines = new QHBoxLayout();
  for (QRadioButton* b : OptA) lines->addWidget(b);
  waveGrid->addLayout(lines, 1, 0, 1, 2);
  waveGrid->addWidget(LblWvl, 2, 0);
  waveGrid->addWidget(TxtWvl, 2, 1);

  // --- range and Calculate ---
  Lbl2QStart = MakeLabel(this, "Lbl2QStart", QStringLiteral("2Theta Start"));
  Txt2Qstart = MakeBox(this, "Txt2Qstart", " 10", 0);
  Lbl2QEnd = MakeLabel(this, "Lbl2QEnd", QStringLiteral("2Theta End"));
  Txt2QEnd = MakeBox(this, "Txt2QEnd", " 140.0", 0);
  CmdDhkl = new QPushButton(QStringLiteral("Calculate"), this);
  CmdDhkl->setObjectName(QStringLiteral("CmdDhkl"));

  // --- matching ---
  auto* match = new QGroupBox(QStringLiteral("Match Exp. Peaks"), this);
  LblMatch = MakeLabel(match, "LblMatch", QStringLiteral("2theta error"));
  TxtMatch = MakeBox(match, "TxtMatch", " 0.05", 0);
  TxtMatch->setToolTip(QStringLiteral("Input difference of experimental and calculated 2theta in degree."));
  Chkhkl = new QCheckBox(QStringLiteral("Display hkl"), match);
  Chkhkl->setObjectName(QStringLiteral("Chkhkl"));
  Chkhkl->setChecked(true);
  CmdMatch = new QPushButton(QStringLiteral("Peak Match"), match);
  CmdMatch->setObjectName(QStringLiteral("CmdMatch"));
  CmdRefine = new QPushButton(QStringLiteral("Refine Cell"), match);
  CmdRefine->setObjectName(QStringLiteral("CmdRefine"));
  // Stays hidden until a Peak Match has finished.
  CmdRefine->setVisible(false);
  TxtMatch->setMaximumWidth(90);
  auto* matchRow = new QHBoxLayout(match);
  matchRow->addWidget(LblMatch);
  matchRow->addWidget(TxtMatch);
  matchRow->addSpacing(12);
  matchRow->addWidget(Chkhkl);
  matchRow->addStretch(1);
  matchRow->addWidget(CmdMatch);
  matchRow->addWidget(CmdRefine);

  auto* range = new QGridLayout();
  range->addWidget(Lbl2QStart, 0, 0);
  range->addWidget(Txt2Qstart, 0, 1);
  range->addWidget(Lbl2QEnd, 1, 0);
  range->addWidget(Txt2QEnd, 1, 1);
  range->addWidget(CmdDhkl, 2, 0, 1, 2);
  auto* grid = new QGridLayout(this);
  grid->addWidget(phase, 0, 0, 1, 2);
  grid->addWidget(cellGroup, 1, 0, 1, 2);
  grid->addWidget(wave, 2, 0);
  grid->addLayout(range, 2, 1);
  grid->addWidget(match, 3, 0, 1, 2);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // --- events ---
  connect(CmbClass, &QComboBox::activated, this, [this] { CmbClass_Click(); });
  connect(CmbClass, &QComboBox::editTextChanged, this, [this] { CmbClass_Change(); });
  connect(CmbLatt, &QComboBox::activated, this, [this] { CmbLatt_Click(); });
  connect(CmbLatt, &QComboBox::editTextChanged, this, [this] { CmbLatt_Click(); });
  connect(CmbRad, &QComboBox::activated, this, [this] { CmbRad_Click(); });
  for (int i = 0; i < 3; ++i)
    connect(OptA[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { OptA_Click(i); });
  for (int i = 0; i < 6; ++i)
    connect(boxes[static_cast<std::size_t>(i)], &QLineEdit::textChanged, this, [this, i] { CellBox_Change(i); });
  // These four keep the window's values in step with typing.
  connect(txtName, &QLineEdit::textChanged, this, [this] { SampleName = BoxText(txtName); });
  connect(Txt2Qstart, &QLineEdit::textChanged, this, [this] { RangeStart = static_cast<float>(Value(Txt2Qstart)); });
  connect(Txt2QEnd, &QLineEdit::textChanged, this, [this] { RangeEnd = static_cast<float>(Value(Txt2QEnd)); });
  connect(TxtWvl, &QLineEdit::textChanged, this, [this] { LatticeWaveLength = static_cast<float>(Value(TxtWvl)); });
  connect(CmdDhkl, &QPushButton::clicked, this, [this] { CmdDhkl_Click(); });
  connect(CmdMatch, &QPushButton::clicked, this, [this] { CmdMatch_Click(); });
  connect(CmdRefine, &QPushButton::clicked, this, [this] { CmdRefine_Click(); });
  // A click into these boxes empties them.
  for (QLineEdit* box : {txtName, Txta, Txtb, Txtc, TxtAlpha, TxtBeta, TxtGama, Txt2Qstart, Txt2QEnd})
    box->installEventFilter(this);

  // Runs after every connection is made, so the selections and texts set during loading fire their
  // handlers.
  Form_Load();
}

frmDhklr::~frmDhklr() = default;

bool frmDhklr::eventFilter(QObject* watched, QEvent* event) {
  // Any watched box is emptied on a press, enabled or not; its textChanged handler then runs, so
  // clicking Txta sets CellParams[0] to 0 and a tied box follows.
  if (event->type() == QEvent::MouseButtonPress)
    if (auto* box = qobject_cast<QLineEdit*>(watched)) box->setText(QString());
  return QWidget::eventFilter(watched, event);
}

void frmDhklr::Form_Load() {
  State& s = S();
  for (const char* name : kClassNames) CmbClass->addItem(QString::fromLatin1(name));
  // List positions count from 0 and class numbers from 1. setCurrentIndex emits editTextChanged
  // but not activated, so CmbClass_Click is called directly to write the hexagonal angles.
  CmbClass->setCurrentIndex(kHexagonal - 1);
  CmbClass_Click();
  for (const char* name : kLatticeNames) CmbLatt->addItem(QString::fromLatin1(name));
  CmbLatt->setCurrentIndex(0);

  SampleName = BoxText(txtName);
  // A list position of -1 (typed text) gives 0, meaning none.
  CrystalClass = static_cast<int16_t>(ListPosition(CmbClass) + 1);
  LatticeType = static_cast<int16_t>(ListPosition(CmbLatt) + 1);

  // With a plot shown and a point count in range, the range takes the pattern's first and last x;
  // otherwise the defaults stay.
  if (!s.PlotTag.empty() && s.Npts >= 1 && s.Npts <= kMaxPoints) {
    Txt2Qstart->setText(FromLatin1(ShortestText(s.XX(1))));
    Txt2QEnd->setText(FromLatin1(ShortestText(s.XX(s.Npts))));
  }

  const bool energy = s.EnergyDispersive;
  LblRad->setVisible(!energy);
  CmbRad->setVisible(!energy);
  for (QRadioButton* b : OptA) b->setVisible(!energy);
  if (energy) {
    Lbl2QStart->setText(QStringLiteral("Start E(KeV)"));
    Lbl2QEnd->setText(QStringLiteral("Stop E(KeV)"));
    LblWvl->setText(QStringLiteral("Bragg Angle"));
    LblMatch->setText(QStringLiteral("E(kev)Error"));
    // A detector angle of 0 is replaced by the default and written back to the shared state before
    // being shown.
    if (s.DetectorAngle == 0) s.DetectorAngle = processing::kDefaultDetectorAngle;
    TxtWvl->setText(FromLatin1(ShortestText(s.DetectorAngle)));
  } else {
    Lbl2QStart->setText(QStringLiteral("Start 2Theta"));
    Lbl2QEnd->setText(QStringLiteral("Stop 2Theta"));
    LblWvl->setText(QStringLiteral("WaveLength"));
    LblMatch->setText(QStringLiteral("2Theta Error"));
    for (const char* name : processing::kAnodeNames) CmbRad->addItem(QString::fromLatin1(name));
    // setCurrentIndex does not emit activated, so the matching 1-based anode number is set here
    // directly.
    CmbRad->setCurrentIndex(3);
    AnodeIndex = 4;
    // Only buttons 1 and 2 are checked here; with Average (index 0) chosen, RadOption keeps its
    // current value.
    for (int i = 1; i < 3; ++i)
      if (OptA[static_cast<std::size_t>(i)]->isChecked()) RadOption = static_cast<int16_t>(i + 1);
    LatticeWaveLength = processing::RadiationWavelength(AnodeIndex, RadOption);
    ShowWavelength();
  }

  const auto boxes = cellBoxes();
  // Read after the class choice has written its angles, so CellParams holds the angles shown.
  for (int i = 0; i < 6; ++i) CellParams[static_cast<std::size_t>(i)] = static_cast<float>(Value(boxes[static_cast<std::size_t>(i)]));
  RangeStart = static_cast<float>(Value(Txt2Qstart));
  RangeEnd = static_cast<float>(Value(Txt2QEnd));
  // Peak Match is offered only when peaks exist; Refine waits for a match.
  CmdMatch->setVisible(s.PeakCount > 0);
  CmdRefine->setVisible(false);
}

void frmDhklr::ShowWavelength() { TxtWvl->setText(FromLatin1(ShortestText(LatticeWaveLength))); }

// Raw box and combo texts, typed text included, for the listing headers.
LatticeTexts frmDhklr::Texts() const {
  LatticeTexts t;
  t.SampleName = SampleName;
  t.ClassText = Latin1(CmbClass->currentText());
  t.LatticeText = Latin1(CmbLatt->currentText());
  t.a = BoxText(Txta);
  t.b = BoxText(Txtb);
  t.c = BoxText(Txtc);
  t.alpha = BoxText(TxtAlpha);
  t.beta = BoxText(TxtBeta);
  t.gamma = BoxText(TxtGama);
  t.RadiationText = Latin1(CmbRad->currentText());
  t.WaveLengthText = BoxText(TxtWvl);
  t.StartText = BoxText(Txt2Qstart);
  t.EndText = BoxText(Txt2QEnd);
  return t;
}

// --- list and box handlers ---

void frmDhklr::CmbClass_Click() {
  CrystalClass = static_cast<int16_t>(ListPosition(CmbClass) + 1);
  if (const char* const* angles = ClassAngles(CrystalClass)) {
    TxtAlpha->setText(QString::fromLatin1(angles[0]));
    TxtBeta->setText(QString::fromLatin1(angles[1]));
    TxtGama->setText(QString::fromLatin1(angles[2]));
  }
}

void frmDhklr::CmbClass_Change() { CrystalClass = static_cast<int16_t>(ListPosition(CmbClass) + 1); }

void frmDhklr::CmbLatt_Click() { LatticeType = static_cast<int16_t>(ListPosition(CmbLatt) + 1); }

// Typed text in the radiation box gives AnodeIndex 0.
void frmDhklr::CmbRad_Click() {
  AnodeIndex = static_cast<int16_t>(ListPosition(CmbRad) + 1);
  LatticeWaveLength = processing::RadiationWavelength(AnodeIndex, RadOption);
  ShowWavelength();
}

void frmDhklr::OptA_Click(int index) {
  if (index < 0 || index > 2) return;
  RadOption = static_cast<int16_t>(index + 1);
  // RadOption is updated even when no anode is chosen; only the wavelength waits.
  if (AnodeIndex > 0) {
    LatticeWaveLength = processing::RadiationWavelength(AnodeIndex, RadOption);
    ShowWavelength();
  } else {
    MsgBox(processing::kMsgSelectRadiation);
  }
}

// Example, tetragonal: typing 5.1 in a sets CellParams[0] and [1] to 5.1 and Txtb to "5.1"; Txtb's
// signal then calls this for box 1, which finds Txta already equal and stops.
void frmDhklr::CellBox_Change(int box) {
  const auto boxes = cellBoxes();
  QLineEdit* changed = boxes[static_cast<std::size_t>(box)];
  const float value = static_cast<float>(Value(changed));
  CellParams[static_cast<std::size_t>(box)] = value;
  for (int tied : TiedBoxes(CrystalClass, box)) {
    QLineEdit* other = boxes[static_cast<std::size_t>(tied)];
    CellParams[static_cast<std::size_t>(tied)] = value;
    if (other->text() != changed->text()) other->setText(changed->text());
  }
}

// --- buttons ---

void frmDhklr::CmdDhkl_Click() {
  processing::Hourglass hourglass(this);
  State& s = S();
  // Every value is reread from the controls, because typed combo text and boxes changed without
  // signals may differ from the members.
  SampleName = BoxText(txtName);
  CrystalClass = static_cast<int16_t>(ListPosition(CmbClass) + 1);
  LatticeType = static_cast<int16_t>(ListPosition(CmbLatt) + 1);
  const auto boxes = cellBoxes();
  for (int i = 0; i < 6; ++i) CellParams[static_cast<std::size_t>(i)] = static_cast<float>(Value(boxes[static_cast<std::size_t>(i)]));
  RangeStart = static_cast<float>(Value(Txt2Qstart));
  RangeEnd = static_cast<float>(Value(Txt2QEnd));

  LatticeSetting g;
  g.CellParams = CellParams;
  g.CrystalClass = CrystalClass;
  g.LatticeType = LatticeType;
  g.RangeStart = RangeStart;
  g.RangeEnd = RangeEnd;
  g.EnergyDispersive = s.EnergyDispersive;
  g.DetectorAngle = s.DetectorAngle;
  // In energy mode the wavelength box holds the detector angle, which reaches the shared state
  // only after the editor check below.
  if (s.EnergyDispersive) {
    g.DetectorAngle = Value(TxtWvl);
  } else {
    AnodeIndex = static_cast<int16_t>(ListPosition(CmbRad) + 1);
    LatticeWaveLength = static_cast<float>(Value(TxtWvl));
  }
  g.LatticeWaveLength = LatticeWaveLength;
  // The setting is checked before the editor or any state is touched, so a refusal changes
  // nothing.
  if (!ValidSetting(g)) {
    MsgBox(kMsgInvalidCell);
    return;
  }
  // The listing replaces the editor's text: text typed there and not saved is saved or given up
  // before anything changes, and a Cancel leaves the lines, the detector angle and the editor as
  // they were.
  if (!MayDiscardEditorText()) return;
  if (s.EnergyDispersive) s.DetectorAngle = g.DetectorAngle;

  const std::string header = DhklHeader(Texts(), g);
  // The header is shown alone first, then replaced by header and body once the lines are computed.
  ShowInEditor(header, kCaptionDhkl, EditorQuestion::Asked);
  const DhklRun run = CalculateLines(g, LatticeData().lines);
  // On overflow the message comes first, and the lines computed so far are still listed.
  if (run.outcome == DhklOutcome::Overflow) MsgBox(kMsgTooManyLines);
  ShowInEditor(header + run.body, kCaptionDhkl, EditorQuestion::Asked);
}

void frmDhklr::CmdMatch_Click() {
  State& s = S();
  LatticeLists& data = LatticeData();
  const long peaks = PeaksInUse();
  // Needs peaks and a complete, non-empty line list; the message names the first missing one.
  if (peaks == 0 || !data.lines.Complete || data.lines.LineCount == 0) {
    MsgBox(peaks == 0 ? kMsgNoPeaks : kMsgNoLines);
    return;
  }
  // As with Calculate: text typed into the editor is saved or given up before the match, and a
  // Cancel leaves the match, the hkl labels, the plot and the editor as they were.
  if (!MayDiscardEditorText()) return;
  std::string text = MatchHeader(Texts());
  ShowInEditor(text, kCaptionMatch, EditorQuestion::Asked);
  processing::Hourglass hourglass(this);
  // Spans over the first `peaks` entries of the peak position and height columns.
  const std::span<const float> pos(s.PeakPos.data(), static_cast<std::size_t>(peaks));
  const std::span<const float> height(s.PeakHeight.data(), static_cast<std::size_t>(peaks));
  // The current peak generation is stored with the match, so Refine Cell can tell when the peak
  // list has changed since.
  data.match = PeakMatch(pos, data.lines, static_cast<float>(Value(TxtMatch)), Chkhkl->isChecked(), s.PeakGeneration);
  // Peaks count from 1; each peak's matched flag and hkl label are copied into the shared state.
  for (long j = 1; j <= peaks; ++j) {
    s.PeakMatched(j) = data.match.PeakMatched(j);
    s.PeakLabel(j) = data.match.PeakLabel(j);
  }
  s.ShowHkl = true;
  if (const Curve* curve = TaggedCurve(s.PlotTag)) {
    processing::PlotAlone(*curve);
    s.SinglePlot = true;
  } else {
    MsgBox(kMsgNoMatchPlot);
  }
  text += MatchBody(data.match, pos, height, s.EnergyDispersive, s.WaveLength, s.DetectorAngle);
  ShowInEditor(text, kCaptionMatch, EditorQuestion::Asked);
  // Refinement is offered only after a match.
  CmdRefine->setVisible(true);
}

void frmDhklr::CmdRefine_Click() {
  processing::Hourglass hourglass(this);
  State& s = S();
  // Energy-dispersive data is refused before anything else.
  if (s.EnergyDispersive) {
    MsgBox(kMsgRefineEnergy);
    return;
  }
  RefineInput in;
  in.CrystalClass = static_cast<int16_t>(ListPosition(CmbClass) + 1);
  if (in.CrystalClass == 0) {
    MsgBox(kMsgSelectClass);
    return;
  }
  const MatchLists& m = LatticeData().match;
  // Refused only when a match exists and was made on an older peak list.
  if (m.Made && m.PeakGeneration != s.PeakGeneration) {
    MsgBox(kMsgPeaksChanged);
    return;
  }
  const auto boxes = cellBoxes();
  for (int i = 0; i < 6; ++i) in.CellParams[static_cast<std::size_t>(i)] = static_cast<float>(Value(boxes[static_cast<std::size_t>(i)]));
  in.LatticeWaveLength = LatticeWaveLength;
  in.SampleName = BoxText(txtName);
  // n is the smaller of the peaks in use and the match rows, so all five spans have the same
  // length.
  const auto n = static_cast<std::size_t>(std::min<long>(PeaksInUse(), m.MatchH.count()));
  in.observations = MatchedObservations({s.PeakPos.data(), n}, {s.PeakMatched.data(), n}, {m.MatchH.data(), n},
                                        {m.MatchK.data(), n}, {m.MatchL.data(), n});
  // The refusals of the run come before its first stage, which asks about text typed into the
  // editor. A Cancel there leaves the window's refinement and values and the editor as they
  // were: no stage is shown and the run is dropped.
  std::optional<bool> listed;
  // The question is asked at the first stage only and its answer reused; `listed` stays empty when
  // the run is refused before any stage.
  RefineResult run = CellRefine(in, [&listed](const std::string& listing) {
    if (!listed) listed = MayDiscardEditorText();
    if (!*listed) return;
    frmEditor& editor = Editor();
    editor.SetCaption(kCaptionRefine);
    editor.SetText(listing);
    editor.show();
    // Forces an immediate paint, so each stage shows while the run goes on.
    editor.txtEdit->repaint();
  });
  if (listed.has_value() && !*listed) return;  // cancelled at the first stage
  // The window's values and result change only after the run has passed the editor question.
  SampleName = in.SampleName;
  CrystalClass = in.CrystalClass;
  CellParams = in.CellParams;
  refinement_ = std::move(run);
  // Refusal and stop texts appear after any listing shown.
  if (refinement_.status != RefineStatus::Done) MsgBox(refinement_.message);
}

// --- opening and the indexing hand-off ---

void ReceiveIndexedCell(int crystalClass, const std::array<double, 6>& cell, const std::string& name) {
  // Opens or finds the window; without a lattice window nothing is done.
  auto* w = qobject_cast<frmDhklr*>(ShowWindow("frmDhklr"));
  if (!w) return;
  // A class outside the range leaves the class box as it is.
  if (crystalClass >= kTriclinic && crystalClass <= kCubic) {
    w->CmbClass->setCurrentIndex(crystalClass - 1);
    w->CmbClass_Click();
  }
  // The indexing assigns its lines without a centring condition: the handed cell is primitive.
  w->CmbLatt->setCurrentIndex(0);
  w->CmbLatt_Click();
  QLineEdit* boxes[6] = {w->Txta, w->Txtb, w->Txtc, w->TxtAlpha, w->TxtBeta, w->TxtGama};
  for (int i = 0; i < 6; ++i) {
    const double v = cell[static_cast<std::size_t>(i)];
    // Non-finite values leave their box unchanged. Each setText fires CellBox_Change, so the
    // just-chosen class's ties copy a value onward until its own box is set.
    if (std::isfinite(v)) boxes[i]->setText(FromLatin1(platform::FormatMask(v, "##0.000000")));
  }
  // Fires the name box's handler, which updates SampleName.
  w->txtName->setText(FromLatin1(name));
  w->repaint();
}

}  // namespace kestrel::lattice
