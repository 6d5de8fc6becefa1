// The aberration dialog: instrument values, ticked corrections, and the corrected peak list.
#include "processing/dialogs/frmaberration.h"

#include <QButtonGroup>
#include <QCheckBox>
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
#include "processing/dialogs/listpeaks.h"
#include "store/state.h"

namespace kestrel::processing {

namespace {

// Builds one of the four correction ticks; they all share the caption "Correction" and differ only
// in object name, so code must look a tick up by name or by its member pointer, not by its text.
QCheckBox* MakeTick(QWidget* parent, const char* name, bool ticked) {
  auto* box = new QCheckBox(QStringLiteral("Correction"), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(ticked);
  return box;
}

// Creates a captioned group box parented to the dialog; Qt parent ownership deletes it, and the
// widgets placed in it, with the dialog.
QGroupBox* MakeFrame(QWidget* parent, const char* name, const char* caption) {
  auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
  frame->setObjectName(QString::fromLatin1(name));
  return frame;
}

}  // namespace

frmAberration::frmAberration() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("frmAberration"));
  setWindowTitle(QStringLiteral("Aberraton Corrections"));
  // With this attribute, the close() in CmdCorrect_Click destroys the dialog, so no pointer to it
  // may be kept after a successful correction.
  setAttribute(Qt::WA_DeleteOnClose);

  LblDiff = MakeLabel(this, "LblDiff", "Diffractometer Radius (mm)");
  TxtRadius = MakeTextBox(this, "TxtRadius", "185");
  CmdCorrect = new QPushButton(QStringLiteral("Make Correction"), this);
  CmdCorrect->setObjectName(QStringLiteral("CmdCorrect"));

  // Only the flat specimen correction starts ticked; axial, transparency and displacement start
  // off.
  FrameFlat = MakeFrame(this, "FrameFlat", "Flat Specimen");
  LblFlat = MakeLabel(FrameFlat, "LblFlat", "Equatorial Divergence of the Beam (Deg.)  ");
  TxtEqual = MakeTextBox(FrameFlat, "TxtEqual", "0.5");
  ChkFlat = MakeTick(FrameFlat, "ChkFlat", true);
  auto* flat = new QGridLayout(FrameFlat);
  flat->addWidget(LblFlat, 0, 0);
  flat->addWidget(TxtEqual, 0, 1);
  flat->addWidget(ChkFlat, 1, 0);
  AlignRows(flat);

  FrameAxial = MakeFrame(this, "FrameAxial", "Axial Divergence");
  static constexpr const char* kSlits[3] = {"No Soller Slits", "One Soller", "Two Soller"};
  auto* slits = new QButtonGroup(this);
  auto* slitRow = new QHBoxLayout();
  // The three radio buttons share the object name "OptSoller" and tell themselves apart by the
  // "Index" property; the button group makes them exclusive and uses the same index as its id.
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(kSlits[i]), FrameAxial);
    b->setObjectName(QStringLiteral("OptSoller"));
    b->setProperty("Index", i);
    slits->addButton(b, i);
    slitRow->addWidget(b);
    OptSoller[static_cast<std::size_t>(i)] = b;
  }
  // Two sets of Soller slits is the default, and the exclusive group keeps one button checked from
  // here on.
  OptSoller[2]->setChecked(true);
  LblHeightF = MakeLabel(FrameAxial, "LblHeightF", "Height of Focal Line (mm) ");
  TxtHeight = MakeTextBox(FrameAxial, "TxtHeight", "10",
                          "Height of specimen and receiving slits taken as equal to the height of the focal line.");
  LblAperture = MakeLabel(FrameAxial, "LblAperture", "Angular Aperture of Soller Slits (Deg.)");
  TxtSoller = MakeTextBox(FrameAxial, "TxtSoller", "1.25");
  ChkAxial = MakeTick(FrameAxial, "ChkAxial", false);
  auto* axial = new QGridLayout(FrameAxial);
  axial->addLayout(slitRow, 0, 0, 1, 2);
  axial->addWidget(LblHeightF, 1, 0);
  axial->addWidget(TxtHeight, 1, 1);
  axial->addWidget(LblAperture, 2, 0);
  axial->addWidget(TxtSoller, 2, 1);
  axial->addWidget(ChkAxial, 3, 0);
  AlignRows(axial);

  FrameTrans = MakeFrame(this, "FrameTrans", "Specimen Transparence");
  LblAbsorp = MakeLabel(FrameTrans, "LblAbsorp", "Linear Absorption Coefficient (cm-1) ");
  TxtMu = MakeTextBox(FrameTrans, "TxtMu", "120");
  LblThick = MakeLabel(FrameTrans, "LblThick", "Specimen Thickness (mm)");
  TxtThick = MakeTextBox(FrameTrans, "TxtThick", "0.2");
  ChkTrans = MakeTick(FrameTrans, "ChkTrans", false);
  auto* trans = new QGridLayout(FrameTrans);
  trans->addWidget(LblAbsorp, 0, 0);
  trans->addWidget(TxtMu, 0, 1);
  trans->addWidget(LblThick, 1, 0);
  trans->addWidget(TxtThick, 1, 1);
  trans->addWidget(ChkTrans, 2, 0);
  AlignRows(trans);

  FrameDisplace = MakeFrame(this, "FrameDisplace", "Specimen Displacement");
  LblDisplace = MakeLabel(FrameDisplace, "LblDisplace", "Specimen Displacement (mm) ");
  TxtDisplace = MakeTextBox(FrameDisplace, "TxtDisplace", "0.05");
  ChKDisplace = MakeTick(FrameDisplace, "ChKDisplace", false);
  auto* displace = new QGridLayout(FrameDisplace);
  displace->addWidget(LblDisplace, 0, 0);
  displace->addWidget(TxtDisplace, 0, 1);
  displace->addWidget(ChKDisplace, 1, 0);
  AlignRows(displace);

  auto* top = new QHBoxLayout();
  top->addWidget(LblDiff);
  top->addStretch();
  top->addWidget(TxtRadius);
  top->addWidget(CmdCorrect);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(FrameFlat);
  layout->addWidget(FrameAxial);
  layout->addWidget(FrameTrans);
  layout->addWidget(FrameDisplace);
  // A fixed size constraint makes the window take its layout's size hint and stops the user from
  // resizing it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  CentreOverMain(this);

  connect(CmdCorrect, &QPushButton::clicked, this, [this] { CmdCorrect_Click(); });
}

frmAberration::~frmAberration() = default;

// The refusal for peaks not in angle comes first, then the empty peak list; the dialog closes only
// when Correct4 reports success, so a failed correction or a Cancel keeps the typed values on
// screen.
void frmAberration::CmdCorrect_Click() {
  if (RefuseUnlessAnglePeaks(kMsgPeakSearchFirst)) return;
  if (S().PeakCount < 1) {
    platform::MsgBox(kMsgPleasePeakSearch, platform::vbOKOnly);
    return;
  }
  if (Correct4()) close();
}

// Every box is read before the peak count is checked; with no peaks it returns true untouched,
// which a caller takes as success and closes on.
bool frmAberration::Correct4() {
  AberrationSettings a;
  a.radius = LineValue(TxtRadius);
  a.focalHeight = LineValue(TxtHeight);
  a.sollerAperture = LineValue(TxtSoller);
  a.equatorial = LineValue(TxtEqual);
  a.absorption = SingleValue(TxtMu);
  a.thickness = SingleValue(TxtThick);
  a.displacement = LineValue(TxtDisplace);
  // The two-slit button is tested first, then the one-slit button; None is what is left when
  // neither is checked.
  a.slits = OptSoller[2]->isChecked()   ? SollerSlits::Two
            : OptSoller[1]->isChecked() ? SollerSlits::One
                                        : SollerSlits::None;
  a.axial = ChkAxial->isChecked();
  a.flat = ChkFlat->isChecked();
  a.transparency = ChkTrans->isChecked();
  a.displaced = ChKDisplace->isChecked();
  if (S().PeakCount < 1) return true;
  // The span points into the shared peak list, and the work is done on a copy, so a refused
  // correction leaves the stored positions as they were.
  const std::span<float> positions = PeakPositions();
  std::vector<float> moved(positions.begin(), positions.end());
  const Outcome r = AberrationCorrect(moved, a);
  if (!r) {
    platform::MsgBox(r.message, platform::vbOKOnly);
    return false;
  }
  // The listing of the corrected peaks replaces the editor's text: a Cancel of the question
  // leaves the peaks where they were and the dialog open.
  if (!MayListPeaks()) return false;
  // The copy was built from the same span, so it has the same length and fits back in place
  // element for element.
  std::copy(moved.begin(), moved.end(), positions.begin());
  ++S().PeakGeneration;
  S().PeaksValid = true;
  // EditorQuestion::Asked is passed because MayListPeaks has already put the editor's question
  // just above.
  ListPeaks(EditorQuestion::Asked);
  return true;
}

}  // namespace kestrel::processing
