// The main plot of one curve, the overlay of two curves, and the axis titles.
#include "plot/xrdplot.h"

#include <QString>
#include <cmath>
#include <exception>

#include "platform/seams.h"
#include "platform/vbtext.h"
#include "plot/apifont.h"
#include "plot/plotlayout.h"

namespace kestrel {

namespace {

// The white ground of SetUpTarget, the black axis titles, and the red and blue curves of the
// overlay.
const QColor kWhite(255, 255, 255), kBlack(0, 0, 0), kRed(255, 0, 0), kBlue(0, 0, 255);

// Target set-up shared by the single and the overlay plot: plain copy, "Courier New" bold,
// persistent picture, cleared to white, the logical plot box.
void SetUpTarget(platform::Canvas& target) {
  target.SetDrawMode(platform::DrawMode::CopyPen);
  target.SetDrawStyle(platform::DrawStyle::Solid);
  target.SetFontName("Courier New");
  target.SetFontBold(true);
  PlainLabelFonts(target);
  target.SetAutoRedraw(true);
  target.Cls();
  target.SetBackColor(kWhite);
  // The frame 0..10000 sits inside this box with margins: the y labels go at yLabelX, the x labels
  // at -250, and the titles at -1300 (y) and -650 or -700 (x).
  target.Scale(kScaleLeft, kScaleTop, kScaleRight, kScaleBottom);
}

// WidthOver keeps the integer part: a width of 12000 twips over 600 gives 20, and a non-finite or
// negative width gives 0.
int32_t FontUnits(double widthTwips, double divisor) { return WidthOver(widthTwips, divisor); }

// Frame, ticks on four sides and the numeric labels.
void DrawFrame(platform::Canvas& target, const PlotStyling& style, const XAxis& xa, const YAxis& ya) {
  target.SetForeColor(style.frame);
  target.SetDrawWidth(style.frameWidth);
  target.Box(0, 0, 10000, 10000);
  target.SetFontSize(style.labelPoints);
  // c runs 0, 1000, ..., 10000, giving eleven ticks per side. Only multiples of 2000 get a label,
  // so c / 2000 runs 0..5 over the six y labels.
  for (int c = 0; c <= 10000; c += 1000) {
    target.Line(0, c, 100, c);
    target.Line(10000, c, 9900, c);
    if (c % 2000 == 0) {
      target.SetCurrent(style.yLabelX, c + 150);
      target.Print(ya.labels[static_cast<std::size_t>(c / 2000)]);
    }
  }
  // d = 10000 / K. For K = 4, the ticks sit at 0, 2500, 5000, 7500 and 10000, each with one of the
  // K + 1 labels moved 150 left. LayoutXAxis yields no axis with K below 1, so d never divides by
  // zero.
  const double d = 10000.0 / xa.intervals;
  for (int j = 0; j <= xa.intervals; ++j) {
    const double x = j * d;
    target.Line(x, 0, x, 100);
    target.Line(x, 10000, x, 9900);
    target.SetCurrent(x - 150, -250);
    target.Print(xa.labels[static_cast<std::size_t>(j)]);
  }
}

// Polyline of y(1..n) against XX through the transform.
void DrawCurve(platform::Canvas& target, const Curve& y, int n, const XAxis& xa, const YAxis& ya,
               int firstLineFrom) {
  const State& s = S();
  // The transform CommitTransform stores: the x value times PlotXScale minus PlotXOffset, and the
  // y value times PlotYScale plus PlotYOffset.
  auto X = [&](long i) { return double(s.XX(i)) * xa.scale - xa.offset; };
  auto Y = [&](long i) { return double(y(i)) * ya.scale + ya.offset; };
  target.SetCurrent(X(1), Y(1));
  // With firstLineFrom 1, the first LineTo goes to the starting point itself, a segment of no
  // length before the real polyline.
  for (long i = firstLineFrom; i <= n; ++i) target.LineTo(X(i), Y(i));
}

// Point count usable for drawing, or 0 when there is no pattern to draw.
int DrawablePoints() {
  const int n = S().Npts;
  // An Npts outside 1..kMaxPoints gives 0, and both plots then stop with kPlotError before any
  // point is read.
  return n >= 1 && n <= kMaxPoints ? n : 0;
}

// This is called only after both axes were laid out, so a plot that fails its layout leaves the
// stored transform as it was.
void CommitTransform(const XAxis& xa, const YAxis& ya) {
  State& s = S();
  s.PlotXScale = xa.scale;
  s.PlotXOffset = xa.offset;
  s.PlotYScale = ya.scale;
  s.PlotYOffset = ya.offset;
  s.SignedAxis = ya.signedAxis;
}

// Peak marks and, with ShowHkl, their hkl labels in the rotated font already selected.
void DrawPeakMarks(platform::Canvas& target, const PlotStyling& style, const XAxis& xa, const YAxis& ya) {
  const State& s = S();
  // PeakCount is clamped to 0..kMaxPeaks, so a negative count draws nothing and a larger one stops
  // at the last slot.
  const long count = s.PeakCount < 0 ? 0 : (s.PeakCount > kMaxPeaks ? kMaxPeaks : s.PeakCount);
  target.SetForeColor(style.marks);
  std::vector<HklPeak> peaks;
  peaks.reserve(static_cast<std::size_t>(count));
  for (long i = 1; i <= count; ++i) {
    const double x = double(s.PeakPos(i)) * xa.scale - xa.offset;
    const double y = double(s.PeakHeight(i)) * ya.scale + ya.offset;
    // The same tick, 200 to 400 units above the base, that a click of the peak task draws in the
    // zoom window.
    target.Line(x, y + 200, x, y + 400);
    peaks.push_back(HklPeak{x, y, s.PeakLabel(i)});
  }
  if (!s.ShowHkl) return;
  // A shift of -60 starts each label 60 units left of its mark. Place i is printed with the label
  // of peak i.
  const std::vector<QPointF> places = PlaceHklLabels(peaks, -60);
  for (std::size_t i = 0; i < places.size(); ++i) {
    target.SetCurrent(places[i].x(), places[i].y());
    target.Print(peaks[i].label);
  }
}

}  // namespace

void AxisTitles(platform::Canvas& target) {
  // A hidden target counts as print. Print uses the divisors 500 and 700 instead of 600 and 800,
  // so 12000 twips gives a y title 24 high rather than 20.
  const bool print = !target.Visible();
  const double width = target.OuterWidthTwips();
  target.SetForeColor(kBlack);
  PlainLabelFonts(target);
  APIFont& font = PlotFont();
  const int32_t height = FontUnits(width, print ? 500 : 600);
  font.SetHeight(height);
  // The width is half the height rounded half to even: a height of 25 gives 12.
  font.SetWidth(static_cast<int32_t>(platform::RoundHalfEven(height / 2.0)));
  font.SetEscapement(900);
  font.SetFaceName("Times new roman");
  {
    // The rotated font is held only in this block, so the x title is printed with the target's own
    // font.
    FontSelection rotated(font, target);
    target.SetCurrent(-1300, 2500);
    target.Print(std::string_view("Intensity (Count)"));
  }
  target.SetFontSize(FontUnits(width, 800));
  target.SetFontBold(true);
  if (S().EnergyDispersive) {
    target.SetFontName("Times new roman");
    target.SetCurrent(4000, -700);
    target.Print(std::string_view("Energy (keV)"));
  } else {
    if (print) target.SetFontSize(FontUnits(width, 700));
    // The theta is the Greek letter itself, in a serif face that carries it.
    target.SetFontName("Times new roman");
    target.SetCurrent(4800, -650);
    target.Print(QStringLiteral("2\u03B8"));
  }
}

void XRDPlot(platform::Canvas& target, const Curve& y) {
  SetUpTarget(target);
  try {
    const State& s = S();
    const int n = DrawablePoints();
    if (n == 0) {
      platform::MsgBox(kPlotError);
      return;
    }
    const CurveRange range = RangeOf(y, n);
    const std::optional<YAxis> ya =
        s.PlotTag == "YYD" ? SignedYAxis(range.max, range.min) : UnsignedYAxis(range.max);
    const std::optional<XAxis> xa = LayoutXAxis(s.XX(1), s.XX(n));
    if (!ya || !xa) {
      platform::MsgBox(kPlotError);
      return;
    }
    CommitTransform(*xa, *ya);

    const PlotStyling style = StylingFor(target.Visible(), target.OuterWidthTwips());
    DrawFrame(target, style, *xa, *ya);
    target.SetForeColor(style.curve);
    target.SetDrawWidth(style.curveWidth);
    DrawCurve(target, y, n, *xa, *ya, 2);

    APIFont& font = PlotFont();
    // The hkl font height is the width over 1400, so 14000 twips gives 10. The width is halved in
    // integers, unlike the rounding in AxisTitles.
    const int32_t height = FontUnits(style.widthTwips, 1400);
    font.SetFaceName("Times new roman");
    font.SetHeight(height);
    font.SetWidth(height / 2);
    font.SetEscapement(900);
    {
      FontSelection rotated(font, target);
      // Marks are drawn only while the peak list belongs to the curve on show.
      if (S().PeaksValid) DrawPeakMarks(target, style, *xa, *ya);
    }
    AxisTitles(target);
  } catch (const std::exception&) {
    platform::MsgBox(kPlotError);
  }
}

void ComparePlot(platform::Canvas& target, const Curve& first, const Curve& second) {
  SetUpTarget(target);
  try {
    const State& s = S();
    const int n = DrawablePoints();
    if (n == 0) {
      platform::MsgBox(kPlotError);
      return;
    }
    // Only the first curve sets the axis, so the values of the second never change its top.
    const std::optional<YAxis> ya = UnsignedYAxis(RangeOf(first, n).max);
    const std::optional<XAxis> xa = LayoutXAxis(s.XX(1), s.XX(n));
    if (!ya || !xa) {
      platform::MsgBox(kPlotError);
      return;
    }
    CommitTransform(*xa, *ya);

    const PlotStyling style = StylingFor(target.Visible(), target.OuterWidthTwips());
    DrawFrame(target, style, *xa, *ya);
    target.SetDrawWidth(style.overlayWidth);
    target.SetForeColor(kRed);
    DrawCurve(target, first, n, *xa, *ya, 2);
    target.SetForeColor(kBlue);
    target.SetDrawStyle(platform::DrawStyle::Solid);
    // Starting from 1 makes the blue polyline's first segment go to its own first point.
    DrawCurve(target, second, n, *xa, *ya, 1);
    target.SetDrawStyle(platform::DrawStyle::Solid);
    AxisTitles(target);
  } catch (const std::exception&) {
    target.SetDrawStyle(platform::DrawStyle::Solid);
    platform::MsgBox(kPlotError);
  }
}

}  // namespace kestrel
