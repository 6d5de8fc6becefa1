// The lattice and profile dialog and its coding dialog: every box fills its field of the
// control record as it changes, the cell follows the ties of the Laue class, and the codes
// that the phase cannot refine are forced to 0.
#include "lattice/dialogs/frmlatpro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "lattice/dialogs/fitforms.h"
#include "lattice/dialogs/frmgelvan.h"
#include "lattice/fitphase.h"

namespace kestrel::lattice {

namespace {

using platform::MsgBox;

// Small helpers for the many labels and named buttons; the given parent owns each widget created.
QLabel* Label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

// --- FrmLatPro ---

FrmLatPro::FrmLatPro() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("FrmLatPro"));
  setWindowTitle(QStringLiteral("Lattice and Profile"));

  // --- phase ---
  auto* phase = new QGroupBox(QStringLiteral("Phase"), this);
  txtName = MakeTextBox(phase, "txtName", "TEST", 4);
  TxtLat = MakeTextBox(phase, "TxtLat", "P");
  ChkModu = new QCheckBox(QStringLiteral("Modulation"), phase);
  ChkModu->setObjectName(QStringLiteral("ChkModu"));
  TxtMaxModu = MakeTextBox(phase, "TxtMaxModu", "0", 3);
  TxtDefInt = MakeTextBox(phase, "TxtDefInt", "20", 5);
  CboGroup = new QComboBox(phase);
  CboGroup->setObjectName(QStringLiteral("CboGroup"));
  auto* phaseGrid = new QGridLayout(phase);
  phaseGrid->addWidget(Label(QStringLiteral("Name"), phase), 0, 0);
  phaseGrid->addWidget(txtName, 0, 1);
  phaseGrid->addWidget(Label(QStringLiteral("Lattice"), phase), 0, 2);
  phaseGrid->addWidget(TxtLat, 0, 3);
  phaseGrid->addWidget(Label(QStringLiteral("Laue Group"), phase), 1, 0);
  phaseGrid->addWidget(CboGroup, 1, 1, 1, 3);
  phaseGrid->addWidget(ChkModu, 2, 0, 1, 2);
  phaseGrid->addWidget(Label(QStringLiteral("Max. Order of Satellite"), phase), 2, 2);
  phaseGrid->addWidget(TxtMaxModu, 2, 3);
  phaseGrid->addWidget(Label(QStringLiteral("Default Bragg Intensity"), phase), 3, 2);
  phaseGrid->addWidget(TxtDefInt, 3, 3);

  // --- cell ---
  auto* cell = new QGroupBox(QStringLiteral("Cell parameter"), this);
  Txta = MakeTextBox(cell, "Txta", "4.9168", 8);
  Txtb = MakeTextBox(cell, "Txtb", "4.9168", 8);
  Txtc = MakeTextBox(cell, "Txtc", "5.4086", 8);
  TxtAlpha = MakeTextBox(cell, "TxtAlpha", "90.0", 8);
  TxtBeta = MakeTextBox(cell, "TxtBeta", "90.0", 8);
  TxtGama = MakeTextBox(cell, "TxtGama", "120.0", 8);
  // The Greek captions come from code points 0x03B1..0x03B3 (alpha, beta, gamma).
  const QString cellLabels[6] = {QStringLiteral("a"),          QStringLiteral("b"),
                                 QStringLiteral("c"),          QString(QChar(0x03B1)),
                                 QString(QChar(0x03B2)),       QString(QChar(0x03B3))};
  auto* cellGrid = new QGridLayout(cell);
  const auto boxes = cellBoxes();
  for (int i = 0; i < 6; ++i) {
    // Places the six boxes as two rows of three label-box pairs. For example, i = 4 (beta) lands
    // in row 1, with its label in column 2 and its box in column 3.
    cellGrid->addWidget(Label(cellLabels[i], cell), i / 3, (i % 3) * 2, Qt::AlignRight);
    cellGrid->addWidget(boxes[static_cast<std::size_t>(i)], i / 3, (i % 3) * 2 + 1);
  }

  // --- modulation vector ---
  auto* modulation = new QGroupBox(QStringLiteral(" Modulation vector"), this);
  TxtModua = MakeTextBox(modulation, "TxtModua", "0.0");
  TxtModub = MakeTextBox(modulation, "TxtModub", "0.0");
  TxtModuc = MakeTextBox(modulation, "TxtModuc", "0.0");
  auto* modRow = new QHBoxLayout(modulation);
  modRow->addWidget(Label(QStringLiteral("q/2%1 =").arg(QChar(0x03C0)), modulation));
  modRow->addWidget(TxtModua);
  modRow->addWidget(Label(QStringLiteral("a* +"), modulation));
  modRow->addWidget(TxtModub);
  modRow->addWidget(Label(QStringLiteral("b* +"), modulation));
  modRow->addWidget(TxtModuc);
  modRow->addWidget(Label(QStringLiteral("c*"), modulation));

  // --- profile and halfwidth ---
  auto* profile = new QGroupBox(QStringLiteral("Profile Parameter"), this);
  Txte1 = MakeTextBox(profile, "Txte1", "1.70916");
  Txte2 = MakeTextBox(profile, "Txte2", "0.0");
  TxtAsy = MakeTextBox(profile, "TxtAsy", "3.6");
  Cmde1 = Button("Cmde1", "e1", profile);
  Cmde2 = Button("Cmde2", "e2", profile);
  CmdAs = Button("CmdAs", "As", profile);
  auto* proGrid = new QGridLayout(profile);
  auto* halfwidth = new QGroupBox(QStringLiteral("Halfwidth parameter"), this);
  TxtU = MakeTextBox(halfwidth, "TxtU", "0.0514");
  TxtV = MakeTextBox(halfwidth, "TxtV", "-0.022");
  TxtW = MakeTextBox(halfwidth, "TxtW", "0.016");
  CmdU = Button("CmdU", "U", halfwidth);
  CmdV = Button("CmdV", "V", halfwidth);
  CmdW = Button("CmdW", "W", halfwidth);
  auto* hwGrid = new QGridLayout(halfwidth);
  // Each row pairs a help button with its box: the button goes in column 0 and the box in column
  // 1.
  const std::array<std::pair<QPushButton*, QLineEdit*>, 3> proRows = {{{Cmde1, Txte1}, {Cmde2, Txte2}, {CmdAs, TxtAsy}}};
  const std::array<std::pair<QPushButton*, QLineEdit*>, 3> hwRows = {{{CmdU, TxtU}, {CmdV, TxtV}, {CmdW, TxtW}}};
  for (int i = 0; i < 3; ++i) {
    proGrid->addWidget(proRows[static_cast<std::size_t>(i)].first, i, 0);
    proGrid->addWidget(proRows[static_cast<std::size_t>(i)].second, i, 1);
    hwGrid->addWidget(hwRows[static_cast<std::size_t>(i)].first, i, 0);
    hwGrid->addWidget(hwRows[static_cast<std::size_t>(i)].second, i, 1);
  }

  CmdCode = Button("CmdCode", "Input Refine Codes", this);
  CmdLatEnd = Button("CmdLatEnd", "Finish", this);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(CmdCode);
  buttons->addWidget(CmdLatEnd);

  auto* grid = new QGridLayout(this);
  grid->addWidget(phase, 0, 0);
  grid->addWidget(cell, 0, 1);
  grid->addWidget(modulation, 1, 0, 1, 2);
  grid->addWidget(profile, 2, 0);
  grid->addWidget(halfwidth, 2, 1);
  grid->addLayout(buttons, 3, 0, 1, 2);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // --- events ---
  auto onText = [this](QLineEdit* box, std::function<void(const std::string&)> take) {
    connect(box, &QLineEdit::textChanged, this, [box, take] { take(BoxText(box)); });
  };
  onText(txtName, [](const std::string& t) { FitRecord().PhaseName = t; });
  onText(TxtLat, [](const std::string& t) { FitRecord().PhaseLattice = t; });
  onText(TxtMaxModu, [](const std::string& t) { FitRecord().MaxSatellite = CountField(t); });
  onText(TxtDefInt, [](const std::string& t) { FitRecord().DefaultIntensity = SingleField(t); });
  onText(TxtModua, [](const std::string& t) { FitRecord().ModVector(1) = SingleField(t); });
  onText(TxtModub, [](const std::string& t) { FitRecord().ModVector(2) = SingleField(t); });
  onText(TxtModuc, [](const std::string& t) { FitRecord().ModVector(3) = SingleField(t); });
  onText(Txte1, [](const std::string& t) { FitRecord().ProfileE1 = SingleField(t); });
  onText(Txte2, [](const std::string& t) { FitRecord().ProfileE2 = SingleField(t); });
  onText(TxtAsy, [](const std::string& t) { FitRecord().ProfileAsy = SingleField(t); });
  onText(TxtU, [](const std::string& t) { FitRecord().HalfU = SingleField(t); });
  onText(TxtV, [](const std::string& t) { FitRecord().HalfV = SingleField(t); });
  onText(TxtW, [](const std::string& t) { FitRecord().HalfW = SingleField(t); });
  // The cell boxes go through CellBox_Change instead, because a cell edit must also update the
  // boxes that the Laue class ties to it.
  for (int i = 0; i < 6; ++i)
    connect(boxes[static_cast<std::size_t>(i)], &QLineEdit::textChanged, this, [this, i] { CellBox_Change(i); });
  // toggled carries the new state, which the record stores as 1 or 0.
  connect(ChkModu, &QCheckBox::toggled, this, [](bool on) { FitRecord().ModulationOn = on ? 1 : 0; });
  connect(CboGroup, &QComboBox::activated, this, [this] { CboGroup_Click(); });

  const std::array<std::pair<QPushButton*, const char*>, 6> helps = {
      {{Cmde1, kMsgE1}, {Cmde2, kMsgE2}, {CmdAs, kMsgAsy}, {CmdU, kMsgU}, {CmdV, kMsgV}, {CmdW, kMsgW}}};
  // A lambda cannot capture a structured binding before C++20, so the message pointer is first
  // copied into a plain variable.
  for (const auto& [button, text] : helps) {
    const char* message = text;
    connect(button, &QPushButton::clicked, this, [message] { MsgBox(message); });
  }
  connect(CmdCode, &QPushButton::clicked, this, [this] { CmdCode_Click(); });
  connect(CmdLatEnd, &QPushButton::clicked, this, [this] { CmdLatEnd_Click(); });
  for (QLineEdit* box : boxes) EmptyOnClick(box);
  for (QLineEdit* box : {Txte1, Txte2, TxtAsy, TxtU, TxtV, TxtW}) EmptyOnClick(box);
}

void FrmLatPro::Form_Load() {
  // Finish stays disabled until Input Refine Codes has been pressed.
  CmdLatEnd->setEnabled(false);
  // Each list position is the Laue class number minus one.
  for (const char* name : kLaueClassNames) CboGroup->addItem(QString::fromLatin1(name));
  // setCurrentIndex does not emit activated, so CboGroup_Click is called directly to store class 8
  // and apply its ties to the preset cell.
  CboGroup->setCurrentIndex(7);
  CboGroup_Click();
}

void FrmLatPro::CboGroup_Click() {
  // Class numbers start at 1, so index 7 gives class 8.
  const int laueClass = CboGroup->currentIndex() + 1;
  FitRecord().LaueClass = static_cast<int16_t>(laueClass);
  // box -1 means no single box changed; only the selection ties of the class apply.
  applyTies(laueClass, true, -1);
}

void FrmLatPro::CellBox_Change(int box) {
  // Rejects indexes outside kBoxA..kBoxGamma before the six-box array and PhaseCell are indexed.
  if (box < kBoxA || box > kBoxGamma) return;
  // PhaseCell is indexed from 1: box 0 (a) is PhaseCell(1) and box 5 (gamma) is PhaseCell(6).
  FitRecord().PhaseCell(box + 1) = SingleField(BoxText(cellBoxes()[static_cast<std::size_t>(box)]));
  // Uses the class stored in the record, which CboGroup_Click keeps in step with the combo.
  applyTies(FitRecord().LaueClass, false, box);
}

// A box given another box's text, or a fixed text, runs its own change handling in turn;
// giving a box the text it holds does nothing, so the ties settle.
void FrmLatPro::applyTies(int laueClass, bool selection, int box) {
  const auto boxes = cellBoxes();
  // Selection ties depend only on the class. Change ties also depend on which box was edited.
  for (const CellTie& tie : selection ? ClassSelectionTies(laueClass) : CellChangeTies(laueClass, box)) {
    // A tie either copies another box (from >= 0) or writes its fixed text.
    const QString text = tie.from >= 0 ? boxes[static_cast<std::size_t>(tie.from)]->text() : QString::fromLatin1(tie.fixed);
    QLineEdit* target = boxes[static_cast<std::size_t>(tie.box)];
    // setText emits textChanged, which runs CellBox_Change and so the target's own ties. For
    // example, if a tie copies a into b, typing 5 in a writes 5 into b; a tie from b back to a
    // then finds 5 already there and does nothing.
    if (target->text() != text) target->setText(text);
  }
}

void FrmLatPro::CmdCode_Click() {
  // Finish becomes available only once the coding dialog has been opened.
  CodeForm().Show();
  CmdLatEnd->setEnabled(true);
}

void FrmLatPro::CmdLatEnd_Click() {
  // Re-reads every box, although most handlers already wrote their fields, so the record matches
  // the dialog. The Laue class is taken from the combo rather than from the stored value.
  FitControl& fit = FitRecord();
  fit.PhaseName = BoxText(txtName);
  fit.ModulationOn = ChkModu->isChecked() ? 1 : 0;
  fit.MaxSatellite = CountField(BoxText(TxtMaxModu));
  fit.LaueClass = static_cast<int16_t>(CboGroup->currentIndex() + 1);
  fit.PhaseLattice = BoxText(TxtLat);
  const auto boxes = cellBoxes();
  for (long i = 1; i <= 6; ++i) fit.PhaseCell(i) = SingleField(BoxText(boxes[static_cast<std::size_t>(i - 1)]));
  fit.ModVector(1) = SingleField(BoxText(TxtModua));
  fit.ModVector(2) = SingleField(BoxText(TxtModub));
  fit.ModVector(3) = SingleField(BoxText(TxtModuc));
  fit.ProfileE1 = SingleField(BoxText(Txte1));
  fit.ProfileE2 = SingleField(BoxText(Txte2));
  fit.ProfileAsy = SingleField(BoxText(TxtAsy));
  fit.HalfU = SingleField(BoxText(TxtU));
  fit.HalfV = SingleField(BoxText(TxtV));
  fit.HalfW = SingleField(BoxText(TxtW));
  fit.DefaultIntensity = SingleField(BoxText(TxtDefInt));
  // Hides the dialog, so its boxes keep their texts, then returns to the main dialog and enables
  // Save, Save As and Print there.
  hide();
  FrmGelvan& main = GelvanForm().Show();
  main.EnableSaving();
}

// --- FrmCode ---

FrmCode::FrmCode() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("FrmCode"));
  setWindowTitle(QStringLiteral("Parameter Coding"));
  static constexpr const char* kNames[16] = {"e1", "e2", "Asy", "U", "V", "W", "d1", "d2", "d3",
                                             "a", "b", "c", "alpha", "beta", "gamma", "Intensities"};
  auto* codes = new QGridLayout();
  // Lays out sixteen combos in four rows of four. The loop index i is the cboPar index, and that
  // box's code is ParCodes(i + 1).
  for (int i = 0; i < 16; ++i) {
    auto* box = new QComboBox(this);
    box->setObjectName(QStringLiteral("cboPar"));
    box->setProperty("Index", i);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    cboPar[static_cast<std::size_t>(i)] = box;
    // Positions 12 to 14 show alpha, beta and gamma as 0x03B1 plus 0, 1 or 2 instead of the kNames
    // text; for example, i = 13 shows beta.
    const QString name = i >= 12 && i <= 14 ? QString(QChar(0x03B1 + (i - 12))) : QString::fromLatin1(kNames[i]);
    codes->addWidget(Label(name, this), i / 4, (i % 4) * 2, Qt::AlignRight);
    codes->addWidget(box, i / 4, (i % 4) * 2 + 1);
    // Only a choice from the list stores a code right away. Typed text and setEditText reach
    // ParCodes only when Finish runs.
    connect(box, &QComboBox::activated, this, [this, i] { cboPar_Click(i); });
  }
  auto* legend = new QHBoxLayout();
  for (const char* text : {"Code1 -->Refine", "Code 0 --> Fixed", " Code=%n -->Same as Phase n"})
    legend->addWidget(Label(QString::fromLatin1(text), this));
  CmdAllRef = Button("CmdAllRef", "Refine All", this);
  CmdCode = Button("CmdCode", "Finish", this);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(CmdAllRef);
  buttons->addWidget(CmdCode);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(codes);
  layout->addLayout(legend);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(CmdAllRef, &QPushButton::clicked, this, [this] { CmdAllRef_Click(); });
  connect(CmdCode, &QPushButton::clicked, this, [this] { CmdCode_Click(); });
}

void FrmCode::Form_Load() {
  for (QComboBox* box : cboPar) {
    // Each box offers 1, 0, %1 and %2, whose meanings the legend gives, and then shows 0.
    for (const char* entry : {"1", "0", "%1", "%2"}) box->addItem(QString::fromLatin1(entry));
    box->setEditText(QStringLiteral("0"));
  }
  // Forcing runs after the defaults are set, so the forced zeros win.
  applyForcing();
}

void FrmCode::applyForcing() {
  const FitControl& fit = FitRecord();
  // Reads the modulation flag, the profile code and the Laue class from the record as they stand
  // at this call. The codes it returns count from 1, so code 1 is cboPar[0], e1.
  for (int code : ForcedZeroCodes(fit.ModulationOn, fit.FitCodes(kCodeProfile), fit.LaueClass))
    cboPar[static_cast<std::size_t>(code - 1)]->setEditText(QStringLiteral("0"));
}

void FrmCode::cboPar_Click(int index) {
  if (index < 0 || index > 15) return;
  // The shown text is stored as a Latin-1 string, so a code such as %1 is kept as text.
  FitRecord().ParCodes(index + 1) = cboPar[static_cast<std::size_t>(index)]->currentText().toLatin1().toStdString();
}

void FrmCode::CmdAllRef_Click() {
  // Sets all sixteen boxes to 1, then forcing puts 0 back on the codes the phase cannot refine.
  for (QComboBox* box : cboPar) box->setEditText(QStringLiteral("1"));
  applyForcing();
}

void FrmCode::CmdCode_Click() {
  // Reads every box, including text that was typed or set by setEditText, which the click handler
  // never stored.
  for (long i = 1; i <= 16; ++i)
    FitRecord().ParCodes(i) = cboPar[static_cast<std::size_t>(i - 1)]->currentText().toLatin1().toStdString();
  // Returns to the lattice dialog, whose Finish was enabled when Input Refine Codes opened this
  // dialog.
  hide();
  LatProForm().Show();
}

}  // namespace kestrel::lattice
