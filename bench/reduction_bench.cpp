// Timing of one cell reduction: a cell reduced in the first search pass, and one that needs the
// space diagonal.
#include <benchmark/benchmark.h>

#include "indexing/reduction.h"

namespace {

using namespace kestrel::indexing;

// Monoclinic 5, 5.5, 9 Å, β = 120°: found by the eighth unimodular matrix.
void BM_ReductionMonoclinic(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(REDUCT(5, 5.5, 9, 90, 120, 90));
}
BENCHMARK(BM_ReductionMonoclinic)->Unit(benchmark::kMillisecond);

// A triclinic cell far from its reduced cell (c - 4a - 4b): the first pass enumerates every
// matrix in vain, the space diagonal then brings it within reach.
void BM_ReductionSpaceDiagonal(benchmark::State& state) {
  const MetricTensor G0 = TensorOfCell(4, 6, 8, 100, 100, 95);
  const CellConstants far =
      Cell(TCELL(G0, AxisMatrix{{{1, 0, 0}, {0, 1, 0}, {-4, -4, 1}}}), kReductionGRAD, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(REDUCT(far.a, far.b, far.c, far.alpha, far.beta, far.gamma));
}
BENCHMARK(BM_ReductionSpaceDiagonal)->Unit(benchmark::kMillisecond);

}  // namespace
