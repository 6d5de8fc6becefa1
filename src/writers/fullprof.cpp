// FullProf export (free-format start/step/stop): one header line, then counts ten to a line.
//
//   "  10.000   0.020  10.240"
//   "       0       1      13      14     100    1000    1235   65535   70000      -3"
//   "       5   99999      40"                         <- last partial line, no line end
#include "writers/writerkit.h"
#include "writers/writers.h"

namespace kestrel {

platform::WriteStatus WriteFullprofData(const std::string& path, const Curve& curve) {
  return writers::WriteBuilt(path, [&] {
    using namespace writers;
    const State& s = S();
    const long npts = PointCount();
    const ScanFields scan = ScanHeaderFields(s.XX(1), s.StepSize, s.XX(npts), npts, {"###0.000", 8},
                                             {"###0.000", 8}, {"###0.000", 8});
    std::string out = scan.start + scan.step + scan.end;
    out += kLineEnd;
    out += ColumnBlock(curve, npts, 10, [](float v) { return MaskIn(v, "#######0", 8); });
    return out;
  });
}

}  // namespace kestrel
