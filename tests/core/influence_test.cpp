// Influence lines: each ordinate is the Solve command's own result for the
// unit load alone (bit for bit), the lines superpose to the forces of any
// set of chord loads, and a parallel-chord truss gives the textbook lines.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/influence.h"
#include "analysis/solve.h"
#include "file_test_util.h"
#include "model/truss_data.h"
#include "random_truss.h"
#include "test_models.h"

namespace gorva {
namespace {

using testing::RandomTruss;
using testing::RunErrorText;

constexpr LoadedChord kChords[] = {LoadedChord::kLower, LoadedChord::kUpper};

// The Solve command on a copy of `t` with nothing but a load of `force` at
// `node`, pointing down.
void SolveSingleLoad(const TrussData& t, int node, long double force, TrussData& out) {
    CopyInput(t, out);
    out.EqCount = t.EqCount;
    out.Np = 1;
    out.LoadNode[1] = node;
    out.LoadForce[1] = force;
    out.LoadAngle[1] = -90;
    SolveTruss(out);
}

TEST(Influence, EveryOrdinateIsTheSolveOfItsUnitLoadBitForBit) {
    std::mt19937 rng(1105);
    auto t = std::make_unique<TrussData>();
    auto single = std::make_unique<TrussData>();
    auto lines = std::make_unique<InfluenceLines>();
    for (int run = 0; run < 60; ++run) {
        RandomTruss(*t, rng, true);
        for (LoadedChord chord : kChords) {
            ComputeInfluence(*t, chord, *lines);
            ASSERT_EQ(lines->N, t->N);
            for (int j = 1; j <= t->N + 1; ++j) {
                const int node = chord == LoadedChord::kLower ? j : t->N + 1 + j;
                ASSERT_EQ(lines->Node[j], node);
                SolveSingleLoad(*t, node, 1, *single);
                for (int k = 1; k <= t->EqCount; ++k)
                    ASSERT_EQ(lines->Eta[k][j].Bytes(), single->Solution[k][1].Bytes())
                        << "run " << run << ", " << ChordKey(chord) << " chord, node " << node << ", "
                        << BarName(k, t->N);
            }
        }
    }
}

// The start-up truss's lines, and the dead forces beside them: what Solve
// gives for the model's own loads. The model itself is only read.
TEST(Influence, DeadForcesAreTheSolveOfTheModelAndTheModelIsLeftAlone) {
    auto t = testing::StartUpModel();
    auto solved = testing::StartUpModel();
    SolveTruss(*solved);
    t->Delta = 12345;
    t->DeflNode = 7;
    auto lines = std::make_unique<InfluenceLines>();
    ComputeInfluence(*t, LoadedChord::kUpper, *lines);
    for (int k = 1; k <= t->EqCount; ++k) {
        EXPECT_EQ(lines->Dead[k].Bytes(), solved->Solution[k][1].Bytes()) << BarName(k, t->N);
        EXPECT_EQ(t->Solution[k][1].ToDouble(), 0) << "the model's results are not touched";
    }
    EXPECT_EQ(t->Delta.ToDouble(), 12345);
    EXPECT_EQ(t->DeflNode, 7);
}

// Physics: a set of downward loads at chord nodes gives, bar for bar, the sum
// of the loads times the ordinates under them.
TEST(Influence, LinesSuperposeToTheForcesOfAnyChordLoads) {
    std::mt19937 rng(20251);
    auto t = std::make_unique<TrussData>();
    auto lines = std::make_unique<InfluenceLines>();
    for (int run = 0; run < 80; ++run) {
        RandomTruss(*t, rng, true);
        for (LoadedChord chord : kChords) {
            const int first = chord == LoadedChord::kLower ? 1 : t->N + 2;
            t->Np = std::uniform_int_distribution<int>(1, MaxLoads)(rng);
            for (int p = 1; p <= t->Np; ++p) {
                t->LoadNode[p] = first + std::uniform_int_distribution<int>(0, t->N)(rng);
                t->LoadForce[p] = std::uniform_real_distribution<double>(-50, 100)(rng);
                t->LoadAngle[p] = -90;
            }
            ComputeInfluence(*t, chord, *lines);
            // Relative to the largest force of the truss: a bar that carries
            // nothing comes out as rounding noise of the others.
            double largest = 0;
            for (int k = 1; k <= t->EqCount; ++k) largest = std::max(largest, std::fabs(lines->Dead[k].ToDouble()));
            for (int k = 1; k <= t->EqCount; ++k) {
                long double sum = 0;
                for (int p = 1; p <= t->Np; ++p)
                    sum += t->LoadForce[p] * lines->Eta[k][t->LoadNode[p] - first + 1];
                const double force = lines->Dead[k].ToDouble();  // the Solve of these very loads
                EXPECT_NEAR(static_cast<double>(sum), force, 1e-9 * largest)
                    << "run " << run << ", " << ChordKey(chord) << " chord, " << BarName(k, t->N);
            }
        }
    }
}

// The parallel-chord truss of the test models (span L = 18, h = 4, every
// diagonal '/', 10 down at node 4). Cutting panel i through its three bars:
// the '/' diagonal meets the upper chord above post i+1, so the lower chord
// of panel i carries M(x[i+1]) / h, the beam's moment there over the
// height; the diagonal (sin a = 4/5) carries -Q / sin a for the beam's shear
// Q in panel i.
class ParallelChordTruss : public ::testing::Test {
protected:
    static double X(int j) { return 3.0 * (j - 1); }

    std::unique_ptr<TrussData> t = testing::ParallelChordTruss();
    std::unique_ptr<InfluenceLines> lines = std::make_unique<InfluenceLines>();
};

constexpr double kHand = 1e-9;

TEST_F(ParallelChordTruss, LowerChordsOppositeTheirMomentPointsAreTriangles) {
    // Lower chord of panel i: moment point above post i+1, at a = x[i+1]
    // from A and b = 18 - a from B, so the line is a triangle with its peak
    // a b / (L h) there: x b / 72 to its left, a (18 - x) / 72 to its right.
    // It never goes below 0, and its area is 18 * peak / 2. (Panel 6's
    // moment point is over B: that chord carries nothing.)
    for (LoadedChord chord : kChords) {
        ComputeInfluence(*t, chord, *lines);
        for (int i = 1; i <= 6; ++i) {
            const double a = X(i + 1), b = 18 - a, peak = a * b / 72;
            for (int j = 1; j <= 7; ++j) {
                const double expected = X(j) <= a ? X(j) * b / 72 : a * (18 - X(j)) / 72;
                EXPECT_NEAR(lines->Eta[i][j].ToDouble(), expected, kHand)
                    << ChordKey(chord) << ", panel " << i << ", node " << j;
            }
            if (i < 6) {
                EXPECT_EQ(lines->MaxAt[i], i + 1) << "panel " << i;
            }
            EXPECT_NEAR(lines->AreaPos[i], 9 * peak, kHand) << "panel " << i;
            EXPECT_NEAR(lines->AreaNeg[i], 0, kHand) << "panel " << i;
        }
        for (int j = 1; j <= 7; ++j) EXPECT_DOUBLE_EQ(lines->X[j].ToDouble(), X(j));
    }
}

TEST_F(ParallelChordTruss, DiagonalFollowsTheShearAndChangesSignInsideItsPanel) {
    // Diagonal of panel 3 (unknown 3N+1+3 = 22), sin a = 0.8: with the load
    // left of the cut Q = -x / L, so the force is x / 14.4; right of it
    // Q = (L - x) / L and the force -(18 - x) / 14.4. Between nodes 3
    // (+6/14.4) and 4 (-9/14.4) the line crosses zero at 6 + 3 * 6/15 = 7.2.
    // Areas: the triangle 0..7.2 of height 6/14.4 gives 1.5, the triangle
    // 7.2..18 of depth 9/14.4 gives -3.375.
    ComputeInfluence(*t, LoadedChord::kLower, *lines);
    const int diagonal = 22;
    ASSERT_EQ(BarName(diagonal, 6), "раскос панели 3");
    for (int j = 1; j <= 7; ++j) {
        const double expected = j <= 3 ? X(j) / 14.4 : -(18 - X(j)) / 14.4;
        EXPECT_NEAR(lines->Eta[diagonal][j].ToDouble(), expected, kHand) << "node " << j;
    }
    EXPECT_NEAR(lines->AreaPos[diagonal], 1.5, kHand);
    EXPECT_NEAR(lines->AreaNeg[diagonal], -3.375, kHand);
    ZeroCrossing at[kMaxChordNodes];
    ASSERT_EQ(ZeroCrossings(*lines, diagonal, at), 1);
    EXPECT_EQ(at[0].Panel, 3);
    EXPECT_NEAR(static_cast<double>(at[0].Fraction), 0.4, kHand);

    // The design forces: the dead load (10 at node 4) gives -6.25; with
    // q = 2 and P = 5 on top of it.
    const DesignForces d = Design(*lines, diagonal, 2, 5);
    EXPECT_NEAR(d.Dead, -6.25, kHand);
    EXPECT_NEAR(d.QMax, -6.25 + 2 * 1.5, kHand);
    EXPECT_NEAR(d.QMin, -6.25 - 2 * 3.375, kHand);
    EXPECT_NEAR(d.PMax, -6.25 + 5 * 6 / 14.4, kHand);
    EXPECT_NEAR(d.PMin, -6.25 - 5 * 9 / 14.4, kHand);
    EXPECT_EQ(d.PMaxNode, 3);
    EXPECT_EQ(d.PMinNode, 4);
}

TEST_F(ParallelChordTruss, ReactionsAreStraightLinesAcrossTheSpan) {
    ComputeInfluence(*t, LoadedChord::kUpper, *lines);
    const int xa = 26, ya = 27, yb = 28;
    for (int j = 1; j <= 7; ++j) {
        EXPECT_EQ(lines->Node[j], 7 + j);
        EXPECT_NEAR(lines->Eta[xa][j].ToDouble(), 0, kHand);
        EXPECT_NEAR(lines->Eta[ya][j].ToDouble(), 1 - X(j) / 18, kHand);
        EXPECT_NEAR(lines->Eta[yb][j].ToDouble(), X(j) / 18, kHand);
    }
    EXPECT_NEAR(lines->AreaPos[ya], 9, kHand);
    EXPECT_NEAR(lines->AreaPos[yb], 9, kHand);
    // P at the far end gives the most: node 8 (over A) for Ya, 14 for Yb.
    EXPECT_EQ(Design(*lines, ya, 1, 1).PMaxNode, 8);
    EXPECT_EQ(Design(*lines, yb, 1, 1).PMaxNode, 14);
}

// Lines made by hand: a change of sign inside a panel, at a node that is 0,
// and what rounding leaves of a zero (1e-13 beside ordinates of about 1).
TEST(Influence, ZeroCrossingsAreWhereTheSignChanges) {
    struct Case {
        const char* what;
        std::vector<double> eta;
        std::vector<std::pair<int, double>> expected;  // panel, fraction
    } cases[] = {
        {"inside panels", {1, -3, -1, 1}, {{1, 0.25}, {3, 0.5}}},
        {"at a node", {2, 0, -1}, {{2, 0}}},
        {"at a node left by rounding", {2, 1e-13, -1}, {{2, 0}}},
        {"a stretch of rounded zeros", {1, 1e-13, -1e-13, 1e-13, -1}, {}},
        {"touching 0 without crossing", {1, 0, 2, 0}, {}},
        {"a line of rounding noise", {1e-13, -1e-13, 1e-13}, {}},
        {"no change of sign", {0.5, 1, 0.25}, {}},
    };
    auto lines = std::make_unique<InfluenceLines>();
    for (const Case& c : cases) {
        lines->N = static_cast<int>(c.eta.size()) - 1;
        for (int j = 1; j <= lines->N + 1; ++j) lines->Eta[1][j] = c.eta[j - 1];
        ZeroCrossing at[kMaxChordNodes];
        const int count = ZeroCrossings(*lines, 1, at);
        ASSERT_EQ(count, static_cast<int>(c.expected.size())) << c.what;
        for (int q = 0; q < count; ++q) {
            EXPECT_EQ(at[q].Panel, c.expected[q].first) << c.what;
            EXPECT_NEAR(static_cast<double>(at[q].Fraction), c.expected[q].second, 1e-15) << c.what;
        }
    }
}

// What stops the Solve command stops the influence lines, with its text.
TEST(Influence, FailuresOfTheSolveCommandCarryOver) {
    auto t = testing::WorkedExample();
    auto lines = std::make_unique<InfluenceLines>();
    struct Case {
        const char* what;
        void (*spoil)(TrussData&);
    } cases[] = {
        {"both supports on one node", [](TrussData& m) { m.SupportB = m.SupportA; }},
        {"a load beyond the truss", [](TrussData& m) { m.LoadNode[1] = 50; }},
        {"a bar of no length", [](TrussData& m) { m.a[1] = 0; }},
    };
    for (const Case& c : cases) {
        testing::SetWorkedExample(*t);
        c.spoil(*t);
        const std::string expected = RunErrorText([&] { SolveTruss(*t); });
        ASSERT_NE(expected, testing::kNothingRaised) << c.what;
        testing::SetWorkedExample(*t);
        c.spoil(*t);
        EXPECT_EQ(RunErrorText([&] { ComputeInfluence(*t, LoadedChord::kLower, *lines); }), expected) << c.what;
    }
}

}  // namespace
}  // namespace gorva
