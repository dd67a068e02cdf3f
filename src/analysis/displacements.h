// The displacements of every node of a solved truss, with EF = 1 (as the
// reports give EF·Δ): u along +x (to the right) and v along +y (up), in the
// model's coordinates. The vertical displacement of DeflNode, negated, is
// Delta up to the rounding of the two routes.
#pragma once

#include "analysis/gauss.h"
#include "model/truss_data.h"
#include "rtl/checked_array.h"
#include "rtl/float80.h"

namespace gorva {

// The displacement of a node in the model's units (times EF): u to the
// right, v up.
struct NodeDisplacement {
    Float80 u = 0, v = 0;
};
// Nodes 1..2N+2, numbered as analysis/unknowns.h says.
using NodeDisplacements = CheckedArray<NodeDisplacement, 1, 2 * MaxPanels + 2>;

// Fills `d` for the truss as SolveTruss(t, way, &steps) has just solved it:
// its forces in t.Solution, column 1, its lengths in t.BarLength, its
// factor in EqMatrix (so before anything else eliminates there) and its
// steps in `steps`. Nodes beyond 2N+2 are left as they are. An EqCount
// outside 1..MaxEq raises "Range check error".
//
//     EliminationSteps steps;
//     SolveTruss(t, Elimination::SkipZeros, &steps);
//     ComputeDisplacements(t, steps, d);
void ComputeDisplacements(const TrussData& t, const EliminationSteps& steps, NodeDisplacements& d);

// For a caller that solved the truss earlier and may have used EqMatrix
// since (a report, the influence lines): solves it again, keeping the steps,
// which gives the same bits in t, then the displacements.
void SolveDisplacements(TrussData& t, NodeDisplacements& d);

}  // namespace gorva
