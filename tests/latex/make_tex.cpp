// Writes a solved report for the LaTeX reader check:
//   gorva_make_tex [PATH [TRUSS]]   (default "Gorva.tex", the start-up truss)
// TRUSS "short-panel": a panel too short for the picture to resolve, whose
// chords are drawn as points.
#include <cstdio>
#include <cstring>
#include <memory>

#include "analysis/solve.h"
#include "model/truss_data.h"
#include "rtl/errors.h"
#include "test_models.h"
#include "tex/tex_report.h"

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : gorva::kTexReportName;
    auto t = std::make_unique<gorva::TrussData>();
    if (argc > 2 && std::strcmp(argv[2], "short-panel") == 0) {
        gorva::testing::SetShortPanelTruss(*t);
    } else if (argc > 2) {
        std::fprintf(stderr, "gorva_make_tex: no truss called %s\n", argv[2]);
        return 2;
    } else {
        gorva::testing::SetStartUpModel(*t);
    }
    try {
        gorva::SolveTruss(*t);
        gorva::WriteTexReport(*t, path);
    } catch (const gorva::RunError& e) {
        std::fprintf(stderr, "gorva_make_tex: %s\n", e.what());
        return 1;
    }
    return 0;
}
