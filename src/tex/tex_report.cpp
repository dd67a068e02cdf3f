#include "tex/tex_report.h"

#include <string>

#include "analysis/unknowns.h"
#include "rtl/numtext.h"
#include "tex/tex_geom.h"
#include "tex/tex_truss.h"

namespace gorva {

namespace {

// Line 6 of the document: who made the report, for a reader of the source.
constexpr const char* kTexAuthorLine =
    "% Отчёт программы ГОРВА. Автор: разработчики ГОРВА, e-mail: gorva@example.org";

constexpr const char* kTableHeading =
    "\\begin{tabular}{|c|c|c|c|c|c|c|c|c|c|}\\hline"
    "\\No &Длина &Высота&Высота& Нижний &Стойки &Верхний &Раскосы\\\\"
    "    &панели    &ниж.пояса&стойки& пояс & &пояс&\\\\\\hline";

std::string F(Float80 x, int w, int d) { return FormatFixed(x, w, d); }

// The row of panel i: its dimensions and the forces of its lower chord, post
// i, upper chord and diagonal in load case c; the line is ended by the caller.
void WritePanelRow(const TrussData& t, int i, int c) {
    const Unknowns u(t.N);
    TexWritePieces(FormatInt(i), " & ", TexFixed{t.a[i], 6, 2}, "&", TexFixed{t.y[i], 6, 2}, "&",
                   TexFixed{t.h[i], 6, 2}, "&", TexFixed{t.Solution[u.LowerChord(i)][c], 6, 4}, "&",
                   TexFixed{t.Solution[u.Post(i)][c], 6, 4}, "&", TexFixed{t.Solution[u.UpperChord(i)][c], 6, 4}, "&",
                   TexFixed{t.Solution[u.Diagonal(i)][c], 6, 4}, "\\\\ ");
}

void WriteForceTable(const TrussData& t, const std::string& title, int c) {
    TexWritePieces(title, kTableHeading);
    for (int i = 1; i <= t.N; ++i) {
        WritePanelRow(t, i, c);
        TexFile.WriteLn();
    }
    // The last post has no panel of its own: its force alone, in the posts' column.
    TexWriteLn(" &              &             &             &                 &" +
               F(t.Solution[Unknowns(t.N).Post(t.N + 1)][c], 6, 4) + "&                        &            \\\\ ");
}

std::string LoadLine(const TrussData& t, int k) {
    return "\\noindent УЗЕЛ " + FormatInt(t.LoadNode[k]) + ", $F = " + F(t.LoadForce[k], 6, 3) +
           ", \\alpha=" + F(t.LoadAngle[k], 8, 2) + "$\\\\";
}

void WriteDocument(const TrussData& t) {
    TexPreamble();
    TexPageSetup();
    TexWriteLn(kTexAuthorLine);
    DefineHingeSymbol();
    DefineRollerSymbol();
    DrawTexTruss(t);

    WriteForceTable(t, "\\vskip23mm Усилия в стержнях фермы\\vskip5mm ", 1);
    TexWriteLn("\\hline\\end{tabular}\\vskip3mm Вычисляем прогиб узла " + FormatInt(t.DeflNode) + "\\\\ ");
    WriteForceTable(t, "\\vskip23mm Усилия в стержнях фермы от единичной нагрузки \\vskip5mm ", 2);

    TexWriteLn("\\hline\\end{tabular}\\vskip3mm Нагрузки: \\vskip3mm" + LoadLine(t, 1));
    for (int k = 2; k <= t.Np; ++k) TexWriteLn(LoadLine(t, k));
    TexWriteLn("Прогиб " + F(t.Delta, 8, 3) + "/EF");
    TexDocumentEnd();
}

}  // namespace

void WriteTexReport(const TrussData& t, const std::string& path, RewriteMode mode) {
    TexFile.Rewrite(path, mode);
    try {
        ComputeTexNodes(t);
        FitTexPicture(t);
        WriteDocument(t);
    } catch (...) {
        // Keep what reached the file (in place; a whole-or-none rewrite
        // leaves the old report) and release it, so that the next Solve can
        // write it again; the first error is the one the user sees.
        TexFile.CloseAfterFailure();
        throw;
    }
    TexFile.Close();
}

}  // namespace gorva
