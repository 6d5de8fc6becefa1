// The refinement control dialog: boxes fill their fields as they change; a scroll bar writes
// its value into its box (never the other way round); Finish takes every box.
#include "lattice/dialogs/frmrefine.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <charconv>

#include "lattice/dialogs/fitforms.h"
#include "lattice/dialogs/frmgelvan.h"

namespace kestrel::lattice {

namespace {

// Holds the label, the object names of box and bar, and the starting text. Entry i feeds
// RelaxFactors(i + 1).
struct FactorSpec {
  const char* label;
  const char* box;
  const char* bar;
  const char* text;
};
constexpr FactorSpec kFactors[8] = {
    {"Profile Pamameter", "TxtPro", "HsbPro", "0.2"},         {"Halfwidth Parameter", "TxtHalf", "HsbHalf", "0.2"},
    {"Wave Factor", "TxtWav", "HsbWav", "0.0"},               {"Lattice Parameter", "TxtLat", "HsbLat", "0.2"},
    {"Intensities", "TxtInt", "HsbInt", "0.2"},               {"Zeropoint and Shift", "TxtZero", "HsbZero", "0.2"},
    {"Background", "TxtBack", "HsbBack", "0.2"},              {"Wavelength", "TxtWL", "HsbWL", "0.0"},
};

// The value is set before any valueChanged connection is made in the constructor, so building the
// bars writes nothing into the boxes.
QScrollBar* MakeBar(QWidget* parent, const char* name, int min, int max, int page, int value) {
  auto* bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setRange(min, max);
  bar->setPageStep(page);
  bar->setSingleStep(1);
  bar->setValue(value);
  bar->setMinimumWidth(150);
  return bar;
}

// A bar position in thousandths as a single, and its shortest decimal text (123 gives 0.123).
float Thousandths(int position) { return static_cast<float>(position * 0.001); }
QString ShortestText(float value) {
  char buf[32];
  // to_chars with no format writes the shortest text that reads back as the same float, so 0.123f
  // gives "0.123" and 0 gives "0". Position * 0.001 is computed in double and then narrowed to
  // float.
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
}

}  // namespace

FrmRefine::FrmRefine() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("FrmRefine"));
  setWindowTitle(QStringLiteral("Refinemant Control Parameters"));

  auto* top = new QGridLayout();
  TxtCycle = MakeTextBox(this, "TxtCycle", "1");
  // The cycle bar runs from 1 to 50 with a page step of 5 and starts at 1, the same as the box
  // text.
  Hsbcycle = MakeBar(this, "Hsbcycle", 1, 50, 5, 1);
  LblEpsilon = new ClickLabel(QStringLiteral("Epsilon Factor "), this);
  LblEpsilon->setObjectName(QStringLiteral("LblEpsilon"));
  TxtEpsilon = MakeTextBox(this, "TxtEpsilon", "0.2");
  // The epsilon bar spans 0..1000, that is 0.000 to 1.000. It starts at 0 while the box shows 0.2,
  // and the box changes only when the bar moves.
  HSbEpsilon = MakeBar(this, "HSbEpsilon", 0, 1000, 50, 0);
  top->addWidget(new QLabel(QStringLiteral("Maximum No. Of Cycle"), this), 0, 0);
  top->addWidget(TxtCycle, 0, 1);
  top->addWidget(Hsbcycle, 0, 2);
  top->addWidget(LblEpsilon, 1, 0);
  top->addWidget(TxtEpsilon, 1, 1);
  top->addWidget(HSbEpsilon, 1, 2);

  auto* relaxation = new QGroupBox(QStringLiteral("Relaxation Factor"), this);
  auto* grid = new QGridLayout(relaxation);
  for (int i = 0; i < 8; ++i) {
    const FactorSpec& spec = kFactors[i];
    TxtRelax[static_cast<std::size_t>(i)] = MakeTextBox(relaxation, spec.box, spec.text);
    HsbRelax[static_cast<std::size_t>(i)] = MakeBar(relaxation, spec.bar, 0, 1000, 50, 0);
    grid->addWidget(new QLabel(QString::fromLatin1(spec.label), relaxation), i, 0);
    grid->addWidget(TxtRelax[static_cast<std::size_t>(i)], i, 1);
    grid->addWidget(HsbRelax[static_cast<std::size_t>(i)], i, 2);
  }
  Command1 = new QPushButton(QStringLiteral("Finish"), relaxation);
  Command1->setObjectName(QStringLiteral("Command1"));
  grid->addWidget(Command1, 8, 2, Qt::AlignRight);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(relaxation);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // --- events ---
  connect(TxtCycle, &QLineEdit::textChanged, this, [this] { FitRecord().FitCycles = CountField(BoxText(TxtCycle)); });
  connect(TxtEpsilon, &QLineEdit::textChanged, this,
          [this] { FitRecord().FitEpsilon = SingleField(BoxText(TxtEpsilon)); });
  connect(Hsbcycle, &QScrollBar::valueChanged, this, [this] { Hsbcycle_Change(); });
  connect(HSbEpsilon, &QScrollBar::valueChanged, this, [this] { HSbEpsilon_Change(); });
  for (long i = 1; i <= 8; ++i) {
    QLineEdit* box = TxtRelax[static_cast<std::size_t>(i - 1)];
    // i is captured by value, and RelaxFactors is indexed from 1.
    connect(box, &QLineEdit::textChanged, this, [box, i] { FitRecord().RelaxFactors(i) = SingleField(BoxText(box)); });
    connect(HsbRelax[static_cast<std::size_t>(i - 1)], &QScrollBar::valueChanged, this,
            [this, i] { HsbRelax_Change(static_cast<int>(i)); });
  }
  connect(LblEpsilon, &ClickLabel::clicked, this, [] { platform::MsgBox(kMsgEpsilon); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void FrmRefine::Hsbcycle_Change() {
  const int position = Hsbcycle->value();
  // setText fires the box's handler, which stores the parsed text. The direct store that follows
  // then writes the same position.
  TxtCycle->setText(QString::number(position));
  FitRecord().FitCycles = static_cast<int16_t>(position);
}

void FrmRefine::HSbEpsilon_Change() {
  // For example, bar position 50 stores 0.05 and the box shows "0.05".
  const float value = Thousandths(HSbEpsilon->value());
  FitRecord().FitEpsilon = value;
  TxtEpsilon->setText(ShortestText(value));
}

void FrmRefine::HsbRelax_Change(int factor) {
  // Rejects factor numbers outside 1..8 before the arrays are indexed.
  if (factor < 1 || factor > 8) return;
  const float value = Thousandths(HsbRelax[static_cast<std::size_t>(factor - 1)]->value());
  FitRecord().RelaxFactors(factor) = value;
  TxtRelax[static_cast<std::size_t>(factor - 1)]->setText(ShortestText(value));
}

void FrmRefine::Command1_Click() {
  FitControl& fit = FitRecord();
  // Finish takes the boxes, not the bars, so typed values win over bar positions.
  fit.FitCycles = CountField(BoxText(TxtCycle));
  fit.FitEpsilon = SingleField(BoxText(TxtEpsilon));
  for (long i = 1; i <= 8; ++i) fit.RelaxFactors(i) = SingleField(BoxText(TxtRelax[static_cast<std::size_t>(i - 1)]));
  hide();
  // Hides this dialog and returns to the main one.
  GelvanForm().Show();
}

}  // namespace kestrel::lattice
