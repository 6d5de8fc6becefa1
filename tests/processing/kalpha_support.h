// Builders of the K-alpha tests: equal-step patterns in 2theta, pseudo-Voigt K-alpha doublets,
// and the five strips behind one call.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/array1.h"
#include "processing/kalpha_strips.h"

namespace kestrel::kalpha_test {

inline constexpr long kRoom = 15000;  // points a pattern curve holds
using Points = Array1<float, kRoom>;

inline constexpr double kLambda1 = 1.540596;  // Cu K-alpha1 (angstrom)
inline constexpr double kLambda2 = 1.54441;   // Cu K-alpha2 (angstrom)
inline const double kPi = 4.0 * std::atan(1.0);

// An equal-step pattern: XX(i) = first + (i - 1) * step, y(i) = f(XX(i)); points above npts keep
// the sentinel so that a test sees whether a routine wrote beyond the pattern.
struct Pattern {
  Points XX;
  Points y;
  long npts = 0;
  float step = 0;
};

inline constexpr float kSentinel = -12345.0f;

inline void Build(Pattern& p, double first, float step, long npts,
                  const std::function<double(double)>& f) {
  p.npts = npts;
  p.step = step;
  p.XX.fill(kSentinel);
  p.y.fill(kSentinel);
  for (long i = 1; i <= npts; ++i) {
    const double x = first + static_cast<double>(i - 1) * static_cast<double>(step);
    p.XX(i) = static_cast<float>(x);
    p.y(i) = static_cast<float>(f(x));
  }
}

// Pseudo-Voigt of height 1 and full width fwhm at x0, half Lorentzian, half Gaussian.
inline double PseudoVoigt(double x, double x0, double fwhm) {
  const double u = (x - x0) / fwhm;
  const double lorentz = 1 / (1 + 4 * u * u);
  const double gauss = std::exp(-4 * std::log(2.0) * u * u);
  return 0.5 * lorentz + 0.5 * gauss;
}

// 2theta (degrees) of the K-alpha2 line of a K-alpha1 line at twoTheta1, by Bragg's law, for the
// line ratio lambda2 / lambda1 (Cu by default).
inline double Kalpha2Position(double twoTheta1, double lineRatio = kLambda2 / kLambda1) {
  const double s = std::sin(twoTheta1 * kPi / 360) * lineRatio;
  return std::asin(s) * 360 / kPi;
}

// The five strips, each called as its dialog calls it, on a common footing.
enum class Strip { Rachinger, Ladell, SingleLine, Keld, KeldFast };

inline const char* Name(Strip s) {
  switch (s) {
    case Strip::Rachinger: return "Rachinger";
    case Strip::Ladell: return "Ladell";
    case Strip::SingleLine: return "SingleLine";
    case Strip::Keld: return "Keld";
    case Strip::KeldFast: return "KeldFast";
  }
  return "";
}

// Parameters of one strip call: ratio as a fraction, bar count (Ladell, KELD, KELD fast),
// satellite flag (KELD), anode index (Rachinger).
struct StripArgs {
  double ratio = 0.49;
  int16_t count = 7;
  int16_t satellite = 0;
  int16_t anode = processing::kRachingerCu;
};

inline processing::Outcome RunStrip(Strip s, const Pattern& p, Points& out,
                                    const StripArgs& a = {}) {
  using namespace processing;
  switch (s) {
    case Strip::Rachinger:
      return RachingerStrip(p.XX, p.y, out, p.npts, p.step, static_cast<float>(a.ratio), a.anode);
    case Strip::Ladell: return LadellStrip(p.XX, p.y, out, p.npts, p.step, a.count);
    case Strip::SingleLine: return SingleLineStrip(p.XX, p.y, a.ratio, out, p.npts, p.step);
    case Strip::Keld: return KeldStrip(p.XX, p.y, out, p.npts, p.step, a.ratio, a.count, a.satellite);
    case Strip::KeldFast: return KeldFastStrip(p.XX, p.y, out, p.npts, p.step, a.ratio, a.count);
  }
  return {};
}

}  // namespace kestrel::kalpha_test
