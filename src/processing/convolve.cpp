// Sliding weighted sums, a block of outputs accumulated together so the loop runs on vectors.
#include "processing/convolve.h"

#include "processing/vectorclones.h"

namespace kestrel::processing {

KESTREL_VECTOR_CLONES
void SlidingSums(const float* __restrict x, const float* __restrict weight, long taps,
                 float* __restrict out, long count) {
  // Each output keeps its own accumulator and adds its products in the order t = 0, 1, ..;
  // only the outputs are interleaved.
  constexpr long kBlock = 32;
  long i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    float sum[kBlock] = {};
    for (long t = 0; t < taps; ++t) {
      const float w = weight[t];
      const float* xs = x + i + t;
      for (long b = 0; b < kBlock; ++b) sum[b] = sum[b] + w * xs[b];
    }
    for (long b = 0; b < kBlock; ++b) out[i + b] = sum[b];
  }
  for (; i < count; ++i) {
    float sum = 0;
    for (long t = 0; t < taps; ++t) sum = sum + weight[t] * x[i + t];
    out[i] = sum;
  }
}

}  // namespace kestrel::processing
