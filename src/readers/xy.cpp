// X-Y text pattern reader (.xrd): title, point count, x,y pairs.
//
// Layout (free-format fields; pairs one to a line or run on):
//   "NaCl powder, sample 1"        title (a text field; quotes dropped)
//   840                            number of points N
//   19.9143,31                     x(1), y(1)
//   19.953,25                      ...
// Step = (x(N) - x(1)) / (N - 1). A last x above 10000 means the x values are in 1/10000
// degree: every x and the step are divided by 10000.
#include "readers/xy.h"

#include "platform/textio.h"
#include "platform/vbtext.h"

namespace kestrel::readers {

namespace {

void Parse(std::string_view bytes, ReadPattern& p) {
  // A file saved as UTF-8 by an editor may begin with the byte-order mark.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  platform::TextReader in{std::string(bytes)};
  p.PatternTitle = in.InputText();
  const long n = RequireCount(platform::CInt(in.InputNumber()), kMaxPoints);
  // One point leaves no step to take: the division by N - 1 fails.
  if (n < 2) Fail(kErrOverflow);
  for (long i = 1; i <= n; ++i) {
    p.XX(i) = RequireSingle(in.InputNumber());
    StoreCount(p, i, RequireSingle(in.InputNumber()));
  }
  p.Npts = n;
  p.StepSize = (p.XX(n) - p.XX(1)) / static_cast<float>(n - 1);
  if (p.XX(n) > 10000) {
    for (long i = 1; i <= n; ++i) p.XX(i) = p.XX(i) / 10000.0f;
    p.StepSize = p.StepSize / 10000.0f;
  }
  RequireFinite(p.StepSize);
}

}  // namespace

ReadOutcome ParseXYData(std::string_view bytes, ReadPattern& pattern) {
  return ParseWith(bytes, pattern, Parse, FailureReport::Message, kMessageA);
}

ReadOutcome ReadXYData(const std::string& FileName, ReadPattern& pattern) {
  return ReadFileWith(FileName, pattern, Parse, FailureReport::Message, kMessageA);
}

}  // namespace kestrel::readers
