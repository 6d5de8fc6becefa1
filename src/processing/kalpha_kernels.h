// Cu K-alpha emission profile and the two kernels built from it as short bar lists: the
// single-line kernel (whole profile to one K-alpha1 line) and the KELD kernel (K-alpha1 group to
// K-alpha2 group).
#pragma once

#include <array>
#include <cstdint>

#include "platform/array1.h"
#include "processing/outcome.h"

namespace kestrel::processing {

// One Lorentzian component of the emission profile: centre wavelength and full width at half
// maximum in angstrom, integrated intensity.
struct KalphaLine {
  double lambda;
  double width;
  double intensity;
};

// The Cu K-alpha profile as five Lorentzians: 1 satellite, 2 and 3 the K-alpha1 group (2 its
// reference line), 4 and 5 the K-alpha2 group (4 its reference line).
// H. Berger, "Study of the K-alpha emission spectrum of copper", X-Ray Spectrom. 15 (1986)
// 241-243.
inline constexpr std::array<KalphaLine, 5> KalphaProfile = {{
    {1.534753, 0.00368545, 1.5885},
    {1.540596, 0.000437, 56.9208},
    {1.541058, 0.0006, 7.6152},
    {1.544410, 0.00052, 25.169},
    {1.544721, 0.00062, 8.7065},
}};

inline constexpr double kKalpha1Line = 1.540596;  // K-alpha1 reference line (angstrom)
inline constexpr double kKalpha2Line = 1.54441;   // K-alpha2 reference line (angstrom)

// Both kernel grids span N * step = 0.16384 angstrom centred on offset zero.
inline constexpr int32_t kSingleLineLength = 4096;  // transform length of the single-line kernel
inline constexpr int16_t kSingleLineLog2 = 12;
inline constexpr float kSingleLineStep = 0.00004f;  // grid step (angstrom)
inline constexpr int32_t kKeldLength = 2048;        // transform length of the KELD kernel
inline constexpr int16_t kKeldLog2 = 11;
inline constexpr float kKeldStep = 0.00008f;        // grid step (angstrom)

inline constexpr long kSingleLineBarRoom = 1000;  // bars a single-line strip holds
inline constexpr long kKeldBarRoom = 100;         // bars a KELD strip holds
inline constexpr int16_t kKeldMaxBars = 100;      // most bars a KELD kernel is asked for

inline constexpr const char* kMsgKernelFinished = "PEAK PROFILE CALCULATION FINISHED";
inline constexpr const char* kMsgSingleLineRatio = "Ratio must be between 45 and 55 %!";
inline constexpr const char* kMsgKeldBars = "Bar number must be between 1 and 100!";

// Work arrays of the kernel builders, re-dimensioned 1..N at every call. They are not the
// Fourier view's arrays: building a kernel leaves the view and its length as they are.
struct KernelWork {
  DynArray1<double> KernelFreqRe;  // kernel spectrum; the transform's scratch afterwards
  DynArray1<double> KernelFreqIm;
  DynArray1<double> KernelRe;      // the kernel on the grid, offset zero at sample 1
  DynArray1<double> KernelIm;
  DynArray1<double> Centred;       // the kernel with offset zero at sample N/2 + 1
  DynArray1<float> Offset;         // grid offset of each centred sample (angstrom)
};

// The kernel that turns the whole profile, with the K-alpha2 group carrying `ratio` times the
// K-alpha1 group's intensity, into one Lorentzian of component 2's width at 1.540596 angstrom.
// Its samples 1024 to 3072 are condensed into bars of adaptive width; empty bars are dropped.
// BarOffset(b) is the kernel-weighted centroid (angstrom from the K-alpha1 line), BarWeight(b)
// the kernel sum of bar b; entries above BarCount are not touched. Shows "PEAK PROFILE
// CALCULATION FINISHED" when done. Refuses a ratio outside 0.45..0.55 (outside it the profile's
// spectrum may vanish) and bar arrays too short for the bars found, changing nothing.
Outcome SingleLineKernel(double ratio, DynArray1<double>& BarOffset, DynArray1<double>& BarWeight,
                         int16_t& BarCount, KernelWork& work);

// The kernel that turns the K-alpha1 group (with the satellite when satellite = 1) into the
// K-alpha2 group (with the satellite otherwise), each group about its own reference line. Its
// window of 63 samples from sample 993 is cut into `requested` bars of equal width
// floor(63 / requested + 0.5) samples: BarWeight(b) is the kernel sum of bar b, BarOffset(b) its
// centroid weighted by the kernel's absolute value (angstrom from the K-alpha2 line). BarCount =
// requested. Refuses a count outside 1..100 ("Bar number must be between 1 and 100!") and bar
// arrays that do not hold it, changing nothing.
Outcome KeldKernel(int16_t satellite, DynArray1<double>& BarOffset, DynArray1<double>& BarWeight,
                   int16_t requested, int16_t& BarCount, KernelWork& work);

}  // namespace kestrel::processing
