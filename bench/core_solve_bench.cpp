// Speed of one Solve on the largest truss (16 panels, 68 unknowns) with the
// full 20 loads: the zero-skipping elimination the program uses, and the
// plain dense loop it matches bit for bit.
#include <benchmark/benchmark.h>

#include "analysis/solve.h"
#include "largest_truss.h"
#include "model/truss_data.h"

namespace gorva {
namespace {

void BM_SolveTruss(benchmark::State& state) {
    auto t = LargestTruss(state.range(0) != 0);
    for (auto _ : state) {
        SolveTruss(*t);
        benchmark::DoNotOptimize(t->Delta);
    }
}
BENCHMARK(BM_SolveTruss)->ArgName("mixed_angles")->Arg(0)->Arg(1);

void BM_SolveTrussPlainLoop(benchmark::State& state) {
    auto t = LargestTruss(state.range(0) != 0);
    for (auto _ : state) {
        SolveTruss(*t, /*skip_zero_rows=*/false);
        benchmark::DoNotOptimize(t->Delta);
    }
}
BENCHMARK(BM_SolveTrussPlainLoop)->ArgName("mixed_angles")->Arg(0)->Arg(1);

}  // namespace
}  // namespace gorva
