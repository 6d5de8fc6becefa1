// Cell refinement: packed inversion, model derivatives, cell conversion and its standard
// deviations, synthetic refinements of every class, refusals, stops and the listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lattice/cellrefine.h"

namespace kestrel::lattice {
namespace {

// Degrees to radians: multiplying an angle in degrees by it gives radians, and dividing radians by
// it gives degrees, as Synthetic and the models below do.
constexpr double kRad = M_PI / 180;

// --- packed inversion ---

TEST(MatinvPacked, CasesOfOrderOneAndTwo) {
  // One call of MATINV: n is the order, in is the packed upper triangle row by row (a11, a12, a22
  // for order 2), and nfail is the code the call must return.
  struct Case {
    const char* name;
    int16_t n;
    std::vector<double> in;
    int16_t nfail;
    std::vector<double> out;  // checked when nfail is 0
  };
  // Worked case: [[4,2],[2,3]] has determinant 8, so its inverse is [[3,-2],[-2,4]]/8, packed as
  // (0.375, -0.25, 0.5). A zero or negative pivot of order 1 fails with code 1, and the singular
  // order-2 matrix fails with code 3. Order 0 returns code 1 with the array as it was.
  const Case cases[] = {
      {"[[4,2],[2,3]] inverted", 2, {4, 2, 3}, 0, {0.375, -0.25, 0.5}},
      {"zero first pivot", 2, {0, 0, 1}, 1, {}},
      {"singular of order 2", 2, {1, 1, 1}, 3, {}},
      {"order 1", 1, {4}, 0, {0.25}},
      {"order 1, zero", 1, {0}, 1, {}},
      {"order 1, negative", 1, {-2}, 1, {}},
      {"order 0", 0, {5}, 1, {5}},
  };
  for (const Case& c : cases) {
    // Array1 is indexed from 1, so the packed entries go to am(1) onward.
    Array1<double, 60> am;
    for (std::size_t i = 0; i < c.in.size(); ++i) am(static_cast<long>(i + 1)) = c.in[i];
    // Starts at -1 so that a call which never writes nfail cannot pass as success.
    int16_t nfail = -1;
    MATINV(am, c.n, nfail);
    EXPECT_EQ(nfail, c.nfail) << c.name;
    // The output is compared only when the case lists one: the successful inversions and the
    // untouched order-0 array.
    for (std::size_t i = 0; i < c.out.size(); ++i) EXPECT_DOUBLE_EQ(am(static_cast<long>(i + 1)), c.out[i]) << c.name;
  }
}

TEST(MatinvPacked, RandomSevenBySevenTimesItsInverseIsTheIdentity) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  // Order 7 needs 7·8/2 = 28 packed entries, within the 60 slots of am.
  constexpr int n = 7;
  // M starts zeroed because the loop below accumulates the product into it.
  double M[n][n] = {}, B[n][n];
  for (auto& row : B)
    for (double& x : row) x = u(rng);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) M[i][j] += B[i][k] * B[j][k];
  for (int i = 0; i < n; ++i) M[i][i] += 0.5;
  Array1<double, 60> am;
  // Only the upper triangle (k ≥ i) is stored, which is all the packed form holds.
  for (int i = 1; i <= n; ++i)
    for (int k = i; k <= n; ++k) am(PackedIndex(n, i, k)) = M[i - 1][k - 1];
  int16_t nfail = -1;
  MATINV(am, n, nfail);
  ASSERT_EQ(nfail, 0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double s = 0;
      // The product reads the inverse at (k, j) for k above and below j alike, so it relies on
      // PackedIndex giving the one stored symmetric element for either order.
      for (int k = 1; k <= n; ++k) s += M[i - 1][k - 1] * am(PackedIndex(n, k, j));
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
    }
}

// --- cell conversion ---

Array1<double, 8> CellArray(double a, double b, double c, double al, double be, double ga) {
  // Slots 3 to 8 hold a, b, c and the three angles in radians; slots 1 and 2 stay at their default
  // for the caller to set.
  Array1<double, 8> p;
  p(3) = a, p(4) = b, p(5) = c, p(6) = al * kRad, p(7) = be * kRad, p(8) = ga * kRad;
  return p;
}

// With flag 1, INVER turns the direct cell into its reciprocal in place and carries the deviations
// along. Edges 4, 5, 10 become 0.25, 0.2, 0.1, and the volume returned is 4·5·10 = 200, that of
// the cell passed in. A deviation of 0.01 on edge 4 becomes 0.01/16.
TEST(InverConversion, OrthorhombicCellAndItsReciprocal) {
  Array1<double, 8> bw = CellArray(4, 5, 10, 90, 90, 90), dbw;
  dbw(3) = 0.01, dbw(4) = 0.02, dbw(5) = 0.05;
  double vol = 0;
  INVER(bw, dbw, vol, 1);
  EXPECT_NEAR(vol, 200, 1e-12);
  EXPECT_NEAR(bw(3), 0.25, 1e-15);
  EXPECT_NEAR(bw(4), 0.2, 1e-15);
  EXPECT_NEAR(bw(5), 0.1, 1e-15);
  // Right angles stay right angles in the reciprocal cell.
  for (int i = 6; i <= 8; ++i) EXPECT_NEAR(bw(i), M_PI / 2, 1e-15);
  // sigma / x^2 for the edges, nothing for the angles.
  EXPECT_NEAR(dbw(3), 0.01 / 16, 1e-15);
  EXPECT_NEAR(dbw(4), 0.02 / 25, 1e-15);
  EXPECT_NEAR(dbw(5), 0.05 / 100, 1e-15);
  for (int i = 6; i <= 8; ++i) EXPECT_EQ(dbw(i), 0);
  Array1<double, 8> untouched;
  untouched(3) = 7;
  // With flag 0 the deviations are not touched, so the 7 survives. The volume returned is that of
  // the reciprocal cell passed in, 0.25·0.2·0.1 = 0.005, and the edge returns to 4.
  INVER(bw, untouched, vol, 0);
  EXPECT_NEAR(vol, 0.005, 1e-15);
  EXPECT_NEAR(bw(3), 4, 1e-12);
  EXPECT_EQ(untouched(3), 7);
}

// Random valid triclinic cells (angles drawn until the cell has a volume).
std::vector<Array1<double, 8>> RandomCells(int count, unsigned seed) {
  std::mt19937 rng(seed);
  // Edges of 3 to 15 Angstrom and angles of 60 to 120 degrees. Draws whose angles give no real
  // volume are thrown away and drawn again.
  std::uniform_real_distribution<double> edge(3, 15), angle(60, 120);
  std::vector<Array1<double, 8>> out;
  while (static_cast<int>(out.size()) < count) {
    Array1<double, 8> p = CellArray(edge(rng), edge(rng), edge(rng), angle(rng), angle(rng), angle(rng));
    if (CellHasVolume(p)) out.push_back(p);
  }
  return out;
}

// The reciprocal of the reciprocal is the direct cell again, and the two volumes are each other's
// inverse, so their product is 1.
TEST(InverConversion, TwoConversionsReturnTheCell) {
  for (const auto& cell : RandomCells(50, 3)) {
    Array1<double, 8> p = cell, s;
    double v1 = 0, v2 = 0;
    INVER(p, s, v1, 0);
    INVER(p, s, v2, 0);
    for (int i = 3; i <= 8; ++i) EXPECT_NEAR(p(i), cell(i), 1e-10 * std::fabs(cell(i)));
    EXPECT_NEAR(v1 * v2, 1, 1e-12);
  }
}

// First-order propagation of uncorrelated inputs: each converted deviation should be sqrt(Σ_m
// (J_im σ_m)²), with J taken by central differences of INVER itself.
TEST(InverConversion, StandardDeviationsFollowAFiniteDifferenceJacobian) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> rel(0.001, 0.01);
  for (const auto& cell : RandomCells(20, 5)) {
    Array1<double, 8> sigma;
    for (int i = 3; i <= 8; ++i) sigma(i) = rel(rng) * cell(i);
    // J(i, m) = d new_i / d input_m by central differences.
    double J[6][6];
    for (int m = 0; m < 6; ++m) {
      // A relative step of 1e-6 of the parameter varied, small against the cell yet far above
      // rounding.
      const double h = 1e-6 * cell(3 + m);
      // Flag 0 leaves the deviation array alone, so unused receives nothing; up and down are
      // converted in place.
      Array1<double, 8> up = cell, down = cell, unused;
      up(3 + m) += h;
      down(3 + m) -= h;
      double v = 0;
      INVER(up, unused, v, 0);
      INVER(down, unused, v, 0);
      for (int i = 0; i < 6; ++i) J[i][m] = (up(3 + i) - down(3 + i)) / (2 * h);
    }
    Array1<double, 8> p = cell, s = sigma;
    double v = 0;
    INVER(p, s, v, 1);
    for (int i = 0; i < 6; ++i) {
      double sum = 0;
      // Each term is squared on its own with no cross terms, since the inputs are treated as
      // independent.
      for (int m = 0; m < 6; ++m) sum += (J[i][m] * sigma(3 + m)) * (J[i][m] * sigma(3 + m));
      EXPECT_NEAR(s(3 + i), std::sqrt(sum), 1e-6 * std::sqrt(sum)) << "parameter " << i + 3;
    }
  }
}

// --- model derivatives ---

CellRefinement OneObservation(const Array1<double, 8>& reciprocal, int h, int k, int l) {
  // Builds a refinement state with one observation of (h k l). The reciprocal cell goes in slots 3
  // to 8, 0.001 in slot 1 and half of 1.540598 in slot 2, with theta 0.3 and weight 1. That is
  // enough for CalculatedTheta and Derivatives.
  CellRefinement r;
  r.RefParams = reciprocal;
  r.RefParams(1) = 0.001;
  r.RefParams(2) = 1.540598 / 2;
  r.SizeObservations(1);
  r.ObsH(1) = static_cast<int16_t>(h), r.ObsK(1) = static_cast<int16_t>(k), r.ObsL(1) = static_cast<int16_t>(l);
  r.ObsTheta(1) = 0.3f;
  r.ObsWeight(1) = 1;
  return r;
}

// Each of the eight analytic derivatives of theta must match a central difference of
// CalculatedTheta in the same parameter.
TEST(CalcModel, EveryDerivativeMatchesCentralDifferences) {
  const int hkl[][3] = {{1, 0, 0}, {0, 1, 1}, {1, -2, 1}, {2, 1, -3}, {-1, 1, 2}};
  for (auto cell : RandomCells(10, 17)) {
    Array1<double, 8> unused;
    double v = 0;
    // Converts the cell to its reciprocal, the form OneObservation expects in RefParams.
    INVER(cell, unused, v, 0);
    for (const auto& t : hkl) {
      CellRefinement r = OneObservation(cell, t[0], t[1], t[2]);
      double theta = 0;
      // A reflection whose sine of theta would pass 1 has no angle, so it is skipped rather than
      // failed.
      if (!r.CalculatedTheta(1, theta)) continue;  // out of reach of the wavelength
      const std::array<double, 8> d = r.Derivatives(1);
      for (int p = 1; p <= 8; ++p) {
        // The step is 1e-6 of the parameter but never below 1e-9, so slot 1 at 0.001 gets a step
        // of 1e-9 and no slot gets a zero step.
        const double h = 1e-6 * std::max(1e-3, std::fabs(r.RefParams(p)));
        CellRefinement up = r, down = r;
        up.RefParams(p) += h;
        down.RefParams(p) -= h;
        double tu = 0, td = 0;
        ASSERT_TRUE(up.CalculatedTheta(1, tu) && down.CalculatedTheta(1, td));
        const double fd = (tu - td) / (2 * h);
        // The tolerance is relative 1e-6 for derivatives above 1 and absolute 1e-6 below.
        EXPECT_NEAR(d[static_cast<std::size_t>(p - 1)], fd, 1e-6 * std::max(1.0, std::fabs(fd)))
            << "parameter " << p << " of " << t[0] << t[1] << t[2];
      }
    }
  }
}

// A tied edge's column is the derivative along the shared edge: moving A moves B (and C).
TEST(CalcModel, TiedEdgeColumnMovesItsPartners) {
  // Code 1 ties A=B=C and code 2 ties A=B, as the case names show. The cells are reciprocal, so
  // the hexagonal case carries the reciprocal gamma of 60 degrees that a direct gamma of 120
  // gives.
  struct Case {
    const char* name;
    int16_t code;
    Array1<double, 8> cell;
    int h, k, l;
  };
  const Case cases[] = {
      {"cubic, A=B=C", 1, CellArray(0.2, 0.2, 0.2, 90, 90, 90), 1, 2, 3},
      {"rhombohedral, A=B=C", 1, CellArray(0.21, 0.21, 0.21, 95, 95, 95), 2, 1, -1},
      {"hexagonal, A=B", 2, CellArray(0.23, 0.23, 0.18, 90, 90, 60), 2, 1, 1},
  };
  for (const Case& c : cases) {
    CellRefinement r = OneObservation(c.cell, c.h, c.k, c.l);
    // Refined are slot 1, the shared edge in slot 3, and for code 2 also C in slot 5. ParamCount
    // counts them, and CalcColumn, two past it, is the DesignMatrix column read below as the
    // calculated value.
    r.RefineFlags.fill(0);
    r.RefineFlags(1) = 1;
    r.RefineFlags(3) = 1;
    if (c.code == 2) r.RefineFlags(5) = 1;
    r.ConstraintCode = c.code;
    r.ParamCount = c.code == 2 ? 3 : 2;
    r.CalcColumn = static_cast<int16_t>(r.ParamCount + 2);
    r.IndepParams(1) = r.RefParams(1);
    r.IndepParams(2) = c.cell(3);
    r.IndepParams(3) = c.cell(5);
    ASSERT_TRUE(r.CALC(1)) << c.name;
    // Column 2 is the analytic derivative with respect to the second independent parameter, the
    // shared edge.
    const double column = r.DesignMatrix(1, 2);
    const double h = 1e-7;
    CellRefinement up = r, down = r;
    up.IndepParams(2) += h;
    down.IndepParams(2) -= h;
    ASSERT_TRUE(up.CALC(1) && down.CALC(1));
    // The finite difference of the calculated value as the shared edge moves. It includes the
    // change of B (and C when tied), since CALC carries the shared edge into those slots, as the
    // last check confirms.
    const double fd = (up.DesignMatrix(1, r.CalcColumn) - down.DesignMatrix(1, r.CalcColumn)) / (2 * h);
    EXPECT_NEAR(column, fd, 1e-6 * std::fabs(fd)) << c.name;
    EXPECT_EQ(up.RefParams(4), up.RefParams(3)) << c.name;
  }
}

// --- synthetic refinements ---

struct Cell {
  // The direct cell as the refinement reports it.
  double a, b, c, al, be, ga;  // Angstrom, degrees
};

// Bragg angle theta (radians) of (h k l) from the inverse of the direct metric tensor.
double BraggTheta(const Cell& x, int h, int k, int l, double lambda) {
  // Cosines of the three angles, for the metric tensor.
  const double ca = std::cos(x.al * kRad), cb = std::cos(x.be * kRad), cg = std::cos(x.ga * kRad);
  // G holds the dot products of the direct axes: a² on the diagonal, ab·cos γ and the like off it.
  const double G[3][3] = {{x.a * x.a, x.a * x.b * cg, x.a * x.c * cb},
                          {x.a * x.b * cg, x.b * x.b, x.b * x.c * ca},
                          {x.a * x.c * cb, x.b * x.c * ca, x.c * x.c}};
  // Determinant by expansion along the first row; it equals V², positive for any cell with a
  // volume.
  const double det = G[0][0] * (G[1][1] * G[2][2] - G[1][2] * G[2][1]) - G[0][1] * (G[1][0] * G[2][2] - G[1][2] * G[2][0]) +
                     G[0][2] * (G[1][0] * G[2][1] - G[1][1] * G[2][0]);
  double R[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The cyclic index pairs give each cofactor with its sign built in. Taking rows from j and
      // columns from i transposes the cofactors, so R is G⁻¹, the reciprocal metric.
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      R[i][j] = (G[i1][j1] * G[i2][j2] - G[i1][j2] * G[i2][j1]) / det;
    }
  const double v[3] = {double(h), double(k), double(l)};
  double s = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += v[i] * R[i][j] * v[j];
  // hᵀG⁻¹h is 1/d², so sin θ = λ/(2d). Example, silicon a = 5.4309 and (111): 1/d² = 3/29.495 =
  // 0.10171, sin θ = 0.7703·0.31893 = 0.24567, θ = 14.22 degrees, 2θ = 28.44. When λ/(2d) > 1,
  // asin gives NaN, which Synthetic drops.
  return std::asin(lambda / 2 * std::sqrt(s));
}

// The first `count` reflections by angle below 2theta 100 (one of each Friedel pair, allowed
// by the filter), at 2theta = 2 (theta + zero), plus Gaussian noise of `noise` degrees.
std::vector<Observation> Synthetic(const Cell& x, double zeroDeg, int count, double noise = 0,
                                   const std::function<bool(int, int, int)>& allowed = {}) {
  // CuKα1 in Angstrom, the same wavelength Input hands to the refinement.
  constexpr double lambda = 1.540598;
  std::vector<std::pair<double, Observation>> all;
  for (int h = -6; h <= 6; ++h)
    for (int k = -6; k <= 6; ++k)
      for (int l = 0; l <= 6; ++l) {
        // With l = 0, keeping k > 0, or k = 0 with h > 0, keeps one of each pair (h k 0), (−h −k
        // 0) and drops 000; with l > 0 only one side is ever generated.
        if (l == 0 && (k < 0 || (k == 0 && h <= 0))) continue;
        if (allowed && !allowed(h, k, l)) continue;
        const double theta = BraggTheta(x, h, k, l, lambda);
        // Drops reflections out of reach (NaN) and those above 2θ 100 degrees.
        if (!std::isfinite(theta) || 2 * theta / kRad > 100) continue;
        all.push_back({theta, {static_cast<int16_t>(h), static_cast<int16_t>(k), static_cast<int16_t>(l), 0}});
      }
  // The sort is stable, so equal angles, such as equivalent reflections of a cubic cell, keep the
  // loop's order and the list is the same on every run.
  std::stable_sort(all.begin(), all.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
  std::mt19937 rng(99);
  // The distribution needs a positive spread; with noise 0 it gets 1 but is never drawn.
  std::normal_distribution<double> gauss(0, noise > 0 ? noise : 1);
  std::vector<Observation> out;
  for (const auto& [theta, o] : all) {
    if (static_cast<int>(out.size()) == count) break;
    Observation obs = o;
    // The zero shifts theta, so it moves 2θ by twice its value: a zero of 0.02 adds 0.04 degrees.
    // The result is stored in single precision.
    obs.twoTheta = static_cast<float>(2 * (theta / kRad + zeroDeg) + (noise > 0 ? gauss(rng) : 0));
    out.push_back(obs);
  }
  return out;
}

// Class code, starting cell as floats in Angstrom and degrees, CuKα1 and a sample name: all
// CellRefine is given in these tests.
RefineInput Input(int16_t cls, const Cell& start, std::vector<Observation> obs) {
  RefineInput in;
  in.CrystalClass = cls;
  in.CellParams = {float(start.a), float(start.b), float(start.c), float(start.al), float(start.be), float(start.ga)};
  in.LatticeWaveLength = 1.540598f;
  in.SampleName = "synthetic";
  in.observations = std::move(obs);
  return in;
}

// For each class code 1 to 7, 30 noise-free lines with a zero of 0.02 degrees must give back the
// true cell and zero. Slot 1 holds the zero, slot 2 the unchanged wavelength, slots 3 to 5 the
// edges in Angstrom and slots 6 to 8 the angles in degrees.
TEST(CellRefineSynthetic, EveryClassReturnsItsCellAndZero) {
  struct Case {
    const char* name;
    int16_t cls;
    Cell truth;
    Cell start;
  };
  const Case cases[] = {
      {"triclinic", 1, {5.1, 6.3, 7.2, 82, 97, 104}, {5.11, 6.31, 7.21, 82.2, 96.9, 104.1}},
      {"monoclinic, b unique", 2, {5.1, 6.3, 7.2, 90, 104, 90}, {5.11, 6.29, 7.21, 90, 104.2, 90}},
      {"orthorhombic", 3, {4.3, 5.7, 7.9, 90, 90, 90}, {4.31, 5.69, 7.92, 90, 90, 90}},
      {"tetragonal", 4, {4.0, 4.0, 6.0, 90, 90, 90}, {4.01, 4.01, 5.98, 90, 90, 90}},
      {"hexagonal", 5, {4.9168, 4.9168, 5.4089, 90, 90, 120}, {4.93, 4.93, 5.40, 90, 90, 120}},
      {"rhombohedral at the held true angle", 6, {5.0, 5.0, 5.0, 80, 80, 80}, {5.01, 5.01, 5.01, 80, 80, 80}},
      {"cubic", 7, {5.4309, 5.4309, 5.4309, 90, 90, 90}, {5.40, 5.40, 5.40, 90, 90, 90}},
  };
  for (const Case& c : cases) {
    // The starting values differ from the truth by about 0.01 Angstrom and 0.2 degrees.
    const RefineResult r = CellRefine(Input(c.cls, c.start, Synthetic(c.truth, 0.02, 30)));
    ASSERT_EQ(r.status, RefineStatus::Done) << c.name << ": " << r.message;
    const auto& p = r.state.RefParams;
    EXPECT_NEAR(p(1), 0.02, 1e-5) << c.name;
    EXPECT_NEAR(p(2), 1.540598, 1e-6) << c.name;
    const double want[6] = {c.truth.a, c.truth.b, c.truth.c, c.truth.al, c.truth.be, c.truth.ga};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p(3 + i), want[i], 1e-5) << c.name << " edge " << i;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p(6 + i), want[3 + i], 1e-4) << c.name << " angle " << i;
  }
}

TEST(CellRefineSynthetic, SiliconWithAThetaZeroOf002Degrees) {
  // Face-centred filter: h, k and l all even or all odd, which leaves 111, 200, 220, 311 and so
  // on; the test uses the first 8 such lines.
  auto fcc = [](int h, int k, int l) { return (h + k) % 2 == 0 && (k + l) % 2 == 0; };
  const Cell si{5.4309, 5.4309, 5.4309, 90, 90, 90};
  const RefineResult r =
      CellRefine(Input(7, {5.40, 5.40, 5.40, 90, 90, 90}, Synthetic(si, 0.02, 8, 0, fcc)));
  ASSERT_EQ(r.status, RefineStatus::Done) << r.message;
  EXPECT_NEAR(r.state.RefParams(3), 5.4309, 1e-5);
  EXPECT_NEAR(r.state.RefParams(1), 0.02, 5e-5);
  // Tied edges report the same value and the same deviation.
  EXPECT_EQ(r.state.ParamSigma(4), r.state.ParamSigma(3));
  EXPECT_EQ(r.state.RefParams(5), r.state.RefParams(3));
}

// An independent fit: Gauss-Newton on (zero, direct edges) with a finite-difference Jacobian
// and dense normal equations solved by Gaussian elimination.
std::vector<double> DenseFit(const std::vector<Observation>& obs, std::vector<double> p,
                             const std::function<Cell(const std::vector<double>&)>& cellOf) {
  // p[0] is the zero in degrees of theta and the rest are the free edges; cellOf turns p into a
  // full cell.
  const std::size_t n = p.size();
  auto model = [&](const std::vector<double>& q, const Observation& o) {
    // Models 2θ in degrees, with the wavelength rounded to float as the refinement's float input
    // holds it.
    return 2 * (BraggTheta(cellOf(q), o.h, o.k, o.l, 1.540598f) / kRad + q[0]);
  };
  // Takes a fixed 50 Gauss–Newton steps with no convergence test, which is taken as enough from
  // starts this close.
  for (int it = 0; it < 50; ++it) {
    // Augmented normal equations: JᵀJ in the first n columns and Jᵀr in the last.
    std::vector<std::vector<double>> N(n, std::vector<double>(n + 1, 0));
    for (const Observation& o : obs) {
      std::vector<double> J(n);
      for (std::size_t j = 0; j < n; ++j) {
        std::vector<double> up = p, down = p;
        up[j] += 1e-7, down[j] -= 1e-7;
        J[j] = (model(up, o) - model(down, o)) / 2e-7;
      }
      const double r = double(o.twoTheta) - model(p, o);
      for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) N[i][j] += J[i] * J[j];
        N[i][n] += J[i] * r;
      }
    }
    // Forward elimination without row exchange. JᵀJ is symmetric positive definite when every
    // parameter is determined, so each pivot is positive.
    for (std::size_t c = 0; c < n; ++c)
      for (std::size_t r = c + 1; r < n; ++r) {
        const double f = N[r][c] / N[c][c];
        for (std::size_t j = c; j <= n; ++j) N[r][j] -= f * N[c][j];
      }
    std::vector<double> x(n);
    // Back substitution counting c down from n−1; the c-- > 0 form stops at 0 for an unsigned
    // index.
    for (std::size_t c = n; c-- > 0;) {
      double s = N[c][n];
      for (std::size_t j = c + 1; j < n; ++j) s -= N[c][j] * x[j];
      x[c] = s / N[c][c];
    }
    for (std::size_t j = 0; j < n; ++j) p[j] += x[j];
  }
  return p;
}

// With noise the fit cannot return the truth, so the refinement is compared with the least-squares
// minimum found by DenseFit instead.
TEST(CellRefineSynthetic, NoisyDataGiveTheLeastSquaresCell) {
  struct Case {
    const char* name;
    int16_t cls;
    Cell truth, start;
    std::vector<double> p0;
    std::function<Cell(const std::vector<double>&)> cellOf;
  };
  const Case cases[] = {
      {"orthorhombic", 3, {4.3, 5.7, 7.9, 90, 90, 90}, {4.31, 5.69, 7.92, 90, 90, 90}, {0, 4.31, 5.69, 7.92},
       [](const std::vector<double>& q) { return Cell{q[1], q[2], q[3], 90, 90, 90}; }},
      {"hexagonal", 5, {4.9168, 4.9168, 5.4089, 90, 90, 120}, {4.93, 4.93, 5.40, 90, 90, 120}, {0, 4.93, 5.40},
       [](const std::vector<double>& q) { return Cell{q[1], q[1], q[2], 90, 90, 120}; }},
      {"cubic", 7, {5.4309, 5.4309, 5.4309, 90, 90, 90}, {5.42, 5.42, 5.42, 90, 90, 90}, {0, 5.42},
       [](const std::vector<double>& q) { return Cell{q[1], q[1], q[1], 90, 90, 90}; }},
  };
  for (const Case& c : cases) {
    // Zero 0.01 degrees, 25 lines, and Gaussian noise of 0.01 degrees 2θ from the fixed seed.
    const std::vector<Observation> obs = Synthetic(c.truth, 0.01, 25, 0.01);
    const RefineResult r = CellRefine(Input(c.cls, c.start, obs));
    ASSERT_EQ(r.status, RefineStatus::Done) << c.name;
    // The reference minimum weights every line alike. From the same start, the refinement must
    // match it to 1e-5 degrees in the zero and 1e-4 Angstrom in the edges.
    const std::vector<double> ref = DenseFit(obs, c.p0, c.cellOf);
    const Cell want = c.cellOf(ref);
    EXPECT_NEAR(r.state.RefParams(1), ref[0], 1e-5) << c.name;
    EXPECT_NEAR(r.state.RefParams(3), want.a, 1e-4) << c.name;
    EXPECT_NEAR(r.state.RefParams(4), want.b, 1e-4) << c.name;
    EXPECT_NEAR(r.state.RefParams(5), want.c, 1e-4) << c.name;
  }
}

// The diagonal of the inverse of a symmetric positive-definite matrix, by Gaussian elimination
// of each unit vector.
std::vector<double> InverseDiagonal(const std::vector<std::vector<double>>& M) {
  // Solves M x = e for each unit vector e and keeps x[e], the e-th diagonal entry of M⁻¹; here
  // that is four solves of a 4 by 4 system.
  const std::size_t n = M.size();
  std::vector<double> out(n);
  for (std::size_t e = 0; e < n; ++e) {
    std::vector<std::vector<double>> A = M;
    for (std::size_t i = 0; i < n; ++i) A[i].push_back(i == e ? 1.0 : 0.0);
    for (std::size_t c = 0; c < n; ++c)
      for (std::size_t r = c + 1; r < n; ++r) {
        const double f = A[r][c] / A[c][c];
        for (std::size_t j = c; j <= n; ++j) A[r][j] -= f * A[c][j];
      }
    std::vector<double> x(n);
    for (std::size_t c = n; c-- > 0;) {
      double t = A[c][n];
      for (std::size_t j = c + 1; j < n; ++j) t -= A[c][j] * x[j];
      x[c] = t / A[c][c];
    }
    out[e] = x[e];
  }
  return out;
}

// The standard deviations of an orthorhombic refinement against the least-squares covariance
// of the independent fit in the direct parameters (zero in degrees of theta, edges in Angstrom):
// the variance of fit times the diagonal of the inverse normal matrix, from the residuals of theta
// in radians. With right angles the direct edges depend each on one reciprocal edge, so carrying
// the diagonal alone through the cell conversion loses nothing. In the monoclinic and triclinic
// classes the listing carries only the diagonal, without the covariances of the reciprocal
// parameters, and its standard deviations of the direct cell differ from the full covariance by
// design.
TEST(CellRefineSynthetic, StandardDeviationsOfAnOrthorhombicCellAreTheLeastSquaresOnes) {
  const Cell truth{4.3, 5.7, 7.9, 90, 90, 90};
  const std::vector<Observation> obs = Synthetic(truth, 0.01, 25, 0.01);
  const RefineResult r = CellRefine(Input(3, {4.31, 5.69, 7.92, 90, 90, 90}, obs));
  ASSERT_EQ(r.status, RefineStatus::Done) << r.message;

  auto cellOf = [](const std::vector<double>& q) { return Cell{q[1], q[2], q[3], 90, 90, 90}; };
  // The least-squares parameters: the zero in degrees of theta, then a, b, c.
  const std::vector<double> p = DenseFit(obs, {0, 4.31, 5.69, 7.92}, cellOf);
  // Models theta in radians, converting the zero from degrees.
  auto theta = [&](const std::vector<double>& q, const Observation& o) {
    return BraggTheta(cellOf(q), o.h, o.k, o.l, 1.540598f) + q[0] * kRad;
  };
  const std::size_t n = p.size();
  std::vector<std::vector<double>> N(n, std::vector<double>(n, 0));
  double S = 0;
  for (const Observation& o : obs) {
    // The observed theta in radians as the refinement holds it, in single precision.
    const double observed = static_cast<float>(o.twoTheta * kRad / 2);
    // S is the sum of squared theta residuals, in radians, at the minimum.
    S += (observed - theta(p, o)) * (observed - theta(p, o));
    std::vector<double> J(n);
    for (std::size_t j = 0; j < n; ++j) {
      std::vector<double> up = p, down = p;
      up[j] += 1e-6, down[j] -= 1e-6;
      J[j] = (theta(up, o) - theta(down, o)) / 2e-6;
    }
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) N[i][j] += J[i] * J[j];
  }
  // The variance of fit, with 25 − 4 = 21 degrees of freedom.
  const double variance = S / static_cast<double>(obs.size() - n);
  const std::vector<double> diagonal = InverseDiagonal(N);
  // Each deviation is sqrt(variance · (N⁻¹)_jj), for zero, a, b, c in order.
  const double sigma[4] = {std::sqrt(variance * diagonal[0]), std::sqrt(variance * diagonal[1]),
                           std::sqrt(variance * diagonal[2]), std::sqrt(variance * diagonal[3])};
  EXPECT_NEAR(r.state.ParamSigma(1), sigma[0], 1e-6 * sigma[0]) << "zero";
  // ParamSigma(3) to (5) are the edges, matched to sigma[1] to sigma[3].
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(r.state.ParamSigma(2 + i), sigma[i], 1e-6 * sigma[i]) << "edge " << i;
  for (int i = 6; i <= 8; ++i) EXPECT_EQ(r.state.ParamSigma(i), 0) << "held angle " << i;
  EXPECT_EQ(r.state.ParamSigma(2), 0);  // the wavelength is held
}

// --- refusals and stops ---

std::string OutsideMessage(int h, int k, int l) {
  return "Reflection " + std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l) +
         " is matched to a peak outside 0 < 2theta < 180!";
}

TEST(CellRefineRefusals, EachRefusalComesWithItsMessageBeforeAnyListing) {
  const Cell cubic{5.4309, 5.4309, 5.4309, 90, 90, 90};
  struct Case {
    const char* name;
    std::function<void(RefineInput&)> change;
    std::string message;
  };
  // Each case spoils one field of a valid input. α = β = 30 with γ = 90 gives 1 − 2·0.75 − 0 + 0 =
  // −0.5 under the volume root, so no cell. A cubic cell refines zero and edge, so two peaks are
  // not more than its two parameters. 2θ of 0 and of 180 are both refused, and NaN, which fails
  // every comparison, is refused as well.
  const Case cases[] = {
      {"no class", [](RefineInput& in) { in.CrystalClass = 0; }, kMsgSelectClass},
      {"zero wavelength", [](RefineInput& in) { in.LatticeWaveLength = 0; }, kMsgBadWavelength},
      {"negative edge", [](RefineInput& in) { in.CellParams[0] = -5; }, kMsgBadEdge},
      {"zero edge", [](RefineInput& in) { in.CellParams[2] = 0; }, kMsgBadEdge},
      {"angles without volume", [](RefineInput& in) { in.CellParams[3] = in.CellParams[4] = 30; }, kMsgBadAngles},
      {"a zero angle", [](RefineInput& in) { in.CellParams[5] = 0; }, kMsgBadAngles},
      {"as many peaks as parameters", [](RefineInput& in) { in.observations.resize(2); }, kMsgTooFewPeaks},
      {"no peaks", [](RefineInput& in) { in.observations.clear(); }, kMsgTooFewPeaks},
      {"a line beyond the wavelength's reach",
       [](RefineInput& in) { in.observations[1].h = 9; in.observations[1].k = 9; },
       "Reflection 9 9 0 is out of reach of this cell and wavelength!"},
      // At 1e-9 Angstrom the lines of the cell lie below 1e-7 degrees: none is near its peak, and
      // a fit would shrink the cell to nothing.
      {"a wavelength whose lines cannot reach the peaks", [](RefineInput& in) { in.LatticeWaveLength = 1e-9f; },
       "Reflection 0 0 1 is out of reach of this cell and wavelength!"},
      {"a wavelength of another anode", [](RefineInput& in) { in.LatticeWaveLength = 0.7093f; },
       "Reflection 0 0 1 is out of reach of this cell and wavelength!"},
      {"a peak at 2theta 0", [](RefineInput& in) { in.observations[2] = {1, 1, 1, 0}; }, OutsideMessage(1, 1, 1)},
      {"a peak at 2theta 180", [](RefineInput& in) { in.observations[2] = {1, 1, 1, 180}; }, OutsideMessage(1, 1, 1)},
      {"a peak at 2theta 250", [](RefineInput& in) { in.observations[2] = {1, 1, 1, 250}; }, OutsideMessage(1, 1, 1)},
      {"a peak at 2theta -30", [](RefineInput& in) { in.observations[2] = {1, 1, 1, -30}; }, OutsideMessage(1, 1, 1)},
      {"a peak that is no number",
       [](RefineInput& in) { in.observations[2] = {1, 1, 1, std::numeric_limits<float>::quiet_NaN()}; },
       OutsideMessage(1, 1, 1)},
  };
  for (const Case& c : cases) {
    // Six noise-free cubic lines with no zero: a valid input before the change.
    RefineInput in = Input(7, cubic, Synthetic(cubic, 0, 6));
    c.change(in);
    int stages = 0;
    // The callback counts stage texts; a refusal must come before any stage and leave the listing
    // empty.
    const RefineResult r = CellRefine(in, [&](const std::string&) { ++stages; });
    EXPECT_EQ(r.status, RefineStatus::Refused) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
    EXPECT_EQ(stages, 0) << c.name;
    EXPECT_TRUE(r.text.empty()) << c.name;
  }
}

TEST(CellRefineStops, AnUndeterminedParameterStopsTheFit) {
  struct Case {
    const char* name;
    int16_t cls;
    Cell start;
    std::vector<Observation> obs;
    const char* message;
  };
  // Only h00 lines: nothing fixes b or c of an orthorhombic cell.
  std::vector<Observation> h00;
  // h00 lines of a = 4.3 follow sin θ = λh/(2a) = 1.540598·h/8.6. So h = 1 sits at 2θ 20.64, and h
  // = 5 at sin θ 0.896, still in reach.
  for (int h = 1; h <= 5; ++h) h00.push_back({static_cast<int16_t>(h), 0, 0, float(2 * std::asin(1.540598 * h / 8.6) / kRad)});
  // One reflection seen eight times: the zero and the edge move its line alike.
  const std::vector<Observation> one(8, Observation{1, 0, 0, 30.0f});
  // Lines of one spacing under two names (300 and 221 of a cubic cell) are one reflection too.
  const std::vector<Observation> same = {{3, 0, 0, 55.0f}, {2, 2, 1, 55.0f}, {3, 0, 0, 55.01f}, {2, 2, 1, 54.99f}};
  // Each message names the undetermined parameter by number: 3 for the orthorhombic case, and 2
  // for both cubic ones, where the zero and the single edge move the lines alike.
  const Case cases[] = {
      {"orthorhombic, h00 only", 3, {4.3, 5.7, 7.9, 90, 90, 90}, h00, "Refinement failed: parameter 3 is undetermined."},
      {"cubic, 100 eight times", 7, {4.0, 4.0, 4.0, 90, 90, 90}, one,
       "Refinement failed: parameter 2 is undetermined."},
      {"cubic, 300 and 221", 7, {5.0, 5.0, 5.0, 90, 90, 90}, same, "Refinement failed: parameter 2 is undetermined."},
  };
  for (const Case& c : cases) {
    const RefineResult r = CellRefine(Input(c.cls, c.start, c.obs));
    EXPECT_EQ(r.status, RefineStatus::Stopped) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
    // The stop message closes the listing as its last line, with CRLF, and no end values are
    // written.
    EXPECT_TRUE(r.text.ends_with(r.message + "\r\n")) << c.name;
    EXPECT_EQ(r.text.find("END VALUES"), std::string::npos) << c.name;
  }
}

// Wrongly indexed lines far apart send the cubic fit out of the cell's reach, or its zero past the
// observed angles.
TEST(CellRefineStops, ADivergingFitStopsWithoutEndValues) {
  struct Case {
    std::vector<Observation> obs;
    std::string message;
  };
  // Three lines each, indexed so that no cubic edge fits them; each message tells how the fit
  // ended.
  const Case cases[] = {
      {{{1, 2, 4, 55.584f}, {0, 2, 3, 161.664f}, {2, 2, 2, 86.758f}}, "Refinement diverged at reflection 1 2 4."},
      {{{0, 2, 2, 119.576f}, {2, 2, 2, 131.305f}, {2, 0, 3, 89.957f}}, "Refinement diverged: no valid cell."},
      // A fit whose zero of 57 degrees leaves every observed theta below it.
      {{{2, 2, 1, 107.617f}, {2, 2, 0, 74.477f}, {3, 3, 0, 75.406f}}, "Refinement diverged at reflection 2 2 1."},
  };
  for (const Case& c : cases) {
    // Every case starts from a cubic cell of 5 Angstrom.
    const RefineResult r = CellRefine(Input(7, {5, 5, 5, 90, 90, 90}, c.obs));
    EXPECT_EQ(r.status, RefineStatus::Stopped) << c.message;
    EXPECT_EQ(r.message, c.message);
    EXPECT_TRUE(r.text.ends_with(c.message + "\r\n"));
    EXPECT_EQ(r.text.find("END VALUES"), std::string::npos);
  }
}

TEST(CellRefineStops, MoreThan1080ObservationsAreRefined) {
  const Cell tri{9.1, 11.3, 13.7, 83, 101, 94};
  // Synthetic gives at most 800 lines, and doubling the list must pass 1080, as the ASSERT checks.
  // Repeating every line leaves the least-squares minimum where it is.
  std::vector<Observation> obs = Synthetic(tri, 0.01, 800);
  const std::vector<Observation> more = obs;
  obs.insert(obs.end(), more.begin(), more.end());
  ASSERT_GT(obs.size(), 1080u);
  // Starts about 0.02 Angstrom and 0.1 degrees from the truth; slot 4, edge b, must come back to
  // 11.3.
  const RefineResult r = CellRefine(Input(1, {9.11, 11.29, 13.72, 83.1, 100.9, 94.1}, obs));
  ASSERT_EQ(r.status, RefineStatus::Done);
  EXPECT_NEAR(r.state.RefParams(4), 11.3, 1e-4);
}

// --- the listing ---

TEST(CellRefineListing, StagesAndTraceOfACubicRefinement) {
  const Cell si{5.4309, 5.4309, 5.4309, 90, 90, 90};
  std::vector<std::string> stages;
  const RefineResult r = CellRefine(Input(7, {5.40, 5.40, 5.40, 90, 90, 90}, Synthetic(si, 0.02, 6)),
                                    [&](const std::string& t) { stages.push_back(t); });
  ASSERT_EQ(r.status, RefineStatus::Done);
  // Expects three stage texts: the first ending in a 50-dash rule and a blank line, the last the
  // whole listing.
  ASSERT_EQ(stages.size(), 3u);
  EXPECT_TRUE(stages[0].ends_with(std::string(50, '-') + "\r\n\r\n"));
  EXPECT_TRUE(stages[1].ends_with("\r\n\r\n"));
  EXPECT_EQ(stages[2], r.text);
  // Ten trace lines of two values each, between the parameter count and the end values.
  const std::size_t from = r.text.find("PARAMETERS : ");
  const std::size_t to = r.text.find("   END VALUES");
  ASSERT_LT(from, to);
  std::istringstream in(r.text.substr(from, to - from));
  std::string line;
  std::vector<std::string> trace;
  while (std::getline(in, line))
    if (line.starts_with("  ") && line.find('E') != std::string::npos) trace.push_back(line);
  ASSERT_EQ(trace.size(), 10u);
  // The first trace line holds the starting values: zero 0 and 0.18518518, which equals 1/5.40 for
  // the starting edge.
  EXPECT_EQ(trace[0], "  0.0000000E00  1.8518518E-01\r");
}

TEST(CellRefineListing, DiffWarningLinesAndTheirBoundaries) {
  const std::string over2 = " LINES WITH DIFF. >0.02, PLEASE CHECK!!!\r\n";
  const std::string over1 = " LINES WITH DIFF. >0.01, PLEASE CHECK!\r\n";
  struct Case {
    const char* name;
    std::vector<double> diffs;
    std::string lines;
  };
  // The count follows "   *****  " unpadded, so 120 takes three digits; no line is written for a
  // count of zero.
  const Case cases[] = {
      {"no observation", {}, ""},
      {"all within 0.01", {0.0099, -0.005, 0}, ""},
      {"exactly 0.01 in neither", {0.01, -0.01}, ""},
      {"just above 0.01", {0.0100001}, "   *****  1" + over1},
      {"exactly 0.02 in the 0.01 line", {0.02, -0.02}, "   *****  2" + over1},
      {"just above 0.02", {-0.0200001}, "   *****  1" + over2},
      {"both lines, the 0.02 line first", {0.025, 0.015, -0.012, 0.005, -0.3}, "   *****  2" + over2 + "   *****  2" + over1},
      {"a count of three digits", std::vector<double>(120, 0.05), "   *****  120" + over2},
  };
  for (const Case& c : cases) EXPECT_EQ(DiffWarningLines(c.diffs), c.lines) << c.name;
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the reference's CRLF line ends byte for byte.
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The listing of a silicon pattern read off with errors of up to 0.1 degrees 2theta, started at
// 5.40 Angstrom, from its card block on (the two banner lines are this program's own wording).
// Every number of the reference, the warning lines among them, comes from an independent numpy
// fit: tests/lattice/make_ruzeru_cubic.py writes it.
TEST(CellRefineListing, CubicListingEqualsAnIndependentFit) {
  // Eight silicon lines read off with errors of up to 0.1 degrees 2θ; 111 is at 28.487, against
  // about 28.44 for a = 5.4309.
  const Observation obs[] = {{1, 1, 1, 28.487f}, {2, 2, 0, 47.330f}, {3, 1, 1, 56.180f}, {4, 0, 0, 69.160f},
                             {3, 3, 1, 76.450f}, {4, 2, 2, 88.011f}, {5, 1, 1, 95.094f}, {4, 4, 0, 106.760f}};
  RefineInput in = Input(7, {5.40, 5.40, 5.40, 90, 90, 90}, {std::begin(obs), std::end(obs)});
  in.SampleName = "Si";
  const RefineResult r = CellRefine(in);
  ASSERT_EQ(r.status, RefineStatus::Done) << r.message;
  // The comparison starts at the first dashed rule, skipping the banner lines before the card
  // block.
  const std::size_t from = r.text.find("   -----");
  ASSERT_NE(from, std::string::npos);
  // The reference path is built from KESTREL_SOURCE_DIR, the root of the source tree.
  EXPECT_EQ(r.text.substr(from), ReadFile(std::string(KESTREL_SOURCE_DIR) + "/tests/lattice/ruzeru_cubic.txt"));
}

}  // namespace
}  // namespace kestrel::lattice
