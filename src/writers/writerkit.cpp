// Shared renderings of the export writers: fixed-width fields, titles, dates, column blocks.
#include "writers/writerkit.h"

#include <cmath>
#include <exception>

#include "platform/seams.h"
#include "platform/vbtext.h"

namespace kestrel::writers {

// A negative width throws as well, so the unsigned comparison below never sees a negative cast; a
// text exactly as wide as the field is padded by nothing.
std::string Fit(std::string_view text, int width) {
  if (width < 0 || text.size() > static_cast<std::size_t>(width)) {
    throw FieldOverflow("\"" + std::string(text) + "\" does not fit " + std::to_string(width));
  }
  return platform::PadLeft(text, width);
}

std::string Mask(double value, std::string_view mask) { return platform::FormatMask(value, mask); }

// An overflowing text throws FieldOverflow, which WriteBuilt turns into a failed write with
// nothing written.
std::string MaskIn(double value, std::string_view mask, int width) {
  return Fit(Mask(value, mask), width);
}

namespace {

// The mask with the given number of decimals, with or without the "0" before the point.
std::string MaskWithDecimals(std::string_view mask, int decimals, bool leadingZero) {
  // Without a point, substr takes the whole mask. Example: "###0.000" with 5 decimals gives
  // "###0.00000" with the zero kept, or "####.00000" without it.
  const std::size_t point = mask.find('.');
  std::string whole(mask.substr(0, point));
  if (whole.empty()) whole = "#";
  if (!leadingZero) {
    for (char& c : whole) c = '#';
  } else if (whole.back() != '0') {
    whole.back() = '0';
  }
  return whole + "." + std::string(static_cast<std::size_t>(decimals), '0');
}

// Counts the characters after the point: "###0.000" has 3, "#####0." has 0.
int MaskDecimals(std::string_view mask) {
  const std::size_t point = mask.find('.');
  return point == std::string_view::npos ? 0 : static_cast<int>(mask.size() - point - 1);
}

// True only for a "0" right before the point: "###0.000" yes, "#.000" and ".00" no.
bool MaskHasLeadingZero(std::string_view mask) {
  const std::size_t point = mask.find('.');
  return point != 0 && point != std::string_view::npos && mask[point - 1] == '0';
}

double Parse(const std::string& text) { return platform::Val(text); }

constexpr int kMostDecimals = 9;

}  // namespace

std::string PreciseIn(double value, std::string_view mask, int width, double tolerance) {
  const int room = width - 1;  // one blank at least before the number
  const int fewest = MaskDecimals(mask);
  const bool zeroFirst = MaskHasLeadingZero(mask);
  std::string best;
  // Widens from the mask's decimals towards 9, keeping the last text that fits behind a blank. It
  // stops at the first text within tolerance, or at the first that no longer fits. Example: 0.02
  // by "###0.000" in 8 gives "0.020" at d = 3, already exact.
  for (int d = fewest; d <= kMostDecimals; ++d) {
    std::string text = Mask(value, MaskWithDecimals(mask, d, zeroFirst));
    // Dropping the "0" before the point saves one column, so a value below 1 can keep another
    // decimal.
    if (static_cast<int>(text.size()) > room && zeroFirst && std::fabs(value) < 1.0) {
      text = Mask(value, MaskWithDecimals(mask, d, false));
    }
    if (static_cast<int>(text.size()) > room) break;
    best = text;
    if (std::fabs(Parse(text) - value) <= tolerance) break;
  }
  // Not even the mask's decimals fit behind a blank: as many as do, else the mask as it is.
  for (int d = fewest - 1; d >= 0 && best.empty(); --d) {
    std::string text = Mask(value, MaskWithDecimals(mask, d, zeroFirst));
    if (static_cast<int>(text.size()) <= room) best = text;
  }
  // Nothing fitted behind a blank: the plain mask in the full width, which throws FieldOverflow if
  // that is too wide too.
  if (best.empty()) return MaskIn(value, mask, width);
  return Fit(best, width);
}

std::string Precise(double value, std::string_view mask, double tolerance) {
  const int fewest = MaskDecimals(mask);
  const bool zeroFirst = MaskHasLeadingZero(mask);
  std::string text;
  // Without a field there is no width stop; if no count of decimals reaches tolerance, the
  // 9-decimal text is returned.
  for (int d = fewest; d <= kMostDecimals; ++d) {
    text = Mask(value, MaskWithDecimals(mask, d, zeroFirst));
    if (std::fabs(Parse(text) - value) <= tolerance) break;
  }
  return text;
}

ScanFields ScanHeaderFields(double start, double step, double last, long npts, FieldFormat startField,
                            FieldFormat stepField, FieldFormat endField) {
  ScanFields out;
  out.start = PreciseIn(start, startField.mask, startField.width, kAngleTolerance);
  out.step = PreciseIn(step, stepField.mask, stepField.width, StepTolerance(npts));
  // The end is computed from the written texts. Example: "10.000" + 12 × "0.020" gives 10.24, so a
  // last x of 10.2400001 is written as 10.240.
  const double consistent = Parse(out.start) + static_cast<double>(npts - 1) * Parse(out.step);
  const double end = std::fabs(consistent - last) <= 1e-3 ? consistent : last;
  out.end = PreciseIn(end, endField.mask, endField.width, kAngleTolerance);
  return out;
}

// For 13 points, 1e-4 / 12 ≈ 8.3e-6 per step. A single point divides by 1, not by zero.
double StepTolerance(long npts) { return 1e-4 / static_cast<double>(npts > 1 ? npts - 1 : 1); }

std::string TitleRight(const std::string& title, std::size_t width) {
  if (title.size() >= width) return title.substr(0, width);
  return std::string(width - title.size(), ' ') + title;
}

std::string TitleLeft(const std::string& title, std::size_t width) {
  if (title.size() >= width) return title.substr(0, width);
  return title + std::string(width - title.size(), ' ');
}

std::string DateByMask(std::string_view mask) { return platform::FormatDate(platform::Now(), mask); }

// The 10-character date behind 10 blanks.
std::string Today() { return TitleRight(DateByMask("yyyy-mm-dd"), 20); }

int32_t WholeCount(float value) { return platform::CLng(value); }

long PointCount() {
  const long npts = S().Npts;
  // A count outside 1..kMaxPoints throws std::out_of_range, which WriteBuilt reports as a failed
  // write.
  if (npts < 1 || npts > kMaxPoints) {
    throw std::out_of_range("no pattern to write (" + std::to_string(npts) + " points)");
  }
  return npts;
}

std::string ColumnBlock(const Curve& curve, long npts, long perLine,
                        const std::function<std::string(float)>& field, std::string_view filler) {
  std::string out;
  // Example: 13 values at 8 a line give one full line and a rest of 5. At 10 a line with GSAS's
  // filler they give 3 values and 7 fillers.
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

platform::WriteStatus WriteBuilt(const std::string& path,
                                 const std::function<std::string()>& build) {
  std::string text;
  // The whole text is built before AtomicWrite is called, so any std::exception thrown while
  // building leaves the target file as it was.
  try {
    text = build();
  } catch (const std::exception& e) {
    return {platform::WriteOutcome::Failed, e.what()};
  }
  return platform::AtomicWrite(path, text);
}

}  // namespace kestrel::writers
