// The LaTeX report "Gorva.tex": the picture of the loaded truss, the force
// tables of both load cases, the loads and the deflection.
#pragma once

#include <string>

#include "model/truss_data.h"
#include "rtl/textfile.h"

namespace gorva {

inline constexpr const char* kTexReportName = "Gorva.tex";

void WriteTexReport(const TrussData& t, const std::string& path = kTexReportName,
                    RewriteMode mode = RewriteMode::kInPlace);

}  // namespace gorva
