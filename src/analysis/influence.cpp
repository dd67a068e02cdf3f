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

// The areas of the positive and the negative part of one line.
void Areas(const ChordRow& eta, const TrussData& t, double& positive, double& negative) {
    long double pos = 0, neg = 0;
    for (int j = 1; j <= t.N; ++j) {
        const long double e1 = eta[j], e2 = eta[j + 1], length = t.a[j];
        if (e1 >= 0 && e2 >= 0) {
            pos += length * (e1 + e2) / 2;
        } else if (e1 <= 0 && e2 <= 0) {
            neg += length * (e1 + e2) / 2;
        } else {
            // The line crosses zero inside the panel, at e1 / (e1 - e2) of
            // its length: two triangles.
            const long double up = e1 > 0 ? e1 : e2, down = e1 > 0 ? e2 : e1;
            const long double rise = up - down;
            pos += length * up * up / (2 * rise);
            neg -= length * down * down / (2 * rise);
        }
    }
    positive = static_cast<double>(pos);
    negative = static_cast<double>(neg);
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
    const long double phi = angle * kPi / 180;
    const long double cos_phi = std::cos(phi), sin_phi = std::sin(phi);
    const Real48 along_x = Real48() + force * cos_phi;
    const Real48 along_y = Real48() + force * sin_phi;

    FormEquations(scratch);
    UnitColumns columns;  // all 0
    for (int j = 1; j <= N + 1; ++j) {
        columns[Unknowns::RowX(out.Node[j])][j] = along_x;
        columns[Unknowns::RowY(out.Node[j])][j] = along_y;
    }
    // The same system was solved just above, so it passes every test again;
    // each column comes out as a solve of its load alone would leave it
    // (docs/exactness.md §2).
    if (!GaussSolve(EqMatrix, n, RightHandSides(columns, N + 1)).solved) RaiseInvalidOp();

    for (int k = 1; k <= n; ++k) {
        ChordRow& line = out.Eta[k];
        int max_at = 1, min_at = 1;
        for (int j = 1; j <= N + 1; ++j) {
            line[j] = columns[k][j];
            if (line[j] > line[max_at]) max_at = j;
            if (line[j] < line[min_at]) min_at = j;
        }
        out.MaxAt[k] = max_at;
        out.MinAt[k] = min_at;
        Areas(line, scratch, out.AreaPos[k], out.AreaNeg[k]);
    }
}

long double ZeroLevel(const InfluenceLines& lines, int k) {
    long double largest = 1;
    for (int j = 1; j <= lines.Positions(); ++j)
        largest = std::max(largest, std::fabs(static_cast<long double>(lines.Eta[k][j])));
    return 1e-9L * largest;
}

int ZeroCrossings(const InfluenceLines& lines, int k, ZeroCrossing (&at)[kMaxChordNodes]) {
    const ChordRow& eta = lines.Eta[k];
    const int m = lines.Positions();
    const long double tolerance = ZeroLevel(lines, k);
    auto sign = [&](int j) {
        const long double e = eta[j];
        return e > tolerance ? 1 : (e < -tolerance ? -1 : 0);
    };
    int count = 0;
    for (int j = 1; j < m; ++j) {
        const int here = sign(j), next = sign(j + 1);
        if (here * next < 0) {
            const long double e1 = eta[j], e2 = eta[j + 1];
            at[count++] = {j, e1 / (e1 - e2)};
        } else if (next == 0 && j + 1 < m && here * sign(j + 2) < 0) {
            at[count++] = {j + 1, 0};
        }
    }
    return count;
}

DesignForces Design(const InfluenceLines& lines, int k, long double q, long double P) {
    DesignForces d;
    const long double dead = lines.Dead[k];
    d.Dead = static_cast<double>(dead);
    d.QMax = static_cast<double>(dead + q * lines.AreaPos[k]);
    d.QMin = static_cast<double>(dead + q * lines.AreaNeg[k]);
    const int max_at = lines.MaxAt[k], min_at = lines.MinAt[k];
    d.PMax = static_cast<double>(dead + P * lines.Eta[k][max_at]);
    d.PMin = static_cast<double>(dead + P * lines.Eta[k][min_at]);
    d.PMaxNode = lines.Node[max_at];
    d.PMinNode = lines.Node[min_at];
    return d;
}

}  // namespace gorva
