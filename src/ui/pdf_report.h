// The report of the last solve as a PDF ("Gorva.pdf"), for users without
// TeX: A4, a title with the data file's name and the date, the picture of the
// truss as vector graphics (the main window's drawing, scaled to the page
// width), the loads, the dimensions and forces as in "Gorva.txt", the
// reactions, the forces under the unit load, the deflection and the unit-load
// worksheet behind it. The text is set in DejaVu Sans, embedded in the file.
// Needs a QGuiApplication (the offscreen platform will do) for the fonts.
#pragma once

#include <string>

#include "model/truss_data.h"

namespace gorva {

inline constexpr const char* kPdfReportName = "Gorva.pdf";

// Writes the report of the results that `t` holds (call SolveTruss first) to
// `path`. Sets t.Span as every drawing does. Raises a RunError when the file
// cannot be written or the model cannot be drawn; the file is then not
// created.
void WritePdfReport(TrussData& t, const std::string& path);

}  // namespace gorva
