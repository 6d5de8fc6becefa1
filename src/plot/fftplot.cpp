// Fourier plot: real and imaginary part of the transform against the point index.
#include "plot/fftplot.h"

#include <QColor>
#include <cmath>
#include <exception>

#include "platform/seams.h"
#include "platform/vbtext.h"
#include "plot/apifont.h"
#include "plot/plotlayout.h"
#include "store/state.h"

namespace kestrel {

namespace {

const QColor kWhite(255, 255, 255), kBlack(0, 0, 0), kRed(255, 0, 0), kGreen(0, 255, 0),
    kBlue(0, 0, 255);

// Target scale of the Fourier plot: upper-left (-1500, 11000), lower-right (11000, -1000).
constexpr double kLeft = -1500, kTop = 11000, kRight = 11000, kBottom = -1000;

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

std::optional<FFTAxes> LayoutFFTAxes(const DynArray1<double>& re, const DynArray1<double>& im,
                                     int32_t n) {
  // Both arrays must cover indices 1..n before any element is read.
  if (n < 1 || re.lo() > 1 || re.hi() < n || im.lo() > 1 || im.hi() < n) return std::nullopt;
  FFTAxes axes;
  double max = -99999999, min = 99999999;
  for (long i = 1; i <= n; ++i) {
    const double v = re(i);
    // Both parts must be finite, but only re sets the axes; im values beyond ±half are drawn
    // outside the frame.
    if (!Finite(v) || !Finite(im(i))) return std::nullopt;
    if (v > max) max = v;
    if (v < min) min = v;
  }
  axes.max = max;
  axes.min = min;
  // The larger magnitude becomes the half-height. With re from -300 to 800: half 800, step 160,
  // yScale 6.25, and the ticks at 0 and 10000 are labelled -800 and 800.
  axes.half = std::fabs(max) >= std::fabs(min) ? std::fabs(max) : std::fabs(min);
  axes.step = 2 * axes.half / 10;
  if (!(axes.step > 0) || !Finite(axes.step)) return std::nullopt;
  // With n = 1024, K = 102 and xScale 9.80, so the x labels read 0, 102, ... 1020. With n = 5, 0.5
  // rounds to even 0 and the layout is refused; with n = 15, K is 2.
  const double k = platform::RoundHalfEven(double(n) / 10);
  if (k < 1 || k > 32767) return std::nullopt;
  axes.intervals = static_cast<int16_t>(k);
  axes.xScale = static_cast<float>(1000.0 / axes.intervals);
  axes.yScale = static_cast<float>(1000.0 / axes.step);
  // A scale that single precision cannot hold could not be read back by the cursor read-out.
  if (!(axes.yScale > 0) || !std::isfinite(axes.yScale)) return std::nullopt;

  axes.millions = max > 1e6;
  for (int c = 0; c <= 10000; c += 1000) {
    std::string y;
    if (!axes.millions) {
      // Small amplitudes (max not above 1) get four decimals; larger ones get one.
      y = platform::FormatMask((c - 5000) * axes.step / 1000, max > 1 ? "#####0.0" : "0.0000");
    } else {
      // Dividing by 1e9 instead of 1000 expresses the tick value in millions, matching the "x10^6"
      // note.
      y = platform::FormatMask((c - 5000) * axes.step / 1e9, "######0.0");
    }
    axes.yLabels.push_back(platform::PadLeft(platform::Trim(y), 6));
    axes.xLabels.push_back(platform::FormatMask(double(c) * axes.intervals / 1000, "#####0"));
  }
  return axes;
}

bool FFTPlot(platform::Canvas& target, const DynArray1<double>& re, const DynArray1<double>& im,
             int32_t n) {
  std::optional<FFTAxes> laid;
  // A throw during layout counts as a refusal, so the target is never touched.
  try {
    laid = LayoutFFTAxes(re, im, n);
  } catch (const std::exception&) {
    laid.reset();
  }
  if (!laid) {
    platform::MsgBox(kPlotError);
    return false;
  }
  const FFTAxes& axes = *laid;

  // Drawing starts only once the layout has succeeded.
  target.Cls();
  target.SetAutoRedraw(true);
  target.SetBackColor(kWhite);
  target.Scale(kLeft, kTop, kRight, kBottom);
  target.SetDrawMode(platform::DrawMode::CopyPen);
  const double width = target.OuterWidthTwips();
  target.SetFontSize(WidthOver(width, 1200));
  target.SetFontName("Courier New");
  target.SetFontBold(true);
  PlainLabelFonts(target);

  target.SetForeColor(kBlue);
  target.Box(0, 0, 10000, 10000);
  // j indexes the 11 labels that the layout produced over the same sequence of c.
  for (int c = 0, j = 0; c <= 10000; c += 1000, ++j) {
    const auto label = static_cast<std::size_t>(j);
    target.Line(0, c, 200, c);
    target.Line(10000, c, 9800, c);
    target.SetCurrent(-800, c + 150);
    target.Print(axes.yLabels[label]);
    target.Line(c, 0, c, 200);
    target.Line(c, 10000, c, 9800);
    target.SetCurrent(c - 150, -250);
    target.Print(axes.xLabels[label]);
  }

  // PlotXOffset 0 and PlotYOffset 5000 put index i at x i * xScale and the value 0 at mid-height;
  // the zoom-parameter dialog converts typed values with these.
  State& s = S();
  s.PlotXScale = axes.xScale;
  s.PlotXOffset = 0;
  s.PlotYScale = axes.yScale;
  s.PlotYOffset = 5000;

  auto drawPart = [&](const DynArray1<double>& part) {
    target.SetCurrent(0, part(1) * s.PlotYScale + 5000);
    for (long i = 2; i <= n; ++i)
      target.LineTo(double(i) * s.PlotXScale - s.PlotXOffset, part(i) * s.PlotYScale + 5000);
  };
  target.SetForeColor(kRed);
  drawPart(re);
  target.SetForeColor(kGreen);
  drawPart(im);

  target.SetForeColor(kBlack);
  if (axes.millions) {
    target.SetCurrent(-1200, 6000);
    target.Print(std::string_view("x10^6"));
  }
  // The title uses width/800, larger than the label size of width/1200.
  target.SetFontSize(WidthOver(width, 800));
  target.SetCurrent(2000, 9900);
  target.Print(std::string_view("FFT Plot of x-ray Diffraction Pattern "));
  return true;
}

}  // namespace kestrel
