// The adaptive smoothing dialog: its lists, the run into YYR and the end.
#include "processing/dialogs/frmnoise.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <limits>

#include "platform/seams.h"
#include "processing/adaptive.h"

namespace kestrel::processing {

namespace {

// The spec gives the noise source kind, the refusal message, State::YYR in both slots,
// NoiseReducedExists as the flag and the tag "YYR".
constexpr FrameSpec kSpec = {"frmNoise",        "Adaptive Smooth ", SourceKind::Noise,
                             kMsgNoiseRefusal,  &State::YYR,        &State::YYR,
                             &State::NoiseReducedExists, 2,         "YYR"};

// Typed values that the run cannot take.
constexpr const char* kMsgPointsRange = "The number of points must be an odd whole number from 3 to 35.";
// This covers noise text that cannot be read, or a value whose magnitude is beyond what a float
// holds.
constexpr const char* kMsgNoiseRange = "The noise level typed is out of range.";

}  // namespace

frmNoise::frmNoise() : FrameDialog(kSpec) {
  LblPoint = new QLabel(QStringLiteral("Select Points"), this);
  LblPoint->setObjectName(QStringLiteral("LblPoint"));
  LblPoint->setToolTip(QStringLiteral("Input No. of Point for FWHM. "));
  CmbPoint = MakeListBox(this, "CmbPoint");
  LblNoiseLevel = new QLabel(QStringLiteral("Noise Level "), this);
  LblNoiseLevel->setObjectName(QStringLiteral("LblNoiseLevel"));
  LblNoiseLevel->setToolTip(QStringLiteral("Input d in Io=Ie+-d"));
  CmbNoise = MakeListBox(this, "CmbNoise");
  CmbNoise->setToolTip(QStringLiteral("Average fluctuation (Count)"));
  cmdNoise = new QPushButton(QStringLiteral("Show"), this);
  cmdNoise->setObjectName(QStringLiteral("cmdNoise"));
  CmdOK = new QPushButton(QStringLiteral("OK"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(LblPoint, 0, 0);
  grid->addWidget(CmbPoint, 0, 1);
  grid->addWidget(LblNoiseLevel, 1, 0);
  grid->addWidget(CmbNoise, 1, 1);
  grid->addWidget(cmdNoise, 2, 0);
  grid->addWidget(CmdOK, 2, 1);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // Load: the lists; the point text follows the step (written without a leading blank).
  AppendEntries(CmbPoint, 5, 25, 2);
  AppendEntries(CmbNoise, 10, 200, 10);
  // The test is an exact float comparison: a step stored as exactly 0.02f gives "7", and any other
  // step, even one a hair off, gives "15".
  CmbPoint->setEditText(S().StepSize == 0.02f ? QStringLiteral("7") : QStringLiteral("15"));
  CmbNoise->setEditText(QStringLiteral("100"));
  // The flag is cleared each time the dialog is built, so it shows only runs made since this
  // opening.
  S().NoiseReducedExists = false;

  connect(cmdNoise, &QPushButton::clicked, this, [this] { cmdNoise_Click(); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
}

void frmNoise::cmdNoise_Click() {
  // A bad count stops the click before the noise box is read, so at most one message appears.
  const std::optional<int16_t> points = BoxCount(CmbPoint);
  if (!points) {
    platform::MsgBox(kMsgPointsRange, platform::vbOKOnly);
    return;
  }
  const std::optional<double> noise = BoxValue(CmbNoise);
  // The negated comparison also refuses NaN and infinities. The message is shown and nothing in
  // the shared state changes.
  if (!noise || !(std::fabs(*noise) <= std::numeric_limits<float>::max())) {
    platform::MsgBox(kMsgNoiseRange, platform::vbOKOnly);
    return;
  }
  // SGPoints is written to the shared state before FrameRun, so it keeps the typed count even when
  // the source is then refused.
  S().SGPoints = *points;
  const float level = static_cast<float>(*noise);
  // AdaptiveSmooth refuses counts beyond the coefficient table and what its two smoothings
  // refuse, with its message, before any curve changes.
  FrameRun([level](const Curve& source) {
    State& st = S();
    // The window length is read back from the shared state inside the run, and only the level is
    // captured.
    return static_cast<bool>(AdaptiveSmooth(source, st.YYR, st.SGPoints, level));
  });
}

// FrameEnd works through NoiseReducedExists and the tag "YYR".
void frmNoise::CmdOK_Click() { FrameEnd(); }

}  // namespace kestrel::processing
