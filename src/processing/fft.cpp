// Fast Fourier transform (radix 2, decimation in time, plans kept per length) and the Fourier
// view's preparation.
#include "processing/fft.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "processing/vectorclones.h"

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

// What a transform of one length and direction needs, computed once and kept: the twiddle table
// w^k, k = 0..N-1, exactly as the recurrence forms it; the bit-reversal permutation; and for the
// stage of half-length f (f = 2, 4, .., N/2) its twiddles w^(j N / 2f), j = 0..f-1, stored
// contiguously from index f.
struct Plan {
  std::vector<double> wr, wi;
  std::vector<int32_t> reversed;
  std::vector<double> c, d;
};

Plan MakePlan(int32_t N, int16_t M, bool inverse) {
  Plan p;
  const auto n = static_cast<std::size_t>(N);
  p.wr.assign(n, 0.0);
  p.wi.assign(n, 0.0);
  p.wr[0] = 1;
  p.wi[0] = 0;
  p.wr[1] = std::cos(kTwoPi / N);
  p.wi[1] = -std::sin(kTwoPi / N);
  if (inverse) p.wi[1] = -p.wi[1];
  const double c = p.wr[1];
  const double d = p.wi[1];
  for (std::size_t j = 2; j < n; ++j) {
    const double a = p.wr[j - 1];
    const double b = p.wi[j - 1];
    const double pr = a * c;
    const double q = b * d;
    p.wr[j] = pr - q;
    p.wi[j] = (c + d) * (a + b) - pr - q;
  }
  p.reversed.assign(n, 0);
  for (int32_t i = 1; i < N; ++i) {
    // r(i) = r(i / 2) / 2 with the low bit of i moved to the top.
    p.reversed[static_cast<std::size_t>(i)] =
        (p.reversed[static_cast<std::size_t>(i >> 1)] >> 1) | ((i & 1) << (M - 1));
  }
  p.c.assign(n, 0.0);
  p.d.assign(n, 0.0);
  for (int32_t f = 2; f < N; f *= 2) {
    const int32_t l = N / (2 * f);
    for (int32_t j = 0; j < f; ++j) {
      const auto at = static_cast<std::size_t>(f + j);
      const auto k = static_cast<std::size_t>(j * l);
      p.c[at] = p.wr[k];
      p.d[at] = p.wi[k];
    }
  }
  return p;
}

// The plan of a length and direction, made on first use; plans are never changed afterwards.
const Plan& PlanFor(int32_t N, int16_t M, bool inverse) {
  static std::mutex guard;
  static std::unique_ptr<const Plan> plans[2][16];
  std::lock_guard<std::mutex> lock(guard);
  std::unique_ptr<const Plan>& slot = plans[inverse ? 1 : 0][M];
  if (!slot) slot = std::make_unique<const Plan>(MakePlan(N, M, inverse));
  return *slot;
}

// Bit-reversed copy of the input together with the first two stages, four outputs at a time.
// The twiddles of the second stage are w^0 and w^(N/4).
KESTREL_VECTOR_CLONES
void FirstStages(const double* __restrict inRe, const double* __restrict inIm,
                 const int32_t* __restrict reversed, int32_t N, double c0, double d0,
                 double c1, double d1, double* __restrict xr, double* __restrict xi) {
  for (int32_t g = 0; g < N; g += 4) {
    double r[4], i[4];
    for (int k = 0; k < 4; ++k) {
      r[k] = inRe[reversed[g + k]];
      i[k] = inIm[reversed[g + k]];
    }
    // Stage 1: pairs (0, 1) and (2, 3).
    for (int k = 0; k < 4; k += 2) {
      const double gr = r[k];
      const double gi = i[k];
      r[k] = r[k + 1] + gr;
      i[k] = i[k + 1] + gi;
      r[k + 1] = gr - r[k + 1];
      i[k + 1] = gi - i[k + 1];
    }
    // Stage 2: (0, 2) with w^0 and (1, 3) with w^(N/4).
    const double cs[2] = {c0, c1};
    const double ds[2] = {d0, d1};
    for (int k = 0; k < 2; ++k) {
      const int a = k;
      const int b = k + 2;
      const double p = r[b] * cs[k];
      const double q = i[b] * ds[k];
      const double tr = p - q;
      const double ti = (cs[k] + ds[k]) * (r[b] + i[b]) - p - q;
      r[b] = r[a] - tr;
      i[b] = i[a] - ti;
      r[a] = r[a] + tr;
      i[a] = i[a] + ti;
    }
    for (int k = 0; k < 4; ++k) {
      xr[g + k] = r[k];
      xi[g + k] = i[k];
    }
  }
}

constexpr int32_t kReversed3[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // three bits reversed

// One butterfly: (a, b) <- (a + w b, a - w b), the product by three multiplications.
[[gnu::always_inline]] inline void Butterfly(double& ar, double& ai, double& br, double& bi,
                                             double c, double d) {
  const double p = br * c;
  const double q = bi * d;
  const double tr = p - q;
  const double ti = (c + d) * (br + bi) - p - q;
  br = ar - tr;
  bi = ai - ti;
  ar = ar + tr;
  ai = ai + ti;
}

// The first three stages on tiles of 8 x 8 points (N >= 64). With the index split as (a, m, k),
// a the top three bits and k the bottom three, output point (a, m, k) is input point
// (r(k), r(m), r(a)) (r: bits reversed): for fixed m and k the eight points a = 0..7 are one
// input cache line. The stages of half-length 1, 2 and 4 combine points of equal a and m, so
// they run on those lines side by side, eight points a at a time; the tile is then written out
// line by line.
KESTREL_VECTOR_CLONES
void FirstThreeStages(const double* __restrict inRe, const double* __restrict inIm,
                      const int32_t* __restrict reversed, int32_t N, int16_t M,
                      const double* __restrict c, const double* __restrict d,
                      double* __restrict xr, double* __restrict xi) {
  const int shift = M - 3;
  for (int32_t m = 0; m < (N >> 6); ++m) {
    const int32_t from = reversed[m << 3];  // r(m), in its place
    double vr[8][8], vi[8][8];               // [k][a]
    for (int32_t k = 0; k < 8; ++k) {
      const double* lineRe = inRe + (static_cast<int32_t>(kReversed3[k]) << shift) + from;
      const double* lineIm = inIm + (static_cast<int32_t>(kReversed3[k]) << shift) + from;
      for (int32_t a = 0; a < 8; ++a) {
        vr[k][a] = lineRe[kReversed3[a]];
        vi[k][a] = lineIm[kReversed3[a]];
      }
    }
    for (int32_t k = 0; k < 8; k += 2) {
      for (int32_t a = 0; a < 8; ++a) {
        const double gr = vr[k][a];
        const double gi = vi[k][a];
        vr[k][a] = vr[k + 1][a] + gr;
        vi[k][a] = vi[k + 1][a] + gi;
        vr[k + 1][a] = gr - vr[k + 1][a];
        vi[k + 1][a] = gi - vi[k + 1][a];
      }
    }
    for (int32_t k : {0, 1, 4, 5}) {
      const double cw = c[2 + k % 4];
      const double dw = d[2 + k % 4];
      for (int32_t a = 0; a < 8; ++a) {
        Butterfly(vr[k][a], vi[k][a], vr[k + 2][a], vi[k + 2][a], cw, dw);
      }
    }
    for (int32_t k = 0; k < 4; ++k) {
      const double cw = c[4 + k];
      const double dw = d[4 + k];
      for (int32_t a = 0; a < 8; ++a) {
        Butterfly(vr[k][a], vi[k][a], vr[k + 4][a], vi[k + 4][a], cw, dw);
      }
    }
    for (int32_t a = 0; a < 8; ++a) {
      double* outRe = xr + (a << shift) + (m << 3);
      double* outIm = xi + (a << shift) + (m << 3);
      for (int32_t k = 0; k < 8; ++k) {
        outRe[k] = vr[k][a];
        outIm[k] = vi[k][a];
      }
    }
  }
}

// The stages of half-length f and 2f in one pass over the data: each group of four points
// (o + j, o + j + f, o + j + 2f, o + j + 3f) goes through both stages while in registers. The
// points are taken kBlock at a time (kBlock divides f), a loop the compiler turns into vector
// instructions.
template <int32_t kBlock>
[[gnu::always_inline]] inline void TwoStagesBlocked(double* __restrict xr, double* __restrict xi, int32_t N, int32_t f,
                             const double* __restrict c, const double* __restrict d) {
  const double* c1 = c + f;
  const double* d1 = d + f;
  const double* c2 = c + 2 * f;
  const double* d2 = d + 2 * f;
  for (int32_t o = 0; o < N; o += 4 * f) {
    for (int32_t j0 = 0; j0 < f; j0 += kBlock) {
      double* r0 = xr + o + j0;
      double* i0 = xi + o + j0;
      double* r1 = r0 + f;
      double* i1 = i0 + f;
      double* r2 = r0 + 2 * f;
      double* i2 = i0 + 2 * f;
      double* r3 = r0 + 3 * f;
      double* i3 = i0 + 3 * f;
      // The four rows of a block are disjoint (they lie f apart and f >= kBlock).
#pragma GCC ivdep
      for (int32_t b = 0; b < kBlock; ++b) {
        const int32_t j = j0 + b;
        double ar = r0[b], ai = i0[b], br = r1[b], bi = i1[b];
        double er = r2[b], ei = i2[b], gr = r3[b], gi = i3[b];
        Butterfly(ar, ai, br, bi, c1[j], d1[j]);
        Butterfly(er, ei, gr, gi, c1[j], d1[j]);
        Butterfly(ar, ai, er, ei, c2[j], d2[j]);
        Butterfly(br, bi, gr, gi, c2[j + f], d2[j + f]);
        r0[b] = ar;
        i0[b] = ai;
        r1[b] = br;
        i1[b] = bi;
        r2[b] = er;
        i2[b] = ei;
        r3[b] = gr;
        i3[b] = gi;
      }
    }
  }
}

// The stages of half-length f, 2f and 4f in one pass: each group of eight points
// o + j + t f, t = 0..7, goes through the three stages while in registers.
template <int32_t kBlock>
[[gnu::always_inline]] inline void ThreeStagesBlocked(double* __restrict xr,
                                                      double* __restrict xi, int32_t N,
                                                      int32_t f, const double* __restrict c,
                                                      const double* __restrict d) {
  for (int32_t o = 0; o < N; o += 8 * f) {
    for (int32_t j0 = 0; j0 < f; j0 += kBlock) {
      double* p0r = xr + o + j0;
      double* p0i = xi + o + j0;
      double* p1r = p0r + f;
      double* p1i = p0i + f;
      double* p2r = p0r + 2 * f;
      double* p2i = p0i + 2 * f;
      double* p3r = p0r + 3 * f;
      double* p3i = p0i + 3 * f;
      double* p4r = p0r + 4 * f;
      double* p4i = p0i + 4 * f;
      double* p5r = p0r + 5 * f;
      double* p5i = p0i + 5 * f;
      double* p6r = p0r + 6 * f;
      double* p6i = p0i + 6 * f;
      double* p7r = p0r + 7 * f;
      double* p7i = p0i + 7 * f;
      const double* c1 = c + f + j0;
      const double* d1 = d + f + j0;
      const double* c2 = c + 2 * f + j0;
      const double* d2 = d + 2 * f + j0;
      const double* c4 = c + 4 * f + j0;
      const double* d4 = d + 4 * f + j0;
      // The eight rows of a block are disjoint (they lie f apart and f >= kBlock).
#pragma GCC ivdep
      for (int32_t b = 0; b < kBlock; ++b) {
        double r0 = p0r[b], i0 = p0i[b], r1 = p1r[b], i1 = p1i[b];
        double r2 = p2r[b], i2 = p2i[b], r3 = p3r[b], i3 = p3i[b];
        double r4 = p4r[b], i4 = p4i[b], r5 = p5r[b], i5 = p5i[b];
        double r6 = p6r[b], i6 = p6i[b], r7 = p7r[b], i7 = p7i[b];
        Butterfly(r0, i0, r1, i1, c1[b], d1[b]);
        Butterfly(r2, i2, r3, i3, c1[b], d1[b]);
        Butterfly(r4, i4, r5, i5, c1[b], d1[b]);
        Butterfly(r6, i6, r7, i7, c1[b], d1[b]);
        Butterfly(r0, i0, r2, i2, c2[b], d2[b]);
        Butterfly(r1, i1, r3, i3, c2[b + f], d2[b + f]);
        Butterfly(r4, i4, r6, i6, c2[b], d2[b]);
        Butterfly(r5, i5, r7, i7, c2[b + f], d2[b + f]);
        Butterfly(r0, i0, r4, i4, c4[b], d4[b]);
        Butterfly(r1, i1, r5, i5, c4[b + f], d4[b + f]);
        Butterfly(r2, i2, r6, i6, c4[b + 2 * f], d4[b + 2 * f]);
        Butterfly(r3, i3, r7, i7, c4[b + 3 * f], d4[b + 3 * f]);
        p0r[b] = r0;
        p0i[b] = i0;
        p1r[b] = r1;
        p1i[b] = i1;
        p2r[b] = r2;
        p2i[b] = i2;
        p3r[b] = r3;
        p3i[b] = i3;
        p4r[b] = r4;
        p4i[b] = i4;
        p5r[b] = r5;
        p5i[b] = i5;
        p6r[b] = r6;
        p6i[b] = i6;
        p7r[b] = r7;
        p7i[b] = i7;
      }
    }
  }
}

// The stages of half-length f, 2f and 4f (f a multiple of 8).
KESTREL_VECTOR_CLONES
void ThreeStages(double* __restrict xr, double* __restrict xi, int32_t N, int32_t f,
                 const double* __restrict c, const double* __restrict d) {
  ThreeStagesBlocked<8>(xr, xi, N, f, c, d);
}

KESTREL_VECTOR_CLONES
void TwoStages(double* __restrict xr, double* __restrict xi, int32_t N, int32_t f,
               const double* __restrict c, const double* __restrict d) {
  if (f % 8 == 0) {
    TwoStagesBlocked<8>(xr, xi, N, f, c, d);
  } else if (f % 4 == 0) {
    TwoStagesBlocked<4>(xr, xi, N, f, c, d);
  } else {
    TwoStagesBlocked<1>(xr, xi, N, f, c, d);
  }
}

// The stage of half-length f alone (f a multiple of 8, or below 8).
KESTREL_VECTOR_CLONES
void OneStage(double* __restrict xr, double* __restrict xi, int32_t N, int32_t f,
              const double* __restrict c, const double* __restrict d) {
  const double* cf = c + f;
  const double* df = d + f;
  const int32_t block = f % 8 == 0 ? 8 : 1;
  for (int32_t o = 0; o < N; o += 2 * f) {
    for (int32_t j0 = 0; j0 < f; j0 += block) {
      double* ra = xr + o + j0;
      double* ia = xi + o + j0;
      double* rb = ra + f;
      double* ib = ia + f;
      if (block == 8) {
#pragma GCC ivdep
        for (int32_t b = 0; b < 8; ++b) {
          Butterfly(ra[b], ia[b], rb[b], ib[b], cf[j0 + b], df[j0 + b]);
        }
      } else {
        Butterfly(ra[0], ia[0], rb[0], ib[0], cf[j0], df[j0]);
      }
    }
  }
}

[[gnu::always_inline]] inline double PointHypot(double re, double im) {
  const double c = std::fabs(re);
  const double d = std::fabs(im);
  const bool real_larger = c != 0 && c >= d;
  const double big = real_larger ? c : d;
  const double small = real_larger ? d : c;
  const double r = small / big;
  const double h = big * std::sqrt(r * r + 1);
  return real_larger || d > 1e-40 || c > 1e-40 ? h : 0.0;
}

// Calls body(j) for j = 0..n-1, eight at a time where it can: a loop of fixed length over
// independent points, which the compiler turns into vector instructions.
template <typename Body>
[[gnu::always_inline]] inline void ForEachPoint(int32_t n, Body body) {
  int32_t j0 = 0;
  for (; j0 + 8 <= n; j0 += 8) {
#pragma GCC ivdep
    for (int32_t b = 0; b < 8; ++b) body(j0 + b);
  }
  for (; j0 < n; ++j0) body(j0);
}

KESTREL_VECTOR_CLONES
void Scale(double* __restrict xr, double* __restrict xi, int32_t N) {
  const double n = N;
  ForEachPoint(N, [&](int32_t j) {
    xr[j] /= n;
    xi[j] /= n;
  });
}

// Hypot of every point: the same operations as Hypot, without its branches.
KESTREL_VECTOR_CLONES
void Amplitudes(const double* __restrict xr, const double* __restrict xi, int32_t N,
                double* __restrict amp) {
  for (int32_t j0 = 0; j0 < N; j0 += 8) {
    const int32_t block = N - j0 < 8 ? N - j0 : 8;
    if (block == 8) {
#pragma GCC ivdep
      for (int32_t b = 0; b < 8; ++b) amp[j0 + b] = PointHypot(xr[j0 + b], xi[j0 + b]);
    } else {
      for (int32_t b = 0; b < block; ++b) amp[j0 + b] = PointHypot(xr[j0 + b], xi[j0 + b]);
    }
  }
}

// Below this magnitude atan(t) rounds to t itself (t - t^3/3 lies within half a unit in the
// last place of t), so the phase of a nearly real point needs no call of atan.
constexpr double kAtanIsItsArgument = 0x1p-27;

// Phase in degrees of every point: 0 where the real part is at most 1e-40, the ratio Im/Re
// converted where it is below kAtanIsItsArgument, otherwise NaN, left for atan.
KESTREL_VECTOR_CLONES
void Phases(const double* __restrict xr, const double* __restrict xi, int32_t N,
            double* __restrict phase) {
  constexpr double kLeft = std::numeric_limits<double>::quiet_NaN();
  for (int32_t j0 = 0; j0 < N; j0 += 8) {
    const int32_t block = N - j0 < 8 ? N - j0 : 8;
    if (block == 8) {
#pragma GCC ivdep
      for (int32_t b = 0; b < 8; ++b) {
        const double t = xi[j0 + b] / xr[j0 + b];
        const double degrees = std::fabs(t) < kAtanIsItsArgument ? t * 360 / kTwoPi : kLeft;
        phase[j0 + b] = std::fabs(xr[j0 + b]) > 1e-40 ? degrees : 0.0;
      }
    } else {
      for (int32_t b = 0; b < block; ++b) {
        const double t = xi[j0 + b] / xr[j0 + b];
        const double degrees = std::fabs(t) < kAtanIsItsArgument ? t * 360 / kTwoPi : kLeft;
        phase[j0 + b] = std::fabs(xr[j0 + b]) > 1e-40 ? degrees : 0.0;
      }
    }
  }
}

// The transform proper on raw arrays of N points: (inRe, inIm) are read, never written.
void Transform(const Plan& plan, const double* inRe, const double* inIm, int32_t N, int16_t M,
               bool inverse, double* xr, double* xi) {
  if (N == 2) {
    // One stage: the pair.
    const double g = inRe[0], m = inIm[0];
    xr[0] = inRe[1] + g;
    xi[0] = inIm[1] + m;
    xr[1] = g - inRe[1];
    xi[1] = m - inIm[1];
  } else {
    const double* c = plan.c.data();
    const double* d = plan.d.data();
    int stage = 3;
    if (M >= 6) {
      FirstThreeStages(inRe, inIm, plan.reversed.data(), N, M, c, d, xr, xi);
      stage = 4;
    } else {
      FirstStages(inRe, inIm, plan.reversed.data(), N, c[2], d[2], c[3], d[3], xr, xi);
    }
    // Three stages a pass while three are left (stage 4 on: half-lengths from 8).
    if (stage == 4) {
      for (; stage + 2 <= M; stage += 3) ThreeStages(xr, xi, N, int32_t{1} << (stage - 1), c, d);
    }
    for (; stage + 1 <= M; stage += 2) {
      TwoStages(xr, xi, N, int32_t{1} << (stage - 1), c, d);
    }
    if (stage == M) OneStage(xr, xi, N, int32_t{1} << (stage - 1), c, d);
  }
  if (inverse) Scale(xr, xi, N);
}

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
  const Plan& plan = PlanFor(N, M, inverse != 0);
  Transform(plan, wr, wi, N, M, inverse != 0, xr, xi);

  const auto n = static_cast<std::size_t>(N);
  if (ampPhase == 0) {
    // The input arrays end up holding the twiddle table.
    std::memcpy(wr, plan.wr.data(), n * sizeof(double));
    std::memcpy(wi, plan.wi.data(), n * sizeof(double));
    return {};
  }
  // Amplitude and phase (degrees, no quadrant: the Fourier file keeps this convention).
  Amplitudes(xr, xi, N, wr);
  Phases(xr, xi, N, wi);
  for (int32_t j = 0; j < N; ++j) {
    if (std::isnan(wi[j])) wi[j] = std::atan(xi[j] / xr[j]) * 360 / kTwoPi;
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
