// Speed of all influence lines of the largest truss: 16 panels, 68 unknowns,
// the unit load at each of the 17 nodes of a chord (one elimination with a
// right-hand side for each of the 17 positions), the areas and the extremes;
// before them, the Solve of the model's own loads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "analysis/influence.h"
#include "model/shapes.h"
#include "model/truss_data.h"

namespace gorva {
namespace {

// The start-up truss widened to 16 panels of 3 and bent into a parabola by
// the Shape command, its posts growing towards mid-span and its diagonals
// falling towards it, with 20 loads spread over both chords.
std::unique_ptr<TrussData> LargestTruss() {
    auto t = std::make_unique<TrussData>();
    SetDefaultModel(*t);
    t->N = MaxPanels;
    t->EqCount = 4 * (t->N + 1);
    t->Span = 3 * MaxPanels;
    for (int i = 1; i <= t->N; ++i) {
        t->a[i] = 3;
        t->Diag[i] = i <= t->N / 2 ? kBackslash : kSlash;
    }
    for (int j = 1; j <= t->N + 1; ++j) t->h[j] = 2 + std::min(j - 1, t->N + 1 - j) * 0.5L;
    ShapeParabola(*t, 4);
    t->Np = MaxLoads;
    for (int k = 1; k <= t->Np; ++k) {
        t->LoadNode[k] = 1 + (3 * k) % (2 * t->N + 2);
        t->LoadForce[k] = 10;
        t->LoadAngle[k] = -90;
    }
    t->SupportA = 1;
    t->SupportB = t->N + 1;
    t->SupportAngle = 90;
    return t;
}

void BM_InfluenceLines(benchmark::State& state) {
    auto t = LargestTruss();
    auto lines = std::make_unique<InfluenceLines>();
    const LoadedChord chord = state.range(0) == 0 ? LoadedChord::kLower : LoadedChord::kUpper;
    for (auto _ : state) {
        ComputeInfluence(*t, chord, *lines);
        benchmark::DoNotOptimize(lines->AreaPos[1]);
    }
}
BENCHMARK(BM_InfluenceLines)->ArgName("upper_chord")->Arg(0)->Arg(1);

}  // namespace
}  // namespace gorva
