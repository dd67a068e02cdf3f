// Picking another bar in the influence lines window: the truss, the picked
// bar and its line drawn again from the stored ordinates (nothing is
// solved), on the window's picture, offscreen. One frame is 16.7 ms.
#include <memory>

#include <benchmark/benchmark.h>

#include "model/truss_data.h"
#include "ui/influence_window.h"

namespace {

void BM_InfluencePickBar(benchmark::State& state) {
    auto model = std::make_unique<gorva::TrussData>();
    gorva::SetDefaultModel(*model);
    model->EqCount = 4 * (model->N + 1);
    gorva::InfluenceWindow window;
    window.ShowFor(*model);
    const int unknowns = window.Lines().Unknowns();
    int k = 0;
    for (auto _ : state) {
        window.Select(1 + k);
        k = (k + 1) % unknowns;
    }
}
BENCHMARK(BM_InfluencePickBar)->Unit(benchmark::kMicrosecond);

}  // namespace
