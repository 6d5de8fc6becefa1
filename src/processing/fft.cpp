// Fast Fourier transform (radix 2, decimation in time) and the Fourier view's preparation.
#include "processing/fft.h"

#include <cmath>
#include <string>

namespace kestrel::processing {

double Hypot(double a, double b) {
  const double c = std::fabs(a);
  const double d = std::fabs(b);
  if (c != 0 && c >= d) {
    const double r = d / c;
    return c * std::sqrt(r * r + 1);
  }
  if (d > 1e-40 || c > 1e-40) {
    const double r = c / d;  // here c < d, so d > 0
    return d * std::sqrt(r * r + 1);
  }
  return 0;
}

namespace {

bool Covers(const DynArray1<double>& a, int32_t n) { return a.lo() <= 1 && a.hi() >= n; }

// Pointer to element 1 of an array that covers 1..n: p[i - 1] is element i.
double* One(DynArray1<double>& a) { return a.data() + (1 - a.lo()); }

}  // namespace

// Iterative radix-2 transform after J. W. Cooley and J. W. Tukey, "An algorithm for the machine
// calculation of complex Fourier series", Math. Comput. 19 (1965) 297-301. The twiddle factors
// are formed by recurrence and each complex product takes three real multiplications.
Outcome FFT(DynArray1<double>& inRe, DynArray1<double>& inIm, int32_t N, int16_t M,
            DynArray1<double>& outRe, DynArray1<double>& outIm, int16_t inverse,
            int16_t ampPhase) {
  const bool power_of_two = N >= 2 && N <= kMaxFFTLength && (N & (N - 1)) == 0;
  if (!power_of_two || M < 1 || M > 15 || (int32_t{1} << M) != N) {
    return Refuse("Fourier transform: the length " + std::to_string(N) +
                  " must be a power of two from 2 to " + std::to_string(kMaxFFTLength) +
                  " with its exponent " + std::to_string(M) + ".");
  }
  if (!Covers(inRe, N) || !Covers(inIm, N) || !Covers(outRe, N) || !Covers(outIm, N)) {
    return Refuse("Fourier transform: every array must hold the points 1 to " +
                  std::to_string(N) + ".");
  }
  double* wr = One(inRe);
  double* wi = One(inIm);
  double* xr = One(outRe);
  double* xi = One(outIm);

  // 1. Bit-reversed copy.
  for (int32_t i = 0; i < N; ++i) {
    int32_t r = 0;
    int32_t b = i;
    for (int k = 0; k < M; ++k) {
      r = 2 * r + (b % 2);
      b /= 2;
    }
    xr[i] = wr[r];
    xi[i] = wi[r];
  }

  // 2. Twiddle table w^k, k = 0..N-1, in the input arrays.
  wr[0] = 1;
  wi[0] = 0;
  wr[1] = std::cos(kTwoPi / N);
  wi[1] = -std::sin(kTwoPi / N);
  if (inverse != 0) wi[1] = -wi[1];
  {
    const double c = wr[1];
    const double d = wi[1];
    for (int32_t j = 2; j < N; ++j) {
      const double a = wr[j - 1];
      const double b = wi[j - 1];
      const double p = a * c;
      const double q = b * d;
      wr[j] = p - q;
      wi[j] = (c + d) * (a + b) - p - q;
    }
  }

  // 3. First stage: pairs.
  for (int32_t j = 0; j < N; j += 2) {
    const double g = xr[j];
    const double m = xi[j];
    xr[j] = xr[j + 1] + g;
    xi[j] = xi[j + 1] + m;
    xr[j + 1] = g - xr[j + 1];
    xi[j + 1] = m - xi[j + 1];
  }

  // 4. Further stages.
  int32_t f = 2;
  int32_t l = N / 2;
  for (int stage = 2; stage <= M; ++stage) {
    const int32_t h = 2 * f;
    l /= 2;
    for (int32_t o = 0; o < N; o += h) {
      for (int32_t j = 0; j < f; ++j) {
        const int32_t a = o + j;
        const int32_t b = a + f;
        const double c = wr[j * l];
        const double d = wi[j * l];
        const double p = xr[b] * c;
        const double q = xi[b] * d;
        const double tr = p - q;
        const double ti = (c + d) * (xr[b] + xi[b]) - p - q;
        xr[b] = xr[a] - tr;
        xi[b] = xi[a] - ti;
        xr[a] = xr[a] + tr;
        xi[a] = xi[a] + ti;
      }
    }
    f = h;
  }

  // 5. Inverse scaling.
  if (inverse != 0) {
    for (int32_t j = 0; j < N; ++j) {
      xr[j] /= N;
      xi[j] /= N;
    }
  }

  // 6. Amplitude and phase (degrees, no quadrant: the Fourier file keeps this convention).
  if (ampPhase != 0) {
    for (int32_t j = 0; j < N; ++j) {
      wr[j] = Hypot(xr[j], xi[j]);
      wi[j] = std::fabs(xr[j]) > 1e-40 ? std::atan(xi[j] / xr[j]) * 360 / kTwoPi : 0;
    }
  }
  return {};
}

void FourierLength(long npts, int16_t& M, int32_t& N) {
  int16_t m = 0;
  int32_t n = 1;
  while (n <= 2 * npts) {
    n *= 2;
    ++m;
  }
  M = m;
  N = n;
}

Outcome FFTPrepare(const Curve& y, DynArray1<double>& re, DynArray1<double>& im, int16_t& M,
                   int32_t& N) {
  const long npts = S().Npts;
  if (const std::string problem = PatternLengthProblem(npts, 2, "Fourier transform");
      !problem.empty()) {
    return Refuse(problem);
  }
  int16_t m = 0;
  int32_t n = 0;
  FourierLength(npts, m, n);
  re.redim(n);
  im.redim(n);
  for (long i = 1; i <= npts; ++i) re(i) = y(i);
  for (long k = 2; k <= npts; ++k) re(n + 2 - k) = y(k);
  M = m;
  N = n;
  return {};
}

}  // namespace kestrel::processing
