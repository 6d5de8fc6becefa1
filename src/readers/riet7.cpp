// RIET7 text pattern reader: four header lines, start/step/stop, intensities.
//
// Layout:
//   line 1-3       free text, not used
//   line 4         empty, or the first intensity
//   10.0 0.02 80.0 1       start, step, stop (degrees or keV), and an integer not used
//   123 130 128 ...        intensities, any number to a line
// Points = integer part of (stop - start) / step, plus 1, plus one more when the remainder
// exceeds half a step. A start, step or stop with more than three decimals marks an
// energy-dispersive spectrum. The title is left as it was. A file whose header does not
// describe its body is refused: a fourth line of several numbers, a fifth line that is not the
// four numbers, a negative step, an x beyond any angle or energy, or intensities left over.
#include "readers/riet7.h"

#include <cmath>

#include "platform/textio.h"
#include "platform/vbtext.h"

namespace kestrel::readers {

namespace {

// No angle in degrees nor energy in keV comes near this.
constexpr double kLargestX = 10000.0;

// More than three decimals: value x 100000, rounded, is not a multiple of 100.
bool HasFineDecimals(double v) {
  return std::fmod(platform::RoundHalfEven(v * 100000.0), 100.0) != 0;
}

void Parse(std::string_view bytes, ReadPattern& p) {
  platform::TextReader in{std::string(bytes)};
  in.LineInput();
  in.LineInput();
  in.LineInput();
  // The fourth line is empty or holds the first intensity alone; a line of several numbers
  // means the file has another layout (an export of another program's format, say).
  const std::string line4 = in.LineInput();
  if (!line4.empty() && !platform::IsNumberText(line4)) Fail(kErrTypeMismatch);
  // Start, step, stop and the unused integer stand together on the fifth line.
  platform::TextReader header{in.LineInput()};
  const double start = RequireFinite(header.InputNumber());
  const double step = RequireFinite(header.InputNumber());
  const double stop = RequireFinite(header.InputNumber());
  platform::CInt(header.InputNumber());  // read, not used
  if (!header.AtEndOfFields()) Fail(kErrTypeMismatch);
  if (step == 0) Fail(kErrOverflow);  // division by zero
  if (step < 0 || std::fabs(start) > kLargestX || std::fabs(stop) > kLargestX) Fail(kErrOverflow);
  const double span = RequireFinite((stop - start) / step);
  if (span < 0 || span >= static_cast<double>(kMaxPoints)) Fail(kErrOverflow);
  long n = static_cast<long>(std::floor(span)) + 1;
  const double rest = (stop - start) - static_cast<double>(n - 1) * step;
  if (rest > step / 2) ++n;
  if (n > kMaxPoints) Fail(kErrOverflow);
  p.EnergyDispersive = HasFineDecimals(start) || HasFineDecimals(step) || HasFineDecimals(stop);
  long first = 1;
  if (!line4.empty()) {
    StoreCount(p, 1, RequireSingle(platform::Val(line4)));
    first = 2;
  }
  for (long i = first; i <= n; ++i) StoreCount(p, i, RequireSingle(in.InputNumber()));
  // The header's range must account for every intensity of the body.
  if (!in.AtEndOfFields()) Fail(kErrTypeMismatch);
  for (long i = 1; i <= n; ++i) p.XX(i) = XAt(start, step, i);
  p.Npts = n;
  p.StepSize = RequireSingle(step);
}

}  // namespace

ReadOutcome ParseRiet7Data(std::string_view bytes, ReadPattern& pattern) {
  return ParseWith(bytes, pattern, Parse, FailureReport::Message, kMessageA);
}

ReadOutcome ReadRiet7Data(const std::string& FileName, ReadPattern& pattern) {
  return ReadFileWith(FileName, pattern, Parse, FailureReport::Message, kMessageA);
}

}  // namespace kestrel::readers
