// The Rachinger dialog: ratio and anode lists, the run into YYK and the end.
#include "processing/dialogs/frmrachinger.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "platform/seams.h"
#include "processing/kalpha_strips.h"

namespace kestrel::processing {

namespace {

// The frame spec handed to KalphaDialog ties this dialog to the Alpha2 source kind and the
// Rachinger refusal text, and names YYK together with the StrippedExists flag and the "YYK" tag.
constexpr FrameSpec kSpec = {"frmRachinger", "Alpha2 Strip (Rachinger)", SourceKind::Alpha2,
                             kMsgRachingerRefusal, &State::YYK, &State::YYK,
                             &State::StrippedExists, 4, "YYK"};

}  // namespace

frmRachinger::frmRachinger() : KalphaDialog(kSpec) {
  Label1 = new QLabel(QStringLiteral("Select Ratio for"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  // MakeRatioBox supplies Label2 and CmbRatio; it must run before the grid is built, because rows
  // 1 and 2 of the grid place them.
  MakeRatioBox();
  LblRadiation = new QLabel(QStringLiteral("Radiation Type"), this);
  LblRadiation->setObjectName(QStringLiteral("LblRadiation"));
  // Pick-only: an anode is always one of the table's.
  CmbRad = new QComboBox(this);
  CmbRad->setObjectName(QStringLiteral("CmbRad"));
  // The anodes are listed in table order, so the combo index read in CmdRemove_Click is the table
  // index handed to RachingerStrip.
  for (const RachingerAnode& anode : RachingerAnodes) CmbRad->addItem(QString::fromLatin1(anode.name));
  CmbRad->setCurrentIndex(kRachingerCu);
  CmdRemove = new QPushButton(QStringLiteral("Show"), this);
  CmdRemove->setObjectName(QStringLiteral("CmdRemove"));
  CmdOK = new QPushButton(QStringLiteral("OK"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0, 1, 2);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(CmbRatio, 1, 1);
  grid->addWidget(LblRadiation, 2, 0);
  grid->addWidget(CmbRad, 2, 1);
  grid->addWidget(CmdRemove, 3, 0);
  grid->addWidget(CmdOK, 3, 1);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  connect(CmdRemove, &QPushButton::clicked, this, [this] { CmdRemove_Click(); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
}

void frmRachinger::CmdRemove_Click() {
  const std::optional<double> percent = RatioPercent();
  if (!percent) return;
  // Written as a negated comparison so that a NaN fails too. The test comes before the float cast:
  // a percent of 1e40 is refused here and never narrowed.
  if (!(std::fabs(*percent) <= 1e30)) {  // beyond single precision
    platform::MsgBox(kMsgRatioRange, platform::vbOKOnly);
    return;
  }
  // The percent becomes a fraction, for example 50 gives 0.5.
  const float ratio = static_cast<float>(*percent / 100);
  const auto anode = static_cast<int16_t>(CmbRad->currentIndex());
  // RachingerStrip refuses a ratio outside 0 to 100 % and a step of 0 or below before any
  // curve changes.
  StripRun([ratio, anode](const Curve& source) {
    State& s = S();
    return static_cast<bool>(
        RachingerStrip(s.XX, source, s.YYK, s.Npts, s.StepSize, ratio, anode));
  });
}

void frmRachinger::CmdOK_Click() { FrameEnd(); }

}  // namespace kestrel::processing
