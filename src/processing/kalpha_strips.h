// K-alpha2 strips of an angle-dispersive pattern: Rachinger, Ladell, single line, KELD and
// KELD fast. Each reads x values XX (degrees 2theta) and a source curve, points 1..Npts, and
// rewrites destination points 1..Npts; points above Npts are not touched.
#pragma once

#include <array>
#include <cstdint>

#include "platform/array1.h"
#include "processing/kalpha_kernels.h"
#include "processing/outcome.h"

namespace kestrel::processing {

inline constexpr const char* kMsgStepSize = "Step size must be positive!";
inline constexpr const char* kMsgRatioRange = "Ratio must be between 0 and 100 %!";
inline constexpr const char* kMsgKeldFastBars = "Inputed bar No. is not correct!";
inline constexpr const char* kMsgLadellBars = "Bar number must be 3, 5 or 7!";
inline constexpr const char* kMsgAnode = "Select the radiation type from the list!";

// --- Rachinger ---

// K-alpha1 and K-alpha2 wavelengths (angstrom) of the Rachinger strip, by anode index 0..5.
struct RachingerAnode {
  const char* name;
  double lambda1;
  double lambda2;
};
inline constexpr std::array<RachingerAnode, 6> RachingerAnodes = {{
    {"Cr", 2.28962, 2.29351},
    {"Fe", 1.93597, 1.93991},
    {"Co", 1.78892, 1.79278},
    {"Cu", 1.540598, 1.54433},
    {"Mo", 0.70926, 0.713543},
    {"Ag", 0.559363, 0.563775},
}};
inline constexpr int16_t kRachingerCu = 3;

// --- KELD fast tables ---

struct KeldFastBar {
  double ratio;   // sin(theta') / sin(theta) of the bar's K-alpha1 position
  double weight;  // share of the bar; every table sums to 0.5
};
// The bar counts that have a table, in the order of the dialog's list.
inline constexpr std::array<int16_t, 7> kKeldFastCounts = {3, 5, 7, 9, 15, 25, 55};
// The table of a bar count, or nullptr when there is none.
const KeldFastBar* KeldFastTable(int16_t count);

// --- Ladell table ---

struct LadellBar {
  double ratio;   // sin(theta) / sin(theta') of the bar's K-alpha1 position
  double weight;  // negative; every row sums to -0.531627
};
// Row of the Ladell table for 3, 5 or 7 bars (bars 1..count), nullptr for any other count.
const LadellBar* LadellRow(int16_t count);

namespace detail {

// The arrays of one strip, element i at index i - 1; checked against their room by the caller.
struct StripArrays {
  const float* XX;
  const float* source;
  float* destination;
  long Npts;
  float StepSize;
};

Outcome RachingerStrip(const StripArrays& a, float ratio, int16_t anode);
Outcome LadellStrip(const StripArrays& a, int16_t count);
Outcome SingleLineStrip(const StripArrays& a, double ratio);
Outcome KeldStrip(const StripArrays& a, double ratio, int16_t count, int16_t satellite);
Outcome KeldFastStrip(const StripArrays& a, double ratio, int16_t count);

// Refusal of a point count outside 0..room.
Outcome PointCountRefused(long npts, long room);

template <long N>
bool Fits(long npts) {
  return npts >= 0 && npts <= N;
}

}  // namespace detail

// Rachinger strip: each point, in ascending order, loses ratio/4, ratio/2 and ratio/4 of the
// already stripped intensity at the K-alpha1 positions of three sub-lines (K-alpha1 wavelength
// lowered by 0.00022 A, unchanged, raised by 0.00022 A); a point whose shift is below one step
// or before the pattern is divided by (1 + share) instead. ratio is a fraction (0.49 for 49 %),
// anode an index of RachingerAnodes. Refuses a step of 0 or below, a ratio outside 0..1 and an
// anode outside the table.
template <long N>
Outcome RachingerStrip(const Array1<float, N>& XX, const Array1<float, N>& source,
                       Array1<float, N>& result, long Npts, float StepSize, float ratio,
                       int16_t anode) {
  if (!detail::Fits<N>(Npts)) return detail::PointCountRefused(Npts, N);
  return detail::RachingerStrip({XX.data(), source.data(), result.data(), Npts, StepSize}, ratio,
                                anode);
}

// Ladell strip with 3, 5 or 7 bars of the built-in table (the table fixes the stripped share):
// recursive subtraction of K-alpha1 intensities read from the already stripped points. Refuses
// another count and a step of 0 or below.
template <long N>
Outcome LadellStrip(const Array1<float, N>& XX, const Array1<float, N>& source,
                    Array1<float, N>& destination, long Npts, float StepSize, int16_t count) {
  if (!detail::Fits<N>(Npts)) return detail::PointCountRefused(Npts, N);
  return detail::LadellStrip({XX.data(), source.data(), destination.data(), Npts, StepSize},
                             count);
}

// Single-line strip: each point becomes the single-line kernel's weighted sum of source values
// around it (quadratic interpolation up to 60 degrees, linear above), turning the whole profile
// into one line at 1.540596 A. Positions beyond the last point take the value of the last point;
// a bar whose position has no arcsine (high angles) is skipped. Refuses a step of 0 or below
// before the kernel is built, then passes on the kernel's refusals (ratio outside 0.45..0.55).
template <long N>
Outcome SingleLineStrip(const Array1<float, N>& XX, const Array1<float, N>& source, double ratio,
                        Array1<float, N>& destination, long Npts, float StepSize) {
  if (!detail::Fits<N>(Npts)) return detail::PointCountRefused(Npts, N);
  return detail::SingleLineStrip({XX.data(), source.data(), destination.data(), Npts, StepSize},
                                 ratio);
}

// KELD strip: the KELD kernel's bars (count 1..100, satellite 1 keeps the satellite line with
// K-alpha1, 0 strips it with K-alpha2), scaled to sum to ratio, subtracted recursively from
// last bar to first. Refuses the count, a ratio outside 0..1 and a step of 0 or below before
// any work.
template <long N>
Outcome KeldStrip(const Array1<float, N>& XX, const Array1<float, N>& source,
                  Array1<float, N>& destination, long Npts, float StepSize, double ratio,
                  int16_t count, int16_t satellite) {
  if (!detail::Fits<N>(Npts)) return detail::PointCountRefused(Npts, N);
  return detail::KeldStrip({XX.data(), source.data(), destination.data(), Npts, StepSize}, ratio,
                           count, satellite);
}

// KELD fast strip: as the KELD strip with the built-in table of 3, 5, 7, 9, 15, 25 or 55 bars.
// Refuses another count ("Inputed bar No. is not correct!"), a ratio outside 0..1 and a step of
// 0 or below before any work.
template <long N>
Outcome KeldFastStrip(const Array1<float, N>& XX, const Array1<float, N>& source,
                      Array1<float, N>& destination, long Npts, float StepSize, double ratio,
                      int16_t count) {
  if (!detail::Fits<N>(Npts)) return detail::PointCountRefused(Npts, N);
  return detail::KeldFastStrip({XX.data(), source.data(), destination.data(), Npts, StepSize},
                               ratio, count);
}

}  // namespace kestrel::processing
