// Fourya XDD export: title, start, step, stop, two flags, wavelength, one whole count a line.
//
//   Quartz SRM 1
//    10 
//    .02 
//    10.24 
//   1
//   2
//    1.5405981                 <- set program-wide when none was known
//    0 
//    1 
//   ...
#include "platform/vbtext.h"
#include "writers/writerkit.h"
#include "writers/writers.h"

namespace kestrel {

platform::WriteStatus WriteXddData(const std::string& path, const Curve& curve) {
  State& s = S();
  if (s.WaveLength == 0) s.WaveLength = writers::kDefaultWaveLength;
  return writers::WriteBuilt(path, [&] {
    using namespace writers;
    using platform::FreeForm;
    using platform::NumKind;
    const long npts = PointCount();
    std::string out;
    auto line = [&out](const std::string& text) {
      out += text;
      out += kLineEnd;
    };
    line(s.PatternTitle);
    line(FreeForm(s.XX(1), NumKind::Single));
    line(FreeForm(s.StepSize, NumKind::Single));
    line(FreeForm(s.XX(npts), NumKind::Single));
    line("1");
    line("2");
    line(FreeForm(s.WaveLength, NumKind::Double));
    for (long i = 1; i <= npts; ++i) line(FreeForm(WholeCount(curve(i)), NumKind::Integer));
    return out;
  });
}

}  // namespace kestrel
