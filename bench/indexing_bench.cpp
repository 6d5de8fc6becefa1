// Benchmark: the orthorhombic trial pass (dominant zone test and main test) on a 25-line list.
#include <benchmark/benchmark.h>

#include "indexing/treor.h"
#include "../tests/indexing/synthetic_cells.h"

namespace {

using kestrel::indexing::Treor90;
namespace t = kestrel::indexing::testing;

void BM_OrthorhombicTrialPass(benchmark::State& state) {
  // The input is built once outside the loop, so only reading and the trial pass are timed.
  const std::string input = t::NdxFor({"aragonite", 3, 4.9623, 7.968, 5.7439, t::Centring::P}, 25);
  for (auto _ : state) {
    // A fresh run each iteration; the input must be opened and read by PWINL before the crystal
    // system is set and the trial pass runs.
    Treor90 run;
    run.openInput(input);
    run.PWINL();
    run.s.CrystalSystem = 3;
    run.TREOB();
    benchmark::DoNotOptimize(run.s.StoredCount);
  }
}
BENCHMARK(BM_OrthorhombicTrialPass)->Unit(benchmark::kMillisecond);

void BM_HighSymmetryTrialPasses(benchmark::State& state) {
  const std::string input = t::NdxFor({"zinc", 4, 2.6649, 2.6649, 4.9468, t::Centring::Hcp}, 25);
  for (auto _ : state) {
    Treor90 run;
    run.openInput(input);
    run.PWINL();
    // The three systems run in turn on the same object after a single read of the input.
    for (int system : {1, 2, 4}) {
      run.s.CrystalSystem = system;
      run.TREOB();
    }
    benchmark::DoNotOptimize(run.s.StoredCount);
  }
}
BENCHMARK(BM_HighSymmetryTrialPasses)->Unit(benchmark::kMillisecond);

}  // namespace
