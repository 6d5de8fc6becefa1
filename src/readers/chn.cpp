// ORTEC Maestro spectrum reader (.chn): 32-bit channel counts and an energy calibration.
//
// Layout (byte offsets from 0, little-endian):
//   30              int16    number of channels N (at most 15000)
//   32 + 4(i-1)     int32    count of channel i
//   32 + 4N + 4     single   energy of channel 1 (keV)
//   32 + 4N + 8     single   energy step per channel (keV)
// Other header bytes are not used. The spectrum is energy-dispersive; the title is kept.
#include "readers/chn.h"

#include "platform/textio.h"
#include "platform/vbtext.h"

namespace kestrel::readers {

namespace {

void Parse(std::string_view bytes, ReadPattern& p) {
  const platform::ByteCursor file(bytes);
  const long n = RequireCount(Need(file.i16le(30)), kMaxPoints);
  for (long i = 1; i <= n; ++i)
    StoreCount(p, i, static_cast<float>(Need(file.i32le(32 + 4 * static_cast<std::size_t>(i - 1)))));
  const std::size_t calibration = 32 + 4 * static_cast<std::size_t>(n);
  const float offset = RequireSingle(Need(file.f32le(calibration + 4)));
  const float step = RequireSingle(Need(file.f32le(calibration + 8)));
  for (long i = 1; i <= n; ++i) p.XX(i) = RequireSingle(XAt(offset, step, i));
  p.Npts = n;
  p.StepSize = step;
  p.EnergyDispersive = true;
}

}  // namespace

ReadOutcome ParseChnData(std::string_view bytes, ReadPattern& pattern) {
  return ParseWith(bytes, pattern, Parse, FailureReport::Message, kMessageA);
}

ReadOutcome ReadChnData(const std::string& FileName, ReadPattern& pattern) {
  return ReadFileWith(FileName, pattern, Parse, FailureReport::Message, kMessageA);
}

}  // namespace kestrel::readers
