// Influence lines: the force in every bar, and the three reactions, as a
// downward force of 1 travels along one chord from node to node; the areas of
// their positive and negative parts; and the design forces of a bar under a
// moving load.
//
// An ordinate is what SolveTruss gives for that single load at that node and
// nothing else, bit for bit. The N+1 positions share one elimination of the
// joint equations: one call of GaussSolve with a column for each. The model is
// only read: the work is done in a scratch model and in tables of its own.
// Between two nodes of the loaded chord a line is straight (loads reach the
// truss at its nodes), over the nodes' horizontal positions.
#pragma once

#include "model/truss_data.h"
#include "rtl/checked_array.h"
#include "rtl/real48.h"

namespace gorva {

// Where the moving load rides: on the lower chord (nodes 1..N+1) or on the
// upper one (nodes N+2..2N+2).
enum class LoadedChord { kLower, kUpper };

inline constexpr int kMaxChordNodes = MaxPanels + 1;

using ChordRow = CheckedArray<Real48, 1, kMaxChordNodes>;

struct InfluenceLines {
    LoadedChord Chord = LoadedChord::kLower;
    int N = 0;  // panels: N+1 positions of the load, 4N+4 unknowns

    // Position j = 1..N+1, left to right: the chord's node there and its
    // horizontal distance from post 1 (a(1) + ... + a(j-1), stored after
    // every term as the picture's span is).
    CheckedArray<int, 1, kMaxChordNodes> Node{};
    ChordRow X;

    // [k][j]: unknown k (the solver's numbering) under the unit load at
    // position j.
    CheckedArray<ChordRow, 1, MaxEq> Eta;
    // Unknown k under the model's own loads, as the Solve command finds it.
    CheckedArray<Real48, 1, MaxEq> Dead;
    // The areas under the positive and under the negative part of line k
    // (AreaNeg is 0 or below), a line that changes sign inside a panel split
    // at its zero. Here and for MaxAt and MinAt, an ordinate below
    // ZeroLevel counts as 0.
    CheckedArray<double, 1, MaxEq> AreaPos{};
    CheckedArray<double, 1, MaxEq> AreaNeg{};
    // The position of the largest and of the smallest ordinate of line k,
    // the leftmost one on a tie; 0 (none) for a line that is 0 everywhere.
    CheckedArray<int, 1, MaxEq> MaxAt{};
    CheckedArray<int, 1, MaxEq> MinAt{};

    int Positions() const { return N + 1; }
    int Unknowns() const { return 4 * N + 4; }
};

// Fills `out` for the truss of `t` with the load on `chord`. `t` is not
// changed. Raises what the Solve command raises for that truss and its
// loads (a singular system names the unknown that cannot be determined);
// `out` is then not to be used.
void ComputeInfluence(const TrussData& t, LoadedChord chord, InfluenceLines& out);

// AreaPos, AreaNeg, MaxAt and MinAt of line k from its ordinates and the
// panel lengths of `t`, as ComputeInfluence finds them; lines.N must be set.
void MeasureLine(InfluenceLines& lines, int k, const TrussData& t);

// The design forces of unknown k: for a uniformly distributed moving load q,
// Dead + q * AreaPos and Dead + q * AreaNeg; for one moving force P,
// Dead + P * max(EtaMax, 0) and Dead + P * min(EtaMin, 0), with the node
// where P then stands. The force goes only where it makes the bar's force
// worse: on a line that is nowhere above 0 it stays off the truss for
// PMax, which is then Dead, and PMaxNode is 0 (none); likewise PMin on a
// line nowhere below 0. EtaMax and EtaMin are the largest and the smallest
// ordinate as the tables show them (rounding zeros as 0; 0 for a line that
// is 0 everywhere).
struct DesignForces {
    double Dead = 0;
    double QMax = 0, QMin = 0;
    double EtaMax = 0, EtaMin = 0;
    double PMax = 0, PMin = 0;
    int PMaxNode = 0, PMinNode = 0;
};
DesignForces Design(const InfluenceLines& lines, int k, Float80 q, Float80 P);

// A point where a line passes through 0: in panel `Panel` (between
// positions Panel and Panel+1) at `Fraction` of its length from the left,
// 0 when it is the node itself.
struct ZeroCrossing {
    int Panel = 0;
    Float80 Fraction = 0;
};
// The points, left to right, where line k changes sign: inside a panel
// whose ends have opposite signs, at the exact zero of the straight line
// between them; at a node that is 0 between neighbours of opposite signs.
// Ordinates below ZeroLevel count as 0 here, so that a line that is 0 over a
// stretch does not cross at every node of it. Returns how many.
int ZeroCrossings(const InfluenceLines& lines, int k, ZeroCrossing (&at)[kMaxChordNodes]);

// The magnitude below which an ordinate of line k is a zero left over by
// rounding: 1e-9 of the line's largest magnitude, and of the unit load when
// the line is smaller still (a line of nothing but rounding). One level
// serves the extremes, the areas, the zero crossings and the ordinates as
// shown, so that they all agree on where the line is 0.
Float80 ZeroLevel(const InfluenceLines& lines, int k);

// Ordinate j of line k as the windows and the files show it: 0 when it is
// below ZeroLevel.
Float80 ShownOrdinate(const InfluenceLines& lines, int k, int j);

// "lower" or "upper", as the batch command and its files name the chord.
const char* ChordKey(LoadedChord chord);

}  // namespace gorva
