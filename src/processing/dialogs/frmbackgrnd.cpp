// The background dialog: pickup and pass lists, the run of the Sonneveld background and the end.
#include "processing/dialogs/frmbackgrnd.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/seams.h"
#include "processing/background.h"

namespace kestrel::processing {

namespace {

constexpr FrameSpec kSpec = {"frmBackgrnd",          "Background ", SourceKind::Background,
                             kMsgBackgroundRefusal,  &State::YYB,   &State::YYC,
                             &State::BackRemovedExists, 3,          "YYC"};

// Typed values that no 16-bit count can hold.
constexpr const char* kMsgPickupRange = "The number of pickup points must be a whole number from 3 to 999.";
constexpr const char* kMsgPassRange = "The repeating time typed is out of range.";

}  // namespace

int16_t PickupMaximum(long npts) {
  const long groups = npts < 0 ? 0 : (npts / 20) / 10;
  return static_cast<int16_t>(10 * (groups + 1));
}

frmBackgrnd::frmBackgrnd() : FrameDialog(kSpec) {
  Label1 = new QLabel(QStringLiteral("Pickup Point"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  CmbPoint = MakeListBox(this, "CmbPoint");
  Label2 = new QLabel(QStringLiteral("Repeating Time"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  CmbTime = MakeListBox(this, "CmbTime");
  CmdShow = new QPushButton(QStringLiteral("Show"), this);
  CmdShow->setObjectName(QStringLiteral("CmdShow"));
  CmdOK = new QPushButton(QStringLiteral("OK"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(CmbPoint, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(CmbTime, 1, 1);
  grid->addWidget(CmdShow, 2, 0);
  grid->addWidget(CmdOK, 2, 1);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // Load: pickup counts 10 to the maximum for this pattern, passes 10 to 75; the design texts
  // stay, also where 150 exceeds the maximum.
  AppendEntries(CmbPoint, 10, PickupMaximum(S().Npts), 10);
  AppendEntries(CmbTime, 10, 75, 5);
  CmbPoint->setEditText(QStringLiteral("150"));
  CmbTime->setEditText(QStringLiteral("50"));

  connect(CmdShow, &QPushButton::clicked, this, [this] { CmdShow_Click(); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
}

void frmBackgrnd::CmdShow_Click() {
  const std::optional<int16_t> pickups = BoxCount(CmbPoint);
  if (!pickups) {
    platform::MsgBox(kMsgPickupRange, platform::vbOKOnly);
    return;
  }
  const std::optional<int16_t> passes = BoxCount(CmbTime);
  if (!passes) {
    platform::MsgBox(kMsgPassRange, platform::vbOKOnly);
    return;
  }
  const int16_t n = *pickups;
  const int16_t m = *passes;
  // BackgrndSub refuses pickup counts below 3, above 999 or above the point count with its own
  // message, before any curve changes; it writes the background-removed curve into YYC.
  FrameRun([n, m](const Curve& source) {
    return static_cast<bool>(BackgrndSub(source, S().YYB, n, m));
  });
}

void frmBackgrnd::CmdOK_Click() { FrameEnd(); }

}  // namespace kestrel::processing
