#include "analysis/displacements.h"

#include <memory>
#include <utility>

#include "analysis/solve.h"
#include "analysis/unknowns.h"
#include "rtl/errors.h"

namespace gorva {

// Compatibility: with A the equilibrium matrix (equation r, unknown k) and
// d the node displacements in the order of the equations, the lengthening
// of bar k is A^T d at k, since its column holds the bar's direction,
// minus at its first node and plus at its second. With EF = 1 that is
// S_k L_k for a bar, and 0 for a support rod, which is rigid and whose
// ground end does not move. So A^T d = e, and the elimination has already
// done the work: it made U = M A, M the product of its steps (exchange row
// i with its pivot row, then take multiples of row i from the rows below),
// so A^T = U^T M^-T, and d = M^T z with U^T z = e: a forward substitution
// with the factor, then the steps' transposes in reverse order. The
// arithmetic is in Float80; the displacements are never stored as
// Real48 (docs/exactness.md §5).
void ComputeDisplacements(const TrussData& t, const EliminationSteps& steps, NodeDisplacements& d) {
    const int n = t.EqCount;
    if (n < 1 || n > MaxEq) RaiseRangeCheck();
    const Unknowns u(t.N);
    auto U = [](int r, int c) -> Float80 { return EqMatrix.Unchecked(r).Unchecked(c); };

    Float80 z[MaxEq + 1];
    for (int k = 1; k <= n; ++k)
        z[k] = u.IsBar(k) ? t.Solution.Unchecked(k).Unchecked(1) * static_cast<Float80>(t.BarLength.Unchecked(k)) : Float80(0);

    // U^T z = e, row by row of U: z_c is whole once the rows above c have
    // taken their terms from it.
    for (int c = 1; c <= n; ++c) {
        z[c] /= U(c, c);
        const EliminationSteps::IndexList& cols = steps.upper[c];
        for (int q = 0; q < cols.count; ++q) z[cols.at[q]] -= U(c, cols.at[q]) * z[c];
    }
    // d = M^T z: the last step first, each taking back its multiples and
    // then its exchange.
    for (int i = n - 1; i >= 1; --i) {
        for (int q = steps.first[i]; q < steps.first[i + 1]; ++q)
            z[i] -= static_cast<Float80>(steps.multiplier[q]) * z[steps.row[q]];
        std::swap(z[i], z[steps.pivot_row[i]]);
    }

    for (int node = 1; node <= u.NodeCount(); ++node) d[node] = {z[Unknowns::RowX(node)], z[Unknowns::RowY(node)]};
}

void SolveDisplacements(TrussData& t, NodeDisplacements& d) {
    const auto steps = std::make_unique<EliminationSteps>();  // 46 KB: not on the stack
    SolveTruss(t, Elimination::SkipZeros, steps.get());
    ComputeDisplacements(t, *steps, d);
}

}  // namespace gorva
