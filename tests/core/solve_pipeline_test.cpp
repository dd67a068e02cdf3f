#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_test_util.h"
#include "files/solve_pipeline.h"
#include "model/truss_data.h"
#include "test_models.h"

namespace gorva {
namespace {

using testing::CpEach;
using testing::FileBytes;
using testing::ReadAll;
using testing::ScratchDir;
using testing::SplitLines;
using testing::WorkedExample;

// Zero forces of the worked example may come out as tiny numbers of either
// sign (cos 90° is not exactly 0), which print as "-0.000": the sign of a
// zero is not what these tests are about.
std::string WithoutSignOfZero(std::string s, const std::string& minus_zero, const std::string& zero) {
    for (std::size_t p; (p = s.find(minus_zero)) != std::string::npos;) s.replace(p, minus_zero.size(), zero);
    return s;
}

TEST(SolveCommand, WorkedExampleReportsTheForcesWorkedOutByHand) {
    auto t = WorkedExample();
    ScratchDir dir;
    RunSolveCommand(*t, dir.path().string());
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Gorva.tex", "Gorva.txt"}));

    const std::vector<std::string> text = {
        "",
        " Нагрузки:",
        "УЗЕЛ 2: F=10.000, Alf=  -90.00",
        "Размеры (м) фермы    и        усилия в стержнях (кН): ",
        "   i   a(i)    h(i)    y(i)   ниж.пояс    стойки  верх.пояс  раскосы    ",
        "   1   3.000   4.000   0.000     0.000    -5.000    -3.750     6.250",
        "   2   3.000   4.000   0.000     0.000     0.000    -3.750     6.250",
        "   3           4.000   0.000               -5.00",
        " РАСКОСЫ: \\, /. ",
        " РЕАКЦИИ ОПОР:",
        "X1=  0.000, Y1=  5.000, Y3=  5.000 (Направляющий угол опорного стержня   90.0)",
    };
    EXPECT_EQ(WithoutSignOfZero(ReadAll(dir / "Gorva.txt"), "-0.000", " 0.000"), FileBytes(text));

    // The document after the picture: both force tables, the loads and the
    // deflection, and the file's end without a line end.
    const std::string heading =
        R"(\begin{tabular}{|c|c|c|c|c|c|c|c|c|c|}\hline)"
        R"(\No &Длина &Высота&Высота& Нижний &Стойки &Верхний &Раскосы\\)"
        R"(    &панели    &ниж.пояса&стойки& пояс & &пояс&\\\hline)";
    const std::string last_post_left = R"( &              &             &             &                 &)";
    const std::string last_post_right = R"(&                        &            \\ )";
    const std::vector<std::string> tail = {
        R"(\vskip23mm Усилия в стержнях фермы\vskip5mm )" + heading +
            R"(1 &   3.00&  0.00&  4.00&0.0000&-5.0000&-3.7500&6.2500\\ )",
        R"(2 &   3.00&  0.00&  4.00&0.0000&0.0000&-3.7500&6.2500\\ )",
        last_post_left + "-5.0000" + last_post_right,
        R"(\hline\end{tabular}\vskip3mm Вычисляем прогиб узла 2\\ )",
        R"(\vskip23mm Усилия в стержнях фермы от единичной нагрузки \vskip5mm )" + heading +
            R"(1 &   3.00&  0.00&  4.00&0.0000&-0.5000&-0.3750&0.6250\\ )",
        R"(2 &   3.00&  0.00&  4.00&0.0000&0.0000&-0.3750&0.6250\\ )",
        last_post_left + "-0.5000" + last_post_right,
        R"(\hline\end{tabular}\vskip3mm Нагрузки: \vskip3mm\noindent УЗЕЛ 2, $F = 10.000, \alpha=  -90.00$\\)",
        "Прогиб   67.500/EF",
        R"( \end{document} )",
    };
    const std::vector<std::string> tail_cp = CpEach(tail);
    const auto lines = SplitLines(WithoutSignOfZero(ReadAll(dir / "Gorva.tex"), "-0.0000", "0.0000"));
    ASSERT_GT(lines.size(), tail_cp.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(tail_cp.size()), lines.end()), tail_cp);
    EXPECT_EQ(lines[lines.size() - tail_cp.size() - 1].substr(lines[lines.size() - tail_cp.size() - 1].size() - 13),
              R"(\end{picture})");
}

// The short panel is a detail of the drawing: the truss solves, and both
// reports are written whole.
TEST(SolveCommand, AShortPanelThatTheTexPictureCannotResolveStillReports) {
    auto t = testing::ShortPanelTruss();
    ScratchDir dir;
    RunSolveCommand(*t, dir.path().string());
    const auto tex = SplitLines(ReadAll(dir / "Gorva.tex"));
    EXPECT_EQ(tex.back(), R"( \end{document} )");
    const auto text = SplitLines(ReadAll(dir / "Gorva.txt"));
    ASSERT_GT(text.size(), 8u);
    EXPECT_EQ(text[6].substr(0, 12), "   2   0.010");  // panel 2, after the loads, two headings and panel 1
    // The load of 10 at node 2 goes to the supports as 10 * (9 - 4.5) / 9 and 10 * 4.5 / 9.
    EXPECT_NEAR(t->Solution[t->EqCount - 1][1].ToDouble(), 5, 1e-6);
    EXPECT_NEAR(t->Solution[t->EqCount][1].ToDouble(), 5, 1e-6);
}

// A report whose name is a FIFO that nobody reads is refused at once, not
// waited on.
TEST(SolveCommand, ReportOnAFifoWithoutAReaderFailsAtOnce) {
    for (const char* fifo : {"Gorva.tex", "Gorva.txt"}) {
        SCOPED_TRACE(fifo);
        ScratchDir dir;
        ASSERT_EQ(::mkfifo((dir / fifo).c_str(), 0666), 0);
        auto t = WorkedExample();
        EXPECT_EQ(testing::RunErrorText([&] { RunSolveCommand(*t, dir.path().string()); }),
                  "I/O error 5\nФайл: " + (dir / fifo) + " — канал никто не читает");
    }
}

// A report that cannot be written is named after the run time's text; the
// report before it is written, the one after it is not.
TEST(SolveCommand, ReportThatCannotBeWrittenIsNamed) {
    for (const char* blocked : {"Gorva.tex", "Gorva.txt"}) {
        SCOPED_TRACE(blocked);
        ScratchDir dir;
        std::filesystem::create_directory(dir / blocked);  // a folder where the report should go
        auto t = WorkedExample();
        const std::string text = testing::RunErrorText([&] { RunSolveCommand(*t, dir.path().string()); });
        const std::size_t second = text.find('\n');
        ASSERT_NE(second, std::string::npos) << text;
        EXPECT_EQ(text.substr(0, 10), "I/O error ");
        EXPECT_EQ(text.substr(second), "\nФайл: " + (dir / blocked) + " — это папка");
        EXPECT_EQ(std::filesystem::is_regular_file(dir / "Gorva.tex"), std::string(blocked) == "Gorva.txt");
    }
}

// The solve fails before either report is begun.
TEST(SolveCommand, ZeroLengthBarEndsTheCommandBeforeAnyReport) {
    ScratchDir dir;
    auto t = WorkedExample();
    t->a[1] = 0;
    EXPECT_EQ(testing::RunErrorText([&] { RunSolveCommand(*t, dir.path().string()); }),
              "Invalid floating point operation\nстержень нулевой длины: нижний пояс панели 1");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace gorva
