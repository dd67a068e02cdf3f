#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "float80_test_util.h"
#include "model/truss_data.h"
#include "rtl/errors.h"
#include "tex/tex_geom.h"
#include "tex/tex_truss.h"
#include "test_models.h"
#include "tex_test_support.h"

namespace gorva {
namespace {

using testing::Ext;
using testing::RunErrorText;
using testing::ScratchDir;
using testing::SplitLines;
using testing::SquarePanel;
using textest::Captured;

std::string P(double v) {  // a coordinate as the \mt / \pp macros show it
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5.1f", v);
    return buf;
}

void Fit(const TrussData& t) {
    ComputeTexNodes(t);
    FitTexPicture(t);
}

// The start-up truss: 30 wide, from 0.5 up to 9, so 300 wide at scale 10.
TEST(TexTrussFit, StartUpTrussIsDrawnThreeHundredWide) {
    static TrussData t;
    SetDefaultModel(t);
    Fit(t);
    EXPECT_EQ(static_cast<Float80>(TexWidth), 30);
    EXPECT_EQ(static_cast<Float80>(TexHeight), Ext(8.5L));
    EXPECT_EQ(static_cast<Float80>(TexYMin), Ext(0.5L));
    EXPECT_EQ(static_cast<Float80>(TexScale), 10);
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(static_cast<Float80>(TexX[i]), 30 * (i - 1)) << i;
    EXPECT_EQ(static_cast<Float80>(TexYLow[1]), 0);   // lowest node at 0
    EXPECT_EQ(static_cast<Float80>(TexYTop[6]), 85);  // highest at (9 - 0.5)·10

    // Left dimension 0..85, right one 5..90, both labelled 8.5; a tick under
    // every column, the panel lengths, and the span line.
    std::vector<std::string> expected = {
        R"(\mt{ -9.0}{  0.0}\pp{ -9.0}{ 85.0}\put(-18.0,42.5){\scriptsize     8.5})",
        R"(\mt{-10.0}{  0.0}\pp{ -8.0}{  0.0}\mt{-10.0}{ 85.0}\pp{ -8.0}{ 85.0})"
        R"(\mt{319.0}{  5.0}\pp{319.0}{ 90.0}\mt{318.0}{  5.0}\pp{320.0}{  5.0})"
        R"(\mt{318.0}{ 90.0}\pp{320.0}{ 90.0}\put(321.0,47.5){\scriptsize     8.5})",
    };
    std::string ticks;
    for (int i = 0; i <= 10; ++i) ticks += "\\mt{" + P(30 * i) + "}{-26.0}\\pp{" + P(30 * i) + "}{-24.0}";
    expected.push_back(ticks + R"(\put(12.0,-24.0){\scriptsize     3})");
    for (int i = 2; i <= 10; ++i)
        expected.push_back("\\put(" + std::to_string(30 * i - 18) + ".0,-24.0){\\scriptsize     3}");
    expected.push_back(R"(\mt{  0.0}{-25.0}\pp{300.0}{-25.0})");  // no line end yet
    EXPECT_EQ(SplitLines(Captured([] { DrawTexDimensions(t); })), expected);
}

TEST(TexTrussFit, TallTrussIsDrawnOneHundredFiftyHigh) {
    auto t = SquarePanel();
    t->a[1] = 1;  // 1 wide, 3 high
    Fit(*t);
    EXPECT_EQ(static_cast<Float80>(TexScale), 50);
    EXPECT_EQ(static_cast<Float80>(TexX[2]), 50);
    EXPECT_EQ(static_cast<Float80>(TexYTop[1]), 150);
    EXPECT_EQ(static_cast<Float80>(TexYTop[2]), 150);
}

TEST(TexTrussFit, ColumnsAreRoundedHeightsAreNot) {
    // Panels 1 and 2.5, 1 high: scale 300/3.5 = 85.714...
    static TrussData t;
    t.N = 2;
    t.a[1] = 1; t.a[2] = Ext(2.5L);
    for (int i = 1; i <= 3; ++i) { t.y[i] = 0; t.h[i] = 1; }
    Fit(t);
    EXPECT_NEAR(TexScale.ToDouble(), 300 / 3.5, 1e-9);
    EXPECT_EQ(static_cast<Float80>(TexX[2]), 86);  // 85.71 rounded
    EXPECT_EQ(static_cast<Float80>(TexX[3]), 300);
    EXPECT_NEAR(TexYTop[2].ToDouble(), 300 / 3.5, 1e-9);  // 85.714, kept
    const auto lines = SplitLines(Captured([&] { DrawTexDimensions(t); }));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2],
              R"(\mt{  0.0}{-26.0}\pp{  0.0}{-24.0}\mt{ 86.0}{-26.0}\pp{ 86.0}{-24.0})"
              R"(\mt{300.0}{-26.0}\pp{300.0}{-24.0}\put(40.0,-24.0){\scriptsize     1})");
    EXPECT_EQ(lines[3], R"(\put(190.0,-24.0){\scriptsize     2.5})");
    EXPECT_EQ(lines[4], R"(\mt{  0.0}{-25.0}\pp{300.0}{-25.0})");  // the unrounded width, 3.5·85.71
}

TEST(TexTrussFit, FlatTrussHasNoScale) {
    auto t = SquarePanel();
    t->h[1] = 0; t->h[2] = 0;
    ComputeTexNodes(*t);
    EXPECT_EQ(RunErrorText([&] { FitTexPicture(*t); }), kDivByZeroText);
}

// The whole picture of one panel, line by line as the writers break it.
TEST(TexTrussPicture, OnePanelWithTwoLoads) {
    auto t = SquarePanel();
    t->Np = 2;
    t->LoadNode[1] = 3; t->LoadAngle[1] = 0;    // top of post 1, to the right
    t->LoadNode[2] = 2; t->LoadAngle[2] = -90;  // lower node 2, straight down
    Fit(*t);
    const std::vector<std::string> expected = {
        R"(\noindent\begin{picture}( 100, 200)( -30,   0))",
        R"(\put(0.0,0.0){\usebox{\hing}})",
        R"(\put(150.0,0.0){\usebox{\hingmobil}})",
        R"(\special{em:linewidth   0.7pt}%)",
        R"(%)",
        // lower chord, upper chord, diagonal from lower 1 to upper 2, post 1's comment
        R"(\mt{  1.5}{  0.0}\pp{148.5}{  0.0}\mt{  1.5}{150.0}\pp{148.5}{150.0})"
        R"(\mt{  1.1}{  1.1}\pp{148.9}{148.9}% Стойка    1%)",
        R"(\put(0.0,0.0){\circle{  3}})",
        R"(\mt{  0.0}{  1.5}\pp{  0.0}{148.5}\put(0.0,150.0){\circle{  3}})",
        R"(\OliveGreen{\put(-1.0,153.0){\scriptsize     3})",
        R"(}% Стойка    2%)",
        R"(\put(150.0,0.0){\circle{  3}})",
        R"(\mt{150.0}{  1.5}\pp{150.0}{148.5}\put(150.0,150.0){\circle{  3}})",
        R"(\OliveGreen{\put(149.0,153.0){\scriptsize     4})",
        R"(}\special{em:linewidth   0.4pt}%)",
        R"(\Red{\mt{  0.0}{150.0}\pp{ 20.0}{150.0}\mt{ 20.0}{150.0}\pp{ 15.4}{148.1}\mt{ 20.0}{150.0}\pp{ 15.4}{151.9})"
        R"(\mt{150.0}{  0.0}\pp{150.0}{-20.0}\mt{150.0}{-20.0}\pp{148.1}{-15.4}\mt{150.0}{-20.0}\pp{151.9}{-15.4})"
        R"(}\special{em:linewidth   0.1pt}%)",
        // no inner lower node: only the end nodes, beside them
        R"(\OliveGreen{\put(-9.0,-7.0){\scriptsize     1})",
        R"(\put(159.0,-7.0){\scriptsize     2})",
        R"(}\mt{ -9.0}{  0.0}\pp{ -9.0}{150.0}\put(-18.0,75.0){\scriptsize     3})",
        R"(\mt{-10.0}{  0.0}\pp{ -8.0}{  0.0}\mt{-10.0}{150.0}\pp{ -8.0}{150.0})"
        R"(\mt{169.0}{  0.0}\pp{169.0}{150.0}\mt{168.0}{  0.0}\pp{170.0}{  0.0})"
        R"(\mt{168.0}{150.0}\pp{170.0}{150.0}\put(171.0,75.0){\scriptsize     3})",
        R"(\mt{  0.0}{-26.0}\pp{  0.0}{-24.0}\mt{150.0}{-26.0}\pp{150.0}{-24.0}\put(72.0,-24.0){\scriptsize     3})",
        R"(\mt{  0.0}{-25.0}\pp{150.0}{-25.0}\end{picture})",
        "",
    };
    EXPECT_EQ(SplitLines(Captured([&] { DrawTexTruss(*t); })), expected);
}

TEST(TexTrussPicture, BackslashDiagonalRunsFromUpperLeftToLowerRight) {
    auto t = SquarePanel();
    t->Diag[1] = kBackslash;
    Fit(*t);
    const auto lines = SplitLines(Captured([&] { DrawTexTruss(*t); }));
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[5],
              R"(\mt{  1.5}{  0.0}\pp{148.5}{  0.0}\mt{  1.5}{150.0}\pp{148.5}{150.0})"
              R"(\mt{  1.1}{148.9}\pp{148.9}{  1.1}% Стойка    1%)");
}

// The short panel's chords meet in one point of the picture and are drawn as
// that point; its diagonal, vertical there, is a bar as any other.
TEST(TexTrussPicture, BarsWithoutLengthInThePictureAreDrawnAsPoints) {
    auto t = testing::ShortPanelTruss();
    Fit(*t);
    ASSERT_EQ(static_cast<Float80>(TexX[2]), 150);
    ASSERT_EQ(static_cast<Float80>(TexX[3]), 150);
    const auto lines = SplitLines(Captured([&] { DrawTexTruss(*t); }));
    ASSERT_GT(lines.size(), 5u);
    const std::string& bars = lines[5];  // every chord and diagonal, then post 1's comment
    EXPECT_NE(bars.find(R"(\mt{150.0}{  0.0}\pp{150.0}{  0.0}\mt{151.5}{  0.0})"), std::string::npos) << bars;
    EXPECT_NE(bars.find(R"(\mt{150.0}{ 66.7}\pp{150.0}{ 66.7}\mt{150.0}{  1.5}\pp{150.0}{ 65.2})"), std::string::npos)
        << bars;
    std::size_t moves = 0;
    for (std::size_t p = 0; (p = bars.find(R"(\mt{)", p)) != std::string::npos; ++p) ++moves;
    EXPECT_EQ(moves, 9u);  // three panels, three bars each
}

// A bar with no length in the truss itself has no direction to draw.
TEST(TexTrussPicture, BarsWithoutLengthInTheTrussRaise) {
    auto t = testing::ShortPanelTruss();
    t->a[2] = 0;
    Fit(*t);
    EXPECT_EQ(RunErrorText([&] { Captured([&] { DrawTexTruss(*t); }); }), kInvalidOpText);
}

TEST(TexTrussPicture, SupportOutsideTheArraysRaises) {
    auto t = SquarePanel();
    t->SupportB = 25;
    Fit(*t);
    const ScratchDir dir;
    const std::string path = dir / "tex_truss_range.tex";
    TexFile.Rewrite(path);
    EXPECT_EQ(RunErrorText([&] { DrawTexTruss(*t); }), kRangeCheckText);
    TexFile.Abandon();
}

}  // namespace
}  // namespace gorva
