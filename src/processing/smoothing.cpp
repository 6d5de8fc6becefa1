// Binomial smoothing with renormalised ends, and Fourier-filter smoothing.
#include "processing/smoothing.h"

#include <cmath>
#include <string>
#include <vector>

#include "processing/fft.h"
#include "processing/savgol.h"

namespace kestrel::processing {

// Binomial weights as a smoothing kernel: P. Marchand and L. Marmet, "Binomial smoothing
// filter: a way to avoid some pitfalls of least-squares polynomial smoothing", Rev. Sci.
// Instrum. 54 (1983) 1034-1041.
Outcome BinomSmooth(const Curve& source, Curve& destination, int16_t m) {
  if (m < 3 || m > kCoefTableSize || m % 2 == 0) {
    return Refuse("Binomial smoothing: the point count " + std::to_string(m) +
                  " must be odd, from 3 to " + std::to_string(kCoefTableSize) + ".");
  }
  const long npts = S().Npts;
  if (const std::string problem = PatternLengthProblem(npts, m, "Binomial smoothing");
      !problem.empty()) {
    return Refuse(problem);
  }
  const long n = (m - 1) / 2;

  // Weights C(m-1, k-1) / 2^(m-1), in single precision.
  CoefTable& w = S().SGCoef;
  const float p = std::ldexp(1.0f, 1 - m);
  for (long i = 1; i <= m - 1; ++i) {
    float c = 1;
    for (long j = 1; j <= i; ++j) c = c * static_cast<float>(m - j) / static_cast<float>(j);
    w(i + 1) = p * c;
  }
  w(1) = w(m);

  std::vector<float> out(static_cast<std::size_t>(npts) + 1, 0.0f);
  for (long j = n + 1; j <= npts - n; ++j) {
    float s = 0;
    for (long k = 1; k <= m; ++k) s = s + source(j - n - 1 + k) * w(k);
    out[static_cast<std::size_t>(j)] = s;
  }
  // Ends: the kernel cut to the points that exist and renormalised (the weights are positive).
  auto cut = [&](long j, long first, long last) {
    float weighted = 0;
    float total = 0;
    for (long k = first; k <= last; ++k) {
      weighted = weighted + w(k) * source(j - n - 1 + k);
      total = total + w(k);
    }
    out[static_cast<std::size_t>(j)] = weighted / total;
  };
  for (long j = 1; j <= n; ++j) cut(j, n + 2 - j, m);
  for (long j = npts - n + 1; j <= npts; ++j) cut(j, 1, npts - j + n + 1);

  for (long j = 1; j <= npts; ++j) destination(j) = out[static_cast<std::size_t>(j)];
  return {};
}

Outcome FourierSmooth(const Curve& source, Curve& destination, int16_t type, float w) {
  if (type != kTrapezoidFilter && type != kGaussianFilter) {
    return Refuse("Fourier filter: the filter type " + std::to_string(type) +
                  " must be 1 (trapezoid) or 2 (Gaussian).");
  }
  if (!(w > 0) || !std::isfinite(w)) {
    return Refuse("Fourier filter: the peak width must be greater than 0.");
  }
  const float step = S().StepSize;
  if (step == 0 || !std::isfinite(step)) {
    return Refuse("Fourier filter: the step size of the pattern must not be 0.");
  }
  const long npts = S().Npts;
  if (const std::string problem = PatternLengthProblem(npts, 2, "Fourier filter");
      !problem.empty()) {
    return Refuse(problem);
  }
  int16_t M = 0;
  int32_t N = 0;
  FourierLength(npts, M, N);

  // End-point line and the even, zero-ended sequence of what lies above it.
  const double first = source(1);
  const double last = source(npts);
  std::vector<double> line(static_cast<std::size_t>(npts) + 1, 0.0);
  for (long i = 1; i <= npts; ++i) {
    line[static_cast<std::size_t>(i)] =
        first + static_cast<double>(i - 1) * (last - first) / static_cast<double>(npts - 1);
  }
  DynArray1<double> re(N), im(N), outRe(N), outIm(N);
  for (long i = 1; i <= npts; ++i) re(i) = source(i) - line[static_cast<std::size_t>(i)];
  for (long i = 2; i <= npts; ++i) re(N + 2 - i) = re(i);

  if (Outcome forward = FFT(re, im, N, M, outRe, outIm, 0, 0); !forward) return forward;

  // Window weight of spectrum entry k (frequency (k - 1) / (N * step) cycles per x unit).
  long K = 0;
  long U = 0;
  if (type == kTrapezoidFilter) {
    const float cutoff = static_cast<float>(npts) * step / w;
    if (cutoff >= static_cast<float>(npts)) {
      K = npts;  // every K from npts up weighs the spectrum alike
    } else if (cutoff > 0) {
      K = static_cast<long>(std::floor(cutoff));
    }
    U = 2 * K < npts ? 2 * K : npts;
  }
  const double ln2 = std::log(2.0);
  auto weight = [&](long k) -> double {
    if (type == kTrapezoidFilter) {
      if (k >= U) return 0;
      if (k <= K) return 1;
      return 2 - static_cast<double>(k) / static_cast<double>(K);
    }
    if (k > npts) return 0;
    const double x = static_cast<double>(k - 1) * w / (static_cast<double>(step) * N);
    return std::exp(-4 * ln2 * x * x);
  };
  for (long k = 1; k <= N / 2 + 1; ++k) re(k) = weight(k) * outRe(k);
  for (long k = 2; k <= N / 2; ++k) re(N + 2 - k) = re(k);
  im.fill(0);

  if (Outcome back = FFT(re, im, N, M, outRe, outIm, 1, 0); !back) return back;
  for (long i = 1; i <= npts; ++i) {
    destination(i) = static_cast<float>(outRe(i) + line[static_cast<std::size_t>(i)]);
  }
  return {};
}

}  // namespace kestrel::processing
