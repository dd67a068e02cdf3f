#include "analysis/solve.h"

#include <cmath>

#include "analysis/gauss.h"
#include "rtl/errors.h"

namespace gorva {

namespace {

constexpr int kGround = -1;  // the ground end of a support rod owns no equations

struct Bar {
    int Node1 = 0;
    int Node2 = 0;
    Real48 Dx;
    Real48 Dy;
};

bool NodeInTruss(int node, int n) { return node >= 1 && node <= 2 * n + 2; }

[[noreturn]] void RaiseBadNode(const std::string& what, int node, int n) {
    throw RunError(what + " стоит в узле " + std::to_string(node) +
                   ", а узлы фермы нумеруются от 1 до " + std::to_string(2 * n + 2) + ".");
}

// Every node number must address the truss's own rows before anything is
// written: a load at node 50 of a 10-panel truss would otherwise land in
// rows inside the capacity but outside the system and silently vanish.
// The texts are built only on failure: a solve allocates nothing.
void CheckNodes(const TrussData& t) {
    if (t.N < 1 || t.N > MaxPanels || t.EqCount < 1 || t.EqCount > MaxEq) RaiseRangeCheck();
    if (t.Np < 0 || t.Np > MaxLoads) RaiseRangeCheck();
    if (!NodeInTruss(t.SupportA, t.N)) RaiseBadNode("Опора A", t.SupportA, t.N);
    if (!NodeInTruss(t.SupportB, t.N)) RaiseBadNode("Опора B", t.SupportB, t.N);
    for (int k = 1; k <= t.Np; ++k)
        if (!NodeInTruss(t.LoadNode[k], t.N)) RaiseBadNode("Нагрузка " + std::to_string(k), t.LoadNode[k], t.N);
}

}  // namespace

int DeflectionNode(int n) { return n <= 3 ? 2 : n / 2; }

std::string UnknownName(int k, int n) {
    if (k >= 1 && k <= n) return "усилие: нижний пояс панели " + std::to_string(k);
    if (k > n && k <= 2 * n + 1) return "усилие: стойка " + std::to_string(k - n);
    if (k > 2 * n + 1 && k <= 3 * n + 1) return "усилие: верхний пояс панели " + std::to_string(k - 2 * n - 1);
    if (k > 3 * n + 1 && k <= 4 * n + 1) return "усилие: раскос панели " + std::to_string(k - 3 * n - 1);
    if (k == 4 * n + 2) return "реакция Xa";
    if (k == 4 * n + 3) return "реакция Ya";
    if (k == 4 * n + 4) return "реакция Yb";
    return "неизвестное " + std::to_string(k);
}

void SolveTruss(TrussData& t, bool skip_zero_rows) {
    CheckNodes(t);
    const int N = t.N;
    const int n = t.EqCount;
    CheckedArray<Bar, 1, MaxEq> bars;

    // 1. Support rods.
    const long double alpha = t.SupportAngle * kPi / 180;
    bars[n - 2] = {kGround, t.SupportA, Real48(-1), Real48(0)};
    bars[n - 1] = {kGround, t.SupportA, Real48(0), Real48(-1)};
    bars[n] = {kGround, t.SupportB, Real48(-std::cos(alpha)), Real48(-std::sin(alpha))};

    // 2. Bars: lower chords, posts, upper chords, diagonals.
    for (int i = 1; i <= N; ++i) bars[i] = {i, i + 1, t.a[i], t.y[i + 1] - t.y[i]};
    for (int j = 1; j <= N + 1; ++j) bars[N + j] = {j, N + 1 + j, Real48(0), t.h[j]};
    for (int i = 1; i <= N; ++i)
        bars[2 * N + 1 + i] = {N + 1 + i, N + 2 + i, t.a[i],
                               (t.y[i + 1] + t.h[i + 1]) - (t.y[i] + t.h[i])};
    for (int i = 1; i <= N; ++i) {
        if (t.Diag[i] == kBackslash)
            bars[3 * N + 1 + i] = {N + 1 + i, i + 1, t.a[i], t.y[i + 1] - (t.y[i] + t.h[i])};
        else
            bars[3 * N + 1 + i] = {N + 2 + i, i, -t.a[i], t.y[i] - (t.y[i + 1] + t.h[i + 1])};
    }

    // 3. Clear. (n was checked against the capacity above.)
    for (int r = 1; r <= n; ++r) {
        auto& row = EqMatrix[r];
        for (int k = 1; k <= n; ++k) row.Unchecked(k) = Real48();
        t.Solution[r][1] = Real48();
        t.Solution[r][2] = Real48();
    }

    // 4. Columns: the direction cosines, minus at Node1 and plus at Node2.
    for (int k = 1; k <= n; ++k) {
        const Bar& b = bars[k];
        t.BarLength[k] = Sqrt(b.Dx * b.Dx + b.Dy * b.Dy);
        const long double L = t.BarLength[k];
        if (b.Node1 >= 0) {
            EqMatrix[2 * b.Node1 - 1][k] = Div(-b.Dx, L);
            EqMatrix[2 * b.Node1][k] = Div(-b.Dy, L);
        }
        if (b.Node2 >= 0) {
            EqMatrix[2 * b.Node2 - 1][k] = Div(b.Dx, L);
            EqMatrix[2 * b.Node2][k] = Div(b.Dy, L);
        }
    }

    // 5. The user's loads (several loads at one node add up).
    // Most loads share their angle (-90): the cosine and sine of an angle
    // equal to the previous one are taken again rather than recomputed.
    long double last_angle = 0, cos_phi = 1, sin_phi = 0;
    for (int k = 1; k <= t.Np; ++k) {
        const int node = t.LoadNode[k];
        const long double angle = t.LoadAngle[k];
        if (k == 1 || angle != last_angle) {
            const long double phi = angle * kPi / 180;
            cos_phi = std::cos(phi);
            sin_phi = std::sin(phi);
            last_angle = angle;
        }
        t.Solution[2 * node - 1][1] = t.Solution[2 * node - 1][1] + t.LoadForce[k] * cos_phi;
        t.Solution[2 * node][1] = t.Solution[2 * node][1] + t.LoadForce[k] * sin_phi;
    }

    // 6. The unit load, downward at DeflNode.
    t.DeflNode = DeflectionNode(N);
    t.Solution[2 * t.DeflNode][2] = -1;

    // 7. Elimination; a singular system must not reach the reports.
    const GaussResult g = GaussSolve(t, skip_zero_rows);
    if (!g.solved)
        throw RunError("Система уравнений вырождена: ферма геометрически изменяема (не определяется " +
                       UnknownName(g.stop_column, N) + "). Проверьте опоры и раскосы.");

    // 8. Deflection by the unit-load method, over the bars only.
    t.Delta = 0;
    for (int k = 1; k <= 4 * N + 1; ++k)
        t.Delta = t.Delta + t.Solution[k][1] * t.Solution[k][2] * t.BarLength[k];
}

}  // namespace gorva
