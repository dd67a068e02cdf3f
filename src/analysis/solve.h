// The joint equilibrium system of the truss and its solution for two load
// cases: the user's loads (column 1 of Solution) and a downward unit force
// at DeflNode (column 2), from which Delta, EF times the deflection of that
// node, is formed by the unit-load method. Nodes, equations and unknowns are
// numbered as analysis/unknowns.h says; tension is positive.
#pragma once

#include "analysis/gauss.h"
#include "analysis/unknowns.h"
#include "model/truss_data.h"

namespace gorva {

// Builds and solves the system. Sets EqCount and Span from the truss first
// (UpdateDerived). Raises "Range check error" for N outside 1..MaxPanels or
// Np outside 0..MaxLoads, and a RunError, before anything is changed, when
// a support or load node lies outside 1..2N+2; after the elimination when
// the system is singular (naming the unknown that cannot be determined);
// floating-point faults raise the run time's errors, a bar of zero length
// "Invalid floating point operation" with the bar named on a line of its
// own ("стержень нулевой длины: стойка 4").
// `way` and `steps` are passed on to GaussSolve; both ways give the same
// bits. The steps are what ComputeDisplacements needs besides the truss.
void SolveTruss(TrussData& t, Elimination way = Elimination::SkipZeros, EliminationSteps* steps = nullptr);

// Steps 1 to 4 of SolveTruss alone, for callers that eliminate the same
// system for loads of their own: EqMatrix holds the joint equations and
// BarLength the bar lengths, exactly as SolveTruss forms them, and the two
// columns of Solution are cleared; with `nonzeros`, where EqMatrix may
// hold values other than 0, for GaussSolve. Raises what SolveTruss raises
// before its elimination.
void FormEquations(TrussData& t, NonZeros* nonzeros = nullptr);

// The lower-chord node whose deflection is computed for n panels.
int DeflectionNode(int n);

}  // namespace gorva
