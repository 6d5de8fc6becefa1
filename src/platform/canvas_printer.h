// Printer canvas: the printed page as a drawing target, through Qt print support (a PDF file
// when the printer is set to PDF output).
#pragma once

#include <QPainter>
#include <QPrinter>
#include <functional>
#include <memory>
#include <string>

#include "platform/canvas.h"

namespace kestrel::platform {

class PrinterCanvas : public PageCanvas {
 public:
  // Draws on the given printer, which must outlive the canvas.
  explicit PrinterCanvas(QPrinter& printer);
  ~PrinterCanvas() override;

  int DeviceWidth() const override;
  int DeviceHeight() const override;
  double TwipsPerPixel() const override;
  // The printed page is never a screen picture: plots on it use print styling.
  bool Visible() const override { return false; }

  bool Landscape() const override;
  void NewPage() override;
  bool EndDoc() override;
  void SetPrintQuality(int quality) override;
  // False once the printer refused to start (no printer, unwritable output file).
  bool Ok() const { return ok_; }

 protected:
  void DeviceClear(const QColor& colour) override;
  void DeviceLine(QPointF a, QPointF b) override;
  void DeviceRect(QPointF a, QPointF b) override;
  void DeviceText(QPointF anchor, const QString& text, const QFont& font, double angle) override;
  void DeviceImage(const QImage& image, QPointF a, QPointF b) override;
  QPaintDevice* MetricsDevice() const override;

 private:
  QPainter* painter();

  QPrinter& printer_;
  std::unique_ptr<QPainter> painter_;
  bool ok_ = true;
  bool drawn_ = false;
};

// The printer the plots go to, made on first use for the whole run (the system's default
// printer; a test sets PDF output to a file).
QPrinter& Printer();

// Whether the system has a printer to print on. Tests replace the question; an empty function
// puts the system's own back.
bool SystemHasPrinter();
void SetSystemPrinterProbe(std::function<bool()> probe);

// Sends what is printed on `printer` to the PDF file `target` instead: while it lives the pages
// go to a temporary file; Commit puts that file in place of the target by the safe replace
// (a failed print leaves an existing target as it was). The printer's output settings come back
// when it ends.
class PdfRedirect {
 public:
  PdfRedirect(QPrinter& printer, std::string target);
  ~PdfRedirect();
  PdfRedirect(const PdfRedirect&) = delete;
  PdfRedirect& operator=(const PdfRedirect&) = delete;

  // Call after the last page has ended; true when the target holds the printed pages.
  bool Commit();

 private:
  QPrinter& printer_;
  std::string target_;
  std::string temp_;
  QPrinter::OutputFormat savedFormat_;
  QString savedFile_;
};

}  // namespace kestrel::platform
