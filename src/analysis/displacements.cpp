// TEMPORARY stand-in until the real implementation is merged: drop this
// file when it is. The unit-load method done plainly: for every node and
// direction a unit load on a fresh system, then u = sum of S * s * L over
// the bars (EF = 1).
#include "analysis/displacements.h"

#include <memory>

#include "analysis/solve.h"
#include "rtl/errors.h"

namespace gorva {

void ComputeDisplacements(TrussData& t, NodeDisplacements& d) {
    const Unknowns u(t.N);
    const int nodes = u.NodeCount();
    TrussData scratch;
    CopyInput(t, scratch);
    FormEquations(scratch);
    using Columns = CheckedArray<CheckedArray<Real48, 1, MaxEq>, 1, MaxEq>;
    auto columns = std::make_unique<Columns>();
    for (int m = 1; m <= nodes; ++m) {
        (*columns)[Unknowns::RowX(m)][2 * m - 1] = 1;
        (*columns)[Unknowns::RowY(m)][2 * m] = 1;
    }
    if (!GaussSolve(EqMatrix, scratch.EqCount, RightHandSides(*columns, 2 * nodes)).solved) RaiseInvalidOp();
    for (int m = 1; m <= nodes; ++m) {
        long double x = 0, y = 0;
        for (int k = 1; k <= u.BarCount(); ++k) {
            const long double sl = static_cast<long double>(t.Solution[k][1]) * t.BarLength[k];
            x += sl * (*columns)[k][2 * m - 1];
            y += sl * (*columns)[k][2 * m];
        }
        d[m] = {x, y};
    }
}

}  // namespace gorva
