// The Savitzky-Golay smoothing dialog: its lists, the order list that follows the point count,
// the run into YYS and the end.
#include "processing/dialogs/frmsmooth.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/seams.h"
#include "platform/vbtext.h"
#include "processing/savgol.h"

namespace kestrel::processing {

namespace {

// The frame spec ties the dialog to the Smoothing source kind and names YYS, the SmoothedExists
// flag and the "YYS" tag.
constexpr FrameSpec kSpec = {"FrmSmooth",         "Savitzky",         SourceKind::Smoothing,
                             "Smooth not available for current plot. ",
                             &State::YYS,         &State::YYS,        &State::SmoothedExists,
                             1,                   "YYS"};

}  // namespace

FrmSmooth::FrmSmooth() : FrameDialog(kSpec) {
  LblPoint = new QLabel(QStringLiteral("Select Points"), this);
  LblPoint->setObjectName(QStringLiteral("LblPoint"));
  CmbPoint = MakeListBox(this, "CmbPoint");
  LblOrder = new QLabel(QStringLiteral("Select Polynomial "), this);
  LblOrder->setObjectName(QStringLiteral("LblOrder"));
  CmbOrder = MakeListBox(this, "CmbOrder");
  CmbOrder->setToolTip(QStringLiteral("The order of fitting polynomial"));
  cmdSmooth = new QPushButton(QStringLiteral("Show"), this);
  cmdSmooth->setObjectName(QStringLiteral("cmdSmooth"));
  CmdOK = new QPushButton(QStringLiteral("OK"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(LblPoint, 0, 0);
  grid->addWidget(CmbPoint, 0, 1);
  grid->addWidget(LblOrder, 1, 0);
  grid->addWidget(CmbOrder, 1, 1);
  grid->addWidget(cmdSmooth, 2, 0);
  grid->addWidget(CmdOK, 2, 1);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // Load: the lists in the list-entry form; the design texts stay.
  AppendEntries(CmbPoint, 3, 105, 2);
  AppendEntries(CmbOrder, 2, 10, 1);
  // The default pair of 9 points and order 2 passes the order-below-points test in
  // cmdSmooth_Click.
  CmbPoint->setEditText(QStringLiteral("9"));
  CmbOrder->setEditText(QStringLiteral("2"));

  // Only a pick from the list reshapes the order list; a count typed into the box does not.
  connect(CmbPoint, &QComboBox::activated, this, [this] { CmbPoint_Click(); });
  connect(cmdSmooth, &QPushButton::clicked, this, [this] { cmdSmooth_Click(); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
}

void FrmSmooth::CmbPoint_Click() {
  const std::optional<double> points = BoxValue(CmbPoint);
  if (!points) return;
  const double less = *points - 1;
  // The range test runs before CInt so that a huge count, or a NaN, cannot be narrowed into 16
  // bits.
  if (!(less > -32768.5 && less < 32767.5)) return;  // no 16-bit count: the list stays
  const int16_t t = platform::CInt(less);
  // The top order is min(points - 1, 10): 5 points give 2, 3 and 4; 21 points give 2 to 10.
  const int16_t top = IMin(t, 10);
  const QString kept = CmbOrder->currentText();
  // clear() also empties the edit text, which is why the text was saved first and is put back
  // after the refill.
  CmbOrder->clear();
  for (int order = 2; order <= top; ++order) AppendEntries(CmbOrder, {static_cast<double>(order)});
  CmbOrder->setEditText(kept);
  const std::optional<double> order = TextValue(kept.toLatin1().toStdString());
  // A kept order above the new top drops to the top: with a kept "6" and 5 points, the box shows
  // "4".
  if (order && *order > top) CmbOrder->setEditText(QString::fromLatin1(ListEntry(top).c_str()));
}

void FrmSmooth::cmdSmooth_Click() {
  const std::optional<int16_t> points = BoxCount(CmbPoint);
  if (!points) {
    platform::MsgBox(kMsgSavgolPointsRange, platform::vbOKOnly);
    return;
  }
  const std::optional<int16_t> order = BoxCount(CmbOrder);
  if (!order) {
    platform::MsgBox(kMsgSavgolOrderRange, platform::vbOKOnly);
    return;
  }
  State& s = S();
  // Both values go into the state before the order test, so a refused pair still stays stored.
  s.SGPoints = *points;
  s.SGOrder = *order;
  if (s.SGOrder >= s.SGPoints) {
    platform::MsgBox(kMsgOrderAbovePoints, platform::vbOKOnly);
    return;
  }
  // The lambda reads SGPoints and SGOrder from the state when FrameRun calls it, not when it is
  // built.
  FrameRun([](const Curve& source) {
    State& st = S();
    return static_cast<bool>(SavgolSmooth(source, st.YYS, st.SGPoints, st.SGOrder));
  });
}

void FrmSmooth::CmdOK_Click() { FrameEnd(); }

}  // namespace kestrel::processing
