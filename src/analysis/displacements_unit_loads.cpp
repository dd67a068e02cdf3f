// TEMPORARY: a stand-in for ComputeDisplacements until its own
// implementation is merged; drop this file then. Exact, and slow enough not
// to matter: a unit load at every node in each direction through the Solve
// command's system, and u = Σ S·s·L over the bars.
#include <memory>

#include "analysis/displacements.h"
#include "analysis/gauss.h"
#include "analysis/solve.h"
#include "analysis/unknowns.h"

namespace gorva {

void ComputeDisplacements(TrussData& t, NodeDisplacements& d) {
    const Unknowns u(t.N);
    const int nodes = u.NodeCount();
    auto scratch = std::make_unique<TrussData>();
    CopyInput(t, *scratch);
    FormEquations(*scratch);
    using Columns = CheckedArray<CheckedArray<Real48, 1, MaxEq>, 1, MaxEq>;
    auto columns = std::make_unique<Columns>();
    for (int m = 1; m <= nodes; ++m) {
        (*columns)[Unknowns::RowX(m)][2 * m - 1] = 1;
        (*columns)[Unknowns::RowY(m)][2 * m] = 1;
    }
    if (!GaussSolve(EqMatrix, scratch->EqCount, RightHandSides(*columns, 2 * nodes)).solved) RaiseInvalidOp();
    for (int m = 1; m <= nodes; ++m) {
        long double du = 0, dv = 0;
        for (int k = 1; k <= u.BarCount(); ++k) {
            const long double SL = static_cast<long double>(t.Solution[k][1]) * static_cast<long double>(t.BarLength[k]);
            du += SL * static_cast<long double>((*columns)[k][2 * m - 1]);
            dv += SL * static_cast<long double>((*columns)[k][2 * m]);
        }
        d[m] = {du, dv};
    }
}

}  // namespace gorva
