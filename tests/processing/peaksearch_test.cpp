// Peak searches: synthetic three-peak pattern, end-of-pattern walks and failure paths.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "processing/peaksearch.h"
#include "support/scripted_seams.h"
#include "store/state.h"

namespace kestrel::processing {
namespace {

struct TruePeak {
  double pos, height, fwhm;
};
constexpr TruePeak kPeaks[] = {{30.0, 1000.0, 0.10}, {40.0, 500.0, 0.15}, {50.0, 200.0, 0.20}};

// Step 0.02 from 20 to 60 degrees, flat background of 50 counts with Gaussian noise of sigma 3
// (fixed seed), three Gaussian peaks.
void buildSyntheticPattern() {
  ResetState();
  State& s = S();
  std::mt19937 rng(20261214);
  std::normal_distribution<double> noise(0.0, 3.0);
  s.StepSize = 0.02f;
  s.Npts = 2001;
  for (long i = 1; i <= s.Npts; ++i) {
    const double x = 20.0 + 0.02 * (i - 1);
    double y = 50.0 + noise(rng);
    for (const auto& p : kPeaks) {
      const double sigma = p.fwhm / (2.0 * std::sqrt(2.0 * std::log(2.0)));
      y += p.height * std::exp(-0.5 * (x - p.pos) * (x - p.pos) / (sigma * sigma));
    }
    s.XX(i) = static_cast<float>(x);
    s.Yint(i) = static_cast<float>(y);
  }
}

// Width of a Gaussian peak on the flat background, measured at half of its top above zero (the
// searches halve the height of the top as it stands, background included).
double widthAtHalfTop(const TruePeak& p) {
  const double level = (p.height + 50.0) * 0.5 - 50.0;
  return p.fwhm * std::sqrt(std::log(p.height / level) / std::log(2.0));
}

// Every true peak has a listed peak within a quarter step that is also the highest listed peak
// within 0.3 degrees of it; with checkWidth its width is within one step of the true width.
void expectThreePeaks(const char* search, bool checkWidth) {
  const State& s = S();
  for (const auto& p : kPeaks) {
    long best = 0;
    for (long u = 1; u <= s.PeakCount; ++u) {
      if (std::fabs(s.PeakPos(u) - p.pos) > 0.3) continue;
      if (best == 0 || s.PeakHeight(u) > s.PeakHeight(best)) best = u;
    }
    ASSERT_NE(best, 0) << search << " misses the peak at " << p.pos;
    EXPECT_NEAR(s.PeakPos(best), p.pos, 0.25 * 0.02) << search << " at " << p.pos;
    if (checkWidth)
      EXPECT_NEAR(s.PeakFWHM(best), widthAtHalfTop(p), 0.02) << search << " width at " << p.pos;
    else
      EXPECT_GT(s.PeakFWHM(best), 0.0f) << search << " width at " << p.pos;
  }
}

TEST(PeakSearch, EverySearchFindsTheThreeSyntheticPeaksWithDefaults) {
  testing::ScriptedSeams seams;
  buildSyntheticPattern();
  State& s = S();

  // The dialogs' defaults for a step of 0.02.
  EXPECT_EQ(PeakSearch1(s.Yint, 11, 0.015f), SearchStatus::Done);
  expectThreePeaks("Simple Peak", true);

  EXPECT_EQ(PeakSearchZC(s.Yint, s.YYD, 7, 0.01f, 0.01f), SearchStatus::Done);
  expectThreePeaks("Zero Convolution", false);

  EXPECT_EQ(PeakSearch2(s.Yint, 7, 0.01f, 0.01f), SearchStatus::Done);
  expectThreePeaks("2nd Derivative", false);

  EXPECT_EQ(PeakSearch3(s.Yint, 3.0f, 0.01f, 0.01f), SearchStatus::Done);
  expectThreePeaks("Test", true);
  EXPECT_TRUE(seams.messages.empty());
}

TEST(PeakSearch, NoPositiveValueGivesNoPeakMessage) {
  testing::ScriptedSeams seams;
  ResetState();
  State& s = S();
  s.Npts = 50;
  s.StepSize = 0.1f;
  for (long i = 1; i <= s.Npts; ++i) {
    s.XX(i) = 0.1f * i;
    s.Yint(i) = -1.0f;
  }
  s.YMax = 99.0f;
  EXPECT_EQ(PeakSearch1(s.Yint, 5, 0.05f), SearchStatus::NoPeak);
  EXPECT_EQ(s.YMax, 0.0f);
  EXPECT_EQ(s.PeakCount, 0);
  ASSERT_EQ(seams.prompts().size(), 1u);
  EXPECT_EQ(seams.prompts()[0], "No peak obtained.");
}

TEST(PeakSearch, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    int16_t npts;
    float step;
    int16_t pointCount;
  };
  const Case cases[] = {
      {"even point count", 100, 0.1f, 10},
      {"point count beyond the table", 200, 0.1f, 107},
      {"window longer than the pattern", 5, 0.1f, 7},
      {"zero step", 100, 0.0f, 11},
  };
  for (const auto& c : cases) {
    testing::ScriptedSeams seams;
    ResetState();
    State& s = S();
    s.Npts = c.npts;
    s.StepSize = c.step;
    s.PeakCount = 7;
    s.YMax = 3.0f;
    for (long i = 1; i <= s.Npts; ++i) s.Yint(i) = static_cast<float>(i % 5);
    EXPECT_EQ(PeakSearch1(s.Yint, c.pointCount, 0.05f), SearchStatus::Failed) << c.name;
    EXPECT_EQ(PeakSearchZC(s.Yint, s.YYD, c.pointCount, 0.05f, 0.05f), SearchStatus::Failed) << c.name;
    EXPECT_EQ(s.PeakCount, 7) << c.name;
    EXPECT_EQ(s.YMax, 3.0f) << c.name;
    EXPECT_EQ(seams.messages.size(), 2u) << c.name;
  }
}

// Peaks at the very ends of the pattern: walks, top correction and refinement stay inside.
TEST(PeakSearch, PeaksAtThePatternEndsStayInside) {
  testing::ScriptedSeams seams;
  ResetState();
  State& s = S();
  s.Npts = 40;
  s.StepSize = 0.05f;
  for (long i = 1; i <= s.Npts; ++i) {
    s.XX(i) = 10.0f + 0.05f * (i - 1);
    s.Yint(i) = static_cast<float>(10 + 20 * i);  // rising to the last point
  }
  EXPECT_NE(PeakSearch1(s.Yint, 5, 0.01f), SearchStatus::Failed);
  EXPECT_NO_THROW(PeakSearch3(s.Yint, 1.0f, 0.001f, 0.001f));
  EXPECT_NO_THROW(PeakSearch2(s.Yint, 5, 0.01f, 0.0f));
  for (long u = 1; u <= s.PeakCount; ++u) {
    EXPECT_GE(s.PeakIndex(u), 1);
    EXPECT_LE(s.PeakIndex(u), s.Npts);
  }
}

// The parabolic top: the vertex of a downward parabola; an upward or straight one leaves the
// entry where it is (its vertex would be a minimum, or there is none).
TEST(PeakSearch, ParabolicTopOnlyWhereTheParabolaHasAMaximum) {
  struct Row {
    const char* name;
    double before, at, after;
    bool moved;
    float position, height;
  };
  // Points at x = 9.9, 10.0, 10.1 (step 0.1).
  const Row rows[] = {
      {"symmetric top", 50, 100, 50, true, 10.0f, 100.0f},
      {"top a quarter step right", 76, 100, 92, true, 10.025f, 101.0f},  // 101 - 1600 (x - 10.025)^2
      {"upward: a valley", 100, 50, 80, false, 10.0f, 50.0f},
      {"straight rise", 10, 20, 30, false, 10.0f, 20.0f},
      {"flat", 7, 7, 7, false, 10.0f, 7.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    float position = 10.0f, height = static_cast<float>(row.at);
    EXPECT_EQ(ParabolicTop(row.before, row.at, row.after, 0.1, position, height), row.moved);
    EXPECT_NEAR(position, row.position, 1e-5);
    EXPECT_NEAR(height, row.height, 1e-4);
  }
}

TEST(PeakSearch, ConstantCurveGivesTheTestSearchAnEmptyValidList) {
  testing::ScriptedSeams seams;
  ResetState();
  State& s = S();
  s.Npts = 100;
  s.StepSize = 0.02f;
  for (long i = 1; i <= s.Npts; ++i) {
    s.XX(i) = 0.02f * i;
    s.Yint(i) = 42.0f;
  }
  s.PeakCount = 5;
  EXPECT_EQ(PeakSearch3(s.Yint, 5.0f, 0.02f, 0.02f), SearchStatus::NoPeak);
  EXPECT_EQ(s.PeakCount, 0);
  EXPECT_TRUE(seams.messages.empty());
}

TEST(PeakSearch, ZeroConvolutionKernelsForThreeAndFivePoints) {
  testing::ScriptedSeams seams;
  ResetState();
  State& s = S();
  s.Npts = 20;
  s.StepSize = 0.1f;
  for (long i = 1; i <= s.Npts; ++i) {
    s.XX(i) = 0.1f * i;
    s.Yint(i) = (i == 10) ? 10.0f : 0.0f;
  }
  PeakSearchZC(s.Yint, s.YYD, 3, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(s.YYD(10), 10.0f);
  EXPECT_FLOAT_EQ(s.YYD(9), -5.0f);
  PeakSearchZC(s.Yint, s.YYD, 5, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(s.YYD(10), 20.0f);
  EXPECT_FLOAT_EQ(s.YYD(9), 0.0f);
  EXPECT_FLOAT_EQ(s.YYD(8), -10.0f);
}

}  // namespace
}  // namespace kestrel::processing
