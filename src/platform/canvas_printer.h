// Printer canvas: the printed page as a drawing target, through Qt print support (a PDF file
// when the printer is set to PDF output).
#pragma once

#include <QPainter>
#include <QPrinter>
#include <memory>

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

}  // namespace kestrel::platform
