// Benchmark: full indexing runs on 25-line monoclinic and triclinic lists (every trial pass, the
// hand-off and the refinement of the stored cells, both reports).
#include <benchmark/benchmark.h>

#include "indexing/treor.h"
#include "../tests/indexing/synthetic_cells.h"

namespace {

using kestrel::indexing::Treor90;
namespace t = kestrel::indexing::testing;

void FullRun(benchmark::State& state, const std::string& input) {
  for (auto _ : state) {
    Treor90 run;
    run.TREOR90(input);
    benchmark::DoNotOptimize(run.out.text().size());
  }
}

void BM_MonoclinicFullRun(benchmark::State& state) {
  FullRun(state, t::NdxFor(t::ObliqueCell{"monoclinic", 7.85, 6.12, 11.34, 90, 95.4, 90}, 25));
}
BENCHMARK(BM_MonoclinicFullRun)->Unit(benchmark::kMillisecond);

// A TRIC=1 job: the triclinic dominant zone test and the general test over every assignment.
void BM_TriclinicFullRun(benchmark::State& state) {
  FullRun(state, t::NdxFor(t::ObliqueCell{"triclinic", 5.3, 6.1, 7.4, 82, 95, 101}, 25, {}, 1));
}
BENCHMARK(BM_TriclinicFullRun)->Unit(benchmark::kMillisecond);

}  // namespace
