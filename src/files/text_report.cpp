/*
 * Writes the plain-text report from the model's input and the results of the last solve, using
 * TextFile's fixed-width writes, in four blocks: loads, the panel table, the diagonals and the
 * reactions. Unknowns maps each bar or reaction to its row in Solution, so the N of the model must
 * be the N that was solved. Only column 1 of each Solution row is printed.
 */
#include "files/text_report.h"

#include "analysis/unknowns.h"
#include "rtl/textfile.h"

namespace gorva {

void WriteTextReport(const TrussData& t, const std::string& path, RewriteMode mode) {
    const int n = t.N;
    const Unknowns u(n);
    TextFile f;
    f.Rewrite(path, mode);

    f.WriteLn();
    f.WriteLn(" Нагрузки:");
    for (int k = 1; k <= t.Np; ++k) {
        f.Write("УЗЕЛ ");
        f.WriteInt(t.LoadNode[k]);
        f.Write(": F=");
        f.WriteReal(t.LoadForce[k], 6, 3);
        f.Write(", Alf=");
        f.WriteReal(t.LoadAngle[k], 8, 2);
        f.WriteLn();
    }

    f.WriteLn("Размеры (м) фермы    и        усилия в стержнях (кН): ");
    f.WriteLn("   i   a(i)    h(i)    y(i)   ниж.пояс    стойки  верх.пояс  раскосы    ");
    for (int i = 1; i <= n; ++i) {
        f.WriteInt(i, 4);
        f.WriteReal(t.a[i], 8, 3);
        f.WriteReal(t.h[i], 8, 3);
        f.WriteReal(t.y[i], 8, 3);
        f.WriteReal(t.Solution[u.LowerChord(i)][1], 10, 3);
        f.WriteReal(t.Solution[u.Post(i)][1], 10, 3);
        f.WriteReal(t.Solution[u.UpperChord(i)][1], 10, 3);
        f.WriteReal(t.Solution[u.Diagonal(i)][1], 10, 3);
        f.WriteLn();
    }
    // The last node has no panel: only its heights and its post, whose force
    // (two decimals) ends under the posts column.
    f.WriteInt(n + 1, 4);
    // Eight blanks take the place of the a(i) field, which has width 8 in the rows above.
    f.Write("        ");
    f.WriteReal(t.h[n + 1], 8, 3);
    f.WriteReal(t.y[n + 1], 8, 3);
    f.WriteReal(t.Solution[u.Post(n + 1)][1], 20, 2);
    f.WriteLn();

    f.Write(" РАСКОСЫ: ");
    for (int i = 1; i <= n; ++i) {
        // A separator goes only before the second and later letters, so N = 3 with '/', '\', '/'
        // prints "/, \, /".
        if (i > 1) f.Write(", ");
        f.WriteChar(t.Diag[i]);
    }
    f.WriteLn(". ");

    f.WriteLn(" РЕАКЦИИ ОПОР:");
    f.Write("X");
    // The reaction labels carry node numbers: with the default supports 1 and 11 they read X1, Y1
    // and Y11.
    f.WriteInt(t.SupportA);
    f.Write("=");
    f.WriteReal(t.Solution[u.Xa()][1], 7, 3);
    f.Write(", Y");
    f.WriteInt(t.SupportA);
    f.Write("=");
    f.WriteReal(t.Solution[u.Ya()][1], 7, 3);
    f.Write(", Y");
    f.WriteInt(t.SupportB);
    f.Write("=");
    f.WriteReal(t.Solution[u.Yb()][1], 7, 3);
    f.Write(" (Направляющий угол опорного стержня ");
    f.WriteReal(t.SupportAngle, 6, 1);
    f.WriteLn(")");
    f.Close();
}

}  // namespace gorva
