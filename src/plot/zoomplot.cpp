// Zoom plots of one curve, two curves and the Fourier output, and the zoom table by plot tag.
#include "plot/zoomplot.h"

#include <QColor>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "platform/vbtext.h"
#include "plot/apifont.h"
#include "plot/plotlayout.h"
#include "plot/xrdplot.h"
#include "store/plottags.h"

namespace kestrel {

namespace {

// White is the back colour; red and blue draw the curves and frame on screen, and black replaces
// them in the print styling.
const QColor kWhite(255, 255, 255), kBlack(0, 0, 0), kRed(255, 0, 0), kBlue(0, 0, 255);

// Target scale: upper-left (-1500, 11000), lower-right (11000, bottom).
constexpr double kLeft = -1500, kTop = 11000, kRight = 11000;
// The box always spans 0..10000 on both axes, so these margins below 0 hold the x labels printed
// at y = -250; the Fourier plot keeps a narrower bottom margin.
constexpr double kBottom = -1300, kFourierBottom = -1000;

bool Finite(double v) { return std::isfinite(v); }

// A value rounded half to even and kept within lo..hi (the rounding of a huge quotient never
// reaches a 16-bit conversion).
int16_t RoundInto(double v, int lo, int hi) {
  const double r = platform::RoundHalfEven(v);
  // The negated test also catches NaN and sends it to lo. For example, RoundInto(2.5, 1, 10) gives
  // 2 and RoundInto(NaN, 1, 10) gives 1.
  if (!(r >= lo)) return static_cast<int16_t>(lo);
  if (r > hi) return static_cast<int16_t>(hi);
  return static_cast<int16_t>(r);
}

// Same clamp as RoundInto but rounding down, so FloorInto(3.9, 1, n) gives 3; the Fourier zoom
// uses it on point indices.
int16_t FloorInto(double v, int lo, int hi) {
  const double r = std::floor(v);
  if (!(r >= lo)) return static_cast<int16_t>(lo);
  if (r > hi) return static_cast<int16_t>(hi);
  return static_cast<int16_t>(r);
}

// y label: the integer part (towards minus infinity) of the value, right-aligned in six.
std::string YLabel(double v) { return platform::PadLeft(platform::FormatMask(std::floor(v), "0"), 6); }

// Clears the old picture before the styling and scale are set. Because top (11000) is above
// bottom, y grows upward, and the left margin of -1500 leaves room for the y labels.
void SetUpTarget(platform::Canvas& target, double bottom) {
  target.Cls();
  target.SetAutoRedraw(true);
  target.SetDrawMode(platform::DrawMode::CopyPen);
  target.SetDrawStyle(platform::DrawStyle::Solid);
  target.SetFontName("Courier New");
  target.SetFontBold(true);
  PlainLabelFonts(target);
  target.SetBackColor(kWhite);
  target.Scale(kLeft, kTop, kRight, bottom);
}

// Frame, ticks and labels of the box: y ticks `yTick` long, x ticks `xTick` long, y labels at
// x = yLabelX; the x labels start at x0.
void DrawBox(platform::Canvas& target, const ZoomLayout& z, double x0, double yTick, double xTick,
             double yLabelX) {
  target.Box(0, 0, 10000, 10000);
  const double xSpan = z.xb - z.xa, ySpan = double(z.yTop) - z.yBase;
  // One tick and label every 2000 units, so six per axis. Each label is base + t * span / 10000;
  // with yBase 0 and yTop 500, the y labels read 0, 100, ..., 500.
  for (int t = 0; t <= 10000; t += 2000) {
    // Ticks are drawn on both opposite edges, pointing into the box.
    target.Line(0, t, yTick, t);
    target.Line(10000, t, 10000 - yTick, t);
    target.SetCurrent(yLabelX, t + 150);
    target.Print(YLabel(z.yBase + t * ySpan / 10000));
    target.Line(t, 0, t, xTick);
    target.Line(t, 10000, t, 10000 - xTick);
    // x labels are shifted 150 to the left and 250 below the box to roughly centre them under the
    // tick.
    target.SetCurrent(t - 150, -250);
    target.Print(platform::FormatMask(x0 + t * xSpan / 10000, "##0.00"));
  }
}

// Writes the zoom transform into the shared store. The plot functions call this only after
// LayoutZoom has succeeded, so a refused rectangle leaves the stored transform as it was.
void CommitTransform(const ZoomLayout& z) {
  State& s = S();
  s.ZoomXScale = z.xScale;
  s.ZoomYScale = z.yScale;
  s.ZoomFirst = z.first;
  s.ZoomYBase = z.yBase;
}

// Polyline of y(first..last) against XX, starting at the left edge; only points below `limit`.
void DrawZoomCurve(platform::Canvas& target, const Curve& y, const ZoomLayout& z, long limit) {
  const State& s = S();
  // x is measured from XX(first), not from xa, so the first drawn point sits on the left edge even
  // when xa falls between two points.
  const double x0 = s.XX(z.first);
  target.SetCurrent(0, (double(y(z.first)) - z.yBase) * z.yScale);
  // Stops at last or at limit, whichever comes first. ZoomPlot passes kMaxPoints, so only last
  // applies there.
  for (long i = z.first; i <= z.last && i <= limit; ++i)
    target.LineTo((double(s.XX(i)) - x0) * z.xScale, (double(y(i)) - z.yBase) * z.yScale);
}

// Peak ticks of the peaks inside xa..xb and, with ShowHkl, their labels running upward.
void DrawZoomPeaks(platform::Canvas& target, const ZoomLayout& z, bool print, double width) {
  const State& s = S();
  APIFont& font = PlotFont();
  font.SetFaceName("Times New Roman");
  // Text height follows the target's width; the glyph width is 2/3 of the height, and an
  // escapement of 900 tenths of a degree turns the labels to run upward.
  const int32_t height = WidthOver(width, print ? 1500 : 1200);
  font.SetHeight(height);
  font.SetWidth(2 * height / 3);
  font.SetEscapement(900);
  FontSelection rotated(font, target);
  target.SetForeColor(print ? kBlack : kBlue);
  target.SetDrawWidth(2);
  // PeakCount is clamped into 0..kMaxPeaks, so a negative count draws no peaks.
  const long count = s.PeakCount < 0 ? 0 : (s.PeakCount > kMaxPeaks ? kMaxPeaks : s.PeakCount);
  const double x0 = s.XX(z.first);
  std::vector<HklPeak> shown;
  for (long i = 1; i <= count; ++i) {
    if (s.PeakPos(i) < z.xa || s.PeakPos(i) > z.xb) continue;
    // Peaks use the same origin XX(first) and scales as the curve, so each tick lines up with its
    // point.
    const double px = (double(s.PeakPos(i)) - x0) * z.xScale;
    const double py = (double(s.PeakHeight(i)) - z.yBase) * z.yScale;
    // The mark runs from 200 to 400 units above the peak height, leaving a gap over the curve.
    target.Line(px, py + 200, px, py + 400);
    shown.push_back(HklPeak{px, py, s.PeakLabel(i)});
  }
  if (s.ShowHkl) {
    // The i-th place returned belongs to the i-th collected peak.
    const std::vector<QPointF> places = PlaceHklLabels(shown, -40);
    for (std::size_t i = 0; i < places.size(); ++i) {
      target.SetCurrent(places[i].x(), places[i].y());
      target.Print(shown[i].label);
    }
  }
}

// Frame and labels of ZoomPlot and ZoomPlot2 in screen or print styling.
void DrawPatternBox(platform::Canvas& target, const ZoomLayout& z, bool print, double width) {
  target.SetForeColor(print ? kBlack : kBlue);
  target.SetDrawWidth(print ? 4 : 1);
  target.SetFontSize(WidthOver(width, print ? 800 : 1200));
  // Ticks are 100 long on the y edges and 200 on the x edges; print moves the y labels 100 units
  // further left for its larger text.
  DrawBox(target, z, S().XX(z.first), 100, 200, print ? -1100 : -1000);
}

}  // namespace

ZoomRect StoredZoomRect() {
  const State& s = S();
  return ZoomRect{s.ZoomX1, s.ZoomY1, s.ZoomX2, s.ZoomY2};
}

std::optional<ZoomLayout> LayoutZoom(ZoomKind kind, const ZoomRect& r) {
  const State& s = S();
  if (kind == ZoomKind::Nothing) return std::nullopt;
  // The negated comparison also refuses a NaN scale. A zero scale means no main plot has set a
  // transform yet.
  if (!(s.PlotXScale != 0) || !(s.PlotYScale != 0) || !Finite(s.PlotXScale) ||
      !Finite(s.PlotYScale) || !Finite(s.PlotXOffset))
    return std::nullopt;
  ZoomLayout z;
  // Inverts the main plot's mapping (data * scale - offset). For example, X1 = 1000, offset 500
  // and scale 100 give xa = 15.
  double xa = (double(r.X1) + s.PlotXOffset) / s.PlotXScale;
  double xb = (double(r.X2) + s.PlotXOffset) / s.PlotXScale;
  if (!Finite(xa) || !Finite(xb)) return std::nullopt;
  double yBase = 0, yTop = 0;
  if (kind == ZoomKind::Fourier) {
    const int32_t n = s.FFTLength;
    // Both Fourier arrays must cover 1..n, and n must stay within 32767 so the indices fit the
    // 16-bit first and last.
    if (n < 1 || n > 32767 || s.FourierRe.lo() > 1 || s.FourierRe.hi() < n ||
        s.FourierIm.lo() > 1 || s.FourierIm.hi() < n)
      return std::nullopt;
    // Clamps into 1..n; a NaN xa becomes 1. A too-small xb is caught afterwards by the xb > xa
    // test.
    if (!(xa >= 1)) xa = 1;
    if (xa > n) xa = n;
    if (xb > n) xb = n;
    // The Fourier output and a signed main plot put zero at 5000 plot units.
    yBase = (double(r.Y1) - 5000) / s.PlotYScale;
    yTop = (double(r.Y2) - 5000) / s.PlotYScale;
    if (!(xb > xa)) return std::nullopt;
    // For example, xa 2.7 and xb 9.2 give first 2 and last 9.
    z.first = FloorInto(xa, 1, n);
    z.last = FloorInto(xb, 1, n);
  } else {
    const long n = s.Npts;
    if (n < 1 || n > kMaxPoints || !(s.StepSize > 0) || !Finite(s.StepSize)) return std::nullopt;
    const double first = s.XX(1), lastX = s.XX(n);
    if (!Finite(first) || !Finite(lastX)) return std::nullopt;
    // A negative xa, or one left of the first data x, starts the zoom at the first point.
    if (xa < 0 || !(xa >= first)) xa = first;
    if (xa > lastX) xa = lastX;
    if (xb > lastX) xb = lastX;
    if (!(xb > xa)) return std::nullopt;
    if (kind == ZoomKind::Single && s.SignedAxis) {
      yBase = (double(r.Y1) - 5000) / s.PlotYScale;
      yTop = (double(r.Y2) - 5000) / s.PlotYScale;
    } else {
      yBase = double(r.Y1) / s.PlotYScale;
      yTop = double(r.Y2) / s.PlotYScale;
      // Unsigned y is clipped at 0. A top above YMax becomes 1.1 YMax for Single and YMax for
      // Pair: with YMax 1000 and yTop 1200 that is 1100 or 1000, while a top of 900 stays 900.
      if (yBase < 0) yBase = 0;
      const double top = kind == ZoomKind::Single ? 1.1 * double(s.YMax) : double(s.YMax);
      if (yTop > s.YMax) yTop = top;
    }
    // With XX(1) = 10, step 0.02, xa 10.5 and xb 11, first = round(26) = 26 and last = round(50) =
    // 50.
    z.first = RoundInto((xa - first) / s.StepSize + 1, 1, static_cast<int>(n));
    z.last = RoundInto((xb - first) / s.StepSize, 0, static_cast<int>(n));
  }
  z.xa = xa;
  z.xb = xb;
  z.yBase = static_cast<float>(yBase);
  z.yTop = static_cast<float>(yTop);
  // The check comes after narrowing to float, because the conversion can overflow to infinity or
  // merge two close values.
  if (!Finite(z.yBase) || !Finite(z.yTop) || !(z.yTop > z.yBase)) return std::nullopt;
  // Each range is stretched to 10000 units; an x range of 0.5 gives an xScale of 20000.
  z.xScale = static_cast<float>(10000.0 / (xb - xa));
  z.yScale = static_cast<float>(10000.0 / (double(z.yTop) - z.yBase));
  if (!Finite(z.xScale) || !Finite(z.yScale) || !(z.xScale > 0) || !(z.yScale > 0)) return std::nullopt;
  return z;
}

bool ZoomPlot(platform::Canvas& target, const Curve& y, const ZoomRect& r) {
  const std::optional<ZoomLayout> laid = LayoutZoom(ZoomKind::Single, r);
  if (!laid) return false;
  const ZoomLayout& z = *laid;
  // A target that is not visible is treated as the printer and gets the print styling.
  const bool print = !target.Visible();
  const double width = target.OuterWidthTwips();
  SetUpTarget(target, kBottom);
  DrawPatternBox(target, z, print, width);
  // Committed only on this success path, after the layout is known to be drawable.
  CommitTransform(z);
  target.SetForeColor(print ? kBlack : kRed);
  target.SetDrawWidth(1);
  DrawZoomCurve(target, y, z, kMaxPoints);
  if (S().PeaksValid) DrawZoomPeaks(target, z, print, width);
  target.SetDrawWidth(1);
  AxisTitles(target);
  return true;
}

bool ZoomPlot2(platform::Canvas& target, const Curve& a, const Curve& b, const ZoomRect& r) {
  const std::optional<ZoomLayout> laid = LayoutZoom(ZoomKind::Pair, r);
  if (!laid) return false;
  const ZoomLayout& z = *laid;
  const bool print = !target.Visible();
  const double width = target.OuterWidthTwips();
  SetUpTarget(target, kBottom);
  DrawPatternBox(target, z, print, width);
  CommitTransform(z);
  const long below = S().Npts - 1;  // a point is drawn only below Npts
  target.SetDrawWidth(1);
  target.SetForeColor(kRed);
  DrawZoomCurve(target, a, z, below);
  target.SetForeColor(kBlue);
  // The second curve is dotted, and the style is reset to solid so later drawing is unaffected.
  target.SetDrawStyle(platform::DrawStyle::Dot);
  DrawZoomCurve(target, b, z, below);
  target.SetDrawStyle(platform::DrawStyle::Solid);
  target.SetDrawWidth(1);
  AxisTitles(target);
  return true;
}

bool FFTZoomPlot(platform::Canvas& target, const DynArray1<double>& re, const DynArray1<double>& im,
                 int32_t n, const ZoomRect& r) {
  // LayoutZoom checks the store's Fourier arrays against FFTLength, so n must equal FFTLength, and
  // the passed arrays are checked separately on the next lines.
  if (n != S().FFTLength) return false;
  const std::optional<ZoomLayout> laid = LayoutZoom(ZoomKind::Fourier, r);
  if (!laid || re.lo() > 1 || re.hi() < n || im.lo() > 1 || im.hi() < n) return false;
  const ZoomLayout& z = *laid;
  const double width = target.OuterWidthTwips();
  SetUpTarget(target, kFourierBottom);
  target.SetFontSize(WidthOver(width, 1200));
  target.SetForeColor(kBlue);
  // x labels count point indices from first, with ticks 200 long on both axes.
  DrawBox(target, z, z.first, 200, 200, -800);
  CommitTransform(z);
  auto drawPart = [&](const DynArray1<double>& part) {
    target.SetCurrent(0, (part(z.first) - z.yBase) * z.yScale);
    // x is the index distance from first times xScale. The Fourier plot draws no axis titles.
    for (long k = z.first; k <= z.last; ++k)
      target.LineTo(double(k - z.first) * z.xScale, (part(k) - z.yBase) * z.yScale);
  };
  target.SetForeColor(kRed);
  drawPart(re);
  target.SetForeColor(kBlue);
  drawPart(im);
  return true;
}

ZoomChoice ChooseZoom(std::string_view tag, bool singlePlot, bool derivExists, bool fourierExists) {
  State& s = S();
  ZoomChoice c;
  if (tag == "YYF") {
    // "YYF" always returns here; without Fourier output the result is Nothing and never falls
    // through to the other tests.
    if (fourierExists) c.kind = ZoomKind::Fourier;
    return c;
  }
  // "YYD" without a derivative falls through, so on a single plot SingleCurve may still pick it.
  if (tag == "YYD" && derivExists) {
    c.kind = ZoomKind::Single;
    c.first = &s.YYD;
    return c;
  }
  // "Yint" is shown alone whether or not the main plot is a single plot.
  if (tag == "Yint") {
    c.kind = ZoomKind::Single;
    c.first = &s.Yint;
    return c;
  }
  if (singlePlot) {
    if (Curve* curve = SingleCurve(tag)) {
      c.kind = ZoomKind::Single;
      c.first = curve;
    }
    return c;
  }
  // The tag's first two letters name the two curves; if either has none, the whole choice resets
  // to Nothing.
  if (IsOverlayTag(tag)) {
    c.kind = ZoomKind::Pair;
    c.first = CurveByLetter(tag[0]);
    c.second = CurveByLetter(tag[1]);
    if (!c.first || !c.second) c = ZoomChoice{};
  }
  return c;
}

ZoomOutcome ZoomByTag(platform::Canvas& target, std::string_view tag, const ZoomRect& r) {
  State& s = S();
  const ZoomChoice c = ChooseZoom(tag, s.SinglePlot, s.DerivExists, s.FourierExists);
  ZoomOutcome out;
  out.kind = c.kind;
  try {
    switch (c.kind) {
      case ZoomKind::Nothing: break;
      case ZoomKind::Single: out.drawn = ZoomPlot(target, *c.first, r); break;
      case ZoomKind::Pair: out.drawn = ZoomPlot2(target, *c.first, *c.second, r); break;
      case ZoomKind::Fourier:
        out.drawn = FFTZoomPlot(target, s.FourierRe, s.FourierIm, s.FFTLength, r);
        break;
    }
  } catch (const std::exception&) {
    out.drawn = false;
  }
  return out;
}

}  // namespace kestrel
