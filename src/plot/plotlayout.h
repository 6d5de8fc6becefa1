// Layout of the main plot's frame: the y axis (rounded top or signed about zero), the x axis
// in units of five, their label texts, the plot transform, the hkl label placement and the
// screen or print styling. Pure functions; the plot routines only draw what they give.
#pragma once

#include <QColor>
#include <QPointF>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "store/state.h"

namespace kestrel {

// Logical plot box: the frame is 0..10000 both ways; the target scale puts the upper-left
// corner at (-1500, 11000) and the lower-right corner at (10500, -1300).
inline constexpr double kScaleLeft = -1500, kScaleTop = 11000, kScaleRight = 10500,
                        kScaleBottom = -1300;

// The message of a plot that cannot be drawn.
inline constexpr const char* kPlotError = "Error while plotting!";

// Largest and smallest value of y(1..npts), starting from -10000 and 10000.
struct CurveRange {
  float max = -10000;
  float min = 10000;
};
CurveRange RangeOf(const Curve& y, int npts);

// The y axis: its step s (data value per 1000 plot units), transform and six label texts for
// the ticks at 0, 2000, ..., 10000 (trimmed and right-aligned to six characters).
struct YAxis {
  bool signedAxis = false;
  double step = 0;
  int decimals = 0;  // decimals of the labels
  float scale = 0;   // PlotYScale
  float offset = 0;  // PlotYOffset
  std::array<std::string, 6> labels;
};

// Unsigned axis with a rounded top of ten steps: from N = Int(max), the first digit plus the
// first two digits raised to a multiple of five, times 10^(digits - 2). A largest value below
// 10 is scaled by powers of ten until it has two digits and the step scaled back, with as
// many label decimals as the label step needs; a largest value of 0 or below is taken as 1.
// nullopt when max is not finite or beyond the 32-bit range.
std::optional<YAxis> UnsignedYAxis(float max);

// Signed axis about zero at 5000: range (Int(A/9) + 1) * 20 for A the larger of |max| and
// |min|; labels with four decimals when max is 1 or less. nullopt for a non-finite or
// out-of-range A.
std::optional<YAxis> SignedYAxis(float max, float min);

// The x axis: labels from 5F in steps of D over K intervals.
struct XAxis {
  double first = 0;  // 5F, the value at X = 0
  double step = 0;   // D
  int intervals = 0; // K
  float scale = 0;   // PlotXScale
  float offset = 0;  // PlotXOffset
  std::vector<std::string> labels;  // K + 1 texts, mask "##0"
};

// From the first and last x. nullopt when there is no interval to draw (K below 1), K leaves
// the 16-bit range, or an x is not finite.
std::optional<XAxis> LayoutXAxis(float firstX, float lastX);

// Screen or print styling of a target.
struct PlotStyling {
  bool print = false;
  double widthTwips = 0;
  QColor frame;        // frame, ticks, numeric labels
  int frameWidth = 1;
  QColor curve;        // single curve
  int curveWidth = 1;
  QColor marks;        // peak marks and hkl labels
  int overlayWidth = 1;  // both curves of the overlay
  double labelPoints = 0;  // Int(width / 1200), print Int(width / 800)
  double yLabelX = -1000;  // -1100 in print
};
PlotStyling StylingFor(bool visible, double widthTwips);

// Integer part (largest integer not above) of a twips width divided by a divisor, as a font
// size or height; 0 for a non-finite or negative width.
int WidthOver(double widthTwips, double divisor);

// Hkl labels above the peak marks: a label starts at (X + xShift, Y + 700) for a mark whose
// base is (X, Y); a matched label within 150 across and 800 up or down of the previous label
// is lifted to 800 above it; a label then above 9400 moves 150 right and 800 down. The
// previous label (any label, "*" included) starts at (0, 0).
struct HklPeak {
  double x = 0, y = 0;  // mark base in plot units
  std::string label;
};
std::vector<QPointF> PlaceHklLabels(const std::vector<HklPeak>& peaks, double xShift);

}  // namespace kestrel
