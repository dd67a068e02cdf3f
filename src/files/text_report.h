// The plain-text report "Gorva.txt": loads, dimensions and bar forces,
// diagonals and reactions of the last solve.
#pragma once

#include <string>

#include "model/truss_data.h"
#include "rtl/textfile.h"

namespace gorva {

inline constexpr const char* kTextReportName = "Gorva.txt";

void WriteTextReport(const TrussData& t, const std::string& path = kTextReportName,
                     RewriteMode mode = RewriteMode::kInPlace);

}  // namespace gorva
