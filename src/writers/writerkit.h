// Shared renderings of the export writers: fixed-width fields, titles, dates, column blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/atomicfile.h"
#include "store/state.h"

namespace kestrel::writers {

inline constexpr std::string_view kLineEnd = "\r\n";

// Wavelength the Sietronics and Fourya writers assume when none is known.
inline constexpr double kDefaultWaveLength = 1.5405981;  // Angstrom, Cu K-alpha average

// A field text longer than its field: the export ends without writing anything.
class FieldOverflow : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text right-aligned by leading blanks to width; FieldOverflow when it is longer.
std::string Fit(std::string_view text, int width);

// A value by a digit mask, unpadded, and right-aligned in a field of the given width.
std::string Mask(double value, std::string_view mask);
std::string MaskIn(double value, std::string_view mask, int width);

// A header value (start, step or end of the scan) by a digit mask, with more decimals where the
// mask's would lose precision: the fewest decimals (at least the mask's) that bring the written
// value within tolerance of the value, but no more than fit in width characters behind at
// least one blank. Below 1 the "0" before the point is dropped when that gains a decimal. A
// value that cannot be written in the field even with the mask's decimals gets fewer decimals;
// one that does not fit at all throws FieldOverflow. The result is right-aligned in width.
std::string PreciseIn(double value, std::string_view mask, int width, double tolerance);
// The same for a line of its own (no field): the fewest decimals within tolerance, at most 9.
std::string Precise(double value, std::string_view mask, double tolerance);
// The tolerances that keep start + (n - 1) * step within 1e-4 degree of the last x.
double StepTolerance(long npts);
inline constexpr double kAngleTolerance = 2e-5;  // degrees (or keV) for a start or an end

// The start, step and end fields of a scan header, each by PreciseIn. The end is written as
// start + (npts - 1) * step of the texts written, when that lies within 1e-3 of the last x,
// so that a reader computing the point count from the three fields finds it whole.
struct ScanFields {
  std::string start, step, end;
};
struct FieldFormat {
  std::string_view mask;
  int width;
};
ScanFields ScanHeaderFields(double start, double step, double last, long npts, FieldFormat startField,
                            FieldFormat stepField, FieldFormat endField);

// The title right-aligned in width characters, or its first width characters when longer.
std::string TitleRight(const std::string& title, std::size_t width);
// The title left-aligned and padded with blanks to width, or its first width characters.
std::string TitleLeft(const std::string& title, std::size_t width);

// Today's date by a date mask ("mm-dd-yyyy", "d.m.yyyy"), from the clock seam.
std::string DateByMask(std::string_view mask);
// Today in the short date form "yyyy-mm-dd", right-aligned in 20 characters.
std::string Today();

// A count rounded to the nearest 32-bit integer, halves to even (VbError 6 when it cannot be).
int32_t WholeCount(float value);

// The pattern's point count, checked to lie within the pattern arrays.
long PointCount();

// The values curve(1..Npts) as fields of a column format, perLine fields a line. Every full
// line ends with CR LF; a last partial line has no line end and, when filler is not empty, is
// filled up to perLine fields with the filler.
std::string ColumnBlock(const Curve& curve, long npts, long perLine,
                        const std::function<std::string(float)>& field,
                        std::string_view filler = {});

// Builds a file's text and writes it safely. Any fault while building (a field that does not
// fit, a value that cannot be rendered, an index outside the arrays) fails the write and leaves
// the target untouched.
platform::WriteStatus WriteBuilt(const std::string& path, const std::function<std::string()>& build);

}  // namespace kestrel::writers
