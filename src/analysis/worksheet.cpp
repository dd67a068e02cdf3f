#include "analysis/worksheet.h"

#include "analysis/solve.h"
#include "analysis/unknowns.h"
#include "rtl/errors.h"
#include "rtl/numtext.h"

namespace gorva {

namespace {
// The reports print the deflection as 8:3.
constexpr int kDeltaWidth = 8;
constexpr int kDeltaDecimals = 3;
}  // namespace

int ReportOrderUnknown(int row, int n) {
    const Unknowns u(n);
    if (row < 1 || row > u.BarCount()) RaiseRangeCheck();
    if (row == u.BarCount()) return u.Post(n + 1);  // the last post
    // Four rows to a panel, in the reports' column order.
    const int panel = (row - 1) / 4 + 1;
    switch ((row - 1) % 4) {
        case 0: return u.LowerChord(panel);
        case 1: return u.Post(panel);
        case 2: return u.UpperChord(panel);
        default: return u.Diagonal(panel);
    }
}

void BuildWorksheet(const TrussData& t, Worksheet& w) {
    if (t.N < 1 || t.N > MaxPanels) RaiseRangeCheck();
    w.N = t.N;
    w.DeflNode = t.DeflNode;
    w.Count = Unknowns(t.N).BarCount();
    w.Sum = 0;
    for (int row = 1; row <= w.Count; ++row) {
        WorksheetRow& r = w.Rows[row];
        r.Unknown = ReportOrderUnknown(row, t.N);
        r.L = t.BarLength[r.Unknown];
        r.S = t.Solution[r.Unknown][1];
        r.s = t.Solution[r.Unknown][2];
        r.SsL = static_cast<Float80>(r.S) * r.s * r.L;
        w.Sum += r.SsL;
    }
}

std::string RowName(const Worksheet& w, int row) { return BarName(w.Rows[row].Unknown, w.N); }

std::string PrintedDelta(const TrussData& t) { return FormatFixed(t.Delta, kDeltaWidth, kDeltaDecimals); }

bool SumAgreesWithPrintedDelta(const Worksheet& w, const TrussData& t) {
    // A sum of tiny terms of either sign prints "-0.000" where the stored
    // Delta, which loses them, prints "0.000": the same printed value.
    auto text = [](Float80 x) {
        std::string s = FormatFixed(x, kDeltaWidth, kDeltaDecimals);
        if (s.find_first_of("123456789") == std::string::npos) s = FormatFixed(0, kDeltaWidth, kDeltaDecimals);
        return s;
    };
    return text(w.Sum) == text(t.Delta);
}

}  // namespace gorva
