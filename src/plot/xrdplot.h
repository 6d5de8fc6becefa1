// The main plot of one curve (axes, curve, peak marks, hkl labels), the overlay plot of two
// curves, and their axis titles.
#pragma once

#include "platform/canvas.h"
#include "store/state.h"

namespace kestrel {

// Draws y(1..Npts) against XX on the target: white ground, frame 0..10000 with ticks on four
// sides, labels left and below, the curve, the peak marks and hkl labels while the peak list
// belongs to the curve, and the axis titles. The plot tag decides the axis ("YYD" the signed
// one). Writes the plot transform and SignedAxis together once the layout stands; a plot that
// cannot be laid out shows "Error while plotting!" and leaves both as they were.
void XRDPlot(platform::Canvas& target, const Curve& y);

// Draws the first curve in red and the second in blue on the first curve's unsigned axis;
// writes the plot transform and clears SignedAxis. Faults as XRDPlot.
void ComparePlot(platform::Canvas& target, const Curve& first, const Curve& second);

// The rotated y title "Intensity (Count)" and the x title ("Energy (keV)" or 2-theta); the
// target's font is left as set for the x title.
void AxisTitles(platform::Canvas& target);

}  // namespace kestrel
