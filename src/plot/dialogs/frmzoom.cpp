// The zoom window: Task menu, picture with prompt, Finish button and read-out, the peak and
// background tasks, printing, and the Finish paths back to the main plot.
#include "plot/dialogs/frmzoom.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/forms.h"
#include "platform/picturebox.h"
#include "platform/seams.h"
#include "plot/frmh.h"
#include "platform/canvas_printer.h"
#include "plot/printplot.h"
#include "plot/readout.h"
#include "plot/xrdplot.h"
#include "workspace/frmchart.h"
#include "workspace/openers.h"
#include "workspace/plotarea.h"  // kPlotFileError
#include "workspace/printjob.h"
#include "store/plottags.h"
#include "store/state.h"
#include "workspace/mainpicture.h"
#include "workspace/windowstate.h"

namespace kestrel {

namespace {

constexpr int vbKeyDelete = 46;

QString Latin1(const char* s) { return QString::fromLatin1(s); }

// Hourglass on a window for a scope.
class WaitPointer {
 public:
  explicit WaitPointer(QWidget* w) : w_(w) { w_->setCursor(Qt::WaitCursor); }
  ~WaitPointer() { w_->unsetCursor(); }
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;

 private:
  QWidget* w_;
};

}  // namespace

frmZoom::frmZoom() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("frmZoom"));
  setWindowTitle(QStringLiteral("Zoom"));
  setAttribute(Qt::WA_DeleteOnClose);
  platform::ResizeTwips(this, 10410, 6675);
  platform::CenterOnScreen(this);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(171, 171, 171));  // the application-workspace grey
  setPalette(pal);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  MenuBar = new QMenuBar(this);
  MenuBar->setObjectName(QStringLiteral("MenuBar"));
  layout->setMenuBar(MenuBar);
  mnuOption = MenuBar->addMenu(QStringLiteral("Task "));
  mnuOption->setObjectName(QStringLiteral("mnuOption"));
  static constexpr const char* kItems[6] = {"&Add / Remove  Peaks", "&Show XY", "Set &Background",
                                            "&Print Zoom Plot", "&Fine Plot", "&Finish"};
  for (int i = 0; i < 6; ++i) {
    QAction* a = mnuOption->addAction(Latin1(kItems[i]));
    a->setObjectName(QStringLiteral("mnuTask"));
    a->setProperty("Index", i);
    connect(a, &QAction::triggered, this, [this, i] { mnuTask_Click(i); });
    mnuTask[static_cast<std::size_t>(i)] = a;
  }

  ZoomPicture = new platform::PictureBox(this);
  ZoomPicture->setObjectName(QStringLiteral("ZoomPicture"));
  ZoomPicture->setFocusPolicy(Qt::StrongFocus);
  ZoomPicture->setMouseTracking(true);
  ZoomPicture->installEventFilter(this);
  layout->addWidget(ZoomPicture, 1);

  cmdFinish = new QPushButton(QStringLiteral("Finish "), ZoomPicture);
  cmdFinish->setObjectName(QStringLiteral("cmdFinish"));
  cmdFinish->setFont(platform::WindowsFont("MS Sans Serif", 18, true));
  cmdFinish->setStyleSheet(QStringLiteral("background-color: rgb(192, 255, 192);"));
  platform::PlaceTwips(cmdFinish, 4920, 0, 1332, 432);
  connect(cmdFinish, &QPushButton::clicked, this, &frmZoom::CmdFinish_Click);

  Label1 = new QLabel(QStringLiteral("Select from Task menu please! "), ZoomPicture);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(platform::WindowsFont("Times New Roman", 12));
  Label1->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); border: 1px solid black;"));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  platform::PlaceTwips(Label1, 1200, 0, 3252, 372);
  promptPlace_ = Label1->geometry();

  lblxy = new QLabel(QStringLiteral("x,y"), ZoomPicture);
  lblxy->setObjectName(QStringLiteral("lblxy"));
  lblxy->setFont(platform::WindowsFont("MS Sans Serif", 9.75));
  lblxy->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192); border: 1px solid black;"));
  lblxy->setToolTip(QStringLiteral("double click to change the show xy action."));
  // The label takes the pointer where it lies, so that its tool tip shows; it ignores clicks,
  // which therefore reach the picture under it (a double click there turns the read-out off).
  // Without mouse tracking, a move over the label leaves it where it is.
  lblxy->hide();

  connect(ZoomPicture, &platform::PictureBox::MouseDown, this, &frmZoom::ZoomPicture_MouseDown);
  connect(ZoomPicture, &platform::PictureBox::MouseMove, this, &frmZoom::ZoomPicture_MouseMove);
  connect(ZoomPicture, &platform::PictureBox::DblClick, this, &frmZoom::ZoomPicture_DblClick);
  connect(ZoomPicture, &platform::PictureBox::Resized, this, &frmZoom::MDIForm_Resize);
  MDIForm_Load();
}

frmZoom::~frmZoom() = default;

void frmZoom::MDIForm_Load() {
  points_.Clear();
  State& s = S();
  if (!s.PeaksValid) {
    s.PeakCount = 0;
    ++s.PeakGeneration;
    RestartHandPicks();
  }
  if (QWidget* wave = LoadWindow("frmWaveL")) wave->hide();
  PickMode = false;
  BackgroundMode = false;
  lblxy->setEnabled(true);
}

void frmZoom::MDIForm_Resize() {
  const std::string& tag = S().PlotTag;
  if (tag.empty()) return;
  if (FrmChart* chart = FrmChart::Instance(); chart && chart->isMinimized()) return;
  ShowZoom();
}

ZoomOutcome frmZoom::ShowZoom() {
  platform::RasterCanvas& c = ZoomPicture->canvas();
  const ZoomOutcome out = ZoomByTag(c, S().PlotTag, StoredZoomRect());
  if (out.drawn) {
    byIndex_ = out.kind == ZoomKind::Fourier;
    // The zoom plot marks the peak list only while it is valid; otherwise the window marks the
    // peaks picked by hand since the list was emptied, never a list the curve has outgrown.
    if (!S().PeaksValid) DrawPickedPeaks(c, StoredZoomTransform(byIndex_), HandPicks());
    c.SetDrawWidth(2);
    DrawBackgroundLine(c, points_);
  }
  ZoomPicture->update();
  return out;
}

void frmZoom::FitPrompt() {
  // A prompt wider than the label's own place first takes the room beside it, up to the Finish
  // button (keeping its left edge where it can), so that it stays on one line above the plot's
  // frame; only a text wider than all that room wraps, and the label grows downward for it.
  constexpr int kGap = 4;  // pixels kept free at the picture's edge and before the button
  const QRect own = promptPlace_;
  const int frameWidth = Label1->width() - Label1->contentsRect().width();
  const int frameHeight = Label1->height() - Label1->contentsRect().height();
  const QFontMetrics metrics = Label1->fontMetrics();
  const int flags = int(Label1->alignment()) | Qt::TextWordWrap;
  const int oneLine = metrics.boundingRect(Label1->text()).width() + frameWidth + 2 * kGap;
  const int right = std::max(own.right(), cmdFinish->x() - kGap - 1);
  QRect place = own;
  if (oneLine > own.width()) {
    const int width = std::min(oneLine, right - kGap + 1);
    place.setLeft(std::max(kGap, std::min(own.left(), right - width + 1)));
    place.setWidth(width);
  }
  const int textWidth = std::max(1, place.width() - frameWidth);
  const QRect text = metrics.boundingRect(QRect(0, 0, textWidth, 10000), flags, Label1->text());
  place.setHeight(std::max(own.height(), text.height() + frameHeight));
  if (place != Label1->geometry()) Label1->setGeometry(place);
}

void frmZoom::showEvent(QShowEvent* event) {
  FitPrompt();  // the main window's menus may have set the prompt while the window was hidden
  QWidget::showEvent(event);
}

void frmZoom::SetReadOut(bool on) {
  lblxy->setEnabled(on);
  lblxy->setVisible(on);
}

void frmZoom::mnuTask_Click(int index) {
  switch (index) {
    case 0:
      PickMode = true;
      BackgroundMode = false;
      SetReadOut(false);
      Label1->setText(Latin1(kPromptPick));
      FitPrompt();
      break;
    case 1:
      SetReadOut(true);
      PickMode = false;
      BackgroundMode = false;
      break;
    case 2:
      BackgroundMode = true;
      PickMode = false;
      SetReadOut(false);
      Label1->setText(Latin1(kPromptBackground));
      FitPrompt();
      break;
    case 3:
      PickMode = false;
      BackgroundMode = false;
      SetReadOut(false);
      PrintZoomPlot();
      break;
    case 4: FinePlot(); break;
    case 5: CmdFinish_Click(); break;
    default: break;
  }
}

void frmZoom::PrintZoomPlot() {
  PrintJob job(platform::Printer());
  if (job.Declined()) return;
  bool printed = false;
  {
    platform::PrinterCanvas page(platform::Printer());
    printed = PrintPlot(ZoomPicture->canvas().Image(), page);
  }
  platform::MsgBox(job.Finish(printed) ? "Printer plot finished!" : kPlotFileError);
}

void frmZoom::FinePlot() {
  PrintJob job(platform::Printer());
  if (job.Declined()) return;
  bool printed = false;
  {
    WaitPointer wait(this);
    platform::RasterCanvas& hidden = HiddenPic();
    hidden.SetAutoRedraw(false);
    hidden.Cls();
    hidden.SetScaleMode(platform::ScaleUnit::Twip);
    hidden.ResizeTwips(38362, 27899);
    ZoomByTag(hidden, S().PlotTag, StoredZoomRect());
    const QImage picture = hidden.Image();
    try {
      platform::PrinterCanvas page(platform::Printer());
      page.SetPrintQuality(vbPRPQHigh);
      printed = PrintPlot(picture, page);
    } catch (const std::exception&) {
      printed = false;
    }
  }
  if (!job.Finish(printed)) platform::MsgBox(kPlotFileError);
}

void frmZoom::ZoomPicture_MouseDown(int button, int /*shift*/, double X, double Y) {
  if (BackgroundMode) {
    if (button == platform::vbRightButton) {
      if (points_.DropLast()) ShowZoom();
      return;
    }
    switch (points_.Add(X, Y)) {
      case BackgroundPoints::AddResult::Added: ShowZoom(); break;
      case BackgroundPoints::AddResult::NotRightOfLast:
      case BackgroundPoints::AddResult::Full: QApplication::beep(); break;
    }
  } else if (PickMode) {
    // The second press of a double click edits nothing: it would take back the first.
    const QPointF at = ZoomPicture->canvas().ToDevice(X, Y);
    if (lastPick_.isValid() && lastPick_.elapsed() < QApplication::doubleClickInterval() &&
        (at - lastPickAt_).manhattanLength() <= QGuiApplication::styleHints()->mouseDoubleClickDistance()) {
      lastPick_.invalidate();
      return;
    }
    lastPick_.start();
    lastPickAt_ = at;
    const PickResult r = PickByHand(StoredZoomTransform(byIndex_), X, Y);
    DrawPickTicks(ZoomPicture->canvas(), r, X, Y);
    ZoomPicture->update();
  }
}

void frmZoom::ZoomPicture_KeyDown(int keyCode, int /*shift*/) {
  if (!BackgroundMode) return;
  if (keyCode != vbKeyDelete || !points_.DropLast()) QApplication::beep();
  ShowZoom();
}

void frmZoom::ZoomPicture_MouseMove(int /*button*/, int /*shift*/, double X, double Y) {
  if (!lblxy->isEnabled()) {
    ZoomPicture->setCursor(Qt::ArrowCursor);
    return;
  }
  const std::optional<QPointF> p = ZoomToData(StoredZoomTransform(byIndex_), X, Y);
  if (!p) return;
  lblxy->setText(QString::fromLatin1(ReadOutCaption(p->x(), p->y()).c_str()));
  lblxy->adjustSize();
  const platform::Canvas& c = ZoomPicture->canvas();
  const double unitsPerPixel = c.DeviceWidth() > 0 ? std::fabs(c.ScaleWidth()) / c.DeviceWidth() : 0;
  const double left = X > 9200 ? X - lblxy->width() * unitsPerPixel - 150 : X + 150;
  lblxy->move(c.ToDevice(left, Y - 100).toPoint());
  lblxy->show();
  ZoomPicture->setCursor(Qt::CrossCursor);
}

void frmZoom::ZoomPicture_DblClick() {
  if (lblxy->isEnabled()) {
    SetReadOut(false);
  } else {
    SetReadOut(true);
    PickMode = false;
    BackgroundMode = false;
  }
}

bool frmZoom::eventFilter(QObject* watched, QEvent* event) {
  // A label whose text changes asks its parent, the picture, for a new layout.
  if (watched == ZoomPicture && event->type() == QEvent::LayoutRequest) FitPrompt();
  if (watched == ZoomPicture && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    ZoomPicture_KeyDown(key->key() == Qt::Key_Delete ? vbKeyDelete : key->key(), 0);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool frmZoom::FinishBackground() {
  State& s = S();
  BackgroundStatus status = BackgroundStatus::WrongTag;
  {
    WaitPointer wait(this);
    status = BackgrndCal(s.PlotTag, points_, StoredZoomTransform(byIndex_));
  }
  if (status == BackgroundStatus::TooFewPoints) {
    platform::MsgBox(kTooFewBackgroundPoints);
    return false;  // the task goes on
  }
  // A finished background task leaves the peak list out of date, as the Background menu does
  // before its dialog removes a background or refuses the plot.
  s.PeaksValid = false;
  if (status != BackgroundStatus::Done) {
    platform::MsgBox(kBackgroundNotAvailable);
    return true;
  }
  if (FrmChart* chart = FrmChart::Instance())
    if (QAction* item = chart->MenuItem("mnuPlot", 3)) item->setEnabled(true);
  s.PlotTag = "YYC";
  if (platform::Canvas* main = MainPicture()) XRDPlot(*main, s.YYC);
  s.SinglePlot = true;
  return true;
}

void frmZoom::peakplot() {
  State& s = S();
  Curve* curve = IntensityCurve(s.PlotTag);
  if (!curve) {
    platform::MsgBox(kPeakSearchNotAvailable);
    return;
  }
  // A list that a processing step put out of date keeps only the peaks picked by hand since.
  if (!s.PeaksValid) KeepOnlyHandPicks();
  s.PeaksValid = true;
  if (platform::Canvas* main = MainPicture()) XRDPlot(*main, *curve);
  unsetCursor();
  s.SinglePlot = true;
  ShowWindow("frmWaveL");
}

void frmZoom::CmdFinish_Click() {
  WindowState& s = W();
  if (BackgroundMode) {
    if (!FinishBackground()) return;
    if (s.DialogActive && s.ActiveDialog) s.ActiveDialog->show();
  } else if (PickMode) {
    peakplot();
    if (s.DialogActive) {
      if (s.ActiveDialog) s.ActiveDialog->close();
      // The closed dialog is no longer one to hide or show again.
      s.ActiveDialog = nullptr;
      s.DialogActive = false;
    }
  } else if (s.DialogActive && s.ActiveDialog) {
    s.ActiveDialog->show();
  }
  PickMode = false;
  BackgroundMode = false;
  close();
}

}  // namespace kestrel
