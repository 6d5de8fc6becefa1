// Indexing input file from a peak list: golden bytes, the 40-peak limit, the title and
// file-name rules, energy-dispersive positions and positions that cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "indexing/ndxfile.h"
#include "indexing/treor.h"
#include "indexing_test_support.h"

namespace kestrel::indexing {
namespace {

using testing::Lines;

// Control cards that follow the peak lines; the leading empty entry gives the blank line that
// separates the last peak from the first card.
const char* const kCardLines[] = {
    "",        "KH=4,",   "KK=4,",       "KL=4,",       "KS=12,",   "THH=6,",    "THK=6,",
    "THL=6,",  "THS=10,", "OH1=4,",      "OK1=4,",      "OL1=4,",   "OS1=8,",    "OH2=4,",
    "OK2=4,",  "OL2=4,",  "OS2=10,",     "OH3=6,",      "OK3=6,",   "OL3=6,",    "OS3=12,",
    "MH1=2,",  "MK1=2,",  "ML1=2,",      "MS1=3,",      "MH2=2,",   "MK2=2,",    "ML2=2,",
    "MS2=3,",  "MH3=2,",  "MK3=2,",      "ML3=2,",      "MS3=3,",   "MH4=2,",    "MK4=2,",
    "ML4=2,",  "MS4=4,",  "MONOSET=0,",  "MONOGAM=1,",  "MONO=135,", "SHORT=1,", "MERIT=10,",
    "NIX=1,",  "IDIV=1,", "WAVE=1.5405981,", "VOL=1000,", "CEM=45,", "D1=0.0002,", "SSQTL=0.05,"};

// Builds the expected tail of every file, each line ending in CR LF; only the CHOICE card differs,
// 4 for energy-dispersive data and 3 otherwise.
std::string CardText(bool energy) {
  std::string t;
  for (const char* l : kCardLines) t += std::string(l) + "\r\n";
  t += energy ? "CHOICE=4,\r\n" : "CHOICE=3,\r\n";
  return t + "TRIC=0,\r\nEND*\r\n";
}

TEST(NdxFile, GoldenBytesOfASmallPeakList) {
  const float pos[] = {5.5f, 28.443f, 47.303f};
  const float height[] = {2000.4f, 1000.0f, 550.0f};
  // Heights are scaled so the largest becomes 1000: 1000 × 1000 / 2000.4 = 499.9 is written as
  // 500, and 550 × 1000 / 2000.4 = 274.9 as 275.
  const NdxText r = BuildNdxText("SILICON", pos, height, 3, false, 0);
  const std::string expected = std::string("SILICON\r\n") +
                               "           5.500       1000\r\n"  // Imax is 2000
                               "          28.443        500\r\n"
                               "          47.303        275\r\n" +
                               CardText(false);
  EXPECT_EQ(r.text, expected);
  EXPECT_EQ(r.written, 3);
  EXPECT_EQ(r.leftOut, 0);
}

TEST(NdxFile, FortyOfFiftyFivePeaksAndTheirLargestHeight) {
  std::vector<float> pos, height;
  for (int i = 1; i <= 55; ++i) {
    pos.push_back(10.0f + i);
    height.push_back(i <= 40 ? 100.0f + i : 5000.0f);  // the larger heights lie beyond 40
  }
  // Only the first 40 peaks are written, and the scale comes from the largest height among those
  // 40 (140), not from the 5000 of the peaks left out.
  const NdxText r = BuildNdxText("T", pos.data(), height.data(), 55, false, 0);
  const auto lines = Lines(r.text);
  EXPECT_EQ(r.written, 40);
  EXPECT_EQ(lines[1], "          11.000        721");  // 101 * 1000 / 140
  EXPECT_EQ(lines[40], "          50.000       1000");
  EXPECT_EQ(lines[41], "");
  EXPECT_EQ(lines[42], "KH=4,");
}

TEST(NdxFile, PeakLinesReadBackAsTheSameJob) {
  const float pos[] = {20.0f, 30.0f, 40.0f};
  const float height[] = {10.0f, 20.0f, 30.0f};
  Treor90 t;
  // Round trip through the reader: the double quotes in the title come back as single quotes, and
  // the cards give the job settings checked below.
  t.openInput(BuildNdxText("A, B \"C\"", pos, height, 3, false, 0).text);
  t.PWINL();
  EXPECT_EQ(t.s.Title, "A, B 'C'");
  EXPECT_EQ(t.s.LineCount, 3);
  EXPECT_EQ(t.s.CHOICE, 3);
  EXPECT_DOUBLE_EQ(t.s.VOL, 1000);
  EXPECT_DOUBLE_EQ(t.s.CEM, 45);
  EXPECT_EQ(t.s.MONO, 135);
  EXPECT_EQ(t.s.TAGUT(3), "1000");
  EXPECT_FALSE(t.s.Refused);
}

TEST(NdxFile, EnergyDispersivePositionsAreDSpacings) {
  const float pos[] = {20.0f};
  const float height[] = {5.0f};
  // With a detector angle of 30 degrees, the position 20 is written as the spacing 6.19927 / (sin
  // 15° × 20), shown to three decimals.
  const NdxText r = BuildNdxText("E", pos, height, 1, true, 30.0);
  // d = 6.19927 / (sin(15 degrees) * 20) = 1.19760...
  const double d = 6.19927 / (std::sin(30.0 * 4 * std::atan(1.0) / 360) * 20.0);
  EXPECT_NEAR(d, 1.1976, 5e-5);
  EXPECT_EQ(Lines(r.text)[1], "           1.198       1000");
  EXPECT_NE(r.text.find("\r\nCHOICE=4,\r\n"), std::string::npos);
}

TEST(NdxFile, UnusablePositionsAndHeights) {
  const float pos[] = {0.0004f, NAN, -3.0f, 12.0f, INFINITY};
  const float height[] = {0.4f, 0.3f, 0.2f, 0.1f, 0.0f};
  // NaN, negative and infinite positions, and 0.0004, are left out and counted; only 12.0 is
  // written, and the count goes on the last line.
  const NdxText r = BuildNdxText("T", pos, height, 5, false, 0);
  EXPECT_EQ(r.written, 1);
  EXPECT_EQ(r.leftOut, 4);
  const auto lines = Lines(r.text);
  EXPECT_EQ(lines[1], "          12.000          0");  // every height rounds to 0: 0 is written
  EXPECT_EQ(lines.back(), "4 peak(s) left out: position not usable");
  // Detector angle 0: every energy-dispersive position is infinite.
  const NdxText e = BuildNdxText("T", pos + 3, height, 1, true, 0.0);
  EXPECT_EQ(e.written, 0);
  EXPECT_EQ(e.leftOut, 1);
}

TEST(NdxFile, FileNameTable) {
  struct Case {
    const char* title;
    const char* name;
  } cases[] = {
      {"ABCDEFGHIJ", "BCDEFGHI.ndx"},
      {"ABCDEFGH", "ABCDEFGH.ndx"},
      {"ABCDEFGHI", "ABCDEFGH.ndx"},
      {"QUARTZ", "QUARTZ.ndx"},
      {"", "peaks.ndx"},
      {"run 1/2\\b.x", "n 1_2_b..ndx"},
  };
  // The table shows the name rule: a title of up to 8 characters is used whole, and a longer one
  // gives the 8 characters before its last character. Slashes and backslashes become underscores,
  // and an empty title gives peaks.ndx.
  for (const auto& c : cases) EXPECT_EQ(NdxFileName(c.title), c.name) << c.title;
}

}  // namespace
}  // namespace kestrel::indexing
