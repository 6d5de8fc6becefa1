// The specimen displacement dialog: automatic search over line pairs and the correction of the
// peak positions.
#include "processing/dialogs/frmdsp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "platform/seams.h"
#include "processing/calibration.h"
#include "processing/dialogs/calibration_common.h"
#include "processing/dialogs/listpeaks.h"
#include "store/state.h"
#include "workspace/frmeditor.h"

namespace kestrel::processing {

// A top-level window that deletes itself on close; both buttons work on the shared peak list and
// read the radius box at click time.
frmDsp::frmDsp() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("frmDsp"));
  setWindowTitle(QStringLiteral("Specimen Displacement"));
  setAttribute(Qt::WA_DeleteOnClose);

  LblDiff = MakeLabel(this, "LblDiff", "Diffractometer Radius (mm)");
  TxtRadius = MakeTextBox(this, "TxtRadius", "185");

  FrameAuto = new QGroupBox(QStringLiteral("Automatic "), this);
  FrameAuto->setObjectName(QStringLiteral("FrameAuto"));
  LblMaxDsp = MakeLabel(FrameAuto, "LblMaxDsp", "Specimen Displacement Maximum(mm)");
  TxtMaxDsp = MakeTextBox(FrameAuto, "TxtMaxDsp", "0.25", "Input  absolute value of maximum displacement.");
  CmdAutoDsp = new QPushButton(QStringLiteral("Calculate"), FrameAuto);
  CmdAutoDsp->setObjectName(QStringLiteral("CmdAutoDsp"));
  CmdAutoDsp->setToolTip(QStringLiteral("Click this button to find the specimen displacement."));
  LblDsp = MakeLabel(FrameAuto, "LblDsp", "Calculated Displacement (mm)");
  // The calculated displacement box starts empty and is filled only by a successful automatic
  // search.
  TxtDsp = MakeTextBox(FrameAuto, "TxtDsp", "");
  auto* automatic = new QGridLayout(FrameAuto);
  automatic->addWidget(LblMaxDsp, 0, 0);
  automatic->addWidget(TxtMaxDsp, 0, 1);
  automatic->addWidget(LblDsp, 1, 0);
  automatic->addWidget(TxtDsp, 1, 1);
  automatic->addWidget(CmdAutoDsp, 2, 1);
  AlignRows(automatic);

  FrameCorrect = new QGroupBox(QStringLiteral("Make Correction "), this);
  FrameCorrect->setObjectName(QStringLiteral("FrameCorrect"));
  LblZeroCorretion = MakeLabel(FrameCorrect, "LblZeroCorretion", "Specimen Dispalcement Correction  (mm)");
  // The correction box starts at zero, and a zero correction makes the correction button return
  // without changing anything or closing.
  TxtDspCorrect = MakeTextBox(FrameCorrect, "TxtDspCorrect", "0.00");
  CmdDspCorrect = new QPushButton(QStringLiteral("Make Correction"), FrameCorrect);
  CmdDspCorrect->setObjectName(QStringLiteral("CmdDspCorrect"));
  CmdDspCorrect->setToolTip(QStringLiteral("Make specimen displacement  correction."));
  auto* correction = new QGridLayout(FrameCorrect);
  correction->addWidget(LblZeroCorretion, 0, 0);
  correction->addWidget(TxtDspCorrect, 0, 1);
  correction->addWidget(CmdDspCorrect, 1, 1);
  AlignRows(correction);

  auto* top = new QGridLayout();
  top->addWidget(LblDiff, 0, 0);
  top->addWidget(TxtRadius, 0, 1);
  AlignRows(top);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(FrameAuto);
  layout->addWidget(FrameCorrect);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  CentreOverMain(this);

  connect(CmdAutoDsp, &QPushButton::clicked, this, [this] { CmdAutoDsp_Click(); });
  connect(CmdDspCorrect, &QPushButton::clicked, this, [this] { CmdDspCorrect_Click(); });
}

frmDsp::~frmDsp() = default;

// The pair search takes the maximum displacement and the radius as typed; when no pair is found,
// its own message is shown and both boxes keep their text.
void frmDsp::CmdAutoDsp_Click() {
  if (RefuseUnlessAnglePeaks(kMsgDspPeaksFirst)) return;
  const PairSearch r = AutoDisplacement(PeakPositions(), SingleValue(TxtMaxDsp), SingleValue(TxtRadius));
  if (!r.found) {
    platform::MsgBox(r.message, platform::vbOKOnly);
    return;
  }
  // The report replaces the editor's text: text typed there is saved or given up before the
  // boxes change, and a Cancel leaves them as they were.
  if (!MayDiscardEditorText()) return;
  SetLineText(TxtDsp, r.valueText);
  // The correction box copies TxtDsp's text after it is set, so a following correction uses
  // exactly the value shown.
  TxtDspCorrect->setText(TxtDsp->text());
  ShowPairReport(r.report, kDisplacementPairsCaption);
}

// The zero test comes before the peak refusal, so a zero correction returns silently even when no
// peaks exist, and the dialog stays open.
void frmDsp::CmdDspCorrect_Click() {
  State& s = S();
  const auto displacement = SingleValue(TxtDspCorrect);
  if (displacement == 0) return;
  if (RefuseUnlessAnglePeaks(kMsgPeakSearchFirst)) return;
  // With no peaks the block is skipped, and the dialog closes with nothing moved.
  if (s.PeakCount >= 1) {
    const std::span<float> positions = PeakPositions();
    // The displacement is applied to a copy; if DisplacementCorrect refuses, its message is shown
    // and the stored positions and the dialog are left as they were.
    std::vector<float> moved(positions.begin(), positions.end());
    const Outcome r = DisplacementCorrect(moved, displacement, SingleValue(TxtRadius));
    if (!r) {
      platform::MsgBox(r.message, platform::vbOKOnly);
      return;
    }
    // The listing of the corrected peaks replaces the editor's text: a Cancel of the question
    // leaves the peaks where they were and the dialog open.
    if (!MayListPeaks()) return;
    std::copy(moved.begin(), moved.end(), positions.begin());
    ++s.PeakGeneration;
    s.PeaksValid = true;
    ListPeaks(EditorQuestion::Asked);
  }
  // Because of WA_DeleteOnClose this also destroys the dialog.
  close();
}

}  // namespace kestrel::processing
