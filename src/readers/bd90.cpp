// BD90 raw binary pattern reader (.raw): byte-coded angles and 16-bit counts.
//
// Layout (byte offsets from 0, little-endian):
//   0     10 characters   read, not used
//   29    17 bytes        title: one blank, then the 17 characters (not trimmed)
//   48    byte            step in 1/100 degree
//   78    byte            units of the start angle (whole degrees)
//   79    byte            tens of the start angle
//   80,81 bytes           units and tens of the end angle, not used
//   256   int16           number of points (at most 10000)
//   258 + 2(i-1) int16    count of point i
// x(i) = start + i * step: the first point lies one step above the start angle.
#include "readers/bd90.h"

#include "platform/textio.h"
#include "platform/vbtext.h"

namespace kestrel::readers {

namespace {

constexpr long kLimit = 10000;

void Parse(std::string_view bytes, ReadPattern& p) {
  const platform::ByteCursor file(bytes);
  Need(file.text(0, 10));
  const std::string title = " " + TitleBytes(Need(file.text(29, 17)));
  const float step = static_cast<float>(Need(file.u8(48))) / 100.0f;
  const double start = 10.0 * Need(file.u8(79)) + Need(file.u8(78));
  Need(file.u8(80));
  Need(file.u8(81));
  const long n = RequireCount(Need(file.i16le(256)), kLimit);
  for (long i = 1; i <= n; ++i) {
    StoreCount(p, i, static_cast<float>(Need(file.i16le(258 + 2 * static_cast<std::size_t>(i - 1)))));
    p.XX(i) = XAt(start, step, i + 1);
  }
  p.Npts = n;
  p.StepSize = step;
  p.PatternTitle = title;
}

}  // namespace

ReadOutcome ParseBD90Data(std::string_view bytes, ReadPattern& pattern) {
  return ParseWith(bytes, pattern, Parse, FailureReport::Message, kMessageA);
}

ReadOutcome ReadBD90Data(const std::string& FileName, ReadPattern& pattern) {
  return ReadFileWith(FileName, pattern, Parse, FailureReport::Message, kMessageA);
}

}  // namespace kestrel::readers
