// The zero-shift calculator: line-pair and automatic zero shift, the correction of x values and
// peak positions, and the redraw of the curve on show.
#include "processing/dialogs/frmzerocal.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "platform/seams.h"
#include "processing/calibration.h"
#include "processing/dialogs/calibration_common.h"
#include "processing/dialogs/frame.h"  // PlotAlone
#include "processing/dialogs/listpeaks.h"
#include "workspace/windowstate.h"
#include "store/state.h"
#include "workspace/frmeditor.h"

namespace kestrel::processing {

namespace {

// The single curve that the plot tag names, or nullptr for any other tag.
Curve* TaggedCurve() {
  State& s = S();
  // The two arrays are matched by position; a tag added to one array must be added to the other at
  // the same place.
  static constexpr const char* kTags[] = {"YYK", "YYC", "YYS", "YYR", "Yint"};
  Curve* curves[] = {&s.YYK, &s.YYC, &s.YYS, &s.YYR, &s.Yint};
  for (std::size_t i = 0; i < std::size(kTags); ++i)
    if (s.PlotTag == kTags[i]) return curves[i];
  return nullptr;
}

}  // namespace

// On an unknown tag it shows the refusal, clears DialogActive and returns false without drawing.
// Otherwise it draws the tagged curve alone.
bool ReplotCurrent() {
  State& s = S();
  Curve* curve = TaggedCurve();
  if (!curve) {
    platform::MsgBox(kMsgZeroNotForPlot, platform::vbOKOnly);
    W().DialogActive = false;
    return false;
  }
  PlotAlone(*curve);
  s.SinglePlot = true;  // the tag stays as it is
  return true;
}

// A parentless top-level window, centred over the main window and deleted on close.
FrmZerocal::FrmZerocal() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("FrmZerocal"));
  setWindowTitle(QStringLiteral("Calculator of  Zero-Angle  Shift"));
  setAttribute(Qt::WA_DeleteOnClose);

  static constexpr const char* kModes[2] = {"Angular Dispersive", "Energy Dispersive"};
  auto* modeGroup = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(kModes[i]), this);
    // Both buttons share the name "Option1"; the "Index" property tells them apart.
    b->setObjectName(QStringLiteral("Option1"));
    b->setProperty("Index", i);
    modeGroup->addButton(b, i);
    Option1[static_cast<std::size_t>(i)] = b;
  }

  FrameManual = new QGroupBox(QStringLiteral("Manual Input"), this);
  FrameManual->setObjectName(QStringLiteral("FrameManual"));
  // The empty captions are filled by SetCaptions at the end of construction, to suit the mode.
  LblH = MakeLabel(FrameManual, "LblH", "");
  Txt2q1 = MakeTextBox(FrameManual, "Txt2q1", "", "Input the first 2Theta (Deg.) in a line pair.");
  LblKH = MakeLabel(FrameManual, "LblKH", "");
  Txt2qk = MakeTextBox(FrameManual, "Txt2qk", "", "Input the second 2theta (Deg.) in a line pair.");
  Lblk = MakeLabel(FrameManual, "Lblk", "Ideal Ratio of  d1/d2 ");
  // The ideal d1/d2 ratio starts at 2.0.
  TxtK = MakeTextBox(FrameManual, "TxtK", "2.0", "Input a interger or a decimal for  known d1/d2.");
  LblDelta2Q = MakeLabel(FrameManual, "LblDelta2Q", "");
  TxtDelta2Q = MakeTextBox(FrameManual, "TxtDelta2Q", "");
  CmdCalc = new QPushButton(QStringLiteral("Calculate"), FrameManual);
  CmdCalc->setObjectName(QStringLiteral("CmdCalc"));
  auto* manual = new QGridLayout(FrameManual);
  manual->addWidget(LblH, 0, 0);
  manual->addWidget(Txt2q1, 0, 1);
  manual->addWidget(LblKH, 1, 0);
  manual->addWidget(Txt2qk, 1, 1);
  manual->addWidget(Lblk, 2, 0);
  manual->addWidget(TxtK, 2, 1);
  manual->addWidget(LblDelta2Q, 3, 0);
  manual->addWidget(TxtDelta2Q, 3, 1);
  manual->addWidget(CmdCalc, 4, 1);
  AlignRows(manual);

  FrameAuto = new QGroupBox(QStringLiteral("Automatic "), this);
  FrameAuto->setObjectName(QStringLiteral("FrameAuto"));
  FrameAuto->setToolTip(QStringLiteral("Use the current peak search result to find zero shift."));
  Label2 = MakeLabel(FrameAuto, "Label2", "");
  // The largest zero shift searched starts at 0.20.
  TxtMaxZero = MakeTextBox(FrameAuto, "TxtMaxZero", "0.20", "Input the absolute value of maximum zero-shift.");
  CmdAutoZero = new QPushButton(QStringLiteral("Find ZeroShift"), FrameAuto);
  CmdAutoZero->setObjectName(QStringLiteral("CmdAutoZero"));
  CmdAutoZero->setToolTip(QStringLiteral("Click this button to find the zero-point shift."));
  Label1 = MakeLabel(FrameAuto, "Label1", "");
  TxtAutoZero = MakeTextBox(FrameAuto, "TxtAutoZero", "");
  auto* automatic = new QGridLayout(FrameAuto);
  automatic->addWidget(Label2, 0, 0);
  automatic->addWidget(TxtMaxZero, 0, 1);
  automatic->addWidget(Label1, 1, 0);
  automatic->addWidget(TxtAutoZero, 1, 1);
  automatic->addWidget(CmdAutoZero, 2, 1);
  AlignRows(automatic);

  Frame3 = new QGroupBox(this);
  Frame3->setObjectName(QStringLiteral("Frame3"));
  LblZeroCorrection = MakeLabel(Frame3, "LblZeroCorrection", "");
  TxtZeroCorrect = MakeTextBox(Frame3, "TxtZeroCorrect", "0.00");
  CmdZeroCorrect = new QPushButton(QStringLiteral("Make Correction"), Frame3);
  CmdZeroCorrect->setObjectName(QStringLiteral("CmdZeroCorrect"));
  CmdZeroCorrect->setToolTip(QStringLiteral("Make zero-angle correction."));
  auto* correction = new QGridLayout(Frame3);
  correction->addWidget(LblZeroCorrection, 0, 0);
  correction->addWidget(TxtZeroCorrect, 0, 1);
  correction->addWidget(CmdZeroCorrect, 1, 1);
  AlignRows(correction);

  auto* layout = new QVBoxLayout(this);
  auto* modes = new QHBoxLayout();
  for (QRadioButton* b : Option1) modes->addWidget(b);
  layout->addLayout(modes);
  layout->addWidget(FrameManual);
  layout->addWidget(FrameAuto);
  layout->addWidget(Frame3);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  CentreOverMain(this);

  for (int i = 0; i < 2; ++i)
    connect(Option1[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
  connect(CmdCalc, &QPushButton::clicked, this, [this] { CmdCalc_Click(); });
  connect(CmdAutoZero, &QPushButton::clicked, this, [this] { CmdAutoZero_Click(); });
  connect(CmdZeroCorrect, &QPushButton::clicked, this, [this] { CmdZeroCorrect_Click(); });
  // The filter lets eventFilter see mouse presses on the two line boxes.
  Txt2q1->installEventFilter(this);
  Txt2qk->installEventFilter(this);

  // Load.
  Option1[S().EnergyDispersive ? 1 : 0]->setChecked(true);
  SetCaptions();
}

FrmZerocal::~FrmZerocal() = default;

void FrmZerocal::SetCaptions() {
  const bool energy = S().EnergyDispersive;
  LblH->setText(energy ? QStringLiteral("Observed Energy for d1") : QStringLiteral("Observed 2Theta for d1"));
  LblKH->setText(energy ? QStringLiteral("Observed Energy for d2") : QStringLiteral("Observed 2Theta for d2"));
  const QString shift = energy ? QStringLiteral("Zero Shift Energy (keV)") : QStringLiteral("Zero Shift 2Theta (Deg.)");
  LblDelta2Q->setText(shift);
  LblZeroCorrection->setText(shift);
  Label1->setText(shift);
  Frame3->setTitle(energy ? QStringLiteral("Make Zero-Energy correction") : QStringLiteral("Make Zero-Angle correction"));
  Label2->setText(energy ? QStringLiteral("Maximum Zero Shift Energy (keV)")
                         : QStringLiteral("Maximum Zero Shift 2Theta (Deg.)"));
}

bool FrmZerocal::eventFilter(QObject* watched, QEvent* event) {
  // A click into either line box empties it for the next value.
  if (event->type() == QEvent::MouseButtonPress && (watched == Txt2q1 || watched == Txt2qk))
    static_cast<QLineEdit*>(watched)->clear();
  // The press still passes on, so the box gets focus and the cursor after it is cleared.
  return QWidget::eventFilter(watched, event);
}

void FrmZerocal::Option1_Click(int index) {
  // Any other index leaves the mode and the captions as they are.
  if (index != 0 && index != 1) return;
  S().EnergyDispersive = index == 1;
  SetCaptions();
}

void FrmZerocal::CmdCalc_Click() {
  // The three boxes and the mode go to LinePairZeroShift; on failure its message is shown and both
  // result boxes are left alone.
  const ManualShift r =
      LinePairZeroShift(LineValue(Txt2q1), LineValue(Txt2qk), LineValue(TxtK), S().EnergyDispersive);
  if (!r.ok) {
    platform::MsgBox(r.message, platform::vbOKOnly);
    return;
  }
  SetLineText(TxtDelta2Q, r.text);
  // The result is copied into the correction box, so Make Correction uses it unless it is edited.
  TxtZeroCorrect->setText(TxtDelta2Q->text());
}

void FrmZerocal::CmdAutoZero_Click() {
  const State& s = S();
  // The automatic search works on the current peak positions, so a valid peak search must come
  // first.
  if (!s.PeaksValid) {
    platform::MsgBox(kMsgZeroPeaksFirst, platform::vbOKOnly);
    return;
  }
  const auto largest = SingleValue(TxtMaxZero);
  // The mode picks the angular or the energy search; both take the peak positions, the step size
  // and the largest shift from TxtMaxZero.
  const PairSearch r = s.EnergyDispersive ? AutoZeroShiftE(PeakPositions(), s.StepSize, largest)
                                          : AutoZeroShift(PeakPositions(), s.StepSize, largest);
  if (!r.found) {
    platform::MsgBox(r.message, platform::vbOKOnly);
    return;
  }
  // The report replaces the editor's text: text typed there is saved or given up before the
  // boxes change, and a Cancel leaves them as they were.
  if (!MayDiscardEditorText()) return;
  SetLineText(TxtAutoZero, r.valueText);
  // As with the manual result, the found shift becomes the one that Make Correction applies.
  TxtZeroCorrect->setText(TxtAutoZero->text());
  ShowPairReport(r.report, kZeroShiftPairsCaption);
}

void FrmZerocal::CmdZeroCorrect_Click() {
  State& s = S();
  const auto shift = SingleValue(TxtZeroCorrect);
  // A zero shift does nothing, with no message, and the dialog stays open.
  if (shift == 0) return;
  // The curve on show must be one that can be drawn again before anything moves.
  if (!TaggedCurve()) {
    // ReplotCurrent shows the refusal and clears DialogActive; the dialog stays open.
    ReplotCurrent();  // its refusal
    return;
  }
  // Peaks are moved only when a valid search has found at least one peak.
  const bool peaks = s.PeaksValid && s.PeakCount >= 1;
  std::vector<float> moved;
  if (peaks) {
    const std::span<float> positions = PeakPositions();
    // The shift works on a copy, so a refusal leaves the stored peak positions untouched.
    moved.assign(positions.begin(), positions.end());
    if (const Outcome r = ShiftPositions(moved, shift); !r) {
      platform::MsgBox(r.message, platform::vbOKOnly);
      return;
    }
  }
  // Npts is clamped to 0..kMaxPoints, so a negative count copies no x values and an oversized one
  // reads no further than kMaxPoints.
  const long npts = std::clamp<long>(s.Npts, 0, kMaxPoints);
  std::vector<float> movedX(s.XX.data(), s.XX.data() + npts);
  // The x values are also shifted in a copy. A failure here or above returns before anything is
  // written, so the scan and the peaks always move together or not at all.
  if (const Outcome r = ShiftPositions(movedX, shift); !r) {
    platform::MsgBox(r.message, platform::vbOKOnly);
    return;
  }
  // The peak listing replaces the editor's text: a Cancel of the question leaves the scan, the
  // peaks and the dialog as they were.
  if (!MayListPeaks()) return;
  // Only after the editor question is answered are the shifted copies written back.
  std::copy(movedX.begin(), movedX.end(), s.XX.data());
  if (peaks) {
    std::copy(moved.begin(), moved.end(), PeakPositions().begin());
    // The generation is raised only when peak positions were actually replaced.
    ++s.PeakGeneration;
  }
  // The shifted curve is drawn again, and the peaks are listed without asking a second time,
  // because MayListPeaks already asked; then the dialog closes.
  ReplotCurrent();
  ListPeaks(EditorQuestion::Asked);
  close();
}

}  // namespace kestrel::processing
