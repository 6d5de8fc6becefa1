// GSAS export: an 80-character title line, the 79-character BANK line, counts ten to a line.
//
//   "  10.000   0.020  10.240        Quartz SRM 1              5.3.2027              "
//   "BANK 1   13    2 CONST 1000    2 0 0 STD                                       "
//   "       0       1      13      14     100    1000    1235   65535   70000      -3"
//   "       5   99999      40       0       0       0       0       0       0       0"
//                                       ^ last line filled with zero fields, no line end
// The BANK line's record count is the number of data lines written, Npts/10 rounded up; a
// number wider than its five columns follows one blank instead ("CONST 1991.4 3.86899").
#include "platform/vbtext.h"
#include "writers/writerkit.h"
#include "writers/writers.h"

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
    // The start's field takes in the blank before it: " " and seven columns.
    const ScanFields scan = ScanHeaderFields(s.XX(1), s.StepSize, s.XX(npts), npts, {"###0.000", 7},
                                             {"###0.000", 8}, {"###0.000", 8});
    std::string out = " " + scan.start + scan.step + scan.end + "  " + TitleRight(s.PatternTitle, 18) +
                      Fit(DateByMask("d.m.yyyy"), 22) + std::string(14, ' ');
    out += kLineEnd;
    // Each number right-aligned in its five columns; one that needs more digits follows one
    // blank instead (readers split the BANK line at blanks). The line keeps its 79 characters.
    auto bankField = [](double value, NumKind kind) {
      const std::string text = ShortForm(value, kind);
      return text.size() <= 5 ? platform::PadLeft(text, 5) : " " + platform::TightForm(value, kind);
    };
    std::string bank = "BANK 1" + bankField(static_cast<double>(npts), NumKind::Integer) +
                       bankField(static_cast<double>(records), NumKind::Integer) + " " + "CONST" +
                       bankField(startCenti, NumKind::Single) + bankField(stepCenti, NumKind::Single) +
                       " 0 0 STD";
    if (bank.size() < 79) bank.append(79 - bank.size(), ' ');
    out += bank;
    out += kLineEnd;
    out += ColumnBlock(curve, npts, 10, [](float v) { return MaskIn(v, "#######0", 8); },
                       "       0");
    return out;
  });
}

}  // namespace kestrel
