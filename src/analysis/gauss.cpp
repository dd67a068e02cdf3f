#include "analysis/gauss.h"

#include <cmath>
#include <utility>

namespace gorva {

EqMatrixType EqMatrix;

namespace {

// The singularity test: |pivot / first pivot| <= 1e-9, the ratio a stored
// working value.
bool PivotTooSmall(const Real48& pivot, const Real48& first) {
    const Real48 ratio = std::fabs(Div(pivot, first));
    return 1e-9L - ratio >= 0;
}

// The row below i whose entry in column i is strictly larger in magnitude
// than all above it and than row i's, so that ties keep the earlier row; 0
// when row i stays.
int PivotRow(const EqMatrixType& A, int i, int n) {
    Real48 largest = std::fabs(static_cast<long double>(A[i][i]));
    int pivot_row = 0;
    for (int r = i + 1; r <= n; ++r) {
        const long double magnitude = std::fabs(static_cast<long double>(A[r][i]));
        if (magnitude > largest) {
            largest = magnitude;
            pivot_row = r;
        }
    }
    return pivot_row;
}

// Indices (columns of A or of the right-hand sides) in increasing order.
struct IndexList {
    int count = 0;
    int at[MaxEq];
    void Add(int k) { at[count++] = k; }
};

}  // namespace

GaussResult GaussSolve(EqMatrixType& A, int n, const RightHandSides& rhs, Elimination way) {
    if (n < 1 || n > MaxEq) RaiseRangeCheck();
    const int m = rhs.Count();
    const bool skip_zeros = way == Elimination::SkipZeros;
    // upper[i]: the columns right of the diagonal that step i subtracts, of
    // its pivot row; all of them in the plain way, only those that are not
    // 0 otherwise. The pivot row never changes after its step, so the list
    // serves the back substitution as well (docs/exactness.md §3).
    CheckedArray<IndexList, 1, MaxEq> upper;

    for (int i = 1; i <= n - 1; ++i) {
        const int pivot_row = PivotRow(A, i, n);
        if (pivot_row != 0) {
            for (int c = i; c <= n; ++c) std::swap(A[i][c], A[pivot_row][c]);
            for (int j = 1; j <= m; ++j) std::swap(rhs(i, j), rhs(pivot_row, j));
        }
        if (PivotTooSmall(A[i][i], A[1][1])) return {false, i};

        // Why zeros may be skipped: docs/exactness.md §1.
        IndexList& cols = upper[i];
        for (int c = i + 1; c <= n; ++c)
            if (!skip_zeros || A[i][c].ToDouble() != 0) cols.Add(c);
        IndexList sides;
        for (int j = 1; j <= m; ++j)
            if (!skip_zeros || rhs(i, j).ToDouble() != 0) sides.Add(j);

        for (int r = i + 1; r <= n; ++r) {
            if (skip_zeros && A[r][i].ToDouble() == 0) continue;
            const Real48 mult = Div(A[r][i], A[i][i]);
            A[r][i] = 0;
            if (skip_zeros && mult.ToDouble() == 0) continue;
            for (int q = 0; q < cols.count; ++q) {
                const int c = cols.at[q];
                A[r][c] = A[r][c] - mult * A[i][c];
            }
            for (int q = 0; q < sides.count; ++q) {
                const int j = sides.at[q];
                rhs(r, j) = rhs(r, j) - mult * rhs(i, j);
            }
        }
    }

    if (PivotTooSmall(A[n][n], A[1][1])) return {false, n};

    for (int j = 1; j <= m; ++j) rhs(n, j) = Div(rhs(n, j), A[n][n]);
    for (int i = n - 1; i >= 1; --i) {
        const IndexList& cols = upper[i];
        for (int j = 1; j <= m; ++j) {
            Real48 s = 0;
            for (int q = 0; q < cols.count; ++q) {
                const int c = cols.at[q];
                s = s + rhs(c, j) * A[i][c];
            }
            rhs(i, j) = Div(rhs(i, j) - s, A[i][i]);
        }
    }
    return {};
}

}  // namespace gorva
