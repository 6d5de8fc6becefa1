// RIETAN INT export: "GENERAL", the point count, then angle and whole count a line.
//
//   GENERAL
//    13 
//   10.00      0               <- angle by "##0.00", count right-aligned in 7
//   10.02      1
//   ...
#include "platform/vbtext.h"
#include "writers/writerkit.h"
#include "writers/writers.h"

namespace kestrel {

platform::WriteStatus WriteRietanData(const std::string& path, const Curve& curve) {
  return writers::WriteBuilt(path, [&] {
    using namespace writers;
    using platform::NumKind;
    const State& s = S();
    const long npts = PointCount();
    std::string out = "GENERAL";
    out += kLineEnd;
    out += platform::FreeForm(static_cast<double>(npts), NumKind::Integer);
    out += kLineEnd;
    for (long i = 1; i <= npts; ++i) {
      out += Mask(s.XX(i), "##0.00") +
             Fit(platform::ShortForm(WholeCount(curve(i)), NumKind::Integer), 7);
      out += kLineEnd;
    }
    return out;
  });
}

}  // namespace kestrel
