// The derivative dialog: its lists and the lists that follow the point count and the order, the
// run that replaces the chart by the derivative, and Finish.
#include "processing/dialogs/frmderiv.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/seams.h"
#include "platform/vbtext.h"
#include "processing/dialogs/frmsmooth.h"
#include "processing/savgol.h"

namespace kestrel::processing {

namespace {

constexpr FrameSpec kSpec = {"FrmDeriv",       "Derivative ",    SourceKind::Derivative,
                             kMsgDerivRefusal, &State::YYD,      &State::YYD,
                             &State::DerivExists, -1,            "YYD"};

// A typed derivative order beyond the polynomial order.
constexpr const char* kMsgDerivRange = "The derivative order must be a whole number from 0 to the polynomial order.";

// A count of a text, rounded half to even; nullopt beyond the 16-bit range.
std::optional<int16_t> CountOf(std::optional<double> v) {
  if (!v || !(*v > -32768.5 && *v < 32767.5)) return std::nullopt;
  return platform::CInt(*v);
}

}  // namespace

FrmDeriv::FrmDeriv() : FrameDialog(kSpec) {
  LblPoint = new QLabel(QStringLiteral("Select Points"), this);
  LblPoint->setObjectName(QStringLiteral("LblPoint"));
  CmbPoint = MakeListBox(this, "CmbPoint");
  LblOrder = new QLabel(QStringLiteral("Order of Polynomial"), this);
  LblOrder->setObjectName(QStringLiteral("LblOrder"));
  CmbOrder = MakeListBox(this, "CmbOrder");
  CmbOrder->setToolTip(QStringLiteral("The order of fitting polynomial"));
  Label1 = new QLabel(QStringLiteral("Derivative Order  "), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  CmbDeriv = MakeListBox(this, "CmbDeriv");
  CmbDeriv->setToolTip(QStringLiteral("The order of fitting polynomial"));
  cmdDeriv = new QPushButton(QStringLiteral("Show"), this);
  cmdDeriv->setObjectName(QStringLiteral("cmdDeriv"));
  CmdOK = new QPushButton(QStringLiteral("Finish"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(LblPoint, 0, 0);
  grid->addWidget(CmbPoint, 0, 1);
  grid->addWidget(LblOrder, 1, 0);
  grid->addWidget(CmbOrder, 1, 1);
  grid->addWidget(Label1, 2, 0);
  grid->addWidget(CmbDeriv, 2, 1);
  grid->addWidget(cmdDeriv, 3, 0);
  grid->addWidget(CmdOK, 3, 1);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // Load: the lists in the list-entry form, the texts written by the dialog itself.
  AppendEntries(CmbPoint, 3, 105, 2);
  AppendEntries(CmbOrder, 2, 8, 1);
  AppendEntries(CmbDeriv, {1, 2});
  CmbPoint->setEditText(QStringLiteral("9"));
  CmbOrder->setEditText(QStringLiteral("2"));
  CmbDeriv->setEditText(QStringLiteral("2"));

  connect(CmbPoint, &QComboBox::activated, this, [this] { CmbPoint_Click(); });
  connect(CmbOrder, &QComboBox::activated, this, [this] { CmbOrder_Click(); });
  connect(cmdDeriv, &QPushButton::clicked, this, [this] { cmdDeriv_Click(); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
}

void FrmDeriv::CmbPoint_Click() {
  const std::optional<double> points = BoxValue(CmbPoint);
  if (!points) return;
  const std::optional<int16_t> less = CountOf(*points - 1);
  if (!less) return;  // no 16-bit count: the lists stay
  const int16_t top = IMin(*less, 10);
  const QString kept = CmbOrder->currentText();
  CmbOrder->clear();
  for (int order = 2; order <= top; ++order) AppendEntries(CmbOrder, {static_cast<double>(order)});
  CmbOrder->setEditText(kept);
  // Unlike the list, the text is not capped at 10.
  const std::optional<double> order = TextValue(kept.toLatin1().toStdString());
  if (order && *order > *points - 1) {
    CmbOrder->setEditText(QString::fromLatin1(ListEntry(*less).c_str()));
  }
}

void FrmDeriv::CmbOrder_Click() {
  const std::optional<double> order = BoxValue(CmbOrder);
  const std::optional<int16_t> top = CountOf(order);
  if (!top) return;
  const QString kept = CmbDeriv->currentText();
  CmbDeriv->clear();
  for (int deriv = 1; deriv <= *top; ++deriv) AppendEntries(CmbDeriv, {static_cast<double>(deriv)});
  CmbDeriv->setEditText(kept);
  const std::optional<double> deriv = TextValue(kept.toLatin1().toStdString());
  if (deriv && *order < *deriv) CmbDeriv->setEditText(CmbOrder->currentText());
}

void FrmDeriv::cmdDeriv_Click() {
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
  const std::optional<int16_t> deriv = BoxCount(CmbDeriv);
  if (!deriv) {
    platform::MsgBox(kMsgDerivRange, platform::vbOKOnly);
    return;
  }
  State& s = S();
  s.SGPoints = *points;
  s.SGOrder = *order;
  s.SGDerivOrder = *deriv;
  if (s.SGOrder >= s.SGPoints) {
    platform::MsgBox(kMsgOrderAbovePoints, platform::vbOKOnly);
    return;
  }
  const std::string tag = RunFlag() ? SourceTag() : s.PlotTag;
  Hourglass busy(this);
  const SourceChoice choice = ChooseSource(SourceKind::Derivative, tag, !RunFlag(), s.PlotTag);
  if (choice.refused) {
    RefuseSource(choice);
    return;
  }
  // Arguments the coefficient routine refuses (its message shown) end the run with no change.
  if (!SavgolDeriv(*choice.source, s.YYD, s.SGPoints, s.SGOrder, s.SGDerivOrder)) return;
  if (!RunFlag()) FixSourceTag(tag);
  s.DerivExists = true;
  // The tag first, so that the drawing takes the signed axis.
  s.PlotTag = "YYD";
  s.SinglePlot = true;
  s.PeaksValid = false;
  PlotAlone(s.YYD);
}

void FrmDeriv::CmdOK_Click() {
  S().PlotTag = "YYD";
  Unload();
}

}  // namespace kestrel::processing
