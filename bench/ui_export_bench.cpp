// The files users take away, for the largest truss (16 panels, 20 loads):
// the PDF report and the SVG picture, made in this process as the window's
// commands make them. Runs in gorva_ui_bench, whose main sets up the
// offscreen application and a scratch folder.
#include <benchmark/benchmark.h>

#include "analysis/solve.h"
#include "largest_truss.h"
#include "ui/pdf_report.h"
#include "ui/svg_picture.h"

namespace gorva {
namespace {

void BM_PdfReport(benchmark::State& state) {
    auto t = LargestTruss(false);
    SolveTruss(*t);
    for (auto _ : state) WritePdfReport(*t, kPdfReportName);
}
BENCHMARK(BM_PdfReport)->Unit(benchmark::kMillisecond);

void BM_SvgPicture(benchmark::State& state) {
    auto t = LargestTruss(false);
    for (auto _ : state) WriteSvgPicture(*t, kSvgPictureName);
}
BENCHMARK(BM_SvgPicture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gorva
