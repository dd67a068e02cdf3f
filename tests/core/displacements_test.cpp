// Node displacements (EF = 1): the two-panel worked example by hand, the
// deflection against Delta, and compatibility from the geometry alone on
// random trusses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "analysis/displacements.h"
#include "analysis/solve.h"
#include "random_truss.h"
#include "rtl/float80.h"
#include "rtl/real48.h"
#include "test_models.h"

namespace gorva {
namespace {

using testing::RandomTruss;
using testing::WorkedExample;

struct Solved {
    std::unique_ptr<EliminationSteps> steps = std::make_unique<EliminationSteps>();
    NodeDisplacements d;
};

void SolveWithDisplacements(TrussData& t, Solved& s) {
    SolveTruss(t, Elimination::SkipZeros, s.steps.get());
    ComputeDisplacements(t, *s.steps, s.d);
}

// Spans of 3, posts 4, 10 down at node 2; forces 0, 0 (lower chords), -5,
// 0, -5 (posts), -3.75, -3.75 (upper chords), 6.25, 6.25 (diagonals), so
// the lengthenings S·L are 0, 0, -20, 0, -20, -11.25, -11.25, 31.25, 31.25.
// Node 1 is fixed, node 3 held vertically. The lower chords give u2 = u3 =
// 0, the posts v4 = v6 = -20 and v5 = v2, the upper chords u6 - u4 = -22.5,
// symmetry u4 = -u6 = 11.25, and diagonal 6-2, direction (-3, -4)/5:
// (3 u6 - 4 (v2 - v6)) / 5 = 31.25, so v2 = -67.5 (= -Delta).
TEST(Displacements, WorkedExampleByHand) {
    auto t = WorkedExample();
    Solved s;
    SolveWithDisplacements(*t, s);
    const NodeDisplacement expected[7] = {{}, {0, 0}, {0, -67.5}, {0, 0}, {11.25, -20}, {0, -67.5}, {-11.25, -20}};
    for (int node = 1; node <= 6; ++node) {
        EXPECT_NEAR(static_cast<double>(s.d[node].u), static_cast<double>(expected[node].u), 1e-9) << "node " << node;
        EXPECT_NEAR(static_cast<double>(s.d[node].v), static_cast<double>(expected[node].v), 1e-9) << "node " << node;
    }
}

// For every bar, its lengthening from the displacements of its two nodes
// equals S·L; support A does not move and B does not move along its rod.
// Coordinates, bars and directions from the model's numbers alone.
TEST(Displacements, CompatibleWithTheForcesOnRandomTrusses) {
    std::mt19937 rng(4711);
    auto t = std::make_unique<TrussData>();
    Solved s;
    for (int run = 0; run < 200; ++run) {
        RandomTruss(*t, rng, true);
        SolveWithDisplacements(*t, s);
        const int n = t->N;
        std::vector<Float80> X(2 * n + 3), Y(2 * n + 3);
        Float80 x = 0;
        for (int j = 1; j <= n + 1; ++j) {
            X[j] = X[n + 1 + j] = x;
            Y[j] = t->y[j];
            Y[n + 1 + j] = static_cast<Float80>(t->y[j]) + t->h[j];
            if (j <= n) x += t->a[j];
        }
        struct Bar {
            int p, q;
        };
        std::vector<Bar> bars;  // in the order of the unknowns
        for (int i = 1; i <= n; ++i) bars.push_back({i, i + 1});
        for (int j = 1; j <= n + 1; ++j) bars.push_back({j, n + 1 + j});
        for (int i = 1; i <= n; ++i) bars.push_back({n + 1 + i, n + 2 + i});
        for (int i = 1; i <= n; ++i)
            bars.push_back(t->Diag[i] == kBackslash ? Bar{n + 1 + i, i + 1} : Bar{n + 2 + i, i});

        // A lengthening is a difference of displacements that may be far
        // larger than itself: the tolerance is relative to the largest of
        // either.
        std::vector<Float80> lengthening(bars.size()), expected(bars.size());
        Float80 scale = 0;
        for (int node = 1; node <= 2 * n + 2; ++node)
            scale = std::max({scale, f80::Fabs(s.d[node].u), f80::Fabs(s.d[node].v)});
        for (std::size_t k = 0; k < bars.size(); ++k) {
            const auto [p, q] = bars[k];
            const Float80 dx = X[q] - X[p], dy = Y[q] - Y[p], L = f80::Sqrt(dx * dx + dy * dy);
            lengthening[k] = (dx * (s.d[q].u - s.d[p].u) + dy * (s.d[q].v - s.d[p].v)) / L;
            expected[k] = static_cast<Float80>(t->Solution[static_cast<int>(k) + 1][1]) * L;
            scale = std::max(scale, f80::Fabs(expected[k]));
        }
        for (std::size_t k = 0; k < bars.size(); ++k)
            ASSERT_LE(f80::Fabs(lengthening[k] - expected[k]), 1e-9 * scale) << "run " << run << ", bar " << k + 1;

        const Float80 alpha = static_cast<Float80>(t->SupportAngle) * kPi / 180;
        const NodeDisplacement a = s.d[t->SupportA], b = s.d[t->SupportB];
        EXPECT_LE(f80::Fabs(a.u) + f80::Fabs(a.v), 1e-9 * scale) << "run " << run;
        EXPECT_LE(f80::Fabs(b.u * f80::Cos(alpha) + b.v * f80::Sin(alpha)), 1e-9 * scale) << "run " << run;
    }
}

// The unit-load method and the displacements meet: -v(DeflNode) = Delta.
TEST(Displacements, DeflectionNodeMatchesDeltaOnRandomTrusses) {
    std::mt19937 rng(90210);
    auto t = std::make_unique<TrussData>();
    Solved s;
    for (int run = 0; run < 200; ++run) {
        RandomTruss(*t, rng, true);
        SolveWithDisplacements(*t, s);
        Float80 largest = 0;
        for (int node = 1; node <= 2 * t->N + 2; ++node)
            largest = std::max({largest, f80::Fabs(s.d[node].u), f80::Fabs(s.d[node].v)});
        EXPECT_LE(f80::Fabs(-s.d[t->DeflNode].v - static_cast<Float80>(t->Delta)), 1e-9 * largest)
            << "run " << run << ", " << t->N << " panels";
    }
}

}  // namespace
}  // namespace gorva
