// Printer canvas: drawing calls carried out by a painter on the printer.
#include "platform/canvas_printer.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "platform/atomicfile.h"
#include "platform/canvas_raster.h"

namespace kestrel::platform {

// Built on first call in high-resolution mode, so the size, resolution and font metrics read
// through PrinterCanvas are in printer dots rather than screen pixels.
QPrinter& Printer() {
  // Lives for the whole run, like the printer object it stands for; never destroyed, so no
  // print engine is torn down after the application object.
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

namespace {

// Empty until a test installs a probe, so SystemHasPrinter asks Qt by default.
std::function<bool()>& PrinterProbe() {
  static std::function<bool()> probe;
  return probe;
}

// The folder of the temporary PDF files of this run.
const QTemporaryDir& PrintFolder() {
  // Created on first use. isValid is false when the directory could not be made, and then
  // PdfRedirect gets no temporary file name.
  static const QTemporaryDir folder;
  return folder;
}

}  // namespace

// An installed probe takes precedence. Otherwise the answer is true when Qt lists at least one
// printer name.
bool SystemHasPrinter() {
  if (PrinterProbe()) return PrinterProbe()();
  return !QPrinterInfo::availablePrinterNames().isEmpty();
}

// The probe is tested for emptiness, so passing an empty function brings back the Qt query.
void SetSystemPrinterProbe(std::function<bool()> probe) { PrinterProbe() = std::move(probe); }

// The printer's output format and file name are read in the initializer list, before the body
// overwrites them, so the destructor can restore them.
PdfRedirect::PdfRedirect(QPrinter& printer, std::string target)
    : printer_(printer),
      target_(std::move(target)),
      savedFormat_(printer.outputFormat()),
      savedFile_(printer.outputFileName()) {
  // Counts across the run, so each redirect gets its own file name (page-1.pdf, page-2.pdf, …) in
  // the shared folder.
  static int serial = 0;
  if (PrintFolder().isValid())
    temp_ = (PrintFolder().path() + QStringLiteral("/page-%1.pdf").arg(++serial)).toStdString();
  printer_.setOutputFormat(QPrinter::PdfFormat);
  // Without a temporary folder the printer is left without a file and the print fails.
  printer_.setOutputFileName(QString::fromStdString(temp_));
}

// File name and format are restored first. The temporary file is removed whether or not Commit
// ran, because Commit writes a copy of it to the target.
PdfRedirect::~PdfRedirect() {
  printer_.setOutputFileName(savedFile_);
  printer_.setOutputFormat(savedFormat_);
  if (!temp_.empty()) QFile::remove(QString::fromStdString(temp_));
}

// Reads the whole temporary file and requires it to start with the PDF header. An empty or missing
// output, for example when the print never began, then leaves the target untouched.
bool PdfRedirect::Commit() {
  if (temp_.empty()) return false;
  std::ifstream in(temp_, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || bytes.rfind("%PDF", 0) != 0) return false;
  return AtomicWrite(target_, bytes).ok();
}

// No painter is begun here; it starts on the first drawing call, so quality and output settings
// can still be changed until then.
PrinterCanvas::PrinterCanvas(QPrinter& printer) : printer_(printer) {}

// Ends any job still open when the canvas goes away.
PrinterCanvas::~PrinterCanvas() { EndDoc(); }

int PrinterCanvas::DeviceWidth() const { return printer_.width(); }
int PrinterCanvas::DeviceHeight() const { return printer_.height(); }

// For example, 600 dpi gives 1440 / 600 = 2.4 twips per pixel. A resolution of zero or less falls
// back to the raster value of 15.
double PrinterCanvas::TwipsPerPixel() const {
  const int dpi = printer_.resolution();
  return dpi > 0 ? 1440.0 / dpi : kTwipsPerPixel;
}

bool PrinterCanvas::Landscape() const {
  return printer_.pageLayout().orientation() == QPageLayout::Landscape;
}

// Once begin fails, ok_ stays false for the canvas's life and every later drawing call is dropped.
// drawn_ records that at least one call reached a working painter.
QPainter* PrinterCanvas::painter() {
  if (!ok_) return nullptr;
  if (!painter_) {
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
      painter_.reset();
      ok_ = false;
      return nullptr;
    }
  }
  drawn_ = true;
  return painter_.get();
}

void PrinterCanvas::SetPrintQuality(int quality) {
  constexpr int kHighDotsPerInch = 600;
  if (quality == vbPRPQHigh && printer_.resolution() < kHighDotsPerInch)
    printer_.setResolution(kHighDotsPerInch);
}

// Before the first drawing call there is no painter, so no page break is issued.
void PrinterCanvas::NewPage() {
  if (painter_) printer_.newPage();
}

// Ending the painter finishes the job. The result is true only if printing started and something
// was drawn. drawn_ is reset, so a second call (such as the destructor's) returns false.
bool PrinterCanvas::EndDoc() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
  const bool result = ok_ && drawn_;
  drawn_ = false;
  return result;
}

void PrinterCanvas::DeviceClear(const QColor& colour) {
  if (QPainter* p = painter()) p->fillRect(QRect(0, 0, DeviceWidth(), DeviceHeight()), colour);
}

// rasterOps is false here, so the canvas's draw mode has no effect on the printer; only colour,
// width and style are applied.
void PrinterCanvas::DeviceLine(QPointF a, QPointF b) {
  if (QPainter* p = painter()) {
    ApplyCanvasPen(*p, *this, false);
    p->drawLine(a, b);
  }
}

void PrinterCanvas::DeviceRect(QPointF a, QPointF b) {
  if (QPainter* p = painter()) {
    ApplyCanvasPen(*p, *this, false);
    p->drawRect(QRectF(a, b).normalized());
  }
}

// Translating to the anchor before rotating makes the text turn about its upper-left corner.
// Negating the angle turns Qt's clockwise rotation into the canvas's counter-clockwise escapement.
// The baseline sits one ascent below the anchor, measured in printer dots.
void PrinterCanvas::DeviceText(QPointF anchor, const QString& text, const QFont& font, double angle) {
  if (QPainter* p = painter()) {
    ApplyCanvasPen(*p, *this, false);
    p->setFont(font);
    p->save();
    p->translate(anchor);
    if (angle != 0) p->rotate(-angle);
    p->drawText(QPointF(0, QFontMetricsF(font, &printer_).ascent()), text);
    p->restore();
  }
}

// normalized() accepts the two corners in any order.
void PrinterCanvas::DeviceImage(const QImage& image, QPointF a, QPointF b) {
  if (QPainter* p = painter()) p->drawImage(QRectF(a, b).normalized(), image);
}

QPaintDevice* PrinterCanvas::MetricsDevice() const { return &printer_; }

}  // namespace kestrel::platform
