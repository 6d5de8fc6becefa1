// Tests of the K-alpha2 strips: built-in tables, constant sources, synthetic Cu doublets,
// low-angle and full-length patterns, and the refusals that leave the destination unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "processing/kalpha_support.h"
#include "support/scripted_seams.h"

namespace kestrel::kalpha_test {
namespace {

using namespace processing;
using testing::ScriptedSeams;

constexpr Strip kAllStrips[] = {Strip::Rachinger, Strip::Ladell, Strip::SingleLine, Strip::Keld,
                                Strip::KeldFast};

// --- tables ---

TEST(KalphaTables, EveryKeldFastTableSumsToOneHalf) {
  for (int16_t count : kKeldFastCounts) {
    const KeldFastBar* table = KeldFastTable(count);
    ASSERT_NE(table, nullptr) << count;
    double sum = 0;
    for (int16_t b = 0; b < count; ++b) {
      sum += table[b].weight;
      EXPECT_GT(table[b].ratio, 0.9962) << count << " bar " << b + 1;
      EXPECT_LT(table[b].ratio, 0.9988) << count << " bar " << b + 1;
      if (b > 0) {
        EXPECT_LT(table[b].ratio, table[b - 1].ratio) << count << " bar " << b + 1;
      }
    }
    EXPECT_NEAR(sum, 0.5, 1e-6) << count;
  }
  for (int16_t count : {int16_t{0}, int16_t{1}, int16_t{8}, int16_t{11}, int16_t{100}}) {
    EXPECT_EQ(KeldFastTable(count), nullptr) << count;
  }
}

TEST(KalphaTables, EveryLadellRowSumsToMinus0531627AroundTheSameCentralBar) {
  for (int16_t count : {int16_t{3}, int16_t{5}, int16_t{7}}) {
    const LadellBar* row = LadellRow(count);
    ASSERT_NE(row, nullptr) << count;
    double sum = 0;
    for (int16_t b = 0; b < count; ++b) {
      sum += row[b].weight;
      EXPECT_LT(row[b].weight, 0) << count;
      EXPECT_GT(row[b].ratio, 1) << count;
    }
    EXPECT_NEAR(sum, -0.531627, 1e-6) << count;
    EXPECT_EQ(row[count / 2].ratio, 1.0024536) << count;
    EXPECT_EQ(row[count / 2].weight, -0.2686876) << count;
  }
  EXPECT_EQ(LadellRow(4), nullptr);
}

TEST(KalphaTables, RachingerAnodesKeepTheirOwnKalpha1Values) {
  const std::pair<const char*, double> expected[] = {{"Cr", 2.28962}, {"Fe", 1.93597},
                                                     {"Co", 1.78892}, {"Cu", 1.540598},
                                                     {"Mo", 0.70926}, {"Ag", 0.559363}};
  for (std::size_t i = 0; i < RachingerAnodes.size(); ++i) {
    EXPECT_STREQ(RachingerAnodes[i].name, expected[i].first);
    EXPECT_EQ(RachingerAnodes[i].lambda1, expected[i].second);
    EXPECT_LT(RachingerAnodes[i].lambda1 + 0.00022, RachingerAnodes[i].lambda2);
  }
  EXPECT_STREQ(RachingerAnodes[kRachingerCu].name, "Cu");
}

// --- constant sources ---

constexpr double kLevel = 1000;

void BuildConstant(Pattern& p) { Build(p, 20.0, 0.01f, 6001, [](double) { return kLevel; }); }

// A constant c: interior points settle where c = d - (stripped share) * d.
TEST(KalphaStrips, ConstantSourceSettlesAtTheMethodsLevel) {
  struct Case {
    Strip strip;
    StripArgs args;
    double level;  // expected interior value
  };
  const Case cases[] = {
      {Strip::Ladell, {0.49, 3}, kLevel / 1.531627},
      {Strip::Ladell, {0.49, 5}, kLevel / 1.531627},
      {Strip::Ladell, {0.49, 7}, kLevel / 1.531627},
      {Strip::Rachinger, {0.49}, kLevel / 1.49},
      {Strip::Rachinger, {0.55, 7, 0, 4}, kLevel / 1.55},  // Mo
      {Strip::Keld, {0.49, 7, 0}, kLevel / 1.49},
      {Strip::Keld, {0.45, 55, 1}, kLevel / 1.45},
      {Strip::Keld, {0.49, 4, 0}, kLevel / 1.49},
      {Strip::KeldFast, {0.49, 7}, kLevel / 1.49},
      {Strip::KeldFast, {0.50, 55}, kLevel / 1.50},
  };
  Pattern p;
  BuildConstant(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.strip)) + " count " + std::to_string(c.args.count));
    ScriptedSeams seams;
    Points out;
    ASSERT_TRUE(RunStrip(c.strip, p, out, c.args));
    for (long i = 2000; i <= p.npts; i += 499) EXPECT_NEAR(out(i), c.level, c.level * 1e-5) << i;
  }
}

TEST(KalphaStrips, ConstantSourceAtTheStart) {
  Pattern p;
  BuildConstant(p);
  ScriptedSeams seams;
  Points out;
  // Rachinger's first point: every sub-line divides, c / ((1 + r/4)(1 + r/2)(1 + r/4)).
  ASSERT_TRUE(RunStrip(Strip::Rachinger, p, out, {0.49}));
  EXPECT_NEAR(out(1), kLevel / 1.56871, kLevel * 1e-5);
  // KELD fast, points 1 and 2: c - c * ratio / (W + 1) with W = 0.5.
  ASSERT_TRUE(RunStrip(Strip::KeldFast, p, out, {0.49, 7}));
  EXPECT_NEAR(out(1), kLevel * (1 - 0.49 / 1.5), kLevel * 1e-5);
  EXPECT_NEAR(out(2), kLevel * (1 - 0.49 / 1.5), kLevel * 1e-5);
  // Ladell's first point reads its own value for every bar.
  ASSERT_TRUE(RunStrip(Strip::Ladell, p, out, {0.49, 3}));
  EXPECT_NEAR(out(1), kLevel * (1 - 0.531627), kLevel * 1e-5);
}

// The single-line strip sums the kernel's bars over the same constant everywhere (quadratic and
// linear interpolation are exact on a constant; positions past the end read the last point).
TEST(KalphaStrips, SingleLineScalesAConstantByItsBarSum) {
  ScriptedSeams seams;
  DynArray1<double> offset(kSingleLineBarRoom), weight(kSingleLineBarRoom);
  int16_t count = 0;
  KernelWork work;
  ASSERT_TRUE(SingleLineKernel(0.49, offset, weight, count, work));
  double barSum = 0;
  for (long b = 1; b <= count; ++b) barSum += weight(b);
  EXPECT_NEAR(barSum, 1.02, 0.01);

  Pattern p;
  Build(p, 20.0, 0.01f, 10001, [](double) { return kLevel; });  // to 120 degrees
  Points out;
  ASSERT_TRUE(RunStrip(Strip::SingleLine, p, out, {0.49}));
  for (long i : {1L, 2L, 3L, 500L, 4000L, 4001L, 8000L, 9999L, 10001L}) {
    EXPECT_NEAR(out(i), kLevel * barSum, kLevel * 1e-5) << i;
  }
}

// Ratio 0: the KELD strips subtract nothing and clip negative values; Rachinger leaves every value
// that is not negative (a negative value only meets the clipping after a subtraction).
TEST(KalphaStrips, RatioZeroLeavesTheSource) {
  Pattern p;
  Build(p, 20.0, 0.01f, 3000, [](double x) { return 100 * std::sin(3 * x) + 20; });
  for (Strip s : {Strip::Rachinger, Strip::Keld, Strip::KeldFast}) {
    SCOPED_TRACE(Name(s));
    ScriptedSeams seams;
    Points out;
    ASSERT_TRUE(RunStrip(s, p, out, {0.0, 7}));
    for (long i = 1; i <= p.npts; ++i) {
      if (s == Strip::Rachinger && p.y(i) < 0) continue;
      ASSERT_EQ(out(i), std::max(p.y(i), 0.0f)) << i;
    }
  }
}

// --- synthetic doublets ---

// Pseudo-Voigt K-alpha1 lines of height 1000 and FWHM 0.08 degrees at 30, 60, 90 and 120 degrees,
// each with its K-alpha2 line at half height at a line ratio lambda2 / lambda1.
constexpr double kLines[] = {30, 60, 90, 120};
constexpr double kHeight = 1000;
constexpr double kFwhm = 0.08;

double Alpha1Only(double x) {
  double y = 0;
  for (double c : kLines) y += kHeight * PseudoVoigt(x, c, kFwhm);
  return y;
}

void BuildDoublets(Pattern& p, double lineRatio) {
  Build(p, 25.0, 0.01f, 10001, [lineRatio](double x) {
    double y = Alpha1Only(x);
    for (double c : kLines) y += 0.5 * kHeight * PseudoVoigt(x, Kalpha2Position(c, lineRatio), kFwhm);
    return y;
  });
}

long IndexOf(const Pattern& p, double x) {
  return static_cast<long>(std::lround((x - p.XX(1)) / p.step)) + 1;
}

// The bars of every method sit where its tables put the K-alpha1 line of the Cu groups (or, for
// Rachinger, spread over +-0.00022 A): against these single synthetic lines that places the
// subtracted line up to 0.01 degree off at 120 degrees, where the residual reaches 7.5 %, so the
// highest line has its own allowance. Rachinger is run on doublets at its own Cu line ratio.
TEST(KalphaStrips, StrippedDoubletsKeepKalpha1AndLoseKalpha2) {
  const double cuTable = RachingerAnodes[kRachingerCu].lambda2 / RachingerAnodes[kRachingerCu].lambda1;
  struct Case {
    Strip strip;
    StripArgs args;
    double lineRatio;
    double residual;     // largest K-alpha2 residual up to 90 degrees, fraction of the height
    double residual120;  // the same at 120 degrees
  };
  const Case cases[] = {
      {Strip::Rachinger, {0.5}, cuTable, 0.05, 0.085},
      {Strip::Ladell, {0.5, 3}, kLambda2 / kLambda1, 0.10, 0.10},
      {Strip::Ladell, {0.5, 7}, kLambda2 / kLambda1, 0.10, 0.10},
      {Strip::Keld, {0.5, 7, 0}, kLambda2 / kLambda1, 0.05, 0.06},
      {Strip::Keld, {0.5, 7, 1}, kLambda2 / kLambda1, 0.05, 0.06},
      {Strip::Keld, {0.5, 25, 0}, kLambda2 / kLambda1, 0.05, 0.075},
      {Strip::KeldFast, {0.5, 7}, kLambda2 / kLambda1, 0.05, 0.065},
      {Strip::KeldFast, {0.5, 55}, kLambda2 / kLambda1, 0.05, 0.08},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.strip)) + " count " + std::to_string(c.args.count));
    Pattern p;
    BuildDoublets(p, c.lineRatio);
    ScriptedSeams seams;
    Points out;
    ASSERT_TRUE(RunStrip(c.strip, p, out, c.args));
    for (double line : kLines) {
      SCOPED_TRACE(line);
      // K-alpha2 residual: the stripped curve against the K-alpha1 lines alone, near K-alpha2.
      const long at2 = IndexOf(p, Kalpha2Position(line, c.lineRatio));
      double residual = 0;
      for (long i = at2 - 4; i <= at2 + 4; ++i) {
        residual = std::max(residual, std::fabs(out(i) - Alpha1Only(p.XX(i))));
      }
      EXPECT_LE(residual, (line < 100 ? c.residual : c.residual120) * kHeight);
      // K-alpha1 kept: the top within 5 % of its height.
      const long at1 = IndexOf(p, line);
      float top = 0;
      for (long i = at1 - 4; i <= at1 + 4; ++i) top = std::max(top, out(i));
      EXPECT_NEAR(top, kHeight, 0.05 * kHeight);
    }
  }
}

// One line in place of each doublet: the area within +-5 degrees kept within 5 % up to 90 degrees
// (the kernel's sum is 1.02; at 120 degrees its bars, spread over +-5 degrees there, add 8 %),
// the top at the K-alpha1 position, and no second line at K-alpha2.
TEST(KalphaStrips, SingleLineTurnsEachDoubletIntoOneLineOfTheSameArea) {
  Pattern p;
  BuildDoublets(p, kLambda2 / kLambda1);
  ScriptedSeams seams;
  Points out;
  ASSERT_TRUE(RunStrip(Strip::SingleLine, p, out, {0.5}));
  for (double line : kLines) {
    SCOPED_TRACE(line);
    const long first = IndexOf(p, line - 5.0);
    const long last = IndexOf(p, line + 5.0);
    double before = 0;
    double after = 0;
    for (long i = first; i <= last; ++i) {
      before += p.y(i);
      after += out(i);
    }
    EXPECT_NEAR(after, before, (line < 100 ? 0.05 : 0.08) * before);
    long top = first;
    for (long i = first; i <= last; ++i) {
      if (out(i) > out(top)) top = i;
    }
    EXPECT_LE(std::abs(top - IndexOf(p, line)), 1);
    if (line > 30) {  // at 30 degrees the lines are one width apart
      const long at2 = IndexOf(p, Kalpha2Position(line));
      for (long i = at2 - 4; i <= at2 + 4; ++i) EXPECT_LT(out(i), 0.1 * out(top)) << i;
    }
  }
}

// --- low angles, full length ---

// Every point finite and not negative, every point above the pattern untouched.
void ExpectClean(const Pattern& p, const Points& out) {
  for (long i = 1; i <= p.npts; ++i) {
    ASSERT_TRUE(std::isfinite(out(i))) << i;
    ASSERT_GE(out(i), 0) << i;
  }
  if (p.npts < kRoom) {
    EXPECT_EQ(out(p.npts + 1), kSentinel);
  }
}

TEST(KalphaStrips, LowAngleAndFullLengthPatternsStayFinite) {
  struct Case {
    const char* name;
    double first;
    float step;
    long npts;
  };
  const Case cases[] = {
      {"2 to 8 degrees", 2.0, 0.01f, 601},
      {"15000 points to 160 degrees", 10.01, 0.01f, kRoom},
      {"coarse step to 179 degrees", 5.0, 0.5f, 349},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pattern p;
    Build(p, c.first, c.step, c.npts, [](double x) {
      double y = 40 + 0.1 * x;
      for (double line : {3.0, 5.0, 7.0, 45.0, 150.0, 159.5}) {
        y += 800 * PseudoVoigt(x, line, 0.08) + 400 * PseudoVoigt(x, Kalpha2Position(line), 0.08);
      }
      return y;
    });
    for (Strip s : kAllStrips) {
      SCOPED_TRACE(Name(s));
      ScriptedSeams seams;
      Points out;
      out.fill(kSentinel);
      ASSERT_TRUE(RunStrip(s, p, out, {0.49, 7, 0}));
      ExpectClean(p, out);
    }
  }
}

// --- refusals ---

TEST(KalphaStrips, RefusalsShowTheirMessageAndLeaveTheDestination) {
  struct Case {
    const char* name;
    Strip strip;
    StripArgs args;
    float step;
    long npts;
    const char* message;
  };
  const Case cases[] = {
      {"KELD 0 bars", Strip::Keld, {0.49, 0}, 0.01f, 500, kMsgKeldBars},
      {"KELD 101 bars", Strip::Keld, {0.49, 101}, 0.01f, 500, kMsgKeldBars},
      {"KELD -7 bars", Strip::Keld, {0.49, -7}, 0.01f, 500, kMsgKeldBars},
      {"KELD fast 8 bars", Strip::KeldFast, {0.49, 8}, 0.01f, 500, kMsgKeldFastBars},
      {"KELD fast 0 bars", Strip::KeldFast, {0.49, 0}, 0.01f, 500, kMsgKeldFastBars},
      {"Ladell 4 bars", Strip::Ladell, {0.49, 4}, 0.01f, 500, kMsgLadellBars},
      {"Ladell 9 bars", Strip::Ladell, {0.49, 9}, 0.01f, 500, kMsgLadellBars},
      {"single line 44 %", Strip::SingleLine, {0.44}, 0.01f, 500, kMsgSingleLineRatio},
      {"single line 56 %", Strip::SingleLine, {0.56}, 0.01f, 500, kMsgSingleLineRatio},
      {"single line step 0", Strip::SingleLine, {0.49}, 0.0f, 500, kMsgStepSize},
      {"Rachinger step 0", Strip::Rachinger, {0.49}, 0.0f, 500, kMsgStepSize},
      {"Ladell step -0.01", Strip::Ladell, {0.49, 3}, -0.01f, 500, kMsgStepSize},
      {"KELD step NaN", Strip::Keld, {0.49, 7}, std::nanf(""), 500, kMsgStepSize},
      {"KELD fast step 0", Strip::KeldFast, {0.49, 7}, 0.0f, 500, kMsgStepSize},
      {"Rachinger anode 6", Strip::Rachinger, {0.49, 7, 0, 6}, 0.01f, 500, kMsgAnode},
      {"Rachinger anode -1", Strip::Rachinger, {0.49, 7, 0, -1}, 0.01f, 500, kMsgAnode},
      {"Rachinger -400 %", Strip::Rachinger, {-4.0}, 0.01f, 500, kMsgRatioRange},
      {"KELD 150 %", Strip::Keld, {1.5, 7}, 0.01f, 500, kMsgRatioRange},
      {"KELD fast -1 %", Strip::KeldFast, {-0.01, 7}, 0.01f, 500, kMsgRatioRange},
      {"KELD NaN ratio", Strip::Keld, {std::nan(""), 7}, 0.01f, 500, kMsgRatioRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pattern p;
    Build(p, 20.0, c.step, c.npts, [](double x) { return 100 + x; });
    ScriptedSeams seams;
    Points out;
    out.fill(kSentinel);
    EXPECT_FALSE(RunStrip(c.strip, p, out, c.args));
    EXPECT_EQ(seams.prompts(), std::vector<std::string>{c.message});
    for (long i = 1; i <= c.npts; ++i) ASSERT_EQ(out(i), kSentinel) << i;
  }
}

TEST(KalphaStrips, RefusePointCountsBeyondTheCurves) {
  Pattern p;
  Build(p, 20.0, 0.01f, 100, [](double) { return 1.0; });
  for (long npts : {-1L, kRoom + 1}) {
    p.npts = npts;
    for (Strip s : kAllStrips) {
      ScriptedSeams seams;
      Points out;
      out.fill(kSentinel);
      EXPECT_FALSE(RunStrip(s, p, out)) << Name(s) << " " << npts;
      EXPECT_EQ(out(1), kSentinel);
    }
  }
}

// The kernel's message comes once per call, before any point of the destination is written.
TEST(KalphaStrips, SingleLineReportsTheKernelBeforeWritingAnyPoint) {
  Pattern p;
  Build(p, 20.0, 0.01f, 500, [](double x) { return 100 + x; });
  ScriptedSeams seams;
  Points out;
  out.fill(kSentinel);
  int shown = 0;
  bool untouchedWhenShown = false;
  platform::seams().messageBox = [&](const platform::MessageRequest& r) {
    ++shown;
    untouchedWhenShown = r.prompt == kMsgKernelFinished && out(1) == kSentinel &&
                         out(p.npts) == kSentinel;
    return platform::vbOK;
  };
  ASSERT_TRUE(RunStrip(Strip::SingleLine, p, out, {0.49}));
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(untouchedWhenShown);
  EXPECT_NE(out(1), kSentinel);
}

}  // namespace
}  // namespace kestrel::kalpha_test
