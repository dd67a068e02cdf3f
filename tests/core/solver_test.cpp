// The equilibrium system and its elimination: the worked example, the
// elimination's own cases, singular and out-of-range input, and physics
// (every joint in equilibrium) over many random trusses.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "file_test_util.h"
#include "float80_test_util.h"
#include "random_truss.h"
#include "test_models.h"
#include "analysis/gauss.h"
#include "analysis/solve.h"
#include "model/truss_data.h"
#include "rtl/errors.h"
#include "rtl/float80.h"
#include "rtl/real48.h"

// Counts every allocation of the test program: a solve must make none.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // malloc/free on both sides
namespace {
std::atomic<long> g_allocations{0};
}  // namespace
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace gorva {
namespace {

using testing::Ext;
using testing::kNothingRaised;
using testing::RandomTruss;
using testing::RunErrorText;

double Sol(const TrussData& t, int k, int c) { return t.Solution[k][c].ToDouble(); }

void StartUp(TrussData& t) {
    SetDefaultModel(t);
    t.EqCount = 4 * (t.N + 1);
}

// A plain truss: n panels of 3, flat lower chord, posts of 4, all '/'.
void Plain(TrussData& t, int n) {
    t.N = n;
    t.EqCount = 4 * (n + 1);
    for (int i = 1; i <= n; ++i) {
        t.a[i] = 3;
        t.Diag[i] = kSlash;
    }
    for (int j = 1; j <= n + 1; ++j) {
        t.y[j] = 0;
        t.h[j] = 4;
    }
    t.SupportA = 1;
    t.SupportB = n + 1;
    t.SupportAngle = 90;
    t.Np = 1;
    t.LoadNode[1] = 2;
    t.LoadForce[1] = 10;
    t.LoadAngle[1] = -90;
}

void WorkedExample(TrussData& t) {
    Plain(t, 2);
    t.Diag[1] = kBackslash;
    t.SupportB = 3;
}

// ------------------------------------------------------------------ physics

// Largest out-of-balance force at any joint, in X or Y, for load case c,
// relative to the largest force in the truss or its loads. Computed from the
// geometry alone: node coordinates, unit vectors along the bars, the
// reactions along their rods and the loads.
double EquilibriumError(const TrussData& t, int c) {
    const int N = t.N;
    const int nodes = 2 * N + 2;
    std::vector<Float80> X(nodes + 1), Y(nodes + 1), fx(nodes + 1), fy(nodes + 1);
    Float80 x = 0;
    for (int j = 1; j <= N + 1; ++j) {
        X[j] = X[N + 1 + j] = x;
        Y[j] = t.y[j];
        Y[N + 1 + j] = t.y[j] + t.h[j];
        if (j <= N) x += t.a[j];
    }
    Float80 scale = 0;
    int k = 0;
    auto bar = [&](int p, int q) {
        const Float80 s = t.Solution[++k][c];
        const Float80 dx = X[q] - X[p], dy = Y[q] - Y[p];
        const Float80 len = f80::Hypot(dx, dy);
        // A bar in tension pulls each end towards the other.
        fx[p] += s * dx / len;
        fy[p] += s * dy / len;
        fx[q] -= s * dx / len;
        fy[q] -= s * dy / len;
        scale = std::max(scale, f80::Fabs(s));
    };
    for (int i = 1; i <= N; ++i) bar(i, i + 1);
    for (int j = 1; j <= N + 1; ++j) bar(j, N + 1 + j);
    for (int i = 1; i <= N; ++i) bar(N + 1 + i, N + 2 + i);
    for (int i = 1; i <= N; ++i) {
        if (t.Diag[i] == '\\')
            bar(N + 1 + i, i + 1);
        else
            bar(N + 2 + i, i);
    }
    const Float80 xa = t.Solution[4 * N + 2][c], ya = t.Solution[4 * N + 3][c],
                      yb = t.Solution[4 * N + 4][c];
    const Float80 alpha = static_cast<Float80>(t.SupportAngle) * kPi / 180;
    fx[t.SupportA] += xa;
    fy[t.SupportA] += ya;
    fx[t.SupportB] += yb * f80::Cos(alpha);
    fy[t.SupportB] += yb * f80::Sin(alpha);
    for (Float80 r : {xa, ya, yb}) scale = std::max(scale, f80::Fabs(r));
    if (c == 1) {
        for (int l = 1; l <= t.Np; ++l) {
            const Float80 f = t.LoadForce[l];
            const Float80 phi = static_cast<Float80>(t.LoadAngle[l]) * kPi / 180;
            fx[t.LoadNode[l]] += f * f80::Cos(phi);
            fy[t.LoadNode[l]] += f * f80::Sin(phi);
            scale = std::max(scale, f80::Fabs(f));
        }
    } else {
        fy[t.DeflNode] -= 1;
        scale = std::max(scale, Float80(1));
    }
    Float80 worst = 0;
    for (int n = 1; n <= nodes; ++n) worst = std::max({worst, f80::Fabs(fx[n]), f80::Fabs(fy[n])});
    return static_cast<double>(worst / scale);
}

// ------------------------------------------------------------------ solve

TEST(SolveTruss, WorkedExampleBothColumnsAndDelta) {
    auto t = std::make_unique<TrussData>();
    WorkedExample(*t);
    SolveTruss(*t);
    const double expected[12] = {0, 0, -5, 0, -5, -3.75, -3.75, 6.25, 6.25, 0, 5, 5};
    for (int k = 1; k <= 12; ++k) {
        EXPECT_NEAR(Sol(*t, k, 1), expected[k - 1], 1e-9) << "unknown " << k;
        EXPECT_NEAR(Sol(*t, k, 2), expected[k - 1] / 10, 1e-10) << "unknown " << k;
    }
    EXPECT_EQ(t->DeflNode, 2);
    EXPECT_NEAR(t->Delta.ToDouble(), 67.5, 1e-9);
    EXPECT_EQ(t->BarLength[8].ToDouble(), 5);  // both diagonals are 3-4-5
    EXPECT_EQ(t->BarLength[9].ToDouble(), 5);
    EXPECT_EQ(t->BarLength[10].ToDouble(), 1);  // support rods count as 1
}

// One panel 4 wide and 3 high, a horizontal load of 6 at the upper left
// node 3. By hand: the upper chord takes -6, the slash diagonal (node 4 to
// node 1, a 3-4-5 triangle) 7.5, post 2 -4.5; Xa = -6, Ya = -4.5, Yb = 4.5.
// The unit load sits on support B itself and goes straight into Yb.
TEST(SolveTruss, OnePanel) {
    auto t = std::make_unique<TrussData>();
    Plain(*t, 1);
    t->a[1] = 4;
    t->h[1] = t->h[2] = 3;
    t->LoadNode[1] = 3;
    t->LoadForce[1] = 6;
    t->LoadAngle[1] = 0;
    SolveTruss(*t);
    const double col1[8] = {0, 0, -4.5, -6, 7.5, -6, -4.5, 4.5};
    const double col2[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_NEAR(Sol(*t, k, 1), col1[k - 1], 1e-9) << "unknown " << k;
        EXPECT_NEAR(Sol(*t, k, 2), col2[k - 1], 1e-10) << "unknown " << k;
    }
    EXPECT_EQ(t->DeflNode, 2);
    EXPECT_NEAR(t->Delta.ToDouble(), 0, 1e-9);
}

// Sixteen panels of 2 with 10 down at lower nodes 2..16: symmetric, so
// Ya = Yb = 75; the unit load at node 8 (x = 14 of 32) gives Yb = 14/32.
TEST(SolveTruss, SixteenPanelsFillTheCapacity) {
    auto t = std::make_unique<TrussData>();
    Plain(*t, MaxPanels);
    ASSERT_EQ(t->EqCount, MaxEq);
    for (int i = 1; i <= 16; ++i) {
        t->a[i] = 2;
        t->Diag[i] = i <= 8 ? kSlash : kBackslash;
    }
    for (int j = 1; j <= 17; ++j) t->h[j] = 3;
    t->Np = 15;
    for (int k = 1; k <= 15; ++k) {
        t->LoadNode[k] = k + 1;
        t->LoadForce[k] = 10;
        t->LoadAngle[k] = -90;
    }
    SolveTruss(*t);
    EXPECT_EQ(t->DeflNode, 8);
    EXPECT_NEAR(Sol(*t, 66, 1), 0, 1e-9);
    EXPECT_NEAR(Sol(*t, 67, 1), 75, 1e-9);
    EXPECT_NEAR(Sol(*t, 68, 1), 75, 1e-9);
    EXPECT_NEAR(Sol(*t, 67, 2), 18.0 / 32, 1e-12);
    EXPECT_NEAR(Sol(*t, 68, 2), 14.0 / 32, 1e-12);
    EXPECT_LT(EquilibriumError(*t, 1), 1e-9);
    EXPECT_LT(EquilibriumError(*t, 2), 1e-9);
}

// The unit load of column 2 sits at DeflNode: its reactions share it by the
// lever rule, Yb = x(DeflNode) / span.
// Unknowns of a two-panel truss in the order of the solver's numbering.
TEST(SolveTruss, UnknownsAreNamedAsInTheReports) {
    const char* const names[] = {"нижний пояс панели 1", "нижний пояс панели 2", "стойка 1", "стойка 2",
                                 "стойка 3", "верхний пояс панели 1", "верхний пояс панели 2", "раскос панели 1",
                                 "раскос панели 2", "Xa", "Ya", "Yb"};
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(BarName(k, 2), names[k - 1]) << k;
    EXPECT_EQ(UnknownName(4, 2), "усилие: стойка 2");
    EXPECT_EQ(UnknownName(12, 2), "реакция Yb");
}

TEST(SolveTruss, DeflectionNodeForOneToSixPanels) {
    const int expected[7] = {0, 2, 2, 2, 2, 2, 3};
    auto t = std::make_unique<TrussData>();
    for (int n = 1; n <= 6; ++n) {
        Plain(*t, n);
        SolveTruss(*t);
        EXPECT_EQ(t->DeflNode, expected[n]) << n << " panels";
        EXPECT_EQ(DeflectionNode(n), expected[n]);
        const double yb = 3.0 * (expected[n] - 1) / (3.0 * n);
        EXPECT_NEAR(Sol(*t, 4 * n + 4, 2), yb, 1e-12) << n << " panels";
        EXPECT_NEAR(Sol(*t, 4 * n + 3, 2), 1 - yb, 1e-12) << n << " panels";
    }
    EXPECT_EQ(DeflectionNode(16), 8);
}

// A horizontal rod at B: one panel with node 2 raised to (4, 3), node 4 at
// (4, 6), 10 down at node 4. Moments about A: 4 * 10 = -3 * Yb, so the rod
// pushes to the left with 40/3; Xa = 40/3 and Ya = 10.
TEST(SolveTruss, SupportAngleZeroMakesYbHorizontal) {
    auto t = std::make_unique<TrussData>();
    Plain(*t, 1);
    t->a[1] = 4;
    t->y[1] = 0;
    t->y[2] = 3;
    t->h[1] = t->h[2] = 3;
    t->SupportAngle = 0;
    t->LoadNode[1] = 4;
    SolveTruss(*t);
    EXPECT_NEAR(Sol(*t, 6, 1), 40.0 / 3, 1e-9);
    EXPECT_NEAR(Sol(*t, 7, 1), 10, 1e-9);
    EXPECT_NEAR(Sol(*t, 8, 1), -40.0 / 3, 1e-9);
    EXPECT_LT(EquilibriumError(*t, 1), 1e-9);
}

TEST(SolveTruss, TwoLoadsOnOneNodeActAsTheirSum) {
    auto two = std::make_unique<TrussData>();
    auto one = std::make_unique<TrussData>();
    StartUp(*two);
    StartUp(*one);
    // 10 along +X and 10 down at node 5 make 10*sqrt(2) at -45 degrees.
    two->LoadForce[4] = 10;
    two->LoadAngle[4] = 0;
    two->Np = 10;
    two->LoadNode[10] = 5;
    two->LoadForce[10] = 10;
    two->LoadAngle[10] = -90;
    one->LoadForce[4] = f80::Sqrt(Float80(200));
    one->LoadAngle[4] = -45;
    ASSERT_EQ(two->LoadNode[4], 5);
    SolveTruss(*two);
    SolveTruss(*one);
    for (int k = 1; k <= 44; ++k) EXPECT_NEAR(Sol(*two, k, 1), Sol(*one, k, 1), 1e-9) << "unknown " << k;
    EXPECT_NEAR(two->Delta.ToDouble(), one->Delta.ToDouble(), 1e-7);
    EXPECT_LT(EquilibriumError(*two, 1), 1e-9);
}

// A bar of zero length is the run time's invalid operation, the bar named;
// the first such bar in the order of the unknowns is the one named. Each
// case changes the worked example (panels of 3, posts of 4, '\\' and '/').
TEST(SolveTruss, ZeroLengthBarIsAnInvalidOperationNamingTheBar) {
    const struct {
        const char* bar;
        std::function<void(TrussData&)> change;
    } cases[] = {
        // The lower chord of panel 1 runs from (0,0) to (0,0); so does its
        // upper chord, from (0,4) to (0,4), which comes later.
        {"нижний пояс панели 1", [](TrussData& t) { t.a[1] = 0; }},
        {"стойка 3", [](TrussData& t) { t.h[3] = 0; }},
        // Panel 2 of no width, node 3 at height 2 under a post of 2: its
        // upper chord runs from (3,4) to (3,4); its lower chord is 2 long.
        {"верхний пояс панели 2", [](TrussData& t) { t.a[2] = 0; t.y[3] = 2; t.h[3] = 2; }},
        // Panel 1 of no width, node 2 as high as the top of post 1: the
        // '\\' diagonal runs from (0,4) to (0,4); both chords are 4 long.
        {"раскос панели 1", [](TrussData& t) { t.a[1] = 0; t.y[2] = 4; }},
    };
    auto t = std::make_unique<TrussData>();
    for (const auto& c : cases) {
        for (Elimination way : {Elimination::SkipZeros, Elimination::Plain}) {
            WorkedExample(*t);
            c.change(*t);
            EXPECT_EQ(RunErrorText([&] { SolveTruss(*t, way); }),
                      std::string("Invalid floating point operation\nстержень нулевой длины: ") + c.bar)
                << c.bar << (way == Elimination::Plain ? ", plain way" : "");
        }
    }
}

// A truss that can turn about A: the defect shows only in the last pivot,
// the column of Yb. It must raise, not report forces of 1e13.
TEST(SolveTruss, SingularStartUpTrussesRaise) {
    const struct {
        const char* what;
        int support_b;
        double angle;
    } cases[] = {
        {"B on A", 1, 90},
        {"rod at B pointing at A", 11, 0},  // y(1) = y(11) = 0.5
    };
    auto t = std::make_unique<TrussData>();
    for (const auto& c : cases) {
        StartUp(*t);
        t->SupportB = c.support_b;
        t->SupportAngle = c.angle;
        t->Delta = 12345;
        const std::string text = RunErrorText([&] { SolveTruss(*t); });
        EXPECT_NE(text.find("Система уравнений вырождена"), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find("реакция Yb"), std::string::npos) << c.what << ": " << text;
        EXPECT_EQ(t->Delta.ToDouble(), 12345) << c.what;  // no deflection from junk
    }
}

TEST(SolveTruss, OutOfRangeNodesRaiseBeforeAnythingChanges) {
    const struct {
        const char* what;
        std::function<void(TrussData&)> spoil;
        std::vector<std::string> named;
    } cases[] = {
        {"load at node 50", [](TrussData& t) { t.LoadNode[3] = 50; }, {"Нагрузка 3", "50", "22"}},
        {"load at node 0", [](TrussData& t) { t.LoadNode[9] = 0; }, {"Нагрузка 9", " 0", "22"}},
        {"support A at node 0", [](TrussData& t) { t.SupportA = 0; }, {"Опора A", " 0", "22"}},
        {"support B at node 23", [](TrussData& t) { t.SupportB = 23; }, {"Опора B", "23", "22"}},
    };
    auto t = std::make_unique<TrussData>();
    static TrussData before;
    static EqMatrixType matrix_before;
    for (const auto& c : cases) {
        StartUp(*t);
        SolveTruss(*t);
        before.Solution = t->Solution;
        before.BarLength = t->BarLength;
        before.Delta = t->Delta;
        matrix_before = EqMatrix;
        c.spoil(*t);
        const std::string text = RunErrorText([&] { SolveTruss(*t); });
        for (const auto& word : c.named)
            EXPECT_NE(text.find(word), std::string::npos) << c.what << ": " << text;
        for (int k = 1; k <= MaxEq; ++k) {
            for (int j = 1; j <= 2; ++j)
                ASSERT_EQ(t->Solution[k][j].Bytes(), before.Solution[k][j].Bytes()) << c.what;
            ASSERT_EQ(t->BarLength[k].Bytes(), before.BarLength[k].Bytes()) << c.what;
            for (int j = 1; j <= MaxEq; ++j)
                ASSERT_EQ(EqMatrix[k][j].Bytes(), matrix_before[k][j].Bytes()) << c.what;
        }
        EXPECT_EQ(t->Delta.Bytes(), before.Delta.Bytes()) << c.what;
    }
}

TEST(SolveTruss, AllocatesNothing) {
    auto t = std::make_unique<TrussData>();
    StartUp(*t);
    t->Np = MaxLoads;
    for (int k = 1; k <= MaxLoads; ++k) t->LoadNode[k] = 1 + k % 22;
    const long before = g_allocations.load();
    SolveTruss(*t);
    SolveTruss(*t, Elimination::Plain);
    EXPECT_EQ(g_allocations.load(), before);
}

// ------------------------------------------------------------------ elimination

// The model's own system: EqMatrix over EqCount unknowns, the two columns
// of Solution.
GaussResult GaussSolveModel(TrussData& t, Elimination way = Elimination::SkipZeros) {
    return GaussSolve(EqMatrix, t.EqCount, RightHandSides(t.Solution, 2), way);
}

void SetSystem(TrussData& t, std::initializer_list<std::initializer_list<Float80>> rows,
               std::initializer_list<Float80> rhs) {
    t.EqCount = static_cast<int>(rows.size());
    int r = 0;
    for (const auto& row : rows) {
        ++r;
        int c = 0;
        for (Float80 v : row) EqMatrix[r][++c] = v;
    }
    r = 0;
    for (Float80 v : rhs) {
        ++r;
        t.Solution[r][1] = v;
        t.Solution[r][2] = 2 * v;
    }
}

void ExpectColumn(const TrussData& t, std::initializer_list<Float80> values, const char* what) {
    int r = 0;
    for (Float80 v : values) {
        ++r;
        EXPECT_EQ(static_cast<Float80>(t.Solution[r][1]), v) << what << ", row " << r;
        EXPECT_EQ(static_cast<Float80>(t.Solution[r][2]), 2 * v) << what << ", row " << r;
    }
}

void ExpectRow(int r, std::initializer_list<Float80> values, const char* what) {
    int c = 0;
    for (Float80 v : values) {
        ++c;
        EXPECT_EQ(static_cast<Float80>(EqMatrix[r][c]), v) << what << ", [" << r << "][" << c << "]";
    }
}

TEST(GaussSolve, PivotTestIsRelativeToTheFirstPivot) {
    auto t = std::make_unique<TrussData>();

    SetSystem(*t, {{1, 0, 0}, {0, Ext(1e-10L), 0}, {0, 0, 1}}, {1, 2, 3});
    GaussResult g = GaussSolveModel(*t);
    EXPECT_FALSE(g.solved);
    EXPECT_EQ(g.stop_column, 2);
    ExpectColumn(*t, {1, 2, 3}, "1, 1e-10, 1 stops untouched");

    // The last pivot is held to the same test.
    SetSystem(*t, {{1, 0, 0}, {0, 1, 0}, {0, 0, Ext(1e-10L)}}, {1, 2, 3});
    g = GaussSolveModel(*t);
    EXPECT_FALSE(g.solved);
    EXPECT_EQ(g.stop_column, 3);

    const Float80 tiny = Real48(Ext(1e-10L));
    SetSystem(*t, {{tiny, 0, 0}, {0, tiny, 0}, {0, 0, tiny}}, {tiny, 2 * tiny, -4 * tiny});
    g = GaussSolveModel(*t);
    EXPECT_TRUE(g.solved);
    EXPECT_EQ(g.stop_column, 0);
    ExpectColumn(*t, {1, 2, -4}, "all 1e-10");
}

TEST(GaussSolve, StopAtALaterColumnLeavesTheReducedRightHandSides) {
    // Column 1 pivots on row 2 (4); both rows below then lose column 2
    // entirely: rows (0 0 -0.5 | 0) and (0 0 3.5 | 2), the pivot ratio is 0.
    auto t = std::make_unique<TrussData>();
    SetSystem(*t, {{2, 1, 1}, {4, 2, 3}, {2, 1, 5}}, {1, 2, 3});
    const GaussResult g = GaussSolveModel(*t);
    EXPECT_FALSE(g.solved);
    EXPECT_EQ(g.stop_column, 2);
    ExpectColumn(*t, {2, 0, 2}, "swapped and reduced, not back-substituted");
    ExpectRow(1, {4, 2, 3}, "pivot row");
    ExpectRow(2, {0, 0, -0.5}, "reduced");
    ExpectRow(3, {0, 0, 3.5}, "reduced");
}

// All of these work out exactly in binary: x = (1, 1, 1).
TEST(GaussSolve, PivotRowChoice) {
    auto t = std::make_unique<TrussData>();

    // Column 1 magnitudes 1, 1, 1: equal magnitudes do not swap.
    SetSystem(*t, {{1, 2, 0}, {-1, 0, 1}, {1, 1, 1}}, {3, 0, 3});
    ASSERT_TRUE(GaussSolveModel(*t).solved);
    ExpectColumn(*t, {1, 1, 1}, "no swap");
    ExpectRow(1, {1, 2, 0}, "no swap");
    ExpectRow(2, {0, 2, 1}, "no swap");
    ExpectRow(3, {0, 0, 1.5}, "no swap");

    // Magnitudes 1, 2, 2: the first strictly larger row wins, the tie below
    // it does not.
    SetSystem(*t, {{1, 2, 0}, {-2, 0, 1}, {2, 1, 1}}, {3, -1, 4});
    ASSERT_TRUE(GaussSolveModel(*t).solved);
    ExpectColumn(*t, {1, 1, 1}, "swap with row 2");
    ExpectRow(1, {-2, 0, 1}, "swap with row 2");
    ExpectRow(2, {0, 2, 0.5}, "swap with row 2");
    ExpectRow(3, {0, 0, 1.75}, "swap with row 2");
}

// A size beyond the table, and a right-hand side outside the columns or the
// rows of its table.
TEST(GaussSolve, IndicesOutsideTheTablesAreRangeCheckErrors) {
    auto t = std::make_unique<TrussData>();
    const RightHandSides two(t->Solution, 2);
    const std::function<void()> cases[] = {
        [&] { GaussSolve(EqMatrix, 0, two); },
        [&] { GaussSolve(EqMatrix, MaxEq + 1, two); },
        [&] { RightHandSides(t->Solution, 0); },
        [&] { RightHandSides(t->Solution, 3); },
        [&] { two(1, 3); },
        [&] { two(0, 1); },
        [&] { two(MaxEq + 1, 1); },
    };
    for (const auto& c : cases) EXPECT_EQ(RunErrorText(c), "Range check error");
    EXPECT_EQ(RunErrorText([&] { two(MaxEq, 2) = 1; }), kNothingRaised);
}

TEST(GaussSolve, ZeroFirstColumnIsAnInvalidOperation) {
    auto t = std::make_unique<TrussData>();
    SetSystem(*t, {{0, 1, 0}, {0, 0, 1}, {0, 1, 1}}, {1, 2, 3});
    EXPECT_EQ(RunErrorText([&] { GaussSolveModel(*t); }), "Invalid floating point operation");
}

// ------------------------------------------------------------------ random trusses

TEST(SolveTrussProperty, EveryJointIsInEquilibrium) {
    std::mt19937 rng(20240611);
    auto t = std::make_unique<TrussData>();
    for (int run = 0; run < 300; ++run) {
        RandomTruss(*t, rng, true);
        ASSERT_NO_THROW(SolveTruss(*t)) << "run " << run << ", " << t->N << " panels";
        EXPECT_LT(EquilibriumError(*t, 1), 1e-9) << "run " << run << ", " << t->N << " panels";
        EXPECT_LT(EquilibriumError(*t, 2), 1e-9) << "run " << run << ", " << t->N << " panels";
        EXPECT_EQ(t->DeflNode, DeflectionNode(t->N));
    }
}

// Skipping zero multipliers and zero entries must change no bit, whatever
// the truss (singular and failing ones included: same error, same leftovers).
TEST(SolveTrussProperty, SkippingZerosIsBitIdenticalToThePlainLoop) {
    std::mt19937 rng(77);
    auto t = std::make_unique<TrussData>();
    static EqMatrixType skipped_matrix;
    static decltype(TrussData::Solution) skipped_solution;
    int failures = 0;
    for (int run = 0; run < 600; ++run) {
        RandomTruss(*t, rng, run % 3 != 0);
        t->Delta = 0;
        const std::string skipped_error = RunErrorText([&] { SolveTruss(*t, Elimination::SkipZeros); });
        skipped_matrix = EqMatrix;
        skipped_solution = t->Solution;
        const Real48 skipped_delta = t->Delta;
        t->Delta = 0;
        const std::string plain_error = RunErrorText([&] { SolveTruss(*t, Elimination::Plain); });
        failures += plain_error != kNothingRaised;
        ASSERT_EQ(skipped_error, plain_error) << "run " << run;
        ASSERT_EQ(skipped_delta.Bytes(), t->Delta.Bytes()) << "run " << run;
        for (int r = 1; r <= t->EqCount; ++r) {
            for (int j = 1; j <= 2; ++j)
                ASSERT_EQ(skipped_solution[r][j].Bytes(), t->Solution[r][j].Bytes()) << "run " << run;
            for (int c = 1; c <= t->EqCount; ++c)
                ASSERT_EQ(skipped_matrix[r][c].Bytes(), EqMatrix[r][c].Bytes()) << "run " << run;
        }
    }
    EXPECT_GT(failures, 10);  // the singular paths were exercised too
}

// The same on random sparse systems straight into GaussSolve, with entries
// of very different sizes, so that multipliers underflow, rows cancel and
// elimination stops at every kind of column; once finding the values 0 for
// itself and once told where they may be by a superset of the non-zeros
// (as FormEquations tells it, which also lists cosines that are 0).
TEST(GaussSolveProperty, SkippingZerosIsBitIdenticalOnSparseSystems) {
    std::mt19937 rng(4242);
    auto t = std::make_unique<TrussData>();
    static EqMatrixType input, plain_matrix;
    static decltype(TrussData::Solution) rhs, plain_solution;
    auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    int stopped = 0;
    for (int run = 0; run < 800; ++run) {
        const int n = std::uniform_int_distribution<int>(2, MaxEq)(rng);
        const double density = uni(0.05, 0.6);
        t->EqCount = n;
        for (int r = 1; r <= n; ++r) {
            for (int c = 1; c <= n; ++c) {
                Float80 v = 0;
                if (uni(0, 1) < density) v = std::ldexp(uni(-1, 1), static_cast<int>(uni(-40, 40)));
                if (r == c && uni(0, 1) < 0.8) v = uni(0.5, 2);
                input[r][c] = v;
            }
            for (int j = 1; j <= 2; ++j) rhs[r][j] = uni(0, 1) < 0.5 ? 0 : uni(-10, 10);
        }
        NonZeros told;
        for (int r = 1; r <= n; ++r)
            for (int c = 1; c <= n; ++c)
                if (input[r][c].ToDouble() != 0 || uni(0, 1) < 0.1) told.columns[r].Add(c);

        EqMatrix = input;
        t->Solution = rhs;
        GaussResult plain;
        const std::string plain_error = RunErrorText([&] { plain = GaussSolveModel(*t, Elimination::Plain); });
        plain_matrix = EqMatrix;
        plain_solution = t->Solution;
        stopped += !plain.solved;
        for (const NonZeros* nonzeros : std::initializer_list<const NonZeros*>{nullptr, &told}) {
            const char* const way = nonzeros == nullptr ? ", zeros looked for" : ", zeros told";
            EqMatrix = input;
            t->Solution = rhs;
            GaussResult skipped;
            const std::string skipped_error = RunErrorText([&] {
                skipped = GaussSolve(EqMatrix, n, RightHandSides(t->Solution, 2), Elimination::SkipZeros, nullptr,
                                     nonzeros);
            });
            ASSERT_EQ(skipped_error, plain_error) << "run " << run << way;
            ASSERT_EQ(skipped.solved, plain.solved) << "run " << run << way;
            ASSERT_EQ(skipped.stop_column, plain.stop_column) << "run " << run << way;
            for (int r = 1; r <= n; ++r) {
                for (int j = 1; j <= 2; ++j)
                    ASSERT_EQ(t->Solution[r][j].Bytes(), plain_solution[r][j].Bytes()) << "run " << run << way;
                for (int c = 1; c <= n; ++c)
                    ASSERT_EQ(EqMatrix[r][c].Bytes(), plain_matrix[r][c].Bytes()) << "run " << run << way;
            }
        }
    }
    EXPECT_GT(stopped, 10);
}

// Many right-hand sides at once give, column for column, the bits that
// solves of two columns give: the pivots and the multipliers come from the
// matrix alone. Random sparse systems as above, solved and stopped ones,
// with 3 to 20 columns, some all 0 and the others 0 in half their rows. (A
// run that overflows in one of its columns is left out: there the other
// columns' solves would not raise.)
TEST(GaussSolveProperty, ManyRightHandSidesGiveTheColumnsOfTwoColumnSolves) {
    constexpr int kWidth = 20;
    using Columns = CheckedArray<CheckedArray<Real48, 1, kWidth>, 1, MaxEq>;
    std::mt19937 rng(515);
    auto t = std::make_unique<TrussData>();
    static EqMatrixType input, many_matrix;
    static Columns rhs, many;
    auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    int stopped = 0, solved = 0;
    for (int run = 0; run < 300; ++run) {
        const int n = std::uniform_int_distribution<int>(2, MaxEq)(rng);
        const int m = std::uniform_int_distribution<int>(3, kWidth)(rng);
        const double density = uni(0.05, 0.6);
        for (int r = 1; r <= n; ++r) {
            for (int c = 1; c <= n; ++c) {
                Float80 v = 0;
                if (uni(0, 1) < density) v = std::ldexp(uni(-1, 1), static_cast<int>(uni(-40, 40)));
                if (r == c && uni(0, 1) < 0.8) v = uni(0.5, 2);
                input[r][c] = v;
            }
            for (int j = 1; j <= m; ++j) rhs[r][j] = j % 4 == 0 || uni(0, 1) < 0.5 ? 0 : uni(-10, 10);
        }
        EqMatrix = input;
        many = rhs;
        GaussResult all;
        const std::string many_error = RunErrorText([&] { all = GaussSolve(EqMatrix, n, RightHandSides(many, m)); });
        if (many_error != kNothingRaised) continue;
        many_matrix = EqMatrix;
        stopped += !all.solved;
        solved += all.solved;
        for (int j = 1; j <= m; j += 2) {
            EqMatrix = input;
            t->Solution = {};
            for (int r = 1; r <= n; ++r) {
                t->Solution[r][1] = rhs[r][j];
                if (j < m) t->Solution[r][2] = rhs[r][j + 1];
            }
            const GaussResult two = GaussSolve(EqMatrix, n, RightHandSides(t->Solution, 2));
            ASSERT_EQ(two.solved, all.solved) << "run " << run;
            ASSERT_EQ(two.stop_column, all.stop_column) << "run " << run;
            for (int r = 1; r <= n; ++r) {
                ASSERT_EQ(t->Solution[r][1].Bytes(), many[r][j].Bytes()) << "run " << run << ", column " << j;
                if (j < m) {
                    ASSERT_EQ(t->Solution[r][2].Bytes(), many[r][j + 1].Bytes())
                        << "run " << run << ", column " << j + 1;
                }
                for (int c = 1; c <= n; ++c)
                    ASSERT_EQ(EqMatrix[r][c].Bytes(), many_matrix[r][c].Bytes()) << "run " << run;
            }
        }
    }
    EXPECT_GT(stopped, 10);
    EXPECT_GT(solved, 100);
}

}  // namespace
}  // namespace gorva
