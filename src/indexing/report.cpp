// Report lines of the indexing run: column placement, print zones and the CR LF line end.
#include "indexing/report.h"

#include <cmath>

#include "platform/vbtext.h"  // FormatMask, ZoneStep

namespace kestrel::indexing {

ReportText& ReportText::put(std::string_view s) {
  text_.append(s);
  lineLength_ += s.size();
  return *this;
}

ReportText& ReportText::col(int n) {
  const std::size_t target = n > 1 ? static_cast<std::size_t>(n - 1) : 0;
  if (lineLength_ > target) end();
  text_.append(target - lineLength_, ' ');
  lineLength_ = target;
  return *this;
}

ReportText& ReportText::zone() { return put(platform::ZoneStep(lineLength_)); }

ReportText& ReportText::end() {
  text_.append("\r\n");
  lineLength_ = 0;
  return *this;
}

std::string Mask(double v, std::string_view mask) {
  if (!std::isfinite(v)) return "*";
  return platform::FormatMask(v, mask);
}

}  // namespace kestrel::indexing
