#include "analysis/gauss.h"

#include <cmath>
#include <utility>

namespace gorva {

EqMatrixType EqMatrix;

namespace {

// The singularity test: |pivot / first pivot| <= 1e-9, the ratio a stored
// working value.
bool PivotTooSmall(const Real48& pivot, const Real48& first) {
    // Far above the level the ratio need not be formed: beyond 2e-9 in
    // doubles it also rounds to more than 1e-9. (A first pivot of 0 takes
    // the division, which raises.)
    if (std::fabs(pivot.ToDouble()) > 2e-9 * std::fabs(first.ToDouble())) return false;
    const Real48 ratio = f80::Fabs(Div(pivot, first));
    return GORVA_F80(1e-9, 0x3FE1, 0x89705F4136B4A597ULL) - ratio >= 0;
}

using IndexList = EliminationSteps::IndexList;

// The running sum of a back substitution, s + x * a, rounded as a store into
// the Real48 s would round it; beyond the largest Real48 it raises as that
// store does.
inline Float80 AddProduct(Float80 s, const Real48& x, const Real48& a) {
    return RoundToReal48(s + static_cast<Float80>(x) * static_cast<Float80>(a));
}

// The tables of one elimination, n checked: every row and column index below
// lies in 1..n and every right-hand side in 1..m, so they are read without
// the range checks.
struct System {
    EqMatrixType& A;
    const RightHandSides& b;
    int n;
    int m;

    Real48& a(int r, int c) const { return A.Unchecked(r).Unchecked(c); }
    Real48& rhs(int r, int j) const { return b.Unchecked(r, j); }

    // Rows i and p from column i on (both hold 0 left of it).
    void ExchangeRows(int i, int p) const {
        for (int c = i; c <= n; ++c) std::swap(a(i, c), a(p, c));
        for (int j = 1; j <= m; ++j) std::swap(rhs(i, j), rhs(p, j));
    }

    // Step i's arithmetic, its pivot in place: takes multiples of row i from
    // rows[0 .. count-1], over the columns right of the diagonal where row
    // i holds values (cols) and the right-hand sides. A multiplier that is
    // 0 changes nothing, which SkipZeros passes over. The divisions come
    // first, all of them, so that they overlap. They cannot raise (no row
    // is larger than the pivot in column i) and write only into mult, so
    // the tables' stores stay in the plain loop's order. mult has room for
    // count values and is declared once per solve by the caller: a Real48
    // array is cleared wherever it is declared.
    template <bool skip_zeros>
    void Eliminate(int i, const int* rows, int count, const IndexList& cols, EliminationSteps& steps,
                   int& multipliers, Real48* mult) const {
        for (int k = 0; k < count; ++k) mult[k] = Div(a(rows[k], i), a(i, i));
        for (int k = 0; k < count; ++k) {
            const int r = rows[k];
            a(r, i) = 0;
            if (skip_zeros && mult[k].ToDouble() == 0) continue;
            steps.row[multipliers] = r;
            steps.multiplier[multipliers++] = mult[k];
            const Float80 factor = mult[k];
            for (int q = 0; q < cols.count; ++q) {
                const int c = cols.at[q];
                a(r, c) = a(r, c) - factor * a(i, c);
            }
            for (int j = 1; j <= m; ++j)
                if (!skip_zeros || rhs(i, j).ToDouble() != 0) rhs(r, j) = rhs(r, j) - factor * rhs(i, j);
        }
    }

    GaussResult Plain(EliminationSteps& steps) const;
    GaussResult SkippingZeros(EliminationSteps& steps, const NonZeros* given) const;
    GaussResult BackSubstitute(const IndexList* upper) const;
};

// The loop as written: every row, every column, every step.
GaussResult System::Plain(EliminationSteps& steps) const {
    int multipliers = 0;
    Real48 mult[MaxEq];
    for (int i = 1; i <= n - 1; ++i) {
        // The first row strictly larger in magnitude than all above it and
        // than row i.
        Float80 largest = f80::Fabs(a(i, i));
        int pivot_row = 0;
        for (int r = i + 1; r <= n; ++r) {
            if (f80::Fabs(a(r, i)) > largest) {
                largest = f80::Fabs(a(r, i));
                pivot_row = r;
            }
        }
        if (pivot_row != 0) ExchangeRows(i, pivot_row);
        steps.pivot_row[i] = pivot_row != 0 ? pivot_row : i;
        steps.first[i] = multipliers;
        if (PivotTooSmall(a(i, i), a(1, 1))) return {false, i};

        int rows[MaxEq];
        for (int r = i + 1; r <= n; ++r) rows[r - i - 1] = r;
        IndexList& cols = steps.upper[i];
        cols.count = 0;
        for (int c = i + 1; c <= n; ++c) cols.at[cols.count++] = c;
        Eliminate<false>(i, rows, n - i, cols, steps, multipliers, mult);
    }
    steps.first[n] = multipliers;
    return BackSubstitute(steps.upper);
}

// The same steps, doing only the work on values that are not 0, where the
// values 0 are known from bit sets instead of looked for (docs/exactness.md
// §1): each row's set holds the columns where it may hold a value. A step
// gives each row it changes the columns of the pivot row besides its own;
// an exchange exchanges the sets. The rows are filed by their lead, the
// first column of their set, so that step i finds its rows, those below it
// that may hold a value in column i, under lead i: the steps before have
// cleared the columns left of i in every row below.
GaussResult System::SkippingZeros(EliminationSteps& steps, const NonZeros* given) const {
    IndexSet columns[MaxEq + 1];
    IndexSet by_lead[IndexSet::kNone + 1];
    for (int r = 1; r <= n; ++r) {
        if (given != nullptr) {
            columns[r] = given->columns[r].Above(0).UpTo(n);
        } else {
            for (int c = 1; c <= n; ++c)
                if (a(r, c).ToDouble() != 0) columns[r].Add(c);
        }
        by_lead[columns[r].First()].Add(r);
    }

    int multipliers = 0;
    Real48 mult[MaxEq];
    for (int i = 1; i <= n - 1; ++i) {
        // The pivot search over the rows below i that may hold a value in
        // column i: a row that holds 0 can be no pivot. Doubles hold the
        // stored values exactly, so they compare as they do.
        by_lead[columns[i].First()].Remove(i);  // row i leaves the filing
        double largest = std::fabs(a(i, i).ToDouble());
        int pivot_row = 0;
        by_lead[i].ForEach([&](int r) {
            const double magnitude = std::fabs(a(r, i).ToDouble());
            if (magnitude > largest) {
                largest = magnitude;
                pivot_row = r;
            }
        });
        if (pivot_row != 0) {
            // Both rows hold 0 outside their sets, and 0 left of column i.
            by_lead[i].Remove(pivot_row);
            const IndexSet both = columns[i] | columns[pivot_row];
            both.Above(i - 1).ForEach([&](int c) { std::swap(a(i, c), a(pivot_row, c)); });
            for (int j = 1; j <= m; ++j) std::swap(rhs(i, j), rhs(pivot_row, j));
            std::swap(columns[i], columns[pivot_row]);
            by_lead[columns[pivot_row].First()].Add(pivot_row);
        }
        steps.pivot_row[i] = pivot_row != 0 ? pivot_row : i;
        steps.first[i] = multipliers;
        if (PivotTooSmall(a(i, i), a(1, 1))) return {false, i};

        // The pivot row's columns that hold a value; the pivot row never
        // changes after its step, so the list serves the back substitution
        // as well (docs/exactness.md §3).
        IndexList& cols = steps.upper[i];
        cols.count = 0;
        IndexSet fill;
        columns[i].Above(i).ForEach([&](int c) {
            if (a(i, c).ToDouble() != 0) {
                cols.at[cols.count++] = c;
                fill.Add(c);
            }
        });
        int rows[MaxEq];
        int count = 0;
        by_lead[i].ForEach([&](int r) { rows[count++] = r; });
        by_lead[i] = IndexSet();
        const int first = multipliers;
        Eliminate<true>(i, rows, count, cols, steps, multipliers, mult);
        for (int k = first; k < multipliers; ++k) columns[steps.row[k]] = columns[steps.row[k]] | fill;
        for (int k = 0; k < count; ++k) {
            const int r = rows[k];
            columns[r] = columns[r].Above(i);
            by_lead[columns[r].First()].Add(r);
        }
    }
    steps.first[n] = multipliers;
    return BackSubstitute(steps.upper);
}

// Row i's unknowns from those below it, last row first, over the columns
// where row i holds values (upper[i]); a pivot of 1e-9 of the first one or
// less stops it before it begins.
GaussResult System::BackSubstitute(const IndexList* upper) const {
    if (PivotTooSmall(a(n, n), a(1, 1))) return {false, n};

    for (int j = 1; j <= m; ++j) rhs(n, j) = Div(rhs(n, j), a(n, n));
    for (int i = n - 1; i >= 1; --i) {
        const IndexList& cols = upper[i];
        // Two columns side by side: their sums do not depend on each other
        // (docs/exactness.md §2), and the processor overlaps them. Should
        // one of them leave the range, the two are summed again one after
        // the other, which raises where the plain loop raises.
        for (int j = 1; j <= m; j += 2) {
            const int j2 = j < m ? j + 1 : j;  // an odd column out is summed twice
            Float80 s1 = 0, s2 = 0;
            try {
                for (int q = 0; q < cols.count; ++q) {
                    const int c = cols.at[q];
                    s1 = AddProduct(s1, rhs(c, j), a(i, c));
                    s2 = AddProduct(s2, rhs(c, j2), a(i, c));
                }
            } catch (const RunError&) {
                for (int column = j; column <= j2; ++column) {
                    Float80 s = 0;
                    for (int q = 0; q < cols.count; ++q) s = AddProduct(s, rhs(cols.at[q], column), a(i, cols.at[q]));
                    rhs(i, column) = Div(rhs(i, column) - s, a(i, i));
                }
                continue;
            }
            rhs(i, j) = Div(rhs(i, j) - s1, a(i, i));
            if (j2 != j) rhs(i, j2) = Div(rhs(i, j2) - s2, a(i, i));
        }
    }
    return {};
}

}  // namespace

GaussResult GaussSolve(EqMatrixType& A, int n, const RightHandSides& rhs, Elimination way, EliminationSteps* steps,
                       const NonZeros* nonzeros) {
    if (n < 1 || n > MaxEq) RaiseRangeCheck();
    EliminationSteps own;  // not cleared: every step fills its part
    EliminationSteps& kept = steps != nullptr ? *steps : own;
    const System system{A, rhs, n, rhs.Count()};
    return way == Elimination::SkipZeros ? system.SkippingZeros(kept, nonzeros) : system.Plain(kept);
}

}  // namespace gorva
