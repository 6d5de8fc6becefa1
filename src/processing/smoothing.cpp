// Binomial smoothing with renormalised ends, and Fourier-filter smoothing.
#include "processing/smoothing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "processing/convolve.h"
#include "processing/fft.h"
#include "processing/savgol.h"
#include "platform/vbtext.h"

namespace kestrel::processing {

namespace {

// The Fourier filter's arrays: the sequence and its transform, and the end-point line.
struct FourierWork {
  DynArray1<double> re, im, outRe, outIm;
  std::vector<double> line;
};

FourierWork& Work() {
  thread_local FourierWork work;
  return work;
}

}  // namespace

// Binomial weights as a smoothing kernel: P. Marchand and L. Marmet, "Binomial smoothing
// filter: a way to avoid some pitfalls of least-squares polynomial smoothing", Rev. Sci.
// Instrum. 54 (1983) 1034-1041.
Outcome BinomSmooth(const Curve& source, Curve& destination, int16_t m) {
  if (m < 3 || m > kCoefTableSize) {
    return Refuse("Binomial smoothing: the point count " + std::to_string(m) +
                  " must be from 3 to " + std::to_string(kCoefTableSize) + ".");
  }
  const long npts = S().Npts;
  if (const std::string problem = PatternLengthProblem(npts, m, "Binomial smoothing");
      !problem.empty()) {
    return Refuse(problem);
  }
  // Points before the centre: (m - 1)/2, an even count rounding half to even, so the window
  // of an even count reaches one point further on one side. `after` is the count behind it.
  const long n = platform::CInt((m - 1) / 2.0);
  const long after = m - 1 - n;

  // Weights C(m-1, k-1) / 2^(m-1), in single precision.
  CoefTable& w = S().SGCoef;
  const float p = std::ldexp(1.0f, 1 - m);
  for (long i = 1; i <= m - 1; ++i) {
    float c = 1;
    for (long j = 1; j <= i; ++j) c = c * static_cast<float>(m - j) / static_cast<float>(j);
    w(i + 1) = p * c;
  }
  w(1) = w(m);

  const float* x = source.data();  // x[i - 1] is source(i); npts is within the curve, checked above
  const float* wk = w.data();      // wk[k - 1] is w(k)
  std::vector<float> out(static_cast<std::size_t>(npts), 0.0f);  // out[j - 1] is point j
  // Interior points n + 1 .. npts - after: their whole window lies within the pattern.
  SlidingSums(x, wk, m, out.data() + n, npts - n - after);
  // Ends: the kernel cut to the points that exist and renormalised (the weights are positive).
  auto cut = [&](long j, long first, long last) {
    float weighted = 0;
    float total = 0;
    for (long k = first; k <= last; ++k) {
      weighted = weighted + wk[k - 1] * x[j - n - 2 + k];
      total = total + wk[k - 1];
    }
    out[static_cast<std::size_t>(j - 1)] = weighted / total;
  };
  for (long j = 1; j <= n; ++j) cut(j, n + 2 - j, m);
  for (long j = std::max(npts - after + 1, n + 1); j <= npts; ++j) cut(j, 1, npts - j + n + 1);

  std::copy(out.begin(), out.end(), destination.data());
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

  // Work arrays kept from call to call (re-dimensioned only when the length changes).
  FourierWork& work = Work();
  if (work.re.count() != N || work.re.lo() != 1) {
    work.re.redim(N);
    work.im.redim(N);
    work.outRe.redim(N);
    work.outIm.redim(N);
  } else {
    work.re.fill(0);
    work.im.fill(0);
  }
  work.line.resize(static_cast<std::size_t>(npts));
  const float* y = source.data();  // y[i - 1] is source(i); npts is within the curve, checked above
  double* line = work.line.data();  // line[i - 1] belongs to point i
  double* re = work.re.data();      // re[k - 1] is re(k), and so on
  const double* outRe = work.outRe.data();

  // End-point line and the even, zero-ended sequence of what lies above it.
  const double first = y[0];
  const double last = y[npts - 1];
  for (long i = 1; i <= npts; ++i) {
    line[i - 1] =
        first + static_cast<double>(i - 1) * (last - first) / static_cast<double>(npts - 1);
  }
  for (long i = 1; i <= npts; ++i) re[i - 1] = y[i - 1] - line[i - 1];
  for (long i = 2; i <= npts; ++i) re[N + 1 - i] = re[i - 1];

  if (Outcome forward = FFT(work.re, work.im, N, M, work.outRe, work.outIm, 0, 0); !forward) {
    return forward;
  }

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
  for (long k = 1; k <= N / 2 + 1; ++k) re[k - 1] = weight(k) * outRe[k - 1];
  for (long k = 2; k <= N / 2; ++k) re[N + 1 - k] = re[k - 1];
  work.im.fill(0);

  if (Outcome back = FFT(work.re, work.im, N, M, work.outRe, work.outIm, 1, 0); !back) {
    return back;
  }
  float* out = destination.data();
  for (long i = 1; i <= npts; ++i) out[i - 1] = static_cast<float>(outRe[i - 1] + line[i - 1]);
  return {};
}

}  // namespace kestrel::processing
