// Fast Fourier transform of a power-of-two sequence, the overflow-safe vector length, and the
// even sequence that the Fourier view transforms.
#pragma once

#include <cstdint>

#include "platform/array1.h"
#include "processing/outcome.h"
#include "store/state.h"

namespace kestrel::processing {

inline constexpr double kTwoPi = 6.283185306;    // the transform's value of 2*pi (radians)
inline constexpr int32_t kMaxFFTLength = 32768;  // longest transform (15000-point pattern)

// Length of the vector (a, b), sqrt(a^2 + b^2), without overflow. When |a| is 0 or below |b|
// and neither exceeds 1e-40 the length is taken as 0 (so Hypot(0, 1e-41) = 0 but
// Hypot(1e-41, 0) = 1e-41).
double Hypot(double a, double b);

// Discrete Fourier transform of the sequence (inRe(n + 1), inIm(n + 1)), n = 0..N-1, into
// (outRe, outIm): forward X(k) = sum x(n) exp(-i 2pi k n / N) when inverse is 0, inverse
// X(k) = (1/N) sum x(n) exp(+i 2pi k n / N) otherwise. The input arrays are the work space:
// on return they hold the twiddle table w^k (ampPhase 0) or the amplitude and the phase in
// degrees of each output point (ampPhase not 0; phase = atan(Im/Re), no quadrant, 0 when
// |Re| <= 1e-40). N must be a power of two from 2 to 32768 with M = log2 N, and every array must
// cover 1..N; otherwise the call is refused and nothing changes.
Outcome FFT(DynArray1<double>& inRe, DynArray1<double>& inIm, int32_t N, int16_t M,
            DynArray1<double>& outRe, DynArray1<double>& outIm, int16_t inverse,
            int16_t ampPhase);

// Transform length for a pattern of npts points: the smallest power of two N = 2^M strictly
// above 2 * npts (1000 points give 2048, 1024 points give 4096). Integer arithmetic.
void FourierLength(long npts, int16_t& M, int32_t& N);

// Prepares the curve y(1..Npts) for the Fourier view: re and im are re-dimensioned to 1..N and
// cleared, re(i) = y(i) for i = 1..Npts and re(N + 2 - k) = y(k) for k = 2..Npts (the curve
// mirrored about its first point, zeros between), im stays 0. Refuses a pattern of fewer than
// 2 points.
Outcome FFTPrepare(const Curve& y, DynArray1<double>& re, DynArray1<double>& im, int16_t& M,
                   int32_t& N);

}  // namespace kestrel::processing
