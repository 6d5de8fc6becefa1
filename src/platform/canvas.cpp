// Drawing canvas: scale mapping, pen and font state, clipping, font records into Qt fonts.
#include "platform/canvas.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrel::platform {

namespace {

// Lines are clipped to the device area widened by this many pixels, so that far-off points
// (a curve running high above the frame) never reach the painter as huge coordinates.
constexpr double kClipMargin = 4096.0;

// A point counts only when both coordinates are finite; ToDevice returns NaN for a zero-size
// scale, and this test is how drawing calls drop such points.
bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

double clampCoord(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

// Device width in pixels times twips per pixel, whatever the current scale.
double Canvas::OuterWidthTwips() const { return DeviceWidth() * TwipsPerPixel(); }

// ---------------------------------------------------------------- picture

void Canvas::Cls() {
  // The clear is noted before the device is cleared with the back colour, and the current position
  // returns to the scale's left and top, e.g. (0, 100) for Scale(0, 100, 10, 0).
  Note(CanvasOp{CanvasOp::Clear, 0, 0, 0, 0, {}});
  DeviceClear(back_);
  const CanvasScale s = ScaleState();
  cx_ = s.left;
  cy_ = s.top;
}

// Setting the back colour also clears the whole picture through Cls.
void Canvas::SetBackColor(const QColor& c) {
  back_ = c;
  Cls();
}

// ---------------------------------------------------------------- scale

double Canvas::unitsPerPixel(ScaleUnit u) const {
  switch (u) {
    case ScaleUnit::Twip: return TwipsPerPixel();
    // Millimetres come from twips at 1440 twips and 25.4 mm an inch: at 15 twips a pixel, one
    // pixel is about 0.2646 mm.
    case ScaleUnit::Millimetre: return TwipsPerPixel() / 1440.0 * 25.4;
    case ScaleUnit::Pixel:
    case ScaleUnit::User: break;
  }
  return 1.0;
}

void Canvas::Scale(double x1, double y1, double x2, double y2) {
  const double w = x2 - x1, h = y2 - y1;
  // A zero or non-finite extent is ignored: the previous scale stays and nothing is noted.
  if (!std::isfinite(w) || !std::isfinite(h) || w == 0 || h == 0) return;
  // Width and height may be negative; Scale(0, 100, 10, 0) gives height -100, so y grows upward on
  // the device.
  scale_ = CanvasScale{ScaleUnit::User, x1, y1, w, h};
  Note(CanvasOp{CanvasOp::SetScale, x1, y1, x2, y2, {}});
}

void Canvas::SetScaleMode(ScaleUnit unit) {
  if (unit == ScaleUnit::User) {
    // The current effective extent is frozen as a user scale; a zero-size device gets the unit
    // square instead, so ToDevice keeps a nonzero divisor.
    scale_ = ScaleState();
    scale_.unit = ScaleUnit::User;
    if (scale_.width == 0 || scale_.height == 0) scale_ = CanvasScale{ScaleUnit::User, 0, 0, 1, 1};
    return;
  }
  // Non-user units store no extent; ScaleState derives it from the device size on each call, so it
  // follows resizing.
  scale_ = CanvasScale{unit, 0, 0, 0, 0};
}

CanvasScale Canvas::ScaleState() const {
  if (scale_.unit == ScaleUnit::User) return scale_;
  const double upp = unitsPerPixel(scale_.unit);
  return CanvasScale{scale_.unit, 0, 0, DeviceWidth() * upp, DeviceHeight() * upp};
}

// A user scale is restored through Scale, so it is noted as a SetScale and a degenerate one leaves
// the present scale in place.
void Canvas::RestoreScale(const CanvasScale& s) {
  if (s.unit == ScaleUnit::User) {
    Scale(s.left, s.top, s.left + s.width, s.top + s.height);
  } else {
    scale_ = CanvasScale{s.unit, 0, 0, 0, 0};
  }
}

QPointF Canvas::ToDevice(double x, double y) const {
  const CanvasScale s = ScaleState();
  if (s.width == 0 || s.height == 0) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan};
  }
  // Example: scale (0, 100) to (10, 0) on 800 x 600 pixels maps (5, 25) to x = 5 / 10 * 800 = 400
  // and y = (25 - 100) / -100 * 600 = 450.
  return {(x - s.left) / s.width * DeviceWidth(), (y - s.top) / s.height * DeviceHeight()};
}

QPointF Canvas::ToUser(QPointF device) const {
  const CanvasScale s = ScaleState();
  const int w = DeviceWidth(), h = DeviceHeight();
  // A zero-size device maps every point to the scale's left or top instead of dividing by zero.
  return {s.left + (w > 0 ? device.x() / w * s.width : 0.0),
          s.top + (h > 0 ? device.y() / h * s.height : 0.0)};
}

// ---------------------------------------------------------------- font

void Canvas::SetFont(const CanvasFont& f) {
  font_ = f;
  // Dropping the selected handle makes Print and the text measures use this font again.
  selected_.reset();
}
void Canvas::SetFontName(std::string_view n) { font_.Name = std::string(n); selected_.reset(); }
void Canvas::SetFontSize(double p) { font_.Size = p; selected_.reset(); }
void Canvas::SetFontBold(bool on) { font_.Bold = on; selected_.reset(); }
void Canvas::SetFontItalic(bool on) { font_.Italic = on; selected_.reset(); }
void Canvas::SetFontUnderline(bool on) { font_.Underline = on; selected_.reset(); }
void Canvas::SetFontStrikethru(bool on) { font_.Strikethru = on; selected_.reset(); }

// A null handle notes an empty SelectFont and returns text to the canvas font; the previous handle
// is returned so the caller can select it back.
FontHandle Canvas::SelectFontObject(FontHandle f) {
  CanvasOp op{CanvasOp::SelectFont, 0, 0, 0, 0, {}};
  if (f) {
    op.text = QString::fromLatin1(f->FaceName.data(), static_cast<qsizetype>(f->FaceName.size()));
    op.x1 = f->Escapement;
    op.y1 = f->Height;
  }
  Note(op);
  FontHandle previous = std::move(selected_);
  selected_ = std::move(f);
  return previous;
}

QFont Canvas::QtFont(const CanvasFont& f) const {
  QFont q(QString::fromLatin1(f.Name.data(), static_cast<qsizetype>(f.Name.size())));
  // A non-finite size falls back to 8.25 points; others are held to 1..2000.
  const double size = std::isfinite(f.Size) ? std::clamp(f.Size, 1.0, 2000.0) : 8.25;
  q.setPointSizeF(size);
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  q.setStrikeOut(f.Strikethru);
  return q;
}

QFont Canvas::QtFont(const LogFont& f) const {
  // The face stops at its first NUL and after 31 characters; with no NUL, find gives npos and 31
  // wins.
  std::string face = f.FaceName.substr(0, std::min<std::size_t>(f.FaceName.find('\0'), 31));
  QFont q(face.empty() ? QStringLiteral("Arial") : QString::fromLatin1(face.data(),
                                                                      static_cast<qsizetype>(face.size())));
  QPaintDevice* dev = MetricsDevice();
  constexpr int64_t kMaxPixels = 10000;
  const int64_t h = f.Height;
  if (h > 0) {
    // A positive height is the character cell height: shrink the em size to fit the cell.
    const int cell = static_cast<int>(std::min(h, kMaxPixels));
    q.setPixelSize(cell);
    const double natural = QFontMetricsF(q, dev).height();
    // Example: a 20-pixel cell whose font measures 23 pixels high at size 20 gets 20 * 20 / 23 =
    // 17.4, so pixel size 17.
    if (natural > 0) q.setPixelSize(std::max(1, static_cast<int>(std::lround(cell * cell / natural))));
  } else if (h < 0) {
    q.setPixelSize(static_cast<int>(std::min(-h, kMaxPixels)));  // character height
  } else {
    q.setPixelSize(16);
  }
  if (f.Width > 0) {
    const double average = QFontMetricsF(q, dev).averageCharWidth();
    if (average > 0) {
      // Stretch is the wanted width as a percentage of the natural average: Width 10 over an
      // average of 8 pixels gives 125.
      const double stretch = std::clamp(100.0 * f.Width / average, 1.0, 4000.0);
      q.setStretch(static_cast<int>(std::lround(stretch)));
    }
  }
  q.setWeight(f.Weight <= 0 ? QFont::Normal
                            : static_cast<QFont::Weight>(std::clamp<int32_t>(f.Weight, 1, 1000)));
  q.setItalic(f.Italic != 0);
  q.setUnderline(f.Underline != 0);
  q.setStrikeOut(f.StrikeOut != 0);
  return q;
}

// ---------------------------------------------------------------- drawing

bool Canvas::clipToDevice(QPointF& a, QPointF& b) const {
  // Returns false for a non-finite end or a segment wholly outside the widened rectangle;
  // otherwise the ends are moved onto its border.
  if (!finite(a) || !finite(b)) return false;
  // Liang-Barsky clipping against the widened device rectangle.
  const double xmin = -kClipMargin, ymin = -kClipMargin;
  const double xmax = DeviceWidth() + kClipMargin, ymax = DeviceHeight() + kClipMargin;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - xmin, xmax - a.x(), a.y() - ymin, ymax - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // Parameters where the line enters raise t0, those where it leaves lower t1. Example: x from
    // -10000 to 1000 on an 800-pixel device gives t0 = 5904 / 11000, so a moves to x = -4096.
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  // Both new ends are computed from the original a, which may already have moved.
  const QPointF a0 = a;
  if (t0 > 0) a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
  if (t1 < 1) b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
  return true;
}

void Canvas::Line(double x1, double y1, double x2, double y2) {
  // The note keeps the user coordinates before clipping, and the current position moves to the end
  // even when nothing is drawn.
  Note(CanvasOp{CanvasOp::Line, x1, y1, x2, y2, {}});
  QPointF a = ToDevice(x1, y1), b = ToDevice(x2, y2);
  if (clipToDevice(a, b)) DeviceLine(a, b);
  cx_ = x2;
  cy_ = y2;
}

void Canvas::LineTo(double x, double y) { Line(cx_, cy_, x, y); }

void Canvas::Box(double x1, double y1, double x2, double y2) {
  Note(CanvasOp{CanvasOp::Box, x1, y1, x2, y2, {}});
  QPointF a = ToDevice(x1, y1), b = ToDevice(x2, y2);
  // A box is clamped to the widened area rather than clipped, which keeps its visible part the
  // same.
  if (finite(a) && finite(b)) {
    const double xmax = DeviceWidth() + kClipMargin, ymax = DeviceHeight() + kClipMargin;
    a = QPointF(clampCoord(a.x(), -kClipMargin, xmax), clampCoord(a.y(), -kClipMargin, ymax));
    b = QPointF(clampCoord(b.x(), -kClipMargin, xmax), clampCoord(b.y(), -kClipMargin, ymax));
    DeviceRect(a, b);
  }
  cx_ = x2;
  cy_ = y2;
}

void Canvas::Print(std::string_view latin1) {
  Print(QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())));
}

void Canvas::Print(const QString& text) {
  Note(CanvasOp{CanvasOp::Text, cx_, cy_, 0, 0, text});
  const QPointF anchor = ToDevice(cx_, cy_);
  const QFont font = selected_ ? QtFont(*selected_) : QtFont(font_);
  // Escapement is in tenths of a degree: 900 draws at 90 degrees.
  const double angle = selected_ ? selected_->Escapement / 10.0 : 0.0;
  // Text anchored beyond a million pixels is skipped, but the position still advances.
  if (finite(anchor) && std::abs(anchor.x()) < 1e6 && std::abs(anchor.y()) < 1e6) {
    DeviceText(anchor, text, font, angle);
  }
  // Next line: down by one line height in the direction of the scale.
  const CanvasScale s = ScaleState();
  const int h = DeviceHeight();
  // The pixel line height becomes user units through height over pixels: with height -100 over 600
  // pixels, a 15-pixel line adds -2.5 to cy, which is down on the device.
  const double lineUser = h > 0 ? QFontMetricsF(font, MetricsDevice()).height() * s.height / h : 0.0;
  cx_ = s.left;
  cy_ = cy_ + lineUser;
}

double Canvas::TextWidth(const QString& text) const {
  const QFont font = selected_ ? QtFont(*selected_) : QtFont(font_);
  const int w = DeviceWidth();
  if (w <= 0) return 0;
  // The absolute extent keeps the width positive on a flipped scale.
  return QFontMetricsF(font, MetricsDevice()).horizontalAdvance(text) * std::abs(ScaleState().width) / w;
}

double Canvas::TextHeight(const QString& text) const {
  const QFont font = selected_ ? QtFont(*selected_) : QtFont(font_);
  const int h = DeviceHeight();
  if (h <= 0) return 0;
  // One line per newline plus one, each the font's full line height.
  const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
  return lines * QFontMetricsF(font, MetricsDevice()).height() * std::abs(ScaleState().height) / h;
}

void Canvas::PaintPicture(const QImage& image, double x, double y, double width, double height) {
  // The picture is noted even when a null image or a degenerate scale draws nothing.
  Note(CanvasOp{CanvasOp::Picture, x, y, x + width, y + height, {}});
  const QPointF a = ToDevice(x, y), b = ToDevice(x + width, y + height);
  if (finite(a) && finite(b) && !image.isNull()) DeviceImage(image, a, b);
}

}  // namespace kestrel::platform
