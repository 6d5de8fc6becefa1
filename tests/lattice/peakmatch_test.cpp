// Peak matching: the nearest-line rule and its tolerance, labels, and the listing rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lattice/peakmatch.h"

namespace kestrel::lattice {
namespace {

// One reference line for the tests: its index triple and its position, which PeakMatch compares
// with each peak.
struct Line {
  int h, k, l;
  double pos;
};

// A complete line list in the given order (ascending 1/d as the generator leaves it).
LineList Lines(std::initializer_list<Line> list) {
  // The list is 1-based, so each line takes its index from the pre-incremented count before its
  // fields are written.
  LineList lines;
  for (const Line& x : list) {
    const long n = ++lines.LineCount;
    lines.LineH(n) = static_cast<int16_t>(x.h);
    lines.LineK(n) = static_cast<int16_t>(x.k);
    lines.LineL(n) = static_cast<int16_t>(x.l);
    lines.LinePos(n) = x.pos;
    // Using the index as the inverse spacing makes 1/d rise in list order. The tie test depends on
    // this: the first line given has the smaller 1/d.
    lines.LineInvD(n) = static_cast<float>(n);
  }
  // A list built here is marked complete because PeakMatch takes no line from an incomplete list.
  lines.Complete = true;
  return lines;
}

// Three lines shared by the tests; 31.607 and 38.982 lie far enough from 22.206 that no peak near
// one line reaches another under a small tolerance.
const LineList kCubic = Lines({{1, 0, 0, 22.206}, {1, 1, 0, 31.607}, {1, 1, 1, 38.982}});

TEST(PeakMatchRule, EachPeakTakesTheNearestLineWithinTheTolerance) {
  struct Case {
    const char* name;
    float peak;
    float tolerance;
    const char* label;  // "*" unmatched
    double line;        // position of the line taken; 0 for none
  };
  // The difference is formed from the peak and the line's position, then kept in single precision.
  const float exact = static_cast<float>(22.5f - 22.206);
  const Case cases[] = {
      {"within the default tolerance", 22.19f, 0.05f, " 1 0 0", 22.206},
      {"outside it", 31.70f, 0.05f, "*", 0},
      {"a tolerance of 2 takes a difference of 1.5", 23.706f, 2.0f, " 1 0 0", 22.206},
      {"nearest of two lines in reach", 35.0f, 5.0f, " 1 1 0", 31.607},
      {"a negative tolerance acts as its size", 22.25f, -0.1f, " 1 0 0", 22.206},
      {"a difference equal to the tolerance is taken", 22.5f, exact, " 1 0 0", 22.206},
      {"zero tolerance takes no line off the exact position", 38.982f, 0.0f, "*", 0},
  };
  for (const Case& c : cases) {
    const std::vector<float> peaks = {c.peak};
    // Labels are switched on, and the generation 7 is passed through so the check below can see it
    // copied into PeakGeneration.
    const MatchLists m = PeakMatch(peaks, kCubic, c.tolerance, true, 7);
    EXPECT_EQ(m.PeakLabel(1), c.label) << c.name;
    // An unmatched peak reads a difference of 1.0f; a matched one reads peak minus line in single
    // precision, for example 22.19f - 22.206, about -0.016.
    EXPECT_EQ(m.MatchDiff(1), c.line == 0 ? 1.0f : static_cast<float>(c.peak - c.line)) << c.name;
    EXPECT_EQ(m.PeakMatched(1), std::string(c.label) == "*" ? 0 : 1) << c.name;
    // MatchCount counts matched peaks, so with a single peak it equals that peak's flag.
    EXPECT_EQ(m.MatchCount, m.PeakMatched(1)) << c.name;
    if (std::string(c.label) == "*") {
      // An unmatched peak leaves its position and indices at zero.
      EXPECT_EQ(m.MatchPos(1), 0) << c.name;
      EXPECT_EQ(m.MatchH(1), 0) << c.name;
    }
    EXPECT_EQ(m.PeakGeneration, 7u);
  }
}

TEST(PeakMatchRule, EqualDistancesGoToTheLineOfSmallerInverseSpacing) {
  // The peak at 41.0 is 1.0 from both lines, and a tolerance of 2 reaches both, so only the tie
  // rule picks between them.
  const LineList lines = Lines({{2, 0, 0, 40.0}, {1, 1, 1, 42.0}});
  const std::vector<float> peaks = {41.0f};
  const MatchLists m = PeakMatch(peaks, lines, 2, true, 0);
  EXPECT_EQ(m.PeakLabel(1), " 2 0 0");
}

TEST(PeakMatchRule, OneLineServesSeveralPeaksAndLabelsFollowTheCheckBox) {
  const std::vector<float> peaks = {22.18f, 22.23f, 50.0f};
  // 22.18 and 22.23 lie 0.026 and 0.024 from 22.206, so both take the same line, and 50.0 takes
  // none; the count is 2 peaks, not 1 line.
  const MatchLists on = PeakMatch(peaks, kCubic, 0.05f, true, 0);
  EXPECT_EQ(on.MatchCount, 2);
  EXPECT_EQ(on.PeakLabel(1), " 1 0 0");
  EXPECT_EQ(on.PeakLabel(2), " 1 0 0");
  // With labels off, a matched peak's label is empty, while an unmatched peak still shows "*".
  const MatchLists off = PeakMatch(peaks, kCubic, 0.05f, false, 0);
  EXPECT_EQ(off.PeakLabel(1), "");
  EXPECT_EQ(off.PeakLabel(3), "*");
}

TEST(PeakMatchRule, AnIncompleteLineListMatchesNothing) {
  LineList lines = kCubic;
  lines.Complete = false;
  const std::vector<float> peaks = {22.206f};
  const MatchLists m = PeakMatch(peaks, lines, 0.05f, true, 0);
  EXPECT_EQ(m.MatchCount, 0);
  EXPECT_EQ(m.PeakLabel(1), "*");
}

// Rows from the masks: "###0" x3 in 4, "##0.000" x3 in 8, "##0.00000" x2 in 10, "#####0.00" in
// 10; d = (lambda/2) / sin(2theta/2) with lambda 1.540598 (Bragg's law); an unmatched peak has
// one blank in each matched-only field, right-aligned in its width like every other field, so
// that its observed values stand in their own columns.
TEST(PeakMatchListing, RowsOfAMatchedAndAnUnmatchedPeak) {
  // 31.70 is 0.093 from 31.607, beyond the 0.05 tolerance, so the second row stays unmatched.
  const std::vector<float> peaks = {22.19f, 31.70f};
  const std::vector<float> heights = {1234.5f, 99.0f};
  const MatchLists m = PeakMatch(peaks, kCubic, 0.05f, true, 0);
  const std::string body = MatchBody(m, peaks, heights, false, 1.540598, 0);
  EXPECT_EQ(body,
            "    Total 2 Experimental Peaks!\r\n"
            "    Total 1 matching Lines are found!\r\n"
            "   H   K   L  2Theta  2Theta  2Theta    d         d      Intensity\r\n"
            "              (Exp.)  (Calc.) (Diff.)  (Exp.)   (Calc.)   (Exp.)  \r\n"
            "   1   0   0  22.190  22.206  -0.016   4.00288   4.00003   1234.50\r\n"
            "              31.700                   2.82037               99.00\r\n");
}

// A wavelength of zero writes 0.00000 in both d columns instead of applying Bragg's law.
TEST(PeakMatchListing, WithoutAWavelengthBothSpacingsReadZero) {
  const std::vector<float> peaks = {22.19f};
  const std::vector<float> heights = {10.0f};
  const MatchLists m = PeakMatch(peaks, kCubic, 0.05f, true, 0);
  const std::string body = MatchBody(m, peaks, heights, false, 0, 0);
  EXPECT_NE(body.find("   1   0   0  22.190  22.206  -0.016   0.00000   0.00000     10.00"), std::string::npos);
}

TEST(PeakMatchListing, HeaderRepeatsTheControlTexts) {
  // Each text is copied into the header exactly as given, padding included, so the expected string
  // also checks the fixed labels between the texts.
  LatticeTexts t;
  t.SampleName = "SiO2 (Quartz)";
  t.ClassText = "Hexagonal";
  t.LatticeText = "P";
  t.a = t.b = "4.9168";
  t.c = "5.4089";
  t.alpha = t.beta = "90";
  t.gamma = "120";
  t.RadiationText = "Cu";
  t.WaveLengthText = "1.540598";
  t.StartText = "5";
  t.EndText = "80";
  EXPECT_EQ(MatchHeader(t),
            "    Sample Name  SiO2 (Quartz)\r\n"
            "    Crystal system:    Hexagonal  Lattice Type: P\r\n"
            "    Radiation:      Cu            WaveLength: 1.540598\r\n"
            "    Lattice Parameter:  a= 4.9168   b= 4.9168   c= 5.4089\r\n"
            "    Lattice Parameter: Alpha= 90 Beta= 90 Gama=120\r\n"
            "    2Theta Start= 5    2Theta End= 80\r\n");
}

}  // namespace
}  // namespace kestrel::lattice
