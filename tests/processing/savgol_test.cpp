// Savitzky-Golay coefficients, smoothing and derivatives, and the integer minimum.
#include <gtest/gtest.h>

#include <cmath>

#include "processing/numerics_support.h"
#include "processing/savgol.h"
#include "support/scripted_seams.h"

namespace kestrel::processing {
namespace {

using numerics_test::FixtureLines;
using numerics_test::MaxDeviation;
using numerics_test::Number;
using numerics_test::SetPattern;
using numerics_test::Words;

class SavgolTest : public ::testing::Test {
 protected:
  // ResetState runs before each test so the shared state reached through S() (Yint, YYS, YYD,
  // SGCoef, Npts) starts fresh, and a pattern or coefficient table from one test cannot leak into
  // the next.
  void SetUp() override { ResetState(); }
  // Records every message the code under test shows, with its prompt and buttons; the tests clear
  // it per case and then count the entries.
  testing::ScriptedSeams seams;
};

TEST_F(SavgolTest, IMinTable) {
  struct Case {
    int16_t a, b, expected;
  };
  // Covers both argument orders, a tie, a negative value and neighbouring values; each row's
  // expected value is the smaller of a and b.
  const Case cases[] = {{3, 5, 3}, {5, 3, 3}, {4, 4, 4}, {-2, 1, -2}, {10, 9, 9}};
  for (const Case& c : cases) EXPECT_EQ(IMin(c.a, c.b), c.expected) << c.a << ", " << c.b;
}

// (count - 1) / 2 rounded half to even: odd counts are exact, even ones go to the even half.
TEST_F(SavgolTest, HalfWindowTable) {
  struct Case {
    int16_t count, half;
  };
  const Case cases[] = {{9, 4}, {105, 52}, {3, 1}, {1, 0}, {4, 2},   // 1.5 -> 2
                        {6, 2},                                      // 2.5 -> 2
                        {8, 4},                                      // 3.5 -> 4
                        {0, 0},                                      // -0.5 -> 0
                        {-2, -2}};                                   // -1.5 -> -2
  for (const Case& c : cases) EXPECT_EQ(HalfWindow(c.count), c.half) << c.count;
}

// scipy.signal.savgol_coeffs(np, m, deriv=ld, delta=1, use='dot') / ld!, or exact rational
// weights at order 10 where scipy itself is off (fixtures/savgol_reference.txt), to 1e-6 of the
// largest coefficient.
TEST_F(SavgolTest, CoefficientsAgreeWithScipy) {
  // The fixture holds a "case np m ld label" line, then np numbers one per line, then a line
  // "end"; the loop below consumes one such block per pass.
  const auto lines = FixtureLines("savgol_reference.txt");
  int cases = 0;
  // at advances inside the body rather than in the for header, because each block uses a different
  // number of lines (np + 2).
  for (std::size_t at = 0; at < lines.size();) {
    const auto head = Words(lines[at++]);
    ASSERT_EQ(head.at(0), "case");
    const auto np = static_cast<int16_t>(Number(head.at(1)));
    const auto m = static_cast<int16_t>(Number(head.at(2)));
    const auto ld = static_cast<int16_t>(Number(head.at(3)));
    SCOPED_TRACE("np " + std::to_string(np) + ", m " + std::to_string(m) + ", ld " +
                 std::to_string(ld) + ", " + head.at(4));
    std::vector<double> reference;
    // lines.at throws if the file ends without "end", so a cut fixture fails instead of reading
    // past the vector.
    for (; lines.at(at) != "end"; ++at) reference.push_back(Number(lines[at]));
    // Steps over the "end" line so the next pass starts on the next "case" line.
    ++at;
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(np));
    double largest = 0;
    // The tolerance scales with the largest weight: a case whose largest coefficient is 0.5 allows
    // an error of 5e-7.
    for (double v : reference) largest = std::max(largest, std::abs(v));

    CoefTable c;
    // 99 marks slots that Savgol must not write; only slots 1..np may change.
    c.fill(99);
    // Integer division gives the centred window, e.g. np 25 gives 12 points on each side of the
    // centre.
    const int16_t half = static_cast<int16_t>((np - 1) / 2);
    ASSERT_TRUE(Savgol(c, np, half, half, ld, m));
    // CoefTable is indexed from 1, so c(k) pairs with reference[k - 1].
    for (long k = 1; k <= np; ++k) {
      EXPECT_NEAR(c(k), reference[static_cast<std::size_t>(k - 1)], 1e-6 * largest) << k;
    }
    // A window as long as the table (np == kCoefTableSize) has no slot np + 1 left to check.
    if (np < kCoefTableSize) {
      EXPECT_EQ(c(np + 1), 99) << "beyond the window stays";
    }
    ++cases;
  }
  // Confirms the whole fixture was read; adding a block to the file means raising this count.
  EXPECT_EQ(cases, 14);
  EXPECT_TRUE(seams.messages.empty());
}

// Small windows whose weights are exact fractions (Savitzky and Golay's tables).
TEST_F(SavgolTest, ExactSmallWindowsTable) {
  struct Case {
    const char* name;
    int16_t np, m, ld;
    std::vector<double> weights;
  };
  // The first-derivative weights are k / 10 for k = -2..2, so a line of slope 1 gives the sum of
  // k*k/10 = 10/10 = 1.
  const Case cases[] = {
      {"5 points, order 2, smoothing", 5, 2, 0,
       {-3 / 35.0, 12 / 35.0, 17 / 35.0, 12 / 35.0, -3 / 35.0}},
      {"5 points, order 2, first derivative", 5, 2, 1, {-0.2, -0.1, 0, 0.1, 0.2}},
      {"5 points, order 2, second derivative / 2", 5, 2, 2,
       {2 / 14.0, -1 / 14.0, -2 / 14.0, -1 / 14.0, 2 / 14.0}},
      {"7 points, order 4, smoothing", 7, 4, 0,
       {5 / 231.0, -30 / 231.0, 75 / 231.0, 131 / 231.0, 75 / 231.0, -30 / 231.0, 5 / 231.0}},
      {"order 0: moving average", 7, 0, 0, std::vector<double>(7, 1 / 7.0)},
      {"3 points, order 2: the fit passes through every point", 3, 2, 0, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Left unfilled, since only slots 1..np are compared.
    CoefTable table;
    const int16_t half = static_cast<int16_t>((c.np - 1) / 2);
    ASSERT_TRUE(Savgol(table, c.np, half, half, c.ld, c.m));
    for (long k = 1; k <= c.np; ++k) {
      // Tight enough that a weight off by a small fraction, such as 1/231, fails.
      EXPECT_NEAR(table(k), c.weights[static_cast<std::size_t>(k - 1)], 2e-7) << k;
    }
  }
}

// Every refused argument set leaves the table as it was and shows one message.
TEST_F(SavgolTest, RefusedArgumentsLeaveTheTableUnchanged) {
  struct Case {
    const char* name;
    // Same order as Savgol's arguments after the table: np, nl, nr, ld, m.
    int16_t np, nl, nr, ld, m;
    const char* message;  // the whole message, or a part that names the limit
  };
  // Each row breaks exactly one rule, e.g. the first asks for nl + nr + 1 = 5 points from np 4,
  // and the last for 107 points in a 105-slot table.
  const Case cases[] = {
      {"window longer than np", 4, 2, 2, 0, 2, kMsgSavgolBadArgs},
      {"no point left", 3, 0, 2, 0, 2, kMsgSavgolBadArgs},
      {"no point right", 3, 2, 0, 0, 2, kMsgSavgolBadArgs},
      {"derivative above the order", 9, 4, 4, 3, 2, kMsgSavgolBadArgs},
      {"order above 10", 25, 12, 12, 0, 11, kMsgSavgolBadArgs},
      {"order above the window", 5, 2, 2, 0, 5, kMsgSavgolBadArgs},
      {"negative derivative order", 9, 4, 4, -1, 2, kMsgSavgolBadArgs},
      {"negative order", 9, 4, 4, 0, -1, kMsgSavgolBadArgs},
      {"uncentred window", 9, 3, 5, 0, 2, "as many points left as right"},
      {"window beyond the table", 107, 53, 53, 0, 2, "105-point coefficient table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case so the count below belongs to this call alone.
    seams.messages.clear();
    CoefTable table;
    // 0.5f is the sentinel checked on every slot after the refusal.
    table.fill(0.5f);
    EXPECT_FALSE(Savgol(table, c.np, c.nl, c.nr, c.ld, c.m));
    ASSERT_EQ(seams.messages.size(), 1u);
    // A substring search, so a row can give either the whole message or only the part that names
    // the limit.
    EXPECT_NE(seams.messages[0].prompt.find(c.message), std::string::npos)
        << seams.messages[0].prompt;
    // The refusal is a plain message box with an OK button only.
    EXPECT_EQ(seams.messages[0].buttons, platform::vbOKOnly);
    for (long k = 1; k <= kCoefTableSize; ++k) ASSERT_EQ(table(k), 0.5f) << k;
  }
}

// Double-precision moments and solve: the weights of a long high-order window still sum to 1
// and reproduce a polynomial of that order.
TEST_F(SavgolTest, HighOrderWeightsReproduceAPolynomialOfTheirOrder) {
  CoefTable c;
  // 41 points, 20 on each side, at order 10, the highest the refusal cases allow.
  ASSERT_TRUE(Savgol(c, 41, 20, 20, 0, 10));
  double sum = 0, poly = 0;
  for (long k = -20; k <= 20; ++k) {
    // Offsets are scaled into -1..1 so the degree-10 terms stay of order 1; the polynomial is 1 at
    // x = 0.
    const double x = k / 20.0;
    // c(k + 21) maps offset -20 to slot 1 and offset 20 to slot 41.
    sum += c(k + 21);
    poly += c(k + 21) * (1 + x + std::pow(x, 4) - 3 * std::pow(x, 10) + 2 * std::pow(x, 9));
  }
  EXPECT_NEAR(sum, 1, 1e-6);
  EXPECT_NEAR(poly, 1, 1e-5);  // value at the centre
}

// ----- smoothing -----

TEST_F(SavgolTest, SmoothingKeepsAStraightLineAndRenormalisesTheEnds) {
  // A line over 60 points; the 9-point window leaves points 5..56 as the interior where the full
  // window fits.
  SetPattern(S().Yint, 60, [](long i) { return 5 + 0.75 * i; });
  ASSERT_TRUE(SavgolSmooth(S().Yint, S().YYS, 9, 2));
  // SGCoef holds the 9-point weights that SavgolSmooth just computed, used here to rebuild the end
  // values.
  const CoefTable& c = S().SGCoef;
  EXPECT_LT(MaxDeviation(S().YYS, 5, 56, [](long i) { return 5 + 0.75 * i; }), 2e-5);
  // First point: (c(5) y(1) + ... + c(9) y(5)) / (c(5) + ... + c(9)); last point mirrored.
  double top = 0, bottom = 0, top_end = 0, bottom_end = 0;
  for (long k = 5; k <= 9; ++k) {
    // At point 1 the left half of the window falls before the pattern, so slots 5..9 apply to
    // y(1)..y(5) and k - 4 maps slot 5 to y(1).
    top += c(k) * S().Yint(k - 4);
    bottom += c(k);
  }
  for (long k = 1; k <= 5; ++k) {
    // At point 60 only slots 1..5 apply, to y(56)..y(60).
    top_end += c(k) * S().Yint(55 + k);
    bottom_end += c(k);
  }
  EXPECT_NEAR(S().YYS(1), top / bottom, 1e-5);
  EXPECT_NEAR(S().YYS(60), top_end / bottom_end, 1e-5);
  EXPECT_TRUE(seams.messages.empty());
}

TEST_F(SavgolTest, SmoothingCasesTable) {
  struct Case {
    const char* name;
    int16_t np, m;
    std::function<double(long)> curve;
    double tolerance;
  };
  // The tolerance grows with the size of the values, and the 3-point case uses the weights {0, 1,
  // 0}, which return each point as it was.
  const Case cases[] = {
      {"constant, 25 points, order 4", 25, 4, [](long) { return 1234.5; }, 2e-3},
      {"constant, 105 points, order 2", 105, 2, [](long) { return 80.0; }, 1e-3},
      {"3 points, order 2: unchanged", 3, 2, [](long i) { return (i * 37) % 11; }, 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 300 points give even the 105-point window an interior; the whole range 1..300 is compared,
    // since renormalised end weights keep a constant unchanged.
    SetPattern(S().Yint, 300, c.curve);
    ASSERT_TRUE(SavgolSmooth(S().Yint, S().YYS, c.np, c.m));
    EXPECT_LT(MaxDeviation(S().YYS, 1, 300, c.curve), c.tolerance);
  }
}

// A refusal stops before anything changes: no smoothing with coefficients left over from an
// earlier call, and the table keeps them.
TEST_F(SavgolTest, RefusedSmoothingChangesNothing) {
  struct Case {
    const char* name;
    int16_t npts, np, m;
    const char* message;
  };
  // In the first row HalfWindow(4) is 2, so the window would need 5 points from np 4 and is
  // refused.
  const Case cases[] = {
      {"even window whose half rounds up", 100, 4, 2, kMsgSavgolBadArgs},
      {"order above 10", 100, 25, 11, kMsgSavgolBadArgs},
      {"window beyond the table", 200, 107, 2, "105-point coefficient table"},
      {"pattern shorter than the window", 8, 9, 2, "the pattern has 8 points; at least 9"},
      {"pattern of one point", 1, 3, 2, "at least 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPattern(S().Yint, 100, [](long i) { return i % 5; });
    // A successful 5-point call first, so SGCoef holds known weights that a refusal must keep and
    // must not use.
    ASSERT_TRUE(SavgolSmooth(S().Yint, S().YYS, 5, 2));  // leaves the 5-point weights
    const CoefTable before = S().SGCoef;
    S().YYS.fill(-1);
    // Npts is changed after the pattern is set, so the pattern length each row needs is set
    // without rebuilding Yint.
    S().Npts = c.npts;
    seams.messages.clear();
    EXPECT_FALSE(SavgolSmooth(S().Yint, S().YYS, c.np, c.m));
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_NE(seams.messages[0].prompt.find(c.message), std::string::npos)
        << seams.messages[0].prompt;
    // Checked up to 200, the largest Npts among the rows.
    for (long i = 1; i <= 200; ++i) ASSERT_EQ(S().YYS(i), -1) << i;
    for (long k = 1; k <= kCoefTableSize; ++k) ASSERT_EQ(S().SGCoef(k), before(k)) << k;
  }
}

// An even window whose half rounds down (6 points: half 2) is a 5-point window with a sixth
// weight of 0.
TEST_F(SavgolTest, EvenWindowWhoseHalfRoundsDownSmoothsOverFivePoints) {
  SetPattern(S().Yint, 50, [](long i) { return (i * 13) % 7; });
  // HalfWindow(6) is 2, so the 6-point call uses nl = nr = 2 and its slot 6 gets weight 0.
  ASSERT_TRUE(SavgolSmooth(S().Yint, S().YYS, 6, 2));
  Curve five;
  // The 5-point call writes only slots 1..5, so slot 6 checked below still holds the 6-point
  // call's sixth weight.
  ASSERT_TRUE(SavgolSmooth(S().Yint, five, 5, 2));
  EXPECT_EQ(S().SGCoef(6), 0);
  // Only points 3..48, where both windows fit inside the 50 points.
  for (long i = 3; i <= 48; ++i) EXPECT_FLOAT_EQ(S().YYS(i), five(i)) << i;
}

// ----- derivatives -----

// On y = a + b i + c i^2 the interior gives the value, b + 2 c i and c: the ld-th polynomial
// coefficient per point; the ends copy the nearest computed point.
TEST_F(SavgolTest, DerivativesOfAQuadraticTable) {
  // With i up to 400, y reaches 3 + 200 + 1600 = 1803, the "about 1800" of the tolerance note.
  const double a = 3, b = 0.5, c = 0.01;
  struct Case {
    const char* name;
    int16_t np, m, ld;
    std::function<double(long)> expected;
  };
  const Case cases[] = {
      {"5 points, value", 5, 2, 0, [&](long i) { return a + b * i + c * i * i; }},
      {"5 points, first derivative", 5, 2, 1, [&](long i) { return b + 2 * c * i; }},
      {"5 points, second derivative / 2", 5, 2, 2, [&](long) { return c; }},
      {"9 points order 3, first derivative", 9, 3, 1, [&](long i) { return b + 2 * c * i; }},
      {"25 points order 4, second derivative / 2", 25, 4, 2, [&](long) { return c; }},
      {"105 points order 2, second derivative / 2", 105, 2, 2, [&](long) { return c; }},
  };
  // 400 points so the 105-point window still leaves an interior of points 53..348.
  const int16_t npts = 400;
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    SetPattern(S().Yint, npts, [&](long i) { return a + b * i + c * i * i; });
    ASSERT_TRUE(SavgolDeriv(S().Yint, S().YYD, t.np, t.m, t.ld));
    // n is the half window; the interior is n + 1..npts - n.
    const long n = (t.np - 1) / 2;
    // float sums of values up to about 1800: allow a few single-precision steps of that size
    EXPECT_LT(MaxDeviation(S().YYD, n + 1, npts - n, t.expected), 2e-3 / (t.ld == 0 ? 1 : 10));
    // Each of the first n points must equal YYD(n + 1) exactly, and each of the last n points
    // YYD(npts - n).
    for (long i = 1; i <= n; ++i) EXPECT_EQ(S().YYD(i), S().YYD(n + 1)) << i;
    for (long i = npts - n + 1; i <= npts; ++i) EXPECT_EQ(S().YYD(i), S().YYD(npts - n)) << i;
  }
}

TEST_F(SavgolTest, DerivativeOfARisingLineAndOfAStraightLine) {
  SetPattern(S().Yint, 20, [](long i) { return static_cast<double>(i); });
  // On y = i the first derivative is 1 at every point, ends included, since the ends copy an
  // interior value.
  ASSERT_TRUE(SavgolDeriv(S().Yint, S().YYD, 5, 2, 1));
  for (long i = 1; i <= 20; ++i) EXPECT_NEAR(S().YYD(i), 1, 1e-6) << i;
  // The same line has a second derivative of 0 everywhere.
  ASSERT_TRUE(SavgolDeriv(S().Yint, S().YYD, 5, 2, 2));
  for (long i = 1; i <= 20; ++i) EXPECT_NEAR(S().YYD(i), 0, 1e-6) << i;
}

TEST_F(SavgolTest, RefusedDerivativeChangesNothing) {
  SetPattern(S().Yint, 100, [](long i) { return i * i * 0.5; });
  // The first call leaves usable coefficients, so a refused call cannot pass by reusing them.
  ASSERT_TRUE(SavgolDeriv(S().Yint, S().YYD, 9, 2, 2));  // leaves usable coefficients
  // -7 marks every output point; a refusal must leave all 100 untouched.
  S().YYD.fill(-7);
  struct Case {
    const char* name;
    int16_t np, m, ld;
    const char* message;
  };
  // Rows: ld 3 above m 2, 107 points beyond the 105-slot table, and 101 points on a pattern of
  // 100.
  const Case cases[] = {
      {"derivative above the order", 9, 2, 3, kMsgSavgolBadArgs},
      {"window beyond the table", 107, 2, 1, "105-point coefficient table"},
      {"window longer than the pattern", 101, 2, 1, "the pattern has 100 points; at least 101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seams.messages.clear();
    EXPECT_FALSE(SavgolDeriv(S().Yint, S().YYD, c.np, c.m, c.ld));
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_NE(seams.messages[0].prompt.find(c.message), std::string::npos)
        << seams.messages[0].prompt;
    for (long i = 1; i <= 100; ++i) ASSERT_EQ(S().YYD(i), -7) << i;
  }
}

}  // namespace
}  // namespace kestrel::processing
