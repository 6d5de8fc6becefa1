// Monoclinic trials: the routines MAEG, LAGRM, SELE, IMPC, MOC, IOKAY and Savesub, the stage
// control over successive passes with its report lines, and the true cell of synthetic b-unique
// lists among the stored cells.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "indexing/monoclinic.h"
#include "indexing/treor.h"
#include "indexing_test_support.h"
#include "synthetic_cells.h"

namespace kestrel::indexing {
namespace {

using testing::HasLine;
using Quad = std::array<int, 4>;

// --- counting ---

TEST(Maeg, CountsInScaledIntegers) {
  // A = 0.01, B = 0.02, C = 0.03, E = 0.005 (x 100000: 1000, 2000, 3000, 500).
  // 100: 1000, 010: 2000, 001: 3000, 101: 4500, -101: 3500, 200: 4000.
  struct Case {
    const char* name;
    std::vector<int32_t> lines;
    int32_t it20, it40, itlim;
    int knum;
  } cases[] = {
      {"exact values", {1000, 2000, 3000, 3500, 4000, 4500}, 20, 40, 99999, 6},
      {"a line exactly IT20 away is not indexed", {1020, 2000}, 20, 40, 99999, 1},
      {"one less than IT20 away is", {1019, 2000}, 20, 40, 99999, 2},
      {"the wide tolerance from ITLIM on", {1000, 4530}, 20, 40, 4000, 2},
      {"below ITLIM the narrow one", {1000, 4530}, 20, 40, 5000, 1},
      {"a line between values", {2500}, 20, 40, 99999, 0},
  };
  for (const auto& c : cases) {
    int knum = -1;
    MAEG(c.lines.data(), 0.01, 0.02, 0.03, 0.005, static_cast<int>(c.lines.size()), 5000, knum,
         c.it20, c.it40, c.itlim);
    EXPECT_EQ(knum, c.knum) << c.name;
  }
}

TEST(Maeg, EdgeCasesOfTheIndexRange) {
  // IX larger than twice ISQM: HMAX is 0, yet h = +-1 are tried (with l = 1: -101 at 1000).
  const std::vector<int32_t> lines = {1000, 1500};
  int knum = -1;
  MAEG(lines.data(), 0.02, 0.5, 0.005, 0.015, 2, 1600, knum, 20, 40, 99999);
  // 001 = 500 (no line), -101 = 2000 + 500 - 1500 = 1000, 002 = 2000 > nothing; 1500 is not.
  EXPECT_EQ(knum, 1);
  // A coefficient that scales to zero or below indexes nothing (no division by it).
  for (const auto& f : std::vector<std::array<double, 4>>{
           {0.000004, 0.02, 0.03, 0}, {0.01, 0, 0.03, 0}, {0.01, 0.02, -0.03, 0}}) {
    MAEG(lines.data(), f[0], f[1], f[2], f[3], 2, 5000, knum, 20, 40, 99999);
    EXPECT_EQ(knum, 0);
  }
}

// --- the five-best list ---

struct MonoOffer {
  double a, b, c, e;
  int knum;
};

std::vector<std::array<double, 6>> StoreMono(const std::vector<MonoOffer>& offers) {
  Treor90 t;
  for (const auto& o : offers) {
    t.s.TrialX = o.a;
    t.s.TrialY = o.b;
    t.s.TrialZ = o.c;
    t.LAGRM(o.knum, o.e);
  }
  std::vector<std::array<double, 6>> out;
  for (int i = 1; i <= t.s.CandidateCount; ++i) {
    const auto& r = t.s.CandidateStore(i);
    out.push_back({r[0], r[1], r[2], r[3], r[4], static_cast<double>(t.s.CandidateLines(i))});
  }
  return out;
}

TEST(Lagrm, RecordLayoutAndRanking) {
  // Record: larger of A and C, B, smaller, E, determinant.
  auto r = StoreMono({{0.01, 0.02, 0.03, 0.004, 9}});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_DOUBLE_EQ(r[0][0], 0.03);
  EXPECT_DOUBLE_EQ(r[0][1], 0.02);
  EXPECT_DOUBLE_EQ(r[0][2], 0.01);
  EXPECT_DOUBLE_EQ(r[0][3], 0.004);
  EXPECT_DOUBLE_EQ(r[0][4], (1 - 0.004 * 0.004 / (0.01 * 0.03) / 4) * 0.03 * 0.02 * 0.01);

  struct Case {
    const char* name;
    std::vector<MonoOffer> offers;
    std::vector<double> b;  // B of the stored records, best first
  } cases[] = {
      {"more lines first", {{0.01, 0.02, 0.03, 0, 8}, {0.01, 0.03, 0.03, 0, 9}}, {0.03, 0.02}},
      {"equal lines: the larger determinant first",
       {{0.01, 0.02, 0.03, 0, 8}, {0.01, 0.04, 0.03, 0, 8}}, {0.04, 0.02}},
      {"within 0.00005 in all four: a duplicate, even with more lines",
       {{0.01, 0.02, 0.03, 0.001, 8}, {0.01002, 0.02003, 0.02996, 0.00104, 12}}, {0.02}},
      {"a different E is no duplicate",
       {{0.01, 0.02, 0.03, 0.001, 8}, {0.01, 0.02, 0.03, 0.0012, 8}}, {0.02, 0.02}},
      {"five stored: equal lines and equal determinant are dropped",
       {{0.01, 0.021, 0.03, 0, 8}, {0.01, 0.022, 0.03, 0, 8}, {0.01, 0.023, 0.03, 0, 8},
        {0.01, 0.024, 0.03, 0, 8}, {0.01, 0.025, 0.03, 0, 8}, {0.03, 0.021, 0.01, 0, 8}},
       {0.025, 0.024, 0.023, 0.022, 0.021}},
      {"five stored: a better cell pushes record 5 out",
       {{0.01, 0.021, 0.03, 0, 8}, {0.01, 0.022, 0.03, 0, 8}, {0.01, 0.023, 0.03, 0, 8},
        {0.01, 0.024, 0.03, 0, 8}, {0.01, 0.025, 0.03, 0, 8}, {0.01, 0.02, 0.03, 0, 9}},
       {0.02, 0.025, 0.024, 0.023, 0.022}},
  };
  for (const auto& c : cases) {
    const auto got = StoreMono(c.offers);
    ASSERT_EQ(got.size(), c.b.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i][1], c.b[i]) << c.name;
  }
}

// --- base-line quadruples and the index-order test ---

std::vector<Quad> Quadruples(int select, int monoset, std::string* report = nullptr) {
  ReportText out, cds;
  std::vector<Quad> q;
  Quad b{};
  int step = 1;
  for (int guard = 0; guard < 20; ++guard) {
    SELE(b[0], b[1], b[2], b[3], step, select, monoset, out, cds);
    if (step == 0) break;
    q.push_back(b);
  }
  EXPECT_EQ(out.text(), cds.text());
  if (report) *report = out.text();
  return q;
}

TEST(Sele, Sequences) {
  std::string report;
  EXPECT_EQ(Quadruples(0, 0, &report), (std::vector<Quad>{{1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 4, 5}}));
  EXPECT_EQ(report, "");
  EXPECT_EQ(Quadruples(0, 7, &report),
            (std::vector<Quad>{{1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 4, 5}, {1, 3, 4, 5}, {1, 2, 3, 6},
                               {2, 3, 4, 5}, {1, 2, 3, 7}}));
  EXPECT_EQ(testing::Lines(report).size(), 4u);  // quadruples 4 to 7 are announced
  EXPECT_TRUE(HasLine(report, "  SELECTED BASE LINES=   1  3  4  5"));
  EXPECT_TRUE(HasLine(report, "  SELECTED BASE LINES=   1  2  3  7"));
  EXPECT_EQ(Quadruples(0, 5, &report).size(), 5u);
  EXPECT_EQ(Quadruples(6, 0), (std::vector<Quad>{{6, 1, 2, 3}, {6, 1, 2, 4}, {6, 1, 3, 4}}));
  EXPECT_EQ(Quadruples(3, 0).front(), (Quad{1, 2, 3, 4}));  // SELECT below 6 is not used
}

TEST(Impc, RejectsPairsThatCannotAscend) {
  struct Case {
    std::array<int, 3> first, second;
    int iok;
  } cases[] = {
      {{1, 1, 1}, {1, 1, 1}, 0},    // the same triple
      {{1, 1, 1}, {-1, 0, 1}, 0},   // nowhere larger
      {{1, 1, 1}, {2, 0, 0}, 1},    // h larger
      {{1, 0, 1}, {1, 1, 1}, 1},    // k larger
      {{1, 1, 0}, {0, 0, 1}, 1},    // l larger
      {{-1, 2, 2}, {0, 0, 0}, 1},   // a negative first h is never rejected
      {{1, 2, 2}, {-2, 0, 0}, 1},   // |h2| larger
  };
  for (const auto& c : cases) {
    int iok = -1;
    IMPC(c.first[0], c.first[1], c.first[2], c.second[0], c.second[1], c.second[2], iok);
    EXPECT_EQ(iok, c.iok) << c.first[0] << c.first[1] << c.first[2] << " " << c.second[0]
                          << c.second[1] << c.second[2];
  }
}

// --- the four-line solver ---

// Gaussian elimination with partial pivoting on the 4 x 4 system: an independent solve.
bool SolveDirect(const int t[12], const double sq[4], double x[4]) {
  double m[4][5];
  for (int i = 0; i < 4; ++i) {
    const double h = t[3 * i], k = t[3 * i + 1], l = t[3 * i + 2];
    m[i][0] = h * h;
    m[i][1] = k * k;
    m[i][2] = l * l;
    m[i][3] = h * l;
    m[i][4] = sq[i];
  }
  for (int c = 0; c < 4; ++c) {
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    if (std::fabs(m[p][c]) < 1e-12) return false;
    std::swap(m[p], m[c]);
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double f = m[r][c] / m[c][c];
      for (int j = c; j < 5; ++j) m[r][j] -= f * m[c][j];
    }
  }
  for (int i = 0; i < 4; ++i) x[i] = m[i][4] / m[i][i];
  return true;
}

TEST(Moc, CacheEqualsTheUncachedSolve) {
  std::mt19937 rng(20261214);
  std::uniform_int_distribution<int> idx(-2, 2);
  std::uniform_real_distribution<double> line(0.005, 0.2);
  DynArray1<double> none;
  MocSolver cached;
  int t[12] = {};
  double sq[4] = {line(rng), line(rng), line(rng), line(rng)};
  int io1 = 1, io2 = 1, io3 = 1;
  int solved = 0, checkedAgainstDirect = 0;
  for (int trial = 0; trial < 40000; ++trial) {
    // Rows change as in the general test: row 4 always, row 3 often, rows 2 and 1 less often.
    if (trial % 500 == 0) {
      for (int i = 0; i < 3; ++i) t[i] = std::abs(idx(rng));
      io1 = 1;
      if (trial % 2000 == 0)
        for (double& v : sq) v = line(rng);
    }
    if (trial % 50 == 0) {
      for (int i = 3; i < 6; ++i) t[i] = std::abs(idx(rng));
      t[3] = idx(rng);
      io2 = 1;
    }
    if (trial % 5 == 0) {
      for (int i = 6; i < 9; ++i) t[i] = std::abs(idx(rng));
      t[6] = idx(rng);
      io3 = 1;
    }
    for (int i = 9; i < 12; ++i) t[i] = std::abs(idx(rng));
    t[9] = idx(rng);
    double X = 0, Y = 0, Z = 0, U = 0, det = 0;
    double Xf = 0, Yf = 0, Zf = 0, Uf = 0, detf = 0;
    int isolv = -1, isolvf = -1;
    cached.MOC(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11], sq[0],
               sq[1], sq[2], sq[3], X, Y, Z, U, io1, io2, io3, isolv, 0.0001, 4.0, 0, 0, 0, none,
               none, det);
    ASSERT_EQ(io1 + io2 + io3, 0) << "the signals are cleared";
    MocSolver fresh;
    int s1 = 1, s2 = 1, s3 = 1;
    fresh.MOC(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11], sq[0],
              sq[1], sq[2], sq[3], Xf, Yf, Zf, Uf, s1, s2, s3, isolvf, 0.0001, 4.0, 0, 0, 0, none,
              none, detf);
    ASSERT_EQ(isolv, isolvf) << trial;
    if (isolv != 1) continue;
    ++solved;
    ASSERT_EQ(X, Xf) << trial;
    ASSERT_EQ(Y, Yf) << trial;
    ASSERT_EQ(Z, Zf) << trial;
    ASSERT_EQ(U, Uf) << trial;
    ASSERT_EQ(det, detf) << trial;
    double x[4];
    if (SolveDirect(t, sq, x)) {
      ++checkedAgainstDirect;
      EXPECT_NEAR(X, x[0], 1e-9);
      EXPECT_NEAR(Y, x[1], 1e-9);
      EXPECT_NEAR(Z, x[2], 1e-9);
      EXPECT_NEAR(U, x[3], 1e-9);
    }
  }
  EXPECT_GT(solved, 50);
  EXPECT_EQ(checkedAgainstDirect, solved);
}

TEST(Moc, AdmissibilityTests) {
  // Lines of A = 0.01, B = 0.02, C = 0.03, E = 0.004 as (100), (010), (001), (101).
  const double A = 0.01, B = 0.02, C = 0.03, E = 0.004;
  const double sq[4] = {A, B, C, A + C + E};
  DynArray1<double> low(1), high(1);
  const double R = E * E / (A * C), det = A * B * C * (1 - R / 4);
  struct Case {
    const char* name;
    double xl, ul, vtest, den;
    double lowBound, highBound;
    int isolv;
  } cases[] = {
      {"accepted", 0.001, 4, 0, 0, 0, 0, 1},
      {"a coefficient below XL", 0.015, 4, 0, 0, 0, 0, 0},
      {"R above the angle limit", 0.001, R * 0.99, 0, 0, 0, 0, 0},
      {"R at the angle limit", 0.001, R, 0, 0, 0, 0, 1},
      {"determinant below the volume bound", 0.001, 4, det * 1.01, 0, 0, 0, 0},
      {"inside the density window", 0.001, 4, 0, 3, det * 0.9, det * 1.1, 1},
      {"beyond the window's upper bound", 0.001, 4, 0, 3, det * 0.5, det * 0.9, 0},
      {"below every window", 0.001, 4, 0, 3, det * 1.1, det * 1.2, 0},
  };
  for (const auto& c : cases) {
    low(1) = c.lowBound;
    high(1) = c.highBound;
    MocSolver m;
    int io1 = 1, io2 = 1, io3 = 1, isolv = -1;
    double X, Y, Z, U, d = 0;
    m.MOC(1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, sq[0], sq[1], sq[2], sq[3], X, Y, Z, U, io1, io2,
          io3, isolv, c.xl, c.ul, c.vtest, c.den, 1, low, high, d);
    EXPECT_EQ(isolv, c.isolv) << c.name;
    if (c.isolv == 1) {
      EXPECT_NEAR(X, A, 1e-15);
      EXPECT_NEAR(Y, B, 1e-15);
      EXPECT_NEAR(Z, C, 1e-15);
      EXPECT_NEAR(U, E, 1e-15);
      EXPECT_NEAR(d, det, 1e-18);
    }
  }
  // Two equal rows: no solution; a negative E: rejected.
  MocSolver m;
  int io1 = 1, io2 = 1, io3 = 1, isolv = -1;
  double X, Y, Z, U, d;
  m.MOC(1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, A, A, C, A + C + E, X, Y, Z, U, io1, io2, io3, isolv,
        0.001, 4, 0, 0, 0, low, high, d);
  EXPECT_EQ(isolv, 0);
  io1 = io2 = io3 = 1;
  m.MOC(1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, A, B, C, A + C - E, X, Y, Z, U, io1, io2, io3, isolv,
        0.001, 4, 0, 0, 0, low, high, d);
  EXPECT_EQ(isolv, 0);
}

// --- the dominant zone test's cell test and zone list ---

TEST(Iokay, CellTestTable) {
  const double A = 0.01, B = 0.02, C = 0.03, E = 0.004, wave = 1.5405981, cem = 25;
  const double xl = wave * wave / (4 * cem * cem);
  const double det = A * B * C * (1 - E * E / (A * C) / 4);
  DynArray1<double> low(2), high(2), none;
  low(1) = det * 2;  // Z = 1 does not reach
  high(1) = det * 3;
  low(2) = det * 0.5;
  high(2) = det * 1.5;
  struct Case {
    const char* name;
    double a, b, c, e, vtest, den;
    int zcount;
    int ok;
  } cases[] = {
      {"accepted", A, B, C, E, 0, 0, 0, 1},
      {"E of zero", A, B, C, 0, 0, 0, 0, 0},
      {"negative B", A, -B, C, E, 0, 0, 0, 0},
      {"C of zero", A, B, 0, E, 0, 0, 0, 0},
      {"beta beyond the limit", A, B, C, 0.04, 0, 0, 0, 0},
      {"determinant below the bound", A, B, C, E, det * 1.01, 0, 0, 0},
      {"second density window", A, B, C, E, 0, 3, 2, 1},
      {"density given, no window reached", A, B, C, E, 0, 3, 1, 0},
      {"density given, no windows at all", A, B, C, E, 0, 3, 0, 0},
      {"a beyond the edge limit", xl * 0.9, B, C, 0.0001, 0, 0, 0, 0},
      {"b beyond the edge limit", A, xl * 0.99, C, E, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto& l = c.zcount == 0 ? none : low;
    const auto& h = c.zcount == 0 ? none : high;
    EXPECT_EQ(IOKAY(c.a, c.b, c.c, c.e, 4 * std::pow(std::cos(135 * 0.0174533), 2), c.vtest, cem,
                    wave, xl, l, h, c.den, c.zcount),
              c.ok)
        << c.name;
  }
}

TEST(Savesub, OrderDuplicatesAndOverflow) {
  ZoneTable par;
  int n = 0, inost = -1;
  double a1 = 0.01, a2 = 0.02, a3 = 0;
  Savesub(a1, a2, a3, par, n, inost);
  EXPECT_EQ(inost, 1);
  EXPECT_EQ(n, 1);
  EXPECT_DOUBLE_EQ(a1, 0.02);  // the caller's values are exchanged too
  EXPECT_DOUBLE_EQ(a2, 0.01);
  EXPECT_EQ(par(1), (std::array<double, 4>{0.02, 0.01, 0, 0.02 * 0.01}));
  EXPECT_EQ(par(2), (std::array<double, 4>{0, 0, 1, 0}));
  a1 = 0.01, a2 = 0.02;
  Savesub(a1, a2, a3, par, n, inost);
  EXPECT_EQ(inost, 0);
  EXPECT_EQ(n, 1);
  // Cross coefficient ascending, then P1 and P2 descending.
  for (const auto& z : std::vector<std::array<double, 3>>{{0.03, 0.01, 0}, {0.02, 0.015, 0}, {0.05, 0.01, 0.002}}) {
    double p1 = z[0], p2 = z[1], p3 = z[2];
    Savesub(p1, p2, p3, par, n, inost);
  }
  EXPECT_EQ(n, 4);
  EXPECT_DOUBLE_EQ(par(1)[0], 0.03);
  EXPECT_DOUBLE_EQ(par(2)[1], 0.015);
  EXPECT_DOUBLE_EQ(par(3)[1], 0.01);
  EXPECT_DOUBLE_EQ(par(4)[2], 0.002);
  // Fill to 25; a 26th zone that sorts last changes nothing, one that sorts first pushes the
  // old row 25 out.
  for (int i = 0; n < 25; ++i) {
    double p1 = 0.05, p2 = 0.01, p3 = 0.003 + 0.0001 * i;
    Savesub(p1, p2, p3, par, n, inost);
  }
  const auto last = par(25);
  double p1 = 0.05, p2 = 0.01, p3 = 0.9;
  Savesub(p1, p2, p3, par, n, inost);
  EXPECT_EQ(n, 25);
  EXPECT_EQ(par(25), last);
  p1 = 0.05, p2 = 0.01, p3 = -0.001;
  Savesub(p1, p2, p3, par, n, inost);
  EXPECT_EQ(n, 25);
  EXPECT_DOUBLE_EQ(par(1)[2], -0.001);
  EXPECT_EQ(par(25), par(25));
  EXPECT_NE(par(25), last);
}

// --- the stage on synthetic lists ---

// A job read from the input for the cell, started at the monoclinic stage.
struct MonoRun {
  Treor90 t;
  std::vector<QuadraticForm> handed;
  int passes = 0;

  explicit MonoRun(const std::string& input) {
    t.openInput(input);
    t.PWINL();
    t.s.CrystalSystem = 5;
  }
  // Trial passes and hand-offs until the trial phase ends; the handed cells are kept.
  void run(int maxPasses = 50) {
    for (; passes < maxPasses;) {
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
  // One pass and its hand-off; returns IGOE of the first empty hand-off.
  int pass() {
    t.TREOB();
    int igoe = 0;
    for (;;) {
      t.TREOC(igoe);
      if (igoe != 1) return igoe;
      handed.push_back(t.s.A);
    }
  }
};

double MonoVolume(const QuadraticForm& q) {
  const double det = q.A11 * q.A22 * q.A33 * (1 - q.A13 * q.A13 / (4 * q.A11 * q.A33));
  const double w = testing::kCuKa1;
  return std::sqrt(w * w * w * w * w * w / 64 / det);
}

// Lines the form indexes among the first n of the input (the test-line tolerance D1 = 0.0002).
int IndexedLines(const Treor90& t, const QuadraticForm& q, int n) {
  int count = 0;
  for (int i = 1; i <= n; ++i) {
    bool found = false;
    for (int h = -6; h <= 6 && !found; ++h)
      for (int k = 0; k <= 6 && !found; ++k)
        for (int l = 0; l <= 6 && !found; ++l)
          if (std::fabs(FormSinSq(q, 5, h, k, l) - t.s.ObsSinSq(i)) <= 0.0004) found = true;
    count += found ? 1 : 0;
  }
  return count;
}

// Each list is solved by a different sub-test: the counters say which ones stored cells.
enum Sub { k020, kZone, kGeneral };
struct SyntheticCase {
  testing::ObliqueCell cell;
  bool impurity;  // one extra line beyond the test lines
  Sub solvedBy;
  // A full run ends with this cell. Not so for the first list: its lines 1 to 4 are (001),
  // (010), (011), (100), which fix no hl term, so the first quadruple stores only wrong cells,
  // and with MONOGAM 1 the refinement accepts one of them (M20 30) before the true cell of the
  // second quadruple is tried.
  bool refinedInFullRun;
};
const SyntheticCase kSynthetic[] = {
    {{"general test", 5.42, 7.18, 9.07, 90, 103.6, 90}, false, kGeneral, false},
    {{"general test with an impurity line", 7.85, 6.12, 11.34, 90, 95.4, 90}, true, kGeneral, true},
    {{"(020)-search", 4.9, 9.1, 6.6, 90, 107, 90}, false, k020, true},
    {{"dominant zone (short b)", 10.2, 3.9, 12.5, 90, 105, 90}, false, kZone, true},
};

std::string SyntheticInput(const SyntheticCase& c) {
  std::vector<double> extra;
  if (c.impurity) {
    const auto tt = testing::TwoThetaLines(c.cell, 25);
    extra = {(tt[21] + tt[22]) / 2};
  }
  return testing::NdxFor(c.cell, 25, extra);
}

TEST(MonoclinicStage, TrueCellOfSyntheticListsIsStored) {
  for (const auto& c : kSynthetic) {
    MonoRun r(SyntheticInput(c));
    ASSERT_FALSE(r.t.s.Refused) << c.cell.name;
    r.run();
    const double v = testing::VolumeOf(c.cell);
    bool found = false;
    for (const auto& q : r.handed) {
      if (std::fabs(MonoVolume(q) / v - 1) > 0.005) continue;
      if (IndexedLines(r.t, q, r.t.s.USE) >= r.t.s.IQ) found = true;
    }
    EXPECT_TRUE(found) << c.cell.name << " V=" << v << "\n" << r.t.progressText;
    const int counters[] = {r.t.s.Count020, r.t.s.CountZone, r.t.s.CountGeneral};
    EXPECT_GT(counters[c.solvedBy], 0) << c.cell.name;
  }
}

TEST(MonoclinicStage, SearchFor020TestsTheEdgeLimitOnAAndCOnly) {
  // The (020)-search takes B from the line it tries as (020) and bounds only A S and C S by
  // AMin. Here it finds cells on the (010) line of a 9.1 A axis, so with b = 18.2 A, beyond the
  // largest edge CEM = 10 A, while a and c lie within it: they are counted and stored.
  const testing::ObliqueCell cell{"long b", 4.9, 9.1, 6.6, 90, 107, 90};
  std::string input = testing::NdxFor(cell, 25);
  const auto at = input.find("CEM=45,");
  ASSERT_NE(at, std::string::npos);
  input.replace(at, 7, "CEM=10,");
  MonoRun r(input);
  ASSERT_FALSE(r.t.s.Refused);
  r.t.TREOB();  // the (020)-search, then the zone test, whose cells keep B at or above AMin
  const double B = testing::kCuKa1 * testing::kCuKa1 / (4 * (2 * cell.b) * (2 * cell.b));
  ASSERT_LT(B, r.t.s.AMin);
  EXPECT_GT(r.t.s.Count020, 0);
  bool stored = false;
  for (int i = 1; i <= r.t.s.CandidateCount; ++i)
    if (std::fabs(r.t.s.CandidateStore(i)[1] - B) < 0.00002) stored = true;
  EXPECT_TRUE(stored) << r.t.progressText;
}

TEST(MonoclinicStage, FullRunRefinesACellOfTheTrueVolume) {
  for (const auto& c : kSynthetic) {
    if (!c.refinedInFullRun) continue;
    Treor90 t;
    t.TREOR90(SyntheticInput(c));
    ASSERT_TRUE(t.indexedCell.has_value()) << c.cell.name << "\n" << t.out.text();
    const auto& x = t.indexedCell->cell;
    const testing::ObliqueCell found{"found", x[0], x[1], x[2], x[3], x[4], x[5]};
    EXPECT_NEAR(testing::VolumeOf(found) / testing::VolumeOf(c.cell), 1, 0.005) << c.cell.name;
    EXPECT_EQ(t.indexedCell->crystalClass, 2) << c.cell.name;
  }
}

TEST(MonoclinicStage, ReportLinesAndSubTestsOfADefaultSweep) {
  MonoRun r(testing::NdxFor(testing::ObliqueCell{"mono", 4.9, 9.1, 6.6, 90, 107, 90}, 25));
  r.t.s.LIST = 1;
  r.run();
  const std::string& out = r.t.out.text();
  const std::string& cds = r.t.cds.text();
  const std::string& box = r.t.progressText;
  for (const std::string* text : {&out, &cds}) {
    EXPECT_TRUE(HasLine(*text, " **MONOCLINIC TEST **************** MAX. VOLUME=  1000."));
    EXPECT_TRUE(HasLine(*text, " MAX BETA ALLOWED=  135   DEG."));
    EXPECT_TRUE(HasLine(*text, " (020)-SEARCH"));
    EXPECT_TRUE(HasLine(*text, " SELECTED BASE LINES (1,2,3,4) (1,2,3,5) (1,2,4,5) "));
    EXPECT_TRUE(HasLine(*text, "BASE LINE ONE.(HKL)-MAX  2  2  2   MAX H+K+L=  3"));
    EXPECT_TRUE(HasLine(*text, "BASE LINE FOUR.(HKL)-MAX  2  2  2   MAX H+K+L=  4"));
  }
  EXPECT_TRUE(HasLine(box, " **MONOCLINIC TEST **************** MAX. VOLUME=  1000."));
  EXPECT_TRUE(HasLine(box, " (020)-SEARCH"));
  EXPECT_TRUE(HasLine(box, " END SUB OF (020)-SEARCH"));
  EXPECT_TRUE(HasLine(box, " MONOCLINIC DOMINANT ZONE TEST  "));
  EXPECT_TRUE(HasLine(box, " END OF MONOCLINIC DOMINANT ZONE TEST "));
  EXPECT_NE(box.find(" MONOCLINIC (-20) K="), std::string::npos);
  // The four limit lines go to the full report together, then to the condensed one.
  const auto lines = testing::Lines(out);
  const auto one = std::find(lines.begin(), lines.end(), "BASE LINE ONE.(HKL)-MAX  2  2  2   MAX H+K+L=  3");
  ASSERT_NE(one, lines.end());
  EXPECT_EQ(*(one + 3), "BASE LINE FOUR.(HKL)-MAX  2  2  2   MAX H+K+L=  4");
  // MONOGAM 1: one pass per quadruple after the (020)-search and the zone test, then the finish.
  EXPECT_EQ(r.t.s.MONOGAM, 0);
  EXPECT_GE(r.t.s.MonoStage, 3);
  EXPECT_EQ(r.t.s.BaseLineStep, 0);
  EXPECT_EQ(r.t.s.SHORT, 0);
  EXPECT_GT(r.t.s.Count020 + r.t.s.CountZone + r.t.s.CountGeneral, 0);
}

TEST(MonoclinicStage, MonoValuesSteerTheSubTests) {
  const std::string input =
      testing::NdxFor(testing::ObliqueCell{"mono", 5.42, 7.18, 9.07, 90, 103.6, 90}, 25);
  struct Case {
    const char* name;
    int mono, shortTest;
    bool banner, search020, zone, general;
    int monoAfter;
  } cases[] = {
      {"MONO 0 runs nothing", 0, 1, false, false, false, false, 0},
      {"negative MONO with SHORT: banner and zone test", -135, 1, true, false, true, false, -135},
      {"negative MONO without SHORT: the general test", -135, 0, true, false, false, true, 135},
      {"positive MONO without SHORT: (020) and general", 135, 0, true, true, false, true, 135},
  };
  for (const auto& c : cases) {
    MonoRun r(input);
    r.t.s.MONO = c.mono;
    r.t.s.SHORT = c.shortTest;
    r.run();
    const std::string& out = r.t.out.text();
    EXPECT_EQ(out.find("MONOCLINIC TEST") != std::string::npos, c.banner) << c.name;
    EXPECT_EQ(out.find("(020)-SEARCH") != std::string::npos, c.search020) << c.name;
    EXPECT_EQ(r.t.progressText.find("MONOCLINIC DOMINANT ZONE TEST") != std::string::npos, c.zone)
        << c.name;
    EXPECT_EQ(out.find("SELECTED BASE LINES") != std::string::npos, c.general) << c.name;
    EXPECT_EQ(r.t.s.MONO, c.monoAfter) << c.name;
    EXPECT_EQ(r.t.s.MONOGAM, 0) << c.name;
    if (c.banner) {
      EXPECT_TRUE(HasLine(out, " MAX BETA ALLOWED=  " + std::to_string(c.mono) + "   DEG."));
    }
  }
  // MONO 0: the first pass finishes without a test, the hand-off asks for one more pass, which
  // ends the trial phase.
  MonoRun r(input);
  r.t.s.MONO = 0;
  EXPECT_EQ(r.pass(), 2);
  EXPECT_EQ(r.t.s.MonoStage, 2);
  EXPECT_EQ(r.pass(), 3);
  EXPECT_TRUE(r.handed.empty());
}

TEST(MonoclinicStage, QuadruplesPerPassFollowMonogam) {
  const std::string input =
      testing::NdxFor(testing::ObliqueCell{"mono", 5.42, 7.18, 9.07, 90, 103.6, 90}, 25);
  for (int monogam : {0, 1}) {
    MonoRun r(input);
    r.t.s.MONO = -135;  // no (020)-search
    r.t.s.SHORT = 0;
    r.t.s.MONOSET = 7;
    r.t.s.MONOGAM = monogam;
    r.run();
    // Banner pass + one pass per quadruple (7) with MONOGAM, or all in one pass; then the finish.
    EXPECT_EQ(r.passes, monogam ? 8 : 1) << monogam;
    int announced = 0;
    for (const auto& l : testing::Lines(r.t.out.text()))
      if (l.rfind("  SELECTED BASE LINES= ", 0) == 0) ++announced;
    EXPECT_EQ(announced, 4) << monogam;
  }
}

TEST(MonoclinicStage, TwoPassStatisticAndSecondSweepFlag) {
  MonoRun r(testing::NdxFor(testing::ObliqueCell{"mono", 5.42, 7.18, 9.07, 90, 103.6, 90}, 25));
  r.t.s.TwoPass = true;
  r.t.s.TwoPassStage = 1;
  r.t.s.MONO = -135;
  r.t.s.SHORT = 0;
  r.t.s.IQ = 5;  // many trials qualify, so the statistic reaches 25
  r.run();
  EXPECT_EQ(r.t.s.TwoPassStage, 2);
  EXPECT_NE(r.t.out.text().find(" NEW MONOCLINIC VOLUME LIMIT=  "), std::string::npos);
  EXPECT_NE(r.t.progressText.find(" NEW MONOCLINIC VOLUME LIMIT=  "), std::string::npos);
  EXPECT_EQ(r.t.cds.text().find("NEW MONOCLINIC VOLUME LIMIT"), std::string::npos);
}

TEST(MonoclinicStage, ZoneTestNeedsSixLinesAndSevenForItsExtension) {
  // Five lines: the zone test is skipped; six lines: every zone ends "INDEX ENDED AS ZERO.".
  // (The higher-order check removes one of the written lines, a (200) of the (100).)
  for (int count : {5, 6}) {
    MonoRun r(testing::NdxFor(testing::ObliqueCell{"mono", 10.2, 3.9, 12.5, 90, 105, 90}, count + 1));
    ASSERT_FALSE(r.t.s.Refused);
    ASSERT_EQ(r.t.s.LineCount, count);
    r.t.s.MONO = -135;
    r.t.TREOB();
    const std::string& box = r.t.progressText;
    EXPECT_EQ(box.find("MONOCLINIC DOMINANT ZONE TEST") != std::string::npos, count == 6) << count;
    if (count == 6) {
      EXPECT_NE(box.find(" INDEX ENDED AS ZERO."), std::string::npos);
    }
    EXPECT_EQ(r.t.s.CountZone, 0);
  }
}

}  // namespace
}  // namespace kestrel::indexing
