// Peak lists with known calibration errors for the calibration tests.
#pragma once

#include <cmath>
#include <set>
#include <vector>

#include "store/state.h"

namespace kestrel::testing {

// Lines of a cubic F lattice (h, k, l all even or all odd) with a = 4.0 A at 1.5406 A up to
// 2theta = 150 degrees (Bragg's law), each moved by a zero shift of `shift` degrees and, for a
// specimen displaced by `displacement` mm at radius `radius` mm, by -2 s cos(theta) / R radians.
inline std::vector<float> CubicFLines(double shift, double displacement = 0, double radius = 185) {
  const double pi = 4 * std::atan(1.0);
  std::set<int> squares;
  for (int h = 0; h < 8; ++h)
    for (int k = 0; k < 8; ++k)
      for (int l = 0; l < 8; ++l)
        if (h % 2 == k % 2 && k % 2 == l % 2 && h + k + l > 0) squares.insert(h * h + k * k + l * l);
  std::vector<float> lines;
  for (int n : squares) {
    const double sine = 1.5406 * std::sqrt(n) / (2 * 4.0);
    if (sine > std::sin(75 * pi / 180)) break;
    double twoTheta = 2 * std::asin(sine) * 180 / pi;
    twoTheta += -2 * displacement * std::cos(twoTheta * pi / 360) / radius * 180 / pi;
    lines.push_back(static_cast<float>(twoTheta + shift));
  }
  return lines;
}

// Fills the peak list with the positions (heights 100, areas 10, FWHM 0.1) and makes it valid.
inline void SetPeakPositions(const std::vector<float>& positions) {
  State& s = S();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const long k = static_cast<long>(i) + 1;
    s.PeakPos(k) = positions[i];
    s.PeakHeight(k) = 100;
    s.PeakArea(k) = 10;
    s.PeakFWHM(k) = 0.1f;
  }
  s.PeakCount = static_cast<int16_t>(positions.size());
  s.PeaksValid = true;
}

}  // namespace kestrel::testing
