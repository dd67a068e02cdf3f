// Speed of one Solve on the largest truss (16 panels, 68 unknowns) with the
// full 20 loads: the zero-skipping elimination the program uses, and the
// plain dense loop it matches bit for bit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "analysis/solve.h"
#include "model/truss_data.h"

namespace gorva {
namespace {

// A 16-panel truss, chords curved, diagonals falling towards mid-span, and
// 20 loads spread over both chords: all downward (the usual case, as in the
// start-up truss), or each in its own direction (every load then needs its
// own cosine and sine).
std::unique_ptr<TrussData> LargestTruss(bool mixed_angles) {
    auto t = std::make_unique<TrussData>();
    SetDefaultModel(*t);
    t->N = MaxPanels;
    t->EqCount = 4 * (t->N + 1);
    for (int i = 1; i <= t->N; ++i) {
        t->a[i] = 3;
        t->Diag[i] = (i <= t->N / 2) ? kSlash : kBackslash;
    }
    for (int i = 1; i <= t->N + 1; ++i) {
        const int s = 8 - std::abs(9 - i);
        t->h[i] = s + 1;
        t->y[i] = 0.25L * s;
    }
    t->Np = MaxLoads;
    for (int k = 1; k <= t->Np; ++k) {
        t->LoadNode[k] = 1 + k % (2 * t->N + 2);
        t->LoadForce[k] = 5 + k;
        t->LoadAngle[k] = mixed_angles ? -90 + 7 * k : -90;
    }
    t->SupportA = 1;
    t->SupportB = t->N + 1;
    t->SupportAngle = 90;
    return t;
}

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
