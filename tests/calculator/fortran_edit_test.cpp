// Number editing checked against gfortran: Fw.d with scale factors, Iw, list-directed records.
//
// The expected texts in fixtures/fortran_edit.txt were written once by gfortran from
// fixtures/fortran_edit.f90 (see the comment at its top); every line names its value by its
// exact bits, so the comparison involves no decimal reading.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "calculator/fmtmask.h"

namespace kestrel::calc {
namespace {

float FloatFromBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double DoubleFromBits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string Bracketed(const std::string& line) {
  const std::size_t open = line.find('[');
  const std::size_t close = line.rfind(']');
  return line.substr(open + 1, close - open - 1);
}

TEST(FortranEditing, MatchesGfortranForEveryFixtureLine) {
  std::ifstream in(std::string(KESTREL_CALC_FIXTURES) + "/fortran_edit.txt");
  ASSERT_TRUE(in) << "fixture missing";
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "F" || kind == "G") {
      int width, decimals, scale;
      std::string hex;
      fields >> width >> decimals >> scale >> hex;
      const double value = kind == "F" ? FloatFromBits(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)))
                                       : DoubleFromBits(std::stoull(hex, nullptr, 16));
      EXPECT_EQ(EditF(value, width, decimals, scale), Bracketed(line)) << line;
    } else if (kind == "I") {
      int width;
      long value;
      fields >> width >> value;
      EXPECT_EQ(EditI(static_cast<std::int32_t>(value), width), Bracketed(line)) << line;
    } else if (kind == "L" || kind == "M") {
      std::string hex;
      fields >> hex;
      std::string record;
      ASSERT_TRUE(std::getline(in, record));
      const FItem item = kind == "L" ? FItem(FloatFromBits(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16))))
                                     : FItem(DoubleFromBits(std::stoull(hex, nullptr, 16)));
      EXPECT_EQ(ListDirected({item}), record) << line;
    } else {
      ADD_FAILURE() << "unknown fixture line " << line;
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// The cases the listings depend on most, spelled out (same source: gfortran).
TEST(FortranEditing, NamedCases) {
  struct Case {
    const char* name;
    double value;
    int width, decimals, scale;
    const char* expected;
  };
  const Case cases[] = {
      {"tie rounds to even down", 0.125f, 5, 2, 0, " 0.12"},
      {"tie rounds to even up", 0.375f, 5, 2, 0, " 0.38"},
      {"negative rounding to zero keeps sign", -0.001f, 5, 2, 0, "-0.00"},
      {"no room for leading zero", 0.5f, 3, 2, 0, ".50"},
      {"negative without leading zero", -0.5f, 4, 2, 0, "-.50"},
      {"overflow gives asterisks", -0.5f, 3, 2, 0, "***"},
      {"zero decimals", 3.0f, 5, 0, 0, "   3."},
      {"exact binary value of float", 123456789.0f, 12, 1, 0, " 123456792.0"},
      {"scale factor 3P", 0.0123456f, 6, 1, 3, "  12.3"},
      {"1/d2 of 100 overflows F7.4", 100.0f, 7, 4, 0, "*******"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditF(c.value, c.width, c.decimals, c.scale), c.expected) << c.name;
  }
}

TEST(FortranEditing, ListDirectedMixesTextAndNumbers) {
  // gfortran: print *, 'ABC', 1.5 / print *, 1, 'A' / print *, 'A', 'B' / print *, -7, 2
  EXPECT_EQ(ListDirected({"ABC", 1.5f}), " ABC   1.50000000    ");
  EXPECT_EQ(ListDirected({1, "A"}), "           1 A");
  EXPECT_EQ(ListDirected({"A", "B"}), " AB");
  EXPECT_EQ(ListDirected({-7, 2}), "          -7           2");
  EXPECT_EQ(ListDirected({1.5f, "A"}), "   1.50000000     A");
}

}  // namespace
}  // namespace kestrel::calc
