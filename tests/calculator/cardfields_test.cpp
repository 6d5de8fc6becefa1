// Card fields: implied decimals, ignored blanks, exponents, bad fields, short cards.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "calculator/cardfields.h"

namespace kestrel::calc {
namespace {

// Each case runs ParseRealField on a field text with an implied-decimal count. An empty
// expectation means the field must be refused. The value is compared only when both sides hold
// one.
TEST(CardFields, RealFields) {
  // Values as formatted input reads the fields (checked with gfortran, BN editing); gfortran reads
  // 1E99 as Infinity, which we refuse as a bad field.
  struct Case {
    const char* name;
    const char* field;
    int decimals;
    std::optional<float> expected;
  };
  // Trace of "5 43 " with 4 decimals: the blanks are dropped, leaving the digits 543, and four
  // implied decimals place the point to give 0.0543. For "15E2" with 1 decimal, the implied
  // decimal gives 1.5 first, and the exponent then makes it 150.
  const Case cases[] = {
      {"implied decimals", "  150", 2, 1.50f},
      {"written point wins", " 1.5 ", 2, 1.5f},
      {"all blank is zero", "     ", 2, 0.0f},
      {"blanks inside ignored", " 1 5 ", 0, 15.0f},
      {"blanks inside with implied decimals", "5 43 ", 4, 0.0543f},
      {"cell edge with four decimals", "  54307", 4, 5.4307f},
      {"leading point", " -.125", 3, -0.125f},
      {"exponent letter", "1.5E2", 0, 150.0f},
      {"exponent applies after implied decimals", "15E2", 1, 150.0f},
      {"D exponent", "2.0D-1", 0, 0.2f},
      {"bare signed exponent", "1.5+2", 0, 150.0f},
      {"plus sign", "+2.5", 0, 2.5f},
      {"letters are not a number", "ABC", 2, std::nullopt},
      {"two points", "1.2.3", 0, std::nullopt},
      {"sign alone reads as zero", "  -  ", 2, 0.0f},
      {"exponent without digits", "1.5E", 0, std::nullopt},
      {"trailing letter", "12X", 0, std::nullopt},
      {"too large for single precision is refused", "1E99", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<float> got = ParseRealField(c.field, c.decimals);
    // ASSERT stops the test on a presence mismatch, so *c.expected below is never read when it is
    // empty.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (got) {
      EXPECT_FLOAT_EQ(*got, *c.expected) << c.name;
    }
  }
}

TEST(CardFields, IntegerFields) {
  struct Case {
    const char* name;
    const char* field;
    std::optional<int> expected;
  };
  const Case cases[] = {
      {"blank inside ignored", "1 5", 15},
      {"all blank", "  ", 0},
      {"negative", " -3", -3},
      {"point is not an integer", "1.", std::nullopt},
      {"letter", " A", std::nullopt},
      {"out of range", "99999999999", std::nullopt},
  };
  // Integer fields drop blanks like real fields, but a written point refuses the field.
  // "99999999999" is refused as out of range rather than wrapped.
  for (const Case& c : cases) {
    const auto got = ParseIntegerField(c.field);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(*got, *c.expected) << c.name;
    }
  }
}

// CardColumns takes a 1-based first column and a width, and columns past the card's end come back
// as blanks. So column 2 of "CO" for 3 columns gives "O" and two blanks.
TEST(CardFields, ColumnsOfAShortCardReadAsBlanks) {
  EXPECT_EQ(CardColumns("CO", 1, 2), "CO");
  EXPECT_EQ(CardColumns("CO", 2, 3), "O  ");
  EXPECT_EQ(CardColumns("CO", 11, 4), "    ");
  EXPECT_EQ(CardColumns("ABCDEFGH", 3, 2), "CD");
}

// WordField always returns four characters padded with trailing blanks, even for a width under
// four or columns past the card.
TEST(CardFields, WordsArePaddedToFourCharacters) {
  const std::string card = "AT     FE  A1";
  EXPECT_EQ(WordField(card, 8, 4), "FE  ");
  EXPECT_EQ(WordField(card, 12, 2), "A1  ");
  EXPECT_EQ(WordField(card, 12, 1), "A   ");
  EXPECT_EQ(WordField(card, 40, 2), "    ");
}

}  // namespace
}  // namespace kestrel::calc
