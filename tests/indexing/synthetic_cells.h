// Noise-free line lists from known cells, as the indexing window would write them (2theta for
// Cu K-alpha1 with three decimals), for the trial and benchmark programs.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "indexing/ndxfile.h"

namespace kestrel::indexing::testing {

inline constexpr double kCuKa1 = 1.5405981;  // Angstrom, the window's fixed wavelength

enum class Centring { P, I, F, C, Diamond, Hcp };

struct KnownCell {
  const char* name;
  int system;  // 1 cubic, 2 tetragonal, 3 orthorhombic, 4 hexagonal
  double a, b, c;
  Centring centring;
};

inline bool Allowed(Centring c, int h, int k, int l) {
  switch (c) {
    case Centring::P: return true;
    case Centring::I: return (h + k + l) % 2 == 0;
    case Centring::C: return (h + k) % 2 == 0;
    case Centring::F: return (h % 2 == k % 2) && (k % 2 == l % 2);
    case Centring::Diamond:
      if (!((h % 2 == k % 2) && (k % 2 == l % 2))) return false;
      return (h % 2 != 0) || (h + k + l) % 4 == 0;
    case Centring::Hcp: return !(h == 0 && k == 0 && l % 2 != 0);  // 00l with l even
  }
  return true;
}

// sin^2(theta) of hkl for the cell (hexagonal: a, c in the hexagonal setting).
inline double SinSqOf(const KnownCell& cell, int h, int k, int l) {
  const double w = kCuKa1 * kCuKa1 / 4;
  if (cell.system == 4)
    return w * (4.0 / 3.0 * (h * h + h * k + k * k) / (cell.a * cell.a) + l * l / (cell.c * cell.c));
  return w * (h * h / (cell.a * cell.a) + k * k / (cell.b * cell.b) + l * l / (cell.c * cell.c));
}

// The first `count` distinct lines in 2theta (degrees), lines closer than 0.001 merged.
inline std::vector<double> TwoThetaLines(const KnownCell& cell, int count) {
  std::vector<double> sq;
  for (int h = -8; h <= 8; ++h)
    for (int k = -8; k <= 8; ++k)
      for (int l = 0; l <= 8; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        if (!Allowed(cell.centring, std::abs(h), std::abs(k), l)) continue;
        if (cell.system != 4 && (h < 0 || k < 0)) continue;
        const double s = SinSqOf(cell, h, k, l);
        if (s < 0.95) sq.push_back(s);
      }
  std::sort(sq.begin(), sq.end());
  std::vector<double> tt;
  for (double s : sq) {
    const double t = 2 * std::asin(std::sqrt(s)) * 180 / (4 * std::atan(1.0));
    if (tt.empty() || t - tt.back() > 0.001) tt.push_back(t);
    if (static_cast<int>(tt.size()) == count) break;
  }
  return tt;
}

// An input file for the lines with the window's default card.
inline std::string NdxFor(const KnownCell& cell, int count) {
  std::string text = std::string(cell.name) + "\r\n";
  for (double t : TwoThetaLines(cell, count)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%16.3f       1000\r\n", t);
    text += buf;
  }
  AddControlCard(text, false);
  return text;
}

// --- oblique cells (monoclinic, triclinic) ---

// A primitive cell by its edges (Angstrom) and angles (degrees).
struct ObliqueCell {
  const char* name;
  double a, b, c, alpha, beta, gamma;
};

// The six sin^2(theta) coefficients of the cell for Cu K-alpha1: h^2, k^2, l^2, kl, hl, hk.
inline std::array<double, 6> SinSqCoefficients(const ObliqueCell& c) {
  const double d = 4 * std::atan(1.0) / 180;
  const double ca = std::cos(c.alpha * d), cb = std::cos(c.beta * d), cg = std::cos(c.gamma * d);
  // Direct metric, then its inverse (the reciprocal metric) by cofactors.
  const double g[3][3] = {{c.a * c.a, c.a * c.b * cg, c.a * c.c * cb},
                          {c.a * c.b * cg, c.b * c.b, c.b * c.c * ca},
                          {c.a * c.c * cb, c.b * c.c * ca, c.c * c.c}};
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  const double r00 = (g[1][1] * g[2][2] - g[1][2] * g[2][1]) / det;
  const double r11 = (g[0][0] * g[2][2] - g[0][2] * g[2][0]) / det;
  const double r22 = (g[0][0] * g[1][1] - g[0][1] * g[1][0]) / det;
  const double r12 = -(g[0][0] * g[1][2] - g[0][2] * g[1][0]) / det;
  const double r02 = (g[0][1] * g[1][2] - g[0][2] * g[1][1]) / det;
  const double r01 = -(g[0][1] * g[2][2] - g[0][2] * g[2][1]) / det;
  const double w = kCuKa1 * kCuKa1 / 4;
  return {w * r00, w * r11, w * r22, 2 * w * r12, 2 * w * r02, 2 * w * r01};
}

inline double VolumeOf(const ObliqueCell& c) {
  const double d = 4 * std::atan(1.0) / 180;
  const double ca = std::cos(c.alpha * d), cb = std::cos(c.beta * d), cg = std::cos(c.gamma * d);
  return c.a * c.b * c.c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
}

// The first `count` distinct lines in 2theta (degrees), lines closer than 0.001 merged.
inline std::vector<double> TwoThetaLines(const ObliqueCell& cell, int count) {
  const auto q = SinSqCoefficients(cell);
  std::vector<double> sq;
  for (int h = -8; h <= 8; ++h)
    for (int k = -8; k <= 8; ++k)
      for (int l = 0; l <= 8; ++l) {
        if (l == 0 && (k < 0 || (k == 0 && h <= 0))) continue;  // one of each Friedel pair
        const double s = q[0] * h * h + q[1] * k * k + q[2] * l * l + q[3] * k * l +
                         q[4] * h * l + q[5] * h * k;
        if (s < 0.95) sq.push_back(s);
      }
  std::sort(sq.begin(), sq.end());
  std::vector<double> tt;
  for (double s : sq) {
    const double t = 2 * std::asin(std::sqrt(s)) * 180 / (4 * std::atan(1.0));
    if (tt.empty() || t - tt.back() > 0.001) tt.push_back(t);
    if (static_cast<int>(tt.size()) == count) break;
  }
  return tt;
}

// An input file for the lines (2theta, three decimals) with the window's default card; `extra`
// lines (impurities) are merged in, and `tric` is written as the card's TRIC value.
inline std::string NdxFor(const ObliqueCell& cell, int count, std::vector<double> extra = {},
                          int tric = 0) {
  std::vector<double> tt = TwoThetaLines(cell, count);
  tt.insert(tt.end(), extra.begin(), extra.end());
  std::sort(tt.begin(), tt.end());
  std::string text = std::string(cell.name) + "\r\n";
  for (double t : tt) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%16.3f       1000\r\n", t);
    text += buf;
  }
  AddControlCard(text, false);
  if (tric != 0) {
    const auto at = text.find("TRIC=0,");
    text.replace(at, 7, "TRIC=" + std::to_string(tric) + ",");
  }
  return text;
}

}  // namespace kestrel::indexing::testing
