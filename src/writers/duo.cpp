// Gelvan DUO export: title and date line, the 75-character DUO line, counts eight to a line.
//
//   "Quartz SRM 1,  300K, 50KV/200mA, Gelvan format,           2027-03-05"
//   "DUO      13.000    10.00000     0.02000   10.240000    300.0000   1      13"
//   "      0.      1.     13.     14.    100.   1000.   1235.  65535."
//   "  70000.     -3.      5.  99999.     40."         <- last partial line, no line end
#include "platform/vbtext.h"
#include "writers/writerkit.h"
#include "writers/writers.h"

namespace kestrel {

platform::WriteStatus WriteDuoData(const std::string& path, const Curve& curve) {
  return writers::WriteBuilt(path, [&] {
    using namespace writers;
    using platform::NumKind;
    using platform::ShortForm;
    const State& s = S();
    const long npts = PointCount();
    const std::string count = Fit(ShortForm(static_cast<double>(npts), NumKind::Integer), 8);
    const ScanFields scan = ScanHeaderFields(s.XX(1), s.StepSize, s.XX(npts), npts,
                                             {"#####0.00000", 12}, {"#####0.00000", 12},
                                             {"####0.000000", 12});
    std::string out = s.PatternTitle + ",  300K, 50KV/200mA, Gelvan format, " + Today();
    out += kLineEnd;
    out += "DUO" + count + ".000" + scan.start + scan.step + scan.end +
           "    300.0000   1" + count;
    out += kLineEnd;
    out += ColumnBlock(curve, npts, 8, [](float v) { return MaskIn(v, "######0.", 8); });
    return out;
  });
}

}  // namespace kestrel
