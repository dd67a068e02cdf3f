// "Worksheet.csv": the unit-load worksheet for spreadsheets and scripts.
// UTF-8, comma-separated, CR LF line ends; the header "bar,L,S,s,SsL", one
// row per bar in the order of the reports, and a last row "sum,,,," with the
// sum of the products. Numbers carry a full stop and every digit needed to
// read back the same double.
#pragma once

#include <string>

#include "model/truss_data.h"

namespace gorva {

inline constexpr const char* kWorksheetFileName = "Worksheet.csv";

// Writes the worksheet of the last solve; raises the run time's I/O errors.
void WriteWorksheetCsv(const TrussData& t, const std::string& path = kWorksheetFileName);

// The shortest text that reads back as the same double ("0.625", "-5",
// "1e-20"), with a full stop whatever the locale.
std::string ExactNumberText(double x);

}  // namespace gorva
