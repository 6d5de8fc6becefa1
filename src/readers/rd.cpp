// Philips RD binary pattern reader (.rd): header doubles and 16-bit counts.
//
// Layout (byte offsets from 0, little-endian):
//   138   25 bytes   title (bytes of value 30 or less read as blanks), trimmed
//   214   double     step
//   222   double     start angle
//   230   double     stop angle
//   250   int16 ...  counts to the end of the file (an odd trailing byte is not a count)
// The header's point count (stop - start) / step + 1, with start and stop as singles,
// rounded, bounds the counts; so does the store (at most 14999 points).
#include "readers/rd.h"

#include "platform/textio.h"
#include "platform/vbtext.h"

namespace kestrel::readers {

namespace {

constexpr long kLimit = 14999;
constexpr std::size_t kDataStart = 250;

void Parse(std::string_view bytes, ReadPattern& p) {
  const platform::ByteCursor file(bytes);
  const std::string title = platform::Trim(TitleBytes(Need(file.text(138, 25))));
  const double step = RequireFinite(Need(file.f64le(214)));
  const double start = RequireFinite(Need(file.f64le(222)));
  const double stop = RequireFinite(Need(file.f64le(230)));
  if (step == 0) Fail(kErrOverflow);  // division by zero
  const double span = static_cast<double>(static_cast<float>(stop) - static_cast<float>(start));
  const double declared = RequireFinite(span / step + 1);
  const double header_count = platform::RoundHalfEven(declared);
  if (bytes.size() < kDataStart) Fail(kErrPastEnd);
  const long n = static_cast<long>((bytes.size() - kDataStart) / 2);
  if (static_cast<double>(n) > header_count || n > kLimit) Fail(kErrOverflow);
  if (n < 1) Fail(kErrPastEnd);
  for (long i = 1; i <= n; ++i) {
    StoreCount(p, i, static_cast<float>(Need(file.i16le(kDataStart + 2 * static_cast<std::size_t>(i - 1)))));
    p.XX(i) = RequireSingle(XAt(start, step, i));
  }
  p.Npts = n;
  p.StepSize = RequireSingle(step);
  p.PatternTitle = title;
}

}  // namespace

ReadOutcome ParseRdData(std::string_view bytes, ReadPattern& pattern) {
  return ParseWith(bytes, pattern, Parse, FailureReport::Message, kMessageA);
}

ReadOutcome ReadRdData(const std::string& FileName, ReadPattern& pattern) {
  return ReadFileWith(FileName, pattern, Parse, FailureReport::Message, kMessageA);
}

}  // namespace kestrel::readers
