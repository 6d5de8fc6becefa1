// Timing of reflection generation over a full 2theta range and of one cell refinement.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "lattice/cellrefine.h"
#include "lattice/reflections.h"

namespace {

using namespace kestrel::lattice;

LatticeSetting Setting(int16_t cls, std::array<float, 6> cell, float end) {
  LatticeSetting g;
  g.CellParams = cell;
  g.CrystalClass = cls;
  g.LatticeType = 1;
  g.RangeStart = 5;
  g.RangeEnd = end;
  g.LatticeWaveLength = 1.540598f;
  return g;
}

// Generation, sort and positions of every line of a cell up to a range end.
void BM_CalculateLines(benchmark::State& state, LatticeSetting g) {
  LineList lines;
  for (auto _ : state) {
    DhklRun run = CalculateLines(g, lines);
    benchmark::DoNotOptimize(run.body.data());
  }
  state.counters["lines"] = lines.LineCount;
}
BENCHMARK_CAPTURE(BM_CalculateLines, quartz_to_140, Setting(kHexagonal, {4.9168f, 4.9168f, 5.4089f, 90, 90, 120}, 140));
BENCHMARK_CAPTURE(BM_CalculateLines, triclinic_to_58,
                  Setting(kTriclinic, {11.3f, 13.7f, 9.1f, 83, 101, 94}, 58));
BENCHMARK_CAPTURE(BM_CalculateLines, rhombohedral_to_120, Setting(kRhombohedral, {5.2f, 5.2f, 5.2f, 76, 76, 76}, 120));

// Thirty lines of a triclinic cell (Bragg's law from the reciprocal metric) with a zero offset.
std::vector<Observation> TriclinicLines() {
  LineList lines;
  LatticeSetting g = Setting(kTriclinic, {5.1f, 6.3f, 7.2f, 82, 97, 104}, 90);
  CalculateLines(g, lines);
  std::vector<Observation> out;
  for (long i = 1; i <= lines.LineCount && out.size() < 30; ++i)
    out.push_back({lines.LineH(i), lines.LineK(i), lines.LineL(i), static_cast<float>(lines.LinePos(i) + 0.04)});
  return out;
}

// One complete refinement (ten passes, seven parameters) with its listing.
void BM_CellRefineTriclinic(benchmark::State& state) {
  RefineInput in;
  in.CrystalClass = kTriclinic;
  in.CellParams = {5.11f, 6.31f, 7.21f, 82.2f, 96.9f, 104.1f};
  in.LatticeWaveLength = 1.540598f;
  in.SampleName = "bench";
  in.observations = TriclinicLines();
  for (auto _ : state) {
    RefineResult r = CellRefine(in);
    benchmark::DoNotOptimize(r.text.data());
  }
  state.counters["observations"] = static_cast<double>(in.observations.size());
}
BENCHMARK(BM_CellRefineTriclinic);

}  // namespace
