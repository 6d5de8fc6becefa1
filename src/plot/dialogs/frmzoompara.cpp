// The zoom-parameter dialog: defaults by the plot tag, the typed range turned into the zoom
// rectangle, and the zoom window shown with it.
#include "plot/dialogs/frmzoompara.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/forms.h"
#include "platform/seams.h"
#include "platform/vbtext.h"
#include "plot/dialogs/frmzoom.h"
#include "plot/zoomplot.h"
#include "workspace/openers.h"
#include "store/state.h"
#include "workspace/windowstate.h"

namespace kestrel {

namespace {

// Reads a box by DialogVal; any std::exception thrown while reading the text makes the value 0, so
// an unreadable start and stop both become 0 and the range counts as empty.
QString Latin1(const std::string& s) { return QString::fromLatin1(s.c_str()); }

// A number in the general form, one blank before a value that is not negative.
QString GeneralForm(double v) { return Latin1(platform::ShortForm(v)); }

double BoxValue(const QLineEdit* box) {
  try {
    return platform::DialogVal(box->text().toLatin1().toStdString());
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

// Builds the labels, boxes and buttons in a two-column grid, sizes the window to 4800 by 3300
// twips and centres it. WA_DeleteOnClose makes the close from Exit destroy the dialog.
frmZoomPara::frmZoomPara() : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmZoomPara"));
  setWindowTitle(QStringLiteral("Zoom Parameter"));
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  QPalette ground = palette();
  ground.setColor(QPalette::Window, QColor(192, 224, 255));  // light blue
  setPalette(ground);

  auto label = [this](const char* name, const char* caption) {
    auto* l = new QLabel(QString::fromLatin1(caption), this);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFont(platform::WindowsFont("MS Sans Serif", 9.75, true));
    l->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192);"));
    return l;
  };
  auto box = [this](const char* name, const char* text) {
    auto* t = new QLineEdit(QString::fromLatin1(text), this);
    t->setObjectName(QString::fromLatin1(name));
    t->setFont(platform::WindowsFont("Courier New", 9.75, true));
    // Presses on each box reach this dialog's eventFilter, which empties the box.
    t->installEventFilter(this);
    return t;
  };
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(platform::WindowsFont("MS Sans Serif", 13.5, true));
    b->setStyleSheet(QStringLiteral("background-color: rgb(192, 255, 192);"));
    return b;
  };
  LblXStart = label("LblXStart", "2 Theta Start");
  LblXstop = label("LblXstop", "2 Theta Stop");
  TxtXstart = box("TxtXstart", "0.0");
  TxtXstop = box("TxtXstop", "100");
  LblIntMin = label("LblIntMin", "Intensity  Min");
  LblIntMax = label("LblIntMax", "Intensity Max");
  TxtIntMin = box("TxtIntMin", "0.0");
  TxtIntMax = box("TxtIntMax", "5000");
  CmdFinish = button("CmdFinish", "Show");
  Command1 = button("Command1", "Exit");

  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(24);
  grid->addWidget(LblXStart, 0, 0);
  grid->addWidget(LblXstop, 0, 1);
  grid->addWidget(TxtXstart, 1, 0);
  grid->addWidget(TxtXstop, 1, 1);
  grid->addWidget(LblIntMin, 2, 0);
  grid->addWidget(LblIntMax, 2, 1);
  grid->addWidget(TxtIntMin, 3, 0);
  grid->addWidget(TxtIntMax, 3, 1);
  grid->addWidget(CmdFinish, 4, 0);
  grid->addWidget(Command1, 4, 1);
  connect(CmdFinish, &QPushButton::clicked, this, &frmZoomPara::CmdFinish_Click);
  connect(Command1, &QPushButton::clicked, this, &frmZoomPara::Command1_Click);
  platform::ResizeTwips(this, 4800, 3300);
  platform::CenterOnScreen(this);
  // Runs last so the defaults by plot tag replace the placeholder texts set above.
  Form_Load();
}

frmZoomPara::~frmZoomPara() = default;

void frmZoomPara::Form_Load() {
  const State& s = S();
  if (s.PlotTag == "YYF") {
    TxtXstart->setText(GeneralForm(1));
    TxtXstop->setText(GeneralForm(s.FFTLength));
    TxtIntMin->setText(GeneralForm(-10000));
    TxtIntMax->setText(GeneralForm(10000));
  } else {
    // An Npts outside 1..kMaxPoints falls back to 1, so XX is read only at a valid index; start
    // and stop then show the same x, which Show would refuse as an empty range.
    const long n = s.Npts >= 1 && s.Npts <= kMaxPoints ? s.Npts : 1;
    TxtXstart->setText(GeneralForm(s.XX(1)));
    TxtXstop->setText(GeneralForm(s.XX(n)));
    TxtIntMin->setText(GeneralForm(0));
    TxtIntMax->setText(GeneralForm(s.YMax));
  }
}

void frmZoomPara::Txt_Click(QLineEdit* box) {
  if (box) box->clear();
}

bool frmZoomPara::eventFilter(QObject* watched, QEvent* event) {
  // The box is emptied and the base result is returned, so the press itself still goes on to the
  // box.
  if (event->type() == QEvent::MouseButtonPress) {
    for (QLineEdit* box : {TxtXstart, TxtXstop, TxtIntMin, TxtIntMax})
      if (watched == box) Txt_Click(box);
  }
  return QWidget::eventFilter(watched, event);
}

void frmZoomPara::CmdFinish_Click() {
  State& s = S();
  const double start = BoxValue(TxtXstart), stop = BoxValue(TxtXstop);
  const double low = BoxValue(TxtIntMin), high = BoxValue(TxtIntMax);
  // The typed values go through the same transform the last plot wrote: plot x = x * PlotXScale -
  // PlotXOffset. With scale 111.11 and offset 1111.1, 2 theta 10 gives X1 0 and 100 gives X2
  // 10000.
  ZoomRect r{static_cast<float>(start * s.PlotXScale - s.PlotXOffset), static_cast<float>(low * s.PlotYScale),
             static_cast<float>(stop * s.PlotXScale - s.PlotXOffset), static_cast<float>(high * s.PlotYScale)};
  // The derivative and the Fourier output are plotted about a zero at 5000.
  if ((s.PlotTag == "YYD" && s.DerivExists) || (s.PlotTag == "YYF" && s.FourierExists)) {
    r.Y1 += 5000;
    r.Y2 += 5000;
  }
  // LayoutZoom is consulted only when ChooseZoom finds something to zoom; its refusal ends with
  // the same message as an empty typed range.
  const ZoomChoice choice = ChooseZoom(s.PlotTag, s.SinglePlot, s.DerivExists, s.FourierExists);
  // Written as !(stop > start) so a NaN from a box also counts as empty; start 40 and stop 40 is
  // empty too.
  const bool typedEmpty = !(stop > start) || !(high > low);
  if (typedEmpty || (choice.kind != ZoomKind::Nothing && !LayoutZoom(choice.kind, r))) {
    platform::MsgBox(kZoomRangeEmpty);
    return;
  }
  // The zoom rectangle is stored only after every check has passed, so a refused range leaves the
  // previous zoom as it was.
  s.ZoomX1 = r.X1;
  s.ZoomY1 = r.Y1;
  s.ZoomX2 = r.X2;
  s.ZoomY2 = r.Y2;
  if (W().DialogActive && W().ActiveDialog) W().ActiveDialog->hide();
  // qobject_cast gives null when the window found by that name is not a frmZoom, and nothing is
  // drawn then; otherwise ShowZoom draws the rectangle just stored in ZoomX1..ZoomY2.
  if (auto* zoom = qobject_cast<frmZoom*>(ShowWindow("frmZoom"))) zoom->ShowZoom();
}

// Because of WA_DeleteOnClose, close() also deletes the dialog.
void frmZoomPara::Command1_Click() { close(); }

}  // namespace kestrel
