// Sonneveld background: pickup points, repeated smoothing passes, linear join.
#include "processing/background.h"

#include <string>
#include <vector>

namespace kestrel::processing {

// E. J. Sonneveld and J. W. Visser, "Automatic collection of powder data from photographs",
// J. Appl. Cryst. 8 (1975) 1-7.
Outcome BackgrndSub(const Curve& source, Curve& background, int16_t n, int16_t m) {
  const long npts = S().Npts;
  if (n < 3 || n > kMaxPickupPoints) {
    return Refuse("Sonneveld background: the pickup count " + std::to_string(n) +
                  " must be from 3 to " + std::to_string(kMaxPickupPoints) + ".");
  }
  if (npts > kMaxPoints) return Refuse(PatternLengthProblem(npts, n, "Sonneveld background"));
  if (n > npts) {
    return Refuse("Sonneveld background: the pickup count " + std::to_string(n) +
                  " must not exceed the " + std::to_string(npts) + " points of the pattern.");
  }
  const long a = npts / n;  // spacing of the pickup points, at least 1

  // 1. Pickup values P(1..n+1): every a-th point from the first, and the last point.
  std::vector<float> P(static_cast<std::size_t>(n) + 2, 0.0f);
  for (long i = 1; i <= n; ++i) P[static_cast<std::size_t>(i)] = source((i - 1) * a + 1);
  P[static_cast<std::size_t>(n) + 1] = source(npts);

  // 2. Passes: a point above the mean of its neighbours sinks to it (left to right, in place);
  // the last slot becomes the mean of the three pickup values before it.
  for (long pass = 1; pass <= m; ++pass) {
    for (long i = 2; i <= n; ++i) {
      const float mean = (P[static_cast<std::size_t>(i - 1)] + P[static_cast<std::size_t>(i + 1)]) / 2;
      if (P[static_cast<std::size_t>(i)] > mean) P[static_cast<std::size_t>(i)] = mean;
    }
    P[static_cast<std::size_t>(n) + 1] =
        (P[static_cast<std::size_t>(n) - 2] + P[static_cast<std::size_t>(n) - 1] +
         P[static_cast<std::size_t>(n)]) / 3;
  }

  // 3. Straight-line join and subtraction.
  std::vector<float> b(static_cast<std::size_t>(npts) + 1, 0.0f);
  std::vector<float> c(static_cast<std::size_t>(npts) + 1, 0.0f);
  const float pn = P[static_cast<std::size_t>(n)];
  const float plast = P[static_cast<std::size_t>(n) + 1];
  for (long j = 1; j <= npts; ++j) {
    const long l = (j - 1) / a;
    const long r = (j - 1) % a;
    float value;
    if (l + 1 <= n) {
      const float left = P[static_cast<std::size_t>(l + 1)];
      if (r == 0) {
        value = left;
      } else {
        const float right = P[static_cast<std::size_t>(l + 2)];
        value = (left * static_cast<float>(a - r) + right * static_cast<float>(r)) /
                static_cast<float>(a);
      }
    } else {
      // Beyond n * a: from P(n), anchored at point n * a, up to P(n + 1) at the last point.
      value = (static_cast<float>(j - n * a) * plast + static_cast<float>(npts - j) * pn) /
              static_cast<float>(npts - n * a);
    }
    b[static_cast<std::size_t>(j)] = value;
    const float difference = source(j) - value;
    c[static_cast<std::size_t>(j)] = difference < 0 ? 0.0f : difference;
  }

  Curve& yyc = S().YYC;
  for (long j = 1; j <= npts; ++j) {
    background(j) = b[static_cast<std::size_t>(j)];
    yyc(j) = c[static_cast<std::size_t>(j)];
  }
  return {};
}

}  // namespace kestrel::processing
