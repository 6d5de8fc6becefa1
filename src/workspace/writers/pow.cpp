// ALLHKL POW export: one header line, then counts ten to a line.
//
//   "      Quartz SRM 1 300K,  start 10.000 stop 10.240 step .020          2027-03-05"
//   "      0.      1.     13.     14.    100.   1000.   1235.  65535.  70000.     -3."
//   "      5.  99999.     40."                         <- last partial line, no line end
#include "workspace/writers/writerkit.h"
#include "workspace/writers/writers.h"

namespace kestrel {

platform::WriteStatus WritePowData(const std::string& path, const Curve& curve) {
  return writers::WriteBuilt(path, [&] {
    using namespace writers;
    const State& s = S();
    const long npts = PointCount();
    std::string out = TitleRight(s.PatternTitle, 18) + " 300K, " + " start" +
                      MaskIn(s.XX(1), "##0.000", 7) + " stop" + MaskIn(s.XX(npts), "##0.000", 7) +
                      " step" + MaskIn(s.StepSize, "#.000", 5) + Today();
    out += kLineEnd;
    out += ColumnBlock(curve, npts, 10, [](float v) { return MaskIn(v, "######0.", 8); });
    return out;
  });
}

}  // namespace kestrel
