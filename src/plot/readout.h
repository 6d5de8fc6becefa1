// The cursor read-out of a plot: the caption for the data point under the mouse.
#pragma once

#include <string>

namespace kestrel {

// The x text, four blanks and the y text: y below 10 with "#0.0000", above 999999 with
// "########", otherwise "#####0"; x above 999 with "####0", otherwise "###.##". "" when a
// value is not finite.
std::string ReadOutCaption(double x, double y);

}  // namespace kestrel
