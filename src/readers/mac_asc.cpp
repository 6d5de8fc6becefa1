// MAC Science ASCII pattern reader: fixed header lines, then x,y pairs in 1/10000 degree.
//
// Layout (line numbers from 1; only these are used):
//   line 7        first 25 characters, then the rest of the line (not used)
//   line 14       one text field: the title after its first six characters ("TITLE=quartz")
//   line 23       characters 6-12: step in 1/10000 degree ("STEP=  200")
//   line 30       characters 6-12: number of points
//   line 31       characters 6-16: largest count (kept as the pattern's largest intensity)
//   line 52 ...   pairs x, y: x in 1/10000 degree, y the count
#include "readers/mac_asc.h"

#include <cmath>

#include "platform/textio.h"
#include "platform/vbtext.h"

namespace kestrel::readers {

namespace {

double IntegerPart(std::string_view text) { return std::floor(RequireNumber(text)); }

void Parse(std::string_view bytes, ReadPattern& p) {
  platform::TextReader in{std::string(bytes)};
  for (int k = 1; k <= 6; ++k) in.LineInput();
  in.InputChars(25);
  in.LineInput();
  for (int k = 8; k <= 13; ++k) in.LineInput();
  const std::string field = in.InputText();
  if (field.size() < 6) Fail(kErrTypeMismatch);
  const std::string title = field.substr(6);
  for (int k = 15; k <= 22; ++k) in.LineInput();
  in.InputChars(5);
  const float step = static_cast<float>(IntegerPart(in.InputChars(7)) / 10000.0);
  in.LineInput();
  for (int k = 24; k <= 29; ++k) in.LineInput();
  const long n = RequireCount(IntegerPart(platform::Mid(in.LineInput(), 6, 12)), kMaxPoints);
  const float largest = RequireSingle(IntegerPart(platform::Mid(in.LineInput(), 6, 16)));
  for (int k = 32; k <= 51; ++k) in.LineInput();
  for (long i = 1; i <= n; ++i) {
    p.XX(i) = RequireSingle(in.InputNumber()) / 10000.0f;
    StoreCount(p, i, RequireSingle(in.InputNumber()));
  }
  p.Npts = n;
  p.StepSize = RequireSingle(step);
  p.YMax = largest;
  p.PatternTitle = title;
}

}  // namespace

ReadOutcome ParseMacAscData(std::string_view bytes, ReadPattern& pattern) {
  return ParseWith(bytes, pattern, Parse, FailureReport::Message, kMessageM);
}

ReadOutcome ReadMacAscData(const std::string& FileName, ReadPattern& pattern) {
  return ReadFileWith(FileName, pattern, Parse, FailureReport::Message, kMessageM);
}

}  // namespace kestrel::readers
