// The module of the batch command's outputs that need Qt (batch/qt_outputs.h).
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>

#include "batch/qt_outputs.h"
#include "rtl/errors.h"
#include "ui/pdf_report.h"
#include "ui/svg_picture.h"
#include "ui/truss_picture.h"

namespace {

using gorva::TrussData;

struct Output {
    const char* kind;
    void (*write)(TrussData& t, const std::string& path, const GorvaOutputOptions& options);
};

void WritePdf(TrussData& t, const std::string& path, const GorvaOutputOptions& o) {
    gorva::PdfReportOptions options;
    options.decimal_separator = o.decimal_separator;
    options.author = o.author;
    options.group = o.group;
    options.variant = o.variant;
    options.influence = o.influence != 0;
    options.chord = o.influence == 2 ? gorva::LoadedChord::kUpper : gorva::LoadedChord::kLower;
    options.live = o.live;
    options.force = o.force;
    gorva::WritePdfReport(t, path, options);
}

const Output kOutputs[] = {
    {gorva::kJpegOutput, [](TrussData& t, const std::string& path, const GorvaOutputOptions&) {
         gorva::WriteTrussPicture(t, path);
     }},
    {gorva::kSvgOutput, [](TrussData& t, const std::string& path, const GorvaOutputOptions&) {
         gorva::WriteSvgPicture(t, path);
     }},
    {gorva::kPdfOutput, WritePdf},
};

// The drawing's texts need fonts, hence a GUI application; no screen is
// used. It is made on the first output and lives until the process ends: it
// is never destroyed, as Qt's own statics may be gone by the time the
// module's would run.
void StartQt() {
    if (QGuiApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "gorva-batch";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes about the session it runs in (no XDG_RUNTIME_DIR under cron,
    // say) are not the batch command's to pass on: its stderr carries only
    // what failed. Qt's critical and fatal messages still go through.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    new QGuiApplication(argc, argv);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* gorva_write_output_v2(
    const char* kind, TrussData* model, const char* path, const GorvaOutputOptions* options) {
    static std::string error;
    try {
        for (const Output& o : kOutputs) {
            if (std::strcmp(kind, o.kind) != 0) continue;
            StartQt();
            const GorvaOutputOptions none;
            gorva::NamingFileOnIoError(path, [&] { o.write(*model, path, options ? *options : none); });
            return nullptr;
        }
        error = std::string("вывод вида «") + kind + "» этим модулем не поддерживается";
    } catch (const std::exception& e) {  // RunError, and the rare bad_alloc
        error = e.what();
    } catch (...) {  // nothing may cross the C boundary
        error = std::string("вывод вида «") + kind + "»: неизвестная ошибка";
    }
    return error.c_str();
}

// The entry point has the type the program calls it by.
static_assert(std::is_same_v<decltype(gorva_write_output_v2), GorvaWriteOutput>);
