// One rebuild of the start-up window's picture (controlsToModel, the bitmap
// and the paint box drawn, "Truss.jpg" written), offscreen; beside it the
// floor of its largest part: libjpeg-turbo encoding the same picture, with
// the same settings, in this process and into memory (no file, no process
// start).
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "draw/jpeg_writer.h"
#include "draw/truss_drawing.h"
#include "model/truss_data.h"
#include "ui/error_report.h"
#include "ui/main_window.h"
#include "ui/qt_canvas.h"
#include "ui/window_font.h"

namespace {

gorva::MainWindow* g_form = nullptr;
int g_errors = 0;
QImage* g_picture = nullptr;  // the start-up picture, 32-bit as the window keeps it

// This thread's CPU time: the machine is shared, and waiting for a core is
// no part of either figure.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// libjpeg-turbo's own encode of the picture into memory: quality 80 and the
// library's defaults, as "Truss.jpg" is written. Returns the size in bytes.
unsigned long EncodeInMemory(const QImage& picture) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width());
    cinfo.image_height = static_cast<JDIMENSION>(picture.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, gorva::kJpegQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return size;
}

// A rebuild and the in-memory encode, one after the other in every
// iteration; the time shown is the rebuild's CPU time.
void BM_Rebuild(benchmark::State& state) {
    double rebuild = 0, encode = 0;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        g_form->drawTruss();
        const double t1 = CpuSeconds();
        benchmark::DoNotOptimize(EncodeInMemory(*g_picture));
        const double r = t1 - t0;
        encode += CpuSeconds() - t1;
        rebuild += r;
        state.SetIterationTime(r);
    }
    if (g_errors) state.SkipWithError("the rebuild reported an error");
    const double n = static_cast<double>(state.iterations());
    state.counters["rebuild_us"] = 1e6 * rebuild / n;
    state.counters["libjpeg_encode_us"] = 1e6 * encode / n;
    state.counters["ratio"] = rebuild / encode;
}
BENCHMARK(BM_Rebuild)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The program's own writer on the same picture: the encode and the file.
void BM_WriteJpeg(benchmark::State& state) {
    for (auto _ : state)
        gorva::WriteJpeg("encode.jpg", g_picture->width(), g_picture->height(), g_picture->constBits(),
                         static_cast<std::size_t>(g_picture->bytesPerLine()), gorva::PixelLayout::kBgrx32);
}
BENCHMARK(BM_WriteJpeg)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    gorva::SetErrorSink([](const QString&) { ++g_errors; });

    auto model = std::make_unique<gorva::TrussData>();
    gorva::MainWindow form(*model);
    g_form = &form;

    QImage picture(gorva::kPictureWidth, gorva::kPictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        gorva::QtCanvas canvas(&picture, gorva::WindowFont());
        gorva::ScreenLayout layout;
        gorva::DrawTruss(canvas, canvas, *model, layout, picture.width(), picture.height());
    }
    g_picture = &picture;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_errors == 0 ? 0 : 1;
}
