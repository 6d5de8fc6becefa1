// Adaptive smoothing: the blend of its two smoothings by their difference against the noise level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "processing/adaptive.h"
#include "processing/pattern_builders.h"
#include "processing/savgol.h"
#include "processing/smoothing.h"
#include "store/state.h"
#include "support/scripted_seams.h"

namespace kestrel::testing {
namespace {

// The two smoothings that the blend starts from, made by the routines it is built on.
struct Smoothings {
  // The references come from the same binomial and Savitzky-Golay routines the blend is built on.
  // The tests compare the blend against them, not against fixed numbers.
  std::unique_ptr<Curve> heavy = std::make_unique<Curve>();  // binomial over 3m
  std::unique_ptr<Curve> light = std::make_unique<Curve>();  // Savitzky-Golay over m, order 2
  // The largest |light - heavy| over points 1..Npts. The blend divides by its square.
  float dmax = 0;
};

// EXPECT rather than ASSERT, because a fatal assertion cannot return from a value-returning
// helper.
Smoothings Reference(const Curve& source, int16_t m) {
  Smoothings r;
  EXPECT_TRUE(processing::BinomSmooth(source, *r.heavy, static_cast<int16_t>(3 * m)).ok);
  EXPECT_TRUE(processing::SavgolSmooth(source, *r.light, m, 2).ok);
  for (long i = 1; i <= S().Npts; ++i) r.dmax = std::max(r.dmax, std::fabs((*r.light)(i) - (*r.heavy)(i)));
  return r;
}

// Each test starts from reset state holding the noisy-peak pattern.
class AdaptiveSmoothing : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    FillNoisyPeaks();
  }
  ScriptedSeams seams_;
};

TEST_F(AdaptiveSmoothing, NoiseLevelAboveEveryDifferenceGivesTheBinomialSmoothing) {
  State& s = S();
  const Smoothings ref = Reference(s.Yint, 7);
  ASSERT_GT(ref.dmax, 0.0f);
  // With a level of twice dmax no difference reaches it, so YYR is the binomial curve and YYD is
  // zero throughout.
  ASSERT_TRUE(processing::AdaptiveSmooth(s.Yint, s.YYR, 7, ref.dmax * 2).ok);
  for (long i = 1; i <= s.Npts; ++i) {
    EXPECT_FLOAT_EQ(s.YYR(i), (*ref.heavy)(i)) << i;
    EXPECT_FLOAT_EQ(s.YYD(i), 0.0f) << i;
  }
}

TEST_F(AdaptiveSmoothing, NoiseLevelZeroWeighsByTheSquaredRelativeDifference) {
  State& s = S();
  const Smoothings ref = Reference(s.Yint, 7);
  ASSERT_TRUE(processing::AdaptiveSmooth(s.Yint, s.YYR, 7, 0).ok);
  long largest = 1;
  for (long i = 1; i <= s.Npts; ++i) {
    const double a = (*ref.heavy)(i), b = (*ref.light)(i);
    // a + (b - a)^3 / dmax^2
    EXPECT_NEAR(s.YYR(i), a + (b - a) * (b - a) * (b - a) / (double(ref.dmax) * ref.dmax), 1e-3) << i;
    EXPECT_FLOAT_EQ(s.YYD(i), (*ref.light)(i) - (*ref.heavy)(i)) << i;
    // The point with the largest difference has weight 1, so there YYR equals the Savitzky-Golay
    // value.
    if (std::fabs(b - a) == ref.dmax) largest = i;
  }
  EXPECT_FLOAT_EQ(s.YYR(largest), (*ref.light)(largest));  // full Savitzky-Golay weight
}

TEST_F(AdaptiveSmoothing, DerivativeCurveKeepsTheThresholdedDifference) {
  State& s = S();
  const Smoothings ref = Reference(s.Yint, 9);
  // A quarter of dmax splits the points into both branches below.
  const float level = ref.dmax / 4;
  ASSERT_TRUE(processing::AdaptiveSmooth(s.Yint, s.YYR, 9, level).ok);
  int kept = 0, cleared = 0;
  for (long i = 1; i <= s.Npts; ++i) {
    const float difference = (*ref.light)(i) - (*ref.heavy)(i);
    if (std::fabs(difference) < level) {
      EXPECT_FLOAT_EQ(s.YYD(i), 0.0f) << i;
      EXPECT_FLOAT_EQ(s.YYR(i), (*ref.heavy)(i)) << i;
      ++cleared;
    } else {
      EXPECT_FLOAT_EQ(s.YYD(i), difference) << i;
      ++kept;
    }
  }
  // Both branches must occur, or the loop would test only one rule.
  EXPECT_GT(kept, 0);
  EXPECT_GT(cleared, 0);
}

TEST_F(AdaptiveSmoothing, SmoothingsThatAgreeEverywhereGiveTheBinomialValueWithoutDividingByZero) {
  State& s = S();
  // An empty curve: both smoothings are exactly 0, so the largest difference is 0.
  for (long i = 1; i <= s.Npts; ++i) s.Yint(i) = 0;
  // With dmax = 0 the weight would be 0 / 0. The routine must give the binomial value instead.
  ASSERT_TRUE(processing::AdaptiveSmooth(s.Yint, s.YYR, 7, 0).ok);
  for (long i : {1L, 150L, 300L}) {
    EXPECT_EQ(s.YYR(i), 0.0f) << i;  // not NaN
    EXPECT_EQ(s.YYD(i), 0.0f) << i;
  }
}

struct RefusedRow {
  const char* name;
  int16_t m;
  int16_t npts;
};

// m = 37 needs a binomial window of 111. m = 9 needs 27 points, more than the 20 available.
constexpr RefusedRow kRefused[] = {
    {"three times the points beyond the coefficient table", 37, 300},
    {"even window whose half rounds up: Savitzky-Golay refuses", 4, 300},
    {"window of one point", 1, 300},
    {"negative window", -5, 300},
    {"binomial window longer than the pattern", 9, 20},
};

TEST_F(AdaptiveSmoothing, RefusedArgumentsChangeNoCurve) {
  for (const auto& row : kRefused) {
    SCOPED_TRACE(row.name);
    State& s = S();
    s.Npts = row.npts;
    // Sentinels that a refused call must leave unchanged.
    for (long i = 1; i <= s.Npts; ++i) {
      s.YYR(i) = -3;
      s.YYD(i) = -4;
    }
    seams_.messages.clear();
    EXPECT_FALSE(processing::AdaptiveSmooth(s.Yint, s.YYR, row.m, 10).ok);
    // Exactly one message per refusal.
    EXPECT_EQ(seams_.messages.size(), 1u);
    EXPECT_FLOAT_EQ(s.YYR(5), -3.0f);
    EXPECT_FLOAT_EQ(s.YYD(5), -4.0f);
  }
}

}  // namespace
}  // namespace kestrel::testing
