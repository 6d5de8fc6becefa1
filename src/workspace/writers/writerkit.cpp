// Shared renderings of the export writers: fixed-width fields, titles, dates, column blocks.
#include "workspace/writers/writerkit.h"

#include <exception>

#include "platform/seams.h"
#include "platform/vbtext.h"

namespace kestrel::writers {

// A negative width or a longer text throws FieldOverflow, which WriteBuilt turns into a failed
// write. A text exactly width long passes unpadded; "10.000" in width 8 gets two leading blanks.
std::string Fit(std::string_view text, int width) {
  if (width < 0 || text.size() > static_cast<std::size_t>(width)) {
    throw FieldOverflow("\"" + std::string(text) + "\" does not fit " + std::to_string(width));
  }
  return platform::PadLeft(text, width);
}

std::string Mask(double value, std::string_view mask) { return platform::FormatMask(value, mask); }

std::string MaskIn(double value, std::string_view mask, int width) {
  return Fit(Mask(value, mask), width);
}

// "Quartz" in 18 gives 12 blanks then the title; a title of 18 or more characters keeps its first
// 18.
std::string TitleRight(const std::string& title, std::size_t width) {
  if (title.size() >= width) return title.substr(0, width);
  return std::string(width - title.size(), ' ') + title;
}

std::string TitleLeft(const std::string& title, std::size_t width) {
  if (title.size() >= width) return title.substr(0, width);
  return title + std::string(width - title.size(), ' ');
}

std::string DateByMask(std::string_view mask) { return platform::FormatDate(platform::Now(), mask); }

std::string Today() { return TitleRight(DateByMask("yyyy-mm-dd"), 20); }

int32_t WholeCount(float value) { return platform::CLng(value); }

// A count outside 1..kMaxPoints throws, and WriteBuilt reports that as a failed write.
long PointCount() {
  const long npts = S().Npts;
  if (npts < 1 || npts > kMaxPoints) {
    throw std::out_of_range("no pattern to write (" + std::to_string(npts) + " points)");
  }
  return npts;
}

// With npts 23 and perLine 10: two full lines ending in CR LF, then values 21..23 and, with a
// filler, seven filler fields and no line end. When npts is a multiple of perLine, the last line
// ends with CR LF.
std::string ColumnBlock(const Curve& curve, long npts, long perLine,
                        const std::function<std::string(float)>& field, std::string_view filler) {
  std::string out;
  const long fullLines = npts / perLine;
  long i = 1;
  for (long line = 1; line <= fullLines; ++line) {
    for (long k = 1; k <= perLine; ++k) out += field(curve(i++));
    out += kLineEnd;
  }
  const long rest = npts - fullLines * perLine;
  if (rest > 0) {
    for (long k = 1; k <= rest; ++k) out += field(curve(i++));
    if (!filler.empty()) {
      for (long k = rest + 1; k <= perLine; ++k) out += filler;
    }
  }
  return out;
}

// The whole text is built before the file is touched, so a std::exception from the build returns
// Failed with its message and AtomicWrite is never called.
platform::WriteStatus WriteBuilt(const std::string& path,
                                 const std::function<std::string()>& build) {
  std::string text;
  try {
    text = build();
  } catch (const std::exception& e) {
    return {platform::WriteOutcome::Failed, e.what()};
  }
  return platform::AtomicWrite(path, text);
}

}  // namespace kestrel::writers
