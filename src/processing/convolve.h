// Sliding weighted sums: the inner loop shared by the smoothing, derivative and peak-search
// convolutions.
#pragma once

namespace kestrel::processing {

// out[i] = the sum over t = 0, 1, .., taps - 1 (in that order, in single precision, from 0) of
// weight[t] * x[i + t], for i = 0..count - 1: exactly what the plain double loop gives, computed
// for several outputs at once. x holds count + taps - 1 values; out does not overlap x or weight.
void SlidingSums(const float* x, const float* weight, long taps, float* out, long count);

}  // namespace kestrel::processing
