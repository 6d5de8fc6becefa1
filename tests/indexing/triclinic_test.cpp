// Triclinic trials: the generators GTHKL and HKL, Countsub, STORE, the assignments of AMB with
// their equations, the line patterns and MATMUL, ILOC and SAVA, the stage control of a TRIC=1
// job with its report lines, and the true cell of synthetic triclinic lists.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "indexing/treor.h"
#include "indexing/triclinic.h"
#include "indexing_test_support.h"
#include "synthetic_cells.h"

namespace kestrel::indexing {
namespace {

using testing::HasLine;
using Triple = std::tuple<int, int, int>;

std::vector<Triple> Gthkl(int ihm, int ikm, int ilm, int kind, int isuml) {
  std::vector<Triple> out;
  int islut = 0, h = 0, k = 0, l = 0;
  for (int guard = 0; guard < 10000; ++guard) {
    GTHKL(ihm, ikm, ilm, kind, isuml, islut, h, k, l);
    if (islut == 0) break;
    out.emplace_back(h, k, l);
  }
  return out;
}

TEST(Gthkl, SequencesOfTheZoneTest) {
  struct Case {
    int ihm, ikm, ilm, kind, isuml;
    std::size_t count;
    Triple first;
  } cases[] = {
      {2, 2, 1, 0, 6, 21, {0, 0, 1}},
      {2, 2, 1, 0, 9, 25, {0, 0, 1}},
      {3, 3, 1, 1, 10, 47, {1, 0, 0}},
      {3, 3, 1, 1, 9, 39, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto t = Gthkl(c.ihm, c.ikm, c.ilm, c.kind, c.isuml);
    ASSERT_EQ(t.size(), c.count) << c.isuml;
    EXPECT_EQ(t.front(), c.first);
    std::set<Triple> seen;
    for (const auto& [h, k, l] : t) {
      EXPECT_EQ(seen.count({-h, -k, -l}), 0u) << "a triple and its negative";
      EXPECT_TRUE(seen.insert({h, k, l}).second) << "repeated";
      EXPECT_LE(h * h + k * k + l * l, c.isuml);
      if (c.kind == 0) {
        EXPECT_EQ(l, 1);
      }
    }
  }
  const auto t = Gthkl(3, 3, 1, 1, 10);
  EXPECT_EQ(std::count(t.begin(), t.end(), Triple(-1, 0, 0)), 0);
  const auto at = std::find(t.begin(), t.end(), Triple(1, 1, 0));
  ASSERT_NE(at, t.end());
  EXPECT_EQ(*(at + 1), Triple(-1, 1, 0));
}

TEST(Hkl, HalfSpaceOrderAndIncrementalSums) {
  const double A = 0.011, B = 0.017, C = 0.023, D = 0.002, E = -0.003, F = 0.0015;
  HklRunning run;
  int islut = 0;
  double ssqt = 0;
  std::vector<Triple> seq;
  for (int guard = 0; guard < 10000; ++guard) {
    HKL(2, 2, 2, A, B, C, D, E, F, ssqt, islut, run);
    if (islut == 0) break;
    const int h = static_cast<int>(run.h), k = static_cast<int>(run.k), l = static_cast<int>(run.l);
    seq.emplace_back(h, k, l);
    const double direct = h * h * A + k * k * B + l * l * C + h * k * D + h * l * E + k * l * F;
    EXPECT_NEAR(ssqt, direct, 1e-15) << h << k << l;
  }
  // Half of the 5 x 5 x 5 box without the origin.
  EXPECT_EQ(seq.size(), 62u);
  EXPECT_EQ(seq[0], Triple(1, 0, 0));
  EXPECT_EQ(seq[1], Triple(2, 0, 0));
  EXPECT_EQ(seq[2], Triple(0, 1, 0));
  EXPECT_EQ(seq[3], Triple(1, 1, 0));
  EXPECT_EQ(seq[4], Triple(-1, 1, 0));
}

TEST(Countsub, StagesAndTolerances) {
  // A cubic-like form 0.01 (h^2 + k^2 + l^2): values 0.01 N for N a sum of three squares.
  const std::vector<int> sums = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22};
  const auto run = [&](std::vector<double> lines, int iq) {
    Array1<double, 100> t;
    for (std::size_t i = 0; i < lines.size(); ++i) t(static_cast<long>(i) + 1) = lines[i];
    int knum = -1;
    const int ib = static_cast<int>(lines.size());
    Countsub(t, 0.01, 0.01, 0.01, 0, 0, 0, lines.back() + 0.0006, 0.0002, 0.0004, 0.05, ib, iq, knum);
    return knum;
  };
  std::vector<double> all;
  for (int n : sums) all.push_back(0.01 * n);
  EXPECT_EQ(run(all, 17), 20);
  // 2 * 20 / 3 + 3 = 16.3: the first stage scans 16 lines and may miss 3 of them.
  auto three = all, four = all;
  for (int i : {2, 6, 10}) three[i] += 0.003;
  for (int i : {2, 6, 10, 14}) four[i] += 0.003;
  EXPECT_EQ(run(three, 17), 17);  // the final stage counts all 20 lines
  EXPECT_EQ(run(four, 17), 12);   // given up after the first stage, on its 16 lines
  // With 11 lines there is no first stage: four misses are all counted.
  std::vector<double> eleven(all.begin(), all.begin() + 11);
  for (int i : {2, 4, 6, 8}) eleven[i] += 0.003;
  EXPECT_EQ(run(eleven, 10), 7);
  // The tolerance is D1 below SSQTLZ and D2 from it on.
  std::vector<double> tol = {0.01 + 0.00019, 0.02 + 0.00025, 0.06 + 0.00035, 0.08 + 0.00045};
  EXPECT_EQ(run(tol, 1), 2);
  // No cell: nothing indexed, no division.
  Array1<double, 100> t;
  t(1) = 0.01;
  int knum = -1;
  Countsub(t, 0, 0.01, 0.01, 0, 0, 0, 0.02, 0.0002, 0.0004, 0.05, 1, 1, knum);
  EXPECT_EQ(knum, 0);
}

// --- the ten-best list ---

struct Cell6 {
  double a, b, c, d, e, f, v;
  int knum;
};

TEST(Store, SortedDiagonalCrossTermsAndRanking) {
  CandidateTable roz;
  Array1<int, 30> kotaz;
  int idid = 0;
  // B > C > A: t = B, v = C, u = A; o = cross(B,C) = F, p = cross(B,A) = D, q = cross(C,A) = E.
  STORE(300, 0.01, 0.03, 0.02, 0.001, 0.002, 0.003, idid, 15, roz, kotaz);
  ASSERT_EQ(idid, 1);
  EXPECT_EQ(roz(1), (std::array<double, 7>{0.03, 0.02, 0.01, 0.003, 0.001, 0.002, 300}));
  // Ties keep the earlier coefficient first: A = B gives t = A, v = B, o = D.
  STORE(200, 0.02, 0.02, 0.01, 0.004, 0.005, 0.006, idid, 16, roz, kotaz);
  EXPECT_EQ(roz(1), (std::array<double, 7>{0.02, 0.02, 0.01, 0.004, 0.005, 0.006, 200}));
  EXPECT_EQ(kotaz(2), 15);
  // A duplicate: diagonal within 0.00005 and volume within 0.05, whatever its lines.
  STORE(200.04, 0.02004, 0.01996, 0.01, 0, 0, 0, idid, 20, roz, kotaz);
  EXPECT_EQ(idid, 2);
  // Equal lines: the smaller volume first.
  STORE(250, 0.05, 0.04, 0.03, 0, 0, 0, idid, 15, roz, kotaz);
  EXPECT_EQ(roz(2)[6], 250);
  EXPECT_EQ(roz(3)[6], 300);
  // Fill to ten; then a cell with as many lines as record 10 and no smaller volume is dropped,
  // one with more lines pushes record 10 out.
  for (int i = 0; idid < 10; ++i) STORE(500 + i, 0.06 + 0.001 * i, 0.04, 0.03, 0, 0, 0, idid, 14, roz, kotaz);
  const auto last = roz(10);
  STORE(last[6], 0.2, 0.1, 0.09, 0, 0, 0, idid, kotaz(10), roz, kotaz);
  EXPECT_EQ(roz(10), last);
  STORE(999, 0.3, 0.1, 0.09, 0, 0, 0, idid, 19, roz, kotaz);
  EXPECT_EQ(idid, 10);
  EXPECT_EQ(roz(1)[6], 999);
  EXPECT_NE(roz(10), last);
}

// --- assignments, patterns and the incremental solve ---

TEST(Amb, AssignmentsAndTheirEquations) {
  Matrix6 a;
  Vector6 b;
  Lines5 sq;
  for (int i = 1; i <= 5; ++i) sq(i) = 0.01 * (i + 1);
  Array1<int, 5> idx;
  int more = 0;
  const double a11 = 0.004;
  AMB(a, b, sq, more, a11, idx);
  ASSERT_EQ(more, 1);
  EXPECT_EQ((std::array<int, 5>{idx(1), idx(2), idx(3), idx(4), idx(5)}), (std::array<int, 5>{1, 2, 3, 4, 5}));
  // Row 3 is (110): b = SQ - A11, factors (k^2, l^2, hk, hl, kl) = (1, 0, 1, 0, 0).
  EXPECT_DOUBLE_EQ(b(3), sq(3) - a11);
  EXPECT_EQ((std::array<double, 5>{a(3, 1), a(3, 2), a(3, 3), a(3, 4), a(3, 5)}), (std::array<double, 5>{1, 0, 1, 0, 0}));
  AMB(a, b, sq, more, a11, idx);
  EXPECT_EQ((std::array<int, 5>{idx(1), idx(2), idx(3), idx(4), idx(5)}), (std::array<int, 5>{1, 2, 3, 4, 6}));
  EXPECT_EQ(a(5, 5), -1.0);  // (01-1)

  // Every assignment: distinct rows, position 1 in {1, 3, 5}, and the incrementally built
  // equations equal freshly built ones. The total is counted independently.
  long expected = 0;
  for (int i1 : {1, 3, 5})
    for (int i2 = 1; i2 <= 8; ++i2)
      for (int i3 = 1; i3 <= 8; ++i3)
        for (int i4 = 1; i4 <= 12; ++i4)
          for (int i5 = 1; i5 <= 12; ++i5) {
            const std::set<int> s = {i1, i2, i3, i4, i5};
            if (s.size() == 5) ++expected;
          }
  Matrix6 am;
  Vector6 bm;
  more = 0;
  long total = 0;
  for (;;) {
    AMB(am, bm, sq, more, a11, idx);
    if (more == 0) break;
    ++total;
    EXPECT_TRUE(idx(1) == 1 || idx(1) == 3 || idx(1) == 5);
    // The rows as built from scratch for this assignment.
    static constexpr int kRows[12][6] = {
        {0, 1, 0, 0, 0, 0},  {0, 0, 1, 0, 0, 0},   {1, 1, 0, 1, 0, 0},   {1, 1, 0, -1, 0, 0},
        {0, 1, 1, 0, 0, 1},  {0, 1, 1, 0, 0, -1},  {1, 0, 1, 0, 1, 0},   {1, 0, 1, 0, -1, 0},
        {1, 1, 1, 1, 1, 1},  {1, 1, 1, -1, -1, 1}, {1, 1, 1, -1, 1, -1}, {1, 1, 1, 1, -1, -1}};
    for (int j = 1; j <= 5; ++j) {
      const int* r = kRows[idx(j) - 1];
      ASSERT_DOUBLE_EQ(bm(j), sq(j) - r[0] * a11) << total;
      for (int m = 1; m <= 5; ++m) ASSERT_EQ(am(j, m), r[m]) << total;
    }
  }
  EXPECT_EQ(total, expected);
  // After the end nothing is changed and the next call starts again.
  EXPECT_EQ(idx(1), 5);
}

TEST(Lines, NinePatterns) {
  Array1<double, 100> t;
  for (int i = 1; i <= 9; ++i) t(i) = i;
  double first = 0;
  Lines5 cur, old;
  int step = 0;
  std::vector<std::array<int, 5>> patterns;
  for (int guard = 0; guard < 20; ++guard) {
    LINES(t, first, cur, step, old);
    if (step == 0) break;
    patterns.push_back({static_cast<int>(cur(1)), static_cast<int>(cur(2)), static_cast<int>(cur(3)),
                        static_cast<int>(cur(4)), static_cast<int>(cur(5))});
    EXPECT_EQ(PatternLastLine(step), *std::max_element(patterns.back().begin(), patterns.back().end()));
  }
  EXPECT_EQ(first, 1);
  EXPECT_EQ(patterns, (std::vector<std::array<int, 5>>{{2, 3, 4, 5, 6}, {2, 3, 4, 5, 7}, {2, 3, 4, 5, 8},
                                                        {2, 3, 4, 6, 7}, {2, 3, 4, 6, 8}, {2, 3, 5, 6, 8},
                                                        {2, 3, 5, 6, 7}, {2, 3, 4, 5, 9}, {2, 3, 5, 7, 8}}));
}

TEST(Matmul, EqualsAFreshSolveForEveryPattern) {
  // Lines of a triclinic form; assignment (010) (001) (110) (1-10) (011) whatever they index.
  Array1<double, 100> t;
  const double lines[9] = {0.0101, 0.0143, 0.0188, 0.0232, 0.0276, 0.0311, 0.0355, 0.0402, 0.0451};
  for (int i = 0; i < 9; ++i) t(i + 1) = lines[i];
  double first = 0;
  Lines5 cur, old, hl;
  int step = 0;
  LINES(t, first, cur, step, old);
  // The first solvable assignment (the first ones leave the hl column empty).
  Matrix6 a, savedA;
  Vector6 b, savedB;
  Array1<int, 5> idx;
  int more = 0;
  for (;;) {
    a = savedA;
    b = savedB;
    AMB(a, b, cur, more, first, idx);
    savedA = a;
    savedB = b;
    ASSERT_EQ(more, 1);
    for (int i = 1; i <= 5; ++i) hl(i) = b(i);
    if (PW84(a, 5, b) == 1) break;
  }
  for (int pattern = 2; pattern <= 9; ++pattern) {
    LINES(t, first, cur, step, old);
    ASSERT_GT(step, 0);
    double x[5];
    MATMUL(a, cur, old, hl, x[0], x[1], x[2], x[3], x[4]);
    // The same assignment built afresh for the current lines.
    Matrix6 fa;
    Vector6 fb;
    static constexpr int kRows[12][6] = {
        {0, 1, 0, 0, 0, 0},  {0, 0, 1, 0, 0, 0},   {1, 1, 0, 1, 0, 0},   {1, 1, 0, -1, 0, 0},
        {0, 1, 1, 0, 0, 1},  {0, 1, 1, 0, 0, -1},  {1, 0, 1, 0, 1, 0},   {1, 0, 1, 0, -1, 0},
        {1, 1, 1, 1, 1, 1},  {1, 1, 1, -1, -1, 1}, {1, 1, 1, -1, 1, -1}, {1, 1, 1, 1, -1, -1}};
    for (int j = 1; j <= 5; ++j) {
      const int* r = kRows[idx(j) - 1];
      fb(j) = cur(j) - r[0] * first;
      for (int m = 1; m <= 5; ++m) fa(j, m) = r[m];
    }
    ASSERT_EQ(PW84(fa, 5, fb), 1);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(x[i], fb(i + 1), 1e-12) << pattern << " " << i;
  }
  LINES(t, first, cur, step, old);
  EXPECT_EQ(step, 0);
}

TEST(ZoneRoutines, IlocAndSava) {
  Array1<double, 100> t;
  // Form A11 = 0.011, A22 = 0.02, A33 = 0.03, no cross terms: 100, 010, 001, then 011 = 0.05
  // (a kl triple: used with ITYPE 1 only) and 101 = 0.041 (an hl triple: ITYPE 2 only).
  const double lines[] = {0.011, 0.02, 0.03, 0.05, 0.041};
  for (int i = 0; i < 5; ++i) t(i + 1) = lines[i];
  EXPECT_EQ(ILOC(t, 0.011, 0.02, 0.03, 0, 0, 0, 1, 5, 0.0002, 0.0004, 0.05, 1), 5);
  EXPECT_EQ(ILOC(t, 0.011, 0.02, 0.03, 0, 0, 0, 1, 5, 0.0002, 0.0004, 0.05, 2), 4);
  EXPECT_EQ(ILOC(t, 0.011, 0.02, 0.03, 0, 0, 0, 1, 3, 0.0002, 0.0004, 0.05, 2), 0);
  EXPECT_EQ(ILOC(t, 0.011, 0.02, 0.03, 0, 0, 0, 4, 3, 0.0002, 0.0004, 0.05, 2), 0);

  ZoneTable par;
  int n = 0, inost = -1;
  double a1 = 0.02, a2 = 0.01, a3 = 0.03;  // W = 0.0008 - 0.0009 < 0: behind the empty rows
  SAVA(a1, a2, a3, par, n, inost);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(inost, 1);
  EXPECT_EQ(par(1), (std::array<double, 4>{0, 0, 1, 0}));
  // Ordered by W descending.
  for (const auto& z : std::vector<std::array<double, 3>>{{0.01, 0.02, 0}, {0.03, 0.02, 0.01}, {0.02, 0.02, 0.001}}) {
    double p1 = z[0], p2 = z[1], p3 = z[2];
    SAVA(p1, p2, p3, par, n, inost);
  }
  EXPECT_EQ(n, 4);
  EXPECT_DOUBLE_EQ(par(1)[3], 4 * 0.03 * 0.02 - 0.0001);
  EXPECT_DOUBLE_EQ(par(2)[3], 4 * 0.02 * 0.02 - 0.000001);
  EXPECT_DOUBLE_EQ(par(3)[0], 0.02);  // exchanged: P1 >= P2
  EXPECT_DOUBLE_EQ(par(3)[1], 0.01);
  double p1 = 0.01, p2 = 0.02, p3 = 0;
  SAVA(p1, p2, p3, par, n, inost);
  EXPECT_EQ(inost, 0);
  EXPECT_EQ(n, 4);
}

// --- the stage ---

struct TricRun {
  Treor90 t;
  std::vector<QuadraticForm> handed;
  int passes = 0;
  explicit TricRun(const std::string& input) {
    t.openInput(input);
    t.PWINL();
  }
  void run(int maxPasses = 200) {
    while (passes < maxPasses) {
      ++passes;
      t.TREOB();
      int igoe = 0;
      for (;;) {
        t.TREOC(igoe);
        if (igoe != 1) break;
        handed.push_back(t.s.A);
      }
      if (igoe != 2) return;
    }
  }
};

double TricVolume(const QuadraticForm& q) {
  const CellConstantsOut c = PW83(q, testing::kCuKa1, 6, 1e9, 1e9);
  return c.IOK == 1 ? c.VTESTZ : 0;
}

const testing::ObliqueCell kTriclinic[] = {
    {"triclinic one", 5.3, 6.1, 7.4, 82, 95, 101},
    {"triclinic two", 5.9, 7.1, 8.3, 96, 104, 91},
};

TEST(TriclinicStage, TricOneJobRunsOnlyTheTriclinicTests) {
  TricRun r(testing::NdxFor(kTriclinic[0], 25, {}, 1));
  ASSERT_FALSE(r.t.s.Refused);
  EXPECT_EQ(r.t.s.TriclinicMode, 2);
  r.run();
  const std::string& out = r.t.out.text();
  EXPECT_TRUE(HasLine(out, " ** TRICLINIC TEST ***************** MAX. VOLUME=  1000."));
  EXPECT_TRUE(HasLine(r.t.cds.text(), " ** TRICLINIC TEST ***************** MAX. VOLUME=  1000."));
  EXPECT_TRUE(HasLine(out, " TRICLINIC DOMINANT ZONE TEST "));
  EXPECT_TRUE(HasLine(out, " END OF TRICLINIC DOMINANT ZONE TEST "));
  EXPECT_TRUE(HasLine(out, " END OF TRICLINIC TEST "));
  EXPECT_TRUE(HasLine(r.t.progressText, " TRICLINIC DOMINANT ZONE TEST "));
  for (const char* other : {"CUBIC TEST", "TETRAGONAL TEST", "HEXAGONAL TEST", "ORTHORHOMBIC TEST", "MONOCLINIC TEST"})
    EXPECT_EQ(out.find(other), std::string::npos) << other;
  EXPECT_EQ(r.t.s.TriclinicMode, 3);
  EXPECT_EQ(r.t.s.TriclinicStep, 3);
  EXPECT_EQ(r.t.s.TriclinicHit, 0);
  EXPECT_EQ(r.t.s.CrystalSystem, 6);
  EXPECT_GT(r.t.s.CountTriclinic, 0);
}

TEST(TriclinicStage, TrueCellOfSyntheticListsIsStored) {
  for (const auto& cell : kTriclinic) {
    TricRun r(testing::NdxFor(cell, 25, {}, 1));
    r.run();
    const double v = testing::VolumeOf(cell);
    bool found = false;
    for (const auto& q : r.handed) {
      if (std::fabs(TricVolume(q) / v - 1) > 0.005) continue;
      int indexed = 0;
      for (int i = 1; i <= r.t.s.USE; ++i) {
        bool hit = false;
        for (int h = -5; h <= 5 && !hit; ++h)
          for (int k = -5; k <= 5 && !hit; ++k)
            for (int l = 0; l <= 5 && !hit; ++l)
              if (std::fabs(FormSinSq(q, 6, h, k, l) - r.t.s.ObsSinSq(i)) <= 0.0004) hit = true;
        indexed += hit ? 1 : 0;
      }
      if (indexed >= r.t.s.IQ) found = true;
    }
    EXPECT_TRUE(found) << cell.name << " V=" << v;
  }
}

TEST(TriclinicStage, FullRunRefinesACellOfTheTrueVolume) {
  for (const auto& cell : kTriclinic) {
    Treor90 t;
    t.TREOR90(testing::NdxFor(cell, 25, {}, 1));
    ASSERT_TRUE(t.indexedCell.has_value()) << cell.name << "\n" << t.out.text();
    const auto& x = t.indexedCell->cell;
    const testing::ObliqueCell found{"found", x[0], x[1], x[2], x[3], x[4], x[5]};
    EXPECT_NEAR(testing::VolumeOf(found) / testing::VolumeOf(cell), 1, 0.005) << cell.name;
  }
}

TEST(TriclinicStage, TricTwoStartsWithTheSetUpOfTheGeneralTest) {
  TricRun r(testing::NdxFor(kTriclinic[0], 25, {}, 2));
  ASSERT_FALSE(r.t.s.Refused);
  EXPECT_EQ(r.t.s.TriclinicMode, 3);
  r.run();
  const std::string& out = r.t.out.text();
  EXPECT_TRUE(HasLine(out, " ** TRICLINIC TEST ***************** MAX. VOLUME=  1000."));
  EXPECT_EQ(out.find("TRICLINIC DOMINANT ZONE TEST"), std::string::npos);
  EXPECT_TRUE(HasLine(out, " END OF TRICLINIC TEST "));
  EXPECT_FALSE(r.handed.empty());
}

TEST(TriclinicStage, ListLinesAndTwoPassStatistic) {
  TricRun r(testing::NdxFor(kTriclinic[0], 25, {}, 1));
  r.t.s.LIST = 1;
  r.t.s.TwoPass = true;
  r.t.s.IQ = r.t.s.USE - 6;  // many trials qualify
  r.run();
  const std::string& box = r.t.progressText;
  EXPECT_NE(box.find("\r\nK=  "), std::string::npos);
  EXPECT_NE(box.find("AL,BE,GA="), std::string::npos);
  EXPECT_NE(box.find("\r\n A,B,C=  "), std::string::npos);
  EXPECT_NE(box.find(" NEW TRICLINIC VOLUME LIMIT= "), std::string::npos);
  EXPECT_NE(r.t.out.text().find(" NEW TRICLINIC VOLUME LIMIT="), std::string::npos);
  EXPECT_EQ(r.t.cds.text().find("NEW TRICLINIC VOLUME LIMIT"), std::string::npos);
  // Angles are shown between 0 and 180 degrees: no negative angle in the cell lines.
  for (const auto& line : testing::Lines(box)) {
    if (line.rfind(" A,B,C=", 0) == 0) {
      EXPECT_EQ(line.find('-'), std::string::npos) << line;
    }
  }
}

TEST(TriclinicStage, TooFewLinesEndTheTestsQuietly) {
  TricRun r(testing::NdxFor(kTriclinic[0], 4, {}, 1));
  ASSERT_FALSE(r.t.s.Refused);
  r.run();
  EXPECT_TRUE(HasLine(r.t.out.text(), " END OF TRICLINIC TEST "));
  EXPECT_TRUE(r.handed.empty());
}

}  // namespace
}  // namespace kestrel::indexing
