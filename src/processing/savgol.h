// Savitzky-Golay coefficients, smoothing and derivatives, and the small integer minimum.
#pragma once

#include <cstdint>

#include "platform/array1.h"
#include "processing/outcome.h"
#include "store/state.h"

namespace kestrel::processing {

inline constexpr long kCoefTableSize = 105;  // entries of SGCoef: the longest kernel (points)
using CoefTable = Array1<float, kCoefTableSize>;

inline constexpr const char* kMsgSavgolBadArgs = "Bad arges in Savgol. Redo select!";

// The smaller of two integers: b when b < a, otherwise a.
int16_t IMin(int16_t a, int16_t b);

// Fills c with the Savitzky-Golay coefficients of a window of nl points left and nr points
// right of the centre, polynomial order m and derivative order ld: for k = -nl..nr,
// c(k + nr + 1) weighs the point k places to the right; c(1..np) is cleared first. For ld = 0
// the weights give the fitted value, for ld >= 1 the ld-th polynomial coefficient (the ld-th
// derivative per point divided by ld!). Moments and solve in double precision, coefficients
// stored in single precision.
// Refusals (c unchanged): np < nl + nr + 1, nl < 1, nr < 1, ld < 0, ld > m, m > 10 or
// nl + nr < m give kMsgSavgolBadArgs; an uncentred window (nl != nr) and np above the table
// give a message naming the limit.
Outcome Savgol(CoefTable& c, int16_t np, int16_t nl, int16_t nr, int16_t ld, int16_t m);

// Smooths source(1..Npts) into result(1..Npts) with the Savitzky-Golay weights of a centred
// window of np points and polynomial order m (coefficients left in SGCoef); the first and last
// half-window points use the weights whose points exist, renormalised to their sum. Refuses the
// arguments Savgol refuses and a pattern shorter than the window, changing nothing.
Outcome SavgolSmooth(const Curve& source, Curve& result, int16_t np, int16_t m);

// Savitzky-Golay smoothing (ld = 0) or ld-th derivative coefficient (per point, divided by ld!)
// of source(1..Npts) into result(1..Npts) by direct convolution over a centred window of np
// points with polynomial order m; the half-window points at each end copy the nearest computed
// point. Refusals as SavgolSmooth.
Outcome SavgolDeriv(const Curve& source, Curve& result, int16_t np, int16_t m, int16_t ld);

}  // namespace kestrel::processing
