#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/solve.h"
#include "float80_test_util.h"
#include "model/truss_data.h"
#include "rtl/float80.h"
#include "rtl/codepage.h"
#include "rtl/errors.h"
#include "tex/tex_geom.h"
#include "tex/tex_report.h"
#include "test_models.h"
#include "tex_test_support.h"

namespace gorva {
namespace {

using testing::Ext;
using testing::ReadAll;
using testing::RunErrorText;
using testing::SplitLines;

const std::string kHeading =
    R"(\begin{tabular}{|c|c|c|c|c|c|c|c|c|c|}\hline)"
    R"(\No &Длина &Высота&Высота& Нижний &Стойки &Верхний &Раскосы\\)"
    R"(    &панели    &ниж.пояса&стойки& пояс & &пояс&\\\hline)";

class TexReport : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_ / "Gorva_test.tex";
    }
    std::vector<std::string> Lines() const { return SplitLines(Cp1251ToUtf8(ReadAll(path_))); }

    // One square panel with forces set by hand: the report prints whatever
    // Solution holds.
    static std::unique_ptr<TrussData> OnePanel() {
        auto t = testing::SquarePanel();
        // Unknowns of one panel: lower chord 1, posts 2 and 3, upper chord 4, diagonal 5.
        const Float80 s1[] = {-12.5, 0, 7.25, 1.5, -2.125};
        const Float80 s2[] = {0.5, -1, 0.03125, Ext(1234.56789L), Ext(-0.00004L)};
        for (int k = 1; k <= 5; ++k) {
            t->Solution[k][1] = s1[k - 1];
            t->Solution[k][2] = s2[k - 1];
        }
        t->DeflNode = 2;
        t->Delta = 1234.5;
        return t;
    }

    static void SolvedStartUp(TrussData& t) {
        testing::SetStartUpModel(t);
        SolveTruss(t);
    }

    testing::ScratchDir dir_;
    std::string path_;
};

TEST_F(TexReport, OnePanelDocument) {
    auto t = OnePanel();
    WriteTexReport(*t, path_);
    const auto lines = Lines();
    ASSERT_GT(lines.size(), 40u);

    EXPECT_EQ(lines[0], R"(\documentclass{article}\usepackage[russian]{babel}\usepackage{colordvi}\usepackage{pscyr})");
    EXPECT_EQ(lines[1], R"(\newcommand{\pp}[2]{\put(#1,#2){\special{em:lineto}}})");
    EXPECT_EQ(lines[2], R"(\newcommand{\mt}[2]{\put(#1,#2){\special{em:moveto}}})");
    EXPECT_EQ(lines[3], R"(\textheight495pt\textwidth330pt\begin{document})");
    EXPECT_EQ(lines[4], R"(\oddsidemargin=24pt\evensidemargin=24pt)");
    EXPECT_EQ(lines[5].substr(0, 2), "% ");  // the author's comment line
    EXPECT_NE(lines[5].find('@'), std::string::npos);
    const std::vector<std::string> hinge(lines.begin() + 6, lines.begin() + 20);
    const std::vector<std::string> roller(lines.begin() + 20, lines.begin() + 34);
    EXPECT_EQ(hinge, textest::kHingeLines);
    EXPECT_EQ(roller, textest::kRollerLines);
    EXPECT_EQ(lines[34], R"(\noindent\begin{picture}( 100, 200)( -30,   0))");

    // The picture ends on a line of its own; the tables, loads and deflection follow.
    std::size_t end = 35;
    while (end < lines.size() && lines[end].find(R"(\end{picture})") == std::string::npos) ++end;
    ASSERT_LT(end, lines.size());
    const std::vector<std::string> tail(lines.begin() + static_cast<long>(end) + 1, lines.end());
    const std::vector<std::string> expected = {
        R"(\vskip23mm Усилия в стержнях фермы\vskip5mm )" + kHeading +
            R"(1 &   3.00&  0.00&  3.00&-12.5000&0.0000&1.5000&-2.1250\\ )",
        R"( &              &             &             &                 &7.2500&                        &            \\ )",
        R"(\hline\end{tabular}\vskip3mm Вычисляем прогиб узла 2\\ )",
        R"(\vskip23mm Усилия в стержнях фермы от единичной нагрузки \vskip5mm )" + kHeading +
            R"(1 &   3.00&  0.00&  3.00&0.5000&-1.0000&1234.5679&-0.0000\\ )",
        R"( &              &             &             &                 &0.0313&                        &            \\ )",
        R"(\hline\end{tabular}\vskip3mm Нагрузки: \vskip3mm\noindent УЗЕЛ 2, $F = 10.000, \alpha=  -90.00$\\)",
        R"(Прогиб 1234.500/EF)",
        R"( \end{document} )",  // the file ends here, with no line end
    };
    EXPECT_EQ(tail, expected);
}

TEST_F(TexReport, FileIsWindows1251WithCrLf) {
    auto t = OnePanel();
    WriteTexReport(*t, path_);
    const std::string bytes = ReadAll(path_);
    EXPECT_NE(bytes.find("\\noindent \xD3\xC7\xC5\xCB 2"), std::string::npos);  // "УЗЕЛ" in Windows-1251
    std::size_t bare_lf = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) ++bare_lf;
    EXPECT_EQ(bare_lf, 0u);
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);
}

TEST_F(TexReport, StartUpTrussLayout) {
    static TrussData t;
    SolvedStartUp(t);
    WriteTexReport(t, path_);
    const auto lines = Lines();
    // The picture's own end, past the two symbols' \end{picture}} lines.
    std::size_t end = 35;
    while (end < lines.size() && lines[end].find(R"(\end{picture})") == std::string::npos) ++end;
    ASSERT_LT(end, lines.size());
    // Table 1: heading + panel 1, panels 2..10, last post; the deflection
    // line; table 2 the same; loads 1..9; the deflection; the end.
    ASSERT_EQ(lines.size(), end + 1 + 11 + 1 + 11 + 9 + 1 + 1);
    const std::size_t t1 = end + 1;
    EXPECT_EQ(lines[t1 + 1].substr(0, 10), "2 &   3.00");
    EXPECT_EQ(lines[t1 + 9].substr(0, 10), "10 &   3.0");
    EXPECT_EQ(lines[t1 + 11], R"(\hline\end{tabular}\vskip3mm Вычисляем прогиб узла )" + std::to_string(t.DeflNode) + R"(\\ )");
    const std::size_t loads = t1 + 23;  // the line of load 1
    for (int k = 2; k <= 9; ++k)
        EXPECT_EQ(lines[loads + static_cast<std::size_t>(k) - 1],
                  R"(\noindent УЗЕЛ )" + std::to_string(k + 1) + R"(, $F = 10.000, \alpha=  -90.00$\\)");
    EXPECT_EQ(lines.back(), R"( \end{document} )");
}

TEST_F(TexReport, FlatTrussFailsBeforeWritingAndLeavesTheFileClosed) {
    auto t = OnePanel();
    t->h[1] = 0; t->h[2] = 0;  // every node at one height
    EXPECT_EQ(RunErrorText([&] { WriteTexReport(*t, path_); }), kDivByZeroText);
    EXPECT_FALSE(TexFile.IsOpen());
    EXPECT_EQ(ReadAll(path_), "");  // created, nothing written
}

TEST_F(TexReport, FailurePartWayKeepsWhatWasWrittenAndClosesTheFile) {
    auto t = OnePanel();
    t->LoadNode[1] = 0;  // no array place 0: fails while drawing the loads
    EXPECT_EQ(RunErrorText([&] { WriteTexReport(*t, path_); }), kRangeCheckText);
    EXPECT_FALSE(TexFile.IsOpen());
    const std::string text = Cp1251ToUtf8(ReadAll(path_));
    EXPECT_NE(text.find(R"(\usebox{\hingmobil})"), std::string::npos);  // the picture had begun
    EXPECT_NE(text.find(R"(\Red{)"), std::string::npos);
    EXPECT_EQ(text.find(R"(\end{document})"), std::string::npos);
}

TEST_F(TexReport, SolveFailSolveAgainWritesTheFileAnew) {
    static TrussData t;
    SolvedStartUp(t);
    WriteTexReport(t, path_);
    const std::string first = ReadAll(path_);

    // Flatten the truss: the solver or the report fails, and whatever failed
    // leaves the report file closed.
    for (int i = 1; i <= t.N + 1; ++i) { t.y[i] = 0; t.h[i] = 0; }
    EXPECT_THROW(
        {
            SolveTruss(t);
            WriteTexReport(t, path_);
        },
        RunError);
    EXPECT_THROW(WriteTexReport(t, path_), RunError);  // the report itself fails too
    EXPECT_FALSE(TexFile.IsOpen());

    SolvedStartUp(t);
    WriteTexReport(t, path_);
    EXPECT_FALSE(TexFile.IsOpen());
    EXPECT_EQ(ReadAll(path_), first);  // the whole document again, nothing left over
}

TEST_F(TexReport, UnwritableFileRaisesAnIoError) {
    auto t = OnePanel();
    EXPECT_THROW(WriteTexReport(*t, dir_ / "no_such_folder/Gorva.tex"), RunError);
    EXPECT_FALSE(TexFile.IsOpen());
    WriteTexReport(*t, path_);  // and a later report is written as usual
    EXPECT_EQ(Lines().back(), R"( \end{document} )");
}

}  // namespace
}  // namespace gorva
