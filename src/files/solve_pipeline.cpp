#include "files/solve_pipeline.h"

#include "analysis/solve.h"
#include "files/text_report.h"
#include "rtl/errors.h"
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
    // A report that cannot be written is named: the run time's text alone
    // ("Disk full") does not tell which of the two it was.
    const std::string tex = InDir(dir, kTexReportName);
    NamingFileOnIoError(tex, [&] { WriteTexReport(t, tex, reports); });
    const std::string text = InDir(dir, kTextReportName);
    NamingFileOnIoError(text, [&] { WriteTextReport(t, text, reports); });
}

}  // namespace gorva
