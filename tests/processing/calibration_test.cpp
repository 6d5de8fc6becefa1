// Calibration routines: zero shift and displacement from line pairs (results, clusters, report
// texts, refusals), the line-pair zero shift, and the displacement and aberration corrections.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "processing/calibration.h"
#include "processing/calibration_support.h"

namespace kestrel::processing {
namespace {

const double kPi = 4 * std::atan(1.0);

using kestrel::testing::CubicFLines;

// ---- the automatic searches: results --------------------------------------------------------

TEST(AutoZeroShift, CubicListShiftedUpFindsTheNegativeShift) {
  const PairSearch r = AutoZeroShift(CubicFLines(+0.05), 0.02f, 0.20f);
  ASSERT_TRUE(r.found) << r.message;
  EXPECT_NEAR(r.value, -0.050, 0.005);
  EXPECT_EQ(r.valueText, "-0.0500");
}

TEST(AutoDisplacement, CubicListOfADisplacedSpecimenFindsTheDisplacement) {
  // Lines moved by -2 s cos(theta)/R with s = 0.10 mm give -0.10: the value that the
  // displacement correction takes to move them back.
  const PairSearch r = AutoDisplacement(CubicFLines(0, 0.10, 185), 0.25f, 185);
  ASSERT_TRUE(r.found) << r.message;
  EXPECT_NEAR(r.value, -0.100, 0.01);
  EXPECT_EQ(r.valueText, "-0.1000");
}

TEST(AutoDisplacement, ItsCorrectionPutsTheLinesBack) {
  std::vector<float> peaks = CubicFLines(0, 0.10, 185);
  const PairSearch r = AutoDisplacement(peaks, 0.25f, 185);
  ASSERT_TRUE(r.found);
  ASSERT_TRUE(DisplacementCorrect(peaks, r.value, 185));
  const std::vector<float> ideal = CubicFLines(0);
  for (std::size_t i = 0; i < peaks.size(); ++i) EXPECT_NEAR(peaks[i], ideal[i], 2e-4) << i;
}

TEST(AutoZeroShiftE, HarmonicsShiftedUpFindTheNegativeShift) {
  // Two fundamentals with their second and third orders, every energy 0.02 keV too high.
  std::vector<float> lines;
  for (double e : {8.0, 11.5, 16.0, 23.0, 24.0, 34.5}) lines.push_back(static_cast<float>(e + 0.02));
  const PairSearch r = AutoZeroShiftE(lines, 0, 0.1f);
  ASSERT_TRUE(r.found) << r.message;
  EXPECT_NEAR(r.value, -0.020, 1e-5);
  EXPECT_EQ(r.valueText, "-0.020000");
  EXPECT_EQ(r.listed.size(), 4u);
}

// ---- report texts -----------------------------------------------------------------------

TEST(PairReports, ZeroShiftInDegrees) {
  const PairSearch r = AutoZeroShift(CubicFLines(+0.05), 0.02f, 0.20f);
  EXPECT_EQ(r.report,
            "   No    Peak(1)   Peak(2)    D1/D2  Zeroshift(Degree)\r\n"
            "    1   39.0187   83.7372     2.0   -0.0500\r\n"
            "    2   45.3561  100.8117     2.0   -0.0500\r\n");
}

TEST(PairReports, DisplacementInMillimetres) {
  const PairSearch r = AutoDisplacement(CubicFLines(0, 0.10, 185), 0.25f, 185);
  EXPECT_EQ(r.report,
            "   No    Peak(1)   Peak(2)   D1/D2  Displacement (mm)\r\n"
            "    1    38.910    83.641       2    -0.100\r\n"
            "    2    45.249   100.722       2    -0.100\r\n");
}

TEST(PairReports, ZeroShiftInKeV) {
  const std::vector<float> lines = {8.02f, 16.02f};
  const PairSearch r = AutoZeroShiftE(lines, 0, 0.1f);
  EXPECT_EQ(r.report,
            "   No    Peak(1)     Peak(2)      D1/D2    Zeroshift(keV)\r\n"
            "    1    8.020000   16.020000     2.0     -0.020000\r\n");
  EXPECT_EQ(r.valueText, "-0.020000");
}

// ---- the cluster ------------------------------------------------------------------------

// Energy lists of one first line at 10 keV and second lines at 20 keV + v: each gives the
// pair value v (ratio 2) and nothing else, so the values of a case are chosen directly.
std::vector<float> PairsWithValues(std::initializer_list<double> values) {
  std::vector<float> lines = {10.0f};
  for (double v : values) lines.push_back(static_cast<float>(20 + v));
  return lines;
}

struct ClusterCase {
  const char* name;
  std::vector<float> lines;
  float maxShift;
  double mean;
  std::size_t listed;
};

TEST(PairCluster, MeanAndListingCoverTheMembersOfTheFullestWindow) {
  const ClusterCase cases[] = {
      // 0.02 and 0.03 share a bin, 0.07 is the next one, 0.12 lies beyond the two-bin window.
      {"outlier beyond the window", PairsWithValues({0.02, 0.03, 0.07, 0.12}), 0.2f, 0.04, 3},
      {"single pair", PairsWithValues({0.13}), 0.2f, 0.13, 1},
      // 10 -> 20.3 gives 0.3, 10 -> 40 (t 4) gives 0, 20.3 -> 40 gives -0.6: three windows of
      // one pair each, and the first (smallest values) wins.
      {"tie goes to the smaller values", {10.0f, 20.3f, 40.0f}, 1.0f, -0.6, 1},
  };
  for (const ClusterCase& c : cases) {
    const PairSearch r = AutoZeroShiftE(c.lines, 0, c.maxShift);
    ASSERT_TRUE(r.found) << c.name;
    EXPECT_NEAR(r.value, c.mean, 1e-5) << c.name;
    EXPECT_EQ(r.listed.size(), c.listed) << c.name;
    // One report line per listed pair, after the header.
    std::size_t lines = 0;
    for (std::size_t p = 0; (p = r.report.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
    EXPECT_EQ(lines, c.listed + 1) << c.name;
  }
}

TEST(PairCluster, AcceptanceBoundGrowsWithTheStep) {
  // Step 0.02 and largest shift 0.20 accept up to 0.24; 0.235 is accepted, 0.30 is not.
  EXPECT_TRUE(AutoZeroShiftE(PairsWithValues({0.235}), 0.02f, 0.20f).found);
  EXPECT_FALSE(AutoZeroShiftE(PairsWithValues({0.235}), 0, 0.20f).found);
  EXPECT_FALSE(AutoZeroShiftE(PairsWithValues({0.30}), 0.02f, 0.20f).found);
}

TEST(PairCluster, RatioLimitIsRoundedDownForAnglesAndToNearestForEnergies) {
  // Energies 10 and 26 (ratio 2.6): t runs to 3; t 2 gives 6 (outside 2.5), t 3 gives -2.
  const std::vector<float> energies = {10.0f, 26.0f};
  const PairSearch e = AutoZeroShiftE(energies, 0, 2.5f);
  ASSERT_TRUE(e.found);
  EXPECT_EQ(e.listed.at(0).ratio, 3);
  // Angles whose sines stand in the ratio 2.6: t stops at 2.
  const double sine = 2.6 * std::sin(10 * kPi / 360);
  const std::vector<float> angles = {10.0f, static_cast<float>(2 * std::asin(sine) * 180 / kPi)};
  const PairSearch a = AutoZeroShift(angles, 0, 1000.0f);
  ASSERT_TRUE(a.found);
  ASSERT_EQ(a.accepted.size(), 1u);
  EXPECT_EQ(a.accepted[0].ratio, 2);
}

TEST(PairCluster, DenseListGivesFarMorePairsThanTheOldRecordHeld) {
  // 2000 lines 0.07 degrees apart: thousands of accepted pairs, all kept.
  std::vector<float> peaks;
  for (int i = 0; i < 2000; ++i) peaks.push_back(static_cast<float>(10 + 0.07 * i));
  const PairSearch r = AutoZeroShift(peaks, 0.02f, 0.20f);
  ASSERT_TRUE(r.found);
  EXPECT_GT(r.accepted.size(), 1500u);
  EXPECT_TRUE(std::isfinite(r.value));
}

// ---- refusals of the searches -----------------------------------------------------------

struct SearchRefusal {
  const char* name;
  std::vector<float> lines;
  int routine;  // 0 zero shift, 1 keV, 2 displacement
  const char* message;
};

TEST(PairSearchRefusals, MessagesAndNothingFound) {
  const SearchRefusal cases[] = {
      {"empty list", {}, 0, kMsgNoLinePair},
      {"one line", {30.0f}, 0, kMsgNoLinePair},
      {"one line, keV", {30.0f}, 1, kMsgNoLinePair},
      {"one line, mm", {30.0f}, 2, kMsgNoLinePair},
      {"no whole-number ratio", {30.0f, 40.0f}, 0, kMsgNoLinePair},
      {"line at 0 degrees", {0.0f, 40.0f, 80.0f}, 0, kMsgDivisorZero},
      {"line at 0 degrees, mm", {0.0f, 40.0f, 80.0f}, 2, kMsgDivisorZero},
      {"line at 0 keV", {0.0f, 40.0f, 80.0f}, 1, kMsgDivisorZero},
  };
  for (const SearchRefusal& c : cases) {
    const PairSearch r = c.routine == 0   ? AutoZeroShift(c.lines, 0.02f, 0.2f)
                         : c.routine == 1 ? AutoZeroShiftE(c.lines, 0.02f, 0.2f)
                                          : AutoDisplacement(c.lines, 0.25f, 185);
    EXPECT_FALSE(r.found) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
    EXPECT_TRUE(r.report.empty()) << c.name;
  }
}

TEST(PairSearchRefusals, LargestValueOrRadiusTheSearchCannotUse) {
  // A largest shift or displacement that is not a number would accept every pair; a radius of
  // 0 would make every displacement 0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> angles = CubicFLines(+0.05);
  const std::vector<float> energies = {8.02f, 16.02f, 24.02f};
  struct Case {
    const char* name;
    int routine;  // 0 zero shift, 1 keV, 2 displacement
    float largest;
    float radius;
    const char* message;
  };
  const Case cases[] = {
      {"zero shift, largest not a number", 0, nan, 0, kMsgValueRange},
      {"zero shift, largest infinite", 0, inf, 0, kMsgValueRange},
      {"keV, largest not a number", 1, nan, 0, kMsgValueRange},
      {"keV, largest infinite", 1, -inf, 0, kMsgValueRange},
      {"displacement, largest not a number", 2, nan, 185, kMsgValueRange},
      {"displacement, largest infinite", 2, inf, 185, kMsgValueRange},
      {"displacement, radius 0", 2, 0.25f, 0, kMsgDivisorZero},
      {"displacement, radius not a number", 2, 0.25f, nan, kMsgValueRange},
  };
  for (const Case& c : cases) {
    const PairSearch r = c.routine == 0   ? AutoZeroShift(angles, 0.02f, c.largest)
                         : c.routine == 1 ? AutoZeroShiftE(energies, 0.02f, c.largest)
                                          : AutoDisplacement(angles, c.largest, c.radius);
    EXPECT_FALSE(r.found) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
    EXPECT_TRUE(r.accepted.empty()) << c.name;
    EXPECT_TRUE(r.report.empty()) << c.name;
  }
}

TEST(PairSearchRefusals, HugeLargestShiftIsRefusedNotAllocated) {
  const PairSearch r = AutoZeroShiftE(PairsWithValues({0.1, 4.0e6}), 0, 1.0e7f);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.message, kMsgValueRange);
}

// ---- line-pair zero shift ---------------------------------------------------------------

struct ManualCase {
  const char* name;
  double first, second, ratio;
  bool energy;
  const char* text;  // nullptr: refused with the divisor message
};

TEST(LinePairZeroShift, Table) {
  const ManualCase cases[] = {
      {"angular pair, K 2", 28.542, 58.955, 2.0, false, "-0.1004"},
      {"energies, K 2", 20, 40.3, 2, true, "0.3000"},
      {"exact pair gives 0", 10, 20, 2, true, "0.0000"},
      {"K 1 in energy mode", 20, 40.3, 1, true, nullptr},
      // d1 = d2 names one line twice: no shift follows from it.
      {"K 1 in angular mode", 28.542, 58.955, 1, false, nullptr},
      {"K cos th1 = cos th2", 30, 30, 1, false, nullptr},
  };
  for (const ManualCase& c : cases) {
    const ManualShift r = LinePairZeroShift(c.first, c.second, c.ratio, c.energy);
    if (c.text) {
      ASSERT_TRUE(r.ok) << c.name;
      EXPECT_EQ(r.text, c.text) << c.name;
    } else {
      EXPECT_FALSE(r.ok) << c.name;
      EXPECT_EQ(r.message, kMsgDivisorZero) << c.name;
    }
  }
}

TEST(LinePairZeroShift, CorrectedLinesStandInTheRatio) {
  const ManualShift r = LinePairZeroShift(28.542, 58.955, 2.0, false);
  const double s = r.shift * kPi / 360;
  EXPECT_NEAR(std::sin(58.955 * kPi / 360 + s) / std::sin(28.542 * kPi / 360 + s), 2.0, 1e-6);
}

// ---- displacement correction ------------------------------------------------------------

TEST(DisplacementCorrect, MovesEachLineByItsAngle) {
  std::vector<float> peaks = {30.0f, 60.0f};
  ASSERT_TRUE(DisplacementCorrect(peaks, 0.05f, 185));
  EXPECT_NEAR(peaks[0], 29.9701, 5e-5);
  EXPECT_NEAR(peaks[1], 59.9732, 5e-5);
}

TEST(DisplacementCorrect, RadiusZeroIsRefusedUnchanged) {
  std::vector<float> peaks = {30.0f, 60.0f};
  const Outcome r = DisplacementCorrect(peaks, 0.05f, 0);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.message, kMsgDivisorZero);
  EXPECT_EQ(peaks, (std::vector<float>{30.0f, 60.0f}));
}

TEST(ShiftPositions, OutOfSingleRangeIsRefusedUnchanged) {
  std::vector<float> x = {10.0f, 3.0e38f};
  EXPECT_FALSE(ShiftPositions(x, 3.0e38f));
  EXPECT_EQ(x, (std::vector<float>{10.0f, 3.0e38f}));
  EXPECT_TRUE(ShiftPositions(x, -0.5f));
  EXPECT_FLOAT_EQ(x[0], 9.5f);
}

// ---- aberration corrections -------------------------------------------------------------

AberrationSettings Only(bool axial, bool flat, bool trans, bool displaced,
                        SollerSlits slits = SollerSlits::Two) {
  AberrationSettings a;
  a.axial = axial;
  a.flat = flat;
  a.transparency = trans;
  a.displaced = displaced;
  a.slits = slits;
  return a;
}

struct AberrationCase {
  const char* name;
  AberrationSettings settings;
  float peak;
  double change;     // expected move, degrees 2theta
  double tolerance;
};

TEST(AberrationCorrect, TableOfTheDialogDefaults) {
  const AberrationCase cases[] = {
      {"flat specimen at 30", Only(false, true, false, false), 30, 0.0027, 5e-5},
      {"flat specimen at 60", Only(false, true, false, false), 60, 0.0013, 5e-5},
      {"axial, two Soller, at 30", Only(true, false, false, false), 30, 0.0079, 5e-5},
      {"axial, two Soller, at 120", Only(true, false, false, false), 120, -0.0020, 5e-5},
      {"axial, one Soller, at 30", Only(true, false, false, false, SollerSlits::One), 30, 0.0297, 5e-5},
      {"axial, no Soller, at 30", Only(true, false, false, false, SollerSlits::None), 30, 0.0762, 5e-5},
      {"axial, no Soller, at 120", Only(true, false, false, false, SollerSlits::None), 120, 0, 2e-5},
      // Opposite in sign to the displacement dialog for the same s.
      {"displacement 0.05 mm at 30", Only(false, false, false, true), 30, 0.0299, 5e-5},
      // An infinitely thick specimen: sin(2 th) / (2 mu R) radians (Wilson 1963), here
      // 57.2958 / (2 * 120 * 18.5) = 0.012905 degrees at 90.
      {"transparency, thick, at 90",
       [] {
         AberrationSettings a = Only(false, false, true, false);
         a.thickness = 100;
         return a;
       }(),
       90, 0.012905, 2e-5},
      {"nothing ticked", Only(false, false, false, false), 45, 0, 0},
  };
  for (const AberrationCase& c : cases) {
    std::vector<float> peaks = {c.peak};
    ASSERT_TRUE(AberrationCorrect(peaks, c.settings)) << c.name;
    EXPECT_NEAR(peaks[0] - c.peak, c.change, c.tolerance + 1e-5) << c.name;
  }
}

TEST(AberrationCorrect, AxialCoefficientsOfTheDefaults) {
  // rho = 1.25 deg * 185 / 5 = 0.80721
  const double rho = 1.25 * kPi / 180 * 185 / 5;
  EXPECT_NEAR(rho, 0.80721, 1e-5);
  const AxialCoefficients two = AxialDivergenceCoefficients(SollerSlits::Two, rho);
  EXPECT_NEAR(two.q1, 0.29722, 1e-5);
  EXPECT_NEAR(two.q2, 0.025194, 1e-6);
  const AxialCoefficients one = AxialDivergenceCoefficients(SollerSlits::One, rho);
  EXPECT_NEAR(one.q1, 1.06611, 1e-5);
  EXPECT_NEAR(one.q2, 0.14264, 1e-5);
}

TEST(AberrationCorrect, CorrectionsChainInTheirOrder) {
  // Flat then displacement on one peak equals the two applied one after the other.
  std::vector<float> both = {40.0f};
  ASSERT_TRUE(AberrationCorrect(both, Only(false, true, false, true)));
  std::vector<float> stepwise = {40.0f};
  ASSERT_TRUE(AberrationCorrect(stepwise, Only(false, true, false, false)));
  ASSERT_TRUE(AberrationCorrect(stepwise, Only(false, false, false, true)));
  EXPECT_FLOAT_EQ(both[0], stepwise[0]);
}

struct AberrationRefusal {
  const char* name;
  AberrationSettings settings;
  std::vector<float> peaks;
};

TEST(AberrationCorrect, DivisorsOfZeroAreRefusedUnchanged) {
  auto with = [](auto change) {
    AberrationSettings a;
    change(a);
    return a;
  };
  const AberrationRefusal cases[] = {
      {"radius 0", with([](AberrationSettings& a) { a.radius = 0; }), {30.0f}},
      {"focal height 0", with([](AberrationSettings& a) { a.focalHeight = 0; }), {30.0f}},
      {"thickness 0 with transparency",
       with([](AberrationSettings& a) { a.transparency = true; a.thickness = 0; }), {30.0f}},
      {"absorption 0 with transparency",
       with([](AberrationSettings& a) { a.transparency = true; a.absorption = 0; }), {30.0f}},
      {"line at 0 degrees", AberrationSettings{}, {0.0f, 30.0f}},
  };
  for (const AberrationRefusal& c : cases) {
    std::vector<float> peaks = c.peaks;
    const Outcome r = AberrationCorrect(peaks, c.settings);
    EXPECT_FALSE(r) << c.name;
    EXPECT_EQ(r.message, kMsgDivisorZero) << c.name;
    EXPECT_EQ(peaks, c.peaks) << c.name;
  }
  // Thickness 0 without the transparency correction is no divisor.
  std::vector<float> peaks = {30.0f};
  EXPECT_TRUE(AberrationCorrect(peaks, with([](AberrationSettings& a) { a.thickness = 0; })));
}

}  // namespace
}  // namespace kestrel::processing
