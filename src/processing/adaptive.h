// Adaptive smoothing: a heavy binomial and a light Savitzky-Golay smoothing blended point by
// point by how far they differ against a noise level.
#pragma once

#include <cstdint>

#include "processing/outcome.h"
#include "store/state.h"

namespace kestrel::processing {

inline constexpr int16_t kMaxAdaptivePoints = 35;  // 3 * points must fit the 105-entry table

// Smooths source(1..Npts) into result(1..Npts): a = binomial smoothing over 3m points, b =
// Savitzky-Golay smoothing over m points with order 2; D(i) = b(i) - a(i), dmax = max |D|;
// differences below the noise level d are set to 0, and result(i) = a(i) + (b(i) - a(i)) *
// (D(i) / dmax)^2. The thresholded difference is left in the shared curve YYD; where the two
// smoothings agree everywhere (dmax = 0) the result is a. The source may be the result curve.
// Refuses m above 35 and whatever the two smoothings refuse (their messages), changing nothing.
Outcome AdaptiveSmooth(const Curve& source, Curve& result, int16_t m, float d);

}  // namespace kestrel::processing
