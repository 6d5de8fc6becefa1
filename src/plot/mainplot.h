// Drawing the curve or pair named by a plot tag on a target.
#pragma once

#include <string_view>

#include "platform/canvas.h"

namespace kestrel {

// Draws the curve or pair named by a plot tag on a target: an overlay tag (first letter in
// T S R C K A, second in T S R C K A B and different) by ComparePlot; "Yint", "YYS", "YYR",
// "YYC", "YYK", "YYD" by XRDPlot; "YYF" by FFTPlot once a transform exists.
// Returns false when the tag names nothing that this routine draws (the empty tag, "YYF"
// before any transform or with one FFTPlot refuses, anything else); the target is then
// untouched.
bool DrawPlotByTag(platform::Canvas& target, std::string_view tag);

}  // namespace kestrel
