/*
 * Solves the hand-worked two-panel truss and checks each unknown, the unit-load column, the
 * deflected node and its deflection.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/solve.h"
#include "model/truss_data.h"

namespace gorva {
namespace {

// The worked example: two panels of 3, posts of 4, one load of 10 down at node 2.
TEST(SolveTrussWorkedExample, ForcesReactionsAndDeflection) {
    static TrussData t;
    t.N = 2;
    t.EqCount = 12;
    t.a[1] = 3; t.a[2] = 3;
    for (int i = 1; i <= 3; ++i) { t.y[i] = 0; t.h[i] = 4; }
    t.Diag[1] = kBackslash; t.Diag[2] = kSlash;
    t.SupportA = 1; t.SupportB = 3; t.SupportAngle = 90;
    t.Np = 1; t.LoadNode[1] = 2; t.LoadForce[1] = 10; t.LoadAngle[1] = -90;
    SolveTruss(t);
    // The last two unknowns are the support reactions, 10 split evenly as 5 and 5.
    const double expected[12] = {0, 0, -5, 0, -5, -3.75, -3.75, 6.25, 6.25, 0, 5, 5};
    for (int k = 1; k <= 12; ++k) {
        EXPECT_NEAR(static_cast<double>(t.Solution[k][1]), expected[k - 1], 1e-9) << "unknown " << k;
        // The second column is the unit load's solution, so each value is the first divided by the
        // load of 10.
        EXPECT_NEAR(static_cast<double>(t.Solution[k][2]), expected[k - 1] / 10, 1e-10) << "unknown " << k;
    }
    EXPECT_EQ(t.DeflNode, 2);
    EXPECT_NEAR(static_cast<double>(t.Delta), 67.5, 1e-9);
}

}  // namespace
}  // namespace gorva
