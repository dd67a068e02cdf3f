// The plain-text report "Gorva.txt": loads, dimensions and bar forces,
// diagonals and reactions of the last solve.
#pragma once

#include <string>

#include "model/truss_data.h"

namespace gorva {

inline constexpr const char* kTextReportName = "Gorva.txt";

void WriteTextReport(const TrussData& t, const std::string& path = kTextReportName);

}  // namespace gorva
