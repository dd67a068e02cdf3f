#include "analysis/solve.h"

#include <algorithm>
#include <cmath>
#include <string>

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

bool NodeInTruss(int node, int n) { return node >= 1 && node <= Unknowns(n).NodeCount(); }

[[noreturn]] void RaiseBadNode(const std::string& what, int node, int n) {
    throw RunError(what + " стоит в узле " + std::to_string(node) + ", а узлы фермы нумеруются от 1 до " +
                   std::to_string(Unknowns(n).NodeCount()) + ".");
}

// Every node number must address the truss's own rows before anything is
// written: a load at node 50 of a 10-panel truss would otherwise land in
// rows inside the capacity but outside the system and silently vanish.
// The texts are built only on failure: a solve allocates nothing.
void CheckNodes(const TrussData& t) {
    if (t.Np < 0 || t.Np > MaxLoads) RaiseRangeCheck();
    if (!NodeInTruss(t.SupportA, t.N)) RaiseBadNode("Опора A", t.SupportA, t.N);
    if (!NodeInTruss(t.SupportB, t.N)) RaiseBadNode("Опора B", t.SupportB, t.N);
    for (int k = 1; k <= t.Np; ++k)
        if (!NodeInTruss(t.LoadNode[k], t.N)) RaiseBadNode("Нагрузка " + std::to_string(k), t.LoadNode[k], t.N);
}

// A bar of zero length has no direction: its cosines would be 0/0. The run
// time's error, and on the next line the bar, as the errors of files name
// their file, so that the user knows which to fix. Only a bar of the truss
// can be one: the rods' directions have length 1.
[[noreturn]] void RaiseZeroLength(int k, int n) {
    throw RunError(std::string(kInvalidOpText) + "\nстержень нулевой длины: " + BarName(k, n));
}

using Bars = CheckedArray<Bar, 1, MaxEq>;

// Steps 1 and 2: the support rods, then the bars in the order of their
// unknowns.
void FillBars(const TrussData& t, Bars& bars) {
    const Unknowns u(t.N);
    const Float80 alpha = t.SupportAngle * kPi / 180;
    bars[u.Xa()] = {kGround, t.SupportA, Real48(-1), Real48(0)};
    bars[u.Ya()] = {kGround, t.SupportA, Real48(0), Real48(-1)};
    bars[u.Yb()] = {kGround, t.SupportB, Real48(-f80::Cos(alpha)), Real48(-f80::Sin(alpha))};

    for (int i = 1; i <= t.N; ++i)
        bars[u.LowerChord(i)] = {u.LowerNode(i), u.LowerNode(i + 1), t.a[i], t.y[i + 1] - t.y[i]};
    for (int j = 1; j <= t.N + 1; ++j) bars[u.Post(j)] = {u.LowerNode(j), u.UpperNode(j), Real48(0), t.h[j]};
    for (int i = 1; i <= t.N; ++i)
        bars[u.UpperChord(i)] = {u.UpperNode(i), u.UpperNode(i + 1), t.a[i],
                                 (t.y[i + 1] + t.h[i + 1]) - (t.y[i] + t.h[i])};
    for (int i = 1; i <= t.N; ++i) {
        if (t.Diag[i] == kBackslash)  // upper left to lower right
            bars[u.Diagonal(i)] = {u.UpperNode(i), u.LowerNode(i + 1), t.a[i], t.y[i + 1] - (t.y[i] + t.h[i])};
        else  // any other character: upper right to lower left
            bars[u.Diagonal(i)] = {u.UpperNode(i + 1), u.LowerNode(i), -t.a[i],
                                   t.y[i] - (t.y[i + 1] + t.h[i + 1])};
    }
}

// Steps 3 and 4: clear the system's block of the tables, then every
// column's direction cosines, minus at Node1 and plus at Node2. Each entry
// is assigned, not added. The rest of the tables keeps what it held.
void FillColumns(TrussData& t, const Bars& bars, NonZeros& nonzeros) {
    const int n = t.EqCount;  // checked by FormEquations
    for (int r = 1; r <= n; ++r) {
        std::fill_n(&EqMatrix[r][1], n, Real48());
        t.Solution[r][1] = Real48();
        t.Solution[r][2] = Real48();
        nonzeros.columns[r] = IndexSet();
    }
    for (int k = 1; k <= n; ++k) {
        const Bar& b = bars[k];
        t.BarLength[k] = Sqrt(b.Dx * b.Dx + b.Dy * b.Dy);
        const Float80 L = t.BarLength[k];
        if (L == 0) RaiseZeroLength(k, t.N);
        auto set = [&](int row, const Real48& value) {
            EqMatrix[row][k] = value;
            nonzeros.columns[row].Add(k);
        };
        if (b.Node1 >= 0) {
            set(Unknowns::RowX(b.Node1), Div(-b.Dx, L));
            set(Unknowns::RowY(b.Node1), Div(-b.Dy, L));
        }
        if (b.Node2 >= 0) {
            set(Unknowns::RowX(b.Node2), Div(b.Dx, L));
            set(Unknowns::RowY(b.Node2), Div(b.Dy, L));
        }
    }
}

// Step 5: the user's loads into column 1; several loads at one node add up.
// A load whose angle is the previous load's takes its cosine and sine again.
void AddLoads(TrussData& t) {
    Float80 cos_phi = 1, sin_phi = 0;
    for (int k = 1; k <= t.Np; ++k) {
        if (k == 1 || t.LoadAngle[k].ToDouble() != t.LoadAngle[k - 1].ToDouble()) {
            const Float80 phi = t.LoadAngle[k] * kPi / 180;
            cos_phi = f80::Cos(phi);
            sin_phi = f80::Sin(phi);
        }
        const int node = t.LoadNode[k];
        Real48& x = t.Solution[Unknowns::RowX(node)][1];
        Real48& y = t.Solution[Unknowns::RowY(node)][1];
        x = x + t.LoadForce[k] * cos_phi;
        y = y + t.LoadForce[k] * sin_phi;
    }
}

// Step 8: Delta by the unit-load method over the bars (the support rods
// take no part), stored after every term.
void AddDeflection(TrussData& t) {
    const Unknowns u(t.N);
    t.Delta = 0;
    for (int k = 1; k <= u.BarCount(); ++k) t.Delta = t.Delta + t.Solution[k][1] * t.Solution[k][2] * t.BarLength[k];
}

}  // namespace

int DeflectionNode(int n) { return n <= 3 ? 2 : n / 2; }

void FormEquations(TrussData& t, NonZeros* nonzeros) {
    if (t.N < 1 || t.N > MaxPanels) RaiseRangeCheck();
    UpdateDerived(t);
    CheckNodes(t);
    Bars bars;
    FillBars(t, bars);
    NonZeros own;
    FillColumns(t, bars, nonzeros != nullptr ? *nonzeros : own);
}

void SolveTruss(TrussData& t, Elimination way, EliminationSteps* steps) {
    NonZeros nonzeros;
    FormEquations(t, &nonzeros);
    AddLoads(t);

    // 6. The unit load, downward at DeflNode.
    t.DeflNode = DeflectionNode(t.N);
    t.Solution[Unknowns::RowY(t.DeflNode)][2] = -1;

    // 7. Elimination; a singular system must not reach the reports.
    const GaussResult g = GaussSolve(EqMatrix, t.EqCount, RightHandSides(t.Solution, 2), way, steps, &nonzeros);
    if (!g.solved)
        throw RunError("Система уравнений вырождена: ферма геометрически изменяема (не определяется " +
                       UnknownName(g.stop_column, t.N) + "). Проверьте опоры и раскосы.");

    AddDeflection(t);
}

}  // namespace gorva
