// Timing of the numerical routines of pattern processing on a full 15000-point pattern.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "processing/background.h"
#include "processing/fft.h"
#include "processing/lu.h"
#include "processing/peaksearch.h"
#include "processing/savgol.h"
#include "processing/smoothing.h"
#include "store/state.h"

namespace {

using namespace kestrel;
using namespace kestrel::processing;

// 15000 fits in int16_t, the type the shared state uses for the point count.
constexpr int16_t kPoints = 15000;

// A diffraction-like pattern: sloping background, a few peaks, counting-noise-like ripple.
void LoadPattern() {
  // Starting from a reset state makes every benchmark see the same pattern, whatever earlier
  // benchmarks left in the shared state.
  ResetState();
  State& s = S();
  s.Npts = kPoints;
  s.StepSize = 0.01f;
  for (long i = 1; i <= kPoints; ++i) {
    const double x = 10 + 0.01 * static_cast<double>(i - 1);
    // The sine ripple has amplitude 20 and repeats about every 17 points (2π / 0.37).
    double y = 200 - 1.5 * x + 20 * std::sin(0.37 * static_cast<double>(i));
    for (double centre : {25.0, 38.3, 44.5, 65.0, 78.2, 112.0}) {
      const double d = (x - centre) / 0.08;
      // exp(-d²) halves at d ≈ 0.833, so each peak is about 2 × 0.833 × 0.08 ≈ 0.13° wide at half
      // height and 5000 tall.
      y += 5000 * std::exp(-d * d);
    }
    // Arrays are 1-based, so point i sits at index i.
    s.XX(i) = static_cast<float>(x);
    s.Yint(i) = static_cast<float>(y);
  }
}

// Transform of the Fourier view's sequence of length N (range 0): the pattern cut to 15000 N /
// 32768 points, mirrored; with amplitude and phase (range 1 = 1) or the spectrum alone.
void BM_FFT(benchmark::State& state) {
  LoadPattern();
  const auto length = static_cast<int32_t>(state.range(0));
  const bool ampPhase = state.range(1) != 0;
  // The point count is cut in proportion to the sequence length: 4096 gives 15000 × 4096 / 32768 =
  // 1875 points, 32768 the full 15000.
  S().Npts = static_cast<int16_t>(kPoints * static_cast<long>(length) / 32768);
  DynArray1<double> re, im;
  int16_t M = 0;
  int32_t N = 0;
  // Preparation runs once, outside the loop, and fixes N and M from the reduced point count.
  FFTPrepare(S().Yint, re, im, M, N);
  DynArray1<double> inRe(N), inIm(N), outRe(N), outIm(N);
  for (auto _ : state) {
    // The copy of the prepared sequence is kept out of the timing, so every transform starts from
    // the same input and only the transform is measured.
    state.PauseTiming();
    for (long i = 1; i <= N; ++i) {
      inRe(i) = re(i);
      inIm(i) = im(i);
    }
    state.ResumeTiming();
    // The last argument picks amplitude and phase (1) or the spectrum alone (0).
    FFT(inRe, inIm, N, M, outRe, outIm, 0, ampPhase ? 1 : 0);
    benchmark::DoNotOptimize(outRe.data());
  }
  state.SetLabel("N = " + std::to_string(N) + (ampPhase ? ", amplitude and phase" : ", spectrum"));
}
BENCHMARK(BM_FFT)
    ->Args({4096, 1})
    ->Args({32768, 1})
    ->Args({4096, 0})
    ->Args({32768, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_FFTPrepare(benchmark::State& state) {
  LoadPattern();
  DynArray1<double> re, im;
  int16_t M = 0;
  int32_t N = 0;
  for (auto _ : state) {
    // Timed alone, on the full 15000 points, since LoadPattern leaves Npts at 15000 here.
    FFTPrepare(S().Yint, re, im, M, N);
    benchmark::DoNotOptimize(re.data());
  }
}
BENCHMARK(BM_FFTPrepare)->Unit(benchmark::kMicrosecond);

void BM_Savgol(benchmark::State& state) {
  const auto np = static_cast<int16_t>(state.range(0));
  const auto m = static_cast<int16_t>(state.range(1));
  // A symmetric window: 9 points give 4 on each side, 105 give 52.
  const auto half = static_cast<int16_t>((np - 1) / 2);
  CoefTable c;
  for (auto _ : state) {
    // Only the coefficient table is built here; no pattern is involved, so no LoadPattern call is
    // made.
    Savgol(c, np, half, half, 0, m);
    benchmark::DoNotOptimize(c.data());
  }
}
BENCHMARK(BM_Savgol)->Args({9, 2})->Args({105, 10})->Unit(benchmark::kMicrosecond);

void BM_SavgolSmooth(benchmark::State& state) {
  LoadPattern();
  const auto np = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    SavgolSmooth(S().Yint, S().YYS, np, 2);
    benchmark::DoNotOptimize(S().YYS.data());
  }
}
BENCHMARK(BM_SavgolSmooth)->Arg(9)->Arg(105)->Unit(benchmark::kMicrosecond);

void BM_SavgolDeriv(benchmark::State& state) {
  LoadPattern();
  const auto np = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    SavgolDeriv(S().Yint, S().YYD, np, 2, 2);
    benchmark::DoNotOptimize(S().YYD.data());
  }
}
BENCHMARK(BM_SavgolDeriv)->Arg(9)->Arg(105)->Unit(benchmark::kMicrosecond);

void BM_BinomSmooth(benchmark::State& state) {
  LoadPattern();
  const auto m = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    BinomSmooth(S().Yint, S().YYS, m);
    benchmark::DoNotOptimize(S().YYS.data());
  }
}
BENCHMARK(BM_BinomSmooth)->Arg(9)->Arg(15)->Arg(105)->Unit(benchmark::kMicrosecond);

void BM_FourierSmooth(benchmark::State& state) {
  LoadPattern();
  const auto type = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    FourierSmooth(S().Yint, S().YYS, type, 0.1f);
    benchmark::DoNotOptimize(S().YYS.data());
  }
  // Any filter type other than the trapezoid is labelled Gaussian.
  state.SetLabel(type == kTrapezoidFilter ? "trapezoid" : "Gaussian");
}
BENCHMARK(BM_FourierSmooth)->Arg(kTrapezoidFilter)->Arg(kGaussianFilter)->Unit(benchmark::kMicrosecond);

// The four peak searches with a 9-point window and 1 % thresholds; each search fills the peak
// list afresh.
void BM_PeakSearch(benchmark::State& state) {
  LoadPattern();
  // DenseRange runs searches 1 to 4; 4 takes the default branch to PeakSearch3.
  const auto search = state.range(0);
  for (auto _ : state) {
    switch (search) {
      case 1: PeakSearch1(S().Yint, 9, 0.01f); break;
      case 2: PeakSearchZC(S().Yint, S().YYA, 9, 0.01f, 0.01f); break;
      case 3: PeakSearch2(S().Yint, 9, 0.01f, 0.01f); break;
      default: PeakSearch3(S().Yint, 3.0f, 0.01f, 0.001f); break;
    }
    benchmark::DoNotOptimize(S().PeakPos.data());
  }
  // An empty first entry lets the search number index the names directly.
  const char* names[] = {"", "PeakSearch1", "PeakSearchZC", "PeakSearch2", "PeakSearch3"};
  state.SetLabel(std::string(names[search]) + ", " + std::to_string(S().PeakCount) + " peaks");
}
BENCHMARK(BM_PeakSearch)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

// Widths of the peaks the second-derivative search finds.
void BM_CalcFWHM(benchmark::State& state) {
  LoadPattern();
  // The peak list is found once before timing, so each timed call measures the same peaks.
  PeakSearch2(S().Yint, 9, 0.01f, 0.01f);
  for (auto _ : state) {
    CalcFWHM(S().Yint, S().PeakCount);
    benchmark::DoNotOptimize(S().PeakFWHM.data());
  }
  state.SetLabel(std::to_string(S().PeakCount) + " peaks");
}
BENCHMARK(BM_CalcFWHM)->Unit(benchmark::kMicrosecond);

void BM_BackgrndSub(benchmark::State& state) {
  LoadPattern();
  const auto n = static_cast<int16_t>(state.range(0));
  const auto m = static_cast<int16_t>(state.range(1));
  for (auto _ : state) {
    BackgrndSub(S().Yint, S().YYB, n, m);
    benchmark::DoNotOptimize(S().YYC.data());
  }
}
BENCHMARK(BM_BackgrndSub)->Args({150, 50})->Args({750, 75})->Unit(benchmark::kMicrosecond);

// The 11 x 11 decomposition and solve behind an order-10 window, single precision.
void BM_ludcmp_LUBackSubst(benchmark::State& state) {
  const int16_t n = 11;
  for (auto _ : state) {
    // The matrix is rebuilt in every iteration, inside the timing, so each decomposition starts
    // from the same values.
    LuMatrix<float> a(n);
    for (long i = 1; i <= n; ++i) {
      // The Hilbert matrix, 1/(i+j-1), plus 1 on the diagonal from the bool; for example a(1,1) =
      // 2, a(1,2) = 0.5 and a(2,2) = 4/3.
      for (long j = 1; j <= n; ++j) a(i, j) = 1.0f / static_cast<float>(i + j - 1) + (i == j);
    }
    DynArray1<int16_t> indx(n);
    DynArray1<float> b(n);
    // Only b(1) is set to 1 as the right-hand side before the solve.
    b(1) = 1;
    ludcmp(a, n, indx);
    LUBackSubst(a, n, indx, b);
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_ludcmp_LUBackSubst)->Unit(benchmark::kMicrosecond);

}  // namespace
