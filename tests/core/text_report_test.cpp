/*
 * Tests for the plain-text truss report: each test builds a TrussData by hand, writes the report
 * into a scratch folder and compares the bytes or lines read back. Column 1 of Solution holds the
 * forces the report should print. Column 2 is filled with 999 so that any use of it would show.
 * The unknowns run lower chords 1..N, posts N+1..2N+1, upper chords, diagonals, then three
 * reactions, 4N+4 in all: 8 for one panel, 12 for two.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "float80_test_util.h"
#include "file_test_util.h"
#include "files/text_report.h"
#include "model/truss_data.h"
#include "rtl/errors.h"
#include "test_models.h"

namespace gorva {
namespace {

using testing::Ext;
using testing::Cp;
using testing::FileBytes;
using testing::ReadAll;
using testing::RunErrorText;
using testing::ScratchDir;
using testing::SplitLines;
using testing::WorkedExample;

// The trailing spaces are part of the expected lines, so both titles must match to the character.
const char* const kDimensionsTitle = "Размеры (м) фермы    и        усилия в стержнях (кН): ";
const char* const kColumnsTitle =
    "   i   a(i)    h(i)    y(i)   ниж.пояс    стойки  верх.пояс  раскосы    ";

// Every call writes the same file name, so each test passes its own ScratchDir to keep reports
// apart.
std::string Report(const TrussData& t, const ScratchDir& dir) {
    const std::string path = dir / "Gorva.txt";
    WriteTextReport(t, path);
    return ReadAll(path);
}

// The report's lines, without what follows the last line end.
std::vector<std::string> Lines(const std::string& crlf) {
    std::vector<std::string> lines = SplitLines(crlf);
    // The report ends with a line end, so the last piece after splitting is empty; dropping it
    // makes back() the reactions line.
    lines.pop_back();
    return lines;
}

// Column 2 is filled with a value that must never appear in the report.
void FillUnitColumn(TrussData& t) {
    for (int k = 1; k <= MaxEq; ++k) t.Solution[k][2] = 999;
}

// The worked example's truss (two panels of 3, posts of 4), with the forces
// of the report's example lines put in by hand.
TEST(TextReport, WorkedExampleTrussGivesTheExampleLines) {
    auto t = WorkedExample();
    FillUnitColumn(*t);
    // Traced through the unknown order for N=2, the values at places 1, 3, 6 and 8 are 0.5, -5,
    // -3.75 and 6.25. They form panel 1's row. Place 5, -5, is the last post, and places 10..12
    // are the reactions.
    const double column1[12] = {0.5, 0.125, -5, -1.5, -5, -3.75, 2.375, 6.25, -6.875, 0.25, 5, 4.5};
    for (int k = 1; k <= 12; ++k) t->Solution[k][1] = column1[k - 1];

    ScratchDir dir;
    EXPECT_EQ(Report(*t, dir),
              FileBytes({"",
                        " Нагрузки:",
                        "УЗЕЛ 2: F=10.000, Alf=  -90.00",
                        kDimensionsTitle,
                        kColumnsTitle,
                        "   1   3.000   4.000   0.000     0.500    -5.000    -3.750     6.250",
                        "   2   3.000   4.000   0.000     0.125    -1.500     2.375    -6.875",
                        "   3           4.000   0.000               -5.00",
                        " РАСКОСЫ: \\, /. ",
                        " РЕАКЦИИ ОПОР:",
                        "X1=  0.250, Y1=  5.000, Y3=  4.500 (Направляющий угол опорного стержня   90.0)"}));
}

TEST(TextReport, OnePanelAndNoLoads) {
    auto t = std::make_unique<TrussData>();
    t->N = 1;
    t->EqCount = 8;
    t->a[1] = Ext(2.5L);
    t->h[1] = 1; t->y[1] = -Ext(0.25L); t->h[2] = Ext(1.75L); t->y[2] = Ext(0.5L);
    t->Diag[1] = kSlash;
    t->Np = 0;
    t->LoadNode[1] = 5; t->LoadForce[1] = 77;  // beyond Np: not reported
    t->SupportA = 1; t->SupportB = 2; t->SupportAngle = -Ext(45.5L);
    FillUnitColumn(*t);
    // The last post, place 3, is printed with two decimals: -3.3333 appears as -3.33.
    const double column1[8] = {1.5, -2.25, -3.3333, 4, -5.5, 0.001, -7, 8.125};
    for (int k = 1; k <= 8; ++k) t->Solution[k][1] = column1[k - 1];

    ScratchDir dir;
    EXPECT_EQ(Report(*t, dir),
              FileBytes({"",
                        " Нагрузки:",
                        kDimensionsTitle,
                        kColumnsTitle,
                        "   1   2.500   1.000  -0.250     1.500    -2.250     4.000    -5.500",
                        "   2           1.750   0.500               -3.33",
                        " РАСКОСЫ: /. ",
                        " РЕАКЦИИ ОПОР:",
                        "X1=  0.001, Y1= -7.000, Y2=  8.125 (Направляющий угол опорного стержня  -45.5)"}));
}

TEST(TextReport, ReactionsLineOfTheExample) {
    auto t = std::make_unique<TrussData>();
    t->N = 4;
    t->EqCount = 20;
    for (int i = 1; i <= 5; ++i) { t->a[i] = 3; t->h[i] = 4; t->y[i] = 0; t->Diag[i] = kSlash; }
    t->Np = 0;
    t->SupportA = 1; t->SupportB = 5; t->SupportAngle = 90;
    // With N=4 the reactions are unknowns 18, 19 and 20, that is 4N+2 to 4N+4.
    t->Solution[18][1] = Ext(0.5L);
    t->Solution[19][1] = 10;
    t->Solution[20][1] = 10;
    ScratchDir dir;
    const auto lines = Lines(Report(*t, dir));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), Cp("X1=  0.500, Y1= 10.000, Y5= 10.000 (Направляющий угол опорного стержня   90.0)"));
    // The diagonals line sits third from the end, above the reactions heading and the reactions
    // line, with one mark per panel.
    EXPECT_EQ(lines[lines.size() - 3], Cp(" РАСКОСЫ: /, /, /, /. "));
}

TEST(TextReport, ValueWiderThanItsFieldShiftsTheRestOfTheLine) {
    auto t = std::make_unique<TrussData>();
    t->N = 1;
    t->EqCount = 8;
    t->a[1] = 3; t->h[1] = 4; t->h[2] = 4; t->Diag[1] = kSlash;
    t->Np = 1; t->LoadNode[1] = 12; t->LoadForce[1] = -Ext(12345.5L); t->LoadAngle[1] = Ext(123456.75L);
    t->SupportA = 1; t->SupportB = 2; t->SupportAngle = Ext(12345.25L);
    t->Solution[1][1] = -Ext(12345.678L);   // exactly 10 characters
    t->Solution[2][1] = -Ext(123456.789L);  // 11 characters
    t->Solution[3][1] = -Ext(18014398509481984.0L);  // -2^54, the last post: 21 characters in 20
    t->Solution[4][1] = 1;
    t->Solution[5][1] = 2;
    t->Solution[6][1] = -Ext(1234.5L);
    ScratchDir dir;
    const auto lines = Lines(Report(*t, dir));
    // Ten lines: blank, loads heading, one load, two titles, two rows, diagonals, reactions
    // heading, reactions.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[2], Cp("УЗЕЛ 12: F=-12345.500, Alf=123456.75"));
    // Values wider than ten characters are not cut; each one pushes the fields after it to the
    // right.
    EXPECT_EQ(lines[5], "   1   3.000   4.000   0.000-12345.678-123456.789     1.000     2.000");
    EXPECT_EQ(lines[6], "   2           4.000   0.000-18014398509481984.00");
    // X1 comes from unknown 6 (4N+2). The support angle has one decimal, so 12345.25 is shown as
    // 12345.3.
    EXPECT_EQ(lines[9], Cp("X1=-1234.500, Y1=  0.000, Y2=  0.000 (Направляющий угол опорного стержня 12345.3)"));
}

TEST(TextReport, UnwritableFileRaisesTheIoError) {
    auto t = std::make_unique<TrussData>();
    t->N = 1;
    t->EqCount = 8;
    ScratchDir dir;
    // The expected message carries the error code that RunErrorText reports for a path whose
    // folder does not exist.
    EXPECT_EQ(RunErrorText([&] { WriteTextReport(*t, dir / "no/such/folder/Gorva.txt"); }), "I/O error 3");
}

}  // namespace
}  // namespace gorva
