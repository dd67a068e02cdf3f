// The outputs of the batch command that need Qt: the picture "Truss.jpg",
// the vector picture "Truss.svg" and the PDF report "Gorva.pdf". They live
// in a module of their own, which gorva-batch loads
// only when such an output is asked for: without it the command starts as a
// plain program, without loading Qt.
//
// The module has one C entry point for every kind of output; no C++
// exception crosses it. A new kind is one line in the module's table.
#pragma once

#include <string>

#include "model/truss_data.h"

extern "C" {
// What the PDF report carries besides the results; the pictures take none
// of it. Texts are UTF-8 and never null.
struct GorvaOutputOptions {
    char decimal_separator = '.';
    const char* author = "";
    const char* group = "";
    const char* variant = "";
    int influence = 0;  // the influence lines: 0 none, 1 riding the lower chord, 2 the upper
    double live = 1;    // q
    double force = 1;   // P
};

// Writes the output of kind `kind` for `model` to the file `path`. Returns
// nullptr when it is written, otherwise the error text (UTF-8), which stays
// valid until the next call. May change what every drawing changes: the
// derived values of UpdateDerived.
using GorvaWriteOutput = const char*(const char* kind, gorva::TrussData* model, const char* path,
                                     const GorvaOutputOptions* options);
}

namespace gorva {

// The entry point's name; its number changes whenever its call does, so
// that a module of another build is refused rather than called wrongly.
inline constexpr const char* kQtOutputsEntry = "gorva_write_output_v2";

// The kinds of output.
inline constexpr const char* kJpegOutput = "jpeg";  // the truss picture, as "Truss.jpg" is written
inline constexpr const char* kSvgOutput = "svg";    // the same drawing as vector graphics
inline constexpr const char* kPdfOutput = "pdf";    // the report of the solved model

// The module, loaded. Loading it starts nothing: Qt starts on the first Write.
class QtOutputs {
public:
    // Looks for the module beside the program (the build tree) and where it
    // is installed relative to the program, and loads it. Raises a RunError
    // saying which file is missing or why it cannot be loaded.
    static QtOutputs Load();

    // Raises a RunError with the module's text when the output fails.
    void Write(const char* kind, TrussData& t, const std::string& path, const GorvaOutputOptions& options = {}) const;

private:
    explicit QtOutputs(GorvaWriteOutput* write) : write_(write) {}
    GorvaWriteOutput* write_;
};

}  // namespace gorva
