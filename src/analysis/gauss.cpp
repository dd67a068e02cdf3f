#include "analysis/gauss.h"

#include <cmath>

#include "rtl/errors.h"

namespace gorva {

EqMatrixType EqMatrix;

namespace {

constexpr long double kPivotThreshold = 1e-9L;

// |pivot / first pivot| <= 1e-9. The ratio is a stored working value.
bool PivotTooSmall(long double pivot, long double first) {
    const Real48 ratio = std::fabs(Div(pivot, first));
    return kPivotThreshold - ratio >= 0;
}

}  // namespace

GaussResult GaussSolve(TrussData& t, bool skip_zero_rows) {
    const int n = t.EqCount;
    if (n < 1 || n > MaxEq) RaiseRangeCheck();
    auto& A = EqMatrix;
    auto& S = t.Solution;

    for (int i = 1; i <= n - 1; ++i) {
        // Pivot search: strictly larger magnitudes only, so ties keep the
        // earlier row and row i stays when nothing below beats it.
        Real48 largest = std::fabs(static_cast<long double>(A[i][i]));
        int pivot_row = 0;
        for (int r = i + 1; r <= n; ++r) {
            const long double mag = std::fabs(static_cast<long double>(A[r][i]));
            if (mag > largest) {
                largest = mag;
                pivot_row = r;
            }
        }
        if (pivot_row != 0) {
            for (int c = i; c <= n; ++c) {
                const Real48 tmp = A[i][c];
                A[i][c] = A[pivot_row][c];
                A[pivot_row][c] = tmp;
            }
            for (int j = 1; j <= 2; ++j) {
                const Real48 tmp = S[i][j];
                S[i][j] = S[pivot_row][j];
                S[pivot_row][j] = tmp;
            }
        }
        if (PivotTooSmall(A[i][i], A[1][1])) return {false, i};

        const long double pivot = A[i][i];
        for (int r = i + 1; r <= n; ++r) {
            const Real48 m = Div(A[r][i], pivot);
            A[r][i] = 0;
            if (skip_zero_rows && static_cast<long double>(m) == 0) continue;
            for (int c = i + 1; c <= n; ++c) A[r][c] = A[r][c] - m * A[i][c];
            for (int j = 1; j <= 2; ++j) S[r][j] = S[r][j] - m * S[i][j];
        }
    }

    if (PivotTooSmall(A[n][n], A[1][1])) return {false, n};

    for (int j = 1; j <= 2; ++j) S[n][j] = Div(S[n][j], A[n][n]);
    for (int i = n - 1; i >= 1; --i) {
        for (int j = 1; j <= 2; ++j) {
            Real48 s = 0;
            for (int c = i + 1; c <= n; ++c) {
                if (skip_zero_rows && static_cast<long double>(A[i][c]) == 0) continue;
                s = s + S[c][j] * A[i][c];
            }
            S[i][j] = Div(S[i][j] - s, A[i][i]);
        }
    }
    return {};
}

}  // namespace gorva
