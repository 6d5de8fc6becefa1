// LHPM export: start, step, stop and the title on one line, then counts ten to a line.
//
//   "  10.000   0.020  10.240      Quartz SRM 1"
//   "      0.      1.     13.     14.    100.   1000.   1235.  65535.  70000.     -3."
//   "      5.  99999.     40."                         <- last partial line, no line end
#include "writers/writerkit.h"
#include "writers/writers.h"

namespace kestrel {

platform::WriteStatus WriteLhpmData(const std::string& path, const Curve& curve) {
  return writers::WriteBuilt(path, [&] {
    using namespace writers;
    const State& s = S();
    const long npts = PointCount();
    const ScanFields scan = ScanHeaderFields(s.XX(1), s.StepSize, s.XX(npts), npts, {"###0.000", 8},
                                             {"###0.000", 8}, {"###0.000", 8});
    std::string out = scan.start + scan.step + scan.end + TitleRight(s.PatternTitle, 18);
    out += kLineEnd;
    out += ColumnBlock(curve, npts, 10, [](float v) { return MaskIn(v, "######0.", 8); });
    return out;
  });
}

}  // namespace kestrel
