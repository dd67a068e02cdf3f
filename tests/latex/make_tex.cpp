// Writes the report of the start-up truss, solved, for the LaTeX reader check:
//   gorva_make_tex [PATH]   (default "Gorva.tex")
#include <cstdio>
#include <memory>

#include "analysis/solve.h"
#include "model/truss_data.h"
#include "rtl/errors.h"
#include "tex/tex_report.h"

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : gorva::kTexReportName;
    auto t = std::make_unique<gorva::TrussData>();
    gorva::SetDefaultModel(*t);
    t->EqCount = 4 * (t->N + 1);
    try {
        gorva::SolveTruss(*t);
        gorva::WriteTexReport(*t, path);
    } catch (const gorva::RunError& e) {
        std::fprintf(stderr, "gorva_make_tex: %s\n", e.what());
        return 1;
    }
    return 0;
}
