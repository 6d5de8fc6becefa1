// The Fourier transform dialog: data-set and direction buttons, the run into the shared Fourier
// arrays and its plot, and OK.
#include "processing/dialogs/frmfft.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "plot/fftplot.h"
#include "workspace/mainpicture.h"
#include "processing/fft.h"

namespace kestrel::processing {

namespace {

// The dialog has no source tag and refuses nothing: only the placement and the close handling
// of the frame are used.
constexpr FrameSpec kSpec = {"frmFFT", "Fourier Transform", SourceKind::Derivative, "",
                             nullptr,  nullptr,             &State::FourierExists,  -1,
                             "YYF"};

// A button of a control array: the array's name as object name, its index as property.
QRadioButton* ArrayButton(const char* caption, const char* array, int index, QWidget* parent) {
  auto* b = new QRadioButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(array));
  b->setProperty("Index", index);
  return b;
}

// Index of the selected button of an array, 0 when none is selected.
template <std::size_t N>
int Selected(const std::array<QRadioButton*, N>& buttons) {
  for (std::size_t i = 0; i < N; ++i)
    if (buttons[i]->isChecked()) return static_cast<int>(i);
  return 0;
}

}  // namespace

frmFFT::frmFFT() : FrameDialog(kSpec) {
  FramFourier = new QGroupBox(QStringLiteral("Select Data Set"), this);
  FramFourier->setObjectName(QStringLiteral("FramFourier"));
  static constexpr const char* kSets[5] = {"Original", "Smoothed", "Background Removed", "Alpha2 Striped",
                                           "Current Derivative "};
  auto* sets = new QVBoxLayout(FramFourier);
  for (int i = 0; i < 5; ++i) {
    Option1[static_cast<std::size_t>(i)] = ArrayButton(kSets[i], "Option1", i, FramFourier);
    sets->addWidget(Option1[static_cast<std::size_t>(i)]);
  }
  Option1[0]->setChecked(true);

  Frame1 = new QGroupBox(QStringLiteral("Transform"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* directions = new QHBoxLayout(Frame1);
  OptFFT[0] = ArrayButton("FFT", "OptFFT", 0, Frame1);
  OptFFT[0]->setToolTip(QStringLiteral("Fast Fourier transform"));
  OptFFT[1] = ArrayButton("IFFT", "OptFFT", 1, Frame1);
  OptFFT[1]->setToolTip(QStringLiteral("Inverse Fast Fourier Transform"));
  for (QRadioButton* b : OptFFT) directions->addWidget(b);
  OptFFT[0]->setChecked(true);

  CmdFFT = new QPushButton(QStringLiteral("Show"), this);
  CmdFFT->setObjectName(QStringLiteral("CmdFFT"));
  CmdOK = new QPushButton(QStringLiteral("OK"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FramFourier);
  layout->addWidget(Frame1);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(CmdFFT);
  buttons->addWidget(CmdOK);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Load: the data sets whose curves exist now.
  const State& s = S();
  Option1[1]->setEnabled(s.SmoothedExists);
  Option1[2]->setEnabled(s.BackRemovedExists);
  Option1[3]->setEnabled(s.StrippedExists);
  Option1[4]->setEnabled(s.DerivExists);

  connect(CmdFFT, &QPushButton::clicked, this, [this] { CmdFFT_Click(); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
}

void frmFFT::CmdFFT_Click() {
  const int dataSet = Selected(Option1);
  const int direction = Selected(OptFFT);
  State& s = S();
  Hourglass busy(this);
  const Curve* curves[5] = {&s.Yint, &s.YYS, &s.YYC, &s.YYK, &s.YYD};
  // The whole transform is made in work arrays and committed to the shared ones at the end.
  DynArray1<double> amp, phase, re, im;
  int16_t M = 0;
  int32_t N = 0;
  if (!FFTPrepare(*curves[dataSet], amp, phase, M, N)) return;
  re.redim(N, 0);
  im.redim(N, 0);
  if (!FFT(amp, phase, N, M, re, im, static_cast<int16_t>(direction), 1)) return;
  s.FourierAmp = std::move(amp);
  s.FourierPhase = std::move(phase);
  s.FourierRe = std::move(re);
  s.FourierIm = std::move(im);
  s.FFTLength = N;
  s.PlotTag = "YYF";
  if (platform::Canvas* picture = MainPicture()) FFTPlot(*picture, s.FourierRe, s.FourierIm, s.FFTLength);
  s.FourierExists = true;
  show();
  raise();
  activateWindow();
}

void frmFFT::CmdOK_Click() { close(); }

}  // namespace kestrel::processing
