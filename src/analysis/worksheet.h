// The unit-load worksheet behind Delta: for every bar its length L, its
// force S under the loads, its force s under the unit load at DeflNode and
// the product S*s*L. The products add up to EF times the deflection, the
// Delta the reports print, which a student or a checking engineer can follow
// bar by bar.
//
// The rows come in the order of the reports, panel by panel: the lower chord,
// the post, the upper chord and the diagonal of panel 1, then of panel 2, ...,
// and the last post at the end.
#pragma once

#include <string>

#include "model/truss_data.h"
#include "rtl/checked_array.h"
#include "rtl/real48.h"

namespace gorva {

struct WorksheetRow {
    int Unknown = 0;     // the bar's unknown in the solver's numbering
    Real48 L;            // BarLength
    Real48 S;            // under the loads (Solution column 1)
    Real48 s;            // under the unit load (Solution column 2)
    Float80 SsL = 0; // S * s * L, not rounded to a Real48
};

struct Worksheet {
    int N = 0;
    int DeflNode = 0;
    int Count = 0;  // 4N + 1 bars
    CheckedArray<WorksheetRow, 1, MaxEq> Rows;
    // The products summed in extended precision: an independent check of
    // Delta, which is rounded to a Real48 after every term.
    Float80 Sum = 0;
};

// The unknown of the bar in row `row` (1..4N+1) of the reports' order.
int ReportOrderUnknown(int row, int n);

// Fills `w` from the results of the last solve. Raises "Range check error"
// for a model whose N lies outside 1..MaxPanels.
void BuildWorksheet(const TrussData& t, Worksheet& w);

// The name of the row's bar, in the words of the reports.
std::string RowName(const Worksheet& w, int row);

// Delta as the reports print it (three decimals), and whether the sum of the
// worksheet prints the same (a zero the same with or without its sign). They
// differ only when Delta's roundings (to 12 digits or so, after every term)
// move it across the middle between two printed values: about one random
// truss in three thousand, each with a deflection of thousands or more.
std::string PrintedDelta(const TrussData& t);
bool SumAgreesWithPrintedDelta(const Worksheet& w, const TrussData& t);

}  // namespace gorva
