#include "analysis/influence.h"

#include <algorithm>
#include <cmath>

#include "analysis/gauss.h"
#include "analysis/solve.h"
#include "rtl/errors.h"

namespace gorva {

namespace {

// The right-hand sides, one column per position of the load: [row][j].
using UnitColumns = CheckedArray<CheckedArray<Real48, 1, kMaxChordNodes>, 1, MaxEq>;

// Below this fraction of a line's largest ordinate (or of the unit load),
// an ordinate is what rounding left of a zero. With 40-bit reals a zero over
// a support, or along a bar that no load on the chord reaches, comes out as
// up to a few 1e-10 of the unit load (so 1e-12 would still let rounding pick
// nodes), while the true ordinates of random trusses lie above 1e-6 of their
// line's largest.
constexpr Float80 kZeroFraction = GORVA_F80(1e-9, 0x3FE1, 0x89705F4136B4A597);

// Ordinate j of a line as its areas and extremes take it: a zero left over
// by rounding (below `level`) is 0, and never -0.
Float80 Cleaned(const ChordRow& eta, int j, Float80 level) {
    const Float80 e = eta[j];
    return f80::Fabs(e) < level ? 0 : e;
}

// The areas of the positive and the negative part of one line, its
// rounding zeros taken as 0.
void Areas(const ChordRow& eta, const TrussData& t, Float80 level, double& positive, double& negative) {
    Float80 pos = 0, neg = 0;
    for (int j = 1; j <= t.N; ++j) {
        const Float80 e1 = Cleaned(eta, j, level), e2 = Cleaned(eta, j + 1, level), length = t.a[j];
        if (e1 >= 0 && e2 >= 0) {
            pos += length * (e1 + e2) / 2;
        } else if (e1 <= 0 && e2 <= 0) {
            neg += length * (e1 + e2) / 2;
        } else {
            // The line crosses zero inside the panel, at e1 / (e1 - e2) of
            // its length: two triangles.
            const Float80 up = e1 > 0 ? e1 : e2, down = e1 > 0 ? e2 : e1;
            const Float80 rise = up - down;
            pos += length * up * up / (2 * rise);
            neg -= length * down * down / (2 * rise);
        }
    }
    positive = static_cast<double>(pos);
    negative = static_cast<double>(neg);
}

// The positions of the largest and the smallest ordinate of line k, the
// leftmost on a tie, rounding zeros taken as 0 so that a -6e-20 over a
// support does not outbid an exact 0 further on; none (0) for a line that
// is 0 everywhere.
void Extremes(InfluenceLines& lines, int k, Float80 level) {
    const ChordRow& eta = lines.Eta[k];
    int max_at = 1, min_at = 1;
    bool flat = true;
    for (int j = 1; j <= lines.Positions(); ++j) {
        const Float80 e = Cleaned(eta, j, level);
        if (e != 0) flat = false;
        if (e > Cleaned(eta, max_at, level)) max_at = j;
        if (e < Cleaned(eta, min_at, level)) min_at = j;
    }
    lines.MaxAt[k] = flat ? 0 : max_at;
    lines.MinAt[k] = flat ? 0 : min_at;
}

}  // namespace

const char* ChordKey(LoadedChord chord) { return chord == LoadedChord::kLower ? "lower" : "upper"; }

void ComputeInfluence(const TrussData& t, LoadedChord chord, InfluenceLines& out) {
    TrussData scratch;
    CopyInput(t, scratch);

    // The model's own loads first: the Solve command's result, and its
    // failures (a singular truss is reported naming its unknown).
    SolveTruss(scratch);
    const int N = scratch.N;
    const int n = scratch.EqCount;
    out.Chord = chord;
    out.N = N;
    for (int k = 1; k <= n; ++k) out.Dead[k] = scratch.Solution[k][1];

    const Unknowns u(N);
    out.X[1] = 0;
    for (int j = 1; j <= N + 1; ++j) {
        out.Node[j] = chord == LoadedChord::kLower ? u.LowerNode(j) : u.UpperNode(j);
        if (j <= N) out.X[j + 1] = out.X[j] + scratch.a[j];
    }

    // A load of 1 at -90 degrees, formed as the Solve command forms a load
    // on a cleared right-hand side: cos(-90 degrees) is not exactly 0, so it
    // has a tiny X component too.
    const Real48 force = 1, angle = -90;
    const Float80 phi = angle * kPi / 180;
    const Float80 cos_phi = f80::Cos(phi), sin_phi = f80::Sin(phi);
    const Real48 along_x = Real48() + force * cos_phi;
    const Real48 along_y = Real48() + force * sin_phi;

    NonZeros nonzeros;
    FormEquations(scratch, &nonzeros);
    UnitColumns columns;  // all 0
    for (int j = 1; j <= N + 1; ++j) {
        columns[Unknowns::RowX(out.Node[j])][j] = along_x;
        columns[Unknowns::RowY(out.Node[j])][j] = along_y;
    }
    // The same system was solved just above, so it passes every test again;
    // each column comes out as a solve of its load alone would leave it
    // (docs/exactness.md §2).
    if (!GaussSolve(EqMatrix, n, RightHandSides(columns, N + 1), Elimination::SkipZeros, nullptr, &nonzeros).solved)
        RaiseInvalidOp();

    for (int k = 1; k <= n; ++k) {
        ChordRow& line = out.Eta[k];
        for (int j = 1; j <= N + 1; ++j) line[j] = columns[k][j];
        MeasureLine(out, k, scratch);
    }
}

Float80 ZeroLevel(const InfluenceLines& lines, int k) {
    Float80 largest = 1;
    for (int j = 1; j <= lines.Positions(); ++j)
        largest = std::max(largest, f80::Fabs(static_cast<Float80>(lines.Eta[k][j])));
    return kZeroFraction * largest;
}

void MeasureLine(InfluenceLines& lines, int k, const TrussData& t) {
    const Float80 level = ZeroLevel(lines, k);
    Extremes(lines, k, level);
    Areas(lines.Eta[k], t, level, lines.AreaPos[k], lines.AreaNeg[k]);
}

Float80 ShownOrdinate(const InfluenceLines& lines, int k, int j) {
    return Cleaned(lines.Eta[k], j, ZeroLevel(lines, k));
}

int ZeroCrossings(const InfluenceLines& lines, int k, ZeroCrossing (&at)[kMaxChordNodes]) {
    const ChordRow& eta = lines.Eta[k];
    const int m = lines.Positions();
    const Float80 level = ZeroLevel(lines, k);
    auto sign = [&](int j) {
        const Float80 e = Cleaned(eta, j, level);
        return e > 0 ? 1 : (e < 0 ? -1 : 0);
    };
    int count = 0;
    for (int j = 1; j < m; ++j) {
        const int here = sign(j), next = sign(j + 1);
        if (here * next < 0) {
            const Float80 e1 = eta[j], e2 = eta[j + 1];
            at[count++] = {j, e1 / (e1 - e2)};
        } else if (next == 0 && j + 1 < m && here * sign(j + 2) < 0) {
            at[count++] = {j + 1, 0};
        }
    }
    return count;
}

DesignForces Design(const InfluenceLines& lines, int k, Float80 q, Float80 P) {
    DesignForces d;
    const Float80 dead = lines.Dead[k];
    d.Dead = static_cast<double>(dead);
    d.QMax = static_cast<double>(dead + q * lines.AreaPos[k]);
    d.QMin = static_cast<double>(dead + q * lines.AreaNeg[k]);
    const int max_at = lines.MaxAt[k], min_at = lines.MinAt[k];
    const Float80 top = max_at == 0 ? 0 : ShownOrdinate(lines, k, max_at);
    const Float80 bottom = min_at == 0 ? 0 : ShownOrdinate(lines, k, min_at);
    d.EtaMax = static_cast<double>(top);
    d.EtaMin = static_cast<double>(bottom);
    // The force goes only where it makes the bar's force worse; where it
    // would only relieve it, it is kept off the truss and the dead force
    // stands alone.
    d.PMax = d.PMin = d.Dead;
    if (top > 0) {
        d.PMax = static_cast<double>(dead + P * top);
        d.PMaxNode = lines.Node[max_at];
    }
    if (bottom < 0) {
        d.PMin = static_cast<double>(dead + P * bottom);
        d.PMinNode = lines.Node[min_at];
    }
    return d;
}

}  // namespace gorva
