// Automatic peak searches (Simple Peak, Zero Convolution, 2nd Derivative, Test) and peak widths.
#pragma once

#include <cstdint>

#include "store/state.h"

namespace kestrel::processing {

// How a search ended. Done and NoPeak leave a valid list (NoPeak: empty, message shown where the
// search has one); Failed means the search was refused or stopped with its message and the list
// does not belong to the curve.
// Stopped: the search ended early with its own message; the entries registered so far belong
// to the searched curve. Failed: nothing searched, or the list does not belong to the curve.
enum class SearchStatus { Done, NoPeak, Stopped, Failed };

// Simple Peak: window maxima above intensityLimit x source maximum.
SearchStatus PeakSearch1(const Curve& source, int16_t pointCount, float intensityLimit);
// Zero Convolution: maxima of the zero-sum triangular convolution, written into result.
SearchStatus PeakSearchZC(const Curve& source, Curve& result, int16_t pointCount,
                          float intensityLimit, float areaLimit);
// 2nd Derivative: minima of the Savitzky-Golay second derivative, written into YYD.
SearchStatus PeakSearch2(const Curve& source, int16_t pointCount, float intensityLimit,
                         float derivLimit);
// Test: rises above the noise level of the 9-point smoothed curve, written into YYS.
SearchStatus PeakSearch3(const Curve& source, float noiseFactor, float intensityLimit,
                         float areaLimit);
// The top of the parabola through the points before, at and after a found peak, given as the
// values there; `position` (x of the middle point) and `height` move to the vertex. A parabola
// that opens upward or is straight has no top: both stay as they are and the result is false.
bool ParabolicTop(double before, double at, double after, double step, float& position, float& height);

// Full width at half maximum of peak-list entries 1..n on the given curve.
void CalcFWHM(const Curve& y, int16_t n);

}  // namespace kestrel::processing
