// Rigaku text pattern reader (.dat): 84 keyed header lines, then the counts.
//
// Layout:
//   *SAMPLE  = quartz         title (key "SAMPL" from column 2; value after the first "=")
//   *START   =  10.0000       first x (optional: 0 when missing)
//   *STEP    =  0.0200        step
//   *COUNT   =  3501          number of points
//   ...                       84 header lines in all; other lines are not used
//   123 130 128 131           from line 85: the counts, in any layout
// A failure is reported as a run-time error: 62 "Input past end of file" for a missing line
// or count, 13 "Type mismatch" for a missing step or point count or a value that is not a
// number, 6 "Overflow" for a count beyond the store.
#include "readers/rigaku.h"

#include <optional>

#include "platform/textio.h"
#include "platform/vbtext.h"

namespace kestrel::readers {

namespace {

constexpr int kHeaderLines = 84;

// The text after the first "=" of a line (the whole line without one), trimmed.
std::string KeyValue(const std::string& line) {
  const auto equals = line.find('=');
  return platform::Trim(equals == std::string::npos ? std::string_view(line)
                                                    : std::string_view(line).substr(equals + 1));
}

bool KeyAt(const std::string& line, std::string_view key) {
  return platform::Mid(line, 2, 1 + static_cast<int>(key.size())) == key;
}

void Parse(std::string_view bytes, ReadPattern& p) {
  platform::TextReader in{std::string(bytes)};
  double start = 0;
  std::optional<double> step;
  std::optional<long> count;
  for (int k = 1; k <= kHeaderLines; ++k) {
    const std::string line = in.LineInput();
    if (KeyAt(line, "SAMPL")) {
      p.PatternTitle = KeyValue(line);
    } else if (KeyAt(line, "START")) {
      start = RequireNumber(KeyValue(line));
    } else if (KeyAt(line, "STEP")) {
      step = RequireNumber(KeyValue(line));
    } else if (KeyAt(line, "COUNT")) {
      count = RequireCount(platform::CInt(RequireNumber(KeyValue(line))), kMaxPoints);
    }
  }
  if (!step || !count) Fail(kErrTypeMismatch);
  const long n = *count;
  for (long i = 1; i <= n; ++i) StoreCount(p, i, RequireSingle(in.InputNumber()));
  for (long i = 1; i <= n; ++i) p.XX(i) = RequireSingle(XAt(start, *step, i));
  p.Npts = n;
  p.StepSize = RequireSingle(*step);
}

}  // namespace

ReadOutcome ParseRigakuData(std::string_view bytes, ReadPattern& pattern) {
  return ParseWith(bytes, pattern, Parse, FailureReport::RunTimeError, nullptr);
}

ReadOutcome ReadRigakuData(const std::string& FileName, ReadPattern& pattern) {
  return ReadFileWith(FileName, pattern, Parse, FailureReport::RunTimeError, nullptr);
}

}  // namespace kestrel::readers
