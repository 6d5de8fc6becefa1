// Refinement of indexed cells: line enumeration and matching, least squares, cell constants,
// standard deviations, figures of merit, the refinement driver and the difference analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "indexing/indexing_test_support.h"
#include "indexing/refine.h"
#include "indexing/synthetic_cells.h"
#include "indexing/treor.h"
#include "platform/vbtext.h"  // RoundHalfEven

namespace kestrel::indexing {
namespace {

using Triple = std::array<int, 3>;
using testing::HasLine;
using testing::Lines;

constexpr double kWave = 1.5405981;

// Quadratic form of a direct cell (Angstrom, degrees) from the inverse metric tensor:
// sin^2(theta) = lambda^2/4 h' G^-1 h.
QuadraticForm FormOfCell(double a, double b, double c, double al, double be, double ga,
                         double wave = kWave) {
  const double r = std::acos(-1.0) / 180;
  const double ca = std::cos(al * r), cb = std::cos(be * r), cg = std::cos(ga * r);
  const double g[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}};
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  auto inv = [&](int i, int j) {
    const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
    return (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
  };
  const double w = wave * wave;
  return {w * inv(0, 0) / 4, w * inv(1, 1) / 4, w * inv(2, 2) / 4,
          w * inv(0, 2) / 2, w * inv(0, 1) / 2, w * inv(1, 2) / 2};
}

// --- calculated lines and matching ---

TEST(CalculatedLines, EnumerationOrderPerSystem) {
  struct Case {
    const char* name;
    int system, IHM, IKM, ILM;
    std::vector<Triple> expected;
  };
  const Case cases[] = {
      {"all limits 0", 1, 0, 0, 0, {}},
      {"cubic 1 1 1", 1, 1, 1, 1, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}}},
      {"cubic 2 2 2", 1, 2, 2, 2,
       {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {2, 2, 2}}},
      {"tetragonal 1 1 1", 2, 1, 1, 1, {{1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}}},
      {"orthorhombic 1 0 1", 3, 1, 0, 1, {{1, 0, 0}, {0, 0, 1}, {1, 0, 1}}},
      {"monoclinic 1 0 1", 5, 1, 0, 1, {{1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {-1, 0, 1}}},
      {"triclinic 1 1 0", 6, 1, 1, 0, {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {-1, 1, 0}}},
  };
  const QuadraticForm q{0.01, 0.02, 0.03, 0.004, 0.001, 0.002};
  for (const auto& c : cases) {
    std::vector<Triple> got;
    int h = 0, k = 0, l = 0, IAZ = 1;
    double SSQT = -1;
    for (int guard = 0; guard < 100; ++guard) {
      PW50(q, c.system, c.IHM, c.IKM, c.ILM, h, k, l, SSQT, IAZ);
      if (IAZ == 0) break;
      got.push_back({h, k, l});
      EXPECT_DOUBLE_EQ(SSQT, FormSinSq(q, c.system, h, k, l)) << c.name;
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }
  // The signed cross term: (-1 0 1) of a monoclinic form.
  EXPECT_DOUBLE_EQ(FormSinSq(q, 5, -1, 0, 1), q.A11 + q.A33 - q.A13);
}

TEST(CalculatedLines, IndexLimitsOfCellsWithRightAnglesFollowTheDiagonalTerms) {
  // h and k: the last index whose diagonal term stays within the limit (25 x 0.01 <= 0.35 <
  // 36 x 0.01); l: the first beyond it. A monoclinic form without its cross term keeps them.
  struct Case {
    const char* name;
    int system;
    QuadraticForm q;
    Triple limits;
  };
  const Case cases[] = {
      {"cubic", 1, {0.01}, {5, 5, 5}},
      {"tetragonal", 2, {0.01, 0.01}, {5, 5, 6}},
      {"hexagonal", 4, {0.02, 0.01}, {4, 4, 6}},
      {"orthorhombic", 3, {0.01, 0.02, 0.01}, {5, 4, 6}},
      {"monoclinic without cross term", 5, {0.01, 0.02, 0.01}, {5, 4, 6}},
      {"triclinic without cross terms", 6, {0.01, 0.02, 0.01}, {5, 4, 6}},
  };
  for (const auto& c : cases) {
    Triple got{};
    ASSERT_TRUE(IndexLimits(c.q, c.system, 0.35, 200, got[0], got[1], got[2])) << c.name;
    EXPECT_EQ(got, c.limits) << c.name;
  }
  int h = 0, k = 0, l = 0;
  EXPECT_FALSE(IndexLimits({0.01, 0, 0.01}, 3, 0.35, 200, h, k, l));
  EXPECT_FALSE(IndexLimits({0.01, 0.02, 0.01}, 6, 0, 200, h, k, l));
}

// Every line of an oblique cell up to the search limit lies within the index limits: checked
// by brute force over a box far larger than the cells need.
TEST(CalculatedLines, IndexLimitsOfObliqueCellsReachEveryLine) {
  struct Case {
    const char* name;
    int system;
    QuadraticForm q;
  };
  const Case cases[] = {
      {"monoclinic beta 120", 5, FormOfCell(5.1, 6.2, 7.3, 90, 120, 90)},
      {"monoclinic beta 145", 5, FormOfCell(4.2, 5.0, 9.5, 90, 145, 90)},
      {"triclinic, angles near 57", 6, FormOfCell(4.105, 4.56, 5.186, 56.69, 57.19, 56.49)},
      {"triclinic, obtuse", 6, FormOfCell(6.1, 7.4, 8.2, 118, 104, 125)},
      {"triclinic, one acute one obtuse", 6, FormOfCell(3.9, 8.8, 5.6, 62, 121, 77)},
  };
  const double S = 0.3;
  for (const auto& c : cases) {
    Triple limits{};
    ASSERT_TRUE(IndexLimits(c.q, c.system, S, 200, limits[0], limits[1], limits[2])) << c.name;
    int beyond = 0;
    for (int h = -30; h <= 30; ++h)
      for (int k = -30; k <= 30; ++k)
        for (int l = -30; l <= 30; ++l) {
          if (FormSinSq(c.q, c.system, h, k, l) > S) continue;
          if (std::abs(h) > limits[0] || std::abs(k) > limits[1] || std::abs(l) > limits[2]) ++beyond;
        }
    EXPECT_EQ(beyond, 0) << c.name;
  }
}

TEST(CalculatedLines, SymmetryEquivalenceByInvariants) {
  struct Case {
    const char* name;
    int system;
    Triple x, y;
    bool equivalent;
  };
  const Case cases[] = {
      {"cubic 300 and 221", 1, {3, 0, 0}, {2, 2, 1}, true},
      {"tetragonal 500 and 430", 2, {5, 0, 0}, {4, 3, 0}, true},
      {"tetragonal 300 and 030", 2, {3, 0, 0}, {0, 3, 0}, true},
      {"tetragonal 001 and 100", 2, {0, 0, 1}, {1, 0, 0}, false},
      {"hexagonal 110 and 2-10", 4, {1, 1, 0}, {2, -1, 0}, true},
      {"hexagonal 110 and 1-10", 4, {1, 1, 0}, {1, -1, 0}, false},
      {"orthorhombic 120 and 210", 3, {1, 2, 0}, {2, 1, 0}, false},
      {"monoclinic 101 and -101", 5, {1, 0, 1}, {-1, 0, 1}, false},
      {"monoclinic 101 and -10-1", 5, {1, 0, 1}, {-1, 0, -1}, true},
      {"triclinic 110 and 1-10", 6, {1, 1, 0}, {1, -1, 0}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SymmetryEquivalent(c.system, c.x[0], c.x[1], c.x[2], c.y[0], c.y[1], c.y[2]), c.equivalent)
        << c.name;
}

TEST(CalculatedLines, MatchingTakesTheFirstLineWithinTolerance) {
  // Binary fractions, so that a difference equal to a tolerance is exactly equal.
  Array1<double, 100> obs;
  obs(1) = 0.25;
  obs(2) = 0.546875;
  obs(3) = 0.5546875;
  struct Case {
    const char* name;
    double calc;
    int IAZ;
    double matched;
  };
  const Case cases[] = {
      {"difference equal to D1 matches", 0.28125, 1, 0.25},
      {"just beyond D1", 0.28126, 0, 0},
      {"at SSQTL the wider D2 applies", 0.5, 1, 0.546875},
      {"first within tolerance wins over a closer one", 0.553, 1, 0.546875},
  };
  for (const auto& c : cases) {
    double SSQTO1 = 0;
    int IAZ = -1;
    PW51(c.calc, obs, 3, 0.5, 0.03125, 0.0625, SSQTO1, IAZ);
    EXPECT_EQ(IAZ, c.IAZ) << c.name;
    if (c.IAZ == 1) {
      EXPECT_EQ(SSQTO1, c.matched) << c.name;
    }
  }
}

TEST(CalculatedLines, SameValueMarksAmbiguityOnlyForInequivalentTriples) {
  RefinementLineTable t;
  double v = 0.05;
  PW53(v, t, 1, 0, 0, 2);
  EXPECT_LT(v, 0);
  ASSERT_EQ(t.N2Z(), 1);
  v = 0.05;
  PW53(v, t, 0, 1, 0, 2);  // equivalent in the tetragonal system
  EXPECT_GT(v, 0);
  EXPECT_EQ(t(1).IQEZ, 1);
  PW53(v, t, 0, 0, 1, 2);  // inequivalent: ambiguous from now on
  EXPECT_EQ(t(1).IQEZ, 0);
  PW53(v, t, 1, 0, 0, 2);
  EXPECT_EQ(t(1).IQEZ, 0);
  EXPECT_EQ((Triple{t(1).IHTZ, t(1).IKTZ, t(1).ILTZ}), (Triple{1, 0, 0}));
  EXPECT_EQ(PW80(0.05, t, 0, 1, 0, 2), 1);
  EXPECT_EQ(PW80(0.05, t, 0, 0, 1, 2), 0);
  EXPECT_EQ(PW80(0.06, t, 1, 0, 0, 2), 0);
}

// --- least squares ---

TEST(LeastSquares, TetragonalNormalEquationsAndSolution) {
  RefinementLineTable t;
  t.append({0.02, 1, 0, 0, 1});
  t.append({0.03, 0, 0, 1, 1});
  t.append({0.05, 1, 0, 1, 1});
  t.append({0.07, 2, 0, 0, 0});  // ambiguous: takes no part
  Matrix6 A;
  Vector6 B;
  ASSERT_EQ(PW55(t, 2, A, B), 3);
  EXPECT_EQ(A(1, 1), 2);
  EXPECT_EQ(A(1, 2), 1);
  EXPECT_EQ(A(2, 1), 1);
  EXPECT_EQ(A(2, 2), 2);
  EXPECT_NEAR(B(1), 0.07, 1e-15);
  EXPECT_NEAR(B(2), 0.08, 1e-15);
  ASSERT_EQ(PW84(A, 2, B), 1);
  EXPECT_NEAR(B(1), 0.02, 1e-15);
  EXPECT_NEAR(B(2), 0.03, 1e-15);
  EXPECT_NEAR(A(1, 1), 2.0 / 3, 1e-15);
  EXPECT_NEAR(A(1, 2), -1.0 / 3, 1e-15);
  EXPECT_NEAR(A(2, 2), 2.0 / 3, 1e-15);
  double V2Z = -1;
  int NEKVZ = -1;
  PW71(t, 2, {0.02, 0.03}, V2Z, NEKVZ);
  EXPECT_EQ(NEKVZ, 3);
  EXPECT_NEAR(V2Z, 0, 1e-30);
  // Too few lines for the parameters.
  RefinementLineTable one;
  one.append({0.02, 1, 0, 0, 1});
  EXPECT_EQ(PW55(one, 1, A, B), 0);
}

TEST(LeastSquares, SingularSystemsAreReported) {
  struct Case {
    const char* name;
    int N;
    std::vector<double> m;
  };
  const Case cases[] = {{"zero matrix", 2, {0, 0, 0, 0}}, {"equal rows", 2, {1, 1, 1, 1}}, {"NaN", 1, {NAN}}};
  for (const auto& c : cases) {
    Matrix6 A;
    Vector6 B;
    for (int i = 1; i <= c.N; ++i)
      for (int j = 1; j <= c.N; ++j) A(i, j) = c.m[static_cast<std::size_t>((i - 1) * c.N + j - 1)];
    EXPECT_EQ(PW84(A, c.N, B), 0) << c.name;
  }
  Matrix6 A;
  Vector6 B;
  A(1, 1) = 4;
  B(1) = 2;
  ASSERT_EQ(PW84(A, 1, B), 1);
  EXPECT_EQ(A(1, 1), 0.25);
  EXPECT_EQ(B(1), 0.5);
}

TEST(LeastSquares, InverseOfAFullSystemTimesTheMatrixIsTheIdentity) {
  // A symmetric positive definite matrix whose largest elements are off the diagonal, so that
  // rows are exchanged and the column order has to be undone.
  const double m[6][6] = {{2, 9, 1, 0, 3, 1}, {9, 50, 2, 1, 0, 4}, {1, 2, 7, 5, 1, 0},
                          {0, 1, 5, 9, 2, 1}, {3, 0, 1, 2, 8, 3}, {1, 4, 0, 1, 3, 6}};
  Matrix6 A;
  Vector6 B;
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) A(i, j) = m[i - 1][j - 1];
    B(i) = i;
  }
  ASSERT_EQ(PW84(A, 6, B), 1);
  for (int i = 1; i <= 6; ++i) {
    double rhs = 0;
    for (int j = 1; j <= 6; ++j) {
      double e = 0;
      for (int k = 1; k <= 6; ++k) e += m[i - 1][k - 1] * A(k, j);
      EXPECT_NEAR(e, i == j ? 1 : 0, 1e-12) << i << " " << j;
      rhs += m[i - 1][j - 1] * B(j);
    }
    EXPECT_NEAR(rhs, i, 1e-12);
  }
}

// --- cell constants ---

TEST(CellConstants, EdgesAndAnglesOfForms) {
  const double rad = std::acos(-1.0) / 180;
  struct Case {
    const char* name;
    int system;
    QuadraticForm q;
    std::array<double, 6> cell;  // a b c (Angstrom), alpha beta gamma (radians); < 0: not set
  };
  const QuadraticForm hex{kWave * kWave / (3 * 3.25 * 3.25), kWave * kWave / (4 * 5.2 * 5.2)};
  const QuadraticForm ortho = FormOfCell(4, 5, 6, 90, 90, 90);
  const QuadraticForm mono = FormOfCell(5, 6, 7, 90, 101, 90);
  QuadraticForm monoNegative = mono;
  monoNegative.A13 = -mono.A13;
  QuadraticForm mono90 = mono;
  mono90.A13 = 0;
  const Case cases[] = {
      {"cubic", 1, {kWave * kWave / (4 * 25)}, {5, -1, -1, -1, -1, -1}},
      {"hexagonal", 4, hex, {3.25, -1, 5.2, -1, -1, -1}},
      {"orthorhombic a b c in order", 3, {ortho.A11, ortho.A22, ortho.A33}, {4, 5, 6, -1, -1, -1}},
      {"monoclinic obtuse beta", 5, mono, {5, 6, 7, -1, 101 * rad, -1}},
      // The sign of the cross term only says which way beta opens (a -a setting).
      {"monoclinic negative cross term", 5, monoNegative, {5, 6, 7, -1, 101 * rad, -1}},
      {"monoclinic without cross term", 5, mono90, {-1, 6, -1, -1, 1.570796, -1}},
      {"triclinic right angles", 6, FormOfCell(4, 5, 6, 90, 90, 90), {4, 5, 6, 1.570796, 1.570796, 1.570796}},
      {"triclinic alpha 100 as alpha - pi", 6, FormOfCell(4, 5, 6, 100, 90, 90),
       {4, 5, 6, 100 * rad - std::acos(-1.0), 1.570796, 1.570796}},
  };
  for (const auto& c : cases) {
    const CellConstantsOut r = PW83(c.q, kWave, c.system, 45, 1000);
    EXPECT_EQ(r.IOK, 1) << c.name;
    const double got[6] = {r.APR, r.BPR, r.CPR, r.AL, r.BE, r.GA};
    for (int i = 0; i < 6; ++i)
      if (c.cell[static_cast<std::size_t>(i)] >= -1e9 && c.cell[static_cast<std::size_t>(i)] != -1) {
        EXPECT_NEAR(got[i], c.cell[static_cast<std::size_t>(i)], 2e-6) << c.name << " constant " << i;
      }
  }
}

TEST(CellConstants, ImpossibleFormsAndLimits) {
  struct Case {
    const char* name;
    int system;
    QuadraticForm q;
  };
  const Case cases[] = {
      {"cubic zero", 1, {0}},
      {"tetragonal negative l coefficient", 2, {0.02, -0.01}},
      {"hexagonal zero a coefficient", 4, {0, 0.02}},
      {"orthorhombic negative", 3, {0.02, 0.03, -0.01}},
      {"monoclinic cosine beyond 1", 5, {0.01, 0.02, 0.01, 0.021}},
      {"triclinic flat cell", 6, {0.01, 0.01, 0.04, 0.04, 0.02, 0.04}},
      {"triclinic NaN", 6, {NAN, 0.01, 0.01}},
  };
  for (const auto& c : cases) EXPECT_EQ(PW83(c.q, kWave, c.system, 45, 1000).IOK, 0) << c.name;

  // A triclinic volume or edge equal to its limit passes, a larger one does not.
  const QuadraticForm q = FormOfCell(4, 5, 6, 95, 100, 105);
  const CellConstantsOut r = PW83(q, kWave, 6, 45, 1e9);
  ASSERT_EQ(r.IOK, 1);
  EXPECT_EQ(PW83(q, kWave, 6, 45, r.VTESTZ).IOK, 1);
  const CellConstantsOut small = PW83(q, kWave, 6, 45, std::nextafter(r.VTESTZ, 0.0));
  EXPECT_EQ(small.IOK, 0);
  EXPECT_EQ(small.VTESTZ, r.VTESTZ);
  EXPECT_EQ(PW83(q, kWave, 6, r.CPR, 1e9).IOK, 1);
  EXPECT_EQ(PW83(q, kWave, 6, std::nextafter(r.CPR, 0.0), 1e9).IOK, 0);
}

// --- standard deviations ---

// Lines of a form (h, k, l up to 3, sin^2 below 0.9) with a small alternating error.
RefinementLineTable LinesOfForm(const QuadraticForm& q, int system) {
  RefinementLineTable t;
  int n = 0;
  for (int h = -3; h <= 3; ++h)
    for (int k = 0; k <= 3; ++k)
      for (int l = 0; l <= 3; ++l) {
        const double s = FormSinSq(q, system, h, k, l);
        if ((h == 0 && k == 0 && l == 0) || s > 0.9 || (system != 6 && system != 5 && h < 0)) continue;
        t.append({s + ((++n % 3) - 1) * 0.00003, h, k, l, 1});
      }
  return t;
}

// Cell constants (edges; angles in degrees as the listing shows them) of a form.
std::array<double, 6> ListedCell(const QuadraticForm& q, int system) {
  const CellConstantsOut c = PW83(q, kWave, system, 100, 1e9);
  std::array<double, 6> r = {c.APR, c.BPR, c.CPR, c.AL * 57.29578, c.BE * 57.29578, c.GA * 57.29578};
  for (int i = 3; i < 6; ++i)
    if (r[static_cast<std::size_t>(i)] < 0) r[static_cast<std::size_t>(i)] += 180;
  return r;
}

TEST(CellDeviations, AgreeWithFiniteDifferencePropagation) {
  struct Case {
    const char* name;
    int system;
    QuadraticForm q;
  };
  const Case cases[] = {
      {"tetragonal", 2, {0.021, 0.013}},
      {"hexagonal", 4, {0.031, 0.012}},
      {"orthorhombic", 3, {0.021, 0.016, 0.011}},
      {"monoclinic", 5, FormOfCell(5.1, 6.2, 7.3, 90, 104, 90)},
      {"triclinic", 6, FormOfCell(5.1, 6.2, 7.3, 94, 104, 98)},
  };
  for (const auto& c : cases) {
    const RefinementLineTable t = LinesOfForm(c.q, c.system);
    Matrix6 A;
    Vector6 B;
    ASSERT_GT(PW55(t, c.system, A, B), 0) << c.name;
    const int N = FittedCount(c.system);
    ASSERT_EQ(PW84(A, N, B), 1) << c.name;
    const QuadraticForm fit{B(1), B(2), B(3), B(4), B(5), B(6)};
    double V2 = 0;
    int NEKVZ = 0;
    PW71(t, c.system, fit, V2, NEKVZ);
    const CellConstantsOut k = PW83(fit, kWave, c.system, 100, 1e9);
    CellWithSigma cell;
    cell.APZ = k.APR;
    cell.BPZ = k.BPR;
    cell.CPZ = k.CPR;
    cell.AL = k.AL;
    cell.BE = k.BE;
    cell.GA = k.GA;
    Matrix6 S;
    if (c.system == 6) {
      S = TriclinicDerivatives(k);
    } else {
      PW62(k.APR, k.BPR, k.CPR, k.BE, S, c.system);
    }
    PW52(N, NEKVZ, c.system, V2, kWave, A, S, cell);

    // Reference: J C J' with C = s^2 (X'X)^-1 and J by central differences of the constants.
    const double variance = V2 / (NEKVZ - N);
    double coeff[6] = {fit.A11, fit.A22, fit.A33, fit.A13, fit.A12, fit.A23};
    double J[6][6] = {};
    for (int p = 0; p < N; ++p) {
      const double step = 1e-6 * std::max(std::abs(coeff[p]), 1e-3);
      double up[6], down[6];
      std::copy(coeff, coeff + 6, up);
      std::copy(coeff, coeff + 6, down);
      up[p] += step;
      down[p] -= step;
      const auto cu = ListedCell({up[0], up[1], up[2], up[3], up[4], up[5]}, c.system);
      const auto cd = ListedCell({down[0], down[1], down[2], down[3], down[4], down[5]}, c.system);
      for (int i = 0; i < 6; ++i) J[i][p] = (cu[static_cast<std::size_t>(i)] - cd[static_cast<std::size_t>(i)]) / (2 * step);
    }
    // Rows of the free constants: the uniaxial systems give a and c, the monoclinic a, b, c, beta.
    std::vector<int> rows = {0, 1, 2, 3, 4, 5};
    double* sigma[6] = {&cell.DA, &cell.DB, &cell.DC, &cell.DAL, &cell.DBE, &cell.DGA};
    if (c.system == 2 || c.system == 4) rows = {0, 2};
    if (c.system == 3) rows = {0, 1, 2};
    if (c.system == 5) rows = {0, 1, 2, 4};
    for (int i : rows) {
      double v = 0;
      for (int p = 0; p < N; ++p)
        for (int q = 0; q < N; ++q) v += J[i][p] * J[i][q] * variance * A(p + 1, q + 1);
      const double want = std::sqrt(v);
      EXPECT_NEAR(*sigma[i], want, 2e-3 * want + 1e-9) << c.name << " constant " << i;
    }
  }
}

TEST(CellDeviations, CompletedCellAndVolume) {
  Matrix6 zero;
  struct Case {
    const char* name;
    int system;
    double a, b, c, be;
    double volume;
    std::array<double, 3> angles;
  };
  const Case cases[] = {
      {"cubic", 1, 5, 0, 0, 0, 125, {90, 90, 90}},
      {"hexagonal", 4, 5, 0, 8, 0, 5 * 0.8660254 * 5 * 8, {90, 90, 120}},
      {"monoclinic", 5, 5, 6, 7, 1.7627825, 5 * 6 * 7 * std::sin(1.7627825 * 57.29578 * 0.01745329), {90, 101.0000, 90}},
  };
  for (const auto& c : cases) {
    CellWithSigma cell;
    cell.APZ = c.a;
    cell.BPZ = c.b;
    cell.CPZ = c.c;
    cell.BE = c.be;
    PW52(FittedCount(c.system), FittedCount(c.system), c.system, 1e-8, kWave, zero, zero, cell);
    EXPECT_NEAR(cell.VOLM, c.volume, 1e-9) << c.name;
    EXPECT_NEAR(cell.AL, c.angles[0], 1e-4) << c.name;
    EXPECT_NEAR(cell.BE, c.angles[1], 1e-4) << c.name;
    EXPECT_NEAR(cell.GA, c.angles[2], 1e-4) << c.name;
    EXPECT_EQ(cell.DA, 0) << c.name;  // no equations to spare
  }
  CellWithSigma tri;
  tri.APZ = tri.BPZ = tri.CPZ = 5;
  tri.AL = tri.BE = 1.5707963;
  tri.GA = -1.4660766;  // -84 degrees as the arctangent gives an obtuse angle
  PW52(6, 10, 6, 0, kWave, zero, zero, tri);
  EXPECT_NEAR(tri.GA, 96, 1e-4);
}

// --- figures of merit ---

struct MeritSetup {
  Array1<double, 100> obs;
  Array1<std::string, 100> tags;
  MeritInput in;
  RefinementLineTable calc;
  ReportText full, condensed;
  MeritSetup() {
    in.T1Z = &obs;
    in.TAGUTZ = &tags;
    in.D1Z = 0.0002;
    in.SSQTLZ = 0.05;
    in.D2Z = 0.0004;
    in.WAVE = kWave;
  }
  void observed(const std::vector<double>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) obs(static_cast<long>(i + 1)) = v[i];
    in.N1Z = static_cast<int>(v.size());
    in.SQFI = v.back();
    in.SQ20 = v.size() >= 20 ? v[19] : 0;
    in.SQ30 = v.size() >= 30 ? v[29] : 0;
  }
};

TEST(FiguresOfMerit, M20AndF20ByTheFormulasAndAgainstThePublishedDefinitions) {
  // 22 observed lines, each 0.00002 to 0.00008 from a calculated line, plus calculated lines
  // that no observed line takes; two of them coincide (different, inequivalent triples).
  MeritSetup m;
  std::vector<double> obs, calc;
  for (int i = 1; i <= 22; ++i) {
    const double s = 0.01 * i + 0.0005 * (i % 4);
    calc.push_back(s);
    obs.push_back(s + 0.00002 * (1 + i % 4));
  }
  calc.push_back(0.0155);
  calc.push_back(0.0155);  // coinciding with the line above
  calc.push_back(0.1234);
  m.observed(obs);
  int h = 1;
  for (double s : calc) m.calc.append({s, h++, 0, 0, 1});
  // Calculated lines up to the 20th observed line, as the refinement counts them: every line,
  // coinciding ones as often as they come.
  int n20 = 0, nAll = 0;
  for (double s : calc) {
    if (s <= m.in.SQ20) ++n20;
    if (s <= m.in.SQFI) ++nAll;
  }
  m.in.N20Z = n20;
  m.in.NFI = nAll;
  m.in.IPRINT = 1;
  const MeritResult r = P56W(m.in, m.calc, m.full, m.condensed);

  // The Part's formulas: mean |delta| over the indexed lines up to line 20, +0.5, half to even.
  double eps = 0, dtt = 0;
  for (int i = 0; i < 20; ++i) {
    const double so = obs[static_cast<std::size_t>(i)], sc = calc[static_cast<std::size_t>(i)];
    eps += std::abs(so - sc);
    dtt += std::abs(TwoThetaOfSinSq(so) - TwoThetaOfSinSq(sc));
  }
  eps /= 20;
  dtt /= 20;
  const double Q20 = obs[19];
  const int partM = static_cast<int>(platform::RoundHalfEven(Q20 / (2 * eps * n20) + 0.5));
  const double partF = 20 / (dtt * n20) + 0.5;
  EXPECT_EQ(r.M20Z, partM);
  EXPECT_NEAR(r.ranges[0].F, partF, 1e-9);
  EXPECT_EQ(r.NOIND, 0);
  EXPECT_TRUE(HasLine(m.full.text(), "  M(20)= " + std::to_string(partM) + "  AV.EPS= " + Mask(eps, "#0.0000000")));
  EXPECT_TRUE(HasLine(m.full.text(), "  F20 = " + Mask(partF, "###0.") + " (" + Mask(dtt, "0.000000") + "," +
                                         std::to_string(n20) + ")"));

  // de Wolff (1968): M20 = Q20 / (2 <eps> N20) with N20 the number of distinct calculated
  // lines; Smith and Snyder (1979): F20 = 20 / (<|d2theta|> N_poss). Both are real numbers.
  // The Part adds 0.5 before rounding M (and adds 0.5 to F), and counts the two coinciding
  // calculated lines twice, so its figures are those of one line more.
  const int distinct = n20 - 1;
  const double publishedM = Q20 / (2 * eps * distinct);
  const double publishedF = 20 / (dtt * distinct);
  EXPECT_GT(publishedM, Q20 / (2 * eps * n20));
  EXPECT_NEAR(r.ranges[0].F - 0.5, publishedF * distinct / n20, 1e-9);
  EXPECT_NE(r.M20Z, static_cast<int>(std::lround(publishedM)));
}

TEST(FiguresOfMerit, RoundingOfM) {
  // One indexed line with |delta| = 2^-6 and two calculated lines: L / (2 eps Nc) = 16 L.
  struct Case {
    double L;
    int M;
  };
  for (const Case c : {Case{0.625, 10}, Case{0.6875, 12}}) {
    MeritSetup m;
    m.in.D1Z = m.in.D2Z = 0.02;
    m.observed({c.L});
    m.calc.append({c.L - 0.015625, 1, 0, 0, 1});
    m.in.NFI = 2;
    EXPECT_EQ(P56W(m.in, m.calc, m.full, m.condensed).M20Z, c.M) << c.L;
  }
}

TEST(FiguresOfMerit, PerfectFitHasTheLargestFigure) {
  MeritSetup m;
  std::vector<double> v;
  for (int i = 1; i <= 21; ++i) v.push_back(0.01 * i);
  m.observed(v);
  for (int i = 1; i <= 20; ++i) m.calc.append({0.01 * i, i, 0, 0, 1});
  m.in.N20Z = 20;
  m.in.NFI = 20;
  m.in.IPRINT = 1;
  const MeritResult r = P56W(m.in, m.calc, m.full, m.condensed);
  EXPECT_EQ(r.M20Z, kPerfectFigure);
  EXPECT_EQ(r.ranges[0].F, kPerfectFigure);
  EXPECT_EQ(r.NOIND, 0);  // the 21st line lies beyond the test range
  EXPECT_TRUE(HasLine(m.full.text(), "  M(20)= 9999  AV.EPS= 0.0000000"));
  EXPECT_TRUE(HasLine(m.full.text(), "  M-TEST= 9999 UNINDEXED IN THE TEST=0"));
  EXPECT_EQ(m.full.text().find("nan"), std::string::npos);
}

TEST(FiguresOfMerit, WalkPairsEachLineOnceAndPlacesTheColumns) {
  MeritSetup m;
  m.observed({0.0300, 0.0402, 0.0500, 0.0700});
  m.tags(1) = "T1";
  // 0.0300 lies halfway between 0.0299 and 0.0301: it stays with the lower one.
  for (double s : {0.0301, 0.0299, 0.0404, 0.0600}) m.calc.append({s, 1, 2, 3, 1});
  m.in.NFI = 4;
  m.in.IPRINT = 1;
  m.in.ISTAY = 1;
  const MeritResult r = P56W(m.in, m.calc, m.full, m.condensed);
  const auto lines = Lines(m.full.text());
  ASSERT_GE(lines.size(), 8u);
  // Columns 3, 7, 11, 15, 24, 33, 43, 51, 59, 72; 2theta = 2 asin(sqrt(s)), d = lambda/(2 sqrt(s)).
  EXPECT_EQ(lines[1], "  1   2   3   0.030000 0.029900 0.000100  19.948  19.915  4.4473       T1");
  EXPECT_EQ(lines[2], "  1   2   3            0.030100                   19.982");
  EXPECT_EQ(lines[3], "  1   2   3   0.040200 0.040400 -0.000200 23.132  23.191  3.8419       ");
  EXPECT_EQ(lines[4].substr(0, 23), "              0.050000 ");
  EXPECT_EQ(lines[4].size(), 71u);  // an empty tag still gets its blanks
  EXPECT_EQ(lines[5], "  1   2   3            0.060000                   28.358");
  EXPECT_EQ(r.NOIND, 2);  // 0.05 and 0.07 up to the last line
  // Each row once in each report; the condensed report has its own closing lines.
  EXPECT_EQ(Lines(m.condensed.text())[1], lines[1]);
  EXPECT_TRUE(HasLine(m.condensed.text(), "2  LINES ARE UNINDEXED. "));
  EXPECT_TRUE(HasLine(m.full.text(), "    2  LINES ARE UNINDEXED. "));  // from column 5
  EXPECT_EQ(r.IPRINTB, 0);
}

TEST(FiguresOfMerit, NoCalculatedLineGivesNoFigure) {
  MeritSetup m;
  m.observed({0.03, 0.04});
  m.in.IPRINT = 1;
  const MeritResult r = P56W(m.in, m.calc, m.full, m.condensed);
  EXPECT_EQ(r.M20Z, 0);
  EXPECT_EQ(r.NOIND, 2);
  EXPECT_EQ(m.full.text().find("  M("), std::string::npos);
  EXPECT_TRUE(HasLine(m.full.text(), "  M-TEST= 0 UNINDEXED IN THE TEST=2"));
}

// --- refinement driver ---

// A job of the lines of a form, given as sin^2(theta), with the default keywords otherwise.
std::string JobOfForm(const QuadraticForm& q, int system, int count, const std::vector<double>& extra = {}) {
  std::vector<double> s;
  for (int h = -6; h <= 6; ++h)
    for (int k = -6; k <= 6; ++k)
      for (int l = 0; l <= 6; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const double v = FormSinSq(q, system, h, k, l);
        if (v < 0.85) s.push_back(v);
      }
  std::sort(s.begin(), s.end());
  std::vector<std::string> lines;
  double last = -1;
  for (double v : s) {
    if (v - last < 1e-5) continue;
    last = v;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%12.6f  100", v);
    lines.push_back(buf);
    if (static_cast<int>(lines.size()) == count) break;
  }
  for (double v : extra) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%12.6f  100", v);
    lines.push_back(buf);
  }
  return testing::Job("job", lines, "CHOICE=0, IDIV=0, END*\r\n");
}

struct Refined {
  Treor90 t;
  std::vector<IndexedCell> cells;
  Refined(const std::string& job, int system, const QuadraticForm& handed) {
    t.onIndexedCell = [this](const IndexedCell& c) { cells.push_back(c); };
    t.openInput(job);
    t.PWINL();
    t.s.CrystalSystem = system;
    t.s.A = handed;
    t.s.RefineCycles = 3;
    t.TREOD();
  }
};

TEST(RefinementDriver, SymmetryTestsOfOrthorhombicResults) {
  // How the refinement of a handed cell ends: the verdict with a cell of the given lattice
  // class, or the next stored cell.
  enum class Ending { Verdict, NextCell };
  struct Case {
    const char* name;
    int linesSystem;
    QuadraticForm lines;
    int handedSystem;
    QuadraticForm handed;
    const char* testLine;  // nullptr: none
    Ending ending;
    int latticeClass;      // of the verdict's cell
  };
  const Case cases[] = {
      {"a and b within 0.00015: tetragonal", 2, {0.02005, 0.05}, 3, {0.02, 0.0201, 0.05},
       " TEST OF TETRAGONAL SYMMETRY", Ending::Verdict, 4},
      {"a = 3 b: hexagonal", 4, {0.01, 0.04}, 3, {0.03, 0.01, 0.04}, " TEST OF HEXAGONAL SYMMETRY",
       Ending::Verdict, 5},
      {"all three equal: cubic", 1, {0.0201}, 3, {0.0201, 0.0201, 0.0201}, " TEST OF CUBIC SYMMETRY",
       Ending::Verdict, 7},
      {"a and b 0.0002 apart: stays orthorhombic", 3, {0.02, 0.0202, 0.05}, 3, {0.02, 0.0202, 0.05},
       nullptr, Ending::Verdict, 3},
      // A truly orthorhombic cell passes, then its tetragonal form fails: the orthorhombic form
      // that passed is taken up again and handed on.
      {"passed, then failed as tetragonal", 3, {0.0200, 0.02014, 0.031}, 3, {0.0200, 0.02014, 0.031},
       " TEST OF TETRAGONAL SYMMETRY", Ending::Verdict, 3},
      // The same form against lines it does not index never passed: its failed tetragonal form
      // leaves the next stored cell to follow.
      {"never passed, failed as tetragonal", 3, {0.0173, 0.0269, 0.0391}, 3, {0.0200, 0.02014, 0.031},
       " TEST OF TETRAGONAL SYMMETRY", Ending::NextCell, 0},
  };
  for (const auto& c : cases) {
    Refined r(JobOfForm(c.lines, c.linesSystem, 30), c.handedSystem, c.handed);
    const std::string& out = r.t.out.text();
    if (c.testLine) EXPECT_TRUE(HasLine(out, c.testLine)) << c.name;
    else EXPECT_EQ(out.find(" TEST OF "), std::string::npos) << c.name;
    const bool advice = HasLine(out, "....OR PERHAPS THIS WAS THE BEST SOLUTION...");
    const bool verdict = HasLine(out, " ANY COMMON FACTOR IN THE QUADRATIC FORMS ? ?");
    switch (c.ending) {
      case Ending::Verdict:
        EXPECT_EQ(r.t.s.RefineOutcome, 2) << c.name;
        EXPECT_TRUE(verdict) << c.name;
        ASSERT_EQ(r.cells.size(), 1u) << c.name;
        EXPECT_EQ(r.cells[0].crystalClass, c.latticeClass) << c.name;
        break;
      case Ending::NextCell:
        EXPECT_EQ(r.t.s.RefineOutcome, 1) << c.name;
        EXPECT_FALSE(r.t.s.SolutionFound) << c.name;
        EXPECT_FALSE(advice) << c.name;
        EXPECT_TRUE(r.cells.empty()) << c.name;
        break;
    }
  }
}

// An orthorhombic cell passes on the job's lines, but the lines that the higher-order check
// had set aside include five that no cell indexes, so its repeat on all lines fails. With no
// symmetry test in between, the hand-off goes on to the next stored cell, as for every other
// system, and the job does not end as if it had been solved. A pseudo-tetragonal cell that
// passed, failed as tetragonal and passed again when taken up as it was ends the hand-off with
// the advice alone when its repeat fails.
TEST(RefinementDriver, FailedRepeatOfAnOrthorhombicCell) {
  struct Case {
    const char* name;
    QuadraticForm ortho;
    bool adviceAlone;
  };
  const Case cases[] = {
      {"no symmetry test: the next stored cell", {0.0200, 0.0301, 0.0452}, false},
      {"passed before its tetragonal test: the advice alone", {0.0200, 0.02014, 0.031}, true},
  };
  const std::vector<double> strangers = {0.0250, 0.0345, 0.0580, 0.0620, 0.0880};
  for (const auto& c : cases) {
    for (double x : strangers)
      for (int h = 0; h <= 6; ++h)
        for (int k = 0; k <= 6; ++k)
          for (int l = 0; l <= 6; ++l)
            ASSERT_GT(std::abs(FormSinSq(c.ortho, 3, h, k, l) - x), 0.002) << c.name << " " << x;

    Treor90 t;
    int passes = 0, refinements = 0, jobLines = 0;
    // The trial phase: the first pass stores the cell twice (orthorhombic records keep their
    // coefficients in reverse order) and adds the strangers to the full line list; the next
    // one, monoclinic, stores nothing and ends the trial phase.
    t.trialPass = [&] {
      JobState& s = t.s;
      s.SystemRecorded = false;
      if (++passes == 1) {
        jobLines = s.LineCount;
        std::vector<std::pair<double, std::string>> all;
        for (int i = 1; i <= s.AllLineCount; ++i) all.emplace_back(s.AllLines(i), s.SQDI(i));
        for (double x : strangers) all.emplace_back(x, "stranger");
        std::sort(all.begin(), all.end());
        s.AllLineCount = static_cast<int>(all.size());
        for (int i = 1; i <= s.AllLineCount; ++i)
          std::tie(s.AllLines(i), s.SQDI(i)) = all[static_cast<std::size_t>(i - 1)];
        s.CrystalSystem = 3;
        for (int record : {1, 2}) s.CandidateStore(record) = {c.ortho.A33, c.ortho.A22, c.ortho.A11, 0, 0, 0, 0};
        s.StoredCount = s.CandidateCount = 2;
      } else {
        s.StoredCount = s.CandidateCount = 0;
        s.MonoStage = 3;
        s.MONOGAM = 0;
      }
    };
    t.refine = [&] {
      ++refinements;
      t.TREOD();
    };
    t.TREOR90(JobOfForm(c.ortho, 3, 20));

    EXPECT_FALSE(t.indexedCell.has_value()) << c.name;
    EXPECT_EQ(t.s.LineCount, jobLines) << c.name;
    const auto lines = Lines(t.out.text());
    if (c.adviceAlone) {
      EXPECT_EQ(refinements, 1) << c.name;
      EXPECT_TRUE(t.s.SolutionFound) << c.name;
      EXPECT_TRUE(HasLine(t.out.text(), " TEST OF TETRAGONAL SYMMETRY")) << c.name;
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "   THIS MAY BE THE SOLUTION !!! "), 1) << c.name;
      EXPECT_TRUE(HasLine(t.out.text(), "....OR PERHAPS THIS WAS THE BEST SOLUTION...")) << c.name;
      continue;
    }
    EXPECT_EQ(passes, 2) << c.name;
    EXPECT_EQ(refinements, 2) << c.name;
    EXPECT_FALSE(t.s.SolutionFound) << c.name;
    for (const std::string* text : {&t.out.text(), &t.cds.text()}) {
      const auto each = Lines(*text);
      EXPECT_EQ(std::count(each.begin(), each.end(), "   THIS MAY BE THE SOLUTION !!! "), 2) << c.name;
      EXPECT_FALSE(HasLine(*text, "....OR PERHAPS THIS WAS THE BEST SOLUTION...")) << c.name;
      EXPECT_TRUE(HasLine(*text, " NO SOLUTION ACCEPTED.....THINK ")) << c.name;
    }
  }
}

TEST(RefinementDriver, MonoclinicWithoutCrossTermIsRefinedAsOrthorhombic) {
  const QuadraticForm q{0.02, 0.03, 0.045};
  for (double A13 : {0.0002, 0.00021}) {
    QuadraticForm handed = q;
    handed.A13 = A13;
    Treor90 t;
    t.openInput(JobOfForm(q, 3, 30));
    t.PWINL();
    t.s.CrystalSystem = 5;
    t.s.A = handed;
    t.refine = [] {};
    t.TREOD();
    EXPECT_EQ(t.s.CrystalSystem, A13 <= 0.0002 ? 3 : 5) << A13;
  }
}

TEST(RefinementDriver, AcceptedCellIsRefinedAgainWithAllLinesAndReported) {
  const QuadraticForm hex{0.0186, 0.0231};
  Refined r(JobOfForm(hex, 4, 25), 4, {0.01861, 0.02309});
  const std::string& cds = r.t.cds.text();
  EXPECT_TRUE(HasLine(r.t.out.text(), "   THIS MAY BE THE SOLUTION !!! "));
  EXPECT_TRUE(HasLine(cds, " SET KS=0 AND THS=0 TO CHECK THE SOLUTION.... "));
  EXPECT_LT(cds.find(" SET KS=0 AND THS=0"), cds.find(" IF YOU WANT TO LOOK FOR A BETTER SOLUTION YOU "));
  EXPECT_TRUE(r.t.s.SolutionFound);
  EXPECT_NE(r.t.progressText.find(" ***** YOU HAVE GOT AN INTERESTING RESULT !!"), std::string::npos);
  ASSERT_EQ(r.cells.size(), 1u);
  const IndexedCell& c = r.cells[0];
  EXPECT_EQ(c.crystalClass, 5);
  EXPECT_EQ(c.name, "job");
  EXPECT_NEAR(c.cell[0], kWave / std::sqrt(3 * 0.0186), 1e-5);
  EXPECT_NEAR(c.cell[2], kWave / (2 * std::sqrt(0.0231)), 1e-5);
  EXPECT_EQ(c.cell[5], 120);
  EXPECT_EQ(c.cell[0], c.cell[1]);
  // Summary lines: edges with their deviations, and the volume.
  EXPECT_NE(cds.find("  A =   " + Mask(c.cell[0], "##0.000000") + "  "), std::string::npos);
  EXPECT_NE(cds.find("  UNIT CELL VOLUME =  "), std::string::npos);
}

TEST(RefinementDriver, RejectedRepeatRestoresTheJobsLines) {
  const QuadraticForm cubic{0.0201};
  Treor90 t;
  t.openInput(JobOfForm(cubic, 1, 12));
  t.PWINL();
  const int lines = t.s.LineCount;
  const double last = t.s.ObsSinSq(lines);
  // All lines hold five lines that no cubic cell of this size indexes.
  t.s.AllLineCount = t.s.LineCount;
  for (int i = 1; i <= t.s.LineCount; ++i) {
    t.s.AllLines(i) = t.s.ObsSinSq(i);
    t.s.SQDI(i) = "all";
  }
  for (double extra : {0.0333, 0.0444, 0.0555, 0.0666, 0.0777}) {
    t.s.AllLines(++t.s.AllLineCount) = extra;
  }
  std::sort(t.s.AllLines.data(), t.s.AllLines.data() + t.s.AllLineCount);
  t.s.CrystalSystem = 1;
  t.s.A = cubic;
  t.TREOD();
  EXPECT_TRUE(HasLine(t.out.text(), "   THIS MAY BE THE SOLUTION !!! "));
  EXPECT_EQ(t.s.RefineOutcome, 1);
  EXPECT_FALSE(t.s.SolutionFound);
  EXPECT_EQ(t.s.LineCount, lines);
  EXPECT_EQ(t.s.ObsSinSq(lines), last);
  EXPECT_NE(t.s.TAGUT(1), "all");
}

// The repeat on all lines starts from the accepted cell. When its first cycle cannot be
// adopted (here: too few lines for an equation system), the form is still the one whose final
// cycle refined the cell, so the cell summary of that refinement is written and that cell is
// handed on; nothing calls it a cell that was not refined.
TEST(RefinementDriver, RepeatWithoutAnAdoptedCycleKeepsTheRefinedCell) {
  const QuadraticForm cubic{0.0201};
  Treor90 t;
  std::vector<IndexedCell> cells;
  t.onIndexedCell = [&](const IndexedCell& c) { cells.push_back(c); };
  t.openInput(JobOfForm(cubic, 1, 12));
  t.PWINL();
  const int jobLines = t.s.LineCount;  // the lines the higher-order check left
  // All lines: one line of the cell, too few for the equations of a cubic cell.
  t.s.AllLineCount = 1;
  t.s.AllLines(1) = 0.02015;
  t.s.SQDI(1) = "all";
  t.s.CrystalSystem = 1;
  t.s.A = cubic;
  t.TREOD();

  const std::string& cds = t.cds.text();
  EXPECT_EQ(t.out.text().find(" NOT REFINED UNIT CELL "), std::string::npos);
  EXPECT_EQ(cds.find(" NOT REFINED UNIT CELL "), std::string::npos);
  const auto repeat = cds.find("   THIS MAY BE THE SOLUTION !!! ");
  ASSERT_NE(repeat, std::string::npos);
  const auto tooFew = cds.find(" NUMBER OF EQ LESS THAN NUMBER OF PARAMETERS ", repeat);
  ASSERT_NE(tooFew, std::string::npos);
  // The summary of the cell refined on the job's lines.
  const double a = kWave / (2 * std::sqrt(0.0201));
  EXPECT_NE(cds.find("    NUMBER OF SINGLE INDEXED LINES =  " + std::to_string(jobLines) +
                         "\r\n  TOTAL NUMBER OF LINES =  1\r\n",
                     tooFew),
            std::string::npos);
  EXPECT_NE(cds.find("  A =   " + Mask(a, "##0.000000") + "  ", tooFew), std::string::npos);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_NEAR(cells[0].cell[0], a, 1e-5);
  EXPECT_EQ(cells[0].crystalClass, 7);
}

// A triclinic cell with all angles near 57 degrees: several of its first lines need h = 2 or
// k = 2, which the diagonal coefficients alone do not reach. Every observed line must be
// indexed, and M(20) and the count of calculated lines must agree with an independent
// refinement and enumeration (tests/indexing/make_oblique_merit_case.py).
TEST(RefinementDriver, ObliqueTriclinicCellIndexesEveryLineWithTheIndependentFigure) {
  std::ifstream in(std::string(KESTREL_SOURCE_DIR) + "/tests/indexing/data/oblique_triclinic_lines.txt");
  ASSERT_TRUE(in) << "fixture missing";
  double cell[6] = {};
  int N20 = 0;
  double M20 = 0;
  std::vector<std::string> lines;
  for (std::string row; std::getline(in, row);) {
    std::istringstream fields(row);
    std::string key;
    fields >> key;
    if (key == "cell") {
      for (double& x : cell) fields >> x;
    } else if (key == "N20") {
      fields >> N20;
    } else if (key == "M20") {
      fields >> M20;
    } else if (key == "line") {
      std::string value;
      fields >> value;
      lines.push_back(value + "  100");
    }
  }
  ASSERT_EQ(lines.size(), 25u);
  ASSERT_GT(N20, 0);

  Treor90 t;
  std::vector<IndexedCell> handed;
  t.onIndexedCell = [&](const IndexedCell& c) { handed.push_back(c); };
  t.openInput(testing::Job("oblique", lines, "CHOICE=0, IDIV=0, END*\r\n"));
  t.PWINL();
  ASSERT_EQ(t.s.LineCount, 25);
  t.s.CrystalSystem = 6;
  t.s.A = FormOfCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
  t.TREOD();

  // The figures of the last line table written (the repeat on all lines).
  const std::string& cds = t.cds.text();
  const auto mLine = cds.rfind("  M(20)=");
  const auto fLine = cds.rfind("  F20 = ");
  ASSERT_NE(mLine, std::string::npos);
  ASSERT_NE(fLine, std::string::npos);
  const int M = std::atoi(cds.c_str() + mLine + 8);
  const auto comma = cds.find(',', fLine);
  const int Nc = std::atoi(cds.c_str() + comma + 1);
  EXPECT_EQ(Nc, N20);
  EXPECT_LE(std::abs(M - M20), 1.0) << "M(20) " << M << ", independent " << M20;
  EXPECT_TRUE(HasLine(cds, "0  LINES ARE UNINDEXED. "));
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].crystalClass, 1);
}

// A wavelength so short that every edge and the volume print as zero: the lines index as well
// as ever, but such a cell is never called a solution nor handed to the lattice window. The
// same lines with Cu K-alpha1 give the cell.
TEST(RefinementDriver, CellThatPrintsAsZeroIsNeverASolution) {
  const testing::KnownCell rockSalt{"rock salt", 1, 5.6402, 5.6402, 5.6402, testing::Centring::F};
  struct Case {
    const char* wave;
    bool solved;
  };
  const Case cases[] = {{"1.5405981", true}, {"0.000000001", false}};
  for (const auto& c : cases) {
    std::string job = testing::NdxFor(rockSalt, 20);
    const auto at = job.find("WAVE=1.5405981,");
    ASSERT_NE(at, std::string::npos);
    job.replace(at, 15, std::string("WAVE=") + c.wave + ",");
    Treor90 t;
    std::vector<IndexedCell> cells;
    t.onIndexedCell = [&](const IndexedCell& cell) { cells.push_back(cell); };
    t.TREOR90(job);
    for (const std::string* text : {&t.out.text(), &t.cds.text()})
      EXPECT_EQ(HasLine(*text, "   THIS MAY BE THE SOLUTION !!! "), c.solved) << c.wave;
    EXPECT_EQ(cells.size(), c.solved ? 1u : 0u) << c.wave;
    EXPECT_EQ(t.indexedCell.has_value(), c.solved) << c.wave;
    EXPECT_EQ(t.s.SolutionFound, c.solved) << c.wave;
  }
}

TEST(RefinementDriver, ImpossibleFormIsDropped) {
  struct Case {
    const char* name;
    int system;
    QuadraticForm q;
  };
  const Case cases[] = {
      {"orthorhombic without b coefficient", 3, {0.02, 0, 0.03}},
      {"tetragonal negative c coefficient", 2, {0.02, -0.03}},
      {"cubic zero", 1, {0}},
  };
  for (const auto& c : cases) {
    Refined r(JobOfForm({0.02, 0.03, 0.045}, 3, 20), c.system, c.q);
    EXPECT_TRUE(HasLine(r.t.out.text(), " CELL DROPPED: IMPOSSIBLE FORM")) << c.name;
    EXPECT_EQ(r.t.s.RefineOutcome, 1) << c.name;
    EXPECT_TRUE(r.cells.empty()) << c.name;
  }
}

TEST(RefinementDriver, TooFewEquationsLeaveTheCellNotRefined) {
  // Only the first line is a line of the handed cubic cell (A11 = 0.02).
  std::vector<std::string> lines;
  for (double v : {0.02, 0.0333, 0.0471, 0.0555, 0.0719, 0.0911, 0.1133, 0.1377}) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%10.6f  100", v);
    lines.push_back(buf);
  }
  Treor90 t;
  t.openInput(testing::Job("few", lines, "CHOICE=0, IDIV=0, END*\r\n"));
  t.PWINL();
  t.s.CrystalSystem = 1;
  t.s.A = {0.02};
  t.TREOD();
  const std::string& out = t.out.text();
  for (const char* line : {" NUMBER OF EQ LESS THAN NUMBER OF PARAMETERS ", " MAY INDICATE A HIGHER SYMMETRY ",
                           " TWO ALMOST IDENTICAL PARAMETERS ? ", " NOT REFINED UNIT CELL "}) {
    EXPECT_TRUE(HasLine(out, line)) << line;
    EXPECT_TRUE(HasLine(t.cds.text(), line) == (std::string(line) != " NOT REFINED UNIT CELL ")) << line;
  }
  const double a = kWave / (2 * std::sqrt(0.02));
  const std::string edge = Mask(a, "##0.000");
  EXPECT_TRUE(HasLine(out, edge + "  " + edge + "  " + edge + "  CELL VOLUME= " + Mask(a * a * a, "###0.00") + "   A^3"));
  EXPECT_TRUE(HasLine(out, "90.000  90.000  90.000"));
  EXPECT_EQ(t.s.RefineOutcome, 1);  // seven of eight lines unindexed
}

// Damaged jobs: lines beyond sin^2 = 1, equal lines, lines out of order, a huge largest edge.
// Every run ends, and no NaN or infinity reaches a report.
TEST(RefinementDriver, DamagedJobsEndWithoutNonNumbers) {
  struct Case {
    const char* name;
    std::vector<double> lines;
    const char* card;
  };
  const Case cases[] = {
      {"lines beyond 1", {0.3, 0.6, 0.9, 1.2, 1.5, 2.4}, "CHOICE=0, IDIV=0, END*\r\n"},
      {"equal lines", {0.05, 0.05, 0.05, 0.05, 0.05, 0.05}, "CHOICE=0, IDIV=0, END*\r\n"},
      {"out of order", {0.2, 0.05, 0.1, 0.02, 0.15, 0.08, 0.04}, "CHOICE=0, IDIV=0, END*\r\n"},
      {"huge CEM", {0.0201, 0.0402, 0.0603, 0.0804, 0.1005, 0.1206, 0.1608, 0.1809},
       "CHOICE=0, IDIV=0, CEM=100000, END*\r\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    for (double v : c.lines) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%10.6f  100", v);
      lines.push_back(buf);
    }
    Treor90 t;
    t.trialBudget = 200000;
    t.TREOR90(testing::Job(c.name, lines, c.card));
    if (std::string(c.name) == "huge CEM") {
      EXPECT_TRUE(t.indexedCell.has_value());
    }
    for (const std::string* text : {&t.out.text(), &t.cds.text()}) {
      EXPECT_EQ(text->find("nan"), std::string::npos) << c.name;
      EXPECT_EQ(text->find("inf"), std::string::npos) << c.name;
    }
  }
}

TEST(RefinementDriver, VerdictAdviceBySystem) {
  struct Case {
    const char* name;
    int system;
    QuadraticForm q;
    bool reduction;
    const char* ks;  // nullptr: no KS advice
    int latticeClass;
  };
  const Case cases[] = {
      {"orthorhombic: neither", 3, {0.02, 0.03, 0.045}, false, nullptr, 3},
      {"monoclinic: reduction", 5, FormOfCell(5.1, 6.2, 7.3, 90, 104, 90), true, nullptr, 2},
      {"tetragonal: KS and THS", 2, {0.021, 0.013}, false, " SET KS=0 AND THS=0 TO CHECK THE SOLUTION.... ", 4},
  };
  for (const auto& c : cases) {
    Refined r(JobOfForm(c.q, c.system, 25), c.system, c.q);
    ASSERT_EQ(r.cells.size(), 1u) << c.name;
    EXPECT_EQ(r.cells[0].crystalClass, c.latticeClass) << c.name;
    for (const std::string* text : {&r.t.out.text(), &r.t.cds.text()}) {
      EXPECT_EQ(text->find("REDUCED-CELL") != std::string::npos, c.reduction) << c.name;
      EXPECT_EQ(text->find(" SET KS=0") != std::string::npos, c.ks != nullptr) << c.name;
      if (c.ks) {
        EXPECT_TRUE(HasLine(*text, c.ks)) << c.name;
      }
    }
  }
}

TEST(RefinementDriver, RemovedLinesReminder) {
  struct Case {
    int removed;
    const char* line;
  };
  const Case cases[] = {
      {1, " DO NOT FORGET TO ADD THE DELETED LINE IN THE FINAL REFINEMNETS"},
      {2, " DO NOT FORGET TO ADD THE    2   DELETED LINES IN THE  FINAL REFINEMENTS."},
  };
  for (const auto& c : cases) {
    Treor90 t;
    t.openInput(JobOfForm({0.0201}, 1, 15));
    t.PWINL();
    t.s.RemovedLines = c.removed;
    t.s.CrystalSystem = 1;
    t.s.A = {0.0201};
    t.TREOD();
    EXPECT_TRUE(HasLine(t.out.text(), c.line)) << c.removed;
    EXPECT_TRUE(HasLine(t.cds.text(), c.line)) << c.removed;
    EXPECT_TRUE(HasLine(t.cds.text(), " SET KS=0 TO CHECK THE SOLUTION..... ")) << c.removed;
  }
}

// --- difference analysis ---

TEST(DifferenceAnalysis, RanksDifferencesByTheirMultiples) {
  JobState s;
  s.USE = 4;
  s.D2 = 0.0004;
  s.D2Int = 40;
  for (int i = 1; i <= 4; ++i) s.TestSqInt(i) = 100 * i;
  ReportText full, cds;
  DifferenceAnalysis(s, full, cds);
  const auto lines = Lines(full.text());
  std::vector<std::string> rows;
  bool inTable = false;
  for (const auto& l : lines) {
    if (l == "   NR MULT. DIFF.TABLE") inTable = true;
    else if (inTable && l.rfind(" NO SOLUTION", 0) == 0) break;
    else if (inTable) rows.push_back(l);
  }
  ASSERT_EQ(rows.size(), 10u);
  auto row = [](int nr, int mult, int column, const char* x) {
    std::string r = std::string(2, ' ') + std::to_string(nr);
    r.resize(7, ' ');
    r += std::to_string(mult);
    r.resize(static_cast<std::size_t>(column - 1), ' ');
    return r + x;
  };
  EXPECT_EQ(rows[0], row(1, 9, 67, "0.001000"));
  EXPECT_EQ(rows[3], row(4, 9, 67, "0.001000"));
  EXPECT_EQ(rows[4], row(5, 3, 76, "0.002000"));
  EXPECT_EQ(rows[7], row(8, 1, 85, "0.003000"));
  EXPECT_EQ(rows[9], row(10, 0, 85, "0.004000"));
  EXPECT_TRUE(HasLine(cds.text(), " NO SOLUTION ACCEPTED.....THINK "));
  EXPECT_TRUE(HasLine(full.text(), " TEST FINISHED"));
}

TEST(DifferenceAnalysis, LinesOutOfOrderAndTooFewLines) {
  JobState s;
  s.USE = 5;
  s.D2 = 0.0004;
  s.D2Int = 40;
  const int values[] = {300, 100, 100, 250, 0};  // out of order, equal and zero values
  for (int i = 1; i <= 5; ++i) s.TestSqInt(i) = values[i - 1];
  ReportText full, cds;
  DifferenceAnalysis(s, full, cds);
  EXPECT_TRUE(HasLine(full.text(), " TEST FINISHED"));
  EXPECT_EQ(full.text().find("-0."), std::string::npos);  // no negative difference listed

  JobState one;
  one.USE = 1;
  one.TestSqInt(1) = 100;
  ReportText f1, c1;
  DifferenceAnalysis(one, f1, c1);
  EXPECT_EQ(Lines(f1.text()), std::vector<std::string>{" DIFFERENCE ANALYSIS SKIPPED"});
}

TEST(DifferenceAnalysis, WrittenWhenTheMonoclinicStageEndsTheTrialPhase) {
  Treor90 t;
  t.openInput(JobOfForm({0.02, 0.03, 0.045}, 3, 20));
  t.PWINL();
  t.s.SystemRecorded = false;
  t.s.CrystalSystem = 5;
  t.s.CandidateCount = 0;
  t.s.MonoStage = 3;
  t.s.MONOGAM = 0;
  int IGOE = 0;
  t.TREOC(IGOE);
  EXPECT_EQ(IGOE, 3);
  EXPECT_TRUE(HasLine(t.out.text(), " PROGRAM FOR DIFFERENCE ANALYSIS,"));
}

}  // namespace
}  // namespace kestrel::indexing
