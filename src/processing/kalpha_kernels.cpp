// Single-line and KELD kernels: profile spectra on a wavelength grid, their quotient, the inverse
// transform, and the condensing of the sampled kernel into bars.
#include "processing/kalpha_kernels.h"

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "platform/seams.h"
#include "processing/fft.h"

namespace kestrel::processing {

namespace {

const double kPi = 4.0 * std::atan(1.0);
// pi / (N * step) for both grids: 6.103515625 = 1 / 0.16384 angstrom.
const double kFrequencyFactor = kPi * 6.103515625;

// Integer frequency of spectrum index i (1..N): i - 1 up to N/2, then i - 1 - N.
long FrequencyOf(long i, long n) { return i <= n / 2 ? i - 1 : i - 1 - n; }

// Spectrum at frequency k of a Lorentzian component placed (lambda - reference) from offset zero.
std::complex<double> ComponentSpectrum(const KalphaLine& line, double intensity, double reference,
                                       long k) {
  const double ak = static_cast<double>(k < 0 ? -k : k);
  const double amplitude = intensity * std::exp(-kFrequencyFactor * line.width * ak);
  const double phase = 2 * kFrequencyFactor * (line.lambda - reference) * static_cast<double>(k);
  return {amplitude * std::cos(phase), -amplitude * std::sin(phase)};
}

// Re-dimensions the work arrays to 1..n and fills the offset grid in single precision.
void PrepareWork(KernelWork& work, long n, float step) {
  work.KernelFreqRe.redim(n);
  work.KernelFreqIm.redim(n);
  work.KernelRe.redim(n);
  work.KernelIm.redim(n);
  work.Centred.redim(n);
  work.Offset.redim(n);
  float* g = work.Offset.data();
  for (long i = 1; i <= n; ++i) {
    const float along = static_cast<float>(static_cast<double>(i - 1) * static_cast<double>(step));
    g[i - 1] = static_cast<float>(static_cast<double>(along) - 0.08192);
  }
}

// Inverse transform of the kernel spectrum and the centring: Centred(i) = KernelRe(i + N/2) for
// i <= N/2 and KernelRe(i - N/2) above, so that sample N/2 + 1 is offset zero.
Outcome TransformAndCentre(KernelWork& work, int32_t n, int16_t m) {
  if (Outcome done = FFT(work.KernelFreqRe, work.KernelFreqIm, n, m, work.KernelRe, work.KernelIm,
                         1, 0);
      !done) {
    return done;
  }
  const double* re = work.KernelRe.data();
  double* kc = work.Centred.data();
  const long half = n / 2;
  for (long i = 1; i <= n; ++i) kc[i - 1] = i <= half ? re[i + half - 1] : re[i - half - 1];
  return {};
}

bool Holds(const DynArray1<double>& a, long count) { return a.lo() <= 1 && a.hi() >= count; }

}  // namespace

Outcome SingleLineKernel(double ratio, DynArray1<double>& BarOffset, DynArray1<double>& BarWeight,
                         int16_t& BarCount, KernelWork& work) {
  if (!(ratio >= 0.45 && ratio <= 0.55)) return Refuse(kMsgSingleLineRatio);
  constexpr long n = kSingleLineLength;
  PrepareWork(work, n, kSingleLineStep);

  // 1. Intensities: the K-alpha2 group carries ratio times the K-alpha1 group, split 25.17 : 8.71.
  std::array<double, 5> intensity{};
  for (std::size_t j = 0; j < 5; ++j) intensity[j] = KalphaProfile[j].intensity;
  const double group1 = intensity[1] + intensity[2];
  intensity[3] = group1 * ratio * (25.17 / 33.88);
  intensity[4] = group1 * ratio * (8.71 / 33.88);

  // 2, 3. Target over profile, all about component 2.
  const double reference = KalphaProfile[1].lambda;
  double* fre = work.KernelFreqRe.data();
  double* fim = work.KernelFreqIm.data();
  for (long i = 1; i <= n; ++i) {
    const long k = FrequencyOf(i, n);
    const double ak = static_cast<double>(k < 0 ? -k : k);
    const double target = 100 * std::exp(-kFrequencyFactor * KalphaProfile[1].width * ak);
    std::complex<double> profile = 0;
    for (std::size_t j = 0; j < 5; ++j) {
      profile += ComponentSpectrum(KalphaProfile[j], intensity[j], reference, k);
    }
    const double norm = profile.real() * profile.real() + profile.imag() * profile.imag();
    // Within the accepted ratios component 2 outweighs the others at every frequency.
    fre[i - 1] = norm > 0 ? target * profile.real() / norm : 0;
    fim[i - 1] = norm > 0 ? -target * profile.imag() / norm : 0;
  }

  // 4, 5. Back to the wavelength grid, centred.
  if (Outcome done = TransformAndCentre(work, kSingleLineLength, kSingleLineLog2); !done) {
    return done;
  }

  // 6. Adaptive bars over samples N/4 .. N - N/4. A bar ends after a sample that is large, after
  // 41 samples, or where the kernel changes sign outside the small tails. A zero next value
  // counts as a change of sign.
  const double* kc = work.Centred.data();
  const float* g = work.Offset.data();
  const double large = 0.98 / kSingleLineLog2;
  const double runLimit = static_cast<double>(n) / 100;
  std::vector<double> weights;
  std::vector<double> moments;
  double weight = 0;
  double moment = 0;
  long run = 0;
  auto close = [&] {
    // A bar without weight carries nothing and has no centroid: it is dropped.
    if (run > 0 && weight != 0) {
      weights.push_back(weight);
      moments.push_back(moment);
    }
    weight = 0;
    moment = 0;
    run = 0;
  };
  for (long i = n / 4; i <= n - n / 4; ++i) {
    const double here = kc[i - 1];
    const double next = kc[i];  // i + 1 <= 3073 < N
    ++run;
    weight += here;
    moment += static_cast<double>(g[i - 1]) * here;
    const bool sameSign = next != 0 && (here == 0 || (here > 0) == (next > 0));
    const bool goesOn = static_cast<double>(run) < runLimit && std::fabs(here) <= large &&
                        (sameSign || std::fabs(here) <= 0.0001);
    if (!goesOn) close();
  }
  close();

  // 7. Commit.
  const long count = static_cast<long>(weights.size());
  if (count > kSingleLineBarRoom || !Holds(BarOffset, count) || !Holds(BarWeight, count)) {
    return Refuse("The single-line kernel has " + std::to_string(count) +
                  " bars, more than its bar list holds.");
  }
  for (long b = 1; b <= count; ++b) {
    BarWeight(b) = weights[static_cast<std::size_t>(b - 1)];
    BarOffset(b) = moments[static_cast<std::size_t>(b - 1)] / weights[static_cast<std::size_t>(b - 1)];
  }
  BarCount = static_cast<int16_t>(count);

  // 8.
  platform::MsgBox(kMsgKernelFinished, platform::vbOKOnly);
  return {};
}

Outcome KeldKernel(int16_t satellite, DynArray1<double>& BarOffset, DynArray1<double>& BarWeight,
                   int16_t requested, int16_t& BarCount, KernelWork& work) {
  if (requested < 1 || requested > kKeldMaxBars) return Refuse(kMsgKeldBars);
  if (!Holds(BarOffset, requested) || !Holds(BarWeight, requested)) {
    return Refuse("The KELD kernel's bar list holds fewer than " + std::to_string(requested) +
                  " bars.");
  }
  constexpr long n = kKeldLength;
  PrepareWork(work, n, kKeldStep);

  // 2. The two group spectra, each about its own reference line; the satellite joins K-alpha1
  // when it is kept and K-alpha2 when it is removed.
  const KalphaLine* line = KalphaProfile.data();
  const double ref1 = line[1].lambda;
  const double ref2 = line[3].lambda;
  const bool keep = satellite == 1;
  double* fre = work.KernelFreqRe.data();
  double* fim = work.KernelFreqIm.data();
  for (long i = 1; i <= n; ++i) {
    const long k = FrequencyOf(i, n);
    std::complex<double> a = ComponentSpectrum(line[1], line[1].intensity, ref1, k) +
                             ComponentSpectrum(line[2], line[2].intensity, ref1, k);
    std::complex<double> b = ComponentSpectrum(line[3], line[3].intensity, ref2, k) +
                             ComponentSpectrum(line[4], line[4].intensity, ref2, k);
    if (keep) {
      a += ComponentSpectrum(line[0], line[0].intensity, ref1, k);
    } else {
      b += ComponentSpectrum(line[0], line[0].intensity, ref2, k);
    }
    // 3. B / A; |A|^2 never vanishes (component 2 outweighs the satellite at every frequency).
    const double norm = a.real() * a.real() + a.imag() * a.imag();
    fre[i - 1] = (b.real() * a.real() + b.imag() * a.imag()) / norm;
    fim[i - 1] = (a.real() * b.imag() - a.imag() * b.real()) / norm;
  }

  // 4.
  if (Outcome done = TransformAndCentre(work, kKeldLength, kKeldLog2); !done) return done;

  // 5. Window from sample start + 1, cut into bars of equal width (single-precision quotients).
  const double step = static_cast<double>(kKeldStep);
  const long start = static_cast<long>(std::floor(0.0794 / step));
  const long span = static_cast<long>(std::floor(0.08444 / step)) - start;
  const float quotient = static_cast<float>(span) / static_cast<float>(requested);
  const long perBar = static_cast<long>(std::floor(static_cast<double>(quotient) + 0.5));

  // 6. Equal-width bars: signed kernel sum, centroid weighted by the absolute value.
  const double* kc = work.Centred.data();
  const float* g = work.Offset.data();
  for (long b = 1; b <= requested; ++b) {
    const long first = (b - 1) * perBar + start + 1;
    const long last = first + perBar - 1;  // at most 99 + 63 + 992 < N
    double sum = 0;
    double absSum = 0;
    double absMoment = 0;
    double plainMoment = 0;
    for (long s = first; s <= last; ++s) {
      sum += kc[s - 1];
      absSum += std::fabs(kc[s - 1]);
      absMoment += std::fabs(kc[s - 1]) * static_cast<double>(g[s - 1]);
      plainMoment += static_cast<double>(g[s - 1]);
    }
    BarWeight(b) = sum;
    // A bar on which the kernel vanishes takes the plain centre of its samples.
    BarOffset(b) = absSum > 0 ? absMoment / absSum
                              : plainMoment / static_cast<double>(last - first + 1);
  }
  BarCount = requested;
  return {};
}

}  // namespace kestrel::processing
