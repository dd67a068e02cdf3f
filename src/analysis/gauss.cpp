#include "analysis/gauss.h"

#include <cmath>
#include <utility>

namespace gorva {

EqMatrixType EqMatrix;

namespace {

// The singularity test: |pivot / first pivot| <= 1e-9, the ratio a stored
// working value.
bool PivotTooSmall(const Real48& pivot, const Real48& first) {
    const Real48 ratio = f80::Fabs(Div(pivot, first));
    return GORVA_F80(1e-9, 0x3FE1, 0x89705F4136B4A597ULL) - ratio >= 0;
}

// Indices (rows, or columns of A or of the right-hand sides) in increasing
// order. Not cleared when made: whoever makes one fills it.
using IndexList = EliminationSteps::IndexList;

// The running sum of a back substitution, s + x * a, rounded as a store into
// the Real48 s would round it; beyond the largest Real48 it raises as that
// store does.
inline Float80 AddProduct(Float80 s, const Real48& x, const Real48& a) {
    return RoundToReal48(s + static_cast<Float80>(x) * static_cast<Float80>(a));
}

// GaussSolve in one of its ways, n checked: every row and column index below
// lies in 1..n and every right-hand side in 1..m, so the tables are read
// without the range checks.
template <bool skip_zeros>
GaussResult Solve(EqMatrixType& A, int n, const RightHandSides& b, EliminationSteps& steps) {
    auto a = [&A](int r, int c) -> Real48& { return A.Unchecked(r).Unchecked(c); };
    auto rhs = [&b](int r, int j) -> Real48& { return b.Unchecked(r, j); };
    const int m = b.Count();
    // upper[i]: the columns right of the diagonal that step i subtracts, of
    // its pivot row; all of them in the plain way, only those that are not
    // 0 otherwise. The pivot row never changes after its step, so the list
    // serves the back substitution as well (docs/exactness.md §3).
    IndexList* const upper = steps.upper;
    int multipliers = 0;

    for (int i = 1; i <= n - 1; ++i) {
        // The rows below i that take part in the step (those that hold 0 in
        // column i do not: docs/exactness.md §1), and the pivot search over
        // them: the first row strictly larger in magnitude than all above it
        // and than row i. A row that holds 0 can be no such row. Doubles
        // hold the stored values exactly, so they compare as they do. The
        // lists are kept without a branch: where the zeros lie follows no
        // pattern that the processor could guess.
        IndexList rows;
        int nr = 0;
        double largest = std::fabs(a(i, i).ToDouble());
        int pivot_row = 0;
        for (int r = i + 1; r <= n; ++r) {
            const double magnitude = std::fabs(a(r, i).ToDouble());
            rows.at[nr] = r;
            nr += !skip_zeros || magnitude > 0;
            if (magnitude > largest) {
                largest = magnitude;
                pivot_row = r;
            }
        }
        rows.count = nr;
        // Row pivot_row then holds what row i held, 0 in column i or not;
        // it stays among the rows, whose multiplier will tell.
        steps.pivot_row[i] = pivot_row != 0 ? pivot_row : i;
        steps.first[i] = multipliers;
        if (pivot_row != 0) {
            for (int c = i; c <= n; ++c) std::swap(a(i, c), a(pivot_row, c));
            for (int j = 1; j <= m; ++j) std::swap(rhs(i, j), rhs(pivot_row, j));
        }
        if (PivotTooSmall(a(i, i), a(1, 1))) return {false, i};

        IndexList& cols = upper[i];
        int nc = 0;
        for (int c = i + 1; c <= n; ++c) {
            cols.at[nc] = c;
            nc += !skip_zeros || std::fabs(a(i, c).ToDouble()) > 0;
        }
        cols.count = nc;
        IndexList sides;
        sides.count = 0;
        for (int j = 1; j <= m; ++j)
            if (!skip_zeros || rhs(i, j).ToDouble() != 0) sides.at[sides.count++] = j;

        for (int k = 0; k < rows.count; ++k) {
            const int r = rows.at[k];
            const Real48 mult = Div(a(r, i), a(i, i));
            a(r, i) = 0;
            if (skip_zeros && mult.ToDouble() == 0) continue;
            steps.row[multipliers] = r;
            steps.multiplier[multipliers++] = mult;
            for (int q = 0; q < cols.count; ++q) {
                const int c = cols.at[q];
                a(r, c) = a(r, c) - mult * a(i, c);
            }
            for (int q = 0; q < sides.count; ++q) {
                const int j = sides.at[q];
                rhs(r, j) = rhs(r, j) - mult * rhs(i, j);
            }
        }
    }

    steps.first[n] = multipliers;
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

GaussResult GaussSolve(EqMatrixType& A, int n, const RightHandSides& rhs, Elimination way,
                       EliminationSteps* steps) {
    if (n < 1 || n > MaxEq) RaiseRangeCheck();
    EliminationSteps own;  // not cleared: every step fills its part
    EliminationSteps& kept = steps != nullptr ? *steps : own;
    return way == Elimination::SkipZeros ? Solve<true>(A, n, rhs, kept) : Solve<false>(A, n, rhs, kept);
}

}  // namespace gorva
