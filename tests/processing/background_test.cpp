// Sonneveld background: pickup points, passes, linear join and subtraction.
#include <gtest/gtest.h>

#include "processing/background.h"
#include "processing/numerics_support.h"
#include "support/scripted_seams.h"

namespace kestrel::processing {
namespace {

using numerics_test::SetPattern;

class BackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetState(); }
  testing::ScriptedSeams seams;
};

// Ten points, four pickup points: a = 10 \ 4 = 2, pickup points 1, 3, 5, 7, the last slot
// point 10, and points 9 and 10 beyond n * a = 8.
//   s       = 4 6 10 8 5 7 12 6 5 6
//   P       = s(1) s(3) s(5) s(7) s(10) = 4 10 5 12 6
// No pass: b(j) joins the pickup values; b(9) = (1 * P5 + 1 * P4) / 2 = 9 (anchored at P4 at
// point 8), b(10) = (2 * P5 + 0 * P4) / 2 = 6.
//   b       = 4 7 10 7.5 5 8.5 12 9 9 6
//   YYC     = 0 0 0 .5 0 0 0 0 0 0          (negative differences become 0)
// One pass: P2 = min(10, (4 + 5) / 2) = 4.5; P3 stays 5 (mean (4.5 + 12) / 2 = 8.25);
// P4 = min(12, (5 + 6) / 2) = 5.5; P5 = (P2 + P3 + P4) / 3 = 5.
//   P       = 4 4.5 5 5.5 5
//   b       = 4 4.25 4.5 4.75 5 5.25 5.5 5.25 5.25 5
//   YYC     = 0 1.75 5.5 3.25 0 1.75 6.5 .75 0 1
TEST_F(BackgroundTest, TenPointsWorkedByHand) {
  const float s[] = {4, 6, 10, 8, 5, 7, 12, 6, 5, 6};
  struct Case {
    const char* name;
    int16_t passes;
    std::vector<float> background, removed;
  };
  const Case cases[] = {
      {"no pass: the straight-line join", 0, {4, 7, 10, 7.5f, 5, 8.5f, 12, 9, 9, 6},
       {0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0}},
      {"one pass", 1, {4, 4.25f, 4.5f, 4.75f, 5, 5.25f, 5.5f, 5.25f, 5.25f, 5},
       {0, 1.75f, 5.5f, 3.25f, 0, 1.75f, 6.5f, 0.75f, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPattern(S().Yint, 10, [&](long i) { return s[i - 1]; });
    ASSERT_TRUE(BackgrndSub(S().Yint, S().YYB, 4, c.passes));
    for (long j = 1; j <= 10; ++j) {
      EXPECT_EQ(S().YYB(j), c.background[static_cast<std::size_t>(j - 1)]) << j;
      EXPECT_EQ(S().YYC(j), c.removed[static_cast<std::size_t>(j - 1)]) << j;
    }
  }
  EXPECT_TRUE(seams.messages.empty());
}

// Nine points, three pickup points: a = 3 and no point beyond n * a; the last stretch ends at
// j = 9 with b = (P3 + 2 * P4) / 3 = (12 + 2 * 5) / 3 = 22/3, not P4 = 5.
TEST_F(BackgroundTest, WhenThePointsAreAMultipleTheLastStretchStopsShortOfTheLastSlot) {
  const float s[] = {4, 6, 10, 8, 5, 7, 12, 6, 5};
  SetPattern(S().Yint, 9, [&](long i) { return s[i - 1]; });
  ASSERT_TRUE(BackgrndSub(S().Yint, S().YYB, 3, 0));
  EXPECT_FLOAT_EQ(S().YYB(9), 22.0f / 3.0f);
  EXPECT_FLOAT_EQ(S().YYB(8), (2 * 12.0f + 5.0f) / 3.0f);
  EXPECT_EQ(S().YYC(1), 0);
}

TEST_F(BackgroundTest, FlatCurveGivesAFlatBackgroundAndNothingAboveIt) {
  SetPattern(S().Yint, 1000, [](long) { return 123.5; });
  ASSERT_TRUE(BackgrndSub(S().Yint, S().YYB, 150, 50));
  for (long j = 1; j <= 1000; ++j) {
    ASSERT_EQ(S().YYB(j), 123.5f) << j;
    ASSERT_EQ(S().YYC(j), 0) << j;
  }
}

// A peak covering a pickup point is pulled down to its neighbours within a few passes; the
// background then stays flat under it and the whole peak is left in YYC.
TEST_F(BackgroundTest, PeakOnAPickupPointSinksOntoTheBackground) {
  SetPattern(S().Yint, 100, [](long i) { return (i >= 40 && i <= 42) ? 1000.0 : 10.0; });
  ASSERT_TRUE(BackgrndSub(S().Yint, S().YYB, 10, 30));  // pickup points 1, 11, ..., 41, ...
  for (long j = 1; j <= 100; ++j) EXPECT_NEAR(S().YYB(j), 10, 1e-3) << j;
  EXPECT_NEAR(S().YYC(41), 990, 1e-3);
  EXPECT_NEAR(S().YYC(20), 0, 1e-3);
}

TEST_F(BackgroundTest, SourceYYCGivesTheSameResultAsACopy) {
  auto curve = [](long i) { return 50 + 0.2 * i + ((i % 17 == 0) ? 300 : 0) + (i * 7 % 5); };
  SetPattern(S().Yint, 500, curve);
  ASSERT_TRUE(BackgrndSub(S().Yint, S().YYB, 25, 10));
  const Curve from_copy_b = S().YYB;
  const Curve from_copy_c = S().YYC;
  SetPattern(S().YYC, 500, curve);
  ASSERT_TRUE(BackgrndSub(S().YYC, S().YYB, 25, 10));
  for (long j = 1; j <= 500; ++j) {
    ASSERT_EQ(S().YYB(j), from_copy_b(j)) << j;
    ASSERT_EQ(S().YYC(j), from_copy_c(j)) << j;
  }
}

TEST_F(BackgroundTest, RefusedPickupCountsChangeNothing) {
  struct Case {
    const char* name;
    int16_t npts, n;
    const char* message;
  };
  const Case cases[] = {
      {"two pickup points", 100, 2, "pickup count 2 must be from 3 to 999"},
      {"negative count", 100, -5, "pickup count -5 must be from 3 to 999"},
      {"one thousand", 1500, 1000, "pickup count 1000 must be from 3 to 999"},
      {"more than the points", 149, 150, "must not exceed the 149 points of the pattern"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPattern(S().Yint, c.npts, [](long i) { return i; });
    S().YYB.fill(-1);
    S().YYC.fill(-2);
    seams.messages.clear();
    EXPECT_FALSE(BackgrndSub(S().Yint, S().YYB, c.n, 10));
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_NE(seams.messages[0].prompt.find(c.message), std::string::npos)
        << seams.messages[0].prompt;
    for (long j = 1; j <= kMaxPoints; ++j) {
      ASSERT_EQ(S().YYB(j), -1) << j;
      ASSERT_EQ(S().YYC(j), -2) << j;
    }
  }
}

}  // namespace
}  // namespace kestrel::processing
