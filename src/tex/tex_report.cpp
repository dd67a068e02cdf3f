#include "tex/tex_report.h"

#include "rtl/errors.h"

namespace gorva {

void WriteTexReport(const TrussData&, const std::string&) { throw RunError("TeX report: not built yet"); }

}  // namespace gorva
