// Adaptive smoothing: binomial and Savitzky-Golay smoothings blended by their difference.
#include "processing/adaptive.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "processing/savgol.h"
#include "processing/smoothing.h"

namespace kestrel::processing {

Outcome AdaptiveSmooth(const Curve& source, Curve& result, int16_t m, float d) {
  if (m > kMaxAdaptivePoints) {
    return Refuse("The number of points must not exceed " + std::to_string(kMaxAdaptivePoints) +
                  ": three times that many binomial weights fill the coefficient table.");
  }
  State& s = S();
  // Both smoothings into work curves first; either may refuse its arguments.
  auto heavy = std::make_unique<Curve>();
  auto light = std::make_unique<Curve>();
  const auto binomPoints = static_cast<int16_t>(3 * m);
  if (Outcome done = BinomSmooth(source, *heavy, binomPoints); !done) return done;
  if (Outcome done = SavgolSmooth(source, *light, m, 2); !done) return done;

  const long n = s.Npts;
  float dmax = 0;
  for (long i = 1; i <= n; ++i) {
    s.YYD(i) = (*light)(i) - (*heavy)(i);
    dmax = std::max(dmax, std::fabs(s.YYD(i)));
  }
  for (long i = 1; i <= n; ++i) {
    if (std::fabs(s.YYD(i)) < d) s.YYD(i) = 0;
  }
  for (long i = 1; i <= n; ++i) {
    const float a = (*heavy)(i);
    if (dmax == 0) {
      // The two smoothings agree everywhere: no weight to form.
      result(i) = a;
      continue;
    }
    const double ratio = static_cast<double>(s.YYD(i) / dmax);
    const float difference = (*light)(i) - a;
    result(i) = static_cast<float>(static_cast<double>(a) + static_cast<double>(difference) * (ratio * ratio));
  }
  return {};
}

}  // namespace kestrel::processing
