// The report of the last solve as a PDF ("Gorva.pdf"), for users without
// TeX: A4, a title with the data file's name and the date, the picture of the
// truss as vector graphics (the main window's drawing, scaled to the page
// width), the loads, the dimensions and forces as in "Gorva.txt", the
// reactions, the forces under the unit load, the deflection and the unit-load
// worksheet behind it; then the force diagram, the displacements of the
// nodes and the deformed shape, and on request the influence lines of every
// bar and reaction with their design forces. Drawings are vector graphics
// and are never split over two pages, nor is a table row. The text is set
// in DejaVu Sans, embedded in the file. Needs a QGuiApplication (the
// offscreen platform will do) for the fonts.
#pragma once

#include <string>

#include "analysis/influence.h"
#include "model/truss_data.h"

namespace gorva {

inline constexpr const char* kPdfReportName = "Gorva.pdf";

// What a report carries besides the results.
struct PdfReportOptions {
    // Numbers are written with it, as the windows show them; the .txt and
    // .tex reports keep their full stops whatever it is.
    char decimal_separator = '.';
    // The title block for handing the report in (UTF-8); an empty field is
    // left out, and with all three empty there is no block.
    std::string author, group, variant;
    // The influence lines, with the moving load on `chord`, and the design
    // forces under the distributed load q and the single force P.
    bool influence = false;
    LoadedChord chord = LoadedChord::kLower;
    long double live = 1, force = 1;
};

// Writes the report of the results that `t` holds (call SolveTruss first) to
// `path`. Sets t.Span as every drawing does. Raises a RunError when the file
// cannot be written or the model cannot be drawn; the file is then not
// created, or keeps what it held.
void WritePdfReport(TrussData& t, const std::string& path, const PdfReportOptions& options = {});

}  // namespace gorva
