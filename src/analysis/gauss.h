// Gaussian elimination with partial pivoting of the joint equations, in
// place in static storage, for any number of right-hand sides at once.
#pragma once

#include "analysis/index_set.h"
#include "model/truss_data.h"
#include "rtl/checked_array.h"
#include "rtl/errors.h"
#include "rtl/real48.h"

namespace gorva {

using EqMatrixType = CheckedArray<CheckedArray<Real48, 1, MaxEq>, 1, MaxEq>;

// [r][k]: coefficient of unknown k in equation r. Lives for the whole run;
// GaussSolve leaves the triangular factor in it.
extern EqMatrixType EqMatrix;

// The right-hand sides of one elimination: columns 1..Count() of a table
// whose row r (1..MaxEq) holds one value per column, as Solution holds its
// two load cases and the influence lines their N+1 positions of the load.
// Only the list of the table's rows is kept; the values stay in the table.
// An index outside the rows or the columns raises "Range check error".
class RightHandSides {
public:
    template <int Width>
    RightHandSides(CheckedArray<CheckedArray<Real48, 1, Width>, 1, MaxEq>& table, int count) : count_(count) {
        if (count < 1 || count > Width) RaiseRangeCheck();
        for (int r = 1; r <= MaxEq; ++r) row_[r] = &table[r][1];
    }

    int Count() const { return count_; }
    Real48& operator()(int r, int j) const {
        if (j < 1 || j > count_) RaiseRangeCheck();
        return row_[r][j - 1];
    }
    // For GaussSolve, whose indices lie in the table: no checks.
    Real48& Unchecked(int r, int j) const { return row_.Unchecked(r)[j - 1]; }

private:
    int count_;
    CheckedArray<Real48*, 1, MaxEq> row_;
};

// Where a matrix may hold values other than 0: columns[r], the columns of
// row r. A superset serves as well; an entry outside it must be 0. Whoever
// forms the matrix knows it for nothing (FormEquations); GaussSolve, not
// given it, looks at every entry.
struct NonZeros {
    IndexSet columns[MaxEq + 1];
};

// How GaussSolve goes about its work. Both ways store the same bits
// (docs/exactness.md §1); SkipZeros passes over the work on entries that
// are exactly 0, which is most of a truss's system, and Plain does every
// step as written, the reference that the tests hold SkipZeros to.
enum class Elimination { SkipZeros, Plain };

// What GaussSolve did, step by step, kept for a solve with the transposed
// system afterwards (the node displacements: analysis/displacements.h).
// The factor itself stays in the matrix.
struct EliminationSteps {
    // Indices in increasing order.
    struct IndexList {
        int count;
        int at[MaxEq];
    };
    // [i], i in 1..n-1: the row that step i exchanged with row i (i itself
    // when none).
    int pivot_row[MaxEq + 1];
    // [i]: the columns right of the diagonal where row i of the factor may
    // hold a value that is not 0; in the plain way all of them.
    IndexList upper[MaxEq + 1];
    // Step i took multiplier[q] times row i from row row[q], q from first[i]
    // to first[i + 1] - 1; rows it left alone are not listed.
    int first[MaxEq + 1];
    int row[MaxEq * (MaxEq - 1) / 2];
    Real48 multiplier[MaxEq * (MaxEq - 1) / 2];
};

struct GaussResult {
    bool solved = true;
    // The pivot column (= unknown) at which elimination stopped because its
    // pivot was 1e-9 of the first one or less; 0 when solved.
    int stop_column = 0;
};

// Solves A * x = rhs column for column over unknowns 1..n (n in 1..MaxEq,
// or "Range check error"); on success the columns of rhs hold the
// solutions and A the upper triangular factor. A pivot of 1e-9 of the
// first one or less stops the elimination at its column, the last pivot
// included (so that a truss that can turn about a support is caught);
// what the tables then hold is reduced as far as the steps got. Every
// column comes out as it would from a solve of that column alone
// (docs/exactness.md §2). With `steps`, its steps are kept there; they
// change nothing in the tables. `nonzeros`, where A may hold values other
// than 0 in rows and columns 1..n, spares SkipZeros a look at all of A.
GaussResult GaussSolve(EqMatrixType& A, int n, const RightHandSides& rhs,
                       Elimination way = Elimination::SkipZeros, EliminationSteps* steps = nullptr,
                       const NonZeros* nonzeros = nullptr);

}  // namespace gorva
