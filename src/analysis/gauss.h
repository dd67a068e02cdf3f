// Gaussian elimination with partial pivoting of the joint equations, for the
// two load cases at once, in place in static storage.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/truss_data.h"
#include "rtl/checked_array.h"
#include "rtl/real48.h"

namespace gorva {

using EqMatrixType = CheckedArray<CheckedArray<Real48, 1, MaxEq>, 1, MaxEq>;

// [r][k]: coefficient of unknown k in equation r. Lives for the whole run;
// GaussSolve leaves the triangular factor in it.
extern EqMatrixType EqMatrix;

// The elimination's singularity test: |pivot / first pivot| <= 1e-9, the
// ratio a stored working value. (Inline: a long double argument would
// otherwise go through memory in the slow 80-bit form.)
constexpr long double kPivotThreshold = 1e-9L;
__attribute__((always_inline)) inline bool PivotTooSmall(long double pivot, long double first) {
    const Real48 ratio = std::fabs(Div(pivot, first));
    return kPivotThreshold - ratio >= 0;
}

// The pivot search of step i: the row below i whose entry in column i is
// strictly larger in magnitude than all above it and than row i's, so that
// ties keep the earlier row; 0 when row i stays.
int PivotRow(int i, int n);

struct GaussResult {
    bool solved = true;
    // The pivot column (= unknown) at which elimination stopped because its
    // pivot was 1e-9 of the first one or less; 0 when solved.
    int stop_column = 0;
};

// Solves EqMatrix * x = Solution[.][c] for c = 1, 2 over the EqCount
// unknowns; on success Solution holds the solutions. The last pivot is held
// to the same relative test as the others, so a system singular only in its
// last column is reported too.
//
// `skip_zero_rows`: a row whose multiplier is exactly 0 would subtract exact
// zeros; skipping it gives bit-identical results and skips most of the
// sparse truss matrix. The plain loop stays for the tests that prove it.
GaussResult GaussSolve(TrussData& t, bool skip_zero_rows = true);

// Where EqMatrix may hold non-zero coefficients, from a caller that has just
// written all of them: column c of row r is bit c % 64 of cols[r][c / 64].
// Any superset of the non-zero entries will do; an entry left out must be 0.
// `largest`, when not negative, is the magnitude of the largest entry (or
// more), from a caller that saw them all as it wrote them.
struct EqPattern {
    std::uint64_t cols[MaxEq + 1][2] = {};
    double largest = -1;
    void Add(int r, int c) { cols[r][c >> 6] |= 1ULL << (c & 63); }
};

// The zero-skipping elimination, told where the non-zeros are rather than
// looking at every entry to find them.
GaussResult GaussSolve(TrussData& t, const EqPattern& pattern);

// How many solves of this thread found a plan for their system (the lists
// of rows and columns of each step, kept from an earlier solve of a system
// with the same non-zeros) and followed it, and how many of those left it
// at a step whose pivot differed from the plan's. For the tests that hold
// these solves to the plain loop.
struct PlanCounts {
    long taken = 0, left = 0;
};
PlanCounts PlanCountsSoFar();

// Whether the zero-skipping elimination does its arithmetic in the FMA and
// AVX2 units where the processor has them (it does unless told otherwise);
// the x87 way gives the same bits and serves the processors without them.
// For the tests that hold both ways to the plain loop on one machine.
// Returns whether the units are in use now.
bool UseFusedMultiplyAdd(bool use);

}  // namespace gorva
