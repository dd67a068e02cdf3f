// Influence lines: each ordinate is the Solve command's own result for the
// unit load alone (bit for bit), the lines superpose to the forces of any
// set of chord loads, and a parallel-chord truss gives the textbook lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/influence.h"
#include "analysis/moving_load.h"
#include "analysis/solve.h"
#include "file_test_util.h"
#include "files/data_file.h"
#include "model/truss_data.h"
#include "random_truss.h"
#include "rtl/float80.h"
#include "test_models.h"

namespace gorva {
namespace {

using testing::RandomTruss;
using testing::RunErrorText;

constexpr LoadedChord kChords[] = {LoadedChord::kLower, LoadedChord::kUpper};

// The Solve command on a copy of `t` with nothing but a load of `force` at
// `node`, pointing down.
void SolveSingleLoad(const TrussData& t, int node, Float80 force, TrussData& out) {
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
                Float80 sum = 0;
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

// Post 1 stands on support A and the lower chord has no load: its line is 0
// but for rounding (up to about 1e-12 here), and so is the lower chord of
// panel 6, whose moment point is over B, and Xa under vertical loads. Such a
// line has no extreme node, no area, and P stays off the truss both ways.
TEST_F(ParallelChordTruss, LineOfRoundingAloneHasNoExtremeNode) {
    ComputeInfluence(*t, LoadedChord::kLower, *lines);
    for (int k : {6, 7, 26}) {
        EXPECT_EQ(lines->MaxAt[k], 0) << BarName(k, 6);
        EXPECT_EQ(lines->MinAt[k], 0) << BarName(k, 6);
        EXPECT_EQ(lines->AreaPos[k], 0) << BarName(k, 6);
        EXPECT_EQ(lines->AreaNeg[k], 0) << BarName(k, 6);
        const DesignForces d = Design(*lines, k, 2, 5);
        EXPECT_EQ(d.EtaMax, 0) << BarName(k, 6);
        EXPECT_EQ(d.EtaMin, 0) << BarName(k, 6);
        EXPECT_EQ(d.PMaxNode, 0) << BarName(k, 6);
        EXPECT_EQ(d.PMinNode, 0) << BarName(k, 6);
        EXPECT_EQ(d.PMax, d.Dead) << BarName(k, 6);
        EXPECT_EQ(d.PMin, d.Dead) << BarName(k, 6);
        for (int j = 1; j <= 7; ++j) EXPECT_EQ(ShownOrdinate(*lines, k, j), 0) << BarName(k, 6) << ", node " << j;
    }
}

// Two panels of 3 under posts of 4, diagonal '\' in panel 1 and '/' in
// panel 2, A on lower node 1 and B on lower node 3, which stands 2 higher,
// with its rod at 135 degrees; 10 down at upper node 5 (x = 3).
//
// The rod's reaction R (cos 135, sin 135) at B = (6, 2) and a unit load
// down at x: moments about A give R (6 sin 135 - 2 cos 135) = x, so B takes
// x/8 upwards and A takes Ya = 1 - x/8. Lower node 1 holds only the
// horizontal chord and post 1, so post 1 = -(Ya - load at node 1):
// riding on top [-1, -0.625, -0.25], below [0, -0.625, -0.25]; and the dead
// force of post 1 is 10 * -0.625 = -6.25, of Ya 10 * 0.625 = 6.25.
class TwoPanelTruss : public ::testing::Test {
protected:
    void SetUp() override {
        t->N = 2;
        t->EqCount = 12;
        t->a[1] = t->a[2] = 3;
        t->Diag[1] = kBackslash;
        t->Diag[2] = kSlash;
        t->y[1] = t->y[2] = 0;
        t->y[3] = 2;
        t->h[1] = t->h[2] = t->h[3] = 4;
        t->SupportA = 1;
        t->SupportB = 3;
        t->SupportAngle = 135;
        t->Np = 1;
        t->LoadNode[1] = 5;
        t->LoadForce[1] = 10;
        t->LoadAngle[1] = -90;
    }

    static constexpr int kPost1 = 3, kYa = 11;
    std::unique_ptr<TrussData> t = std::make_unique<TrussData>();
    std::unique_ptr<InfluenceLines> lines = std::make_unique<InfluenceLines>();
};

TEST_F(TwoPanelTruss, MovingForceStaysOffWhereItWouldRelieveTheBar) {
    const Float80 q = 2, P = 4;
    struct Case {
        LoadedChord chord;
        int k;
        double eta[3];
        double dead;
    } cases[] = {
        {LoadedChord::kUpper, kPost1, {-1, -0.625, -0.25}, -6.25},
        {LoadedChord::kLower, kPost1, {0, -0.625, -0.25}, -6.25},
        {LoadedChord::kUpper, kYa, {1, 0.625, 0.25}, 6.25},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(ChordKey(c.chord)) + ", " + BarName(c.k, 2);
        ComputeInfluence(*t, c.chord, *lines);
        for (int j = 1; j <= 3; ++j) EXPECT_NEAR(lines->Eta[c.k][j].ToDouble(), c.eta[j - 1], kHand) << what;
        // The line never changes sign: the force goes where the line is
        // largest in magnitude for the side it worsens, and stays off the
        // truss for the other side, which then is the dead force alone.
        double top = c.eta[0], bottom = c.eta[0];
        int top_at = 1, bottom_at = 1;
        for (int j = 2; j <= 3; ++j) {
            if (c.eta[j - 1] > top) top = c.eta[j - 1], top_at = j;
            if (c.eta[j - 1] < bottom) bottom = c.eta[j - 1], bottom_at = j;
        }
        const DesignForces d = Design(*lines, c.k, q, P);
        EXPECT_NEAR(d.Dead, c.dead, kHand) << what;
        if (top > 0) {
            EXPECT_NEAR(d.PMax, c.dead + 4 * top, kHand) << what;
            EXPECT_EQ(d.PMaxNode, lines->Node[top_at]) << what;
        } else {
            EXPECT_EQ(d.PMax, d.Dead) << what;
            EXPECT_EQ(d.PMaxNode, 0) << what;
        }
        if (bottom < 0) {
            EXPECT_NEAR(d.PMin, c.dead + 4 * bottom, kHand) << what;
            EXPECT_EQ(d.PMinNode, lines->Node[bottom_at]) << what;
        } else {
            EXPECT_EQ(d.PMin, d.Dead) << what;
            EXPECT_EQ(d.PMinNode, 0) << what;
        }
        EXPECT_GE(d.PMax, d.Dead) << what;
        EXPECT_LE(d.PMin, d.Dead) << what;
        EXPECT_NEAR(d.EtaMax, top, kHand) << what;
        EXPECT_NEAR(d.EtaMin, bottom, kHand) << what;
    }
    // Riding on top: post 1 is -1 over A, -0.625 and -0.25 further on, so
    // P_max is the dead force (not -6.25 - 4 * 0.25) and P_min puts P over
    // A: -6.25 - 4 = -10.25. Its area 3 (1 + 0.625) / 2 + 3 (0.625 +
    // 0.25) / 2 = 3.75 lies all below 0.
    ComputeInfluence(*t, LoadedChord::kUpper, *lines);
    const DesignForces d = Design(*lines, kPost1, q, P);
    EXPECT_NEAR(d.PMin, -10.25, kHand);
    EXPECT_EQ(d.PMinNode, 4);
    EXPECT_EQ(lines->AreaPos[kPost1], 0);
    EXPECT_NEAR(lines->AreaNeg[kPost1], -3.75, kHand);
    EXPECT_EQ(d.QMax, d.Dead);
    EXPECT_NEAR(d.QMin, -6.25 - 2 * 3.75, kHand);
}

// The truss of ../shared/cases/moving-load-envelope.txt (a copy is kept
// here): riding on top, post 1 under P = 34.109 once came out with P_max =
// -2.15 against a dead force of 31.96, as if the force had to stand on the
// truss. Every line of both chords is checked against the envelope formed
// from its own ordinates.
TEST(Influence, DesignForcesOfACaseAreTheEnvelopeOfItsOwnOrdinates) {
    auto t = std::make_unique<TrussData>();
    OpenTrussFile(*t, GORVA_SOURCE_DIR "/tests/core/data/moving-load-envelope.txt");
    NormalizeLikeDrawing(*t);
    auto lines = std::make_unique<InfluenceLines>();
    const Float80 q = 4.36, P = 34.109;
    for (LoadedChord chord : kChords) {
        ComputeInfluence(*t, chord, *lines);
        for (int k = 1; k <= lines->Unknowns(); ++k) {
            const std::string what = std::string(ChordKey(chord)) + ", " + BarName(k, t->N);
            // The ordinates of this truss are either rounding (below 1e-11)
            // or above 0.1 in size.
            Float80 top = 0, bottom = 0;
            int top_node = 0, bottom_node = 0;
            for (int j = 1; j <= lines->Positions(); ++j) {
                const Float80 e = lines->Eta[k][j];
                if (f80::Fabs(e) < 1e-11) continue;
                ASSERT_GT(f80::Fabs(e), 0.1) << what;
                if (e > top) top = e, top_node = lines->Node[j];
                if (e < bottom) bottom = e, bottom_node = lines->Node[j];
            }
            const DesignForces d = Design(*lines, k, q, P);
            const Float80 dead = lines->Dead[k];
            EXPECT_NEAR(d.PMax, static_cast<double>(dead + P * top), 1e-9) << what;
            EXPECT_NEAR(d.PMin, static_cast<double>(dead + P * bottom), 1e-9) << what;
            EXPECT_EQ(d.PMaxNode, top_node) << what;
            EXPECT_EQ(d.PMinNode, bottom_node) << what;
            if (top_node == 0) {
                EXPECT_EQ(d.PMax, d.Dead) << what;
            }
            if (bottom_node == 0) {
                EXPECT_EQ(d.PMin, d.Dead) << what;
            }
        }
    }
    ComputeInfluence(*t, LoadedChord::kUpper, *lines);
    const int post1 = t->N + 1;
    const DesignForces d = Design(*lines, post1, q, P);
    EXPECT_NEAR(d.Dead, 31.96, 0.005);
    EXPECT_NEAR(d.QMax, 31.96, 0.005);
    for (int j = 1; j <= lines->Positions(); ++j) EXPECT_LT(lines->Eta[post1][j].ToDouble(), -0.5) << "node " << j;
    EXPECT_EQ(d.PMax, d.Dead);
    EXPECT_EQ(d.PMaxNode, 0);
}

// The design forces are doubles: a load that would take dead + q·Ω or
// dead + P·η of some line past the largest double is refused with its
// reason. A hand-made one-panel table: line 5 is dead 1, areas 2 and -0.5,
// ordinates 0 and -3, so q reaches 1 + 2q and P reaches 1 + 3P.
TEST(Influence, LoadsWhoseDesignForcesPassTheLargestDoubleAreRefused) {
    auto lines = std::make_unique<InfluenceLines>();
    lines->N = 1;
    lines->Dead[5] = 1;
    lines->AreaPos[5] = 2;
    lines->AreaNeg[5] = -0.5;
    lines->Eta[5][2] = -3;
    const double top = std::numeric_limits<double>::max();
    const std::string too_large = "нагрузка «x» слишком велика: расчётные усилия не помещаются в числа";
    EXPECT_EQ(DesignTooLarge(*lines, true, Float80(top / 4), "x"), "");
    EXPECT_EQ(DesignTooLarge(*lines, true, Float80(top / 1.5), "x"), too_large);
    EXPECT_EQ(DesignTooLarge(*lines, false, Float80(top / 4), "x"), "");
    EXPECT_EQ(DesignTooLarge(*lines, false, Float80(top / 2), "x"), too_large);
}

// Lines made by hand, on panels of 1: rounding left of a zero (-6e-20 over
// a support, 1e-12 along a bar) is 0 for the extremes and the areas, and on
// a tie the first node is taken.
TEST(Influence, RoundingZerosNeitherPickNodesNorSplitAreas) {
    struct Case {
        const char* what;
        std::vector<double> eta;
        int max_at, min_at;
        double area_pos, area_neg;
    } cases[] = {
        {"-6e-20 over the far support", {0, 0.5, 0.25, -6e-20}, 2, 1, 0.75, 0},
        {"-6e-20 over the near support", {-6e-20, -0.5, -0.25, 0}, 1, 2, 0, -0.75},
        {"a bar no load reaches", {0, 7e-13, 2e-12, -2.3e-13}, 0, 0, 0, 0},
        {"a line of -6e-20 throughout", {-6e-20, -6e-20, -6e-20}, 0, 0, 0, 0},
        {"a true tie", {0.5, 0.25, 0.5}, 1, 2, 0.75, 0},
        {"small but true", {1e-6, 3e-6, -1e-6}, 2, 3, 2e-6 + 9e-6 / 8, -1e-6 / 8},
    };
    auto t = std::make_unique<TrussData>();
    auto lines = std::make_unique<InfluenceLines>();
    for (const Case& c : cases) {
        lines->N = t->N = static_cast<int>(c.eta.size()) - 1;
        for (int j = 1; j <= lines->N + 1; ++j) {
            lines->Eta[1][j] = c.eta[j - 1];
            lines->Node[j] = 10 + j;
            if (j <= t->N) t->a[j] = 1;
        }
        MeasureLine(*lines, 1, *t);
        EXPECT_EQ(lines->MaxAt[1], c.max_at) << c.what;
        EXPECT_EQ(lines->MinAt[1], c.min_at) << c.what;
        // Not even a sliver of area beside a rounding zero.
        auto expect_area = [&](double area, double expected) {
            if (expected == 0)
                EXPECT_EQ(area, 0) << c.what;
            else
                EXPECT_NEAR(area, expected, 1e-15) << c.what;
        };
        expect_area(lines->AreaPos[1], c.area_pos);
        expect_area(lines->AreaNeg[1], c.area_neg);
        const DesignForces d = Design(*lines, 1, 1, 1);
        EXPECT_EQ(d.PMaxNode, c.max_at != 0 && c.eta[c.max_at - 1] > 0 ? 10 + c.max_at : 0) << c.what;
        EXPECT_EQ(d.PMinNode, c.min_at != 0 && c.eta[c.min_at - 1] < 0 ? 10 + c.min_at : 0) << c.what;
    }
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
