// Format masks: every descriptor, repeats, reuse of the mask, stopping at a missing item.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calculator/fmtmask.h"

namespace kestrel::calc {
namespace {

using Records = std::vector<std::string>;

// One table row: a mask text, the items handed to Apply, and the records Apply must return, one
// string per output line.
struct MaskCase {
  const char* name;
  const char* mask;
  std::vector<FItem> items;
  Records expected;
};

// The cases fix the record rules. A slash ends the current record, so k slashes between texts give
// k-1 empty lines, leading slashes give one empty line each, and a trailing slash adds a final
// empty record. Output stops at the first data descriptor that has no item, after writing the text
// and blanks before it. When items remain at the mask's end, a new record starts from the mask's
// very start, and a scale factor set earlier stays in force.
TEST(FormatMask, Descriptors) {
  // Expected records worked by hand from the descriptor rules; the number fields agree with
  // gfortran (see fortran_edit_test).
  const MaskCase cases[] = {
      {"text", "(' START  Z E R K')", {}, {" START  Z E R K"}},
      {"doubled apostrophe in text", "('IT''S')", {}, {"IT'S"}},
      {"blanks", "(3X,'A',1X,'B')", {}, {"   A B"}},
      {"integer", "(' JOB',I5)", {7}, {" JOB    7"}},
      {"integer overflow", "(I2)", {123}, {"**"}},
      {"real", "(F9.5)", {1.5418f}, {"  1.54180"}},
      {"scale factor then reset", "(3P,F6.1,0P,F6.1)", {0.0123456f, 0.0123456f}, {"  12.3   0.0"}},
      {"scale factor persists on reuse", "(3P,F6.1)", {0.0123456f, 0.0123456f}, {"  12.3", "  12.3"}},
      {"text word cut", "(A2,'|',A4)", {"CU  ", "CUA1"}, {"CU|CUA1"}},
      {"text word padded in front", "(A6)", {"AB"}, {"    AB"}},
      {"plain A", "(A)", {"ABCDEF"}, {"ABCDEF"}},
      {"repeated descriptor", "(3I3)", {1, 2, 3}, {"  1  2  3"}},
      {"repeated text", "(1X,5('-'))", {}, {" -----"}},
      {"repeated group", "(2(I2,','),I2)", {1, 2, 3}, {" 1, 2, 3"}},
      {"slashes at the start give empty lines", "(/,/,/,' START')", {}, {"", "", "", " START"}},
      {"k slashes between texts give k-1 empty lines", "('A',/,/,'B')", {}, {"A", "", "B"}},
      {"trailing slash ends with an empty line", "('1JOB',I5,/)", {3}, {"1JOB    3", ""}},
      {"lone slash", "(/)", {}, {"", ""}},
      {"blank then six slashes", "(' ',/,/,/,/,/,/)", {}, {" ", "", "", "", "", "", ""}},
      {"stop at first data descriptor without item", "(' A=',F6.2,/,' B=',F6.2,/,' C=',F6.2)", {1.0f},
       {" A=  1.00", " B="}},
      {"stop writes the blanks before the descriptor", "(I3,5X,I3)", {1}, {"  1     "}},
      {"items outlast the mask: reuse from its start", "(' X',I3)", {1, 2, 3}, {" X  1", " X  2", " X  3"}},
      {"reuse from the start, not from the last group", "('X',2(I2,'-'),I2)", {1, 2, 3, 4},
       {"X 1- 2- 3", "X 4-"}},
      {"no items and a mask without data", "('1',/,/,/,' START  Z E R K',/)", {}, {"1", "", "", " START  Z E R K", ""}},
      {"no items and a data descriptor first", "(I5,' X')", {}, {""}},
      {"lower case descriptors and blanks in the mask", "( i3 , 2x , f5.1 )", {4, 2.25f}, {"  4    2.2"}},
      {"mixed line of a listing", "(1X,A4,A2,3F9.6,F7.4,F8.4,F7.3)", {"FE  ", "A1", 0.0f, 0.25f, 0.5f, 1.0f, 1.0f, 0.5f},
       {" FE  A1 0.000000 0.250000 0.500000 1.0000  1.0000  0.500"}},
  };
  for (const MaskCase& c : cases) {
    // A fresh FormatMask is built per case, so parsing and applying are checked together.
    EXPECT_EQ(FormatMask(c.mask).Apply(c.items), c.expected) << c.name;
  }
}

// With no data descriptor in the mask, the one text record is returned and both items are dropped.
TEST(FormatMask, MaskWithoutDataIgnoresSurplusItems) {
  EXPECT_EQ(FormatMask("('ONLY TEXT')").Apply({1, 2}), Records{"ONLY TEXT"});
}

// Each text must throw FormatError while the mask is built: no parentheses, an unclosed open, an
// unclosed text, an E descriptor, an F without decimals, a zero X count, a negative repeat, and a
// surplus close.
TEST(FormatMask, MalformedMasksAreRejected) {
  const char* masks[] = {"I5", "(I5", "('open", "(E12.4)", "(F5)", "(0X)", "(-2I3)", "(I5))"};
  for (const char* mask : masks) {
    EXPECT_THROW(FormatMask{mask}, FormatError) << mask;
  }
}

// Item kinds are checked when the mask is applied. Each of the three mismatches shown (real for I,
// integer for F, integer for A) throws.
TEST(FormatMask, ItemOfTheWrongKindIsRejected) {
  EXPECT_THROW(FormatMask("(I5)").Apply({1.0f}), FormatError);
  EXPECT_THROW(FormatMask("(F5.1)").Apply({1}), FormatError);
  EXPECT_THROW(FormatMask("(A4)").Apply({1}), FormatError);
}

// WriteFormatted hands each record to the sink in order, including the empty record from the
// trailing slash.
TEST(FormatMask, WritesRecordsToASink) {
  RecordCollector sink;
  WriteFormatted(sink, "(' JOB',I6,' OK  ',/)", {12});
  EXPECT_EQ(sink.records, (Records{" JOB    12 OK  ", ""}));
}

// A sink that writes another record through a mask while it is handed one: the records of the
// outer write must come out unchanged.
class EchoingSink : public ListingSink {
 public:
  // The nested write runs inside this call, so its records land in the list between the outer
  // write's records.
  void Record(const std::string& text) override {
    records.push_back(text);
    if (text.rfind(" OUTER", 0) == 0) WriteFormatted(*this, "(' INNER',I3,/,' SECOND')", {7});
  }
  Records records;
};

TEST(FormatMask, ASinkMayWriteWhileItIsHandedRecords) {
  EchoingSink sink;
  // The outer write hands " OUTER  1" first, the nested write adds its two records, and the outer
  // write then resumes with " LAST  2.50" intact.
  WriteFormatted(sink, "(' OUTER',I3,/,' LAST',F6.2)", {1, 2.5});
  EXPECT_EQ(sink.records, (Records{" OUTER  1", " INNER  7", " SECOND", " LAST  2.50"}));
}

// The one-buffer editing against the plain text method (itself checked against the compiled
// Fortran reference in fortran_edit_test.cpp) on values of every magnitude.
TEST(FormatMask, FixedEditingAgreesWithTheTextReferenceOnRandomValues) {
  // A fixed seed draws the same 200000 values on every run, so a failure can be reproduced from
  // its message.
  std::mt19937_64 random(20261214);
  for (int n = 0; n < 200000; ++n) {
    // Values of every magnitude, ties of short decimals (x.5, x.25, ..), zeros of both signs.
    double value = 0;
    // The draw depends on n mod 4. Case 0 takes random bit patterns, with non-finite ones set to
    // zero. Case 1 scales integers in -1000000..1000000 by 2^0..2^-11. Case 2 takes 53-bit
    // integers scaled by 2^0..2^-79 and rounded to float. The default case takes multiples of 1/8
    // below 125 in either sign.
    switch (n % 4) {
      case 0: {
        const std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) value = 0.0;
        break;
      }
      case 1: value = std::ldexp(static_cast<double>(random() % 2000001) - 1000000.0, -static_cast<int>(random() % 12)); break;
      case 2: value = static_cast<float>(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80))); break;
      default: value = (random() % 2 ? -1.0 : 1.0) * static_cast<double>(random() % 1000) / 8.0; break;
    }
    // Every thousandth draw is overwritten with a signed zero, alternating +0.0 and -0.0, so both
    // zeros are covered.
    if (n % 1000 == 0) value = n % 2000 == 0 ? 0.0 : -0.0;
    // Widths 0..23, decimals 0..8 and scale factors -4..4 are drawn independently of the value.
    const int width = static_cast<int>(random() % 24);
    const int decimals = static_cast<int>(random() % 9);
    const int scale = static_cast<int>(random() % 9) - 4;
    // ASSERT stops at the first disagreement, and the message gives the value and descriptor
    // needed to rerun it.
    ASSERT_EQ(EditF(value, width, decimals, scale), EditFByStrings(value, width, decimals, scale))
        << value << " F" << width << "." << decimals << " scale " << scale;
  }
}

}  // namespace
}  // namespace kestrel::calc
