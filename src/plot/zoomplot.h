// Zoom plots: an enlarged part of the main chart (one curve with its peak marks, two curves, or
// the Fourier output against the point index) in a 10000 x 10000 box, the zoom transform they
// leave behind, and the one table that chooses the zoom plot for a plot tag.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/array1.h"
#include "platform/canvas.h"
#include "store/state.h"

namespace kestrel {

// The zoom rectangle in the units of the last main plot: left, bottom, right, top.
struct ZoomRect {
  float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
// The zoom rectangle of the store (ZoomX1, ZoomY1, ZoomX2, ZoomY2).
ZoomRect StoredZoomRect();

// What a zoom plot covers, worked out before anything is drawn.
struct ZoomLayout {
  double xa = 0, xb = 0;      // data x range (point indices for the Fourier output)
  float yBase = 0, yTop = 0;  // y at the bottom and the top edge of the box
  int16_t first = 0;          // ZoomFirst: the point at the left edge
  int16_t last = 0;           // the last point drawn
  float xScale = 0, yScale = 0;  // ZoomXScale, ZoomYScale
};

// The three ways of turning the rectangle back into data.
enum class ZoomKind {
  Nothing,  // the tag names nothing a zoom draws
  Single,   // ZoomPlot: y range up to 1.1 YMax, or signed about 5000 after a signed main plot
  Pair,     // ZoomPlot2: y range up to YMax
  Fourier,  // FFTZoomPlot: x in point indices 1..FFTLength, y about 5000
};

// The layout of a zoom of the rectangle. x is clamped into the pattern (1..FFTLength for the
// Fourier output); y keeps the limits of its kind. nullopt when it cannot be drawn: no main
// plot transform yet (a scale of 0), no pattern or transform, a step of 0, a range that is
// empty or inverted after the limits, or a value that is not finite.
std::optional<ZoomLayout> LayoutZoom(ZoomKind kind, const ZoomRect& r);

// The zoom plots. Each clears the target, draws into its persistent picture, writes ZoomXScale,
// ZoomYScale, ZoomFirst and ZoomYBase and returns true; a rectangle that LayoutZoom refuses
// leaves target and transform untouched and returns false. A target that is not visible gets
// the print styling (black, heavier frame, larger text), except for the Fourier output.
bool ZoomPlot(platform::Canvas& target, const Curve& y, const ZoomRect& r);
bool ZoomPlot2(platform::Canvas& target, const Curve& a, const Curve& b, const ZoomRect& r);
bool FFTZoomPlot(platform::Canvas& target, const DynArray1<double>& re, const DynArray1<double>& im,
                 int32_t n, const ZoomRect& r);

// The zoom plot that suits a plot tag, for every caller (the main plot's drag, the zoom-
// parameter dialog, the zoom window's redraw and fine plot):
// - "YYF" with FourierExists: the Fourier output;
// - "YYD" with DerivExists: the derivative alone;
// - one curve on show (SinglePlot): "Yint", "YYS", "YYR", "YYC", "YYK", "YYD" alone;
// - an overlay on show: every overlay tag of the plot-tag table (background overlays
//   included) as two curves; "Yint" alone.
// Anything else: Nothing.
struct ZoomChoice {
  ZoomKind kind = ZoomKind::Nothing;
  const Curve* first = nullptr;
  const Curve* second = nullptr;
};
ZoomChoice ChooseZoom(std::string_view tag, bool singlePlot, bool derivExists, bool fourierExists);

// What a zoom by tag did.
struct ZoomOutcome {
  ZoomKind kind = ZoomKind::Nothing;  // the plot chosen; Nothing: the target is untouched
  bool drawn = false;                 // false with a kind: the range was refused
};

// Draws the zoom of the rectangle that ChooseZoom picks for the tag and the store's flags.
ZoomOutcome ZoomByTag(platform::Canvas& target, std::string_view tag, const ZoomRect& r);

}  // namespace kestrel
