// Pattern builders of the smoothing, derivative, Fourier and background dialog tests: every curve
// filled by its own rule.
#pragma once

#include <functional>

#include <cmath>
#include <cstdint>

#include "store/state.h"

namespace kestrel::testing {

// A pattern of npts points at step 0.02 from 20 degrees; every curve filled by its own rule.
struct CurveRules {
  std::function<float(long)> Yint, YYS, YYR, YYC, YYK, YYA;
};

inline void FillPattern(int16_t npts, const CurveRules& rules) {
  State& s = S();
  s.Npts = npts;
  s.StepSize = 0.02f;
  for (long i = 1; i <= npts; ++i) {
    s.XX(i) = 20.0f + 0.02f * static_cast<float>(i - 1);
    s.Yint(i) = rules.Yint ? rules.Yint(i) : 0.0f;
    s.YYS(i) = rules.YYS ? rules.YYS(i) : 0.0f;
    s.YYR(i) = rules.YYR ? rules.YYR(i) : 0.0f;
    s.YYC(i) = rules.YYC ? rules.YYC(i) : 0.0f;
    s.YYK(i) = rules.YYK ? rules.YYK(i) : 0.0f;
    s.YYA(i) = rules.YYA ? rules.YYA(i) : 0.0f;
  }
}

// Every curve a different constant (Yint 100, YYS 200, YYR 300, YYC 400, YYK 500, YYA 600), so
// a smoothing's result tells which curve it read.
inline void FillConstantPattern(int16_t npts = 200) {
  auto constant = [](float v) { return [v](long) { return v; }; };
  FillPattern(npts, {constant(100), constant(200), constant(300), constant(400), constant(500),
                     constant(600)});
}

// A noisy pattern with two peaks: flat where the two smoothings agree, far apart on the peaks.
inline void FillNoisyPeaks() {
  FillPattern(300, {[](long i) {
                      const double x = static_cast<double>(i);
                      return static_cast<float>(100.0 + 15.0 * std::sin(x * 2.1) +
                                                900.0 * std::exp(-0.5 * (x - 100) * (x - 100) / 4.0) +
                                                400.0 * std::exp(-0.5 * (x - 200) * (x - 200) / 9.0));
                    },
                    {}, {}, {}, {}, {}});
}

}  // namespace kestrel::testing
