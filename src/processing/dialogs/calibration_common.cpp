// Shared pieces of the zero-shift, displacement and aberration dialogs.
#include "processing/dialogs/calibration_common.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/seams.h"
#include "processing/calibration.h"  // kMsgNeedsAngles
#include "processing/dialogs/frame.h"  // TextValue
#include "workspace/frmchart.h"
#include "workspace/frmeditor.h"
#include "store/state.h"

namespace kestrel::processing {

namespace {

// Fixed width shared by the text boxes here and the minimum width of the right grid column set in
// AlignRows, so boxes in every frame line up.
constexpr int kBoxWidth = 110;  // pixels: every text box and button of the right column

}  // namespace

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption) {
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const char* text, const char* tip) {
  auto* box = new QLineEdit(QString::fromLatin1(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setAlignment(Qt::AlignCenter);
  // The fixed width keeps every box the same size, whatever its text.
  box->setFixedWidth(kBoxWidth);
  if (tip) box->setToolTip(QString::fromLatin1(tip));
  return box;
}

void AlignRows(QGridLayout* grid) {
  grid->setColumnStretch(0, 1);
  grid->setColumnMinimumWidth(1, kBoxWidth);
  // Only rows with an item in column 1 are aligned; rows without one are skipped.
  for (int row = 0; row < grid->rowCount(); ++row)
    if (QLayoutItem* item = grid->itemAtPosition(row, 1)) item->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void CentreOverMain(QWidget* dialog) {
  const FrmChart* chart = FrmChart::Instance();
  if (!chart) return;
  // Sizing first makes width() and height() the final size, so the centre is computed from the
  // real dialog and not from a stale size.
  dialog->adjustSize();
  const QRect main = chart->frameGeometry();
  dialog->move(main.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

std::string LineText(const QLineEdit* box) { return box->text().toLatin1().toStdString(); }

double LineValue(const QLineEdit* box) {
  // A number beyond the double range gives nullopt, turned into NaN here so the routines' range
  // checks refuse it.
  return TextValue(LineText(box)).value_or(std::numeric_limits<double>::quiet_NaN());
}

float SingleValue(const QLineEdit* box) {
  const double v = LineValue(box);
  // The negated test also catches NaN and infinities; for example, 1e39 exceeds the float maximum
  // and gives NaN instead of infinity.
  if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(v);
}

void SetLineText(QLineEdit* box, const std::string& latin1) {
  box->setText(QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())));
}

bool RefuseUnlessAnglePeaks(const char* noPeakList) {
  const State& s = S();
  // Energies taken for angles would give meaningless corrections.
  const char* refusal = s.EnergyDispersive ? kMsgNeedsAngles : !s.PeaksValid ? noPeakList : nullptr;
  if (refusal) platform::MsgBox(refusal, platform::vbOKOnly);
  return refusal != nullptr;
}

std::span<float> PeakPositions() {
  State& s = S();
  // The clamp keeps the span inside PeakPos: a negative count gives an empty span, and a count too
  // large is cut to kMaxPeaks.
  const long count = std::clamp<long>(s.PeakCount, 0, kMaxPeaks);
  return {s.PeakPos.data(), static_cast<std::size_t>(count)};
}

void ShowPairReport(const std::string& report, const char* caption) {
  ShowInEditor(report, caption, EditorQuestion::Asked);
}

}  // namespace kestrel::processing
