// Benchmark: the refinement of one handed cell (cycles, closing pass, figures of merit, repeat
// on all lines and verdict) on a 25-line orthorhombic list.
#include <benchmark/benchmark.h>

#include "indexing/treor.h"
#include "../tests/indexing/synthetic_cells.h"

namespace {

using kestrel::indexing::Treor90;
namespace t = kestrel::indexing::testing;

void BM_RefineHandedOrthorhombicCell(benchmark::State& state) {
  const t::KnownCell cell{"aragonite", 3, 4.9623, 7.968, 5.7439, t::Centring::P};
  const std::string input = t::NdxFor(cell, 25);
  const double w = t::kCuKa1 * t::kCuKa1 / 4;
  for (auto _ : state) {
    Treor90 run;
    run.openInput(input);
    run.PWINL();
    run.s.CrystalSystem = 3;
    run.s.A = {w / (cell.a * cell.a), w / (cell.b * cell.b), w / (cell.c * cell.c)};
    run.TREOD();
    benchmark::DoNotOptimize(run.s.RefineOutcome);
  }
}
BENCHMARK(BM_RefineHandedOrthorhombicCell)->Unit(benchmark::kMicrosecond);

}  // namespace
