/*
 * Turns numbers, points and shapes into LaTeX picture text and appends it to the shared TexFile,
 * which must already be open. Point and segment writers end in TexMoveTo and TexLineTo, whose \mt
 * and \pp work only once TexPreamble has defined them. TexPutHinge and TexPutRoller likewise need
 * DefineHingeSymbol and DefineRollerSymbol to have saved their boxes earlier in the document. Sine
 * and cosine come from dividing by a segment's length, so a segment of zero length raises the run
 * time's division error.
 */
#include "tex/tex_geom.h"

#include <cmath>
#include <string>

#include "rtl/errors.h"
#include "rtl/numtext.h"

namespace gorva {

TextFile TexFile;

namespace {

std::string F(Float80 x, int w, int d) { return FormatFixed(x, w, d); }

// Lengths of the support symbols, in the picture's units.
constexpr Float80 k0_16 = GORVA_F80(0.16, 0x3FFC, 0xA3D70A3D70A3D70A);
constexpr Float80 k1_6 = GORVA_F80(1.6, 0x3FFF, 0xCCCCCCCCCCCCCCCD);
constexpr Float80 k3_04 = GORVA_F80(3.04, 0x4000, 0xC28F5C28F5C28F5C);
constexpr Float80 k3_2 = GORVA_F80(3.2, 0x4000, 0xCCCCCCCCCCCCCCCD);
constexpr Float80 k4_4 = GORVA_F80(4.4, 0x4001, 0x8CCCCCCCCCCCCCCD);

// The three lines of a thick segment switch the width with \put(0,0){...}
// rather than TexLineWidth, so they keep their own literal texts.
constexpr const char* kThickOn = "\\put(0,0){\\special{em:linewidth 0.4pt}}";
constexpr const char* kThickOff = "\\put(0,0){\\special{em:linewidth 0.1pt}}";

// The end of a segment of horizontal extent len (vertical when dx = 0) along
// (dx, dy) from (x, y). A zero direction divides 0 by 0.
void DirLine(Real48 x, Real48 y, Float80 dx, Float80 dy, Real48 len) {
    const Real48 r = Sqrt(dx * dx + dy * dy);
    const Real48 s = Div(dy, r);
    const Real48 c = Div(dx, r);
    TexMoveTo(x, y);
    Real48 ex;
    Real48 ey;
    // With dx nonzero the end moves len along x and len times the slope along y: dx = 1, dy = 2,
    // len = 2 gives r = √5 and s/|c| = 2, so the end is (x + 2, y + 4).
    if (dx != 0) {
        const Float80 sign = dx >= 0 ? Float80(1) : Float80(-1);
        ex = x + sign * len;
        ey = y + Div(s * len, f80::Fabs(static_cast<Float80>(c)));
    } else {
        ex = x;
        // Vertical: the end moves len up or down by the sign of dy; dy = 0 with dx = 0 never gets
        // here, since the division by r = 0 has already raised.
        ey = y + Div(len * dy, f80::Fabs(dy));
    }
    TexLineTo(ex, ey);
}

}  // namespace

std::string FormatShortNumber(Real48 x) {
    const Float80 v = x;
    std::string s;
    // 2.996 is 0.004 from 3 and gives "   3"; 2.504 fails this test, but 25.04 is 0.04 from 25, so
    // the next branch gives "   2.5".
    if (f80::Fabs(v - RoundEven(v)) <= GORVA_F80(0.01, 0x3FF8, 0xA3D70A3D70A3D70A)) {
        s = F(v, 4, 0);
    } else if (f80::Fabs(10 * v - RoundEven(10 * v)) < GORVA_F80(0.09, 0x3FFB, 0xB851EB851EB851EC)) {
        s = F(v, 6, 1);
    } else {
        s = F(v, 6, 2);
    }
    if (s.size() > 8) s.resize(8);
    return s;
}

std::string FormatTexNumber(Real48 x) {
    const Float80 ax = f80::Fabs(static_cast<Float80>(x));
    // Both bounds are open: 0.005 becomes 0.5 hundredths, "   0.5\cdot10^{-2}", while 0.01 and
    // 0.001 take the plain path.
    if (ax > GORVA_F80(0.001, 0x3FF5, 0x83126E978D4FDF3B) && ax < GORVA_F80(0.01, 0x3FF8, 0xA3D70A3D70A3D70A)) {
        const Real48 hundredths = 100 * static_cast<Float80>(x);
        return FormatShortNumber(hundredths) + "\\cdot10^{-2}";
    }
    return FormatShortNumber(x);
}

void TexWritePiece(std::string_view s) { TexFile.Write(s); }
void TexWritePiece(const TexFixed& f) { TexFile.WriteReal(f.x, f.w, f.d); }

void TexWrite(std::string_view s) { TexFile.Write(s); }

void TexWriteLn(std::string_view s) { TexFile.WriteLn(s); }

void TexWriteNumber(Real48 x) { TexWrite(FormatTexNumber(x)); }

void TexMoveTo(Real48 x, Real48 y) { TexWritePieces("\\mt{", TexFixed{x, 5, 1}, "}{", TexFixed{y, 5, 1}, "}"); }

void TexLineTo(Real48 x, Real48 y) { TexWritePieces("\\pp{", TexFixed{x, 5, 1}, "}{", TexFixed{y, 5, 1}, "}"); }

void TexCircle(Real48 x, Real48 y, Real48 d) {
    // The diameter is written with no decimals, so it is rounded to a whole unit.
    TexWritePieces("\\put(", TexFixed{x, 3, 1}, ",", TexFixed{y, 3, 1}, "){\\circle{", TexFixed{d, 3, 0}, "}}");
    TexFile.WriteLn();
}

void TexPutBox(std::string_view name, Real48 x, Real48 y) {
    TexWritePieces("\\put(", TexFixed{x, 3, 1}, ",", TexFixed{y, 3, 1}, "){\\usebox{\\", name, "}}");
    TexFile.WriteLn();
}

void TexPutHinge(Real48 x, Real48 y) { TexPutBox(kHingeSymbolName, x, y); }

void TexPutRoller(Real48 x, Real48 y) { TexPutBox(kRollerSymbolName, x, y); }

void TexLabel(Real48 x, Real48 y, Real48 v) {
    TexWritePieces("\\put(", TexFixed{x, 3, 1}, ",", TexFixed{y, 4, 1}, "){\\scriptsize  ", FormatTexNumber(v), "}");
    TexFile.WriteLn();
}

void TexLineWidth(std::uint8_t k) {
    // k = 5 gives 0.5, which FormatShortNumber writes as "   0.5", so the line reads
    // \special{em:linewidth   0.5pt}%.
    TexWriteLn("\\special{em:linewidth" + FormatTexNumber(k * GORVA_F80(0.1, 0x3FFB, 0xCCCCCCCCCCCCCCCD)) + "pt}%");
}

void TexPictureBegin(Real48 w, Real48 h, Real48 x0, Real48 y0) {
    TexWriteLn("\\noindent\\begin{picture}(" + F(w, 4, 0) + "," + F(h, 4, 0) + ")(" + F(x0, 4, 0) + "," +
               F(y0, 4, 0) + ")");
}

void TexPictureEnd() { TexWriteLn("\\end{picture}"); }

void TexSaveBoxBegin(std::string_view name) {
    const std::string n(name);
    TexWriteLn("\\newsavebox{\\" + n + "}\\sbox{\\" + n + "}{%");
    TexPictureBegin(2, 2, 0, 0);
}

// Closes the symbol's picture and also the brace that TexSaveBoxBegin left open for \sbox.
void TexSymbolEnd() { TexWriteLn("\\end{picture}}"); }

void TexPreamble() {
    TexWriteLn("\\documentclass{article}\\usepackage[russian]{babel}\\usepackage{colordvi}\\usepackage{pscyr}");
    // These macros must be in the file before the first \mt or \pp it holds.
    TexWriteLn("\\newcommand{\\pp}[2]{\\put(#1,#2){\\special{em:lineto}}}");
    TexWriteLn("\\newcommand{\\mt}[2]{\\put(#1,#2){\\special{em:moveto}}}");
}

void TexPageSetup() {
    TexWriteLn("\\textheight495pt\\textwidth330pt\\begin{document}");
    TexWriteLn("\\oddsidemargin=24pt\\evensidemargin=24pt");
}

void TexDocumentEnd() { TexWrite(" \\end{document} "); }

void TexLine(Real48 x1, Real48 y1, Real48 x2, Real48 y2) {
    TexMoveTo(x1, y1);
    TexLineTo(x2, y2);
}

void TexBar(Real48 x1, Real48 y1, Real48 x2, Real48 y2) {
    const Real48 dx = x2 - x1;
    const Real48 dy = y2 - y1;
    const Real48 r = Sqrt(dx * dx + dy * dy);
    const Real48 s = Div(dy, r);
    const Real48 c = Div(dx, r);
    // Each end is pulled in by 1.5, the radius of a hinge circle: (0,0) to (10,0) gives
    // \mt{1.5}{0} and \pp{8.5}{0}.
    TexMoveTo(x1 + Float80(1.5) * c, y1 + Float80(1.5) * s);
    TexLineTo(x2 - Float80(1.5) * c, y2 - Float80(1.5) * s);
}

void TexRay(Real48 x, Real48 y, Real48 t, Real48 len) {
    TexMoveTo(x, y);
    TexLineTo(x + len * f80::Cos(static_cast<Float80>(t)), y + len * f80::Sin(static_cast<Float80>(t)));
}

void TexArrow(Real48 x, Real48 y, Real48 t, Real48 len) {
    const Real48 ex = x + len * f80::Cos(static_cast<Float80>(t));
    const Real48 ey = y + len * f80::Sin(static_cast<Float80>(t));
    TexMoveTo(x, y);
    TexLineTo(ex, ey);
    // The head is two rays of length 5, turned back by 180° ± 22.5°; for t = 0 both point left,
    // one above the shaft and one below.
    TexRay(ex, ey, t + kPi / 8 + kPi, 5);
    TexRay(ex, ey, t - kPi / 8 + kPi, 5);
}

void TexDirLine(int dx, int dy, Real48 x, Real48 y, Real48 len) { DirLine(x, y, dx, dy, len); }

void TexDirLineReal(Real48 x, Real48 y, Real48 dx, Real48 dy, Real48 len) { DirLine(x, y, dx, dy, len); }

void TexThickLine(int dx, int dy, Real48 x, Real48 y, Real48 len) {
    TexWriteLn(kThickOn);
    TexDirLine(dx, dy, x, y, len);
    TexWriteLn(kThickOff);
}

void TexHatch(Real48 x, Real48 y, Real48 len) {
    // 0.625 is 1/1.6, one stroke per 1.6 units: len = 10 gives n = round(6.25) = 6 and a ground
    // line w = 9.6 long.
    const long long n = RoundEven(Float80(0.625) * len);
    if (n < 0 || n > 255) RaiseRangeCheck();  // the stroke count is a byte
    const Real48 w = k1_6 * n;
    const Float80 xw = static_cast<Float80>(x) + w;
    TexThickLine(1, 0, x, y, w);
    // The n − 1 copies are 45° strokes reaching 3.2 down and left from top ends at x + 3.2, x +
    // 4.8 and so on; for n = 6 the last top end is x + 9.6 = xw.
    TexWriteLn("\\multiput(" + F(x + k3_2, 3, 1) + "," + F(y, 3, 1) + ")(1.6,0){" + FormatInt(n - 1) +
               "}{\\mt{-3.2}{-3.2}\\pp{0}{0}}%");
    // Left edge: the stroke whose top is at x + 1.6 is cut off at x.
    TexWriteLn("\\mt{" + F(x + k1_6, 3, 1) + "}{" + F(y, 3, 1) + "}\\pp{" + F(x, 3, 1) + "}{" + F(y - k1_6, 3, 1) +
               "}%");
    // Right edge: strokes whose tops would lie past xw are drawn only from x = xw down, so the
    // hatching stays between x and xw and within 3.2 below y.
    TexWriteLn("\\mt{" + F(xw, 3, 1) + "}{" + F(y - k1_6, 4, 2) + "}\\pp{" + F(xw - k1_6, 3, 1) + "}{" +
               F(y - k3_2, 3, 1) + "}%");
    TexWriteLn("\\mt{" + F(xw, 3, 1) + "}{" + F(y - k3_04, 4, 2) + "}\\pp{" + F(xw - k0_16, 3, 1) + "}{" +
               F(y - k3_2, 3, 1) + "}%");
}

void DefineHingeSymbol() {
    TexWriteLn("%hing!%");
    TexSaveBoxBegin(kHingeSymbolName);
    TexCircle(0, 0, 3);
    TexLineWidth(5);
    TexWrite("\\Blue{");
    // By DirLine's rule these legs end at (−1, −1) and (1, −1), inside the circle of diameter 3.
    TexDirLineReal(-3, -5, 1, 2, 2);
    TexDirLineReal(3, -5, -1, 2, 2);
    TexWrite("}");
    TexLineWidth(1);
    TexHatch(-5, -5, 10);
    TexSymbolEnd();
    TexWriteLn("%hing!%");
}

void DefineRollerSymbol() {
    TexSaveBoxBegin(kRollerSymbolName);
    TexCircle(0, Float80(0.5), 3);
    TexLineWidth(4);
    TexWrite("\\Blue{");
    TexWrite("\\mt{-1}{-0.5}\\pp{-4}{-3}\\pp{4}{-3}\\pp{1}{-0.5}");
    TexWrite("}");
    TexLineWidth(1);
    TexWrite("\\Red{");
    // Wheels of diameter 2 centred at y = −4.4 reach down to −5.4, above the ground line at −6.
    TexCircle(Float80(-2.5), -k4_4, 2);
    TexCircle(Float80(2.5), -k4_4, 2);
    TexWrite("}");
    TexHatch(-5, -6, 10);
    TexSymbolEnd();
}

}  // namespace gorva
