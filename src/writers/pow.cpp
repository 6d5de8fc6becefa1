// ALLHKL POW export: one header line, then counts ten to a line.
//
//   "      Quartz SRM 1 300K,  start 10.000 stop 10.240 step .020          2027-03-05"
//   "      0.      1.     13.     14.    100.   1000.   1235.  65535.  70000.     -3."
//   "      5.  99999.     40."                         <- last partial line, no line end
#include "writers/writerkit.h"
#include "writers/writers.h"

namespace kestrel {

platform::WriteStatus WritePowData(const std::string& path, const Curve& curve) {
  return writers::WriteBuilt(path, [&] {
    using namespace writers;
    const State& s = S();
    const long npts = PointCount();
    const ScanFields scan = ScanHeaderFields(s.XX(1), s.StepSize, s.XX(npts), npts, {"##0.000", 7},
                                             {"#.000", 5}, {"##0.000", 7});
    std::string out = TitleRight(s.PatternTitle, 18) + " 300K, " + " start" + scan.start +
                      " stop" + scan.end + " step" + scan.step + Today();
    out += kLineEnd;
    out += ColumnBlock(curve, npts, 10, [](float v) { return MaskIn(v, "######0.", 8); });
    return out;
  });
}

}  // namespace kestrel
