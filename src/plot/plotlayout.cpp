// Layout of the main plot's frame: axes, labels, transform, hkl label placement, styling.
#include "plot/plotlayout.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/vbtext.h"

namespace kestrel {

namespace {

// 2^31: magnitudes at or above this cannot be held in an int32.
constexpr double kInt32Limit = 2147483648.0;

// With decimals 2 the mask is "#####0.00"; the trimmed text is padded to 6 characters.
std::string yLabel(double value, int decimals) {
  std::string mask = "#####0";
  if (decimals > 0) mask += "." + std::string(static_cast<std::size_t>(decimals), '0');
  return platform::PadLeft(platform::Trim(platform::FormatMask(value, mask)), 6);
}

double pow10(int e) { return std::pow(10.0, e); }

}  // namespace

CurveRange RangeOf(const Curve& y, int npts) {
  CurveRange r;
  const long n = npts < 0 ? 0 : (npts > kMaxPoints ? kMaxPoints : npts);
  for (long i = 1; i <= n; ++i) {
    if (y(i) > r.max) r.max = y(i);
    if (y(i) < r.min) r.min = y(i);
  }
  return r;
}

std::optional<YAxis> UnsignedYAxis(float max) {
  if (!std::isfinite(max) || max >= kInt32Limit) return std::nullopt;
  // A max of 0 or below is laid out as if it were 1.
  float value = max > 0 ? max : 1.0f;
  // Scale a value below 10 up by powers of ten until its integer part has two digits.
  int shift = 0;
  // For max 0.5: 5 after one shift, 50 after a second, so shift is 2.
  while (std::floor(value) < 10) {
    value *= 10.0f;
    if (++shift > 60 || !std::isfinite(value)) return std::nullopt;
  }
  if (value >= kInt32Limit) return std::nullopt;
  const int32_t n = static_cast<int32_t>(std::floor(value));
  const std::string digits = std::to_string(n);
  const int length = static_cast<int>(digits.size());
  const int lead = (digits[0] - '0') + (digits[0] - '0') * 10 + (digits[1] - '0');
  const int q = lead % 5 == 0 ? lead / 5 : lead / 5 + 1;

  YAxis axis;
  axis.signedAxis = false;
  // Since scale = 1000/step, the 10000-unit frame spans 10 steps; the six labels mark 0, 2s, ...
  // 10s.
  axis.step = 5.0 * q * pow10(length - 3 - shift);
  if (!(axis.step > 0) || !std::isfinite(axis.step)) return std::nullopt;
  // Label step 2s = q * 10^(length - 2 - shift): decimals for what q's trailing zeros do not cover.
  int zeros = 0;
  // Trailing zeros of q reduce the decimals needed: q = 7 with exponent -2 gives 2 decimals; q =
  // 20 with exponent -1 gives 0, because the label step is 2.
  for (int v = q; v % 10 == 0 && v > 0; v /= 10) ++zeros;
  const int exponent = length - 2 - shift;
  axis.decimals = exponent + zeros >= 0 ? 0 : -(exponent + zeros);
  axis.scale = static_cast<float>(1000.0 / axis.step);
  axis.offset = 0;
  for (int k = 0; k < 6; ++k) axis.labels[static_cast<std::size_t>(k)] = yLabel(2.0 * k * axis.step, axis.decimals);
  return axis;
}

std::optional<YAxis> SignedYAxis(float max, float min) {
  const double a = std::fabs(max) >= std::fabs(min) ? std::fabs(double(max)) : std::fabs(double(min));
  if (!std::isfinite(a) || a >= kInt32Limit) return std::nullopt;
  // For a = 800: floor(88.9) + 1 = 89, range 1780, step 178, labels -890, -534, -178, 178, 534,
  // 890; the frame covers ±890 around the zero at 5000.
  const double range = (std::floor(a / 9.0) + 1.0) * 10.0 * 2.0;
  YAxis axis;
  axis.signedAxis = true;
  axis.step = range / 10.0;
  // Four decimals whenever max is not above 1, even if min is large and negative.
  axis.decimals = max <= 1 ? 4 : 0;
  axis.scale = static_cast<float>(1000.0 / axis.step);
  axis.offset = 5000;
  for (int k = 0; k < 6; ++k) {
    const double value = (2000.0 * k - 5000.0) * axis.step / 1000.0;
    axis.labels[static_cast<std::size_t>(k)] =
        axis.decimals == 4 ? platform::PadLeft(platform::Trim(platform::FormatMask(value, "0.0000")), 6)
                           : yLabel(value, 0);
  }
  return axis;
}

std::optional<XAxis> LayoutXAxis(float firstX, float lastX) {
  if (!std::isfinite(firstX) || !std::isfinite(lastX)) return std::nullopt;
  if (std::fabs(firstX) >= kInt32Limit || std::fabs(lastX) >= kInt32Limit) return std::nullopt;
  const float span = lastX - firstX;
  double f = 0, g = 0, d = 0;
  // The last label is the last x rounded up to the label grid, so the curve ends inside the
  // frame (rounding to the nearest label would let up to half a step run past it). An x that
  // sits on a label but for single-precision noise (50.000004) keeps that label.
  constexpr double kOnGrid = 1e-5;
  if (span < 10) {
    // For a short span, f and g are fifths of whole x values. First 2.3 and last 8.7 give k = 7
    // and labels 2 to 9.
    f = std::floor(double(firstX)) / 5.0;
    g = std::ceil(double(lastX) - kOnGrid) / 5.0;
    d = 1;
  } else {
    // For first 10 and last 100: g = 20, f = 2, d = 10, k = floor(9.5) = 9, scale 111.11, offset
    // 1111.1, labels 10, 20, ... 100.
    g = std::ceil((double(lastX) - kOnGrid) / 5.0);
    f = std::floor(double(firstX) / 5.0);
    d = g - f > 10 ? 10 : 5;
  }
  const double k = std::floor((g - f) * 5.0 / d + 0.5);
  if (!(k >= 1) || k > 32767) return std::nullopt;

  XAxis axis;
  axis.first = 5.0 * f;
  axis.step = d;
  axis.intervals = static_cast<int>(k);
  // With plot x = x * scale - offset, the first label maps to 0 and the label k steps on maps to
  // 10000.
  axis.scale = static_cast<float>(10000.0 / k / d);
  axis.offset = static_cast<float>((10000.0 / k) * 5.0 * f / d);
  for (int j = 0; j <= axis.intervals; ++j) {
    axis.labels.push_back(platform::FormatMask(j * d + 5.0 * f, "##0"));
  }
  return axis;
}

// A width of 12000 twips over 1200 gives 10; a non-finite or non-positive input gives 0, and the
// result is capped at 1000000.
int WidthOver(double widthTwips, double divisor) {
  if (!std::isfinite(widthTwips) || widthTwips <= 0 || divisor <= 0) return 0;
  const double v = std::floor(widthTwips / divisor);
  return v > 1e6 ? 1000000 : static_cast<int>(v);
}

PlotStyling StylingFor(bool visible, double widthTwips) {
  PlotStyling s;
  // A target that is not visible is styled for print: black, thicker lines, labels at width/800
  // and y labels further left.
  s.print = !visible;
  s.widthTwips = widthTwips;
  const QColor blue(0, 0, 255), red(255, 0, 0), black(0, 0, 0);
  if (s.print) {
    s.frame = black;
    s.frameWidth = 4;
    s.curve = black;
    s.curveWidth = 2;
    s.marks = black;
    s.overlayWidth = 3;
    s.labelPoints = WidthOver(widthTwips, 800);
    s.yLabelX = -1100;
  } else {
    s.frame = blue;
    s.frameWidth = 1;
    s.curve = red;
    s.curveWidth = 1;
    s.marks = blue;
    s.overlayWidth = 1;
    s.labelPoints = WidthOver(widthTwips, 1200);
    s.yLabelX = -1000;
  }
  return s;
}

std::vector<QPointF> PlaceHklLabels(const std::vector<HklPeak>& peaks, double xShift) {
  std::vector<QPointF> out;
  out.reserve(peaks.size());
  double px = 0, py = 0;
  for (const HklPeak& p : peaks) {
    double x = p.x + xShift, y = p.y + 700;
    // Starred labels are exempt. A labelled peak within 150 in x and 800 in y of the previous
    // label stacks 800 above it: previous (3000, 5700) and peak (3100, 5100) give y 6500.
    if (p.label != "*" && std::fabs(px - x) < 150 && std::fabs(py - y) < 800) y = py + 800;
    // A label above 9400 is moved 150 right and 800 down to stay inside the frame.
    if (y > 9400) {
      x += 150;
      y -= 800;
    }
    px = x;
    py = y;
    out.emplace_back(x, y);
  }
  return out;
}

}  // namespace kestrel
