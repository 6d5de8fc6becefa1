// Timing of the K-alpha kernel builders and the five K-alpha2 strips on a 15000-point pattern.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/array1.h"
#include "platform/seams.h"
#include "processing/kalpha_kernels.h"
#include "processing/kalpha_strips.h"

namespace {

using namespace kestrel;
using namespace kestrel::processing;

// Points run from 10.01 to 160.00 degrees: 10.01 + 0.01 × 14999.
constexpr long kPoints = 15000;
using Points = Array1<float, kPoints>;

// A Cu pattern from 10 to 160 degrees at 0.01: sloping background and K-alpha doublets.
struct Pattern {
  Points XX;
  Points y;
  Points out;
  Pattern() {
    for (long i = 1; i <= kPoints; ++i) {
      const double x = 10.01 + 0.01 * static_cast<double>(i - 1);
      double v = 200 - 0.8 * x;
      for (double c : {25.0, 38.3, 44.5, 65.0, 78.2, 112.0, 140.5}) {
        // Bragg's law gives the alpha2 position: the half angle c/2 in radians has its sine scaled
        // by the wavelength ratio and is turned back into 2theta. For c = 25 the ratio 1.002476
        // moves theta by about 0.031°, putting the partner near 25.063.
        const double c2 = std::asin(std::sin(c * M_PI / 360) * 1.54441 / 1.540596) * 360 / M_PI;
        // Each term is a Lorentzian that halves at u = ±0.5, that is 0.04° from its centre, so
        // every line is 0.08° wide at half height; the alpha2 partner has half the alpha1 height.
        const double u1 = (x - c) / 0.08;
        const double u2 = (x - c2) / 0.08;
        v += 5000 / (1 + 4 * u1 * u1) + 2500 / (1 + 4 * u2 * u2);
      }
      XX(i) = static_cast<float>(x);
      y(i) = static_cast<float>(v);
    }
  }
};

Pattern& ThePattern() {
  // Built on first use, outside any timed region, and never deleted, so every strip benchmark
  // reads the same pattern until exit.
  static auto* p = new Pattern();
  return *p;
}

// The kernel's report goes nowhere while timing.
void Quiet() {
  // The message box seam answers vbOK at once, so a report neither waits for a click nor shows a
  // window.
  platform::seams().messageBox = [](const platform::MessageRequest&) { return platform::vbOK; };
}

void BM_SingleLineKernel(benchmark::State& state) {
  Quiet();
  // Both arrays are sized to the kernel's bar room; the kernel writes the bar count into count,
  // and the label reports the value from the last run.
  DynArray1<double> offset(kSingleLineBarRoom), weight(kSingleLineBarRoom);
  int16_t count = 0;
  KernelWork work;
  for (auto _ : state) {
    SingleLineKernel(0.49, offset, weight, count, work);
    benchmark::DoNotOptimize(weight.data());
  }
  state.SetLabel(std::to_string(count) + " bars from 4096 samples");
}
BENCHMARK(BM_SingleLineKernel)->Unit(benchmark::kMicrosecond);

void BM_KeldKernel(benchmark::State& state) {
  DynArray1<double> offset(kKeldBarRoom), weight(kKeldBarRoom);
  int16_t count = 0;
  KernelWork work;
  for (auto _ : state) {
    KeldKernel(0, offset, weight, 7, count, work);
    benchmark::DoNotOptimize(weight.data());
  }
  state.SetLabel("7 bars from 2048 samples");
}
BENCHMARK(BM_KeldKernel)->Unit(benchmark::kMicrosecond);

void BM_RachingerStrip(benchmark::State& state) {
  Pattern& p = ThePattern();
  for (auto _ : state) {
    // Every strip writes into the same out array, so each benchmark overwrites the previous one's
    // result and leaves XX and y as built.
    RachingerStrip(p.XX, p.y, p.out, kPoints, 0.01f, 0.49f, kRachingerCu);
    benchmark::DoNotOptimize(p.out.data());
  }
}
BENCHMARK(BM_RachingerStrip)->Unit(benchmark::kMicrosecond);

void BM_LadellStrip(benchmark::State& state) {
  Pattern& p = ThePattern();
  for (auto _ : state) {
    LadellStrip(p.XX, p.y, p.out, kPoints, 0.01f, 7);
    benchmark::DoNotOptimize(p.out.data());
  }
  state.SetLabel("7 bars");
}
BENCHMARK(BM_LadellStrip)->Unit(benchmark::kMicrosecond);

void BM_SingleLineStrip(benchmark::State& state) {
  Quiet();
  Pattern& p = ThePattern();
  for (auto _ : state) {
    // The label notes that this strip builds its kernel inside every timed call, unlike the bare
    // kernel benchmarks above.
    SingleLineStrip(p.XX, p.y, 0.49, p.out, kPoints, 0.01f);
    benchmark::DoNotOptimize(p.out.data());
  }
  state.SetLabel("kernel included");
}
BENCHMARK(BM_SingleLineStrip)->Unit(benchmark::kMillisecond);

void BM_KeldStrip(benchmark::State& state) {
  Pattern& p = ThePattern();
  // The bar count comes from the argument, 7 or 55, so each count gets its own timing.
  const auto bars = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    KeldStrip(p.XX, p.y, p.out, kPoints, 0.01f, 0.49, bars, 0);
    benchmark::DoNotOptimize(p.out.data());
  }
  state.SetLabel(std::to_string(bars) + " bars, kernel included");
}
BENCHMARK(BM_KeldStrip)->Arg(7)->Arg(55)->Unit(benchmark::kMicrosecond);

void BM_KeldFastStrip(benchmark::State& state) {
  Pattern& p = ThePattern();
  const auto bars = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    KeldFastStrip(p.XX, p.y, p.out, kPoints, 0.01f, 0.49, bars);
    benchmark::DoNotOptimize(p.out.data());
  }
  state.SetLabel(std::to_string(bars) + " bars");
}
BENCHMARK(BM_KeldFastStrip)->Arg(7)->Arg(55)->Unit(benchmark::kMicrosecond);

}  // namespace
