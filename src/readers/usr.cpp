// TsingHua Rigaku text pattern reader (.usr): fixed-column header and five counts a line.
//
// Layout (columns counted from 1):
//   line 1            not used
//   line 2            title in columns 14-27
//   lines 3-10        not used
//   line 11           start in columns 25-36
//   line 12           step in columns 25-36, number of points in columns 53-64
//   line 13           not used
//   line 14 ...       five counts a line in columns 11-22, 23-34, 35-46, 47-58, 59-70;
//                     the last line holds the remaining points
// A failure is reported as a run-time error: 62 "Input past end of file" for a missing line,
// 13 "Type mismatch" for a column without a number, 6 "Overflow" for a count beyond the store.
#include "readers/usr.h"

#include <array>

#include "platform/textio.h"
#include "platform/vbtext.h"

namespace kestrel::readers {

namespace {

constexpr std::array<int, 5> kColumnStarts{11, 23, 35, 47, 59};
constexpr int kColumnWidth = 12;

double Column(const std::string& line, int first, int width) {
  return RequireNumber(platform::Trim(platform::Mid(line, first, first + width - 1)));
}

void Parse(std::string_view bytes, ReadPattern& p) {
  platform::TextReader in{std::string(bytes)};
  std::array<std::string, 14> header;
  for (int k = 1; k <= 13; ++k) header[static_cast<std::size_t>(k)] = in.LineInput();
  const std::string title = platform::Trim(platform::Mid(header[2], 14, 27));
  const double start = Column(header[11], 25, kColumnWidth);
  const double step = Column(header[12], 25, kColumnWidth);
  const long n = RequireCount(platform::CInt(Column(header[12], 53, kColumnWidth)), kMaxPoints);
  const long fullLines = n / 5;
  long i = 0;
  for (long line = 1; line <= fullLines; ++line) {
    const std::string text = in.LineInput();
    for (int c : kColumnStarts) StoreCount(p, ++i, RequireSingle(Column(text, c, kColumnWidth)));
  }
  if (const long rest = n % 5; rest != 0) {
    const std::string text = in.LineInput();
    for (long c = 0; c < rest; ++c)
      StoreCount(p, ++i, RequireSingle(Column(text, kColumnStarts[static_cast<std::size_t>(c)], kColumnWidth)));
  }
  for (long k = 1; k <= n; ++k) p.XX(k) = RequireSingle(XAt(start, step, k));
  p.Npts = n;
  p.StepSize = RequireSingle(step);
  p.PatternTitle = title;
}

}  // namespace

ReadOutcome ParseUsrData(std::string_view bytes, ReadPattern& pattern) {
  return ParseWith(bytes, pattern, Parse, FailureReport::RunTimeError, nullptr);
}

ReadOutcome ReadUsrData(const std::string& FileName, ReadPattern& pattern) {
  return ReadFileWith(FileName, pattern, Parse, FailureReport::RunTimeError, nullptr);
}

}  // namespace kestrel::readers
