// The solver where values leave the Real48 range or sit at its edges: in
// the elimination's updates, its multipliers and its running sums, at the
// pivot test's threshold, in the cosines and the loads. Each case is solved
// both ways, so that skipping zeros is held to the plain loop there too,
// errors and leftovers included (docs/exactness.md §1).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/gauss.h"
#include "analysis/solve.h"
#include "model/truss_data.h"
#include "rtl/errors.h"
#include "file_test_util.h"
#include "float80_test_util.h"
#include "rtl/float80.h"
#include "rtl/real48.h"

namespace gorva {
namespace {

using testing::Ext;
using testing::kNothingRaised;
using testing::RunErrorText;

Float80 P2(int e) { return f80::Ldexp(Float80(1), e); }

// A random Real48 value: 40 random significant bits, exponent in [lo, hi].
double RandomReal48(std::mt19937_64& rng, int lo, int hi) {
    const std::uint64_t mantissa = (1ULL << 39) | (rng() & ((1ULL << 39) - 1));
    const int e = lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
    const double v = std::ldexp(static_cast<double>(mantissa), e - 39);
    return (rng() & 1) ? -v : v;
}

// ------------------------------------------------------------ elimination

struct System {
    const char* what;
    std::vector<std::vector<Float80>> rows;
    std::vector<std::array<Float80, 2>> rhs;
    const char* error;  // what the elimination raises, "" for none
};

struct Outcome {
    std::string error;
    GaussResult result;
    std::vector<std::array<std::uint8_t, 6>> matrix, solution;
};

Outcome Solve(TrussData& t, const System& s, Elimination way) {
    const int n = static_cast<int>(s.rows.size());
    t.EqCount = n;
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c) {
            EqMatrix[r][c] = s.rows[r - 1][c - 1];
        }
        t.Solution[r][1] = s.rhs[r - 1][0];
        t.Solution[r][2] = s.rhs[r - 1][1];
    }
    Outcome o;
    o.error = RunErrorText([&] { o.result = GaussSolve(EqMatrix, n, RightHandSides(t.Solution, 2), way); });
    if (o.error == kNothingRaised) o.error.clear();  // the tables write "" for none
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c) o.matrix.push_back(EqMatrix[r][c].Bytes());
        for (int j = 1; j <= 2; ++j) o.solution.push_back(t.Solution[r][j].Bytes());
    }
    return o;
}

// Whether skipping zeros left what the plain loop left: the same error, the same
// stop, and every byte of both tables.
::testing::AssertionResult SameAsPlain(const Outcome& skipped, const Outcome& plain) {
    if (skipped.error != plain.error)
        return ::testing::AssertionFailure() << "raised \"" << skipped.error << "\", the plain loop \"" << plain.error << '"';
    if (skipped.result.solved != plain.result.solved || skipped.result.stop_column != plain.result.stop_column)
        return ::testing::AssertionFailure() << "stopped at column " << skipped.result.stop_column << ", the plain loop at "
                                             << plain.result.stop_column;
    if (skipped.matrix != plain.matrix) return ::testing::AssertionFailure() << "the matrix differs";
    if (skipped.solution != plain.solution) return ::testing::AssertionFailure() << "the solution differs";
    return ::testing::AssertionSuccess();
}

// Rows 1 to 3 use none of each other's unknowns. Row 1's first term
// 2^-30 * 2^-100 stores as 0, so its sum is 2^-100 and not 2^-100 + 2^-130
// (which a Real48 could hold): x1 = -2^-100.
System TinySumAmongIndependentRows() {
    return {"rows that use none of each other's unknowns, a sum falls below the smallest Real48",
            {{1, 0, 0, P2(-100), P2(-100), 0},
             {0, 1, 0, 0, 0, 1},
             {0, 0, 1, 1, 0, 0},
             {0, 0, 0, 1, 0, 0},
             {0, 0, 0, 0, 1, 0},
             {0, 0, 0, 0, 0, 1}},
            {{{0, 0}}, {{5, 0}}, {{1, 0}}, {{P2(-30), 0}}, {{1, 0}}, {{3, 0}}},
            ""};
}

// Systems whose values leave the Real48 range in each phase of the
// elimination. The outcome is worked out by hand in each comment; skipping
// zeros must also leave every table exactly as the plain loop does.
TEST(GaussSolveRange, ValuesLeavingTheRangeMatchThePlainLoop) {
    const Float80 big = 3 * P2(125);  // 1.5 * 2^126: twice it is beyond the largest Real48
    const System systems[] = {
        // Step 1, row 2: column 2 becomes -1 and is stored, column 3 becomes
        // -3 * 2^126 and raises; the right-hand sides are not reached.
        {"a row update overflows halfway along the row",
         {{1, 1, big}, {1, 0, -big}, {0, 1, 1}},
         {{{1, 0}}, {{2, 0}}, {{3, 0}}},
         "Floating point overflow"},
        // Step 1, row 2: the row is fine, its right-hand side -3 * 2^126 is not.
        {"a right-hand side update overflows", {{1, 0}, {1, 1}}, {{{big, 1}}, {{-big, 1}}}, "Floating point overflow"},
        // Step 1, row 2: 0 - 2^-30 * 2^-100 in column 3 is below the smallest
        // Real48 and stores as 0, right of the diagonal where it stays.
        {"a row update falls below the smallest Real48",
         {{1, 0, P2(-100)}, {P2(-30), 1, 0}, {0, 0, 1}},
         {{{1, 1}}, {{1, 0}}, {{1, 2}}},
         ""},
        // 2^-128 / 4 stores as 0: row 2 keeps its other entries.
        {"a multiplier falls below the smallest Real48",
         {{4, 1}, {P2(-128), 1}},
         {{{1, 1}}, {{2, 3}}},
         ""},
        // Row 1's sum is 0 + 2^27 * 2^100 = 2^127 at its first store, though
        // the next term would bring it back to 0.
        {"a running sum overflows and would come back",
         {{1, P2(100), P2(100)}, {0, 1, 0}, {0, 0, 1}},
         {{{0, 0}}, {{P2(27), 0}}, {{-P2(27), 0}}},
         "Floating point overflow"},
        // Rows 3, 2, 1 use only unknowns 4..6 and are summed together; row
        // 1's first term, 3 * 2^126, raises after rows 3 and 2 are stored.
        {"rows summed together, the last one overflows",
         {{1, 0, 0, P2(126), 0, 0},
          {0, 1, 0, 0, 0, 1},
          {0, 0, 1, 1, 0, 0},
          {0, 0, 0, 1, 0, 0},
          {0, 0, 0, 0, 1, 0},
          {0, 0, 0, 0, 0, 1}},
         {{{0, 0}}, {{5, 0}}, {{1, 0}}, {{3, 0}}, {{1, 0}}, {{3, 0}}},
         "Floating point overflow"},
        TinySumAmongIndependentRows(),
        // The same sum in a row summed on its own (row 1 uses unknown 2).
        {"a row's sum falls below the smallest Real48",
         {{1, 1, P2(-100), P2(-100)}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
         {{{0, 0}}, {{0, 0}}, {{P2(-30), 0}}, {{1, 0}}},
         ""},
    };
    auto t = std::make_unique<TrussData>();
    for (const System& s : systems) {
        const Outcome plain = Solve(*t, s, Elimination::Plain);
        EXPECT_EQ(plain.error, s.error) << s.what;
        EXPECT_TRUE(SameAsPlain(Solve(*t, s, Elimination::SkipZeros), plain)) << s.what;
    }
}

// The hand-worked results of two of the systems above, so that the plain
// loop itself is held to them.
TEST(GaussSolveRange, TinyValuesGiveTheWorkedResults) {
    auto t = std::make_unique<TrussData>();
    const System multiplier{"", {{4, 1}, {P2(-128), 1}}, {{{1, 1}}, {{2, 3}}}, ""};
    Solve(*t, multiplier, Elimination::SkipZeros);
    EXPECT_EQ(static_cast<Float80>(EqMatrix[2][1]), 0);
    EXPECT_EQ(static_cast<Float80>(t->Solution[2][1]), 2);
    EXPECT_EQ(static_cast<Float80>(t->Solution[1][1]), -0.25);  // (1 - 2) / 4
    EXPECT_EQ(static_cast<Float80>(t->Solution[1][2]), -0.5);   // (1 - 3) / 4

    const System batch = TinySumAmongIndependentRows();
    Solve(*t, batch, Elimination::SkipZeros);
    EXPECT_EQ(static_cast<Float80>(t->Solution[1][1]), -P2(-100));
    EXPECT_EQ(static_cast<Float80>(t->Solution[2][1]), 2);               // 5 - 3
    EXPECT_EQ(static_cast<Float80>(t->Solution[3][1]), 1 - P2(-30));
}

// The pivot test on the Real48 values next to 1e-9: a pivot 1e-9 of the
// first or less stops the elimination at its column, a larger one does not.
TEST(GaussSolveRange, PivotTestAtTheThreshold) {
    auto t = std::make_unique<TrussData>();
    const Float80 near = RoundToReal48(Ext(1e-9L));
    int exponent = 0;
    f80::Frexp(near, &exponent);  // near = m * 2^exponent, m in [0.5, 1)
    const Float80 unit = f80::Ldexp(Float80(1), exponent - 1 - 39);
    for (Float80 pivot : {near - unit, near, near + unit}) {
        for (int column : {1, 2}) {  // the second pivot tested, or the last
            System s{"threshold", {}, {{{1, 1}}, {{1, 1}}, {{1, 1}}}, ""};
            s.rows = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            s.rows[column][column] = pivot;
            const bool stops = pivot <= Ext(1e-9L);
            for (Elimination way : {Elimination::Plain, Elimination::SkipZeros}) {
                const Outcome o = Solve(*t, s, way);
                EXPECT_EQ(o.result.solved, !stops) << static_cast<double>(pivot);
                EXPECT_EQ(o.result.stop_column, stops ? column + 1 : 0) << static_cast<double>(pivot);
            }
        }
    }
}

// Random systems whose entries span the whole Real48 range, so that values
// leave it in every phase, in rows done alone and in batches.
TEST(GaussSolveRange, WideRangeRandomSystemsMatchThePlainLoop) {
    std::mt19937_64 rng(99);
    auto t = std::make_unique<TrussData>();
    int overflows = 0, solved = 0;
    for (int run = 0; run < 600; ++run) {
        const int n = 2 + static_cast<int>(rng() % 20);
        const int spread = run % 2 ? 126 : 70;
        System s{"random", {}, {}, ""};
        for (int r = 0; r < n; ++r) {
            std::vector<Float80> row(n, 0);
            for (int c = 0; c < n; ++c) {
                // Upper triangular half the time: nothing to eliminate, and
                // rows that do not use each other's unknowns form batches.
                if (run % 4 < 2 && c < r) continue;
                if (rng() % 3 == 0 || c == r) row[c] = RandomReal48(rng, -spread, run % 3 ? spread / 2 : spread);
            }
            if (rng() % 2) row[r] = RandomReal48(rng, -2, 2);
            s.rows.push_back(row);
            s.rhs.push_back({{rng() % 3 ? RandomReal48(rng, -spread, spread) : 0.0,
                              rng() % 3 ? RandomReal48(rng, -spread, spread) : 0.0}});
        }
        const Outcome plain = Solve(*t, s, Elimination::Plain);
        overflows += plain.error == "Floating point overflow";
        solved += plain.error.empty() && plain.result.solved;
        ASSERT_TRUE(SameAsPlain(Solve(*t, s, Elimination::SkipZeros), plain)) << "run " << run;
    }
    EXPECT_GT(overflows, 20);
    EXPECT_GT(solved, 20);
}

// ------------------------------------------------------------ SolveTruss

struct TrussOutcome {
    std::string error;
    std::vector<std::array<std::uint8_t, 6>> values;
};

TrussOutcome SolveAndRecord(TrussData& t, Elimination way) {
    TrussOutcome o;
    t.Delta = 0;
    o.error = RunErrorText([&] { SolveTruss(t, way); });
    if (o.error == kNothingRaised) o.error.clear();  // the tables write "" for none
    const int n = t.EqCount;
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c) o.values.push_back(EqMatrix[r][c].Bytes());
        for (int j = 1; j <= 2; ++j) o.values.push_back(t.Solution[r][j].Bytes());
        o.values.push_back(t.BarLength[r].Bytes());
    }
    o.values.push_back(t.Delta.Bytes());
    return o;
}

// A truss whose lengths, heights and loads span far more than the usual
// sizes: cosines below the smallest Real48, bars of length 0, Delta out of
// range.
void WideTruss(TrussData& t, std::mt19937_64& rng, int panels = 0) {
    auto real = [&](int lo, int hi) { return static_cast<Float80>(std::fabs(RandomReal48(rng, lo, hi))); };
    const int n = panels != 0 ? panels : 1 + static_cast<int>(rng() % MaxPanels);
    t.N = n;
    t.EqCount = 4 * (n + 1);
    const int kind = static_cast<int>(rng() % 4);
    for (int i = 1; i <= n; ++i) {
        t.a[i] = kind == 0 && rng() % 3 == 0 ? real(-127, -120) : real(-5, 5);
        t.Diag[i] = rng() % 2 ? kSlash : kBackslash;
    }
    for (int j = 1; j <= n + 1; ++j) {
        t.y[j] = kind == 1 && rng() % 4 == 0 ? 0 : real(-3, 3);
        t.h[j] = kind == 0 ? real(2, 10) : real(-3, 5);
    }
    if (kind == 1) {  // a lower chord of length 0
        const int i = 1 + static_cast<int>(rng() % n);
        t.a[i] = 0;
        t.y[i + 1] = t.y[i];
    }
    t.Np = 1 + static_cast<int>(rng() % MaxLoads);
    for (int k = 1; k <= t.Np; ++k) {
        t.LoadNode[k] = 1 + static_cast<int>(rng() % (2 * n + 2));
        t.LoadForce[k] = kind == 2 ? real(100, 126) : real(-10, 10);
        t.LoadAngle[k] = rng() % 2 ? -90 : static_cast<int>(rng() % 360) - 180;
    }
    t.SupportA = 1;
    t.SupportB = n + 1;
    t.SupportAngle = kind == 3 ? static_cast<int>(rng() % 360) - 180 : 90;
}

TEST(SolveTrussRange, WideRangeTrussesMatchThePlainWay) {
    std::mt19937_64 rng(7);
    auto t = std::make_unique<TrussData>();
    int overflows = 0, invalid = 0, solved = 0;
    for (int run = 0; run < 400; ++run) {
        WideTruss(*t, rng);
        const TrussOutcome plain = SolveAndRecord(*t, Elimination::Plain);
        overflows += plain.error == "Floating point overflow";
        invalid += plain.error.starts_with("Invalid floating point operation");
        solved += plain.error.empty();
        const TrussOutcome skipped = SolveAndRecord(*t, Elimination::SkipZeros);
        ASSERT_EQ(skipped.error, plain.error) << "run " << run;
        ASSERT_EQ(skipped.values, plain.values) << "run " << run;
    }
    EXPECT_GT(overflows, 10);
    EXPECT_GT(invalid, 10);
    EXPECT_GT(solved, 100);
}

// Each solve starts from its own cleared system, whatever the one before
// left in the tables: a larger truss after a smaller one, and the other way.
TEST(SolveTrussRange, TrussAfterATrussOfAnotherSizeMatchesThePlainWay) {
    std::mt19937_64 rng(11);
    auto t = std::make_unique<TrussData>();
    for (const auto& [before, after] : {std::pair{1, 16}, {2, 16}, {5, 9}, {16, 3}, {9, 5}}) {
        for (int run = 0; run < 20; ++run) {
            WideTruss(*t, rng, before);
            RunErrorText([&] { SolveTruss(*t); });
            WideTruss(*t, rng, after);
            const TrussOutcome skipped = SolveAndRecord(*t, Elimination::SkipZeros);
            const TrussOutcome plain = SolveAndRecord(*t, Elimination::Plain);
            ASSERT_EQ(skipped.error, plain.error) << before << " then " << after << ", run " << run;
            ASSERT_EQ(skipped.values, plain.values) << before << " then " << after << ", run " << run;
        }
    }
}

// A cosine of 2^-128 / 4 stores as 0, and the elimination then skips it
// like any other 0: the post's horizontal entries are 0 anyway, the lower
// chord's vertical ones become 0 here.
TEST(SolveTrussRange, CosineBelowTheSmallestReal48IsZero) {
    auto t = std::make_unique<TrussData>();
    SetDefaultModel(*t);
    t->N = 1;
    t->EqCount = 8;
    t->a[1] = static_cast<Float80>(Real48::MinNormal());
    t->y[1] = 0;
    t->y[2] = 4;  // the lower chord is 4 high and 2^-128 wide
    t->h[1] = t->h[2] = 3;
    t->Np = 1;
    t->LoadNode[1] = 2;
    t->LoadForce[1] = 10;
    t->LoadAngle[1] = -90;
    t->SupportA = 1;
    t->SupportB = 2;
    t->SupportAngle = 0;
    const TrussOutcome plain = SolveAndRecord(*t, Elimination::Plain);
    const TrussOutcome skipped = SolveAndRecord(*t, Elimination::SkipZeros);
    EXPECT_EQ(skipped.error, plain.error);
    EXPECT_EQ(skipped.values, plain.values);
    EXPECT_EQ(static_cast<Float80>(t->BarLength[1]), 4);
}

// Below the full capacity only the EqCount x EqCount block is cleared and
// filled; the rest of the table keeps what it held.
TEST(SolveTrussRange, OnlyTheSystemsBlockOfTheTableIsWritten) {
    auto t = std::make_unique<TrussData>();
    SetDefaultModel(*t);
    t->EqCount = 4 * (t->N + 1);  // 44 of 68
    for (Elimination way : {Elimination::Plain, Elimination::SkipZeros}) {
        for (int r = 1; r <= MaxEq; ++r)
            for (int c = 1; c <= MaxEq; ++c) EqMatrix[r][c] = 7;
        for (int r = 1; r <= MaxEq; ++r) t->Solution[r][1] = t->Solution[r][2] = 7;
        SolveTruss(*t, way);
        for (int r = 1; r <= MaxEq; ++r) {
            for (int c = 1; c <= MaxEq; ++c) {
                if (r > t->EqCount || c > t->EqCount) {
                    ASSERT_EQ(static_cast<Float80>(EqMatrix[r][c]), 7)
                        << static_cast<int>(way) << " [" << r << "][" << c << "]";
                }
            }
            if (r > t->EqCount) {
                ASSERT_EQ(static_cast<Float80>(t->Solution[r][1]), 7) << static_cast<int>(way) << " " << r;
            }
        }
    }
}

// Loads and rods in directions at the edges: components that are exactly 0
// or 1, tiny, below the smallest Real48 or beyond the largest, and angles of
// many turns. Each case is solved both ways.
TEST(SolveTrussRange, LoadDirectionsAtTheEdges) {
    struct Load {
        int node;
        Float80 force, angle;
    };
    const struct {
        const char* what;
        Float80 rod;  // the angle of the rod at B
        std::vector<Load> loads;
        const char* error;  // what the plain way raises, "" for none
    } cases[] = {
        // cos 90 is about 1e-20, not 0.
        {"a vertical rod and a load straight down", 90, {{2, 10, -90}}, ""},
        // sin 0 and cos 180: an exact 0 and a -1.
        {"loads along X", 60, {{2, 10, 0}, {3, 7, 180}}, ""},
        {"odd angles", 37.5, {{2, 13, 12.25}, {3, 9, -163.5}, {4, 2.5, 300}}, ""},
        // The sum at node 2 goes beyond the largest Real48 in Y only: the
        // X store is made, the Y store raises.
        {"Y overflows after X", 90, {{2, 0x1.8p126, 90}, {2, 0x1.8p126, 80}}, "Floating point overflow"},
        // F cos phi below the smallest Real48: stored as 0.
        {"a component below the smallest Real48", 90, {{2, 0x1p-120, Ext(89.9999L)}}, ""},
        // A hair off an axis: a small component of about 1.7e-7.
        {"a hair off the axes", Ext(89.99999L),
         {{2, 10, Ext(89.99999L)}, {3, 10, Ext(-90.00001L)}, {4, 10, Ext(0.00001L)}, {5, 10, Ext(179.99999L)}},
         ""},
        // Angles of several turns.
        {"angles of many turns", 1000, {{2, 10, -1000}, {3, 10, 7200.5}}, ""},
    };
    auto t = std::make_unique<TrussData>();
    for (const auto& c : cases) {
        SetDefaultModel(*t);
        t->EqCount = 4 * (t->N + 1);
        t->SupportAngle = c.rod;
        t->Np = static_cast<int>(c.loads.size());
        for (int k = 1; k <= t->Np; ++k) {
            t->LoadNode[k] = c.loads[k - 1].node;
            t->LoadForce[k] = c.loads[k - 1].force;
            t->LoadAngle[k] = c.loads[k - 1].angle;
        }
        const TrussOutcome plain = SolveAndRecord(*t, Elimination::Plain);
        EXPECT_EQ(plain.error, c.error) << c.what;
        const TrussOutcome skipped = SolveAndRecord(*t, Elimination::SkipZeros);
        EXPECT_EQ(skipped.error, plain.error) << c.what;
        EXPECT_EQ(skipped.values, plain.values) << c.what;
    }
}

}  // namespace
}  // namespace gorva
