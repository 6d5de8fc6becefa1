// Siemens raw binary pattern reader (.raw): the oldest layout, version 1.01 and version 2.
//
// The character at offset 3 selects the layout: "1" (with "01" at offsets 5 and 6) version
// 1.01, "2" version 2, a blank the oldest layout. Byte offsets from 0, little-endian.
//
// Version 1.01 ("RAW1.01"):
//   12     int32     number of ranges
//   325    60 bytes  title (bytes of value 30 or less read as blanks), trimmed
//   607    4 bytes   anode, trimmed
//   712    first range header, at B:
//     B+0    int32   length H of the range header (304 in the files we know)
//     B+4    int32   number of steps N (at most 14999)
//     B+16   double  start
//     B+176  double  step
//     B+256  int32   length S of the supplementary header that follows the range header
//     B+H+S  single  N counts; the next range header follows them
//
// Version 2 ("RAW2"):
//   4      int16     number of ranges
//   8      32 bytes  title, trimmed
//   188    2 bytes   anode, trimmed
//   256    first range block, at B:
//     B+0    int16   length H of the block header
//     B+2    int16   number of points N
//     B+12   single  step
//     B+16   single  start
//     B+H    single  N counts; the next block begins at B + H + 4N
//
// Oldest layout ("RAW "):
//   4      int32     number of points
//   12     single    step
//   24     single    start
//   156    single    counts
//
// With several ranges the user is asked which one to read.
#include "readers/siemens_raw.h"

#include <cstdint>

#include "platform/seams.h"
#include "platform/textio.h"
#include "platform/vbtext.h"

namespace kestrel::readers {

namespace {

constexpr long kLimit101 = 14999;
constexpr std::int64_t kFirstRange101 = 712;
constexpr std::int64_t kFirstRange2 = 256;

// Thrown for a layout the reader does not know or a range outside the file's ranges.
struct UnknownFormat {};

std::size_t At(std::int64_t position) {
  if (position < 0) Fail(kErrPastEnd);
  return static_cast<std::size_t>(position);
}

// The range to read: 1 for a single range, otherwise the user's answer.
long ChooseRange(long ranges) {
  if (ranges < 1) throw UnknownFormat{};
  if (ranges == 1) return 1;
  const std::string answer = platform::Trim(platform::InputBox(
      "Enter a value between 1 and " + std::to_string(ranges), "Input Range Number", "1"));
  // The answer must be a number as a whole; Cancel gives an empty answer.
  if (!platform::IsNumberText(answer)) Fail(kErrTypeMismatch);
  const long range = platform::CInt(RequireFinite(platform::Val(answer)));
  if (range < 1 || range > ranges) throw UnknownFormat{};
  return range;
}

void StoreCounts(const platform::ByteCursor& file, std::int64_t data, long n, double start, float step,
                 ReadPattern& p) {
  for (long i = 1; i <= n; ++i) {
    StoreCount(p, i, Need(file.f32le(At(data + 4 * static_cast<std::int64_t>(i - 1)))));
    p.XX(i) = RequireSingle(XAt(start, step, i));
  }
  p.Npts = n;
  p.StepSize = step;
}

void ParseVersion101(const platform::ByteCursor& file, ReadPattern& p) {
  const long ranges = Need(file.i32le(12));
  const std::string title = platform::Trim(TitleBytes(Need(file.text(325, 60))));
  const std::string anode = platform::Trim(TitleBytes(Need(file.text(607, 4))));
  const long chosen = ChooseRange(ranges);
  std::int64_t block = kFirstRange101;
  for (long range = 1;; ++range) {
    const std::int64_t header = Need(file.i32le(At(block)));
    const std::int64_t steps = Need(file.i32le(At(block + 4)));
    const std::int64_t supplement = Need(file.i32le(At(block + 256)));
    if (header < 0 || steps < 0 || supplement < 0) Fail(kErrOverflow);
    const std::int64_t data = block + header + supplement;
    if (range == chosen) {
      const double start = RequireFinite(Need(file.f64le(At(block + 16))));
      const float step = RequireSingle(Need(file.f64le(At(block + 176))));
      const long n = RequireCount(static_cast<double>(steps), kLimit101);
      StoreCounts(file, data, n, start, step, p);
      break;
    }
    const std::int64_t next = data + 4 * steps;
    if (next <= block || next >= static_cast<std::int64_t>(file.size())) Fail(kErrPastEnd);
    block = next;
  }
  p.PatternTitle = title;
  p.Anode = anode;
}

void ParseVersion2(const platform::ByteCursor& file, ReadPattern& p) {
  const long ranges = Need(file.i16le(4));
  const std::string title = platform::Trim(TitleBytes(Need(file.text(8, 32))));
  const std::string anode = platform::Trim(TitleBytes(Need(file.text(188, 2))));
  const long chosen = ChooseRange(ranges);
  std::int64_t block = kFirstRange2;
  for (long range = 1; range < chosen; ++range) {
    const std::int64_t header = Need(file.i16le(At(block)));
    const std::int64_t points = Need(file.i16le(At(block + 2)));
    const std::int64_t next = block + header + 4 * points;
    if (next <= block || next >= static_cast<std::int64_t>(file.size())) Fail(kErrPastEnd);
    block = next;
  }
  const std::int64_t header = Need(file.i16le(At(block)));
  if (header < 0) Fail(kErrOverflow);
  const long n = RequireCount(Need(file.i16le(At(block + 2))), kMaxPoints);
  const float step = RequireSingle(Need(file.f32le(At(block + 12))));
  const float start = RequireSingle(Need(file.f32le(At(block + 16))));
  StoreCounts(file, block + header, n, start, step, p);
  p.PatternTitle = title;
  p.Anode = anode;
}

void ParseOldest(const platform::ByteCursor& file, ReadPattern& p) {
  const std::int32_t declared = Need(file.i32le(4));
  if (declared > INT16_MAX || declared < INT16_MIN) Fail(kErrOverflow);
  const long n = RequireCount(declared, kMaxPoints);
  const float step = RequireSingle(Need(file.f32le(12)));
  const float start = RequireSingle(Need(file.f32le(24)));
  StoreCounts(file, 156, n, start, step, p);
}

void Parse(std::string_view bytes, ReadPattern& p) {
  const platform::ByteCursor file(bytes);
  const std::string version = Need(file.text(3, 1));
  if (platform::Val(version) == 1) {
    if (Need(file.text(5, 2)) != "01") throw UnknownFormat{};
    ParseVersion101(file, p);
  } else if (version == " ") {
    ParseOldest(file, p);
  } else if (version == "2") {
    ParseVersion2(file, p);
  } else {
    throw UnknownFormat{};
  }
}

ReadOutcome Run(const std::function<ReadOutcome(const ByteParser&)>& read) {
  bool unknown = false;
  const ByteParser parse = [&unknown](std::string_view bytes, ReadPattern& p) {
    try {
      Parse(bytes, p);
    } catch (const UnknownFormat&) {
      unknown = true;
      Fail(kErrTypeMismatch);
    }
  };
  ReadOutcome outcome = read(parse);
  if (unknown) return ReadOutcome::Fail(kUnknownFormat);
  return outcome;
}

}  // namespace

ReadOutcome ParseSiemensRawData(std::string_view bytes, ReadPattern& pattern) {
  return Run([&](const ByteParser& parse) {
    return ParseWith(bytes, pattern, parse, FailureReport::Message, kMessageA);
  });
}

ReadOutcome ReadSiemensRawData(const std::string& FileName, ReadPattern& pattern) {
  return Run([&](const ByteParser& parse) {
    return ReadFileWith(FileName, pattern, parse, FailureReport::Message, kMessageA);
  });
}

}  // namespace kestrel::readers
