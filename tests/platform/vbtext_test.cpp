// Number values of texts, half-to-even rounding, digit masks, free forms, zones and dates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/vbtext.h"

namespace kestrel::platform {
namespace {

struct TextCase {
  const char* name;
  const char* text;
  double expected;
};

// Val skips blanks, tabs and line feeds anywhere, even between digits and after the sign. A
// carriage return, a comma or a second point ends the number. "D" counts as an exponent letter
// like "E". Text with no number, or a lone sign, reads as 0. For example, "  1 2.5" loses its
// blanks and reads as 12.5.
TEST(Val, TakesTheLeadingNumberWithBlanksSkippedAnywhere) {
  const TextCase cases[] = {
      {"blanks inside the number", "  1 2.5", 12.5},
      {"D exponent", "1D3", 1000.0},
      {"e exponent with sign", "-1.5e+2x", -150.0},
      {"no number", "abc", 0.0},
      {"empty text", "", 0.0},
      {"exponent letter without digits", "1E", 1.0},
      {"point first", ".5", 0.5},
      {"second point ends the number", "1.2.3", 1.2},
      {"tabs and line feeds skipped", "\t3\n4", 34.0},
      {"sign apart from the digits", "+ 7", 7.0},
      {"comma ends the number", "12,5", 12.0},
      {"carriage return ends the number", "4\r5", 4.0},
      {"lone sign", "-", 0.0},
      {"tiny magnitude underflows to zero", "1e-999", 0.0},
  };
  // The row's name is streamed into the failure message so a failing row can be told apart;
  // EXPECT_DOUBLE_EQ allows a difference of a few units in the last place.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << c.name;
}

// A magnitude beyond the double range raises VbError number 6 with the text "Overflow", while one
// below it (1e-999 above) quietly reads as 0.
TEST(Val, HugeMagnitudeIsAnOverflow) {
  try {
    Val("1e999");
    FAIL() << "no overflow";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), 6);
    EXPECT_STREQ(e.what(), "Overflow");
  }
  // With its blanks skipped this text reads as -999E999, so it also overflows.
  EXPECT_THROW(Val("-9 9 9 E 9 9 9"), VbError);
}

// Unlike Val, DialogVal skips only the blanks before the number and stops at the first blank
// inside it, so "1 2" gives 1 and "15 pts" gives 15.
TEST(DialogVal, LeadingNumberEndsAtTheFirstBlankAfterIt) {
  const TextCase cases[] = {
      {"list entry with leading blank", " 7", 7.0},
      {"list entry below one", " .05", 0.05},
      {"inner blank ends the number", "1 2", 1.0},
      {"trailing text", "15 pts", 15.0},
      {"negative", "-3x", -3.0},
      {"exponent", "2.5E1", 25.0},
      {"no number", "abc", 0.0},
      {"empty box", "", 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(DialogVal(c.text), c.expected) << c.name;
}

// Only a text that is one number, apart from the blanks around it, passes: a trailing point ("7.")
// is accepted, while trailing letters, empty text or a lone sign are not.
TEST(IsNumberText, AcceptsOnlyAWholeNumber) {
  EXPECT_TRUE(IsNumberText(" -1.5D-3 "));
  EXPECT_TRUE(IsNumberText("7."));
  EXPECT_FALSE(IsNumberText("12abc"));
  EXPECT_FALSE(IsNumberText(""));
  EXPECT_FALSE(IsNumberText("-"));
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The result must lie
// in -32768..32767, and -32768.5 is a tie that rounds to the even -32768, which is inside that
// range.
TEST(CInt, RoundsHalfToEven) {
  const struct { const char* name; double v; int expected; } cases[] = {
      {"2.5 down to even", 2.5, 2},
      {"3.5 up to even", 3.5, 4},
      {"-2.5 to even", -2.5, -2},
      {"0.5 to zero", 0.5, 0},
      {"below half", 1.49999, 1},
      {"largest", 32767.4, 32767},
      {"smallest by rounding to even", -32768.5, -32768},
  };
  for (const auto& c : cases) EXPECT_EQ(CInt(c.v), c.expected) << c.name;
}

TEST(CInt, OutOfRangeOrNaNIsAnOverflow) {
  // 32767.5 is a tie that rounds to the even 32768, one past the largest; NaN and infinity also
  // count as overflow.
  const double bad[] = {40000.0, 32767.5, -32769.0, std::nan(""), std::numeric_limits<double>::infinity()};
  for (double v : bad) {
    try {
      CInt(v);
      FAIL() << v;
    } catch (const VbError& e) {
      EXPECT_EQ(e.number(), 6) << v;
    }
  }
}

// CLng uses the same rule for 32 bits: 2147483646.5 stays at the even 2147483646, and -7.5 goes to
// -8.
TEST(CLng, RoundsHalfToEvenWithinThirtyTwoBits) {
  EXPECT_EQ(CLng(2147483646.5), 2147483646);
  EXPECT_EQ(CLng(-7.5), -8);
  EXPECT_THROW(CLng(2147483647.5), VbError);  // rounds to 2^31
  EXPECT_THROW(CLng(std::nan("")), VbError);
}

// In a mask, '#' is an optional digit, '0' a forced digit, '.' a point that is always written, and
// E- or E+ an exponent. E- signs only negative exponents; E+ signs every exponent. Rounding works
// on the exact binary value: 0.125 is an exact tie and goes away from zero to 0.13, while 2.675 is
// stored just below the tie and gives 2.67.
TEST(FormatMask, WritesDigitsByTheMask) {
  const struct { const char* name; double v; const char* mask; const char* expected; } cases[] = {
      {"optional digits dropped", 10.02, "###.0000", "10.0200"},
      {"no zero before the point", 0.5, "###.0000", ".5000"},
      {"point always written", 1.0, "0.###", "1."},
      {"forced zero before the point", 0.2, "##0.###", "0.2"},
      {"optional whole digits, forced decimals", 0.5, "##.000", ".500"},
      {"zero with optional whole digits", 0.0, "##.000", ".000"},
      {"integer mask", 3.0, "##0", "3"},
      {"zero by optional digits only", 0.0, "########", ""},
      {"zero by a forced last digit", 0.0, "#######0", "0"},
      {"trailing point kept", 1234.5, "######0.", "1235."},
      {"zero count with a bare point", 0.0, "######.", "."},
      {"whole part wider than the mask", 12345.6789, "##0.000", "12345.679"},
      {"forced decimal after optional ones", 1.5, "##0.###0", "1.5000"},
      {"two forced whole digits", 5.25, "##00.000", "05.250"},
      {"exact binary tie rounds away from zero", 0.125, "0.00", "0.13"},
      {"negative tie rounds away from zero", -0.125, "0.00", "-0.13"},
      {"below the tie in binary rounds down", 2.675, "0.00", "2.67"},
      {"carry through the point", 9.9996, "0.000", "10.000"},
      {"negative that rounds to zero has no sign", -0.001, "0.00", "0.00"},
      {"negative value", -12.3456, "###0.000", "-12.346"},
      {"exponent of zero", 0.0, "0.00E-00", "0.00E00"},
      {"negative exponent", 0.00123, "0.00E-00", "1.23E-03"},
      {"positive exponent without sign", 123456.789, "0.0000000E-00", "1.2345679E05"},
      {"always-signed exponent with carry", 9.996, "0.00E+00", "1.00E+01"},
      {"negative mantissa", -2.5e-7, "0.00E-00", "-2.50E-07"},
      {"single-precision value", static_cast<double>(10.02f), "##0.000", "10.020"},
      // the whole exact expansion of the extremes of the double range
      {"largest double", 1.7976931348623157e308, "0.00E+00", "1.80E+308"},
      {"smallest subnormal", 4.9406564584124654e-324, "0.00E-00", "4.94E-324"},
      {"tiny value under fixed decimals", 1e-300, "0.000", "0.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatMask(c.v, c.mask), c.expected) << c.name;
}

// Non-finite values raise VbError, but a ',' in the mask raises std::invalid_argument, so grouping
// is not a mask character.
TEST(FormatMask, RefusesValuesThatAreNotFinite) {
  EXPECT_THROW(FormatMask(std::numeric_limits<double>::infinity(), "##0.000"), VbError);
  EXPECT_THROW(FormatMask(std::nan(""), "0"), VbError);
  EXPECT_THROW(FormatMask(1.0, "#,##0"), std::invalid_argument);
}

// The text is padded with leading blanks up to the width; a longer text comes back whole, and a
// negative width leaves the text unchanged.
TEST(PadLeft, RightAlignsWithoutCutting) {
  EXPECT_EQ(PadLeft("3.5", 7), "    3.5");
  EXPECT_EQ(PadLeft("12345678", 7), "12345678");
  EXPECT_EQ(PadLeft("x", -2), "x");
}

// The output is a sign position (a blank or '-'), then the magnitude with no zero before the
// point, then a blank; negative zero prints as " 0 ". Single rounds to 7 significant digits and
// Double to 15, so 0.1 + 0.2 (0.30000000000000004) prints as " .3 ". Single switches to an
// exponent at ten million, while Double keeps 12345678 plain.
TEST(FreeForm, SignBlankMagnitudeAndTrailingBlank) {
  const struct { const char* name; double v; NumKind kind; const char* expected; } cases[] = {
      {"below one has no leading zero", 0.02, NumKind::Single, " .02 "},
      {"plain decimals", 10.02, NumKind::Single, " 10.02 "},
      {"negative integer value", -3.0, NumKind::Single, "-3 "},
      {"zero", 0.0, NumKind::Single, " 0 "},
      {"negative zero", -0.0, NumKind::Single, " 0 "},
      {"seven significant digits of a single", 1.2345678, NumKind::Single, " 1.234568 "},
      {"wavelength as single", 1.5405981, NumKind::Single, " 1.540598 "},
      {"wavelength as double", 1.5405981, NumKind::Double, " 1.5405981 "},
      {"double sum rounded to fifteen digits", 0.1 + 0.2, NumKind::Double, " .3 "},
      {"single ten million needs an exponent", 1.0e7, NumKind::Single, " 1E+07 "},
      {"double eight digits stay plain", 12345678.0, NumKind::Double, " 12345678 "},
      {"small magnitude exponent", 1.5e-6, NumKind::Double, " 1.5E-06 "},
      {"small magnitude plain", 0.00012, NumKind::Double, " .00012 "},
      {"integer exactly", 65538.0, NumKind::Integer, " 65538 "},
      {"large integer exactly", 2147483647.0, NumKind::Integer, " 2147483647 "},
  };
  for (const auto& c : cases) EXPECT_EQ(FreeForm(c.v, c.kind), c.expected) << c.name;
}

// ShortForm keeps the leading sign position but drops the trailing blank; TightForm drops both.
TEST(FreeForm, ShortAndTightDropTheBlanks) {
  EXPECT_EQ(ShortForm(1000.0), " 1000");
  EXPECT_EQ(ShortForm(-0.5), "-.5");
  EXPECT_EQ(TightForm(0.5), ".5");
  EXPECT_EQ(TightForm(-3.0), "-3");
  EXPECT_EQ(TightForm(1.5405981, NumKind::Double), "1.5405981");
}

TEST(FreeForm, NonFiniteAndSingleRangeAreOverflows) {
  EXPECT_THROW(FreeForm(std::numeric_limits<double>::infinity()), VbError);
  EXPECT_THROW(FreeForm(std::nan(""), NumKind::Double), VbError);
  // 1e300 is beyond the single range, so only the Double kind formats it.
  EXPECT_THROW(FreeForm(1e300, NumKind::Single), VbError);
  EXPECT_EQ(FreeForm(1e300, NumKind::Double), " 1E+300 ");
}

// ZoneStep returns the blanks that reach the next multiple of 14 columns. A length of 3 needs 11
// blanks, and a length of 15 needs 13. A length that is already a multiple, 0 or 14 or 28, gets a
// full 14.
TEST(ZoneStep, MovesToTheNextFourteenColumnZone) {
  const struct { std::size_t length; std::size_t blanks; } cases[] = {
      {0, 14}, {3, 11}, {13, 1}, {14, 14}, {15, 13}, {28, 14},
  };
  for (const auto& c : cases) EXPECT_EQ(ZoneStep(c.length), std::string(c.blanks, ' ')) << c.length;
  // An x-y line: the count starts in column 15.
  std::string line = FreeForm(10.02);
  line += ZoneStep(line.size());
  line += FreeForm(1234.0);
  EXPECT_EQ(line, " 10.02         1234 ");
}

// "mm" and "dd" pad to two digits, "m" and "d" do not, and "yy" keeps the last two digits of the
// year. ShortDate writes day/month/year with two-digit fields, so 4 December gives "04/12/2026".
TEST(FormatDate, DateMasksOfTheWriters) {
  const DateTime d{2026, 12, 4, 9, 30, 0};
  EXPECT_EQ(FormatDate(d, "mm-dd-yyyy"), "12-04-2026");
  EXPECT_EQ(FormatDate(d, "d.m.yyyy"), "4.12.2026");
  EXPECT_EQ(FormatDate(DateTime{2007, 3, 9}, "d.m.yy"), "9.3.07");
  EXPECT_EQ(ShortDate(d), "04/12/2026");
}

// Trim removes spaces only, so the inner tab survives. UCase changes ASCII letters only and leaves
// the byte \xe9 as it was.
TEST(TrimAndUCase, BlanksOnlyAndAsciiOnly) {
  EXPECT_EQ(Trim("  Cu \t "), "Cu \t");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(UCase("counts\xe9"), "COUNTS\xe9");
}

}  // namespace
}  // namespace kestrel::platform
