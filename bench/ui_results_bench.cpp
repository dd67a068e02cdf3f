// The live tabs of the results window for the largest truss, offscreen:
// following a change of the main window's truss (a scratch solve, the
// displacements and their table), and the force diagram laid out and
// painted again at a new size, as a resize does. One frame is 16.7 ms.
#include <memory>

#include <benchmark/benchmark.h>

#include "analysis/solve.h"
#include "largest_truss.h"
#include "ui/object_names.h"
#include "ui/results_views.h"
#include "ui/results_window.h"

namespace gorva {
namespace {

void BM_ResultsFollowTruss(benchmark::State& state) {
    auto t = LargestTruss(false);
    SolveTruss(*t);
    ResultsWindow window(*t);
    window.ShowResults();
    for (auto _ : state) window.FollowTruss();
}
BENCHMARK(BM_ResultsFollowTruss)->Unit(benchmark::kMicrosecond);

void BM_ForceDiagramResize(benchmark::State& state) {
    auto t = LargestTruss(false);
    SolveTruss(*t);
    ResultsWindow window(*t);
    window.ShowResults();
    auto* view = window.findChild<ForceDiagramView*>(names::kForceDiagramView);
    int step = 0;
    for (auto _ : state) {
        view->resize(700 + step % 40 * 10, 420 + step % 40 * 6);
        benchmark::DoNotOptimize(view->grab());  // lays out and paints at the new size
        ++step;
    }
}
BENCHMARK(BM_ForceDiagramResize)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gorva
