// The main window's plot area as a drawing target, and its redraw by the plot tag.
#pragma once

#include <string_view>

#include "platform/canvas.h"

namespace kestrel {

// Canvas of the main window's plot area Picture1; nullptr while there is no main window.
platform::Canvas* MainPicture();

// Draws the curve or pair named by a plot tag on a target: a pair of curve letters (first
// letter in T S R C K A, second in T S R C K A B and different) by ComparePlot; "Yint",
// "YYS", "YYR", "YYC", "YYK", "YYD" by XRDPlot; "YYF" by FFTPlot once a transform exists.
// Returns false when the tag names nothing that this routine draws (the empty tag, "YYF"
// before any transform or with one FFTPlot refuses, anything else); the target is then
// untouched.
bool DrawPlotByTag(platform::Canvas& target, std::string_view tag);

// Redraws Picture1 by the current plot tag (after an import, on resize).
void RedrawMainPlot();

}  // namespace kestrel
