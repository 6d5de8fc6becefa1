// Sietronics CPI text pattern reader (.cpi): header fields, then intensities.
//
// Layout (one field a line):
//   SIETRONICS XRD SCAN      banner, not compared
//   10.00                    start
//   80.00                    stop
//   0.02                     step
//   Cu                       anode
//   1.5405981                wavelength, or detector angle of an energy-dispersive spectrum
//   18-JUN-97                date, not used
//   further header text      not used
//   Quartz standard          title
//   SCANDATA                 not compared
//   123                      intensities, one a line
// Points = (stop - start) / step + 1, rounded. A start with more than three decimals marks
// an energy-dispersive spectrum, whose detector angle is the sixth field.
#include "readers/cpi.h"

#include <cmath>

#include "platform/textio.h"
#include "platform/vbtext.h"

namespace kestrel::readers {

namespace {

void Parse(std::string_view bytes, ReadPattern& p) {
  platform::TextReader in{std::string(bytes)};
  in.InputText();  // banner
  const float start = RequireSingle(in.InputNumber());
  const float stop = RequireSingle(in.InputNumber());
  const float step = RequireSingle(in.InputNumber());
  const std::string anode = in.InputText();
  const double sixth = RequireFinite(in.InputNumber());
  in.InputText();  // date
  in.InputText();  // further header text
  const std::string title = in.InputText();
  in.InputText();  // "SCANDATA"
  if (step == 0) Fail(kErrOverflow);  // division by zero
  const long n = RequireCount((stop - start) / step + 1.0f, kMaxPoints);
  const bool energy = std::fmod(platform::RoundHalfEven(static_cast<double>(start) * 100000.0), 100.0) != 0;
  for (long i = 1; i <= n; ++i) StoreCount(p, i, RequireSingle(in.InputNumber()));
  for (long i = 1; i <= n; ++i) p.XX(i) = RequireSingle(XAt(start, step, i));
  p.Npts = n;
  p.StepSize = step;
  p.Anode = anode;
  p.PatternTitle = title;
  p.EnergyDispersive = energy;
  if (energy) p.DetectorAngle = sixth;
}

}  // namespace

ReadOutcome ParseCPIData(std::string_view bytes, ReadPattern& pattern) {
  return ParseWith(bytes, pattern, Parse, FailureReport::Message, kMessageA);
}

ReadOutcome ReadCPIData(const std::string& FileName, ReadPattern& pattern) {
  return ReadFileWith(FileName, pattern, Parse, FailureReport::Message, kMessageA);
}

}  // namespace kestrel::readers
