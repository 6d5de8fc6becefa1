// Shared renderings of the export writers: fixed-width fields, titles, dates, column blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/atomicfile.h"
#include "workspace/state.h"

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
