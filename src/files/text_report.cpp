#include "files/text_report.h"

#include "rtl/errors.h"

namespace gorva {

void WriteTextReport(const TrussData&, const std::string&) { throw RunError("text report: not built yet"); }

}  // namespace gorva
