// One rebuild of the start-up window's picture (ControlsToModel, the bitmap
// and the paint box drawn, "Truss.jpg" written), offscreen; beside it the
// floor: libjpeg-turbo's own `cjpeg -quality 80` on the same picture as PPM.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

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

extern char** environ;

namespace {

gorva::TForm1* g_form = nullptr;
int g_errors = 0;
QImage* g_picture = nullptr;  // the start-up picture, 24-bit

void BM_Rebuild(benchmark::State& state) {
    for (auto _ : state) g_form->FormPaint();
    if (g_errors) state.SkipWithError("the rebuild reported an error");
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMicrosecond);

// The encoding alone, in this process.
void BM_JpegEncode(benchmark::State& state) {
    for (auto _ : state)
        gorva::WriteJpeg("encode.jpg", g_picture->width(), g_picture->height(), g_picture->constBits(),
                         static_cast<std::size_t>(g_picture->bytesPerLine()));
}
BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMicrosecond);

bool WritePpm(const QImage& image, const char* path) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::fwrite(image.constScanLine(y), 3, static_cast<std::size_t>(image.width()), f);
    return std::fclose(f) == 0;
}

// The command as a user would run it: process start, PPM read, encode, write.
void BM_CjpegCommand(benchmark::State& state) {
    char prog[] = "cjpeg", q[] = "-quality", q80[] = "80", out[] = "-outfile", out_name[] = "cjpeg.jpg",
         in_name[] = "truss.ppm";
    char* argv[] = {prog, q, q80, out, out_name, in_name, nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "cjpeg", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cjpeg is not installed (libjpeg-turbo-progs)");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("cjpeg failed");
            return;
        }
    }
}
BENCHMARK(BM_CjpegCommand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    gorva::SetErrorSink([](const QString&) { ++g_errors; });

    auto model = std::make_unique<gorva::TrussData>();
    gorva::TForm1 form(*model);
    g_form = &form;

    QImage picture(gorva::kPictureWidth, gorva::kPictureHeight, QImage::Format_RGB888);
    picture.fill(Qt::white);
    {
        gorva::QtCanvas canvas(&picture, gorva::WindowFont());
        gorva::ScreenLayout layout;
        gorva::DrawTruss(canvas, canvas, *model, layout, picture.width(), picture.height());
    }
    g_picture = &picture;
    if (!WritePpm(picture, "truss.ppm")) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_errors == 0 ? 0 : 1;
}
