// Speed of one Solve on the largest truss (16 panels, 68 unknowns) with the
// full 20 loads: the way the program solves (with the FMA and AVX2 units
// where the processor has them), the same way on the x87 alone (as on a
// processor without them), and the plain dense loop they match bit for bit.
//
// Cases (arguments):
//   loads  0  all downward, as in the start-up truss;
//          1  each in its own direction, the same in every solve;
//          2  each in its own direction, all directions new in every solve
//             (nothing kept from an earlier solve can serve; the 20 new
//             angles are set inside the timed loop);
//   truss  0  the same truss in every solve;
//          1  the diagonals mirrored in every other solve, so that no two
//             solves in a row have the same system;
//          2  the diagonals of eight trusses in turn, more than the
//             elimination keeps plans for: no solve finds the plan of its
//             system, each makes one (the cost of a truss new to the
//             program);
//          3  every chord level and height new in every solve: no bar
//             keeps its length and cosines from the solve before (the
//             system's non-zeros stay).
#include <benchmark/benchmark.h>

#include "analysis/gauss.h"
#include "analysis/solve.h"
#include "largest_truss.h"
#include "model/truss_data.h"

namespace gorva {
namespace {

void Run(benchmark::State& state, bool plain) {
    const int loads = static_cast<int>(state.range(0));
    const int truss = static_cast<int>(state.range(1));
    auto t = LargestTruss(loads != 0);
    const auto shape = LargestTruss(false);
    long solve = 0;
    for (auto _ : state) {
        if (loads == 2) {
            // A step of 2^-20 degrees: exact in a Real48, a new angle for a
            // million solves.
            const long double step = static_cast<long double>(solve % (1 << 20)) / (1 << 20);
            for (int k = 1; k <= t->Np; ++k) t->LoadAngle[k] = -90 + 7 * k + step;
        }
        if (truss == 1) {
            for (int i = 1; i <= t->N; ++i) t->Diag[i] = t->Diag[i] == kSlash ? kBackslash : kSlash;
        } else if (truss == 2) {
            // Panels 1..3 take the bits of solve % 8: eight systems.
            for (int i = 1; i <= 3; ++i) t->Diag[i] = (solve >> (i - 1)) & 1 ? kBackslash : kSlash;
        } else if (truss == 3) {
            // Steps of 2^-20, exact in a Real48: a new shape for a million
            // solves.
            const long double step = static_cast<long double>(solve % (1 << 20)) / (1 << 20);
            for (int j = 1; j <= t->N + 1; ++j) {
                t->y[j] = shape->y[j] + step;
                t->h[j] = shape->h[j] + step * j;
            }
        }
        SolveTruss(*t, /*skip_zero_rows=*/!plain);
        benchmark::DoNotOptimize(t->Delta);
        ++solve;
    }
}

void BM_SolveTruss(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_SolveTruss)->ArgNames({"loads", "truss"})->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}});

void BM_SolveTrussOnTheX87(benchmark::State& state) {
    UseFusedMultiplyAdd(false);
    Run(state, false);
    UseFusedMultiplyAdd(true);
}
BENCHMARK(BM_SolveTrussOnTheX87)->ArgNames({"loads", "truss"})->Args({0, 0})->Args({1, 0})->Args({2, 0});

void BM_SolveTrussPlainLoop(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_SolveTrussPlainLoop)->ArgNames({"loads", "truss"})->Args({0, 0})->Args({2, 0});

}  // namespace
}  // namespace gorva
