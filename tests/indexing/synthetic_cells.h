// Noise-free line lists from known cells, as the indexing window would write them (2theta for
// Cu K-alpha1 with three decimals), for the trial and benchmark programs.
#pragma once

#include <algorithm>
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

}  // namespace kestrel::indexing::testing
