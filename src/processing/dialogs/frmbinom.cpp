// The binomial smoothing dialog: its point list, the run into YYS and the end.
#include "processing/dialogs/frmbinom.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/seams.h"
#include "processing/smoothing.h"

namespace kestrel::processing {

namespace {

constexpr FrameSpec kSpec = {"frmBinom",        "Smooth (Bimomial)", SourceKind::Smoothing,
                             kMsgBinomRefusal,  &State::YYS,         &State::YYS,
                             &State::SmoothedExists, 1,              "YYS"};

// A typed value that no 16-bit count can hold.
constexpr const char* kMsgPointsRange = "The number of points must be a whole number from 3 to 105.";

}  // namespace

frmBinom::frmBinom() : FrameDialog(kSpec) {
  LblPoint = new QLabel(QStringLiteral("Select Points"), this);
  LblPoint->setObjectName(QStringLiteral("LblPoint"));
  CmbPoint = MakeListBox(this, "CmbPoint");
  cmdSmooth = new QPushButton(QStringLiteral("Show"), this);
  cmdSmooth->setObjectName(QStringLiteral("cmdSmooth"));
  CmdOK = new QPushButton(QStringLiteral("OK"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(LblPoint, 0, 0);
  grid->addWidget(CmbPoint, 0, 1);
  grid->addWidget(cmdSmooth, 1, 0);
  grid->addWidget(CmdOK, 1, 1);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // Load: the list in the list-entry form; the design text stays.
  AppendEntries(CmbPoint, 3, 55, 2);
  CmbPoint->setEditText(QStringLiteral("15"));

  connect(cmdSmooth, &QPushButton::clicked, this, [this] { cmdSmooth_Click(); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
}

void frmBinom::cmdSmooth_Click() {
  const std::optional<int16_t> points = BoxCount(CmbPoint);
  if (!points) {
    platform::MsgBox(kMsgPointsRange, platform::vbOKOnly);
    return;
  }
  S().SGPoints = *points;
  // BinomSmooth refuses a count beyond the coefficient table or longer than the pattern with
  // its own message, before any curve changes.
  FrameRun([](const Curve& source) {
    State& st = S();
    return static_cast<bool>(BinomSmooth(source, st.YYS, st.SGPoints));
  });
}

void frmBinom::CmdOK_Click() { FrameEnd(); }

}  // namespace kestrel::processing
