// Binomial smoothing and Fourier-filter smoothing of a pattern curve.
#pragma once

#include <cstdint>

#include "processing/outcome.h"
#include "store/state.h"

namespace kestrel::processing {

// Smooths source(1..Npts) into destination(1..Npts) with the binomial weights
// C(m-1, k-1) / 2^(m-1), k = 1..m (left in SGCoef(1..m)); the first and last (m-1)/2 points use
// the weights whose points exist, renormalised to their sum. m must be odd, 3 to 105, and the
// pattern at least m points long; otherwise the call is refused and nothing changes.
Outcome BinomSmooth(const Curve& source, Curve& destination, int16_t m);

inline constexpr int16_t kTrapezoidFilter = 1;
inline constexpr int16_t kGaussianFilter = 2;

// Low-pass filter in Fourier space: the straight line through the end points is taken out, the
// rest extended by its mirror image to N = 2^M > 2 * Npts and transformed, the spectrum weighted
// by a trapezoid (type 1) or Gaussian (type 2) window whose width follows w (x units: degrees
// 2theta or keV) and StepSize, transformed back, and the line added again into
// destination(1..Npts). Uses work arrays of its own (never the Fourier view). Refuses a type
// other than 1 or 2, a width of 0 or below, a step of 0 and a pattern of fewer than 2 points.
Outcome FourierSmooth(const Curve& source, Curve& destination, int16_t type, float w);

}  // namespace kestrel::processing
