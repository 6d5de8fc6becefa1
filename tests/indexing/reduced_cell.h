// Niggli-reduced cell of a lattice given by a cell, for comparing indexing results with known
// cells independently of the program's own reduction.
//
// Algorithm: I. Křivý and B. Gruber (1976), Acta Cryst. A32, 297-298, with the tolerance of
// R. W. Grosse-Kunstleve, N. K. Sauter and P. D. Adams (2004), Acta Cryst. A60, 1-6.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrel::indexing::testing {

struct LatticeCell {
  double a, b, c, alpha, beta, gamma;  // Angstrom, degrees
};

// Metric tensor (g11, g22, g33, g23, g13, g12) of a cell.
inline std::array<double, 6> Metric(const LatticeCell& x) {
  const double r = std::acos(-1.0) / 180;
  return {x.a * x.a,
          x.b * x.b,
          x.c * x.c,
          x.b * x.c * std::cos(x.alpha * r),
          x.a * x.c * std::cos(x.beta * r),
          x.a * x.b * std::cos(x.gamma * r)};
}

inline LatticeCell CellOfMetric(const std::array<double, 6>& g) {
  const double d = 180 / std::acos(-1.0);
  const double a = std::sqrt(g[0]), b = std::sqrt(g[1]), c = std::sqrt(g[2]);
  return {a, b, c, std::acos(g[3] / (b * c)) * d, std::acos(g[4] / (a * c)) * d,
          std::acos(g[5] / (a * b)) * d};
}

// The Niggli cell of the lattice spanned by the cell's axes.
inline LatticeCell NiggliCell(const LatticeCell& cell) {
  auto g = Metric(cell);
  double A = g[0], B = g[1], C = g[2], xi = 2 * g[3], eta = 2 * g[4], zeta = 2 * g[5];
  const double e = 1e-5 * std::cbrt(A * B * C);
  auto sign = [](double v) { return v < 0 ? -1.0 : 1.0; };
  for (int iteration = 0; iteration < 1000; ++iteration) {
    if (A > B + e || (std::abs(A - B) < e && std::abs(xi) > std::abs(eta) + e)) {
      std::swap(A, B);
      std::swap(xi, eta);
    }
    if (B > C + e || (std::abs(B - C) < e && std::abs(eta) > std::abs(zeta) + e)) {
      std::swap(B, C);
      std::swap(eta, zeta);
      continue;
    }
    auto positive = [&](double v) { return v > e; };
    auto zero = [&](double v) { return std::abs(v) <= e; };
    const bool allPositive = (positive(xi) + positive(eta) + positive(zeta) == 3) ||
                             (!zero(xi) && !zero(eta) && !zero(zeta) && xi * eta * zeta > 0);
    if (allPositive) {
      xi = std::abs(xi);
      eta = std::abs(eta);
      zeta = std::abs(zeta);
    } else {
      xi = -std::abs(xi);
      eta = -std::abs(eta);
      zeta = -std::abs(zeta);
    }
    if (std::abs(xi) > B + e || (std::abs(xi - B) < e && 2 * eta < zeta - e) ||
        (std::abs(xi + B) < e && zeta < -e)) {
      const double s = sign(xi);
      C = B + C - xi * s;
      eta = eta - zeta * s;
      xi = xi - 2 * B * s;
      continue;
    }
    if (std::abs(eta) > A + e || (std::abs(eta - A) < e && 2 * xi < zeta - e) ||
        (std::abs(eta + A) < e && zeta < -e)) {
      const double s = sign(eta);
      C = A + C - eta * s;
      xi = xi - zeta * s;
      eta = eta - 2 * A * s;
      continue;
    }
    if (std::abs(zeta) > A + e || (std::abs(zeta - A) < e && 2 * xi < eta - e) ||
        (std::abs(zeta + A) < e && eta < -e)) {
      const double s = sign(zeta);
      B = A + B - zeta * s;
      xi = xi - eta * s;
      zeta = zeta - 2 * A * s;
      continue;
    }
    const double sum = xi + eta + zeta + A + B;
    if (sum < -e || (std::abs(sum) < e && 2 * (A + eta) + zeta > e)) {
      C = A + B + C + xi + eta + zeta;
      xi = 2 * B + xi + zeta;
      eta = 2 * A + eta + zeta;
      continue;
    }
    break;
  }
  return CellOfMetric({A, B, C, xi / 2, eta / 2, zeta / 2});
}

// Whether two reduced cells agree: edges within rel, angles within deg, for some order of the
// axes (axes of nearly equal length may come out in either order).
inline bool SameReducedCell(const LatticeCell& x, const LatticeCell& y, double rel = 0.002,
                            double deg = 0.2) {
  const std::array<double, 3> ex = {x.a, x.b, x.c}, ax = {x.alpha, x.beta, x.gamma};
  const std::array<double, 3> ey = {y.a, y.b, y.c}, ay = {y.alpha, y.beta, y.gamma};
  std::array<int, 3> p = {0, 1, 2};
  do {
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i) {
      const double e1 = ex[static_cast<std::size_t>(i)], e2 = ey[static_cast<std::size_t>(p[static_cast<std::size_t>(i)])];
      ok = std::abs(e1 - e2) <= rel * std::max(e1, e2) &&
           std::abs(ax[static_cast<std::size_t>(i)] - ay[static_cast<std::size_t>(p[static_cast<std::size_t>(i)])]) <= deg;
    }
    if (ok) return true;
  } while (std::next_permutation(p.begin(), p.end()));
  return false;
}

}  // namespace kestrel::indexing::testing
