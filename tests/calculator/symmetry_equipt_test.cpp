// Equivalent-position cards: operators read from SY texts, the refused cards with their listing
// lines, and the blanking of the accepted characters in the card-text buffer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calculator/stage1/symmetry.h"
#include "symmetry_test_support.h"

namespace kestrel::calc::zerk {
namespace {

using calc::testing::OpText;
using calc::testing::ParseOp;

std::string Buffer(const std::string& text) {
  std::string buffer = text;
  buffer.resize(kCardTextChars, ' ');
  return buffer;
}

Operator OperatorOf(const EquivalentPosition& p) {
  Operator op;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) op.R(i, j) = static_cast<float>(p.coef[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
    op.T(i) = p.translation[static_cast<std::size_t>(i - 1)];
  }
  return op;
}

TEST(SymmetryEquipt, CardsReadIntoOperators) {
  struct Case {
    const char* name;
    const char* card;
    const char* op;
  };
  const Case cases[] = {
      {"identity", "X,Y,Z", "x,y,z"},
      {"inversion", "-X,-Y,-Z", "-x,-y,-z"},
      {"minus before a translation belongs to the letter after it", "-1/2+X,Y,Z", "-x+1/2,y,z"},
      {"two-fold screw with glide", "-X,Y+1/2,-Z+1/2", "-x,y+1/2,-z+1/2"},
      {"minus with no letter after it belongs to the translation", "X-1/4,Y,Z", "x+3/4,y,z"},
      {"negative third", "-Y,X-Y,Z-1/3", "-y,x-y,z+2/3"},
      {"translation of one or more is reduced", "X+3/2,Y+4/4,Z", "x+1/2,y,z"},
      {"minus for the letter and for the translation", "-X-1/4,Y,Z", "-x+3/4,y,z"},
      {"blanks and plus signs", " X + 1 / 2 , Y , Z ", "x+1/2,y,z"},
      {"hexagonal rows", "X-Y,X,Z+1/6", "x-y,x,z+1/6"},
  };
  for (const Case& c : cases) {
    std::string buffer = Buffer(c.card);
    RecordCollector listing;
    const EquivalentPosition p = EQUIPT(buffer, listing);
    ASSERT_TRUE(p.ok) << c.name;
    EXPECT_TRUE(listing.records.empty()) << c.name;
    EXPECT_EQ(OperatorOf(p), ParseOp(c.op)) << c.name << ": got (" << OpText(OperatorOf(p)) << ")";
    EXPECT_EQ(buffer, std::string(kCardTextChars, ' ')) << c.name << ": every accepted character is blanked";
  }
}

// The translation digits are also given as written, numerator and denominator per row.
TEST(SymmetryEquipt, TranslationDigitsAsWritten) {
  std::string buffer = Buffer("-X,Y+1/2,-Z+3/4");
  RecordCollector listing;
  const EquivalentPosition p = EQUIPT(buffer, listing);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.numerator, (std::array<int, 3>{0, 1, 3}));
  EXPECT_EQ(p.denominator, (std::array<int, 3>{0, 2, 4}));
  // The 1/3 of a card is the single-precision value of the fraction, as the exact tests of the
  // reflection conditions expect.
  buffer = Buffer("X,Y,Z+2/3");
  EXPECT_EQ(EQUIPT(buffer, listing).translation[2], 2.0f / 3.0f);
}

TEST(SymmetryEquipt, RefusedCardsWriteTheirLine) {
  struct Case {
    const char* name;
    const char* card;
    const char* line;
    const char* bufferAfter;  // first characters of the buffer after the call
  };
  const Case cases[] = {
      {"two rows", "X,Y", "0EQUIPOINT INCOMPLETE ", "   "},
      {"four rows", "X,Y,Z,X", "0EQUIPOINT INCOMPLETE ", "       "},
      {"letter outside the set", "X,Y,Z+Q", "0WRONG CODE OF EQUIPOINT=Q", "      Q"},
      {"lower case", "x,y,z", "0WRONG CODE OF EQUIPOINT=x", "x,y,z"},
      {"fraction open at a comma", "X+1,Y,Z", "0WRONG CODE OF EQUIPOINT=,", "   ,Y,Z"},
      {"fraction open at the end of the card", "X,Y,Z+1", "0WRONG CODE OF EQUIPOINT= ", "       "},
  };
  for (const Case& c : cases) {
    std::string buffer = Buffer(c.card);
    RecordCollector listing;
    const EquivalentPosition p = EQUIPT(buffer, listing);
    EXPECT_FALSE(p.ok) << c.name;
    EXPECT_EQ(listing.records, std::vector<std::string>{c.line}) << c.name;
    const std::string after = c.bufferAfter;
    EXPECT_EQ(buffer.substr(0, after.size()), after) << c.name;
  }
}

// Only the 45 columns of the card are read.
TEST(SymmetryEquipt, ColumnsBeyondTheCardTextAreNotRead) {
  std::string buffer = Buffer("X,Y,Z") + "Q";
  RecordCollector listing;
  EXPECT_TRUE(EQUIPT(buffer, listing).ok);
  EXPECT_TRUE(listing.records.empty());
}

}  // namespace
}  // namespace kestrel::calc::zerk
