// The cursor read-out caption shared by the main plot and the zoom window.
#include "plot/readout.h"

#include <cmath>

#include "platform/vbtext.h"

namespace kestrel {

std::string ReadOutCaption(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::string();
  std::string yText;
  if (y < 10) yText = platform::FormatMask(y, "#0.0000");
  else if (y > 999999) yText = platform::FormatMask(y, "########");
  else yText = platform::FormatMask(y, "#####0");
  const std::string xText = platform::FormatMask(x, x > 999 ? "####0" : "###.##");
  return xText + "    " + yText;
}

}  // namespace kestrel
