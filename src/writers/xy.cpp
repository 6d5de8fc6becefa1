// X-Y export: title and curve label, the point count, then x and the count's floor a line.
//
//   Quartz SRM 1  Original Data
//    13 
//    10            0           <- x, then the next print zone (column 15)
//    10.02         1 
//   ...
#include <cmath>

#include "platform/textio.h"
#include "platform/vbtext.h"
#include "writers/writerkit.h"
#include "writers/writers.h"

namespace kestrel {

platform::WriteStatus WriteXyData(const std::string& path, const Curve& curve,
                                  const std::string& label) {
  return writers::WriteBuilt(path, [&] {
    using namespace writers;
    using platform::FreeForm;
    using platform::NumKind;
    const State& s = S();
    const long npts = PointCount();
    std::string out = platform::TextField(s.PatternTitle + "  " + label);
    out += kLineEnd;
    out += FreeForm(static_cast<double>(npts), NumKind::Integer);
    out += kLineEnd;
    for (long i = 1; i <= npts; ++i) {
      std::string line = FreeForm(s.XX(i), NumKind::Single);
      line += platform::ZoneStep(line.size());
      line += FreeForm(std::floor(curve(i)), NumKind::Single);
      out += line;
      out += kLineEnd;
    }
    return out;
  });
}

}  // namespace kestrel
