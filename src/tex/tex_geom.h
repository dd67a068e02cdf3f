// The small writers from which the TeX report and its picture are built.
//
// Every writer appends to TexFile: commands of LaTeX's picture environment,
// the emTeX specials em:moveto / em:lineto / em:linewidth (through the
// preamble's macros \mt and \pp) that draw lines of any slope, colordvi's
// colour commands, and the document's fixed opening and closing lines.
// Coordinates are picture units; the report never sets \unitlength, so one
// unit is 1 pt. None of the writers keeps state between calls.
//
// Real arguments are Real48, as every real of the program: a value passed in
// is rounded to Real48 first, and the points a writer computes on the way
// are held as Real48 too, so the texts come out as the program always wrote
// them. Divisions and square roots raise the run time's errors: a segment
// with no direction ends the report with "Invalid floating point operation".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/real48.h"
#include "rtl/textfile.h"

namespace gorva {

// The report's text file (Windows-1251, CR LF). WriteTexReport creates and
// closes it; every writer below assumes it is open.
extern TextFile TexFile;

// --- number texts ---

// At most 8 characters: a whole number as F4.0 when x is within 0.01 of one,
// else F6.1 when one decimal is enough (within 0.09), else F6.2; anything
// longer is cut to its first 8 characters.
std::string FormatShortNumber(Real48 x);
// FormatShortNumber, except that 0.001 < |x| < 0.01 is shown as hundredths
// followed by "\cdot10^{-2}".
std::string FormatTexNumber(Real48 x);

// --- text writers ---

// A number as F w.d, a piece for TexWritePieces.
struct TexFixed {
    Float80 x;
    int w;
    int d;
};
void TexWritePiece(std::string_view s);
void TexWritePiece(const TexFixed& f);
// Writes texts and numbers one after the other, straight into the file
// without a string of them all; no line end.
template <typename... Pieces>
void TexWritePieces(const Pieces&... pieces) {
    (TexWritePiece(pieces), ...);
}

void TexWrite(std::string_view s);         // no line end
void TexWriteLn(std::string_view s);
void TexWriteNumber(Real48 x);             // FormatTexNumber; no line end
void TexMoveTo(Real48 x, Real48 y);        // \mt{x}{y}; no line end
void TexLineTo(Real48 x, Real48 y);        // \pp{x}{y}; no line end
void TexCircle(Real48 x, Real48 y, Real48 d);
void TexPutBox(std::string_view name, Real48 x, Real48 y);
void TexPutHinge(Real48 x, Real48 y);
void TexPutRoller(Real48 x, Real48 y);
void TexLabel(Real48 x, Real48 y, Real48 v);
void TexLineWidth(std::uint8_t k);         // k tenths of a point
void TexPictureBegin(Real48 w, Real48 h, Real48 x0, Real48 y0);
void TexPictureEnd();
void TexSaveBoxBegin(std::string_view name);
void TexSymbolEnd();
void TexPreamble();
void TexPageSetup();
void TexDocumentEnd();                     // " \end{document} " and no line end

// --- geometry writers (no line end unless said) ---

void TexLine(Real48 x1, Real48 y1, Real48 x2, Real48 y2);
// A bar between two hinge centres, stopping at the rims of their circles
// (diameter 3).
void TexBar(Real48 x1, Real48 y1, Real48 x2, Real48 y2);
void TexRay(Real48 x, Real48 y, Real48 t, Real48 len);     // t in radians
void TexArrow(Real48 x, Real48 y, Real48 t, Real48 len);   // head at the far end
// A segment from (x, y) along (dx, dy) whose horizontal extent is len (its
// vertical extent when dx = 0).
void TexDirLine(int dx, int dy, Real48 x, Real48 y, Real48 len);
void TexDirLineReal(Real48 x, Real48 y, Real48 dx, Real48 dy, Real48 len);
// TexDirLine drawn 0.4 pt wide; ends the line.
void TexThickLine(int dx, int dy, Real48 x, Real48 y, Real48 len);
// A ground line from (x, y) to the right with 45-degree hatching below it;
// ends the line. round(0.625 len) outside 0..255 raises "Range check error".
void TexHatch(Real48 x, Real48 y, Real48 len);

// The save boxes of the two support symbols, "hing" (pinned) and
// "hingmobil" (roller), 14 lines each.
inline constexpr const char* kHingeSymbolName = "hing";
inline constexpr const char* kRollerSymbolName = "hingmobil";
void DefineHingeSymbol();
void DefineRollerSymbol();

}  // namespace gorva
