#include "analysis/gauss.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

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

// The elimination exactly as written: every row, every column, every index
// checked. The reference that the fast path must match bit for bit.
GaussResult SolvePlain(TrussData& t, int n) {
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

        for (int r = i + 1; r <= n; ++r) {
            const Real48 m = Div(A[r][i], A[i][i]);
            A[r][i] = 0;
            for (int c = i + 1; c <= n; ++c) A[r][c] = A[r][c] - m * A[i][c];
            for (int j = 1; j <= 2; ++j) S[r][j] = S[r][j] - m * S[i][j];
        }
    }

    if (PivotTooSmall(A[n][n], A[1][1])) return {false, n};

    for (int j = 1; j <= 2; ++j) S[n][j] = Div(S[n][j], A[n][n]);
    for (int i = n - 1; i >= 1; --i) {
        for (int j = 1; j <= 2; ++j) {
            Real48 s = 0;
            for (int c = i + 1; c <= n; ++c) s = s + S[c][j] * A[i][c];
            S[i][j] = Div(S[i][j] - s, A[i][i]);
        }
    }
    return {};
}

// The same elimination doing only the work that can change a bit. A stored
// Real48 is never -0, so with x a stored value: x - m*0 and x + 0*y give x
// back exactly, and storing x again changes nothing. Hence a row whose entry
// in the pivot column is 0 (its multiplier 0/pivot is 0), a multiplier that
// stores as 0, and a column where the pivot row holds 0 can all be passed
// over. The stores that remain happen in the plain loop's order, so even a
// run that raises halfway leaves the same tables.
//
// One scan of the pivot column finds the pivot and lists the rows below it
// that are not 0 there; one scan of the pivot row lists its columns that are
// not 0. A pivot row never changes after its step, so that list also serves
// the back substitution. n is checked by the caller, which is what makes the
// unchecked access safe.
// The bits of a stored value's magnitude. A Real48 is never -0 nor a NaN, so
// it is 0 exactly when this is 0, and for magnitudes the order of these
// integers is the order of the values.
std::uint64_t MagnitudeBits(const Real48& x) {
    const double d = x.ToDouble();
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits & ~(1ULL << 63);
}

GaussResult SolveSparse(TrussData& t, int n) {
    auto A = [](int r, int c) -> Real48& { return EqMatrix.Unchecked(r).Unchecked(c); };
    auto S = [&t](int r, int j) -> Real48& { return t.Solution.Unchecked(r).Unchecked(j); };
    // upper[i][0 .. upper_count[i]-1]: the columns right of the diagonal
    // where row i of the triangular factor is not 0, in increasing order.
    unsigned char upper[MaxEq + 1][MaxEq];
    int upper_count[MaxEq + 1];
    int rows[MaxEq];  // the rows below the pivot that are not 0 in its column

    for (int i = 1; i <= n - 1; ++i) {
        std::uint64_t largest = MagnitudeBits(A(i, i));
        int pivot_row = 0;
        int nr = 0;
        for (int r = i + 1; r <= n; ++r) {
            const std::uint64_t mag = MagnitudeBits(A(r, i));
            rows[nr] = r;
            nr += mag != 0;
            if (mag > largest) {
                largest = mag;
                pivot_row = r;
            }
        }
        if (pivot_row != 0) {
            for (int c = i; c <= n; ++c) std::swap(A(i, c), A(pivot_row, c));
            for (int j = 1; j <= 2; ++j) std::swap(S(i, j), S(pivot_row, j));
            // The pivot row's old place now holds what row i held.
            if (A(pivot_row, i).ToDouble() == 0) {
                int k = 0;
                while (rows[k] != pivot_row) ++k;
                for (; k + 1 < nr; ++k) rows[k] = rows[k + 1];
                --nr;
            }
        }
        if (PivotTooSmall(A(i, i), A(1, 1))) return {false, i};

        const long double pivot = A(i, i);
        unsigned char* cols = upper[i];
        int nc = 0;
        for (int c = i + 1; c <= n; ++c) {
            cols[nc] = static_cast<unsigned char>(c);
            nc += MagnitudeBits(A(i, c)) != 0;
        }
        upper_count[i] = nc;
        const long double s1 = S(i, 1), s2 = S(i, 2);
        for (int k = 0; k < nr; ++k) {
            const int r = rows[k];
            const long double m = RoundToReal48(Div(A(r, i), pivot));
            A(r, i) = Real48();
            if (m == 0) continue;
            for (int q = 0; q < nc; ++q) {
                const int c = cols[q];
                A(r, c) = A(r, c) - m * A(i, c);
            }
            if (s1 != 0) S(r, 1) = S(r, 1) - m * s1;
            if (s2 != 0) S(r, 2) = S(r, 2) - m * s2;
        }
    }

    if (PivotTooSmall(A(n, n), A(1, 1))) return {false, n};

    for (int j = 1; j <= 2; ++j) S(n, j) = Div(S(n, j), A(n, n));
    for (int i = n - 1; i >= 1; --i) {
        const unsigned char* cols = upper[i];
        const int nc = upper_count[i];
        const long double diagonal = A(i, i);
        // Each running sum is a chain of dependent roundings; the two load
        // cases' chains are independent, so they run side by side. Only
        // locals change in the loop: should a store raise, the sums are
        // replayed one after the other so that the error comes with the
        // plain loop's leftovers (S(i, 1) already stored, say). The sums are
        // Real48 working values, kept rounded in registers.
        long double s1 = 0, s2 = 0;
        try {
            for (int q = 0; q < nc; ++q) {
                const int c = cols[q];
                s1 = RoundToReal48(s1 + S(c, 1) * A(i, c));
                s2 = RoundToReal48(s2 + S(c, 2) * A(i, c));
            }
        } catch (const RunError&) {
            for (int j = 1; j <= 2; ++j) {
                Real48 s = 0;
                for (int q = 0; q < nc; ++q) s = s + S(cols[q], j) * A(i, cols[q]);
                S(i, j) = Div(S(i, j) - s, diagonal);
            }
            return {};  // not reached: the replay raises the same error
        }
        S(i, 1) = Div(S(i, 1) - s1, diagonal);
        S(i, 2) = Div(S(i, 2) - s2, diagonal);
    }
    return {};
}

}  // namespace

GaussResult GaussSolve(TrussData& t, bool skip_zero_rows) {
    const int n = t.EqCount;
    if (n < 1 || n > MaxEq) RaiseRangeCheck();
    return skip_zero_rows ? SolveSparse(t, n) : SolvePlain(t, n);
}

}  // namespace gorva
