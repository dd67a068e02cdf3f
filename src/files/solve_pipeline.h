// The Solve command without its window: solve, then the TeX report, then the
// text report. An error in any step ends the command there; the later steps
// do not run. An I/O error names the report it concerns on a second line.
// The windows show the results window afterwards.
#pragma once

#include <string>

#include "model/truss_data.h"
#include "rtl/textfile.h"

namespace gorva {

// `dir` is the folder for "Gorva.tex" and "Gorva.txt"; empty means the
// current directory. `reports` says how a report that exists is replaced:
// the window rewrites it in place, the fastest way; the batch command, of
// which several may write into one folder at once, whole or none.
void RunSolveCommand(TrussData& t, const std::string& dir = "", RewriteMode reports = RewriteMode::kInPlace);

}  // namespace gorva
