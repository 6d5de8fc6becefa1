// Text and number conventions of the program: number values of texts, integer conversion,
// digit masks, the free/short/tight number forms, print zones, and VB-style errors.
// All parsing and formatting here is locale-independent.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrel::platform {

// A run-time fault with the classic error number and text (6 "Overflow", 13 "Type mismatch",
// 62 "Input past end of file", ...). Readers turn it into their own messages.
class VbError : public std::runtime_error {
 public:
  VbError(int number, const std::string& text) : std::runtime_error(text), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

[[noreturn]] void throwVbError(int number);  // standard text for the number

// Number value of a text as the instrument readers take it: blanks, tabs and line feeds
// anywhere are skipped; an optional sign, digits with at most one decimal point and an
// optional exponent (E or D, optional sign, digits) are taken up to the first character that
// cannot continue them; no leading number gives 0.
double Val(std::string_view text);

// Number value of a dialog text box: the leading number of the text (see the processing
// dialogs); a text without one gives 0.
double DialogVal(std::string_view text);

// Round half to even into a 16-bit / 32-bit integer; VbError(6) when out of range or NaN.
int16_t CInt(double v);
int32_t CLng(double v);
// Round half to even to a double holding an integer value (no range check).
double RoundHalfEven(double v);

// Digit mask: "#" optional digit, "0" forced digit, "." the point (always written), an
// "E-00"/"E+00" exponent part. The exact binary value is rounded half away from zero.
// A mask never pads; padding to a width is PadLeft.
std::string FormatMask(double v, std::string_view mask);

// Right-aligns a text by leading blanks to the given width (a longer text is returned whole).
std::string PadLeft(std::string_view text, int width);

// Number forms of sequential writes. Single-precision values use 7 significant digits,
// doubles 15, integers exactly.
enum class NumKind { Single, Double, Integer };
std::string FreeForm(double v, NumKind kind = NumKind::Single);   // " .5 ", "-3 "
std::string ShortForm(double v, NumKind kind = NumKind::Single);  // " .5", "-3"
std::string TightForm(double v, NumKind kind = NumKind::Single);  // ".5", "-3"

// Print zones start at columns 1, 15, 29, ... Returns the blanks that move a line of the given
// current length to the next zone start.
std::string ZoneStep(std::size_t currentLength);

// Trims blanks (and tabs) at both ends.
std::string Trim(std::string_view s);

// Latin-1 upper case (ASCII letters only are changed).
std::string UCase(std::string_view s);

}  // namespace kestrel::platform
