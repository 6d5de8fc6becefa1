// RIET7 text pattern reader: four header lines, start/step/stop, intensities.
//
// Layout:
//   line 1-3       free text, not used
//   line 4         empty, or the first intensity
//   10.0 0.02 80.0 1       start, step, stop (degrees or keV), and an integer not used
//   123 130 128 ...        intensities, any number to a line
// Points = integer part of (stop - start) / step, plus 1, plus one more when the remainder
// exceeds half a step. A start, step or stop with more than three decimals marks an
// energy-dispersive spectrum. The title is left as it was.
#include "workspace/readers/riet7.h"

#include <cmath>

#include "platform/textio.h"
#include "platform/vbtext.h"

namespace kestrel::readers {

namespace {

// More than three decimals: value x 100000, rounded, is not a multiple of 100.
bool HasFineDecimals(double v) {
  return std::fmod(platform::RoundHalfEven(v * 100000.0), 100.0) != 0;
}

void Parse(std::string_view bytes, ReadPattern& p) {
  platform::TextReader in{std::string(bytes)};
  in.LineInput();
  in.LineInput();
  in.LineInput();
  const std::string line4 = in.LineInput();
  const double start = RequireFinite(in.InputNumber());
  const double step = RequireFinite(in.InputNumber());
  const double stop = RequireFinite(in.InputNumber());
  platform::CInt(in.InputNumber());  // read, not used
  if (step == 0) Fail(kErrOverflow);  // division by zero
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
  for (long i = 1; i <= n; ++i) p.XX(i) = RequireSingle(start + static_cast<double>(i - 1) * step);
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
