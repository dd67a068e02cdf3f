// The unit-load worksheet: its rows against hand-worked values, its sum
// against the solver's Delta, and the CSV file the batch command writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/solve.h"
#include "analysis/worksheet.h"
#include "file_test_util.h"
#include "files/worksheet_csv.h"
#include "model/truss_data.h"
#include "float80_test_util.h"
#include "random_truss.h"
#include "rtl/float80.h"
#include "test_models.h"

namespace gorva {
namespace {

using testing::Ext;
using testing::ReadAll;
using testing::RunErrorText;
using testing::ScratchDir;

TEST(Worksheet, ReportOrderIsPanelByPanelThenTheLastPost) {
    // N = 1: lower chord 1, post 1, upper chord 1 (unknown 4), diagonal 1
    // (unknown 5), post 2 (unknown 3).
    const std::vector<int> one = {1, 2, 4, 5, 3};
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(ReportOrderUnknown(row, 1), one[row - 1]) << row;
    // N = 3, panel 2: lower chord 2, post 2 (3 + 2), upper chord 2 (7 + 2),
    // diagonal 2 (10 + 2); the last row is post 4 (unknown 7).
    EXPECT_EQ(ReportOrderUnknown(5, 3), 2);
    EXPECT_EQ(ReportOrderUnknown(6, 3), 5);
    EXPECT_EQ(ReportOrderUnknown(7, 3), 9);
    EXPECT_EQ(ReportOrderUnknown(8, 3), 12);
    EXPECT_EQ(ReportOrderUnknown(13, 3), 7);
    EXPECT_EQ(RunErrorText([] { ReportOrderUnknown(0, 3); }), "Range check error");
    EXPECT_EQ(RunErrorText([] { ReportOrderUnknown(14, 3); }), "Range check error");
}

// Worked by hand: posts 1 and 3 carry -5 and -0.5 over 4 (10 each), the
// upper chords -3.75 and -0.375 over 3 (4.21875 each), the diagonals 6.25
// and 0.625 over 5 (19.53125 each); the rest carry nothing. Sum 67.5.
TEST(Worksheet, WorkedExampleRowByRow) {
    auto t = testing::WorkedExample();
    SolveTruss(*t);
    Worksheet w;
    BuildWorksheet(*t, w);
    ASSERT_EQ(w.Count, 9);
    EXPECT_EQ(w.DeflNode, 2);
    struct Expected {
        const char* name;
        double L, S, s;
    };
    const Expected rows[] = {
        {"нижний пояс панели 1", 3, 0, 0},          {"стойка 1", 4, -5, -0.5},
        {"верхний пояс панели 1", 3, -3.75, -0.375}, {"раскос панели 1", 5, 6.25, 0.625},
        {"нижний пояс панели 2", 3, 0, 0},          {"стойка 2", 4, 0, 0},
        {"верхний пояс панели 2", 3, -3.75, -0.375}, {"раскос панели 2", 5, 6.25, 0.625},
        {"стойка 3", 4, -5, -0.5},
    };
    for (int row = 1; row <= 9; ++row) {
        const Expected& e = rows[row - 1];
        const WorksheetRow& r = w.Rows[row];
        EXPECT_EQ(RowName(w, row), e.name) << row;
        EXPECT_NEAR(r.L.ToDouble(), e.L, 1e-9) << e.name;
        EXPECT_NEAR(r.S.ToDouble(), e.S, 1e-9) << e.name;
        EXPECT_NEAR(r.s.ToDouble(), e.s, 1e-9) << e.name;
        EXPECT_NEAR(static_cast<double>(r.SsL), e.S * e.s * e.L, 1e-9) << e.name;
    }
    EXPECT_NEAR(static_cast<double>(w.Sum), 67.5, 1e-9);
    EXPECT_EQ(PrintedDelta(*t), "  67.500");
    EXPECT_TRUE(SumAgreesWithPrintedDelta(w, *t));
}

TEST(Worksheet, StartUpTrussSumIsThePrintedDeflection) {
    auto t = testing::StartUpModel();
    SolveTruss(*t);
    Worksheet w;
    BuildWorksheet(*t, w);
    EXPECT_EQ(w.Count, 41);
    EXPECT_EQ(w.DeflNode, 5);
    EXPECT_EQ(PrintedDelta(*t), "5746.464");
    EXPECT_NEAR(static_cast<double>(w.Sum), t->Delta.ToDouble(), 1e-9 * 5746.464);
    EXPECT_TRUE(SumAgreesWithPrintedDelta(w, *t));
}

// Delta is rounded to a Real48 after every term, the sum is not: they agree
// to the rounding of 4N + 1 terms, measured against the size of the terms
// (Delta itself may cancel to nearly 0), and up to the terms too small for a
// Real48 (below 2^-128), which Delta stores as 0.
TEST(Worksheet, SumMatchesDeltaOnRandomTrusses) {
    std::mt19937 rng(1212);
    auto t = std::make_unique<TrussData>();
    Worksheet w;
    for (int run = 0; run < 200; ++run) {
        testing::RandomTruss(*t, rng, true);
        SolveTruss(*t);
        BuildWorksheet(*t, w);
        ASSERT_EQ(w.Count, 4 * t->N + 1);
        std::set<int> bars;
        Float80 size = 0;
        for (int row = 1; row <= w.Count; ++row) {
            bars.insert(w.Rows[row].Unknown);
            size += f80::Fabs(w.Rows[row].SsL);
        }
        EXPECT_EQ(bars.size(), static_cast<std::size_t>(w.Count)) << "run " << run;
        EXPECT_EQ(*bars.begin(), 1);
        EXPECT_EQ(*bars.rbegin(), 4 * t->N + 1);
        EXPECT_LE(f80::Fabs(w.Sum - t->Delta), 1e-9 * size + w.Count * 0x1p-128)
            << "run " << run << ", " << t->N << " panels";
    }
}

// The sum and Delta agree when they print alike; a zero prints alike with or
// without its sign. Pairs seen in random trusses.
TEST(Worksheet, AgreementIsThatOfThePrintedTexts) {
    auto t = testing::WorkedExample();
    Worksheet w;
    const struct {
        Float80 delta, sum;
        bool agree;
    } cases[] = {
        {67.5, Ext(67.5000000001L), true},
        {0, Ext(-8.1e-42L), true},                                   // terms too small for a Real48
        {Ext(1658002.03250122L), Ext(1658002.03249803L), false},     // either side of ...032 5
        {Ext(43491343.8804932L), Ext(43491343.8805155L), false},
        {Ext(5746.464L), Ext(5746.465L), false},
    };
    for (const auto& c : cases) {
        t->Delta = c.delta;
        w.Sum = c.sum;
        EXPECT_EQ(SumAgreesWithPrintedDelta(w, *t), c.agree) << static_cast<double>(c.delta) << " / "
                                                              << static_cast<double>(c.sum);
    }
}

TEST(Worksheet, OnlyTheTrussPanelCountsAreAccepted) {
    auto t = testing::WorkedExample();
    Worksheet w;
    t->N = 0;
    EXPECT_EQ(RunErrorText([&] { BuildWorksheet(*t, w); }), "Range check error");
    t->N = MaxPanels + 1;
    EXPECT_EQ(RunErrorText([&] { BuildWorksheet(*t, w); }), "Range check error");
}

// One panel with results set by hand, every value exact in binary and in
// short decimals; 2^-20 shows the exponent form.
TEST(WorksheetCsv, HeaderRowsInReportOrderAndTheSum) {
    auto t = testing::SquarePanel();
    t->DeflNode = 2;
    const double L[] = {3, 3, 3, 3, 4};  // unknowns 1..5
    const double S[] = {-1.5, 2, 0.125, -10, 0x1p-20};
    const double s[] = {0.5, -0.25, 1, 2, 4};
    for (int k = 1; k <= 5; ++k) {
        t->BarLength[k] = L[k - 1];
        t->Solution[k][1] = S[k - 1];
        t->Solution[k][2] = s[k - 1];
    }
    ScratchDir dir;
    WriteWorksheetCsv(*t, dir / "w.csv");
    const std::vector<std::string> lines = testing::SplitLines(ReadAll(dir / "w.csv"));
    // Rows: lower chord 1 (unknown 1), post 1 (2), upper chord 1 (4),
    // diagonal 1 (5), post 2 (3); 2^-20 * 4 * 4 = 2^-16.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "bar,L,S,s,SsL");
    EXPECT_EQ(lines[1], "нижний пояс панели 1,3,-1.5,0.5,-2.25");
    EXPECT_EQ(lines[2], "стойка 1,3,2,-0.25,-1.5");
    EXPECT_EQ(lines[3], "верхний пояс панели 1,3,-10,2,-60");
    EXPECT_EQ(lines[4], "раскос панели 1,4,9.5367431640625e-07,4,1.52587890625e-05");
    EXPECT_EQ(lines[5], "стойка 2,3,0.125,1,0.375");
    EXPECT_EQ(lines[7], "");  // the file ends with the sum's line end
    // The sum needs more digits than fit a hand-written text: it must read
    // back as the very double.
    ASSERT_EQ(lines[6].rfind("sum,,,,", 0), 0u) << lines[6];
    EXPECT_EQ(std::strtod(lines[6].c_str() + 7, nullptr), -63.375 + 0x1p-16) << lines[6];
}

TEST(WorksheetCsv, UnwritableFileRaisesTheRunTimeError) {
    auto t = testing::WorkedExample();
    SolveTruss(*t);
    ScratchDir dir;
    EXPECT_EQ(RunErrorText([&] { WriteWorksheetCsv(*t, dir / "no/such/dir/w.csv"); }), "I/O error 3");
}

}  // namespace
}  // namespace gorva
