// DBWS export: an 80-character header of start, step, stop and title, then counts eight to a line.
//
//   "  10.000   0.020  10.240Quartz SRM 1                                            "
//   "      .      1.     13.     14.    100.   1000.   1235.  65535. "  <- a zero is "."
//   " 70000.     -3.      5.  99999.     40. "         <- last partial line, no line end
#include "workspace/writers/writerkit.h"
#include "workspace/writers/writers.h"

namespace kestrel {

platform::WriteStatus WriteDbwsData(const std::string& path, const Curve& curve) {
  return writers::WriteBuilt(path, [&] {
    using namespace writers;
    const State& s = S();
    const long npts = PointCount();
    // A title longer than its 56 characters is cut to them.
    std::string out = MaskIn(s.XX(1), "###0.000", 8) + MaskIn(s.StepSize, "###0.000", 8) +
                      MaskIn(s.XX(npts), "###0.000", 8) + TitleLeft(s.PatternTitle, 56);
    out += kLineEnd;
    out += ColumnBlock(curve, npts, 8, [](float v) { return MaskIn(v, "######.", 7) + " "; });
    return out;
  });
}

}  // namespace kestrel
