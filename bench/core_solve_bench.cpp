// Speed of one Solve on the largest truss (16 panels, 68 unknowns) with the
// full 20 loads: the way the program solves, skipping the work on entries
// that are exactly 0, and the plain loop it matches bit for bit.
//
// Argument `loads`: 0 all downward, as in the start-up truss; 1 each in its
// own direction (every load then needs its own cosine and sine).
#include <benchmark/benchmark.h>

#include <memory>

#include "analysis/displacements.h"
#include "analysis/solve.h"
#include "largest_truss.h"
#include "model/truss_data.h"

namespace gorva {
namespace {

void Run(benchmark::State& state, Elimination way) {
    auto t = LargestTruss(state.range(0) != 0);
    for (auto _ : state) {
        SolveTruss(*t, way);
        benchmark::DoNotOptimize(t->Delta);
    }
}

void BM_SolveTruss(benchmark::State& state) { Run(state, Elimination::SkipZeros); }
BENCHMARK(BM_SolveTruss)->ArgName("loads")->Arg(0)->Arg(1);

void BM_SolveTrussPlainLoop(benchmark::State& state) { Run(state, Elimination::Plain); }
BENCHMARK(BM_SolveTrussPlainLoop)->ArgName("loads")->Arg(0)->Arg(1);

// The Solve and then the displacements of every node, from its steps.
void BM_SolveTrussWithDisplacements(benchmark::State& state) {
    auto t = LargestTruss(state.range(0) != 0);
    auto steps = std::make_unique<EliminationSteps>();
    NodeDisplacements d;
    for (auto _ : state) {
        SolveTruss(*t, Elimination::SkipZeros, steps.get());
        ComputeDisplacements(*t, *steps, d);
        benchmark::DoNotOptimize(d[1].v);
    }
}
BENCHMARK(BM_SolveTrussWithDisplacements)->ArgName("loads")->Arg(0)->Arg(1);

}  // namespace
}  // namespace gorva
