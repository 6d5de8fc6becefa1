// Reflection generator: golden listings, completeness against a brute-force enumeration with
// the inverse metric tensor and against cctbx's distinct spacings and families of every class
// and centring, centring extinctions, Friedel pairs, the line limit, the work limit and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lattice/reflections.h"

namespace kestrel::lattice {
namespace {

LatticeSetting Cubic(float a, float start, float end) {
  LatticeSetting g;
  g.CellParams = {a, a, a, 90, 90, 90};
  g.CrystalClass = kCubic;
  g.LatticeType = 1;
  g.RangeStart = start;
  g.RangeEnd = end;
  g.LatticeWaveLength = 1.540598f;
  return g;
}

std::string Hkl(const LineList& lines, long i) {
  return std::to_string(lines.LineH(i)) + " " + std::to_string(lines.LineK(i)) + " " +
         std::to_string(lines.LineL(i));
}

std::vector<std::string> BodyLines(const std::string& body) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from < body.size()) {
    const std::size_t end = body.find("\r\n", from);
    out.push_back(body.substr(from, end - from));
    from = end + 2;
  }
  return out;
}

// Rows worked from the listing masks: "###0" x3 in 4, "##0.00000" in 9, "##0.000" in 9,
// "0.000000" x2 in 9; 2theta = 2 asin(lambda / 2d), Bragg's law.
TEST(DhklListing, CubicFourAngstromListsSixLinesFromItsFirstRow) {
  LineList lines;
  LatticeSetting g = Cubic(4, 10, 60);
  const DhklRun run = CalculateLines(g, lines);
  ASSERT_EQ(run.outcome, DhklOutcome::Done);
  const auto rows = BodyLines(run.body);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], "    Total 6 Lines are generated!");
  EXPECT_EQ(rows[1], "   H   K   L    d      2Theta    SinT     SinT^2");
  EXPECT_EQ(rows[2], "   1   0   0  4.00000   22.206 0.192575 0.037085");
  const char* order[] = {"1 0 0", "1 1 0", "1 1 1", "2 0 0", "2 1 0", "2 1 1"};
  for (long i = 1; i <= 6; ++i) EXPECT_EQ(Hkl(lines, i), order[i - 1]) << i;
  EXPECT_TRUE(lines.Complete);
}

TEST(DhklListing, DefaultQuartzCellGives64LinesStartingAtThe001) {
  LineList lines;
  LatticeSetting g;
  g.CellParams = {4.9168f, 4.9168f, 5.4089f, 90, 90, 120};
  g.CrystalClass = kHexagonal;
  g.LatticeType = 1;
  g.RangeStart = 10;
  g.RangeEnd = 140;
  g.LatticeWaveLength = 1.540598f;
  const DhklRun run = CalculateLines(g, lines);
  ASSERT_EQ(run.outcome, DhklOutcome::Done);
  EXPECT_EQ(lines.LineCount, 64);
  const char* first[] = {"0 0 1", "1 0 0", "1 0 1", "0 0 2", "1 1 0"};
  for (long i = 1; i <= 5; ++i) EXPECT_EQ(Hkl(lines, i), first[i - 1]) << i;
  EXPECT_EQ(BodyLines(run.body)[2], "   0   0   1  5.40890   16.375 0.142413 0.020282");
}

TEST(DhklListing, EnergyDispersiveCubicLinesAtTheirEnergies) {
  LineList lines;
  LatticeSetting g = Cubic(4, 10, 60);
  g.EnergyDispersive = true;
  g.DetectorAngle = 5;
  const DhklRun run = CalculateLines(g, lines);
  ASSERT_EQ(run.outcome, DhklOutcome::Done);
  const auto rows = BodyLines(run.body);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1], "   H   K   L    d    Energy(KeV) ");
  // E = 6.19927 / (d sin 2.5 degrees): 35.530 keV for d = 4, 50.248 keV for d = 4/sqrt(2).
  EXPECT_EQ(rows[2], "   1   0   0  4.00000   35.530");
  EXPECT_EQ(rows[3], "   1   1   0  2.82843   50.248");
}

TEST(DhklListing, HeaderNamesModeAndControlTexts) {
  LatticeTexts t;
  t.SampleName = "Si";
  t.ClassText = "Cubic";
  t.LatticeText = "F";
  t.a = t.b = t.c = "5.4309";
  t.alpha = t.beta = t.gamma = "90";
  t.RadiationText = "Cu";
  t.WaveLengthText = "1.540598";
  t.StartText = " 10";
  t.EndText = " 140.0";
  LatticeSetting g = Cubic(5.4309f, 10, 140);
  EXPECT_EQ(DhklHeader(t, g),
            "    Sample Name  Si\r\n"
            "    Crystal system:        Cubic  Lattice Type: F\r\n"
            "    Lattice Parameter:  a= 5.4309   b= 5.4309   c= 5.4309\r\n"
            "    Lattice Parameter: Alpha= 90 Beta= 90 Gama=90\r\n"
            "    Radiation:      Cu            WaveLength: 1.540598\r\n"
            "    2Theta Start=  10    2Theta End=  140.0\r\n");
  g.EnergyDispersive = true;
  g.DetectorAngle = 5;
  EXPECT_EQ(BodyLines(DhklHeader(t, g))[4], "    Bragg Angle     5    Energy Start=  10   Energy Stop=  140.0");
}

TEST(DhklGeneration, EqualSpacingsKeepTheExchangeSortOrder) {
  LineList lines;
  ASSERT_EQ(Dhkl(Cubic(4, 10, 90), lines), DhklOutcome::Done);
  std::vector<std::string> order;
  for (long i = 1; i <= lines.LineCount; ++i) order.push_back(Hkl(lines, i));
  const auto at221 = std::find(order.begin(), order.end(), "2 2 1");
  const auto at300 = std::find(order.begin(), order.end(), "3 0 0");
  ASSERT_NE(at221, order.end());
  ASSERT_NE(at300, order.end());
  EXPECT_EQ(at300 - at221, 1);
}

TEST(DhklGeneration, LineAtOneEightyDegreesHasAPosition) {
  LineList lines;
  LatticeSetting g = Cubic(1, 100, 180);
  g.LatticeWaveLength = 2;  // sin theta of 100 is exactly 1
  const DhklRun run = CalculateLines(g, lines);
  ASSERT_EQ(run.outcome, DhklOutcome::Done);
  ASSERT_EQ(lines.LineCount, 1);
  EXPECT_NEAR(lines.LinePos(1), 180.0, 1e-3);
  EXPECT_EQ(BodyLines(run.body)[2], "   1   0   0  1.00000  180.000 1.000000 1.000000");
}

TEST(DhklGeneration, EmptyOrReversedRangeListsNothing) {
  for (auto [start, end] : {std::pair{60.0f, 10.0f}, std::pair{1.0f, 2.0f}}) {
    LineList lines;
    const DhklRun run = CalculateLines(Cubic(4, start, end), lines);
    EXPECT_EQ(run.outcome, DhklOutcome::Done);
    EXPECT_EQ(lines.LineCount, 0);
    EXPECT_EQ(BodyLines(run.body).size(), 2u);
  }
}

// --- completeness against the inverse metric tensor ---

// 1/d of every (h k l) in a generous box, from G* = G^-1 of the direct metric tensor.
std::vector<double> BruteForceInvD(const std::array<float, 6>& cell, double lo, double hi,
                                   const std::function<bool(int, int, int)>& allowed) {
  const double a = cell[0], b = cell[1], c = cell[2];
  const double ca = std::cos(cell[3] * M_PI / 180), cb = std::cos(cell[4] * M_PI / 180),
               cg = std::cos(cell[5] * M_PI / 180);
  const double G[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}};
  const double det = G[0][0] * (G[1][1] * G[2][2] - G[1][2] * G[2][1]) -
                     G[0][1] * (G[1][0] * G[2][2] - G[1][2] * G[2][0]) +
                     G[0][2] * (G[1][0] * G[2][1] - G[1][1] * G[2][0]);
  double R[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      R[i][j] = (G[i1][j1] * G[i2][j2] - G[i1][j2] * G[i2][j1]) / det;
    }
  std::vector<double> out;
  const int n = static_cast<int>(std::ceil(hi * std::max({a, b, c}) * 2)) + 2;
  for (int h = -n; h <= n; ++h)
    for (int k = -n; k <= n; ++k)
      for (int l = -n; l <= n; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        if (!allowed(h, k, l)) continue;
        const double v[3] = {double(h), double(k), double(l)};
        double s = 0;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) s += v[i] * R[i][j] * v[j];
        const double q = std::sqrt(s);
        if (q >= lo && q <= hi) out.push_back(q);
      }
  return out;
}

// Distinct values (relative tolerance), leaving out those too near a limit to decide.
std::vector<double> Distinct(std::vector<double> v, double lo, double hi) {
  constexpr double tol = 1e-5;
  std::sort(v.begin(), v.end());
  std::vector<double> out;
  for (double x : v) {
    if (std::fabs(x - lo) < tol * hi || std::fabs(x - hi) < tol * hi) continue;
    if (out.empty() || x - out.back() > tol * x) out.push_back(x);
  }
  return out;
}

void ExpectSameSpacings(const LatticeSetting& g, const std::function<bool(int, int, int)>& allowed,
                        const std::string& what) {
  LineList lines;
  ASSERT_EQ(Dhkl(g, lines), DhklOutcome::Done) << what;
  const double lo = 2 / double(g.LatticeWaveLength) * std::sin(g.RangeStart * M_PI / 360);
  const double hi = 2 / double(g.LatticeWaveLength) * std::sin(g.RangeEnd * M_PI / 360);
  std::vector<double> ours;
  for (long i = 1; i <= lines.LineCount; ++i) ours.push_back(lines.LineInvD(i));
  const auto mine = Distinct(ours, lo, hi);
  const auto ref = Distinct(BruteForceInvD(g.CellParams, lo, hi, allowed), lo, hi);
  ASSERT_EQ(mine.size(), ref.size()) << what;
  for (std::size_t i = 0; i < ref.size(); ++i) EXPECT_NEAR(mine[i], ref[i], 2e-6 * ref[i]) << what << " #" << i;
}

const auto kAll = [](int, int, int) { return true; };

TEST(DhklGeneration, RandomTriclinicAndMonoclinicCellsMatchBruteForce) {
  std::mt19937 rng(20261214);
  std::uniform_real_distribution<float> edge(3, 8), angle(70, 115);
  for (int trial = 0; trial < 60; ++trial) {
    LatticeSetting g;
    const int kind = trial % 3;  // 0 triclinic, 1 monoclinic beta unique, 2 gamma unique
    float al = 90, be = 90, ga = 90;
    if (kind == 0) al = angle(rng), be = angle(rng), ga = angle(rng);
    if (kind == 1) be = angle(rng);
    if (kind == 2) ga = angle(rng);
    g.CellParams = {edge(rng), edge(rng), edge(rng), al, be, ga};
    if (!ValidSetting(g) && kind == 0) continue;
    g.CrystalClass = kind == 0 ? kTriclinic : kMonoclinic;
    g.LatticeType = 1;
    g.RangeStart = 15;
    g.RangeEnd = 65;
    g.LatticeWaveLength = 1.540598f;
    ExpectSameSpacings(g, kAll, "trial " + std::to_string(trial));
  }
}

TEST(DhklGeneration, RhombohedralCellListsEveryLineOnce) {
  LatticeSetting g;
  g.CellParams = {5.2f, 5.2f, 5.2f, 76, 76, 76};
  g.CrystalClass = kRhombohedral;
  g.LatticeType = 1;
  g.RangeStart = 10;
  g.RangeEnd = 80;
  g.LatticeWaveLength = 1.540598f;
  LineList lines;
  ASSERT_EQ(Dhkl(g, lines), DhklOutcome::Done);
  std::set<std::array<int, 3>> seen;
  for (long i = 1; i <= lines.LineCount; ++i) {
    const std::array<int, 3> t{lines.LineH(i), lines.LineK(i), lines.LineL(i)};
    const std::array<int, 3> mate{-t[0], -t[1], -t[2]};
    EXPECT_FALSE(seen.count(t)) << "repeat " << Hkl(lines, i);
    EXPECT_FALSE(seen.count(mate)) << "Friedel mate " << Hkl(lines, i);
    seen.insert(t);
  }
  ExpectSameSpacings(g, kAll, "rhombohedral");
}

TEST(DhklGeneration, TriclinicZeroLayerListsOneOfEachFriedelPair) {
  LatticeSetting g;
  g.CellParams = {4.1f, 5.3f, 6.2f, 81, 97, 103};
  g.CrystalClass = kTriclinic;
  g.LatticeType = 1;
  g.RangeStart = 10;
  g.RangeEnd = 70;
  g.LatticeWaveLength = 1.540598f;
  LineList lines;
  ASSERT_EQ(Dhkl(g, lines), DhklOutcome::Done);
  std::set<std::array<int, 3>> seen;
  for (long i = 1; i <= lines.LineCount; ++i) {
    const std::array<int, 3> t{lines.LineH(i), lines.LineK(i), lines.LineL(i)};
    EXPECT_FALSE(seen.count({-t[0], -t[1], -t[2]})) << Hkl(lines, i);
    seen.insert(t);
  }
}

// Textbook reflection conditions of the centred lattices (International Tables A, 2.2.13), R
// obverse on hexagonal axes, by lattice code.
struct CentringRule {
  const char* name;
  int16_t type;
  std::function<bool(int, int, int)> allowed;
};
bool Even(int v) { return v % 2 == 0; }
const CentringRule kCentringRules[] = {
    {"P", 1, [](int, int, int) { return true; }},
    {"A", 2, [](int, int k, int l) { return Even(k + l); }},
    {"B", 3, [](int h, int, int l) { return Even(h + l); }},
    {"C", 4, [](int h, int k, int) { return Even(h + k); }},
    {"I", 5, [](int h, int k, int l) { return Even(h + k + l); }},
    {"F", 6, [](int h, int k, int l) { return Even(h) == Even(k) && Even(k) == Even(l); }},
    {"R obverse", 7, [](int h, int k, int l) { return (-h + k + l) % 3 == 0; }},
};
const CentringRule& RuleOf(int16_t type) { return kCentringRules[type >= 1 && type <= 7 ? type - 1 : 0]; }

TEST(DhklGeneration, CentringsKeepExactlyTheirAllowedReflections) {
  for (const CentringRule& c : kCentringRules) {
    LatticeSetting g;
    g.CellParams = {4.3f, 5.7f, 7.9f, 90, 90, 90};
    g.CrystalClass = kOrthorhombic;
    g.LatticeType = c.type;
    g.RangeStart = 10;
    g.RangeEnd = 100;
    g.LatticeWaveLength = 1.540598f;
    LineList lines;
    ASSERT_EQ(Dhkl(g, lines), DhklOutcome::Done) << c.name;
    // Each listed line obeys the rule; the orthorhombic class lists one line of each set
    // (+-h +-k +-l), h, k, l >= 0, that holds an allowed member (the parity rules keep or drop a
    // set whole, the R rule need not).
    auto anySign = [&](int h, int k, int l) {
      for (int sk : {1, -1})
        for (int sl : {1, -1})
          if (c.allowed(h, sk * k, sl * l)) return true;
      return false;
    };
    long expected = 0;
    const double hi = 2 / 1.540598 * std::sin(100 * M_PI / 360), lo = 2 / 1.540598 * std::sin(10 * M_PI / 360);
    for (int h = 0; h <= 20; ++h)
      for (int k = 0; k <= 20; ++k)
        for (int l = 0; l <= 20; ++l) {
          if (h + k + l == 0 || !anySign(h, k, l)) continue;
          const double q = std::sqrt(h * h / (4.3 * 4.3) + k * k / (5.7 * 5.7) + l * l / (7.9 * 7.9));
          expected += q >= lo && q <= hi;
        }
    EXPECT_EQ(lines.LineCount, expected) << c.name;
    for (long i = 1; i <= lines.LineCount; ++i)
      EXPECT_TRUE(c.allowed(lines.LineH(i), lines.LineK(i), lines.LineL(i))) << c.name << " " << Hkl(lines, i);
  }
}

// --- distinct spacings against cctbx ---

struct ReferenceCase {
  std::string name;
  LatticeSetting setting;
  int families = -1;      // families of allowed reflections in the range; -1 where not given
  std::vector<double> d;  // distinct d-spacings in the range, Angstrom
};

// Rows of tests/lattice/data/dspacing_reference.tsv (made by make_dspacing_reference.py beside
// this file, whose command line heads the table).
std::vector<ReferenceCase> ReadReference() {
  std::ifstream in(std::string(KESTREL_SOURCE_DIR) + "/tests/lattice/data/dspacing_reference.tsv");
  std::vector<ReferenceCase> out;
  std::string row;
  while (std::getline(in, row)) {
    if (row.empty() || row[0] == '#') continue;
    std::vector<std::string> field;
    std::stringstream cells(row);
    for (std::string f; std::getline(cells, f, '\t');) field.push_back(f);
    if (field.size() != 10) continue;
    ReferenceCase c;
    LatticeSetting& g = c.setting;
    g.CrystalClass = static_cast<int16_t>(std::stoi(field[1]));
    g.LatticeType = static_cast<int16_t>(std::stoi(field[2]));
    std::stringstream cell(field[3]);
    for (float& p : g.CellParams) cell >> p;
    g.LatticeWaveLength = std::stof(field[4]);
    g.RangeStart = std::stof(field[5]);
    g.RangeEnd = std::stof(field[6]);
    c.name = field[0] + " " + field[5] + "-" + field[6];
    if (field[8] != "-") c.families = std::stoi(field[8]);
    std::stringstream ds(field[9]);
    for (double d; ds >> d;) c.d.push_back(d);
    out.push_back(c);
  }
  return out;
}

// Whether a sorted list holds a value within a relative tolerance of x.
bool Holds(const std::vector<double>& sorted, double x, double tol) {
  const auto at = std::lower_bound(sorted.begin(), sorted.end(), x * (1 - tol));
  return at != sorted.end() && *at <= x * (1 + tol);
}

// The listed lines and cctbx's reflections give the same set of d values: each spacing of either
// side has its partner on the other within the single-precision accuracy of the listing. A value
// too near a range limit to decide whether it belongs is not looked up.
TEST(DhklGeneration, EveryClassAndCentringListsCctbxsDistinctSpacings) {
  const std::vector<ReferenceCase> cases = ReadReference();
  ASSERT_EQ(cases.size(), 106u);
  constexpr double tol = 2e-6;
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LatticeSetting& g = c.setting;
    LineList lines;
    ASSERT_EQ(Dhkl(g, lines), DhklOutcome::Done);
    const double dMax = g.LatticeWaveLength / (2 * std::sin(g.RangeStart * M_PI / 360));
    const double dMin = g.LatticeWaveLength / (2 * std::sin(g.RangeEnd * M_PI / 360));
    auto decidable = [&](double d) { return d > dMin * (1 + 1e-5) && d < dMax * (1 - 1e-5); };
    std::vector<double> ours;
    for (long i = 1; i <= lines.LineCount; ++i) ours.push_back(1 / double(lines.LineInvD(i)));
    std::sort(ours.begin(), ours.end());
    int missing = 0, extra = 0;
    for (double d : c.d)
      if (decidable(d) && !Holds(ours, d, tol)) ADD_FAILURE() << "no line at d = " << d << " (" << ++missing << ")";
    for (double d : ours)
      if (decidable(d) && !Holds(c.d, d, tol)) ADD_FAILURE() << "line at d = " << d << " that cctbx lacks (" << ++extra << ")";
  }
}

// Every listed triple is one the centring allows, none comes twice or with its Friedel mate, and
// where the class's enumeration holds one triple of each family (the reflections that the lattice
// symmetry of the class makes equivalent) the lines number cctbx's families that hold an allowed
// reflection: a family whose enumerated member is absent is listed once, by an allowed member.
TEST(DhklGeneration, EveryClassAndCentringListsEachFamilyOnceByAnAllowedMember) {
  for (const ReferenceCase& c : ReadReference()) {
    SCOPED_TRACE(c.name);
    LineList lines;
    ASSERT_EQ(Dhkl(c.setting, lines), DhklOutcome::Done);
    const CentringRule& rule = RuleOf(c.setting.LatticeType);
    std::set<std::array<int, 3>> seen;
    for (long i = 1; i <= lines.LineCount; ++i) {
      const int h = lines.LineH(i), k = lines.LineK(i), l = lines.LineL(i);
      EXPECT_TRUE(rule.allowed(h, k, l)) << rule.name << " rules out " << Hkl(lines, i);
      EXPECT_FALSE(seen.count({-h, -k, -l})) << "Friedel mate of " << Hkl(lines, i);
      EXPECT_TRUE(seen.insert({h, k, l}).second) << "repeat " << Hkl(lines, i);
    }
    if (c.families >= 0) {
      EXPECT_EQ(lines.LineCount, c.families);
    }
  }
}

// Of each family of the hexagonal class (0 <= k <= h, l >= 0, and its h <-> k mate) one line
// is listed, by a member that the obverse condition allows.
TEST(DhklGeneration, HexagonalRLatticeListsEachFamilyOnceByAnAllowedMember) {
  LatticeSetting g;
  g.CellParams = {4.7588f, 4.7588f, 12.992f, 90, 90, 120};  // corundum
  g.CrystalClass = kHexagonal;
  g.LatticeType = 7;
  g.RangeStart = 10;
  g.RangeEnd = 140;
  g.LatticeWaveLength = 1.5405981f;
  LineList lines;
  ASSERT_EQ(Dhkl(g, lines), DhklOutcome::Done);
  std::set<std::array<int, 3>> families;
  for (long i = 1; i <= lines.LineCount; ++i) {
    const int h = lines.LineH(i), k = lines.LineK(i), l = lines.LineL(i);
    EXPECT_EQ((-h + k + l) % 3, 0) << Hkl(lines, i);
    EXPECT_TRUE(h >= 0 && k >= 0 && l >= 0) << Hkl(lines, i);
    EXPECT_TRUE(families.insert({std::max(h, k), std::min(h, k), l}).second) << "repeat " << Hkl(lines, i);
  }
  // The strongest corundum lines among them: 012, 104, 024, 116, 018 (index triples as listed).
  for (const char* hkl : {"0 1 2", "1 0 4", "0 2 4", "1 1 6", "0 1 8"}) {
    bool found = false;
    for (long i = 1; i <= lines.LineCount; ++i) found = found || Hkl(lines, i) == hkl;
    EXPECT_TRUE(found) << hkl;
  }
}

TEST(DhklGeneration, OrthogonalAnglesGiveAMetricWithoutCrossTerms) {
  // With exact zero cross terms, h k l and -h k l of a monoclinic cell at beta = 90 fall on one value.
  LatticeSetting g;
  g.CellParams = {4.3f, 5.7f, 7.9f, 90, 90, 90};
  g.CrystalClass = kMonoclinic;
  g.LatticeType = 1;
  g.RangeStart = 10;
  g.RangeEnd = 60;
  g.LatticeWaveLength = 1.540598f;
  LineList lines;
  ASSERT_EQ(Dhkl(g, lines), DhklOutcome::Done);
  for (long i = 1; i <= lines.LineCount; ++i) {
    if (lines.LineH(i) <= 0 || lines.LineL(i) == 0) continue;
    bool found = false;
    for (long j = 1; j <= lines.LineCount; ++j)
      found = found || (lines.LineH(j) == -lines.LineH(i) && lines.LineK(j) == lines.LineK(i) &&
                        lines.LineL(j) == lines.LineL(i) && lines.LineInvD(j) == lines.LineInvD(i));
    EXPECT_TRUE(found) << Hkl(lines, i);
  }
}

// --- the line limit ---

int CountLines(LatticeSetting g, float end, DhklOutcome* outcome = nullptr) {
  g.RangeEnd = end;
  LineList lines;
  const DhklOutcome o = Dhkl(g, lines);
  if (outcome) *outcome = o;
  return lines.LineCount;
}

TEST(DhklGeneration, TheThousandEightiethLineIsAnOverflow) {
  LatticeSetting g;
  g.CellParams = {11.3f, 13.7f, 9.1f, 83, 101, 94};
  g.CrystalClass = kTriclinic;
  g.LatticeType = 1;
  g.RangeStart = 5;
  g.LatticeWaveLength = 1.540598f;
  // Bisect the range end for the last range with 1079 lines.
  float lo = 10, hi = 90;
  ASSERT_LT(CountLines(g, lo), 1079);
  ASSERT_EQ(CountLines(g, hi), 1080);
  for (int i = 0; i < 60; ++i) {
    const float mid = (lo + hi) / 2;
    (CountLines(g, mid) <= 1079 ? lo : hi) = mid;
  }
  DhklOutcome below = DhklOutcome::Invalid, above = DhklOutcome::Invalid;
  ASSERT_EQ(CountLines(g, lo, &below), 1079);
  EXPECT_EQ(below, DhklOutcome::Done);
  EXPECT_EQ(CountLines(g, hi, &above), 1080);
  EXPECT_EQ(above, DhklOutcome::Overflow);

  g.RangeEnd = hi;
  LineList lines;
  const DhklRun run = CalculateLines(g, lines);
  EXPECT_EQ(run.body, "    More than 1080 lines generated.\r\n    Please use a smaller angle range!\r\n");
  EXPECT_FALSE(lines.Complete);
}

// A typing slip (edges of 30000 and c = 2 for 3.0000) puts billions of index rows under a
// hair-thin shell; the generation gives up as it does on too many lines. Edges of 6000 stay
// within the rows allowed but not within the triples tried in them.
TEST(DhklGeneration, WorkBeyondAnyRealPhaseEndsAsAnOverflow) {
  for (const float edge : {30000.0f, 6000.0f}) {
    LatticeSetting g;
    g.CellParams = {edge, edge, 2, 90, 90, 120};
    g.CrystalClass = kHexagonal;
    g.LatticeType = 1;
    g.RangeStart = 99.99999f;
    g.RangeEnd = 100;
    g.LatticeWaveLength = 1.540598f;
    LineList lines;
    const DhklRun run = CalculateLines(g, lines);
    EXPECT_EQ(run.outcome, DhklOutcome::Overflow) << edge;
    EXPECT_LT(lines.LineCount, kMaxLines) << edge;
    EXPECT_FALSE(lines.Complete) << edge;
    EXPECT_EQ(run.body, "    More than 1080 lines generated.\r\n    Please use a smaller angle range!\r\n") << edge;
  }
}

// Large cells of real phases stay well inside the work limit and list all their lines.
TEST(DhklGeneration, LargeCellsOfRealPhasesStillGenerate) {
  struct Case {
    const char* name;
    std::array<float, 6> cell;
    int16_t cls, type;
    float start, end, wavelength;
  };
  const Case cases[] = {
      {"lysozyme", {79.1f, 79.1f, 37.9f, 90, 90, 90}, kTetragonal, 1, 2, 10, 1.540598f},
      {"insulin", {78.9f, 78.9f, 78.9f, 90, 90, 90}, kCubic, 5, 2, 20, 1.540598f},
      {"triclinic 100 A", {100, 100, 100, 70, 80, 85}, kTriclinic, 1, 89.99f, 90, 1.540598f},
      {"triclinic 300 A", {300, 300, 300, 80, 85, 95}, kTriclinic, 1, 89.9999f, 90, 1.540598f},
      {"monoclinic C, Mo", {250, 200, 300, 90, 95, 90}, kMonoclinic, 4, 59.9999f, 60, 0.7093f},
  };
  for (const Case& c : cases) {
    LatticeSetting g;
    g.CellParams = c.cell;
    g.CrystalClass = c.cls;
    g.LatticeType = c.type;
    g.RangeStart = c.start;
    g.RangeEnd = c.end;
    g.LatticeWaveLength = c.wavelength;
    LineList lines;
    ASSERT_EQ(Dhkl(g, lines), DhklOutcome::Done) << c.name;
    EXPECT_GT(lines.LineCount, 50) << c.name;
  }
}

TEST(DhklGeneration, ThinShellOfAHugeCellEndsQuickly) {
  LatticeSetting g = Cubic(2000, 100, 100);  // a cube of 4e9 triples, a disc of 4e6 rows
  g.CrystalClass = kOrthorhombic;
  LineList lines;
  EXPECT_NE(Dhkl(g, lines), DhklOutcome::Invalid);
}

// --- refusals ---

TEST(DhklGeneration, InvalidCellOrRadiationLeavesTheListAlone) {
  struct Case {
    const char* name;
    std::function<void(LatticeSetting&)> change;
  };
  const Case cases[] = {
      {"zero edge", [](LatticeSetting& g) { g.CellParams[1] = 0; }},
      {"negative edge", [](LatticeSetting& g) { g.CellParams[2] = -4; }},
      {"zero angle", [](LatticeSetting& g) { g.CellParams[3] = 0; }},
      {"straight angle", [](LatticeSetting& g) { g.CellParams[4] = 180; }},
      {"angles without volume", [](LatticeSetting& g) { g.CellParams = {4, 4, 4, 30, 30, 90}; }},
      {"angles beyond a cell", [](LatticeSetting& g) { g.CellParams = {4, 4, 4, 60, 60, 150}; }},
      {"zero wavelength", [](LatticeSetting& g) { g.LatticeWaveLength = 0; }},
      {"negative wavelength", [](LatticeSetting& g) { g.LatticeWaveLength = -1.5f; }},
      {"zero detector angle", [](LatticeSetting& g) { g.EnergyDispersive = true; g.DetectorAngle = 0; }},
      {"index bound beyond 16 bits", [](LatticeSetting& g) { g.CellParams = {99999, 99999, 99999, 90, 90, 90}; }},
      {"infinite range", [](LatticeSetting& g) { g.RangeEnd = INFINITY; }},
  };
  for (const Case& c : cases) {
    LatticeSetting g = Cubic(4, 10, 60);
    LineList lines;
    ASSERT_EQ(CalculateLines(g, lines).outcome, DhklOutcome::Done);
    c.change(g);
    EXPECT_FALSE(ValidSetting(g)) << c.name;
    const DhklRun run = CalculateLines(g, lines);
    EXPECT_EQ(run.outcome, DhklOutcome::Invalid) << c.name;
    EXPECT_TRUE(run.body.empty()) << c.name;
    EXPECT_EQ(lines.LineCount, 6) << c.name;
    EXPECT_TRUE(lines.Complete) << c.name;
  }
}

}  // namespace
}  // namespace kestrel::lattice
