// Siemens UXD text pattern reader (.uxd): underscore keys up to the COUNTS line, then counts.
//
// Layout:
//   ; (C) Siemens DIFFRAC-AT raw data file     first line, not used
//   _SAMPLE='quartz'                            title between the quotes
//   _STEPSIZE=0.02                              step (required)
//   _ANODE='Cu'                                 anode
//   _START=10.0                                 first x (0 when missing)
//   _COUNTS                                     the header ends at a line ending in COUNTS
//   123 130 128 ...                             counts to the end of the file
// or, after a key naming the angle too ("_2THETACOUNTS"), two numbers a line:
//   10.00   123                                 2theta (not used: x is start + (i-1) step)
//   10.02   130                                 and the count
// A header line shorter than six characters (an empty line among them) is a bad file.
#include "readers/uxd.h"

#include <optional>

#include "platform/textio.h"
#include "platform/vbtext.h"

namespace kestrel::readers {

namespace {

bool KeyAt(const std::string& line, std::string_view key) {
  return platform::Mid(line, 2, 1 + static_cast<int>(key.size())) == key;
}

void Parse(std::string_view bytes, ReadPattern& p) {
  platform::TextReader in{std::string(bytes)};
  std::string line = platform::Trim(in.LineInput());
  double start = 0;
  std::optional<float> step;
  for (;;) {
    if (line.size() < 6) Fail(kErrTypeMismatch);
    if (line.compare(line.size() - 6, 6, "COUNTS") == 0) break;
    line = platform::Trim(in.LineInput());
    if (line.size() < 6) Fail(kErrTypeMismatch);
    if (KeyAt(line, "SAMPLE=")) {
      const int length = static_cast<int>(line.size()) - 10;
      p.PatternTitle = length > 0 ? line.substr(9, static_cast<std::size_t>(length)) : std::string();
    } else if (KeyAt(line, "STEPSIZE=")) {
      step = RequireSingle(RequireNumber(platform::Mid(line, 11, static_cast<int>(line.size()))));
    } else if (KeyAt(line, "ANODE=")) {
      p.Anode = platform::Mid(line, 9, 10);
    } else if (KeyAt(line, "START=")) {
      start = RequireNumber(platform::Mid(line, 8, static_cast<int>(line.size())));
    }
  }
  if (!step) Fail(kErrTypeMismatch);
  // "_2THETACOUNTS" and the like: each line holds the angle, then the count.
  const bool pairs = platform::UCase(line).rfind("_2THETA", 0) == 0;
  long n = 0;
  while (!in.AtEndOfFields()) {
    if (n >= kMaxPoints) Fail(kErrOverflow);
    ++n;
    if (pairs) in.InputNumber();  // the angle; x comes from start and step
    StoreCount(p, n, RequireSingle(in.InputNumber()));
  }
  if (n < 1) Fail(kErrPastEnd);
  for (long i = 1; i <= n; ++i) p.XX(i) = RequireSingle(XAt(start, *step, i));
  p.Npts = n;
  p.StepSize = *step;
}

}  // namespace

ReadOutcome ParseUxdData(std::string_view bytes, ReadPattern& pattern) {
  return ParseWith(bytes, pattern, Parse, FailureReport::Message, kMessageU);
}

ReadOutcome ReadUxdData(const std::string& FileName, ReadPattern& pattern) {
  return ReadFileWith(FileName, pattern, Parse, FailureReport::Message, kMessageU);
}

}  // namespace kestrel::readers
