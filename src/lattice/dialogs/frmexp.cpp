// The experimental parameters dialog: each box fills its field of the control record as it
// changes, each check box its refine flag; Finish takes them all again.
#include "lattice/dialogs/frmexp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "lattice/dialogs/fitforms.h"
#include "lattice/dialogs/frmgelvan.h"

namespace kestrel::lattice {

namespace {

// Makes a "Refine" check box with its object name and first state. The box is made before the
// toggled handlers are wired further down, so this first state reaches GlobalFlags only when the
// box is toggled or when TakeAll runs.
QCheckBox* MakeRefine(QWidget* parent, const char* name, bool checked) {
  auto* box = new QCheckBox(QStringLiteral("Refine"), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(checked);
  return box;
}

QLabel* Label(const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); }

}  // namespace

// A top-level window with no parent. Each box's starting text is set before its textChanged
// handler is connected, so the defaults below enter the record only when edited or through
// TakeAll.
FrmExp::FrmExp() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("FrmExp"));
  setWindowTitle(QStringLiteral("Experimental "));

  // --- files ---
  auto* files = new QGridLayout();
  // A ClickLabel with a hand cursor: clicking it runs LblFileData_Click, which is wired near the
  // end of the constructor.
  LblFileData = new ClickLabel(QStringLiteral("Intensity File "), this);
  LblFileData->setObjectName(QStringLiteral("LblFileData"));
  LblFileData->setCursor(Qt::PointingHandCursor);
  TxtFileData = MakeTextBox(this, "TxtFileData", "FileName.duo");
  LblBack = new QLabel(QStringLiteral("Background  File "), this);
  LblBack->setObjectName(QStringLiteral("LblBack"));
  TxtBackF = MakeTextBox(this, "TxtBackF", " BackFile.dat");
  TxtInt = MakeTextBox(this, "TxtInt", "Fitout.int");
  TxtCal = MakeTextBox(this, "TxtCal", " CaliFile.dat");
  files->addWidget(LblFileData, 0, 0);
  files->addWidget(TxtFileData, 0, 1);
  files->addWidget(LblBack, 1, 0);
  files->addWidget(TxtBackF, 1, 1);
  files->addWidget(Label("Intensity Fit ", this), 2, 0);
  files->addWidget(TxtInt, 2, 1);
  files->addWidget(Label("Calibration Data File ", this), 3, 0);
  files->addWidget(TxtCal, 3, 1);

  // --- excluded region ---
  auto* excluded = new QGroupBox(QStringLiteral("Excluded Region"), this);
  TxtMinQx = MakeTextBox(excluded, "TxtMinQx", " ");
  TxtMaxQx = MakeTextBox(excluded, "TxtMaxQx", " ");
  auto* exGrid = new QGridLayout(excluded);
  exGrid->addWidget(Label("Min. 2Theta", excluded), 0, 0);
  exGrid->addWidget(TxtMinQx, 0, 1);
  exGrid->addWidget(Label("Max. 2Theta", excluded), 1, 0);
  exGrid->addWidget(TxtMaxQx, 1, 1);

  // --- corrections ---
  auto* corrections = new QGroupBox(QStringLiteral("Corrections"), this);
  TxtPeakExt = MakeTextBox(corrections, "TxtPeakExt", "3.0");
  TxtMaxAsy = MakeTextBox(corrections, "TxtMaxAsy", "40.0");
  Txt2ThetaM = MakeTextBox(corrections, "Txt2ThetaM", "26.58");
  Txt2ThetaA = MakeTextBox(corrections, "Txt2ThetaA", "0.0");
  auto* corGrid = new QGridLayout(corrections);
  corGrid->addWidget(Label("Peak Extansion (FWHM)", corrections), 0, 0);
  corGrid->addWidget(TxtPeakExt, 0, 1);
  QLabel* asy = Label("Max. Angle of Asymmetry", corrections);
  asy->setToolTip(QStringLiteral("2Theta in Degree."));
  TxtMaxAsy->setToolTip(asy->toolTip());
  corGrid->addWidget(asy, 1, 0);
  corGrid->addWidget(TxtMaxAsy, 1, 1);
  QLabel* mono = Label("Monochromator 2Theta", corrections);
  mono->setToolTip(QStringLiteral("or the polarization K for synchrotron."));
  Txt2ThetaM->setToolTip(mono->toolTip());
  corGrid->addWidget(mono, 2, 0);
  corGrid->addWidget(Txt2ThetaM, 2, 1);
  corGrid->addWidget(Label("Synchrotron Analyzer 2Theta", corrections), 3, 0);
  corGrid->addWidget(Txt2ThetaA, 3, 1);

  // --- range, zero and shift ---
  auto* range = new QGridLayout();
  Txt2Qstart = MakeTextBox(this, "Txt2Qstart", " 20.0");
  Txt2QEnd = MakeTextBox(this, "Txt2QEnd", "120.0");
  TxtZero = MakeTextBox(this, "TxtZero", " 0.00");
  ChkZero = MakeRefine(this, "ChkZero", true);
  TxtShift1 = MakeTextBox(this, "TxtShift1", " 0.00");
  ChkT1 = MakeRefine(this, "ChkT1", false);
  TxtShift2 = MakeTextBox(this, "TxtShift2", " 0.00");
  ChkT2 = MakeRefine(this, "ChkT2", false);
  range->addWidget(Label("2Theta Start", this), 0, 0);
  range->addWidget(Txt2Qstart, 0, 1);
  range->addWidget(Label("2Theta End", this), 1, 0);
  range->addWidget(Txt2QEnd, 1, 1);
  range->addWidget(Label("Zero Shift", this), 2, 0);
  range->addWidget(TxtZero, 2, 1);
  range->addWidget(ChkZero, 2, 2);
  range->addWidget(Label("Shift Coeff. (t1)", this), 3, 0);
  range->addWidget(TxtShift1, 3, 1);
  range->addWidget(ChkT1, 3, 2);
  range->addWidget(Label("Shift Coeff. (t2)", this), 4, 0);
  range->addWidget(TxtShift2, 4, 1);
  range->addWidget(ChkT2, 4, 2);

  // --- background coefficients ---
  auto* background = new QGroupBox(QStringLiteral("Background Parameter "), this);
  auto* bgGrid = new QGridLayout(background);
  // Six background coefficient boxes, each with a Refine box. Every box shares the object name
  // "TxtC" or "ChkC", so the "Index" property 0..5 is what tells them apart. Placement uses row i
  // % 3 and column pair (i / 3) * 2; for example, i = 4 lands on row 1, text in column 2 and check
  // box in column 3.
  for (int i = 0; i < 6; ++i) {
    QLineEdit* box = MakeTextBox(background, "TxtC", "0.0");
    box->setProperty("Index", i);
    QCheckBox* chk = MakeRefine(background, "ChkC", true);
    chk->setProperty("Index", i);
    TxtC[static_cast<std::size_t>(i)] = box;
    ChkC[static_cast<std::size_t>(i)] = chk;
    bgGrid->addWidget(box, i % 3, (i / 3) * 2);
    bgGrid->addWidget(chk, i % 3, (i / 3) * 2 + 1);
  }

  // --- wavelength ---
  auto* wave = new QGroupBox(QStringLiteral("Wavelength"), this);
  TxtWV1 = MakeTextBox(wave, "TxtWV1", " 1.540598");
  ChkWV1 = MakeRefine(wave, "ChkWV1", false);
  TxtWV2 = MakeTextBox(wave, "TxtWV2", " 1.54433");
  TxtRatio = MakeTextBox(wave, "TxtRatio", " 0.50");
  auto* waveGrid = new QGridLayout(wave);
  waveGrid->addWidget(Label("Alpha1", wave), 0, 0);
  waveGrid->addWidget(TxtWV1, 0, 1);
  waveGrid->addWidget(ChkWV1, 0, 2);
  waveGrid->addWidget(Label("Alpha2", wave), 1, 0);
  waveGrid->addWidget(TxtWV2, 1, 1);
  waveGrid->addWidget(Label("Ratio I2 / I1", wave), 2, 0);
  waveGrid->addWidget(TxtRatio, 2, 1);

  CmdFinish = new QPushButton(QStringLiteral("Finish"), this);
  CmdFinish->setObjectName(QStringLiteral("CmdFinish"));

  auto* grid = new QGridLayout(this);
  grid->addLayout(files, 0, 0, 1, 2);
  grid->addWidget(excluded, 1, 0);
  grid->addWidget(corrections, 1, 1);
  grid->addLayout(range, 2, 0);
  grid->addWidget(background, 2, 1);
  grid->addWidget(wave, 3, 0);
  grid->addWidget(CmdFinish, 3, 1, Qt::AlignRight | Qt::AlignBottom);
  // Fixes the window to the size its layout asks for, so the user cannot resize it.
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // --- events: each box fills its field as it changes ---
  auto onText = [this](QLineEdit* box, std::function<void(const std::string&)> take) {
    connect(box, &QLineEdit::textChanged, this, [box, take] { take(BoxText(box)); });
  };
  onText(TxtFileData, [](const std::string& t) { FitRecord().FitDataFile = t; });
  onText(TxtMinQx, [](const std::string& t) { FitRecord().ExcludedFrom = SingleField(t); });
  onText(TxtMaxQx, [](const std::string& t) { FitRecord().ExcludedTo = SingleField(t); });
  onText(TxtBackF, [](const std::string& t) { FitRecord().BackFile = t; });
  onText(TxtInt, [](const std::string& t) { FitRecord().IntensityFile = t; });
  onText(TxtCal, [](const std::string& t) { FitRecord().CalibFile = t; });
  onText(TxtPeakExt, [](const std::string& t) { FitRecord().PeakExtent = SingleField(t); });
  onText(TxtMaxAsy, [](const std::string& t) { FitRecord().MaxAsymAngle = SingleField(t); });
  onText(Txt2ThetaM, [](const std::string& t) { FitRecord().MonoTwoTheta = SingleField(t); });
  onText(Txt2ThetaA, [](const std::string& t) { FitRecord().AnalyserTwoTheta = SingleField(t); });
  onText(Txt2Qstart, [](const std::string& t) { FitRecord().ScanFrom = SingleField(t); });
  onText(Txt2QEnd, [](const std::string& t) { FitRecord().ScanTo = SingleField(t); });
  onText(TxtZero, [](const std::string& t) { FitRecord().FitZero = SingleField(t); });
  onText(TxtShift1, [](const std::string& t) { FitRecord().ShiftT1 = SingleField(t); });
  onText(TxtShift2, [](const std::string& t) { FitRecord().ShiftT2 = SingleField(t); });
  onText(TxtWV1, [](const std::string& t) { FitRecord().KAlpha1 = SingleField(t); });
  onText(TxtWV2, [](const std::string& t) { FitRecord().KAlpha2 = SingleField(t); });
  onText(TxtRatio, [](const std::string& t) { FitRecord().KAlphaRatio = SingleField(t); });
  // The record's coefficients are addressed 1..6 while TxtC is 0-based. For example, i = 1 sends
  // TxtC[0] to BackCoeffs(1) and i = 6 sends TxtC[5] to BackCoeffs(6).
  for (long i = 1; i <= 6; ++i)
    onText(TxtC[static_cast<std::size_t>(i - 1)], [i](const std::string& t) { FitRecord().BackCoeffs(i) = DoubleField(t); });

  // Wires a Refine box to one GlobalFlags entry, storing 1 when checked and 0 when not.
  auto onCheck = [this](QCheckBox* box, long flag) {
    connect(box, &QCheckBox::toggled, this, [flag](bool on) { FitRecord().GlobalFlags(flag) = on ? 1 : 0; });
  };
  // Flag numbers used here and in TakeAll: zero shift 1, t1 2, t2 3, the six background
  // coefficients 4..9, and Alpha1 wavelength 10.
  onCheck(ChkZero, 1);
  onCheck(ChkT1, 2);
  onCheck(ChkT2, 3);
  // The background Refine boxes take flags i + 4; for example, ChkC[0] writes flag 4 and ChkC[5]
  // writes flag 9. This is the same mapping as TakeAll's i + 3 with i running 1..6.
  for (long i = 0; i < 6; ++i) onCheck(ChkC[static_cast<std::size_t>(i)], i + 4);
  onCheck(ChkWV1, 10);

  EmptyOnClick(TxtMinQx);
  EmptyOnClick(TxtMaxQx);
  connect(LblFileData, &ClickLabel::clicked, this, [this] { LblFileData_Click(); });
  connect(CmdFinish, &QPushButton::clicked, this, [this] { CmdFinish_Click(); });
}

// Only sets what is enabled, from the background mode currently in the record. If the background
// comes from a file, its label and file box are on and the six coefficient boxes are off; for any
// other mode it is the other way round. The Refine boxes of the coefficients are left as they are.
void FrmExp::Form_Load() {
  // The enabling follows the background mode as it stands now.
  const bool fromFile = FitRecord().FitCodes(kCodeBackground) == kBackgroundFile;
  LblBack->setEnabled(fromFile);
  TxtBackF->setEnabled(fromFile);
  for (QLineEdit* box : TxtC) box->setEnabled(!fromFile);
}

// Clears the dialog's filter before opening it. An empty returned name counts as cancelled.
void FrmExp::LblFileData_Click() {
  DlgExp.Filter.clear();
  const std::string name = DlgExp.ShowOpen();
  if (name.empty()) return;  // cancelled: the data file stays as it was
  // setText also fires the box's textChanged handler, which writes FitDataFile. The next line then
  // stores the same name directly.
  TxtFileData->setText(QString::fromLatin1(name.c_str()));
  FitRecord().FitDataFile = name;
}

// Rereads every box and check box into the record, whether or not its handler has fired. This
// brings in the construction defaults and any field never edited.
void FrmExp::TakeAll() {
  FitControl& fit = FitRecord();
  fit.FitDataFile = BoxText(TxtFileData);
  fit.ExcludedFrom = SingleField(BoxText(TxtMinQx));
  fit.ExcludedTo = SingleField(BoxText(TxtMaxQx));
  fit.BackFile = BoxText(TxtBackF);
  fit.IntensityFile = BoxText(TxtInt);
  fit.CalibFile = BoxText(TxtCal);
  fit.PeakExtent = SingleField(BoxText(TxtPeakExt));
  fit.MaxAsymAngle = SingleField(BoxText(TxtMaxAsy));
  fit.MonoTwoTheta = SingleField(BoxText(Txt2ThetaM));
  fit.AnalyserTwoTheta = SingleField(BoxText(Txt2ThetaA));
  fit.ScanFrom = SingleField(BoxText(Txt2Qstart));
  fit.ScanTo = SingleField(BoxText(Txt2QEnd));
  fit.FitZero = SingleField(BoxText(TxtZero));
  fit.ShiftT1 = SingleField(BoxText(TxtShift1));
  fit.ShiftT2 = SingleField(BoxText(TxtShift2));
  fit.KAlpha1 = SingleField(BoxText(TxtWV1));
  fit.KAlpha2 = SingleField(BoxText(TxtWV2));
  fit.KAlphaRatio = SingleField(BoxText(TxtRatio));
  // For each i, coefficient i comes from TxtC[i - 1] and its refine flag goes to i + 3. For
  // example, i = 1 writes BackCoeffs(1) and flag 4.
  for (long i = 1; i <= 6; ++i) {
    fit.BackCoeffs(i) = DoubleField(BoxText(TxtC[static_cast<std::size_t>(i - 1)]));
    fit.GlobalFlags(i + 3) = ChkC[static_cast<std::size_t>(i - 1)]->isChecked() ? 1 : 0;
  }
  fit.GlobalFlags(1) = ChkZero->isChecked() ? 1 : 0;
  fit.GlobalFlags(2) = ChkT1->isChecked() ? 1 : 0;
  fit.GlobalFlags(3) = ChkT2->isChecked() ? 1 : 0;
  fit.GlobalFlags(10) = ChkWV1->isChecked() ? 1 : 0;
}

// TakeAll runs before the window hides and the next form is shown, so that form finds the whole
// record filled from this dialog.
void FrmExp::CmdFinish_Click() {
  TakeAll();
  hide();
  GelvanForm().Show();
}

}  // namespace kestrel::lattice
