// MAC Science raw binary pattern reader: text header fields and big-endian counts.
//
// Layout (byte offsets from 0):
//   355    8 characters   start in 1/10000 degree, as text
//   370    8 characters   stop in 1/10000 degree, as text
//   400    8 characters   step in 1/10000 degree, as text
//   1028 + 8(i-1)         count of point i: unsigned 32-bit, most significant byte first
//   1032 + 8(i-1)         rest of the 8-byte record, not used
// Points = (stop - start) / step + 1, rounded. The title and anode are left as they were.
#include "readers/mac_raw.h"

#include "platform/textio.h"
#include "platform/vbtext.h"

namespace kestrel::readers {

namespace {

constexpr std::size_t kFirstCount = 1028;
constexpr std::size_t kRecord = 8;

double HeaderNumber(const platform::ByteCursor& file, std::size_t offset) {
  return RequireNumber(Need(file.text(offset, 8))) / 10000.0;
}

void Parse(std::string_view bytes, ReadPattern& p) {
  const platform::ByteCursor file(bytes);
  const double start = HeaderNumber(file, 355);
  const double stop = HeaderNumber(file, 370);
  const double step = HeaderNumber(file, 400);
  if (step == 0) Fail(kErrOverflow);  // division by zero
  const long n = RequireCount((stop - start) / step + 1, kMaxPoints);
  for (long i = 1; i <= n; ++i) {
    const std::size_t at = kFirstCount + kRecord * static_cast<std::size_t>(i - 1);
    double count = 0;
    for (std::size_t b = 0; b < 4; ++b) count = count * 256 + Need(file.u8(at + b));
    StoreCount(p, i, static_cast<float>(count));
    p.XX(i) = RequireSingle(XAt(start, step, i));
  }
  p.Npts = n;
  p.StepSize = RequireSingle(step);
}

}  // namespace

ReadOutcome ParseMacRawData(std::string_view bytes, ReadPattern& pattern) {
  return ParseWith(bytes, pattern, Parse, FailureReport::Message, kMessageM);
}

ReadOutcome ReadMacRawData(const std::string& FileName, ReadPattern& pattern) {
  return ReadFileWith(FileName, pattern, Parse, FailureReport::Message, kMessageM);
}

}  // namespace kestrel::readers
