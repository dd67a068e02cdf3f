#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "float80_test_util.h"
#include "rtl/errors.h"
#include "rtl/numtext.h"
#include "rtl/real48.h"
#include "tex/tex_geom.h"
#include "tex_test_support.h"

namespace gorva {
namespace {

using testing::Ext;
using testing::CrLfLines;
using testing::ReadAll;
using testing::ScratchDir;
using testing::RunErrorText;
using testing::SplitLines;
using textest::Captured;

// The fixed-point texts every number of the report is built from.
TEST(TexNumberText, FixedPointExamples) {
    struct Case {
        Float80 x;
        int w, d;
        const char* text;
    };
    const Case cases[] = {
        {-3, 5, 1, " -3.0"},  {3, 3, 0, "  3"},     {-Ext(1.8L), 3, 1, "-1.8"},
        {-Ext(6.6L), 4, 2, "-6.60"}, {Ext(2.25L), 1, 1, "2.3"},  // half away from zero, not to even
        {-Ext(0.04L), 1, 1, "-0.0"},                        // the minus survives a zero text
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.x, c.w, c.d), c.text) << static_cast<double>(c.x);
}

TEST(TexNumberText, ShortNumber) {
    struct Case {
        Float80 x;
        const char* text;
    };
    const Case cases[] = {
        {3, "   3"},        {Ext(2.5L), "   2.5"},   {Ext(2.57L), "  2.57"}, {Ext(0.4L), "   0.4"},
        {Ext(3.004L), "   3"},    // within 0.01 of a whole number
        {Ext(3.02L), "  3.02"},   // 0.02 off: two decimals
        {Ext(2.508L), "   2.5"},  // 10x within 0.09 of a whole number: one decimal
        {Ext(2.51L), "  2.51"},
        {Ext(1234567.25L), "1234567."},  // "1234567.25" cut to 8 characters
        {-Ext(4.25L), " -4.25"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatShortNumber(c.x), c.text) << static_cast<double>(c.x);
}

TEST(TexNumberText, TexNumberScalesOnlyStrictlyBetweenThousandthAndHundredth) {
    EXPECT_EQ(FormatTexNumber(Ext(0.005L)), R"(   0.5\cdot10^{-2})");
    EXPECT_EQ(FormatTexNumber(-Ext(0.005L)), R"(  -0.5\cdot10^{-2})");
    // 0.01 itself is not scaled. Its nearest Real48 lies about 5e-15 above
    // 0.01, so it is not within 0.01 of 0: two decimals.
    EXPECT_EQ(FormatTexNumber(Ext(0.01L)), "  0.01");
    // 0.001 is not scaled either; it is within 0.01 of 0.
    EXPECT_EQ(FormatTexNumber(Ext(0.001L)), "   0");
    EXPECT_EQ(FormatTexNumber(Ext(8.5L)), "   8.5");
}

TEST(TexWriters, LineWidthInTenthsOfAPoint) {
    EXPECT_EQ(Captured([] { TexLineWidth(7); }), "\\special{em:linewidth   0.7pt}%\r\n");
    EXPECT_EQ(Captured([] { TexLineWidth(4); }), "\\special{em:linewidth   0.4pt}%\r\n");
}

TEST(TexWriters, DirectedLines) {
    // Horizontal extent 9.6 along +x.
    EXPECT_EQ(Captured([] { TexDirLine(1, 0, -5, -5, Ext(9.6L)); }), R"(\mt{ -5.0}{ -5.0}\pp{  4.6}{ -5.0})");
    // dx = 0: the length is the vertical extent.
    EXPECT_EQ(Captured([] { TexDirLine(0, 1, -9, 0, 150); }), R"(\mt{ -9.0}{  0.0}\pp{ -9.0}{150.0})");
    EXPECT_EQ(Captured([] { TexDirLine(0, -3, 2, 10, 4); }), R"(\mt{  2.0}{ 10.0}\pp{  2.0}{  6.0})");
    // A slanted direction still has horizontal extent L: from (3, -5) by -2 in x, 2·2 in y.
    EXPECT_EQ(Captured([] { TexDirLineReal(3, -5, -1, 2, 2); }), R"(\mt{  3.0}{ -5.0}\pp{  1.0}{ -1.0})");
}

TEST(TexWriters, ZeroDirectionRaises) {
    const ScratchDir dir;
    const std::string path = dir / "tex_zero_dir.tex";
    TexFile.Rewrite(path);
    EXPECT_EQ(RunErrorText([] { TexDirLine(0, 0, 1, 1, 5); }), kInvalidOpText);
    EXPECT_EQ(RunErrorText([] { TexBar(4, 4, 4, 4); }), kInvalidOpText);
    TexFile.Abandon();
}

TEST(TexWriters, BarStopsAtTheHingeRims) {
    // A 30-40-50 bar: unit vector (0.6, 0.8), shortened by 1.5 at each end.
    EXPECT_EQ(Captured([] { TexBar(0, 0, 30, 40); }), R"(\mt{  0.9}{  1.2}\pp{ 29.1}{ 38.8})");
}

TEST(TexWriters, ArrowHasItsHeadAtTheFarEnd) {
    // Shaft to (20, 0); barbs of 5 back from the tip at ±22.5 degrees:
    // 20 - 5·cos 22.5° = 15.38, ±5·sin 22.5° = ±1.91.
    EXPECT_EQ(Captured([] { TexArrow(0, 0, 0, 20); }),
              R"(\mt{  0.0}{  0.0}\pp{ 20.0}{  0.0})"
              R"(\mt{ 20.0}{  0.0}\pp{ 15.4}{ -1.9})"
              R"(\mt{ 20.0}{  0.0}\pp{ 15.4}{  1.9})");
}

TEST(TexWriters, HatchWithNoStrokes) {
    // round(0.625·0.5) = 0: a ground line of length 0 and a stroke count of -1.
    const std::vector<std::string> expected = {
        R"(\put(0,0){\special{em:linewidth 0.4pt}})",
        R"(\mt{  0.0}{  0.0}\pp{  0.0}{  0.0}\put(0,0){\special{em:linewidth 0.1pt}})",
        R"(\multiput(3.2,0.0)(1.6,0){-1}{\mt{-3.2}{-3.2}\pp{0}{0}}%)",
        R"(\mt{1.6}{0.0}\pp{0.0}{-1.6}%)",
        R"(\mt{0.0}{-1.60}\pp{-1.6}{-3.2}%)",
        R"(\mt{0.0}{-3.04}\pp{-0.2}{-3.2}%)",
    };
    EXPECT_EQ(Captured([] { TexHatch(0, 0, Ext(0.5L)); }), CrLfLines(expected));
}

TEST(TexWriters, HatchCountRoundsTiesToEven) {
    // 0.625·4 = 2.5 rounds to 2: one stroke in the \multiput and a line of 3.2.
    const auto lines = SplitLines(Captured([] { TexHatch(0, 0, 4); }));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], R"(\mt{  0.0}{  0.0}\pp{  3.2}{  0.0}\put(0,0){\special{em:linewidth 0.1pt}})");
    EXPECT_EQ(lines[2], R"(\multiput(3.2,0.0)(1.6,0){1}{\mt{-3.2}{-3.2}\pp{0}{0}}%)");
}

TEST(TexWriters, HatchCountOutsideAByteRaisesBeforeWriting) {
    for (Float80 len : {Ext(409.6L), -Ext(1.6L)}) {  // 256 and -1 strokes
        const ScratchDir dir;
        const std::string path = dir / "tex_hatch_range.tex";
        TexFile.Rewrite(path);
        EXPECT_EQ(RunErrorText([&] { TexHatch(0, 0, len); }), kRangeCheckText) << static_cast<double>(len);
        TexFile.Close();
        EXPECT_EQ(ReadAll(path), "") << static_cast<double>(len);
    }
    // 255 strokes are still a byte.
    const auto lines = SplitLines(Captured([] { TexHatch(0, 0, 408); }));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], R"(\multiput(3.2,0.0)(1.6,0){254}{\mt{-3.2}{-3.2}\pp{0}{0}}%)");
}

TEST(TexWriters, SupportSymbols) {
    EXPECT_EQ(Captured(DefineHingeSymbol), CrLfLines(textest::kHingeLines));
    EXPECT_EQ(Captured(DefineRollerSymbol), CrLfLines(textest::kRollerLines));
}

TEST(TexWriters, PlacingAndLabelling) {
    EXPECT_EQ(Captured([] { TexPutHinge(30, 5); }), "\\put(30.0,5.0){\\usebox{\\hing}}\r\n");
    EXPECT_EQ(Captured([] { TexPutRoller(300, 0); }), "\\put(300.0,0.0){\\usebox{\\hingmobil}}\r\n");
    EXPECT_EQ(Captured([] { TexLabel(-9, -7, 1); }), "\\put(-9.0,-7.0){\\scriptsize     1}\r\n");
    EXPECT_EQ(Captured([] { TexLabel(0, 1, Ext(0.005L)); }), "\\put(0.0, 1.0){\\scriptsize     0.5\\cdot10^{-2}}\r\n");
    EXPECT_EQ(Captured([] { TexPictureBegin(100, 200, -30, 0); }),
              "\\noindent\\begin{picture}( 100, 200)( -30,   0)\r\n");
}

TEST(TexWriters, DocumentEndsWithoutALineEnd) {
    EXPECT_EQ(Captured(TexDocumentEnd), " \\end{document} ");
}

}  // namespace
}  // namespace gorva
