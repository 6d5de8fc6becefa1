// The wavelength dialog: anode and line from the radiation table, angular or energy-dispersive
// mode, the value kept positive, and the peak listing on OK.
#include "processing/dialogs/frmwavel.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/seams.h"
#include "platform/vbtext.h"
#include "processing/dialogs/frame.h"
#include "processing/dialogs/radiation.h"
#include "processing/dialogs/listpeaks.h"
#include "workspace/frmchart.h"
#include "store/state.h"
#include "workspace/windowstate.h"

namespace kestrel::processing {

namespace {

// A control of a control array: the array's name as object name, its index as property.
void NameItem(QWidget* control, const char* array, int index) {
  // Controls of one array share the same object name; only the "Index" property tells them apart.
  control->setObjectName(QString::fromLatin1(array));
  control->setProperty("Index", index);
}

// The value of the box by the leading-number rule; nullopt beyond the double range.
std::optional<double> BoxNumber(const QLineEdit* box) {
  // The text goes through Latin-1, so characters outside Latin-1 become '?' before the number is
  // read.
  return TextValue(box->text().toLatin1().toStdString());
}

}  // namespace

// The dialog is a child of the chart window. WA_DeleteOnClose deletes it after close, so
// closeEvent is the last place its state is touched.
frmWaveL::frmWaveL() : QWidget(FrmChart::Instance()) {
  setObjectName(QStringLiteral("frmWaveL"));
  setWindowTitle(QStringLiteral("Input WaveLength"));
  setAttribute(Qt::WA_DeleteOnClose);

  FraWV = new QGroupBox(QStringLiteral("Wavelength"), this);
  FraWV->setObjectName(QStringLiteral("FraWV"));
  LblRadiation = new QLabel(QStringLiteral("Radiation Type"), FraWV);
  LblRadiation->setObjectName(QStringLiteral("LblRadiation"));
  CmbRad = MakeListBox(FraWV, "CmbRad");
  // "Target" stays until FillAnodes clears the list; in energy mode the list is never filled and
  // stays hidden.
  CmbRad->setEditText(QStringLiteral("Target"));
  static constexpr const char* kLines[3] = {"Average", "Alpha1", "Beta"};
  auto* lineGroup = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    OptA[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromLatin1(kLines[i]), FraWV);
    NameItem(OptA[static_cast<std::size_t>(i)], "OptA", i);
    lineGroup->addButton(OptA[static_cast<std::size_t>(i)], i);
  }
  // Alpha1 is checked so that it agrees with the starting line_ of 2.
  OptA[1]->setChecked(true);
  LblWvL = new QLabel(FraWV);
  LblWvL->setObjectName(QStringLiteral("LblWvL"));
  TxtWvl = new QLineEdit(FraWV);
  TxtWvl->setObjectName(QStringLiteral("TxtWvl"));

  auto* frame = new QGridLayout(FraWV);
  frame->addWidget(LblRadiation, 0, 0);
  frame->addWidget(CmbRad, 0, 1);
  auto* lines = new QHBoxLayout();
  for (QRadioButton* b : OptA) lines->addWidget(b);
  frame->addLayout(lines, 1, 0, 1, 2);
  frame->addWidget(LblWvL, 2, 0);
  frame->addWidget(TxtWvl, 2, 1);

  static constexpr const char* kModes[2] = {"Angular Dispersive", "Energy Dispersive"};
  auto* modeGroup = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    Option1[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromLatin1(kModes[i]), this);
    NameItem(Option1[static_cast<std::size_t>(i)], "Option1", i);
    modeGroup->addButton(Option1[static_cast<std::size_t>(i)], i);
  }
  Option1[0]->setChecked(true);
  CmdOK = new QPushButton(QStringLiteral("OK"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FraWV);
  auto* modes = new QHBoxLayout();
  for (QRadioButton* b : Option1) modes->addWidget(b);
  layout->addLayout(modes);
  layout->addWidget(CmdOK, 0, Qt::AlignRight);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(CmbRad, &QComboBox::activated, this, [this] { CmbRad_Click(); });
  // textEdited fires only on the user's typing and not on setEditText, so the program's own text
  // changes pick no anode.
  connect(CmbRad->lineEdit(), &QLineEdit::textEdited, this, [this] { CmbRad_Change(); });
  for (int i = 0; i < 3; ++i)
    connect(OptA[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { OptA_Click(i); });
  for (int i = 0; i < 2; ++i)
    connect(Option1[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
  // textChanged also fires on setText, so every SetBox in angular mode stores the shown value
  // through TxtWvl_Change.
  connect(TxtWvl, &QLineEdit::textChanged, this, [this] { TxtWvl_Change(); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });

  // Load.
  PlaceOnTop(this);
  if (S().EnergyDispersive) {
    Option1[1]->setChecked(true);
    // Option1_Click(1) sets the flag, gives DetectorAngle its default when it is 0 and hides the
    // radiation controls; the next lines then replace its "Bragg Angle" caption. The early return
    // leaves the anode list empty and anode_ at 0.
    Option1_Click(1);
    LblWvL->setText(QStringLiteral("2Theta Angle of Detector"));
    SetBox(S().DetectorAngle, false);
    ShowRadiation(false);
    return;
  }
  Option1[0]->setChecked(true);
  LblWvL->setText(QStringLiteral("Wavelength"));
  // The default shows only briefly: WriteTableEntry below overwrites it with the table value for
  // Cu and the checked line.
  SetBox(kDefaultWavelength, false);
  ShowRadiation(true);
  FillAnodes();
  for (int i = 0; i < 3; ++i)
    if (OptA[static_cast<std::size_t>(i)]->isChecked()) line_ = i + 1;
  WriteTableEntry();
}

frmWaveL::~frmWaveL() = default;

void frmWaveL::SetBox(double value, bool single) {
  // Single formats the value at single precision; table entries are shown that way, and default or
  // stored values at double precision.
  TxtWvl->setText(QString::fromLatin1(
      platform::ShortForm(value, single ? platform::NumKind::Single : platform::NumKind::Double).c_str()));
}

void frmWaveL::ShowRadiation(bool visible) {
  LblRadiation->setVisible(visible);
  CmbRad->setVisible(visible);
  for (QRadioButton* b : OptA) b->setVisible(visible);
}

// The six anodes once each, "Cu" selected.
void frmWaveL::FillAnodes() {
  // The refill runs under filling_, so any CmbRad_Click or CmbRad_Change reached during it leaves
  // anode_ alone.
  filling_ = true;
  CmbRad->clear();
  for (const char* name : kAnodeNames) CmbRad->addItem(QString::fromLatin1(name));
  CmbRad->setCurrentIndex(3);
  filling_ = false;
  // Index 3 is the fourth entry; anode_ is 1-based, so it is 4.
  anode_ = 4;
}

void frmWaveL::WriteTableEntry() {
  // With no anode (0), the box keeps whatever it shows.
  if (anode_ >= 1 && anode_ <= kAnodeCount) SetBox(RadiationWavelength(anode_, line_), true);
}

void frmWaveL::CmbRad_Click() {
  if (filling_) return;
  // The combo index is 0-based and the anode is 1-based: the first entry is anode 1.
  anode_ = CmbRad->currentIndex() + 1;
  WriteTableEntry();
}

void frmWaveL::CmbRad_Change() {
  if (filling_) return;
  // A typed text chooses the entry it names exactly, or no anode.
  anode_ = CmbRad->findText(CmbRad->currentText(), Qt::MatchExactly) + 1;
  WriteTableEntry();
}

void frmWaveL::OptA_Click(int index) {
  if (index < 0 || index > 2) return;
  line_ = index + 1;
  // The line is kept even without an anode, so a later anode choice uses it.
  if (anode_ >= 1) {
    WriteTableEntry();
  } else {
    platform::MsgBox(kMsgSelectRadiation, platform::vbOKOnly);
  }
}

void frmWaveL::Option1_Click(int index) {
  State& s = S();
  if (index == 1) {
    s.EnergyDispersive = true;
    LblWvL->setText(QStringLiteral("Bragg Angle"));
    // A detector angle of 0 counts as unknown and becomes 5 degrees.
    if (s.DetectorAngle == 0) s.DetectorAngle = kDefaultDetectorAngle;
    SetBox(s.DetectorAngle, false);
    ShowRadiation(false);
  } else if (index == 0) {
    s.EnergyDispersive = false;
    LblWvL->setText(QStringLiteral("Wavelength"));
    SetBox(kDefaultWavelength, false);
    ShowRadiation(true);
    // Going back to angular mode refills the list, so an earlier anode choice is lost and Cu comes
    // back.
    FillAnodes();
    for (int i = 0; i < 3; ++i)
      if (OptA[static_cast<std::size_t>(i)]->isChecked()) line_ = i + 1;
    WriteTableEntry();
  }
}

void frmWaveL::TxtWvl_Change() {
  State& s = S();
  // In energy mode the box holds the detector angle, which is stored only by OK.
  if (s.EnergyDispersive) return;
  // Only a positive wavelength is taken; anything else leaves the last one in force.
  const std::optional<double> v = BoxNumber(TxtWvl);
  // The isfinite test keeps out +infinity. A text such as "1.5abc" gives 1.5 by the leading-number
  // rule.
  if (v && *v > 0 && std::isfinite(*v)) s.WaveLength = *v;
}

void frmWaveL::CmdOK_Click() {
  State& s = S();
  const std::optional<double> v = BoxNumber(TxtWvl);
  const bool positive = v && *v > 0 && std::isfinite(*v);
  if (!positive) {
    platform::MsgBox(s.EnergyDispersive ? kMsgDetectorNotPositive : kMsgWavelengthNotPositive,
                     platform::vbOKOnly);
    return;
  }
  // The same value goes to DetectorAngle or to WaveLength, by mode; the other one is left as it
  // was.
  if (s.EnergyDispersive) {
    s.DetectorAngle = *v;
  } else {
    s.WaveLength = *v;
  }
  // closeEvent clears DialogActive before the listing starts.
  close();
  ListPeaks();
}

void frmWaveL::closeEvent(QCloseEvent* event) {
  event->accept();
  // The dialog ends: the next use loads it afresh, and the recorded dialog is no longer in use.
  setObjectName(QString());
  W().DialogActive = false;
}

}  // namespace kestrel::processing
