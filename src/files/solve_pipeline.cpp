#include "files/solve_pipeline.h"

#include "analysis/solve.h"
#include "files/text_report.h"
#include "tex/tex_report.h"

namespace gorva {

namespace {
std::string InDir(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}
}  // namespace

void RunSolveCommand(TrussData& t, const std::string& dir, RewriteMode reports) {
    SolveTruss(t);
    WriteTexReport(t, InDir(dir, kTexReportName), reports);
    WriteTextReport(t, InDir(dir, kTextReportName), reports);
}

}  // namespace gorva
