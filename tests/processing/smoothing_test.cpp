// Binomial smoothing and Fourier-filter smoothing.
#include <gtest/gtest.h>

#include <cmath>

#include "processing/fft.h"
#include "processing/numerics_support.h"
#include "processing/savgol.h"
#include "processing/smoothing.h"
#include "support/scripted_seams.h"

namespace kestrel::processing {
namespace {

using numerics_test::MaxDeviation;
using numerics_test::SetPattern;

class SmoothingTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetState(); }
  testing::ScriptedSeams seams;
};

double Binomial(long n, long k) {
  double c = 1;
  for (long j = 1; j <= k; ++j) c = c * static_cast<double>(n - k + j) / static_cast<double>(j);
  return c;
}

// ----- binomial -----

TEST_F(SmoothingTest, BinomialWeightsAreScaledBinomialCoefficients) {
  for (int16_t m : {3, 5, 15, 55, 105}) {
    SCOPED_TRACE(m);
    SetPattern(S().Yint, 200, [](long i) { return i; });
    ASSERT_TRUE(BinomSmooth(S().Yint, S().YYS, m));
    double sum = 0;
    for (long k = 1; k <= m; ++k) {
      const double expected = Binomial(m - 1, k - 1) / std::ldexp(1.0, m - 1);
      EXPECT_NEAR(S().SGCoef(k), expected, 1e-6 * expected + 1e-30) << k;
      sum += S().SGCoef(k);
    }
    EXPECT_NEAR(sum, 1, 1e-6);
  }
}

// Three points: interior (y(j-1) + 2 y(j) + y(j+1)) / 4, first (2 y(1) + y(2)) / 3, last
// (y(N-1) + 2 y(N)) / 3. Five points: first (6 y(1) + 4 y(2) + y(3)) / 11.
TEST_F(SmoothingTest, BinomialEndsUseTheWeightsWhosePointsExist) {
  auto y = [](long i) { return static_cast<double>((i * 17) % 13); };
  SetPattern(S().Yint, 40, y);
  ASSERT_TRUE(BinomSmooth(S().Yint, S().YYS, 3));
  for (long j = 2; j <= 39; ++j) {
    EXPECT_NEAR(S().YYS(j), (y(j - 1) + 2 * y(j) + y(j + 1)) / 4, 1e-5) << j;
  }
  EXPECT_NEAR(S().YYS(1), (2 * y(1) + y(2)) / 3, 1e-5);
  EXPECT_NEAR(S().YYS(40), (y(39) + 2 * y(40)) / 3, 1e-5);

  ASSERT_TRUE(BinomSmooth(S().Yint, S().YYS, 5));
  EXPECT_NEAR(S().YYS(1), (6 * y(1) + 4 * y(2) + y(3)) / 11, 1e-5);
  EXPECT_NEAR(S().YYS(2), (4 * y(1) + 6 * y(2) + 4 * y(3) + y(4)) / 15, 1e-5);
  EXPECT_NEAR(S().YYS(40), (6 * y(40) + 4 * y(39) + y(38)) / 11, 1e-5);
}

// An even count is a window with (m - 1)/2 points before the centre, the half rounded to
// even: 4 points reach 2 back and 1 ahead, 6 points 2 back and 3 ahead. The window never reads
// past the last point: a marker beyond it must not reach the smoothed curve.
TEST_F(SmoothingTest, BinomialEvenCountsUseAWindowOneLongerOnOneSide) {
  struct Case {
    const char* name;
    int16_t m;
    long before;  // points of the window before the centre
  };
  const Case cases[] = {
      {"4 points: half 1.5 rounds to 2", 4, 2},
      {"6 points: half 2.5 rounds to 2", 6, 2},
      {"8 points: half 3.5 rounds to 4", 8, 4},
      {"10 points: half 4.5 rounds to 4", 10, 4},
  };
  constexpr long kN = 30;
  auto y = [](long i) { return static_cast<double>((i * 17) % 13); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPattern(S().Yint, kN, y);
    for (long i = kN + 1; i <= kN + 10; ++i) S().Yint(i) = 1e6f;
    ASSERT_TRUE(BinomSmooth(S().Yint, S().YYS, c.m));
    for (long j = 1; j <= kN; ++j) {
      double weighted = 0, total = 0;
      for (long k = 1; k <= c.m; ++k) {
        const long i = j - c.before - 1 + k;
        if (i < 1 || i > kN) continue;
        const double w = Binomial(c.m - 1, k - 1);
        weighted += w * y(i);
        total += w;
      }
      EXPECT_NEAR(S().YYS(j), weighted / total, 1e-4) << j;
    }
  }
}

TEST_F(SmoothingTest, BinomialKeepsAConstantEverywhereAndALineInTheInterior) {
  struct Case {
    const char* name;
    int16_t npts, m;
    std::function<double(long)> curve;
    bool whole;  // compare at every point, else only in the interior
    double tolerance;
  };
  const Case cases[] = {
      {"constant, 15 points", 300, 15, [](long) { return 250.0; }, true, 1e-4},
      {"constant, 105 points on 105 points", 105, 105, [](long) { return 7.5; }, true, 1e-5},
      {"line, 15 points", 300, 15, [](long i) { return 3 + 0.5 * i; }, false, 1e-4},
      {"line, 105 points", 300, 105, [](long i) { return 1000 - 2.0 * i; }, false, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPattern(S().Yint, c.npts, c.curve);
    ASSERT_TRUE(BinomSmooth(S().Yint, S().YYS, c.m));
    const long n = (c.m - 1) / 2;
    const long first = c.whole ? 1 : n + 1;
    const long last = c.whole ? c.npts : c.npts - n;
    EXPECT_LT(MaxDeviation(S().YYS, first, last, c.curve), c.tolerance);
  }
}

TEST_F(SmoothingTest, BinomialRefusalsChangeNothing) {
  struct Case {
    const char* name;
    int16_t npts, m;
    const char* message;
  };
  const Case cases[] = {
      {"one point", 100, 1, "must be from 3 to 105"},
      {"two points", 100, 2, "must be from 3 to 105"},
      {"beyond the table", 200, 107, "must be from 3 to 105"},
      {"pattern shorter than the window", 14, 15, "the pattern has 14 points; at least 15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPattern(S().Yint, c.npts, [](long i) { return i; });
    S().YYS.fill(-3);
    S().SGCoef.fill(0.25f);
    seams.messages.clear();
    EXPECT_FALSE(BinomSmooth(S().Yint, S().YYS, c.m));
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_NE(seams.messages[0].prompt.find(c.message), std::string::npos)
        << seams.messages[0].prompt;
    for (long i = 1; i <= 200; ++i) ASSERT_EQ(S().YYS(i), -3) << i;
    for (long k = 1; k <= kCoefTableSize; ++k) ASSERT_EQ(S().SGCoef(k), 0.25f) << k;
  }
}

// ----- Fourier filter -----

TEST_F(SmoothingTest, FourierFilterKeepsAStraightLineAndAConstant) {
  struct Case {
    const char* name;
    int16_t npts, type;
    std::function<double(long)> curve;
  };
  const Case cases[] = {
      {"line, trapezoid", 1000, kTrapezoidFilter, [](long i) { return 20 + 0.125 * i; }},
      {"line, Gaussian", 1000, kGaussianFilter, [](long i) { return 20 + 0.125 * i; }},
      {"falling line, 1024 points (N = 4096)", 1024, kGaussianFilter,
       [](long i) { return 500 - 0.25 * i; }},
      {"constant, trapezoid", 777, kTrapezoidFilter, [](long) { return 42.0; }},
      {"line of two points", 2, kGaussianFilter, [](long i) { return 3.0 * i; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPattern(S().Yint, c.npts, c.curve, 0.05f);
    ASSERT_TRUE(FourierSmooth(S().Yint, S().YYS, c.type, 0.25f));
    EXPECT_LT(MaxDeviation(S().YYS, 1, c.npts, c.curve), 1e-4);
  }
}

// The window weight of spectrum entry k, as the filter defines it.
double TrapezoidWeight(long k, long K, long U) {
  if (k >= U) return 0;
  if (k <= K) return 1;
  return 2 - static_cast<double>(k) / static_cast<double>(K);
}

double GaussianWeight(long k, double w, double step, long N, long npts) {
  if (k > npts) return 0;
  const double x = static_cast<double>(k - 1) * w / (step * static_cast<double>(N));
  return std::exp(-4 * std::log(2.0) * x * x);
}

// A probe whose prepared sequence holds known spectral bins: on n = 0..Npts-1,
// r(n) = cos^4(pi n / N) (cos(2 pi p n / N) - cos(2 pi q n / N)). It starts at zero, is even
// about n = 0 and n = N, and is below 1e-10 where the filter's sequence is forced to zero
// (Npts = 1023, N = 2048), so its spectrum is exactly bins p-2..p+2 and q-2..q+2 with the
// weights 1/16, 1/4, 3/8, 1/4, 1/16 (cos^4 x = 3/8 + cos(2x)/2 + cos(4x)/8). The filtered curve
// is then the same sum with each bin b multiplied by the window weight of entry b + 1.
TEST_F(SmoothingTest, FourierWindowsPassAndStopTheirBins) {
  const int16_t npts = 1023;
  const long N = 2048;
  const float step = 0.05f;
  const float w = 0.25f;
  // Trapezoid: K = Int(1023 * 0.05 / 0.25) = Int(204.6) = 204, U = 408.
  const long K = 204, U = 408;
  const double spread[5] = {1 / 16.0, 1 / 4.0, 3 / 8.0, 1 / 4.0, 1 / 16.0};
  auto line = [](long i) { return 2 + 0.001 * i; };
  auto probe = [&](long p, long q, const std::function<double(long)>& weight) {
    return [=, &spread](long i) {
      const double n = static_cast<double>(i - 1);
      double v = 0;
      for (int j = -2; j <= 2; ++j) {
        v += spread[j + 2] * (weight(p + j + 1) * std::cos(2 * M_PI * (p + j) * n / N) -
                              weight(q + j + 1) * std::cos(2 * M_PI * (q + j) * n / N));
      }
      return line(i) + v;
    };
  };
  auto all_pass = [](long) { return 1.0; };
  auto trapezoid = [&](long k) { return TrapezoidWeight(k, K, U); };
  auto gaussian = [&](long k) { return GaussianWeight(k, w, step, N, npts); };
  struct Case {
    const char* name;
    int16_t type;
    long p, q;
    std::function<double(long)> weight;
  };
  const Case cases[] = {
      {"trapezoid: bins 48-52 pass, 698-702 stop", kTrapezoidFilter, 50, 700, trapezoid},
      {"trapezoid: bins 298-302 on the ramp, 98-102 pass", kTrapezoidFilter, 300, 100, trapezoid},
      {"trapezoid: bins at K and at U", kTrapezoidFilter, 204, 407, trapezoid},
      {"Gaussian: bins 203-207 about half weight (1 / (2 w) is bin 204.8)", kGaussianFilter, 205,
       20, gaussian},
      {"Gaussian: bins beyond Npts stop", kGaussianFilter, 60, 1020, gaussian},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPattern(S().Yint, npts, probe(c.p, c.q, all_pass), step);
    ASSERT_TRUE(FourierSmooth(S().Yint, S().YYS, c.type, w));
    EXPECT_LT(MaxDeviation(S().YYS, 1, npts, probe(c.p, c.q, c.weight)), 2e-6);
  }
  EXPECT_NEAR(GaussianWeight(206, w, step, N, npts), 0.5, 5e-3);  // bin 205 is near half
}

// The filter works on arrays of its own: the Fourier view that Save Data exports stays.
TEST_F(SmoothingTest, FourierFilterLeavesTheFourierViewAlone) {
  S().FFTLength = 8;
  for (auto* a : {&S().FourierAmp, &S().FourierPhase, &S().FourierRe, &S().FourierIm}) {
    a->redim(8);
    a->fill(1.5);
  }
  SetPattern(S().Yint, 500, [](long i) { return std::sin(i * 0.3) + 10; });
  ASSERT_TRUE(FourierSmooth(S().Yint, S().YYS, kGaussianFilter, 0.1f));
  EXPECT_EQ(S().FFTLength, 8);
  for (auto* a : {&S().FourierAmp, &S().FourierPhase, &S().FourierRe, &S().FourierIm}) {
    ASSERT_EQ(a->hi(), 8);
    for (long i = 1; i <= 8; ++i) EXPECT_EQ((*a)(i), 1.5);
  }
}

TEST_F(SmoothingTest, FourierFilterRefusalsChangeNothing) {
  struct Case {
    const char* name;
    int16_t npts, type;
    float w, step;
    const char* message;
  };
  const Case cases[] = {
      {"width 0", 100, kGaussianFilter, 0.0f, 0.02f, "width must be greater than 0"},
      {"negative width", 100, kTrapezoidFilter, -0.1f, 0.02f, "width must be greater than 0"},
      {"width not a number", 100, kGaussianFilter, std::nanf(""), 0.02f,
       "width must be greater than 0"},
      {"step 0", 100, kGaussianFilter, 0.1f, 0.0f, "step size of the pattern must not be 0"},
      {"type 0", 100, 0, 0.1f, 0.02f, "must be 1 (trapezoid) or 2 (Gaussian)"},
      {"type 3", 100, 3, 0.1f, 0.02f, "must be 1 (trapezoid) or 2 (Gaussian)"},
      {"one point", 1, kGaussianFilter, 0.1f, 0.02f, "the pattern has 1 point; at least 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPattern(S().Yint, c.npts, [](long i) { return i; }, c.step);
    S().YYS.fill(-2);
    seams.messages.clear();
    EXPECT_FALSE(FourierSmooth(S().Yint, S().YYS, c.type, c.w));
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_NE(seams.messages[0].prompt.find(c.message), std::string::npos)
        << seams.messages[0].prompt;
    for (long i = 1; i <= 100; ++i) ASSERT_EQ(S().YYS(i), -2) << i;
  }
}

// A width beyond the whole pattern (K = 0) passes nothing above the end-point line; a width so
// small that the cut-off overflows single precision weighs the spectrum like any K >= Npts.
TEST_F(SmoothingTest, TrapezoidAtTheExtremesOfTheWidth) {
  auto curve = [](long i) { return 5 + 0.1 * i + std::sin(0.7 * i); };
  SetPattern(S().Yint, 201, curve, 0.02f);
  ASSERT_TRUE(FourierSmooth(S().Yint, S().YYS, kTrapezoidFilter, 100.0f));
  const double first = S().Yint(1), last = S().Yint(201);
  EXPECT_LT(MaxDeviation(S().YYS, 1, 201,
                         [&](long i) { return first + (i - 1) * (last - first) / 200; }),
            1e-5);

  Curve wide_open;
  ASSERT_TRUE(FourierSmooth(S().Yint, wide_open, kTrapezoidFilter, 0.015f));  // K = 268
  ASSERT_TRUE(FourierSmooth(S().Yint, S().YYS, kTrapezoidFilter, 1e-38f));   // cut-off inf
  for (long i = 1; i <= 201; ++i) EXPECT_EQ(S().YYS(i), wide_open(i)) << i;
}

}  // namespace
}  // namespace kestrel::processing
