// The ways the fast solver takes that the plain loop does not: quotients
// rounded in SSE registers, range checks made beside the x87 chains and
// redone the plain way when a value leaves the Real48 range, rows summed in
// batches, entries skipped by pattern, cosines and sines kept between
// solves. Each must give the plain way's bits, errors and leftovers.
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
#include "analysis/store_rounding.h"
#include "model/truss_data.h"
#include "rtl/errors.h"
#include "file_test_util.h"
#include "fma_switch.h"
#include "rtl/real48.h"

namespace gorva {
namespace {

using testing::kNothingRaised;
using testing::RunErrorText;

long double P2(int e) { return std::ldexp(1.0L, e); }

std::uint64_t Bits(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// A random Real48 value: 40 random significant bits, exponent in [lo, hi].
double RandomReal48(std::mt19937_64& rng, int lo, int hi) {
    const std::uint64_t mantissa = (1ULL << 39) | (rng() & ((1ULL << 39) - 1));
    const int e = lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
    const double v = std::ldexp(static_cast<double>(mantissa), e - 39);
    return (rng() & 1) ? -v : v;
}

// ------------------------------------------------------------ store_rounding

// The SSE quotient against the x87 one rounded to 40 bits, over quotients
// of every size; among them a few hundred whose 53-bit quotient is a 40-bit
// halfway point, where rounding once more to 40 bits would go astray.
TEST(StoreRounding, QuotientMatchesTheX87Rounding) {
    std::mt19937_64 rng(2024);
    int halfway = 0;
    for (int run = 0; run < 2'000'000; ++run) {
        const double a = RandomReal48(rng, -60, 60);
        const double b = RandomReal48(rng, -60, 60);
        halfway += (Bits(a / b) & 0x1FFF) == 0x1000;
        const double expected = static_cast<double>(real48_detail::Split40(static_cast<long double>(a) / b));
        ASSERT_EQ(Bits(store_rounding::Quotient40(a, b)), Bits(expected)) << a << " / " << b;
    }
    EXPECT_GT(halfway, 100);
}

TEST(StoreRounding, StoreWouldChangeExactlyOutsideTheReal48Range) {
    const long double smallest = Real48::MinNormal(), largest = Real48::Max();
    const struct {
        const char* what;
        long double value;
        bool changes;
    } cases[] = {
        {"zero", 0, false},
        {"one", 1, false},
        {"the smallest Real48", smallest, false},
        {"the largest Real48", largest, false},
        {"minus the largest", -largest, false},
        {"just below the smallest", smallest * (1 - P2(-40)), true},
        {"half the smallest", smallest / 2, true},
        {"minus just below the smallest", -smallest * (1 - P2(-40)), true},
        {"2^127", P2(127), true},
        {"minus 2^127", -P2(127), true},
        {"2^300", P2(300), true},
        {"2^-300", P2(-300), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store_rounding::StoreWouldChange(static_cast<double>(c.value)), c.changes) << c.what;
        // What a store does with it: keeps it, or makes 0 or raises.
        const std::string error = RunErrorText([&] {
            const Real48 stored = c.value;
            if (static_cast<long double>(stored) != c.value) throw RunError("changed");
        });
        EXPECT_EQ(error != kNothingRaised, c.changes) << c.what;
    }
}

// ------------------------------------------------------------ elimination

struct System {
    const char* what;
    std::vector<std::vector<long double>> rows;
    std::vector<std::array<long double, 2>> rhs;
    const char* error;  // what the elimination raises, "" for none
};

struct Outcome {
    std::string error;
    GaussResult result;
    std::vector<std::array<std::uint8_t, 6>> matrix, solution;
};

// kFoundOnTheX87: kFound with the FMA and AVX2 units left unused.
enum class Way { kPlain, kFound, kFullPattern, kFoundOnTheX87 };

Outcome Solve(TrussData& t, const System& s, Way way) {
    const int n = static_cast<int>(s.rows.size());
    t.EqCount = n;
    EqPattern full;
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c) {
            EqMatrix[r][c] = s.rows[r - 1][c - 1];
            full.Add(r, c);  // a superset: it names the zeros too
        }
        t.Solution[r][1] = s.rhs[r - 1][0];
        t.Solution[r][2] = s.rhs[r - 1][1];
    }
    Outcome o;
    testing::FmaSwitch units(way != Way::kFoundOnTheX87);
    o.error = RunErrorText([&] {
        o.result = way == Way::kPlain     ? GaussSolve(t, false)
                   : way == Way::kFullPattern ? GaussSolve(t, full)
                                              : GaussSolve(t);
    });
    if (o.error == kNothingRaised) o.error.clear();  // the tables write "" for none
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c) o.matrix.push_back(EqMatrix[r][c].Bytes());
        for (int j = 1; j <= 2; ++j) o.solution.push_back(t.Solution[r][j].Bytes());
    }
    return o;
}

// Whether a fast way left what the plain loop left: the same error, the same
// stop, and every byte of both tables.
::testing::AssertionResult SameAsPlain(const Outcome& fast, const Outcome& plain) {
    if (fast.error != plain.error)
        return ::testing::AssertionFailure() << "raised \"" << fast.error << "\", the plain loop \"" << plain.error << '"';
    if (fast.result.solved != plain.result.solved || fast.result.stop_column != plain.result.stop_column)
        return ::testing::AssertionFailure() << "stopped at column " << fast.result.stop_column << ", the plain loop at "
                                             << plain.result.stop_column;
    if (fast.matrix != plain.matrix) return ::testing::AssertionFailure() << "the matrix differs";
    if (fast.solution != plain.solution) return ::testing::AssertionFailure() << "the solution differs";
    return ::testing::AssertionSuccess();
}

// Systems whose values leave the Real48 range in each phase of the
// elimination. The outcome is worked out by hand in each comment; the fast
// way must also leave every table exactly as the plain loop does.
TEST(GaussSolveSpeedPaths, ValuesLeavingTheRangeMatchThePlainLoop) {
    const long double big = 3 * P2(125);  // 1.5 * 2^126: twice it is beyond the largest Real48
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
        // Row 1's first term 2^-30 * 2^-100 stores as 0, so its sum is 2^-100
        // and not 2^-100 + 2^-130 (which a Real48 could hold): x1 = -2^-100.
        {"rows summed together, a sum falls below the smallest Real48",
         {{1, 0, 0, P2(-100), P2(-100), 0},
          {0, 1, 0, 0, 0, 1},
          {0, 0, 1, 1, 0, 0},
          {0, 0, 0, 1, 0, 0},
          {0, 0, 0, 0, 1, 0},
          {0, 0, 0, 0, 0, 1}},
         {{{0, 0}}, {{5, 0}}, {{1, 0}}, {{P2(-30), 0}}, {{1, 0}}, {{3, 0}}},
         ""},
        // The same sum in a row summed on its own (row 1 uses unknown 2).
        {"a row's sum falls below the smallest Real48",
         {{1, 1, P2(-100), P2(-100)}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
         {{{0, 0}}, {{0, 0}}, {{P2(-30), 0}}, {{1, 0}}},
         ""},
    };
    auto t = std::make_unique<TrussData>();
    for (const System& s : systems) {
        const Outcome plain = Solve(*t, s, Way::kPlain);
        EXPECT_EQ(plain.error, s.error) << s.what;
        for (Way way : {Way::kFound, Way::kFullPattern, Way::kFoundOnTheX87})
            EXPECT_TRUE(SameAsPlain(Solve(*t, s, way), plain)) << s.what;
    }
}

// The hand-worked results of two of the systems above, so that the plain
// loop itself is held to them.
TEST(GaussSolveSpeedPaths, TinyValuesGiveTheWorkedResults) {
    auto t = std::make_unique<TrussData>();
    const System multiplier{"", {{4, 1}, {P2(-128), 1}}, {{{1, 1}}, {{2, 3}}}, ""};
    Solve(*t, multiplier, Way::kFound);
    EXPECT_EQ(static_cast<long double>(EqMatrix[2][1]), 0);
    EXPECT_EQ(static_cast<long double>(t->Solution[2][1]), 2);
    EXPECT_EQ(static_cast<long double>(t->Solution[1][1]), -0.25L);  // (1 - 2) / 4
    EXPECT_EQ(static_cast<long double>(t->Solution[1][2]), -0.5L);   // (1 - 3) / 4

    const System batch{"",
                       {{1, 0, 0, P2(-100), P2(-100), 0},
                        {0, 1, 0, 0, 0, 1},
                        {0, 0, 1, 1, 0, 0},
                        {0, 0, 0, 1, 0, 0},
                        {0, 0, 0, 0, 1, 0},
                        {0, 0, 0, 0, 0, 1}},
                       {{{0, 0}}, {{5, 0}}, {{1, 0}}, {{P2(-30), 0}}, {{1, 0}}, {{3, 0}}},
                       ""};
    Solve(*t, batch, Way::kFound);
    EXPECT_EQ(static_cast<long double>(t->Solution[1][1]), -P2(-100));
    EXPECT_EQ(static_cast<long double>(t->Solution[2][1]), 2);               // 5 - 3
    EXPECT_EQ(static_cast<long double>(t->Solution[3][1]), 1 - P2(-30));
}

// The pivot test on the Real48 values next to 1e-9: a pivot 1e-9 of the
// first or less stops the elimination at its column, a larger one does not.
TEST(GaussSolveSpeedPaths, PivotTestAtTheThreshold) {
    auto t = std::make_unique<TrussData>();
    const long double near = RoundToReal48(1e-9L);
    const long double unit = std::ldexp(1.0L, std::ilogb(near) - 39);
    for (long double pivot : {near - unit, near, near + unit}) {
        for (int column : {1, 2}) {  // the second pivot tested, or the last
            System s{"threshold", {}, {{{1, 1}}, {{1, 1}}, {{1, 1}}}, ""};
            s.rows = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            s.rows[column][column] = pivot;
            const bool stops = pivot <= 1e-9L;
            for (Way way : {Way::kPlain, Way::kFound}) {
                const Outcome o = Solve(*t, s, way);
                EXPECT_EQ(o.result.solved, !stops) << static_cast<double>(pivot);
                EXPECT_EQ(o.result.stop_column, stops ? column + 1 : 0) << static_cast<double>(pivot);
            }
        }
    }
}

// Random systems whose entries span the whole Real48 range, so that values
// leave it in every phase, in rows done alone and in batches.
TEST(GaussSolveSpeedPaths, WideRangeRandomSystemsMatchThePlainLoop) {
    std::mt19937_64 rng(99);
    auto t = std::make_unique<TrussData>();
    int overflows = 0, solved = 0;
    for (int run = 0; run < 600; ++run) {
        const int n = 2 + static_cast<int>(rng() % 20);
        const int spread = run % 2 ? 126 : 70;
        System s{"random", {}, {}, ""};
        for (int r = 0; r < n; ++r) {
            std::vector<long double> row(n, 0);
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
        const Outcome plain = Solve(*t, s, Way::kPlain);
        overflows += plain.error == "Floating point overflow";
        solved += plain.error.empty() && plain.result.solved;
        for (Way way : {Way::kFound, Way::kFoundOnTheX87})
            ASSERT_TRUE(SameAsPlain(Solve(*t, s, way), plain)) << "run " << run;
    }
    EXPECT_GT(overflows, 20);
    EXPECT_GT(solved, 20);
}

// x - m*p where the FMA unit's rounding and the x87's part ways: each case
// is put to the three places that form it (a row update four columns wide,
// a right-hand side, and the running sums of two rows summed together) and
// solved by the plain loop and by the fast way with and without the FMA
// unit. The 40-bit value the x87 gives is worked out in each comment.
TEST(GaussSolveSpeedPaths, RoundingCutsOfTheFmaWayMatchTheX87) {
    // 40-bit M1, M2 with M1 * M2 = 2^79 - D, 2^16 <= D < 2^24: m1 * m2 =
    // 1 - d, d = D * 2^-79, whose double rounds up to 1. The x87 rounds it
    // to a multiple of 2^-64 (D / 2^15 to an integer, ties to even; an odd
    // one is wanted, which a multiple of 2^-63 would miss), so that
    // 1 - m1*m2 is that multiple exactly.
    long double m1 = 0, m2 = 0, below_one = 0;
    for (unsigned __int128 a = static_cast<unsigned __int128>(0xB504F334) << 8; m1 == 0; ++a) {
        const unsigned __int128 top = static_cast<unsigned __int128>(1) << 79;
        const unsigned __int128 b = top / a;
        const auto d = static_cast<std::uint64_t>(top - a * b);
        const std::uint64_t units = (d >> 15) + ((d & 0x7FFF) > 0x4000 || ((d & 0x7FFF) == 0x4000 && (d >> 15) % 2));
        if (d >= (1u << 16) && d < (1u << 24) && units % 2 == 1) {
            m1 = std::ldexp(static_cast<long double>(static_cast<std::uint64_t>(a)), -40);
            m2 = std::ldexp(static_cast<long double>(static_cast<std::uint64_t>(b)), -39);
            below_one = std::ldexp(static_cast<long double>(units), -64);
        }
    }
    const struct {
        const char* what;
        long double x, m, p;
        long double expected;  // x - m*p as the x87 forms and rounds it
    } cases[] = {
        // 1.5 - 0.75, exact.
        {"an ordinary difference", 1.5L, 0.25L, 3, 0.75L},
        // x - m*p = 4 + 2^-38 + 2^-58: the 53-bit value is the halfway point
        // 4 + 2^-38, which rounds to even (4); the x87 keeps 2^-58 and
        // rounds up.
        {"a 53-bit halfway point, above it exactly",
         3 - P2(-20), (1 + P2(-20)) / 2, -(2 + P2(-37)), 4 + P2(-37)},
        // m*p = 1 + 2^-38 + 2^-78, which the x87 rounds to 1 + 2^-38 = x.
        {"cancellation down to the x87's product rounding", 1 + P2(-38), (1 + P2(-39)) / 2, 2 + P2(-38), 0},
        // 1 + 2^-40, exact, halfway between 1 and 1 + 2^-39: to even.
        {"an exact tie, to even below", 1, 0.5L, -P2(-39), 1},
        // 1 + 2^-39 + 2^-40, exact: to even above.
        {"an exact tie, to even above", 1 + P2(-39), 0.5L, -P2(-39), 1 + P2(-38)},
        // m*p = 1 + 2^-29 + 2^-60: the x87 keeps the 2^-60 that the double
        // product drops.
        {"cancellation to the bits the double product drops", 1 + P2(-29), (1 + P2(-30)) / 2, 2 + P2(-29),
         -P2(-60)},
        // 1 - (1 - d): the x87's 1 - d, above.
        {"a product just below a power of 2", 1, m1, m2, below_one},
        // 1.5 * 2^-127 - 1.25 * 2^-127 = 2^-129 stores as 0.
        {"a difference below the smallest Real48", 1.5L * P2(-127), 0.5L, 1.25L * P2(-126), 0},
    };
    ASSERT_LT(1 - m1 * m2, P2(-55));
    auto t = std::make_unique<TrussData>();
    for (const auto& c : cases) {
        // Row 2 takes m times row 1 away from columns 2..5 and from the
        // right-hand side; rows 3..6 keep the system regular unless row 2
        // becomes 0.
        const System update{c.what,
                            {{4, c.p, c.p, c.p, c.p, 0},
                             {4 * c.m, c.x, c.x, c.x, c.x, 0},
                             {0, 0, 1, 0, 0, 0},
                             {0, 0, 0, 1, 0, 0},
                             {0, 0, 0, 0, 1, 0},
                             {0, 0, 0, 0, 0, 1}},
                            {{{c.p, c.p}}, {{c.x, c.x}}, {{0, 0}}, {{0, 0}}, {{0, 0}}, {{0, 0}}},
                            ""};
        // Rows 1 and 2 use only x3 = x and x4 = p, and are summed together:
        // their sums are x and then x - m*p, so x1 = x2 = -(x - m*p).
        const System sums{c.what,
                          {{1, 0, 1, -c.m}, {0, 1, 1, -c.m}, {0, 0, 1, 0}, {0, 0, 0, 1}},
                          {{{0, 0}}, {{0, 0}}, {{c.x, c.x}}, {{c.p, c.p}}},
                          ""};
        // Row 1 alone (it uses x2).
        const System sum{c.what,
                         {{1, 1, -c.m}, {0, 1, 0}, {0, 0, 1}},
                         {{{0, 0}}, {{c.x, c.x}}, {{c.p, c.p}}},
                         ""};
        const Real48 expected = c.expected;
        const Real48 negated = -c.expected;
        const Outcome plain_update = Solve(*t, update, Way::kPlain);
        EXPECT_EQ(plain_update.matrix[6 + 1], expected.Bytes()) << c.what;
        EXPECT_EQ(plain_update.matrix[6 + 4], expected.Bytes()) << c.what;
        const Outcome plain_sums = Solve(*t, sums, Way::kPlain);
        EXPECT_EQ(plain_sums.solution[0], negated.Bytes()) << c.what;
        EXPECT_EQ(plain_sums.solution[3], negated.Bytes()) << c.what;
        const Outcome plain_sum = Solve(*t, sum, Way::kPlain);
        EXPECT_EQ(plain_sum.solution[1], negated.Bytes()) << c.what;
        for (Way way : {Way::kFound, Way::kFoundOnTheX87}) {
            for (const auto& [system, plain] : {std::pair{&update, &plain_update}, std::pair{&sums, &plain_sums},
                                                std::pair{&sum, &plain_sum}}) {
                EXPECT_TRUE(SameAsPlain(Solve(*t, *system, way), *plain)) << c.what;
            }
        }
    }
}

// Random systems of values with few significant bits, where differences
// are often exact ties, cancel to the products' last bits or sit next to
// halfway points, in every place: rows wide and narrow, right-hand sides,
// rows summed alone and together.
TEST(GaussSolveSpeedPaths, ShortValuesMatchThePlainLoop) {
    std::mt19937_64 rng(31);
    auto t = std::make_unique<TrussData>();
    auto short_value = [&] {
        // Up to 3 bits in two groups far apart: products and differences
        // land on the roundings' cuts.
        const int e = static_cast<int>(rng() % 6) - 3;
        long double v = std::ldexp(1.0L + static_cast<long double>(rng() % 4) / 4, e);
        if (rng() % 2) v += std::ldexp(1.0L, e - 38 - static_cast<int>(rng() % 4));
        return rng() % 2 ? -v : v;
    };
    int solved = 0;
    for (int run = 0; run < 1500; ++run) {
        const int n = 2 + static_cast<int>(rng() % 14);
        System s{"short", {}, {}, ""};
        for (int r = 0; r < n; ++r) {
            std::vector<long double> row(n, 0);
            for (int c = 0; c < n; ++c)
                if ((run % 3 != 0 || c >= r) && (c == r || rng() % 2 == 0)) row[c] = short_value();
            s.rows.push_back(row);
            s.rhs.push_back({{rng() % 4 ? short_value() : 0.0L, short_value()}});
        }
        const Outcome plain = Solve(*t, s, Way::kPlain);
        solved += plain.error.empty() && plain.result.solved;
        for (Way way : {Way::kFound, Way::kFoundOnTheX87})
            ASSERT_TRUE(SameAsPlain(Solve(*t, s, way), plain)) << "run " << run;
    }
    EXPECT_GT(solved, 500);
}

// A solve that finds a plan kept from an earlier system with the same
// non-zeros follows it while the pivots agree, and goes on without it from
// the first step where they do not. Either way it must leave the plain
// loop's bits. Seven patterns (more than the plans kept, so plans are also
// replaced), each solved many times: again with its last values; with new
// values of the sizes a truss has, of sizes spread over the whole Real48
// range, or with one row scaled down (other pivots); and with its last
// values but the right-hand sides or one column scaled by a power of 2.
// Neither changes a pivot: the right-hand sides are not searched, and
// scaling a column by 2^k scales every value of it that the elimination
// forms by 2^k exactly, until a value leaves the range. So right-hand sides
// scaled up by 2^122 overflow while the plan is followed, and column j
// scaled down by 2^-40 makes pivot j too small while it is.
TEST(GaussSolveSpeedPaths, SolvesFollowingAPlanMatchThePlainLoop) {
    std::mt19937_64 rng(2026);
    auto t = std::make_unique<TrussData>();
    struct Pattern {
        int n;
        std::vector<std::pair<int, int>> entries;
        std::vector<long double> values, rhs;  // the last new ones
        bool wide = false;                      // they are of kWide
    };
    std::vector<Pattern> patterns;
    for (int k = 0; k < 7; ++k) {
        Pattern p;
        p.n = k == 0 ? MaxEq : 3 + static_cast<int>(rng() % (MaxEq - 2));
        const std::uint64_t per_mille = 40 + rng() % 400;
        for (int r = 1; r <= p.n; ++r)
            for (int c = 1; c <= p.n; ++c)
                if (r == c || rng() % 1000 < per_mille) p.entries.push_back({r, c});
        patterns.push_back(std::move(p));
    }
    enum Kind { kAgain, kTrussSizes, kWide, kRowScaledDown, kRightHandSidesUp, kColumnDown, kKinds };
    static EqMatrixType fast_matrix;
    static decltype(TrussData::Solution) fast_solution;
    const PlanCounts at_start = PlanCountsSoFar();
    int raised_following = 0, stopped_following = 0;
    for (int run = 0; run < 2000; ++run) {
        Pattern& p = patterns[rng() % patterns.size()];
        Kind kind = p.values.empty() ? kTrussSizes : static_cast<Kind>(rng() % kKinds);
        if (p.wide && kind == kColumnDown) kind = kAgain;  // the scaled column must stay in range
        if (kind == kTrussSizes || kind == kWide || kind == kRowScaledDown) {
            p.wide = kind == kWide;
            p.values.clear();
            p.rhs.clear();
            const int scaled_row = 1 + static_cast<int>(rng() % p.n);
            for (const auto& [r, c] : p.entries) {
                double v = kind == kWide ? RandomReal48(rng, -70, 70) : RandomReal48(rng, -2, 2);
                if (kind == kRowScaledDown && r == scaled_row) v = std::ldexp(v, -40);
                p.values.push_back(v);
            }
            for (int k = 0; k < 2 * p.n; ++k) p.rhs.push_back(rng() % 3 == 0 ? 0 : RandomReal48(rng, -3, 3));
        }
        const int scaled_column = kind == kColumnDown ? 2 + static_cast<int>(rng() % (p.n - 1)) : 0;
        const int rhs_scale = kind == kRightHandSidesUp ? 122 : 0;  // they are below 2^4
        auto load = [&] {
            t->EqCount = p.n;
            for (int r = 1; r <= p.n; ++r) {
                for (int c = 1; c <= p.n; ++c) EqMatrix[r][c] = 0;
                t->Solution[r][1] = std::ldexp(p.rhs[2 * r - 2], rhs_scale);
                t->Solution[r][2] = std::ldexp(p.rhs[2 * r - 1], rhs_scale);
            }
            for (std::size_t k = 0; k < p.entries.size(); ++k) {
                const auto [r, c] = p.entries[k];
                EqMatrix[r][c] = c == scaled_column ? std::ldexp(p.values[k], -40) : p.values[k];
            }
        };
        load();
        testing::FmaSwitch units(run % 2 == 0);
        const PlanCounts before = PlanCountsSoFar();
        GaussResult fast;
        const std::string fast_error = RunErrorText([&] { fast = GaussSolve(*t); });
        const PlanCounts after = PlanCountsSoFar();
        const bool followed = after.taken > before.taken && after.left == before.left;
        fast_matrix = EqMatrix;
        fast_solution = t->Solution;
        load();
        GaussResult plain;
        const std::string plain_error = RunErrorText([&] { plain = GaussSolve(*t, false); });
        ASSERT_EQ(fast_error, plain_error) << "run " << run;
        ASSERT_EQ(fast.solved, plain.solved) << "run " << run;
        ASSERT_EQ(fast.stop_column, plain.stop_column) << "run " << run;
        for (int r = 1; r <= p.n; ++r) {
            for (int j = 1; j <= 2; ++j)
                ASSERT_EQ(fast_solution[r][j].Bytes(), t->Solution[r][j].Bytes()) << "run " << run;
            for (int c = 1; c <= p.n; ++c)
                ASSERT_EQ(fast_matrix[r][c].Bytes(), EqMatrix[r][c].Bytes()) << "run " << run;
        }
        raised_following += kind == kRightHandSidesUp && followed && plain_error == "Floating point overflow";
        stopped_following += kind == kColumnDown && followed && plain_error == kNothingRaised &&
                             plain.stop_column == scaled_column;
    }
    const PlanCounts counts = PlanCountsSoFar();
    EXPECT_GT(counts.taken - at_start.taken, 500);
    EXPECT_GT(counts.left - at_start.left, 100);
    EXPECT_GT(raised_following, 20);
    EXPECT_GT(stopped_following, 20);
}

// ------------------------------------------------------------ SolveTruss

struct TrussOutcome {
    std::string error;
    std::vector<std::array<std::uint8_t, 6>> values;
};

TrussOutcome SolveAndRecord(TrussData& t, bool fast) {
    TrussOutcome o;
    t.Delta = 0;
    o.error = RunErrorText([&] { SolveTruss(t, fast); });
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
// range, and the x87 and SSE quotients of the cosines side by side.
void WideTruss(TrussData& t, std::mt19937_64& rng, int panels = 0) {
    auto real = [&](int lo, int hi) { return static_cast<long double>(std::fabs(RandomReal48(rng, lo, hi))); };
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

TEST(SolveTrussSpeedPaths, WideRangeTrussesMatchThePlainWay) {
    std::mt19937_64 rng(7);
    auto t = std::make_unique<TrussData>();
    int overflows = 0, invalid = 0, solved = 0;
    for (int run = 0; run < 400; ++run) {
        WideTruss(*t, rng);
        const TrussOutcome plain = SolveAndRecord(*t, false);
        overflows += plain.error == "Floating point overflow";
        invalid += plain.error.starts_with("Invalid floating point operation");
        solved += plain.error.empty();
        const TrussOutcome fast = SolveAndRecord(*t, true);
        ASSERT_EQ(fast.error, plain.error) << "run " << run;
        ASSERT_EQ(fast.values, plain.values) << "run " << run;
    }
    EXPECT_GT(overflows, 10);
    EXPECT_GT(invalid, 10);
    EXPECT_GT(solved, 100);
}

// A truss reshaped between solves keeps where its system's non-zeros are,
// so a solve finds the plan of an earlier one, and a new shape often picks
// other pivots. Each solve changes some of the panel lengths, chord levels
// and heights, each to one of a few values, so that a bar keeps its
// projections, gets new ones, or gets back ones it had before (its length
// and cosines are kept from the last solve). Now and then the diagonals
// flip, which changes the non-zeros.
TEST(SolveTrussSpeedPaths, ReshapedTrussesMatchThePlainWay) {
    std::mt19937_64 rng(5);
    auto t = std::make_unique<TrussData>();
    SetDefaultModel(*t);
    t->N = MaxPanels;
    t->EqCount = 4 * (t->N + 1);
    t->Np = MaxLoads;
    auto one_of = [&](double a, double b, double c) {
        const double values[] = {a, b, c};
        return values[rng() % 3];
    };
    const PlanCounts at_start = PlanCountsSoFar();
    for (int run = 0; run < 300; ++run) {
        for (int i = 1; i <= t->N; ++i) {
            if (rng() % 3 == 0) t->a[i] = one_of(1.5, 3, 4.75);
            if (run % 10 == 0) t->Diag[i] = rng() % 2 ? kSlash : kBackslash;
        }
        for (int j = 1; j <= t->N + 1; ++j) {
            if (rng() % 3 == 0) t->y[j] = one_of(-1.25, 0.5, 1.75) + 0.01 * j;
            if (rng() % 3 == 0) t->h[j] = one_of(2, 3.5, 5.25) + 0.01 * j;
        }
        for (int k = 1; k <= t->Np; ++k) {
            t->LoadNode[k] = 1 + static_cast<int>(rng() % (2 * t->N + 2));
            t->LoadForce[k] = static_cast<int>(rng() % 200) - 100;
        }
        testing::FmaSwitch units(run % 2 == 0);
        const TrussOutcome fast = SolveAndRecord(*t, true);
        const TrussOutcome plain = SolveAndRecord(*t, false);
        ASSERT_EQ(fast.error, plain.error) << "run " << run;
        ASSERT_EQ(fast.values, plain.values) << "run " << run;
    }
    // A solve that leaves its plan drops it, and the next one makes a new
    // one.
    const PlanCounts counts = PlanCountsSoFar();
    EXPECT_GT(counts.taken - at_start.taken, 100);
    EXPECT_GT(counts.left - at_start.left, 20);
}

// Each solve starts from its own cleared system, whatever the one before
// left in the tables: a larger truss after a smaller one, and the other way.
TEST(SolveTrussSpeedPaths, TrussAfterATrussOfAnotherSizeMatchesThePlainWay) {
    std::mt19937_64 rng(11);
    auto t = std::make_unique<TrussData>();
    for (const auto& [before, after] : {std::pair{1, 16}, {2, 16}, {5, 9}, {16, 3}, {9, 5}}) {
        for (int run = 0; run < 20; ++run) {
            WideTruss(*t, rng, before);
            RunErrorText([&] { SolveTruss(*t); });
            WideTruss(*t, rng, after);
            const TrussOutcome fast = SolveAndRecord(*t, true);
            const TrussOutcome plain = SolveAndRecord(*t, false);
            ASSERT_EQ(fast.error, plain.error) << before << " then " << after << ", run " << run;
            ASSERT_EQ(fast.values, plain.values) << before << " then " << after << ", run " << run;
        }
    }
}

// A cosine of 2^-128 / 4 stores as 0, in the table and in the pattern the
// elimination is given: the post's horizontal entries are 0 anyway, the
// lower chord's vertical ones become 0 here.
TEST(SolveTrussSpeedPaths, CosineBelowTheSmallestReal48IsZero) {
    auto t = std::make_unique<TrussData>();
    SetDefaultModel(*t);
    t->N = 1;
    t->EqCount = 8;
    t->a[1] = static_cast<long double>(Real48::MinNormal());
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
    const TrussOutcome plain = SolveAndRecord(*t, false);
    const TrussOutcome fast = SolveAndRecord(*t, true);
    EXPECT_EQ(fast.error, plain.error);
    EXPECT_EQ(fast.values, plain.values);
    EXPECT_EQ(static_cast<long double>(t->BarLength[1]), 4);
}

// Below the full capacity only the EqCount x EqCount block is cleared and
// filled; the rest of the table keeps what it held.
TEST(SolveTrussSpeedPaths, OnlyTheSystemsBlockOfTheTableIsWritten) {
    auto t = std::make_unique<TrussData>();
    SetDefaultModel(*t);
    t->EqCount = 4 * (t->N + 1);  // 44 of 68
    for (bool fast : {false, true}) {
        for (int r = 1; r <= MaxEq; ++r)
            for (int c = 1; c <= MaxEq; ++c) EqMatrix[r][c] = 7;
        for (int r = 1; r <= MaxEq; ++r) t->Solution[r][1] = t->Solution[r][2] = 7;
        SolveTruss(*t, fast);
        for (int r = 1; r <= MaxEq; ++r) {
            for (int c = 1; c <= MaxEq; ++c) {
                if (r > t->EqCount || c > t->EqCount) {
                    ASSERT_EQ(static_cast<long double>(EqMatrix[r][c]), 7) << fast << " [" << r << "][" << c << "]";
                }
            }
            if (r > t->EqCount) {
                ASSERT_EQ(static_cast<long double>(t->Solution[r][1]), 7) << fast << " " << r;
            }
        }
    }
}

// The cosines and sines kept between solves against those computed afresh
// by the plain way: a long run of trusses whose loads take their angles from
// a pool at random, so that a load keeps its angle, gets a new one, or gets
// back one it had before.
TEST(SolveTrussSpeedPaths, KeptCosinesAndSinesAreThoseOfTheAngle) {
    std::mt19937_64 rng(31);
    std::vector<long double> pool;
    for (int k = 0; k < 150; ++k) pool.push_back(static_cast<int>(rng() % 3600) / 10.0L - 180);
    pool.push_back(-90);
    pool.push_back(90);
    auto t = std::make_unique<TrussData>();
    SetDefaultModel(*t);
    t->EqCount = 4 * (t->N + 1);
    t->Np = MaxLoads;
    for (int run = 0; run < 300; ++run) {
        for (int k = 1; k <= t->Np; ++k) {
            t->LoadNode[k] = 1 + static_cast<int>(rng() % 22);
            t->LoadForce[k] = 1 + static_cast<int>(rng() % 20);
            if (rng() % 4 == 0) t->LoadAngle[k] = pool[rng() % pool.size()];
        }
        if (rng() % 4 == 0) t->SupportAngle = pool[rng() % pool.size()];
        const TrussOutcome fast = SolveAndRecord(*t, true);
        const TrussOutcome plain = SolveAndRecord(*t, false);
        ASSERT_EQ(fast.error, plain.error) << "run " << run;
        ASSERT_EQ(fast.values, plain.values) << "run " << run;
    }
}

// A direction new to its load is first taken from the double sine and
// cosine, and only where that cannot settle a store from sincosl. Cases at
// the edges, each solved fast twice (new, then kept) against the plain way.
TEST(SolveTrussSpeedPaths, NewDirectionsGiveThePlainWaysStores) {
    struct Load {
        int node;
        long double force, angle;
    };
    const struct {
        const char* what;
        long double rod;  // the angle of the rod at B
        std::vector<Load> loads;
        const char* error;  // what the plain way raises, "" for none
    } cases[] = {
        // cos 90 is about 1e-20: the slack holds both signs.
        {"a vertical rod and a load straight down", 90, {{2, 10, -90}}, ""},
        // sin 0 and cos 180: an exact 0 and a -1.
        {"loads along X", 60, {{2, 10, 0}, {3, 7, 180}}, ""},
        {"odd angles", 37.5L, {{2, 13, 12.25L}, {3, 9, -163.5L}, {4, 2.5L, 300}}, ""},
        // The sum at node 2 goes beyond the largest Real48 in Y only: the
        // X store is made, the Y store raises.
        {"Y overflows after X", 90, {{2, 0x1.8p126L, 90}, {2, 0x1.8p126L, 80}}, "Floating point overflow"},
        // F cos phi below the smallest Real48: stored as 0.
        {"a component below the smallest Real48", 90, {{2, 0x1p-120L, 89.9999L}}, ""},
        // A hair off an axis the small component (about 1.7e-7) has only
        // a few bits right in the double sine and cosine: the slack, far
        // wider than that component's last bit, must send these to sincosl.
        {"a hair off the axes", 89.99999L,
         {{2, 10, 89.99999L}, {3, 10, -90.00001L}, {4, 10, 0.00001L}, {5, 10, 179.99999L}},
         ""},
        // Angles whose phi lies beyond the slack's bound: sincosl at once.
        {"angles of many turns", 1000, {{2, 10, -1000}, {3, 10, 7200.5L}}, ""},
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
        const TrussOutcome plain = SolveAndRecord(*t, false);
        EXPECT_EQ(plain.error, c.error) << c.what;
        for (int run = 0; run < 2; ++run) {
            const TrussOutcome fast = SolveAndRecord(*t, true);
            EXPECT_EQ(fast.error, plain.error) << c.what << ", run " << run;
            EXPECT_EQ(fast.values, plain.values) << c.what << ", run " << run;
        }
    }
}

}  // namespace
}  // namespace gorva
