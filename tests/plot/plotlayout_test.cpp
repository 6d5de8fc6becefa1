// Main plot layout: the y axis (rounded top, small maxima, signed), the x axis in units of
// five, and the placement of hkl labels above the peak marks.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "plot/plotlayout.h"

using kestrel::HklPeak;
using kestrel::LayoutXAxis;
using kestrel::PlaceHklLabels;
using kestrel::SignedYAxis;
using kestrel::UnsignedYAxis;

namespace {

using Labels = std::array<std::string, 6>;

// One row of the unsigned-axis table: the name shown by SCOPED_TRACE, the largest curve value, the
// expected step between ticks, and the six labels expected at every second tick from 0 up to the
// top label at ten steps.
struct UnsignedCase {
  const char* name;
  // Held as float, as the plotted arrays hold it; the 4999.7 row shows the fraction is cut off
  // before the rounding rule runs.
  float max;
  double step;
  Labels labels;
};

// Steps and labels worked by hand from the rounding rule: the first digit plus the first two
// digits of Int(max), raised to a multiple of 5, give the top label over 10^(digits - 2).
const UnsignedCase kUnsigned[] = {
    {"max 1234: 1 + 12 = 13 -> 15", 1234, 150, {"     0", "   300", "   600", "   900", "  1200", "  1500"}},
    {"max 1000: 1 + 10 = 11 -> 15", 1000, 150, {"     0", "   300", "   600", "   900", "  1200", "  1500"}},
    {"max 87: 8 + 87 = 95", 87, 9.5, {"     0", "    19", "    38", "    57", "    76", "    95"}},
    {"max 12345: 13 -> 15, five digits", 12345, 1500, {"     0", "  3000", "  6000", "  9000", " 12000", " 15000"}},
    {"max 5000: 55", 5000, 550, {"     0", "  1100", "  2200", "  3300", "  4400", "  5500"}},
    {"max 4999.7 rounds down to 4999: 4 + 49 = 53 -> 55", 4999.7f, 550, {"     0", "  1100", "  2200", "  3300", "  4400", "  5500"}},
    // Below 10 the value is scaled to two digits first: 8 -> 80, 8 + 80 = 88 -> 90, top 9.
    {"max 8 scaled to 80", 8, 0.9, {"   0.0", "   1.8", "   3.6", "   5.4", "   7.2", "   9.0"}},
    // 0.9 -> 90, 9 + 90 = 99 -> 100, top 1.0.
    {"normalised max 0.9 scaled to 90", 0.9f, 0.1, {"   0.0", "   0.2", "   0.4", "   0.6", "   0.8", "   1.0"}},
    // 0 and below take the axis of 1: 10 -> 1 + 10 = 11 -> 15, top 1.5.
    {"max 0 drawn as max 1", 0, 0.15, {"   0.0", "   0.3", "   0.6", "   0.9", "   1.2", "   1.5"}},
    {"negative max drawn as max 1", -42, 0.15, {"   0.0", "   0.3", "   0.6", "   0.9", "   1.2", "   1.5"}},
    // 0.0123 -> 12.3: 1 + 12 = 13 -> 15, top 0.015; label step 0.003.
    {"max 0.0123 scaled to 12", 0.0123f, 0.0015, {" 0.000", " 0.003", " 0.006", " 0.009", " 0.012", " 0.015"}},
};

}  // namespace

// Each row checks the step, the labels and the transform. Scale is 1000 / step, so the ten steps
// from 0 to the top label fill 10000 plot units: for max 1234 the step is 150, the scale 6.667,
// and the 1500 label lands at 10000.
TEST(UnsignedYAxis, RoundedTopStepAndLabels) {
  for (const UnsignedCase& c : kUnsigned) {
    SCOPED_TRACE(c.name);
    const auto axis = UnsignedYAxis(c.max);
    ASSERT_TRUE(axis.has_value());
    EXPECT_FALSE(axis->signedAxis);
    // The tolerance scales with the step, since steps such as 0.9 or 0.0015 have no exact double
    // value.
    EXPECT_NEAR(axis->step, c.step, c.step * 1e-9);
    EXPECT_EQ(axis->labels, c.labels);
    EXPECT_FLOAT_EQ(axis->scale, static_cast<float>(1000.0 / c.step));
    // An unsigned axis puts zero at the bottom of the frame, so it needs no offset.
    EXPECT_EQ(axis->offset, 0.0f);
    // Zero and negative maxima are compared against 1, the value their axis is built for.
    EXPECT_GE(10 * axis->step, c.max > 0 ? c.max : 1.0f) << "the top label covers the curve";
  }
}

// A value that cannot be laid out gives an empty optional, never a partial axis.
TEST(UnsignedYAxis, RefusesWhatCannotBeLaidOut) {
  EXPECT_FALSE(UnsignedYAxis(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(UnsignedYAxis(std::numeric_limits<float>::infinity()));
  // 3e9 is above the largest 32-bit signed integer, about 2.147e9, so its integer part cannot be
  // taken.
  EXPECT_FALSE(UnsignedYAxis(3e9f)) << "beyond the 32-bit integer part";
}

// Worked example: for 95 and -40, A = 95 and 95 / 9 = 10.56, so Int gives 10. The range is (10 +
// 1) * 20 = 220 and the step 22. The first label, at c = 0, reads (0 - 5000) * 22 / 1000 = -110.
TEST(SignedYAxis, RangeAboutZero) {
  struct Case {
    const char* name;
    float max, min;
    double step;
    Labels labels;
  };
  // Range (Int(A/9) + 1) * 20, step range / 10; labels (c - 5000) * s / 1000.
  const Case cases[] = {
      {"derivative -7.5..3.2", 3.2f, -7.5f, 2, {"   -10", "    -6", "    -2", "     2", "     6", "    10"}},
      {"derivative -0.3..0.5: four decimals", 0.5f, -0.3f, 2,
       {"-10.0000", "-6.0000", "-2.0000", "2.0000", "6.0000", "10.0000"}},
      {"derivative -40..95: A = 95, Int(10.6) = 10", 95, -40, 22, {"  -110", "   -66", "   -22", "    22", "    66", "   110"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes the largest value first and the smallest second.
    const auto axis = SignedYAxis(c.max, c.min);
    ASSERT_TRUE(axis.has_value());
    EXPECT_TRUE(axis->signedAxis);
    // These steps are whole numbers, so an exact comparison holds.
    EXPECT_DOUBLE_EQ(axis->step, c.step);
    EXPECT_EQ(axis->labels, c.labels);
    EXPECT_EQ(axis->offset, 5000.0f) << "zero sits at the middle of the frame";
  }
}

// The first label is the first x rounded down to the grid, and the last is the last x rounded up.
// For 19.9143..52.375 the axis starts at 15 and ends at 15 + 8 * 5 = 55.
TEST(XAxis, LabelsInUnitsOfFive) {
  struct Case {
    const char* name;
    float first, last;
    double firstLabel, step;
    // Count of steps between labels, one less than the count of labels.
    int intervals;
    std::vector<std::string> labels;  // mask "##0": neither trimmed nor padded
  };
  const Case cases[] = {
      {"10.02..79.98: F 2, G 16, D 10", 10.02f, 79.98f, 10, 10, 7,
       {"10", "20", "30", "40", "50", "60", "70", "80"}},
      {"20..50: 30 units, D 5", 20, 50, 20, 5, 6, {"20", "25", "30", "35", "40", "45", "50"}},
      {"5..60: starts at the first x rounded down to 5, not at a multiple of 10", 5, 60, 5, 10, 6,
       {"5", "15", "25", "35", "45", "55", "65"}},
      {"26.3..33.7: span below 10, unit steps", 26.3f, 33.7f, 26, 1, 8,
       {"26", "27", "28", "29", "30", "31", "32", "33", "34"}},
      // The last label is the last x rounded up to the label grid: the curve ends in the frame.
      {"19.9143..52.375 (nacl.xrd): ends at 55, not 50", 19.9143f, 52.375f, 15, 5, 8,
       {"15", "20", "25", "30", "35", "40", "45", "50", "55"}},
      {"12..72: G 15, D 10, ends at 80, not 70", 12, 72, 10, 10, 7,
       {"10", "20", "30", "40", "50", "60", "70", "80"}},
      {"20.3..20.4 within one unit: one interval, 20 to 21", 20.3f, 20.4f, 20, 1, 1, {"20", "21"}},
      {"20..50.000004: single-precision noise above a label keeps it", 20, 50.000004f, 20, 5, 6,
       {"20", "25", "30", "35", "40", "45", "50"}},
      {"26.3..33.2: span below 10, ends at 34, not 33", 26.3f, 33.2f, 26, 1, 8,
       {"26", "27", "28", "29", "30", "31", "32", "33", "34"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto axis = LayoutXAxis(c.first, c.last);
    ASSERT_TRUE(axis.has_value());
    EXPECT_DOUBLE_EQ(axis->first, c.firstLabel);
    EXPECT_DOUBLE_EQ(axis->step, c.step);
    EXPECT_EQ(axis->intervals, c.intervals);
    EXPECT_EQ(axis->labels, c.labels);
    // The first label maps to X = 0 and the last to X = 10000.
    EXPECT_NEAR(c.firstLabel * axis->scale - axis->offset, 0, 1e-2);
    EXPECT_NEAR((c.firstLabel + c.intervals * c.step) * axis->scale - axis->offset, 10000, 1e-2);
    // The whole curve lies inside the frame.
    EXPECT_LE(c.firstLabel, c.first);
    // The 1e-5 slack lets 50.000004 still end on the 50 label instead of pushing the axis on to
    // 55.
    EXPECT_GE(c.firstLabel + c.intervals * c.step, c.last - 1e-5);
  }
}

// No axis without a positive span: equal ends, descending ends and a NaN end are all refused. So
// is the 2e8 span the row marks as beyond 16-bit intervals.
TEST(XAxis, RefusesARangeWithoutAnInterval) {
  struct Case {
    const char* name;
    float first, last;
  };
  const Case cases[] = {
      {"a single x", 42, 42},
      {"descending x", 60, 5},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), 40},
      {"beyond 16-bit intervals", -1e8f, 1e8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(LayoutXAxis(c.first, c.last).has_value());
  }
}

// Traced for the climbing run: a starts at 7000 + 700 = 7700, and b and c are set 800 above their
// neighbour at 8500 and 9300. d would reach 10100, past 9400, so it goes 150 right and 800 down to
// (3240, 9300).
TEST(HklLabels, LiftRule) {
  struct Case {
    const char* name;
    // Given in the list's order; each label is compared with the one placed before it.
    std::vector<HklPeak> peaks;
    std::vector<QPointF> places;
  };
  // Each label starts at (X - 60, Y + 700); worked by hand from the lift rule.
  const Case cases[] = {
      {"lone label", {{3000, 2000, "111"}}, {{2940, 2700}}},
      {"two matched peaks 100 apart, tops 300 apart: lifted 800 above the first",
       {{3000, 2000, "111"}, {3100, 2300, "200"}}, {{2940, 2700}, {3040, 3500}}},
      {"a run of close labels climbs 800 each until past 9400, then 150 right and 800 down",
       {{3000, 7000, "a"}, {3050, 7300, "b"}, {3100, 7600, "c"}, {3150, 7900, "d"}},
       {{2940, 7700}, {2990, 8500}, {3040, 9300}, {3090 + 150, 10100 - 800}}},
      {"a label 800 or more above the previous one stays where it starts",
       {{3000, 7000, "a"}, {3050, 7000, "b"}, {3100, 7000, "c"}},
       {{2940, 7700}, {2990, 8500}, {3040, 7700}}},
      {"a * label is never lifted but the next one is compared with it",
       {{3000, 2000, "111"}, {3050, 2000, "*"}, {3100, 2000, "220"}},
       {{2940, 2700}, {2990, 2700}, {3040, 3500}}},
      {"far apart: no lift", {{3000, 2000, "111"}, {3300, 2000, "200"}}, {{2940, 2700}, {3240, 2700}}},
      {"a label starting above 9400 moves right and down without a neighbour",
       {{5000, 9000, "311"}}, {{5090, 8900}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument, -60, is the horizontal shift seen in every expected place, X - 60.
    EXPECT_EQ(PlaceHklLabels(c.peaks, -60), c.places);
  }
}
