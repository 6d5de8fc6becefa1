// DBWS export: an 80-character header of start, step, stop and title, then counts eight to a line.
//
//   "  10.000   0.020  10.240Quartz SRM 1                                            "
//   "     0.      1.     13.     14.    100.   1000.   1235.  65535. "  <- a zero is "0."
//   " 70000.     -3.      5.  99999.     40. "         <- last partial line, no line end
#include "writers/writerkit.h"
#include "writers/writers.h"

namespace kestrel {

platform::WriteStatus WriteDbwsData(const std::string& path, const Curve& curve) {
  return writers::WriteBuilt(path, [&] {
    using namespace writers;
    const State& s = S();
    const long npts = PointCount();
    // A title longer than its 56 characters is cut to them.
    const ScanFields scan = ScanHeaderFields(s.XX(1), s.StepSize, s.XX(npts), npts, {"###0.000", 8},
                                             {"###0.000", 8}, {"###0.000", 8});
    std::string out = scan.start + scan.step + scan.end + TitleLeft(s.PatternTitle, 56);
    out += kLineEnd;
    out += ColumnBlock(curve, npts, 8, [](float v) { return MaskIn(v, "#####0.", 7) + " "; });
    return out;
  });
}

}  // namespace kestrel
