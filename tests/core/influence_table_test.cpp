// The table of the influence lines: the cells the window shows (and copies
// as tab-separated text) and "Influence.csv", which must give back every
// number exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/influence.h"
#include "analysis/solve.h"
#include "file_test_util.h"
#include "files/influence_table.h"
#include "rtl/float80.h"
#include "test_models.h"

namespace gorva {
namespace {

using testing::ReadAll;
using testing::RunErrorText;
using testing::ScratchDir;

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// The diagonal of panel 3 of the parallel-chord truss, worked by hand in
// influence_test.cpp: dead -6.25, ordinates 6/14.4 at node 3 and -9/14.4 at
// node 4, areas 1.5 and -3.375; with q = 2 and P = 5.
TEST(InfluenceTable, CellsShowTheDesignForcesWithTheWindowsSeparator) {
    auto t = testing::ParallelChordTruss();
    auto lines = std::make_unique<InfluenceLines>();
    ComputeInfluence(*t, LoadedChord::kLower, *lines);
    const auto cells = InfluenceTableCells(*lines, 2, 5, ",");
    ASSERT_EQ(cells.size(), 1u + 28u);
    const std::vector<std::string> header = {"Стержень", "S пост.", "max η", "узел", "min η", "узел",
                                             "Ω⁺", "Ω⁻", "S max (q)", "S min (q)", "S max (P)", "S min (P)"};
    EXPECT_EQ(cells[0], header);
    const std::vector<std::string> diagonal = {"раскос панели 3", "-6,2500", "0,4167", "3", "-0,6250", "4",
                                               "1,5000", "-3,3750", "-3,2500", "-13,0000", "-4,1667", "-9,3750"};
    EXPECT_EQ(cells[22], diagonal);
    EXPECT_EQ(cells[28][0], "Yb");

    const std::vector<std::string> lines_of_text = Split(TabSeparated(cells), "\n");
    ASSERT_EQ(lines_of_text.size(), 30u);  // the last line end leaves an empty piece
    EXPECT_EQ(lines_of_text.back(), "");
    EXPECT_EQ(Split(lines_of_text[22], "\t"), diagonal);
}

// Every number of the file reads back as the double it was made from.
TEST(InfluenceTable, CsvFileGivesBackEveryNumberExactly) {
    auto t = testing::StartUpModel();
    auto lines = std::make_unique<InfluenceLines>();
    const Float80 q = 2.5, P = -7.125;
    ComputeInfluence(*t, LoadedChord::kUpper, *lines);
    ScratchDir dir;
    WriteInfluenceCsv(dir / "Influence.csv", *lines, q, P);
    const std::string bytes = ReadAll(dir / "Influence.csv");
    EXPECT_EQ(bytes, InfluenceCsv(*lines, q, P));

    const std::vector<std::string> rows = Split(bytes, "\r\n");
    ASSERT_EQ(rows.size(), 1u + 44u + 1u);
    EXPECT_EQ(rows[0],
              "k,bar,dead,eta_max,eta_max_node,eta_min,eta_min_node,area_pos,area_neg,q_max,q_min,P_max,P_min");
    EXPECT_EQ(rows.back(), "");
    for (int k = 1; k <= 44; ++k) {
        const std::vector<std::string> f = Split(rows[k], ",");
        ASSERT_EQ(f.size(), 13u) << rows[k];
        EXPECT_EQ(f[0], std::to_string(k));
        EXPECT_EQ(f[1], BarName(k, 10));  // UTF-8, as the program holds it
        auto value = [&](int c) { return std::strtod(f[c].c_str(), nullptr); };
        const DesignForces d = Design(*lines, k, q, P);
        EXPECT_EQ(value(2), lines->Dead[k].ToDouble());
        EXPECT_EQ(value(3), d.EtaMax);
        EXPECT_EQ(f[4], d.PMaxNode == 0 ? "" : std::to_string(d.PMaxNode));
        EXPECT_EQ(value(5), d.EtaMin);
        EXPECT_EQ(f[6], d.PMinNode == 0 ? "" : std::to_string(d.PMinNode));
        EXPECT_EQ(value(7), lines->AreaPos[k]);
        EXPECT_EQ(value(8), lines->AreaNeg[k]);
        EXPECT_EQ(value(9), d.QMax);
        EXPECT_EQ(value(10), d.QMin);
        EXPECT_EQ(value(11), d.PMax);
        EXPECT_EQ(value(12), d.PMin);
        // The node numbers of the upper chord of ten panels.
        if (!f[4].empty()) {
            EXPECT_GE(value(4), 12);
            EXPECT_LE(value(4), 22);
        }
    }
}

// Two panels of 2 with lines made by hand: bar 1 rises from 0.5 to 1 and
// falls to -6e-20, rounding of a 0 over the support; bar 2 is 0 everywhere.
// Dead forces -3 and 4, q = 2, P = 5. Bar 1: Ω⁺ = 2 (0.5 + 1) / 2 + 2 (1 +
// 0) / 2 = 2.5, Ω⁻ = 0, q gives -3 + 5 = 2 and -3, P at node 2 gives -3 + 5
// = 2 and P kept off the truss leaves -3. Bar 2 has nothing but its dead
// force, and no node.
TEST(InfluenceTable, RoundingZerosShowAsZeroAndAForceKeptOffHasNoNode) {
    auto t = std::make_unique<TrussData>();
    auto lines = std::make_unique<InfluenceLines>();
    t->N = lines->N = 2;
    t->a[1] = t->a[2] = 2;
    for (int j = 1; j <= 3; ++j) lines->Node[j] = j;
    const double bar1[] = {0.5, 1, -6e-20};
    for (int j = 1; j <= 3; ++j) lines->Eta[1][j] = bar1[j - 1];
    lines->Dead[1] = -3;
    lines->Dead[2] = 4;
    for (int k = 1; k <= lines->Unknowns(); ++k) MeasureLine(*lines, k, *t);

    const std::vector<std::string> rows = Split(InfluenceCsv(*lines, 2, 5), "\r\n");
    EXPECT_EQ(rows[1], "1,нижний пояс панели 1,-3,1,2,0,,2.5,0,2,-3,2,-3");
    EXPECT_EQ(rows[2], "2,нижний пояс панели 2,4,0,,0,,0,0,4,4,4,4");

    const auto cells = InfluenceTableCells(*lines, 2, 5, ",");
    EXPECT_EQ(cells[1], (std::vector<std::string>{"нижний пояс панели 1", "-3,0000", "1,0000", "2", "0,0000", "",
                                                  "2,5000", "0,0000", "2,0000", "-3,0000", "2,0000", "-3,0000"}));
    EXPECT_EQ(cells[2], (std::vector<std::string>{"нижний пояс панели 2", "4,0000", "0,0000", "", "0,0000", "",
                                                  "0,0000", "0,0000", "4,0000", "4,0000", "4,0000", "4,0000"}));
}

TEST(InfluenceTable, NumbersAreShortestTextsThatReadBack) {
    struct Case {
        double x;
        const char* text;
    } cases[] = {{0, "0"}, {3, "3"}, {0.1, "0.1"}, {-2.5e-20, "-2.5e-20"}, {1.0 / 3, "0.3333333333333333"}};
    for (const Case& c : cases) EXPECT_EQ(ShortestText(c.x), c.text);
}

TEST(InfluenceTable, FileThatCannotBeWrittenRaisesTheIoError) {
    auto t = testing::ParallelChordTruss();
    auto lines = std::make_unique<InfluenceLines>();
    ComputeInfluence(*t, LoadedChord::kLower, *lines);
    ScratchDir dir;
    EXPECT_EQ(RunErrorText([&] { WriteInfluenceCsv(dir / "no/such/folder/Influence.csv", *lines, 1, 1); }),
              "I/O error 3");
}

}  // namespace
}  // namespace gorva
