// GSAS export: an 80-character title line, the 79-character BANK line, counts ten to a line.
//
//   "  10.000   0.020  10.240        Quartz SRM 1              5.3.2027              "
//   "BANK 1   13    2 CONST 1000    2 0 0 STD                                       "
//   "       0       1      13      14     100    1000    1235   65535   70000      -3"
//   "       5   99999      40       0       0       0       0       0       0       0"
//                                       ^ last line filled with zero fields, no line end
// The BANK line's record count is the number of data lines written, Npts/10 rounded up.
#include "platform/vbtext.h"
#include "workspace/writers/writerkit.h"
#include "workspace/writers/writers.h"

namespace kestrel {

platform::WriteStatus WriteGsasData(const std::string& path, const Curve& curve) {
  return writers::WriteBuilt(path, [&] {
    using namespace writers;
    using platform::NumKind;
    using platform::ShortForm;
    const State& s = S();
    const long npts = PointCount();
    const long records = (npts + 9) / 10;
    // Centidegrees in single precision, as the BANK line's CONST bins take them.
    const float startCenti = 100.0f * s.XX(1);
    const float stepCenti = 100.0f * s.StepSize;

    // A title longer than its 18 characters is cut to them.
    std::string out = "  " + MaskIn(s.XX(1), "###0.000", 6) + MaskIn(s.StepSize, "###0.000", 8) +
                      MaskIn(s.XX(npts), "###0.000", 8) + "  " + TitleRight(s.PatternTitle, 18) +
                      Fit(DateByMask("d.m.yyyy"), 22) + std::string(14, ' ');
    out += kLineEnd;
    out += "BANK 1" + Fit(ShortForm(static_cast<double>(npts), NumKind::Integer), 5) +
           Fit(ShortForm(static_cast<double>(records), NumKind::Integer), 5) + " " + "CONST" +
           Fit(ShortForm(startCenti, NumKind::Single), 5) +
           Fit(ShortForm(stepCenti, NumKind::Single), 5) + " 0 0 STD" + std::string(39, ' ');
    out += kLineEnd;
    out += ColumnBlock(curve, npts, 10, [](float v) { return MaskIn(v, "#######0", 8); },
                       "       0");
    return out;
  });
}

}  // namespace kestrel
