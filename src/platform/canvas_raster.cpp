// Raster canvas: drawing into a QImage with the pen's draw mode as a raster operation.
#include "platform/canvas_raster.h"

#include <QFontMetricsF>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace kestrel::platform {

namespace {

// Upper limit on each side of a raster image, in pixels.
constexpr int kMaxPixels = 16384;
// 96 dots per inch divided by 0.0254 metres per inch, rounded to whole dots per metre.
constexpr int kDotsPerMeter96 = 3780;  // 96 dots per inch

// Zero and negative sizes become 1.
int clampSize(int v) { return std::clamp(v, 1, kMaxPixels); }

// For example, 1500 twips gives 100 pixels and 7 twips gives 0.47, which is raised to 1.
// Non-finite input gives 1. Clamping before lround keeps huge values inside int range.
int pixelsFromTwips(double twips) {
  if (!std::isfinite(twips)) return 1;
  return clampSize(static_cast<int>(std::lround(std::clamp(twips / kTwipsPerPixel, 1.0,
                                                           double(kMaxPixels)))));
}

}  // namespace

// The dots-per-metre setting makes fonts measured against this image use 96 dpi, so a point size
// maps to the same pixel height on every raster canvas.
QImage MakeCanvasImage(int w, int h, const QColor& fill) {
  QImage img(clampSize(w), clampSize(h), QImage::Format_RGB32);
  img.setDotsPerMeterX(kDotsPerMeter96);
  img.setDotsPerMeterY(kDotsPerMeter96);
  img.fill(fill);
  return img;
}

// Pens one pixel wide or less are cosmetic (always one device pixel) with square caps; thicker
// pens get round caps. NoBrush makes rectangles outline only. With rasterOps false the composition
// mode is left as it is.
void ApplyCanvasPen(QPainter& p, const Canvas& c, bool rasterOps) {
  QPen pen(c.ForeColor());
  const int width = c.DrawWidth();
  pen.setWidth(width);
  pen.setCosmetic(width <= 1);
  // Line styles apply to thin pens only, as on the picture area.
  pen.setStyle(c.GetDrawStyle() == DrawStyle::Dot && width <= 1 ? Qt::DotLine : Qt::SolidLine);
  pen.setCapStyle(width <= 1 ? Qt::SquareCap : Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  if (!rasterOps) return;
  // Invert ignores the pen colour and flips the pixels underneath; NotCopyPen draws the inverse of
  // the pen colour.
  switch (c.GetDrawMode()) {
    case DrawMode::Invert: p.setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case DrawMode::NotCopyPen: p.setCompositionMode(QPainter::RasterOp_NotSource); break;
    case DrawMode::CopyPen: p.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
  }
}

RasterCanvas::RasterCanvas(int w, int h, bool visible)
    : image_(MakeCanvasImage(w, h, QColor(255, 255, 255))), visible_(visible) {}

// Ends the painter before the image it paints on is destroyed.
RasterCanvas::~RasterCanvas() { endPainting(); }

std::unique_ptr<RasterCanvas> RasterCanvas::FromTwips(double wt, double ht, bool visible) {
  return std::make_unique<RasterCanvas>(pixelsFromTwips(wt), pixelsFromTwips(ht), visible);
}

// The painter must end because the image it targets is replaced. The old picture is drawn at the
// origin, so its top-left part survives and anything beyond the new size is cut off.
void RasterCanvas::Resize(int w, int h) {
  w = clampSize(w);
  h = clampSize(h);
  if (w == image_.width() && h == image_.height()) return;
  endPainting();
  QImage next = MakeCanvasImage(w, h, BackColor());
  {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(next);
}

void RasterCanvas::ResizeTwips(double wt, double ht) { Resize(pixelsFromTwips(wt), pixelsFromTwips(ht)); }

// Ending the painter flushes all drawing into image_; the next drawing call begins a fresh
// painter. This is why image_ and painter_ are mutable.
const QImage& RasterCanvas::Image() const {
  endPainting();
  return image_;
}

// Kept open across calls. Line antialiasing is off so lines stay hard-edged, while text is
// smoothed.
QPainter& RasterCanvas::painter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
  }
  return *painter_;
}

void RasterCanvas::endPainting() const {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
}

void RasterCanvas::preparePen(QPainter& p) { ApplyCanvasPen(p, *this, true); }

// Ends the painter and fills the image directly.
void RasterCanvas::DeviceClear(const QColor& colour) {
  endPainting();
  image_.fill(colour);
  PictureChanged();
}

void RasterCanvas::DeviceLine(QPointF a, QPointF b) {
  QPainter& p = painter();
  preparePen(p);
  // A zero-length line is drawn as a point, so a Line with equal ends still marks a dot.
  if (a == b) {
    p.drawPoint(a);
  } else {
    p.drawLine(a, b);
  }
  PictureChanged();
}

void RasterCanvas::DeviceRect(QPointF a, QPointF b) {
  QPainter& p = painter();
  preparePen(p);
  p.drawRect(QRectF(a, b).normalized());
  PictureChanged();
}

void RasterCanvas::DeviceText(QPointF anchor, const QString& text, const QFont& font, double angle) {
  QPainter& p = painter();
  preparePen(p);
  p.setFont(font);
  p.save();
  p.translate(anchor);
  if (angle != 0) p.rotate(-angle);
  p.drawText(QPointF(0, QFontMetricsF(font, &image_).ascent()), text);
  p.restore();
  PictureChanged();
}

void RasterCanvas::DeviceImage(const QImage& image, QPointF a, QPointF b) {
  QPainter& p = painter();
  // Pictures are always copied over the picture whatever draw mode the last pen set, because
  // composition mode persists on the shared painter.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(QRectF(a, b).normalized(), image);
  PictureChanged();
}

QPaintDevice* RasterCanvas::MetricsDevice() const { return &image_; }

}  // namespace kestrel::platform
