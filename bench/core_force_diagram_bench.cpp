// Speed of the force diagram of the largest truss, redrawn as the window is
// resized: layout (fit, widths, labels placed) and drawing on a surface that
// throws the drawing away, so that only the core's share is measured. The
// SVG file's layout (every label placed, leader lines) for comparison.
#include <benchmark/benchmark.h>

#include <memory>

#include "analysis/solve.h"
#include "draw/force_diagram.h"
#include "draw/svg_canvas.h"
#include "largest_truss.h"

namespace gorva {
namespace {

class NullCanvas : public Canvas {
public:
    void SetPenColor(Color) override {}
    void SetPenWidth(int) override {}
    void SetBrushColor(Color) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Rectangle(int, int, int, int) override {}
    void TextOut(int, int, const std::string&) override {}
    void Polygon(const ScreenPoint*, int) override {}
};

void BM_ForceDiagram(benchmark::State& state) {
    auto t = LargestTruss(true);
    SolveTruss(*t);
    NullCanvas canvas;
    ForceDiagramOptions options;
    options.mode = state.range(0) == 0 ? LabelMode::kScreen : LabelMode::kFile;
    for (auto _ : state) {
        ForceDiagram d = DrawForceDiagram(canvas, *t, 1000, 600, options);
        benchmark::DoNotOptimize(d.labels.data());
    }
}
BENCHMARK(BM_ForceDiagram)->ArgName("file_labels")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ForcesSvg(benchmark::State& state) {
    auto t = LargestTruss(true);
    SolveTruss(*t);
    for (auto _ : state) benchmark::DoNotOptimize(ForcesSvg(*t));
}
BENCHMARK(BM_ForcesSvg)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gorva
