// The Fourier-filter smoothing dialog: filter buttons, FWHM list, the run into YYS and the end.
#include "processing/dialogs/frmfilter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <limits>

#include "platform/seams.h"
#include "processing/smoothing.h"

namespace kestrel::processing {

namespace {

// The spec gives the frame the smoothing source kind, the refusal message, State::YYS in both
// member slots, SmoothedExists as the flag and the tag "YYS"; FrameRun and FrameEnd get their
// curve, flag and tag from it.
constexpr FrameSpec kSpec = {"frmFilter",        "Fourier Smooth", SourceKind::Smoothing,
                             kMsgFilterRefusal,  &State::YYS,      &State::YYS,
                             &State::SmoothedExists, 1,            "YYS"};

// A typed width that no single-precision value can hold.
constexpr const char* kMsgFWHMRange = "The FWHM typed is out of range.";

}  // namespace

frmFilter::frmFilter() : FrameDialog(kSpec) {
  FramFilter = new QGroupBox(QStringLiteral("Filter Type"), this);
  FramFilter->setObjectName(QStringLiteral("FramFilter"));
  static constexpr const char* kTypes[2] = {"Trapeziodal", "Gaussian"};
  auto* buttons = new QHBoxLayout(FramFilter);
  for (int i = 0; i < 2; ++i) {
    // A reference into Option1, so the new button lands in slot i; the lambda captures i by value,
    // so each button reports its own index.
    QRadioButton*& b = Option1[static_cast<std::size_t>(i)];
    b = new QRadioButton(QString::fromLatin1(kTypes[i]), FramFilter);
    b->setObjectName(QStringLiteral("Option1"));
    // Both buttons share the object name "Option1", so only the "Index" property tells them apart.
    b->setProperty("Index", i);
    buttons->addWidget(b);
    connect(b, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
  }
  // Gaussian is checked to agree with the default of filterType_. setChecked emits no clicked
  // signal, so Option1_Click does not run here.
  Option1[1]->setChecked(true);
  Label1 = new QLabel(QStringLiteral("FWHM of  the sharpest peak "), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  CmbFWHM = MakeListBox(this, "CmbFWHM");
  LblDeg = new QLabel(QStringLiteral("Degree"), this);
  LblDeg->setObjectName(QStringLiteral("LblDeg"));
  CmdFilter = new QPushButton(QStringLiteral("Show"), this);
  CmdFilter->setObjectName(QStringLiteral("CmdFilter"));
  CmdOK = new QPushButton(QStringLiteral("OK"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(FramFilter, 0, 0, 1, 3);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(CmbFWHM, 1, 1);
  grid->addWidget(LblDeg, 1, 2);
  grid->addWidget(CmdFilter, 2, 0);
  grid->addWidget(CmdOK, 2, 2);
  // The dialog takes the layout's size hint and cannot be resized.
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // Load: i / 20 in single precision for i = 1 to 50; the design text stays.
  for (int i = 1; i <= 50; ++i) {
    // Entry i is i / 20 in float, so i = 1 gives 0.05 and i = 50 gives 2.5, which makes 50 entries
    // in steps of 0.05.
    const float width = static_cast<float>(i) / 20.0f;
    CmbFWHM->addItem(QString::fromLatin1(ListEntry(width).c_str()));
  }
  // The text is set after the list is filled. Adding the first item to an empty box makes that
  // item current, which would replace any text set earlier.
  CmbFWHM->setEditText(QStringLiteral("0.1"));

  connect(CmdFilter, &QPushButton::clicked, this, [this] { CmdFilter_Click(); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
}

// Index 0 picks the trapezoid and any other index picks the Gaussian.
void frmFilter::Option1_Click(int index) { filterType_ = index == 0 ? kTrapezoidFilter : kGaussianFilter; }

void frmFilter::CmdFilter_Click() {
  // The type is read again from the buttons, so it follows what is checked even if no click
  // reached Option1_Click.
  filterType_ = Option1[0]->isChecked() ? kTrapezoidFilter : kGaussianFilter;
  const std::optional<double> fwhm = BoxValue(CmbFWHM);
  // The negated test also refuses NaN, because every comparison with NaN is false. It refuses
  // magnitudes above the float maximum too, such as 1e39. A value like -3 passes here and is left
  // to FourierSmooth.
  if (!fwhm || !(std::fabs(*fwhm) <= std::numeric_limits<float>::max())) {
    platform::MsgBox(kMsgFWHMRange, platform::vbOKOnly);
    return;
  }
  // Copies are captured by value, so the run does not read the dialog's members.
  const int16_t type = filterType_;
  const float width = static_cast<float>(*fwhm);
  // FourierSmooth refuses a width of 0 or below and a step of 0 with its own message, before
  // any curve changes.
  FrameRun([type, width](const Curve& source) {
    // The filter writes into the shared YYS, and its result, as a bool, tells FrameRun whether the
    // run succeeded.
    return static_cast<bool>(FourierSmooth(source, S().YYS, type, width));
  });
}

// FrameEnd finishes the dialog using the spec's flag and tag.
void frmFilter::CmdOK_Click() { FrameEnd(); }

}  // namespace kestrel::processing
