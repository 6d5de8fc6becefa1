// Raster canvas: a picture area whose drawing is kept in a persistent image (the main chart's
// picture, the hidden fine-plot canvas).
#pragma once

#include <QImage>
#include <QPainter>
#include <memory>

#include "platform/canvas.h"

namespace kestrel::platform {

class RasterCanvas : public Canvas {
 public:
  // A canvas of the given size in pixels (at least 1 x 1), cleared to white.
  RasterCanvas(int widthPixels, int heightPixels, bool visible = true);
  ~RasterCanvas() override;

  // A canvas sized in twips, at 15 twips per pixel.
  static std::unique_ptr<RasterCanvas> FromTwips(double widthTwips, double heightTwips,
                                                 bool visible);

  // New size in pixels: the picture keeps its top-left part, new area in the background colour.
  void Resize(int widthPixels, int heightPixels);
  void ResizeTwips(double widthTwips, double heightTwips);

  // The persistent picture, with every drawing call so far carried out.
  const QImage& Image() const;

  int DeviceWidth() const override { return image_.width(); }
  int DeviceHeight() const override { return image_.height(); }
  double TwipsPerPixel() const override { return kTwipsPerPixel; }
  bool Visible() const override { return visible_; }
  void SetVisible(bool on) { visible_ = on; }

 protected:
  void DeviceClear(const QColor& colour) override;
  void DeviceLine(QPointF a, QPointF b) override;
  void DeviceRect(QPointF a, QPointF b) override;
  void DeviceText(QPointF anchor, const QString& text, const QFont& font, double angle) override;
  void DeviceImage(const QImage& image, QPointF a, QPointF b) override;
  QPaintDevice* MetricsDevice() const override;
  // Called after every change of the picture (a widget showing it schedules a repaint).
  virtual void PictureChanged() {}

 private:
  QPainter& painter();
  void preparePen(QPainter& p);
  void endPainting() const;

  mutable QImage image_;
  mutable std::unique_ptr<QPainter> painter_;
  bool visible_ = true;
};

// Image of the given size in pixels at 96 dots per inch, filled with a colour.
QImage MakeCanvasImage(int widthPixels, int heightPixels, const QColor& fill);

// Sets up a painter's pen and raster operation from a canvas's pen state.
void ApplyCanvasPen(QPainter& p, const Canvas& c, bool rasterOps);

}  // namespace kestrel::platform
