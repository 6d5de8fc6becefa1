// The main window's plot area: read-out, rubber-band zoom, annotations, saving and printing.
#include "workspace/plotarea.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <cmath>
#include <exception>
#include <string>

#include "platform/atomicfile.h"
#include "platform/canvas_printer.h"
#include "platform/picturebox.h"
#include "platform/seams.h"
#include "platform/vbtext.h"
#include "plot/apifont.h"
#include "plot/printplot.h"
#include "plot/readout.h"
#include "workspace/filenames.h"
#include "workspace/frmchart.h"
#include "workspace/mainpicture.h"
#include "workspace/openers.h"
#include "workspace/printjob.h"
#include "store/state.h"
#include "workspace/windowstate.h"

namespace kestrel {

namespace {

// Returns null when Picture1 is not a PictureBox, and every handler then returns without doing
// anything.
platform::PictureBox* Box(FrmChart& form) {
  return qobject_cast<platform::PictureBox*>(form.Picture1());
}

// Draws the rubber-band outline from the first zoom corner to (x, y) in invert mode with line
// width 2; drawing it twice leaves the plot as it was.
void InvertOutline(platform::Canvas& c, double x1, double y1, double x2, double y2) {
  c.SetDrawMode(platform::DrawMode::Invert);
  c.SetDrawWidth(2);
  c.Box(x1, y1, x2, y2);
  // The mode goes back to CopyPen so later drawing is not inverted, but the width stays 2; callers
  // set it back to 1 when a zoom gesture ends.
  c.SetDrawMode(platform::DrawMode::CopyPen);
}

// Device pixel of a point in the plot area's user units, for placing child widgets.
QPoint PixelOf(const platform::Canvas& c, double x, double y) {
  const QPointF p = c.ToDevice(x, y);
  // Non-finite device coordinates, as from a degenerate scale, place the widget at (0, 0).
  if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return {};
  return p.toPoint();
}

// User units per device pixel across.
double UnitsPerPixelX(const platform::Canvas& c) {
  const int w = c.DeviceWidth();
  // fabs covers a negative ScaleWidth, and a zero device width gives 0 instead of a division by
  // zero; for example, a ScaleWidth of 10000 over 500 pixels gives 20 units per pixel.
  return w > 0 ? std::fabs(c.ScaleWidth()) / w : 0;
}

// Runs Text1_GotFocus when the box gets the focus from a click or from the program, not when
// the window merely becomes active again after a dialog; and Text1_KeyPress on Enter.
class Text1Events : public QObject {
 public:
  // The form is the parent, so the filter is deleted with the form; the object name is what
  // EventsOf looks up.
  explicit Text1Events(FrmChart& form) : QObject(&form), form_(form) {
    setObjectName(QStringLiteral("Text1Events"));
  }
  // Picture1_MouseDown compares this count before and after setFocus to tell whether a FocusIn
  // actually arrived.
  int gotFocusRuns = 0;
  bool inGotFocus = false;

  void RunGotFocus() {
    // Text1_GotFocus opens an input box, so a FocusIn that arrives while it is still running must
    // not start it a second time.
    if (inGotFocus) return;
    inGotFocus = true;
    ++gotFocusRuns;
    Text1_GotFocus(form_);
    inGotFocus = false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) RunGotFocus();
    }
    // The event is always passed on; the filter only observes.
    return QObject::eventFilter(watched, event);
  }

 private:
  FrmChart& form_;
};

// Returns null when ConnectPlotArea found no Text1 and so installed no filter; callers check for
// this.
Text1Events* EventsOf(FrmChart& form) {
  return dynamic_cast<Text1Events*>(
      form.findChild<QObject*>(QStringLiteral("Text1Events"), Qt::FindDirectChildrenOnly));
}

// Busy pointer for a command's lifetime; the normal pointer comes back however it ends.
class BusyPointer {
 public:
  // Override cursors form a stack: each object pushes one and pops exactly one, and copying is
  // deleted so that a copy cannot restore twice.
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace

// Each call adds another set of connections and another filter, so it belongs once per form; the
// form as context disconnects the lambdas when it is destroyed.
void ConnectPlotArea(FrmChart& form) {
  platform::PictureBox* box = Box(form);
  if (!box) return;
  FrmChart* f = &form;
  QObject::connect(box, &platform::PictureBox::MouseDown, &form,
                   [f](int b, int s, double x, double y) { Picture1_MouseDown(*f, b, s, x, y); });
  QObject::connect(box, &platform::PictureBox::MouseMove, &form,
                   [f](int b, int s, double x, double y) { Picture1_MouseMove(*f, b, s, x, y); });
  QObject::connect(box, &platform::PictureBox::MouseUp, &form,
                   [f](int b, int s, double x, double y) { Picture1_MouseUp(*f, b, s, x, y); });
  QObject::connect(box, &platform::PictureBox::DblClick, &form, [f] { Picture1_DblClick(*f); });
  if (QLineEdit* text = form.Text1()) {
    auto* events = new Text1Events(form);
    text->installEventFilter(events);
    // Enter reaches Text1_KeyPress as key 13, the only key that function acts on.
    QObject::connect(text, &QLineEdit::returnPressed, &form, [f] { Text1_KeyPress(*f, 13); });
  }
}

void Picture1_MouseDown(FrmChart& form, int button, int /*shift*/, double X, double Y) {
  platform::PictureBox* box = Box(form);
  if (!box) return;
  platform::Canvas& c = box->canvas();
  State& s = S();
  // The last corner starts equal to the first, which tells MouseMove that there is no outline yet
  // to erase.
  if (button == platform::vbLeftButton && form.ZoomMode) {
    s.ZoomX1 = static_cast<float>(X);
    s.ZoomY1 = static_cast<float>(Y);
    s.ZoomLastX = static_cast<float>(X);
    s.ZoomLastY = static_cast<float>(Y);
    form.Dragging = true;
  } else if (button == platform::vbRightButton && !form.ZoomMode) {
    // Shows the last zoom rectangle; the next right click removes it again.
    InvertOutline(c, s.ZoomX1, s.ZoomY1, s.ZoomX2, s.ZoomY2);
    // After this, the last corner equals the first corner again.
    s.ZoomLastX = s.ZoomX1;
    s.ZoomLastY = s.ZoomY1;
    c.SetDrawWidth(1);
  } else {
    QLineEdit* text = form.Text1();
    // The box is placed only while it is empty and text mode is on, and either a text was already
    // placed or a style is still to be chosen.
    if (text && text->text().isEmpty() && form.TextMode && (form.TextPlaced || form.TextStylePending)) {
      text->clear();
      c.SetCurrent(X, Y);
      text->move(PixelOf(c, X, Y));
      text->show();
      Text1Events* events = EventsOf(form);
      const int runs = events ? events->gotFocusRuns : 0;
      text->setFocus(Qt::OtherFocusReason);
      // A window that is not active gets no focus event now: the box gets its focus all the same.
      if (events && events->gotFocusRuns == runs) events->RunGotFocus();
    }
  }
}

void Picture1_MouseMove(FrmChart& form, int /*button*/, int /*shift*/, double X, double Y) {
  platform::PictureBox* box = Box(form);
  if (!box) return;
  platform::Canvas& c = box->canvas();
  State& s = S();
  if (form.ZoomMode && form.Dragging) {
    // An outline exists only once the last corner differs from the first; it is erased before the
    // new one is drawn. For example, a drag from (1000, 2000) to (1500, 2500) and then on to
    // (1600, 2600) inverts the first box again before drawing the second.
    if (s.ZoomLastX != s.ZoomX1 || s.ZoomLastY != s.ZoomY1)
      InvertOutline(c, s.ZoomX1, s.ZoomY1, s.ZoomLastX, s.ZoomLastY);
    InvertOutline(c, s.ZoomX1, s.ZoomY1, X, Y);
    s.ZoomLastX = static_cast<float>(X);
    s.ZoomLastY = static_cast<float>(Y);
  }
  QLineEdit* text = form.Text1();
  if (text && !text->text().isEmpty() && form.TextMode) {
    c.SetCurrent(X, Y);
    text->move(PixelOf(c, X, Y));
    // The hint appears once for each time EnterHintPending is set.
    if (form.EnterHintPending) {
      form.EnterHintPending = false;
      platform::MsgBox("Press Enter when ready");
    }
  }
  QLabel* label = form.lblshowxy();
  bool shown = false;
  if (label && label->isEnabled() && s.PlotXScale != 0 && s.PlotYScale != 0) {
    // For example, X 5000 with offset 0 and scale 100 reads 50; the y read-out subtracts its
    // offset instead of adding it.
    const double x = (X + s.PlotXOffset) / s.PlotXScale;
    const double y = (Y - s.PlotYOffset) / s.PlotYScale;
    if (std::isfinite(x) && std::isfinite(y)) {
      label->setText(QString::fromLatin1(ReadOutCaption(x, y)));
      label->adjustSize();
      const double labelWidth = label->width() * UnitsPerPixelX(c);
      // The label width is converted from pixels to user units; beyond X 9200 the label sits to
      // the left of the pointer by its width plus 150, and otherwise 150 to the right.
      const double left = X > 9200 ? X - labelWidth - 150 : X + 150;
      label->move(PixelOf(c, left, Y - 100));
      label->show();
      box->setCursor(Qt::CrossCursor);
      shown = true;
    }
  }
  // The cross pointer is shown only while a read-out is actually being shown.
  if (!shown) box->setCursor(Qt::ArrowCursor);
}

void Picture1_MouseUp(FrmChart& form, int /*button*/, int /*shift*/, double X, double Y) {
  if (!form.ZoomMode) return;
  platform::PictureBox* box = Box(form);
  if (!box) return;
  platform::Canvas& c = box->canvas();
  State& s = S();
  s.ZoomX2 = static_cast<float>(X);
  s.ZoomY2 = static_cast<float>(Y);
  // The outline drawn by the last move goes again.
  InvertOutline(c, s.ZoomX1, s.ZoomY1, s.ZoomX2, s.ZoomY2);
  // Zoom mode, tool button 3, the draw width and dragging are all reset before the size check, so
  // a click without a drag still ends zoom mode.
  form.ZoomMode = false;
  if (QAction* zoomButton = form.ToolButton(3)) zoomButton->setChecked(false);
  c.SetDrawWidth(1);
  form.Dragging = false;
  // A rectangle with zero width or zero height opens no zoom window.
  if (s.ZoomX1 == s.ZoomX2 || s.ZoomY1 == s.ZoomY2) return;
  // The corners are ordered so that X1 ≤ X2 and Y1 ≤ Y2; for example, (800, 300)-(200, 900)
  // becomes (200, 300)-(800, 900).
  if (s.ZoomX1 > s.ZoomX2) std::swap(s.ZoomX1, s.ZoomX2);
  if (s.ZoomY2 < s.ZoomY1) std::swap(s.ZoomY1, s.ZoomY2);
  if (W().DialogActive && W().ActiveDialog) W().ActiveDialog->hide();
  // The zoom window draws the rectangle (ZoomX1, ZoomY1)-(ZoomX2, ZoomY2) by the plot tag.
  if (QWidget* zoom = ShowWindow("frmZoom")) QMetaObject::invokeMethod(zoom, "DrawZoom");
}

void Picture1_DblClick(FrmChart& form) {
  QLabel* label = form.lblshowxy();
  if (!label) return;
  QAction* button = form.ToolButton(9);
  // MouseMove shows the read-out only while the label is enabled, and tool button 9 mirrors that
  // state.
  if (label->isEnabled()) {
    label->setEnabled(false);
    label->hide();
    if (button) button->setChecked(false);
  } else {
    label->setEnabled(true);
    label->show();
    if (button) button->setChecked(true);
  }
}

void Text1_GotFocus(FrmChart& form) {
  // Clearing TextPlaced on every focus lets the next Enter print again.
  form.TextPlaced = false;
  if (!form.TextStylePending) return;
  platform::PictureBox* box = Box(form);
  QLineEdit* text = form.Text1();
  if (!box || !text) return;
  platform::Canvas& c = box->canvas();
  SetTextFont(c, W().CDialog1);

  double angle = 0;
  try {
    angle = platform::DialogVal(
        platform::InputBox("Input the rotation angle for text please!", "Rotation", "0.0"));
  } catch (const std::exception&) {
    angle = 0;  // a number beyond the double range turns nothing
  }

  // Text1's font and colour follow the canvas font so that the typed text looks like the printed
  // text.
  const platform::CanvasFont& font = c.Font();
  QFont boxFont(QString::fromLatin1(font.Name.c_str()));
  if (font.Size > 0) boxFont.setPointSizeF(font.Size);
  boxFont.setBold(font.Bold);
  boxFont.setItalic(font.Italic);
  boxFont.setUnderline(font.Underline);
  boxFont.setStrikeOut(font.Strikethru);
  text->setFont(boxFont);
  QPalette pal = text->palette();
  pal.setColor(QPalette::Text, c.ForeColor());
  text->setPalette(pal);

  APIFont& plotFont = PlotFont();
  int32_t escapement = 0;
  if (angle != 0) {
    try {
      // The angle is stored in tenths of a degree, so 45 becomes 450.
      escapement = platform::CLng(angle * 10);
    } catch (const std::exception&) {
      escapement = 0;  // an angle beyond the 32-bit tenths of a degree is not turned
    }
  }
  if (escapement != 0) {
    plotFont.SetEscapement(escapement);
    plotFont.SetFaceName(font.Name + std::string(1, '\0'));
    double ratio = 1;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QSize size = screen->size();
      // For example, a 1920×1080 screen gives a ratio of about 1.78, and a size-12 font becomes a
      // height of CLng(21.3).
      if (size.width() > 0 && size.height() > 0) ratio = double(size.width()) / size.height();
    }
    try {
      plotFont.SetHeight(platform::CLng(font.Size * ratio));
      plotFont.SetWidth(platform::CLng(font.Size));
    } catch (const std::exception&) {
      // Sizes come from the font dialog and are always in range; keep the earlier ones.
    }
    // The style flags are passed as one-character strings, '\1' for on and '\0' for off.
    const std::string on(1, '\1'), off(1, '\0');
    plotFont.SetItalic(font.Italic ? on : off);
    plotFont.SetUnderline(font.Underline ? on : off);
    plotFont.SetStrikeOut(font.Strikethru ? on : off);
    plotFont.SelectFont(c);
  } else {
    // A zero escapement makes Text1_KeyPress print without SelectFont.
    plotFont.SetEscapement(0);
  }
  // Cleared here, so later focus events skip the font and angle dialogs until a style is pending
  // again.
  form.TextStylePending = false;
}

void Text1_KeyPress(FrmChart& form, int keyAscii) {
  if (keyAscii != 13) return;
  // This blocks a second Enter before the box has had the focus again, and any Enter while a style
  // is still to be chosen.
  if (!form.TextMode || form.TextStylePending || form.TextPlaced) return;
  platform::PictureBox* box = Box(form);
  QLineEdit* text = form.Text1();
  if (!box || !text) return;
  platform::Canvas& c = box->canvas();
  const platform::CanvasScale previous = c.ScaleState();
  // Text1's position is in widget pixels, so the scale is switched to pixels for the print and the
  // previous one is restored afterwards.
  c.SetScaleMode(platform::ScaleUnit::Pixel);
  c.SetCurrent(text->x(), text->y());
  text->hide();
  const QString typed = text->text();
  APIFont& plotFont = PlotFont();
  if (plotFont.Escapement() != 0) {
    // Rotated text is shifted left by a quarter of the box height; SelectFont before the print and
    // SelectOrg after it bracket the rotated output.
    c.SetCurrentX(c.CurrentX() - text->height() / 4.0);
    plotFont.SelectFont(c);
    c.Print(typed);
    plotFont.SelectOrg(c);
  } else {
    c.Print(typed);
  }
  form.TextPlaced = true;
  text->clear();
  c.RestoreScale(previous);
}

void SavePlot(FrmChart& form) {
  platform::PictureBox* box = Box(form);
  if (!box) return;
  platform::CommonDialog& dialog = W().CDialog1;
  dialog.Filter = "All Files (*.*)|*.*|bmp Files (*.bmp)|*.bmp|dat Files (*.dat)|*.dat";
  dialog.FilterIndex = 2;
  // A bitmap beside the data: the current name with ".bmp", never a file in its place unasked.
  dialog.FileName = ProposedName(S().CurrentFileName, "bmp");
  const std::string name = dialog.ShowSave();
  if (name.empty()) return;
  if (!MayReplace(name)) return;
  // The current file name becomes the bitmap name before the write and stays that way even if the
  // write fails.
  S().CurrentFileName = name;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The image is encoded into memory first; a failure to encode or to write shows kPlotFileError.
  bool ok = buffer.open(QIODevice::WriteOnly) && box->canvas().Image().save(&buffer, "BMP");
  if (ok) ok = platform::AtomicWrite(name, std::string_view(bytes.constData(), std::size_t(bytes.size()))).ok();
  if (!ok) platform::MsgBox(kPlotFileError);
}

void PrintMainPlot(FrmChart& form) {
  platform::PictureBox* box = Box(form);
  if (!box) return;
  PrintJob job(platform::Printer());
  if (job.Declined()) return;
  bool printed = false;
  {
    platform::PrinterCanvas page(platform::Printer());
    printed = PrintPlot(box->canvas().Image(), page);
  }
  platform::MsgBox(job.Finish(printed) ? "Printer plot finished!" : kPlotFileError);
}

void FinePlot(FrmChart& /*form*/) {
  PrintJob job(platform::Printer());
  if (job.Declined()) return;
  FinePlotOutcome outcome = FinePlotOutcome::Printed;
  {
    // Scoped so the normal pointer is back before any message box appears.
    BusyPointer busy;
    try {
      platform::PrinterCanvas page(platform::Printer());
      outcome = FinePlotMain(S().PlotTag, page);
    } catch (const std::exception&) {
      // A throw from the printer canvas or from the plot counts as a printer failure.
      outcome = FinePlotOutcome::PrinterFailed;
    }
  }
  // A plot refused before printing has said why; nothing reached the file then.
  if (outcome == FinePlotOutcome::Printed && !job.Finish(true)) outcome = FinePlotOutcome::PrinterFailed;
  if (outcome == FinePlotOutcome::PrinterFailed) platform::MsgBox(kPlotFileError);
}

}  // namespace kestrel
