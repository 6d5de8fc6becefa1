// Text and number conventions of the program: number values of texts, integer conversion,
// digit masks, the free/short/tight number forms, print zones, dates and run-time errors.
// All parsing and formatting here is locale-independent.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/seams.h"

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

// Standard description of a run-time error number ("Overflow" for 6, ...).
std::string ErrorText(int number);
[[noreturn]] void throwVbError(int number);  // standard text for the number

// Number value of a text as the instrument readers take it: blanks, tabs and line feeds
// anywhere are skipped; an optional sign, digits with at most one decimal point and an
// optional exponent (E or D, optional sign, digits) are taken up to the first character that
// cannot continue them; no leading number gives 0. A magnitude beyond the double range
// throws VbError(6); one below it gives 0.
double Val(std::string_view text);

// Number value of a dialog text box by the leading-number rule: leading blanks (and tabs) are
// skipped, the number (same form as for Val) ends at the first character that cannot continue
// it -- a blank inside ends it too --, and a text that does not begin with a number gives 0.
// A magnitude beyond the double range throws VbError(6).
double DialogVal(std::string_view text);

// True when the whole text (blanks and tabs around it allowed) is one number in the form above.
bool IsNumberText(std::string_view text);

// Round half to even into a 16-bit / 32-bit integer; VbError(6) when out of range or NaN.
int16_t CInt(double v);
int32_t CLng(double v);
// Round half to even to a double holding an integer value (no range check; NaN stays NaN).
double RoundHalfEven(double v);

// Digit mask: "#" optional digit, "0" forced digit, "." the point (always written), an
// "E-00"/"E+00" exponent part ("-": sign only for a negative exponent; "+": always a sign).
// The exact binary value is rounded half away from zero to the mask's last digit; whole-part
// digits beyond the mask are all written; "-" leads a negative value that does not round to 0.
// A mask never pads; padding to a width is PadLeft. A value that is not finite throws
// VbError(6); a mask character other than "#0.E+-" throws std::invalid_argument.
std::string FormatMask(double v, std::string_view mask);

// Right-aligns a text by leading blanks to the given width (a longer text is returned whole).
std::string PadLeft(std::string_view text, int width);

// Number forms of sequential writes. Single-precision values use 7 significant digits,
// doubles 15, integers exactly. The magnitude is written in plain decimals without a "0"
// before the point and without trailing zeros; it switches to "1.5E+07" / "1E-06" notation
// from the first power of ten that needs more significant digits than the kind has, and below
// 1E-05. A value that is not finite (or beyond the single range for Single) throws VbError(6).
enum class NumKind { Single, Double, Integer };
std::string FreeForm(double v, NumKind kind = NumKind::Single);   // " .5 ", "-3 "
std::string ShortForm(double v, NumKind kind = NumKind::Single);  // " .5", "-3"
std::string TightForm(double v, NumKind kind = NumKind::Single);  // ".5", "-3"

// Print zones start at columns 1, 15, 29, ... Returns the blanks that move a line of the given
// current length to the start of the next zone; always at least one blank (a line of exactly
// 14 characters moves to column 29, an empty line to column 15).
std::string ZoneStep(std::size_t currentLength);

// Date by a date mask of "d", "dd", "m", "mm", "yy", "yyyy" with any other characters copied:
// "mm-dd-yyyy" gives "12-04-2026", "d.m.yyyy" gives "4.12.2026".
std::string FormatDate(const DateTime& date, std::string_view mask);
// The program's short date form: "dd/mm/yyyy".
std::string ShortDate(const DateTime& date);

// Trims blanks at both ends (tabs and other characters are kept).
std::string Trim(std::string_view s);

// Latin-1 upper case (ASCII letters only are changed).
std::string UCase(std::string_view s);

}  // namespace kestrel::platform
