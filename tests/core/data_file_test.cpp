#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "float80_test_util.h"
#include "file_test_util.h"
#include "files/data_file.h"
#include "model/truss_data.h"
#include "rtl/errors.h"
#include "rtl/textfile.h"
#include "test_models.h"

namespace gorva {
namespace {

using testing::Ext;
using testing::FileBytes;
using testing::ReadAll;
using testing::RunErrorText;
using testing::ScratchDir;
using testing::StartUpModel;
using testing::WriteAll;

// The start-up truss as its file holds it, line by line (UTF-8 here).
std::vector<std::string> StartUpLines() {
    std::vector<std::string> l = {"10", "9", "Длины панелей и диагонали"};
    for (int i = 0; i < 10; ++i) l.push_back("     3.0000");
    for (int i = 0; i < 10; ++i) l.push_back("/");
    l.push_back("Высоты панелей.");
    for (const char* s : {"     1.0000     0.5000", "     2.0000     1.0000", "     3.0000     1.5000",
                          "     4.0000     2.0000", "     5.0000     2.5000", "     6.0000     3.0000",
                          "     5.0000     2.5000", "     4.0000     2.0000", "     3.0000     1.5000",
                          "     2.0000     1.0000", "     1.0000     0.5000"})
        l.push_back(s);
    l.push_back("Нагрузки.");
    for (int node = 2; node <= 9; ++node) l.push_back("        " + std::to_string(node) + "   -90.0000    10.0000");
    l.push_back("       10   -90.0000    10.0000");
    l.push_back("Опоры");
    l.push_back("      1     11  90.00");
    return l;
}

class DataFileTest : public ::testing::Test {
protected:
    // Saves `m` as `name` in the scratch folder and gives back the bytes.
    std::string Save(TrussData& m, const std::string& name = "tmpr.txt") {
        m.DataFileName = dir / name;
        SaveTrussFile(m);
        return ReadAll(dir / name);
    }

    ScratchDir dir;
    std::unique_ptr<TrussData> t = StartUpModel();
};

TEST_F(DataFileTest, StartUpTrussIsWrittenAsTheFortySevenLines) {
    const std::vector<std::string> lines = StartUpLines();
    ASSERT_EQ(lines.size(), 47u);
    EXPECT_EQ(Save(*t), FileBytes(lines));
    // The titles are Windows-1251: "Опоры" is CE EF EE F0 FB.
    EXPECT_NE(ReadAll(dir / "tmpr.txt").find("\r\n\xCE\xEF\xEE\xF0\xFB\r\n"), std::string::npos);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"tmpr.txt"}) << "no temporary file is left behind";
}

TEST_F(DataFileTest, StartUpFileReadsBackAndSavesIdentically) {
    const std::string path = dir / "start.txt";
    WriteAll(path, FileBytes(StartUpLines()));
    auto m = std::make_unique<TrussData>();
    OpenTrussFile(*m, path);

    EXPECT_EQ(m->DataFileName, path);
    EXPECT_EQ(m->N, 10);
    EXPECT_EQ(m->Np, 9);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(m->a[i], Ext(3.0L));
        EXPECT_EQ(m->Diag[i], '/');
    }
    for (int i = 1; i <= 11; ++i) {
        const int s = 6 - std::abs(6 - i);
        EXPECT_EQ(m->h[i], static_cast<Float80>(s)) << i;
        EXPECT_EQ(m->y[i], Ext(0.5L) * s) << i;
    }
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(m->LoadNode[k], k + 1);
        EXPECT_EQ(m->LoadAngle[k], -Ext(90.0L));
        EXPECT_EQ(m->LoadForce[k], Ext(10.0L));
    }
    EXPECT_EQ(m->SupportA, 1);
    EXPECT_EQ(m->SupportB, 11);
    EXPECT_EQ(m->SupportAngle, Ext(90.0L));

    EXPECT_EQ(Save(*m, "again.txt"), FileBytes(StartUpLines()));
}

// A model whose values do not all fit their fields: open, save, open, save
// must give the same file, and the values must survive.
TEST_F(DataFileTest, RoundTripOfValuesWiderThanTheirFields) {
    t->N = 3;
    t->a[1] = Ext(2.5L); t->a[2] = -Ext(12345.6789L); t->a[3] = 4;
    t->Diag[1] = kBackslash; t->Diag[2] = kSlash; t->Diag[3] = kBackslash;
    t->h[1] = 0; t->y[1] = 1000000; t->h[2] = Ext(1.25L); t->y[2] = -Ext(0.5L); t->h[3] = 2; t->y[3] = 0; t->h[4] = 3; t->y[4] = 1;
    t->Np = 2;
    t->LoadNode[1] = 2; t->LoadAngle[1] = -135; t->LoadForce[1] = 1000000;
    t->LoadNode[2] = -123456789; t->LoadAngle[2] = 10000000; t->LoadForce[2] = -Ext(0.25L);
    t->SupportA = 1234567; t->SupportB = 4; t->SupportAngle = -135;

    const std::string first = Save(*t, "first.txt");
    auto m = std::make_unique<TrussData>();
    OpenTrussFile(*m, dir / "first.txt");
    EXPECT_EQ(m->a[2], Real48(-Ext(12345.6789L)));
    EXPECT_EQ(m->y[1], Ext(1000000.0L));
    EXPECT_EQ(m->LoadAngle[1], -Ext(135.0L));
    EXPECT_EQ(m->LoadForce[1], Ext(1000000.0L));
    EXPECT_EQ(m->LoadNode[2], -123456789);
    EXPECT_EQ(m->LoadAngle[2], Ext(10000000.0L));
    EXPECT_EQ(m->SupportA, 1234567);
    EXPECT_EQ(m->SupportAngle, -Ext(135.0L));
    EXPECT_EQ(m->Diag[3], kBackslash);
    EXPECT_EQ(Save(*m, "second.txt"), first);
}

struct FieldCase {
    const char* name;
    std::function<void(TrussData&)> edit;
    int line;                 // 1-based line of the start-up file that changes
    const char* text;         // that line as written
    std::function<void(const TrussData&)> check;  // the value read back
};

TEST_F(DataFileTest, FieldsAreWrittenInTheirFormatsAndReadBack) {
    const std::vector<FieldCase> cases = {
        {"post height 0", [](TrussData& m) { m.h[3] = 0; }, 27, "     0.0000     1.5000",
         [](const TrussData& m) { EXPECT_EQ(m.h[3], Ext(0.0L)); EXPECT_EQ(m.y[3], Ext(1.5L)); }},
        {"support angle 123.456", [](TrussData& m) { m.SupportAngle = Ext(123.456L); }, 47, "      1     11 123.46",
         [](const TrussData& m) { EXPECT_EQ(m.SupportAngle, Real48(Ext(123.46L))); }},
        {"support angle 45.25", [](TrussData& m) { m.SupportAngle = Ext(45.25L); }, 47, "      1     11  45.25",
         [](const TrussData& m) { EXPECT_EQ(m.SupportAngle, Ext(45.25L)); }},
        {"support angle -135 fills its field", [](TrussData& m) { m.SupportAngle = -135; }, 47,
         "      1     11 -135.00", [](const TrussData& m) { EXPECT_EQ(m.SupportAngle, -Ext(135.0L)); }},
        {"support node of 7 digits", [](TrussData& m) { m.SupportB = 1234567; }, 47, "      1 1234567  90.00",
         [](const TrussData& m) { EXPECT_EQ(m.SupportB, 1234567); }},
        {"load force 1000000", [](TrussData& m) { m.LoadForce[1] = 1000000; }, 37,
         "        2   -90.0000 1000000.0000", [](const TrussData& m) { EXPECT_EQ(m.LoadForce[1], Ext(1000000.0L)); }},
        {"load angle of exactly 11 characters", [](TrussData& m) { m.LoadAngle[1] = -Ext(1234.5L); }, 37,
         "        2 -1234.5000    10.0000", [](const TrussData& m) { EXPECT_EQ(m.LoadAngle[1], -Ext(1234.5L)); }},
        {"load node of 9 digits leads its line", [](TrussData& m) { m.LoadNode[1] = -12345678; }, 37,
         "-12345678   -90.0000    10.0000", [](const TrussData& m) { EXPECT_EQ(m.LoadNode[1], -12345678); }},
        {"lower height of 12 characters", [](TrussData& m) { m.y[1] = -Ext(100000.25L); }, 25,
         "     1.0000 -100000.2500", [](const TrussData& m) { EXPECT_EQ(m.y[1], -Ext(100000.25L)); }},
        {"panel length rounded to 4 decimals", [](TrussData& m) { m.a[1] = Ext(2.71828L); }, 4, "     2.7183",
         [](const TrussData& m) { EXPECT_EQ(m.a[1], Real48(Ext(2.7183L))); }},
        {"backslash diagonal", [](TrussData& m) { m.Diag[2] = kBackslash; }, 15, "\\",
         [](const TrussData& m) { EXPECT_EQ(m.Diag[2], kBackslash); }},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = StartUpModel();
        c.edit(*m);
        std::vector<std::string> lines = StartUpLines();
        lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        const std::string written = Save(*m, "case.txt");
        EXPECT_EQ(written, FileBytes(lines));
        auto back = std::make_unique<TrussData>();
        OpenTrussFile(*back, dir / "case.txt");
        c.check(*back);
        EXPECT_EQ(TrussFileText(*back), written);
    }
}

TEST_F(DataFileTest, PostHeightZeroIsStoredAsOneTenThousandthByTheDrawing) {
    t->EqCount = 0;  // the drawing counts the unknowns itself
    t->h[3] = 0;
    t->y[3] = 0;
    NormalizeLikeDrawing(*t);
    EXPECT_EQ(t->h[3], Real48(Ext(0.0001L)));
    EXPECT_EQ(t->y[3], Ext(0.0L)) << "a lower-chord height of 0 stays 0";
    EXPECT_EQ(t->EqCount, 44);
}

TEST_F(DataFileTest, NoPanelsAndNoLoadsAreReadThenClampedToOne) {
    const std::string path = dir / "empty.txt";
    WriteAll(path, FileBytes({"0", "0", "Длины панелей и диагонали", "Высоты панелей.", "     2.0000     0.5000",
                              "Нагрузки.", "Опоры", "      1      2  90.00"}));
    OpenTrussFile(*t, path);
    EXPECT_EQ(t->N, 0);
    EXPECT_EQ(t->Np, 0);
    EXPECT_EQ(t->h[1], Ext(2.0L));
    EXPECT_EQ(t->y[1], Ext(0.5L));
    EXPECT_EQ(t->SupportB, 2);
    // What the file does not reach keeps its value.
    EXPECT_EQ(t->a[1], Ext(3.0L));
    EXPECT_EQ(t->h[2], Ext(2.0L));
    EXPECT_EQ(t->LoadNode[1], 2);

    NormalizeLikeDrawing(*t);
    EXPECT_EQ(t->N, 1);
    EXPECT_EQ(t->Np, 1);
    EXPECT_EQ(t->EqCount, 8);
    // The support boxes are held to the panel count as read (0 panels: node 1).
    EXPECT_EQ(t->SupportA, 1);
    EXPECT_EQ(t->SupportB, 1);
}

TEST_F(DataFileTest, DrawingClampsCountsAndSupports) {
    t->N = 5;  t->Np = 25;  t->SupportA = -3;  t->SupportB = 11;
    NormalizeLikeDrawing(*t);
    EXPECT_EQ(t->Np, 20);
    EXPECT_EQ(t->SupportA, 1);
    EXPECT_EQ(t->SupportB, 6);
    EXPECT_EQ(t->EqCount, 24);
}

// The same file with CR LF, LF alone or CR alone after each line, with an
// empty diagonal line among them.
TEST_F(DataFileTest, CrLfLfAndCrFilesReadAlikeAndErrorsNameTheirLine) {
    std::vector<std::string> lines = StartUpLines();
    lines[4] = "     2.2500";  // a(2)
    lines[14] = "";            // Diag(2): an empty line
    lines[15] = "\\";          // Diag(3)
    lines[46] = "      2     10  45.00";
    std::vector<std::string> bad = lines;
    bad[39] = "        5   -90.0000    1,5";  // load 4 on line 40, after the empty line
    auto with_ends = [](const std::vector<std::string>& l, const std::string& end) {
        std::string s;
        for (const std::string& line : l) s += testing::Cp(line) + end;
        return s;
    };
    auto reference = std::make_unique<TrussData>();
    ReadTrussText(*reference, with_ends(lines, "\r\n"), "reference.txt");
    EXPECT_EQ(reference->a[2], Ext(2.25L));
    EXPECT_EQ(reference->Diag[1], kSlash);
    EXPECT_EQ(reference->Diag[2], '\r') << "an empty line gives CR";
    EXPECT_EQ(reference->Diag[3], kBackslash);
    EXPECT_EQ(reference->Diag[4], kSlash);
    EXPECT_EQ(reference->h[1], Ext(1.0L));
    EXPECT_EQ(reference->LoadForce[9], Ext(10.0L));
    EXPECT_EQ(reference->SupportA, 2);
    EXPECT_EQ(reference->SupportB, 10);
    EXPECT_EQ(reference->SupportAngle, Ext(45.0L));

    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        const std::string path = dir / "truss.txt";
        WriteAll(path, with_ends(lines, end));
        auto m = std::make_unique<TrussData>();
        OpenTrussFile(*m, path);
        EXPECT_EQ(TrussFileText(*m), TrussFileText(*reference));
        EXPECT_EQ(m->Diag[3], kBackslash);

        WriteAll(path, with_ends(bad, end));
        EXPECT_EQ(RunErrorText([&] { OpenTrussFile(*m, path); }),
                  "Файл " + path + ", строка 40: \"1,5\" — не число");
    }
    // The file saved from it reads back the same, its CR diagonal included.
    auto back = std::make_unique<TrussData>();
    ReadTrussText(*back, TrussFileText(*reference), "back.txt");
    EXPECT_EQ(TrussFileText(*back), TrussFileText(*reference));
    EXPECT_EQ(back->Diag[2], '\r');
    EXPECT_EQ(back->Diag[3], kBackslash);
}

struct BadFile {
    const char* name;
    int line;              // the line to replace (0: none)
    const char* text;      // its new text
    int keep_lines;        // cut the file after this many lines (0: all)
    std::string message;   // after "Файл <path>"
};

TEST_F(DataFileTest, FailedOpenNamesFileAndLineAndChangesNothing) {
    const std::vector<BadFile> cases = {
        {"decimal comma", 7, "3,5", 0, ", строка 7: \"3,5\" — не число"},
        {"too many panels", 1, "17", 0, ", строка 1: число панелей 17 — допустимо от 0 до 16"},
        {"negative panels", 1, "-1", 0, ", строка 1: число панелей -1 — допустимо от 0 до 16"},
        {"too many loads", 2, "21", 0, ", строка 2: число нагрузок 21 — допустимо от 0 до 20"},
        {"load node not an integer", 37, "      2.5   -90.0000    10.0000", 0,
         ", строка 37: \"2.5\" — не целое число"},
        {"angle beyond the reals", 47, "      1     11  1e99", 0, ", строка 47: \"1e99\" — число слишком велико"},
        {"ends among the loads", 0, "", 40, ", строка 41: файл кончается раньше строки опор"},
        {"ends among the diagonals", 0, "", 15, ", строка 16: файл кончается раньше строки опор"},
        {"ends before the support line", 0, "", 46, ", строка 47: файл кончается раньше строки опор"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = StartUpLines();
        if (c.line > 0) lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        if (c.keep_lines > 0) lines.resize(static_cast<std::size_t>(c.keep_lines));
        const std::string path = dir / "bad.txt";
        WriteAll(path, FileBytes(lines));

        auto m = StartUpModel();
        m->a[1] = 7;  // differs from the file, so a half-done read would show
        m->DataFileName = "before.txt";
        const std::string before = TrussFileText(*m);
        EXPECT_EQ(RunErrorText([&] { OpenTrussFile(*m, path); }), "Файл " + path + c.message);
        EXPECT_EQ(TrussFileText(*m), before);
        EXPECT_EQ(m->DataFileName, "before.txt");
    }
}

// Open tells why a file cannot be read, in the system's own words, and never
// waits: a FIFO nobody writes into is refused at once.
TEST_F(DataFileTest, UnreadableFileIsNamedWithTheReasonAndChangesNothing) {
    WriteAll(dir / "plain", "x");
    ASSERT_EQ(::symlink("loop2", (dir / "loop1").c_str()), 0);
    ASSERT_EQ(::symlink("loop1", (dir / "loop2").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sock_path = dir / "sock";
    ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
    sock_path.copy(addr.sun_path, sock_path.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);

    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir / "none.txt", "нет такого файла или папки"},
        {dir / "plain/x.txt", "часть пути не является папкой"},
        {dir.path().string(), "это папка"},
        {dir / "loop1", "символические ссылки зациклены или их слишком много"},
        {dir / "fifo", "в канале нет данных: в него никто не пишет"},
        {sock_path, "это сокет, а не файл"},
        {"/dev/null", "устройство не дало данных"},
    };
    const std::string before = TrussFileText(*t);
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(RunErrorText([&] { OpenTrussFile(*t, path); }), "Файл " + path + ": не удаётся прочитать — " + reason);
        EXPECT_EQ(TrussFileText(*t), before);
        EXPECT_EQ(t->DataFileName, kDefaultDataFileName);
    }
    ::close(sock);
}

TEST_F(DataFileTest, ValuesMayStandOnSeveralLinesAndTrailingTextIsIgnored) {
    std::vector<std::string> lines = StartUpLines();
    lines[24] = "     7.0000";            // h(1) alone ...
    lines.insert(lines.begin() + 25, "     0.2500 and a remark");  // ... y(1) on the next line
    WriteAll(dir / "split.txt", FileBytes(lines));
    // A record may run over several lines; what follows its last value on
    // the line is skipped.
    OpenTrussFile(*t, dir / "split.txt");
    EXPECT_EQ(t->h[1], Ext(7.0L));
    EXPECT_EQ(t->y[1], Ext(0.25L));
    EXPECT_EQ(t->h[2], Ext(2.0L));
    EXPECT_EQ(t->SupportB, 11);
}

TEST_F(DataFileTest, SaveIntoAFolderThatCannotExistFailsAndLeavesNoFile) {
    WriteAll(dir / "plain", "not a folder");
    t->DataFileName = dir / "plain/tmpr.txt";
    EXPECT_EQ(RunErrorText([&] { SaveTrussFile(*t); }),
              "I/O error 3\nФайл: " + t->DataFileName + " — часть пути не является папкой");
    t->DataFileName = dir / "missing/tmpr.txt";
    EXPECT_EQ(RunErrorText([&] { SaveTrussFile(*t); }),
              "I/O error 3\nФайл: " + t->DataFileName + " — нет такого файла или папки");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"plain"});
    EXPECT_EQ(ReadAll(dir / "plain"), "not a folder");
}

// A write that fails half way (here: the file size limit, which holds for
// root too) must leave the old file whole and no temporary file behind.
TEST_F(DataFileTest, SaveFailingHalfWayKeepsTheOldFile) {
    const std::string path = dir / "tmpr.txt";
    WriteAll(path, "old contents\r\n");
    t->DataFileName = path;

    struct rlimit old_limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit small = old_limit;
    small.rlim_cur = 100;  // the file is some 700 bytes
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string text = RunErrorText([&] { SaveTrussFile(*t); });
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(text, "Disk full\nФайл: " + path + " — файл слишком велик");
    EXPECT_EQ(ReadAll(path), "old contents\r\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"tmpr.txt"});
}

TEST_F(DataFileTest, SaveReplacesAnOldFileAndKeepsItsRights) {
    const std::string path = dir / "tmpr.txt";
    WriteAll(path, std::string(5000, 'x'));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    t->DataFileName = path;
    SaveTrussFile(*t);
    EXPECT_EQ(ReadAll(path), FileBytes(StartUpLines()));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"tmpr.txt"});
}

// What a save leaves of the file it replaces besides the text: a symbolic
// link stays a link (also one that leads nowhere yet), hard links stay
// links, and a name as long as a name may be is no obstacle.
TEST_F(DataFileTest, SaveKeepsLinksAndTakesAnyValidName) {
    const std::string text = FileBytes(StartUpLines());
    WriteAll(dir / "old.txt", "old\r\n");
    ASSERT_EQ(::symlink("old.txt", (dir / "link.txt").c_str()), 0);
    std::filesystem::create_directory(dir / "sub");
    ASSERT_EQ(::symlink("sub/new.txt", (dir / "dangling.txt").c_str()), 0);
    WriteAll(dir / "hard.txt", "old\r\n");
    ASSERT_EQ(::link((dir / "hard.txt").c_str(), (dir / "hard2.txt").c_str()), 0);
    const std::string long_name = std::string(240, 'a') + ".txt";  // 244 bytes; at most 255 are allowed
    for (const std::string& name : std::vector<std::string>{"link.txt", "dangling.txt", "hard.txt", long_name}) {
        SCOPED_TRACE(name);
        t->DataFileName = dir / name;
        EXPECT_EQ(RunErrorText([&] { SaveTrussFile(*t); }), testing::kNothingRaised);
    }
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::lstat((dir / "dangling.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadAll(dir / "old.txt"), text);
    EXPECT_EQ(ReadAll(dir / "sub/new.txt"), text);
    EXPECT_EQ(ReadAll(dir / "hard2.txt"), text);
    ASSERT_EQ(::stat((dir / "hard.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(ReadAll(dir / long_name), text);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{long_name, "dangling.txt", "hard.txt", "hard2.txt",
                                                     "link.txt", "old.txt", "sub"}))
        << "no temporary file is left behind";

    ASSERT_EQ(::symlink("loop2", (dir / "loop1").c_str()), 0);
    ASSERT_EQ(::symlink("loop1", (dir / "loop2").c_str()), 0);
    t->DataFileName = dir / "loop1";
    EXPECT_EQ(RunErrorText([&] { SaveTrussFile(*t); }),
              "I/O error 3\nФайл: " + t->DataFileName + " — символические ссылки зациклены или их слишком много");
    ASSERT_EQ(::lstat((dir / "loop1").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// Runs `save` in a child process as the user nobody; the text it raised.
// Empty when this process cannot switch users (it is not root).
std::optional<std::string> AsNobody(const std::function<void()>& save) {
    if (::geteuid() != 0) return std::nullopt;
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        std::string text = "could not become nobody";
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0)
            text = RunErrorText(save);
        if (::write(out[1], text.data(), text.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
}

// A rename would give the file a new owner, or cannot happen where no new file
// may be made: such a file is written in place and keeps owner and rights.
TEST_F(DataFileTest, SaveKeepsOwnerAndRightsAndWorksInAReadOnlyFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to save as another user";
    const std::string text = FileBytes(StartUpLines());
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    // Root's file in a folder everyone may write into, saved by nobody.
    WriteAll(dir / "roots.txt", "old\r\n");
    ASSERT_EQ(::chmod((dir / "roots.txt").c_str(), 0666), 0);
    // Nobody's writable file in a folder nobody may write into.
    std::filesystem::create_directory(dir / "ro");
    WriteAll(dir / "ro/t.txt", "old\r\n");
    ASSERT_EQ(::chmod((dir / "ro/t.txt").c_str(), 0646), 0);
    ASSERT_EQ(::chmod((dir / "ro").c_str(), 0555), 0);
    for (const char* name : {"roots.txt", "ro/t.txt"}) {
        SCOPED_TRACE(name);
        t->DataFileName = dir / name;
        EXPECT_EQ(AsNobody([&] { SaveTrussFile(*t); }), std::string(testing::kNothingRaised));
        EXPECT_EQ(ReadAll(dir / name), text);
        struct stat st {};
        ASSERT_EQ(::stat((dir / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, std::string(name) == "roots.txt" ? 0666u : 0646u);
    }
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ro", "roots.txt"}));
    // Root saving nobody's file gives the new file nobody's owner and rights.
    WriteAll(dir / "theirs.txt", "old\r\n");
    ASSERT_EQ(::chown((dir / "theirs.txt").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod((dir / "theirs.txt").c_str(), 0604), 0);
    t->DataFileName = dir / "theirs.txt";
    SaveTrussFile(*t);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "theirs.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(ReadAll(dir / "theirs.txt"), text);
}

// A file its user may not write is refused, as writing it in place would
// refuse it, although the folder would let a new file take its place.
TEST_F(DataFileTest, SaveRefusesAFileItsUserMayNotWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to save as another user";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    WriteAll(dir / "kept.txt", "old\r\n");
    ASSERT_EQ(::chown((dir / "kept.txt").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod((dir / "kept.txt").c_str(), 0444), 0);
    t->DataFileName = dir / "kept.txt";
    EXPECT_EQ(AsNobody([&] { SaveTrussFile(*t); }), "I/O error 5\nФайл: " + t->DataFileName + " — нет доступа");
    EXPECT_EQ(ReadAll(dir / "kept.txt"), "old\r\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"kept.txt"}));
}

// A save killed half way leaves its temporary file; the next save of the
// same file removes it, but neither one that a running save holds nor one of
// another file.
TEST_F(DataFileTest, NextSaveRemovesTheLeftoversOfAKilledSave) {
    auto killed_save = [&](const std::string& name) {
        t->DataFileName = dir / name;
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The write past the limit kills the process, as kill -9 would.
            const rlimit small{100, 100}, no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            ::setrlimit(RLIMIT_FSIZE, &small);
            std::signal(SIGXFSZ, SIG_DFL);
            RunErrorText([&] { SaveTrussFile(*t); });
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
    };
    WriteAll(dir / "tmpr.txt", "old\r\n");
    ASSERT_TRUE(killed_save("tmpr.txt"));
    ASSERT_TRUE(killed_save("other.txt"));
    const std::vector<std::string> left = dir.Names();
    ASSERT_EQ(left.size(), 3u) << "two temporary files, and the file as it was";
    EXPECT_EQ(ReadAll(dir / "tmpr.txt"), "old\r\n");
    const std::string& other_left = left[0];  // ".other.txt.…" sorts first
    const std::string& held = left[1];        // ".tmpr.txt.…"
    ASSERT_EQ(other_left.rfind(".other.txt.", 0), 0u);
    ASSERT_EQ(held.rfind(".tmpr.txt.", 0), 0u);

    // While a save still holds its file (it keeps a lock on it), it stays.
    const int fd = ::open((dir / held).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    t->DataFileName = dir / "tmpr.txt";
    SaveTrussFile(*t);
    EXPECT_EQ(ReadAll(dir / "tmpr.txt"), FileBytes(StartUpLines()));
    EXPECT_EQ(dir.Names(), left);
    ::close(fd);
    SaveTrussFile(*t);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{other_left, "tmpr.txt"}));
}

// A FIFO is written as it is: at once when a reader is there, refused at once
// when none is.
TEST_F(DataFileTest, SaveIntoAFifoNeverWaitsForAReader) {
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    t->DataFileName = fifo;
    EXPECT_EQ(RunErrorText([&] { SaveTrussFile(*t); }), "I/O error 5\nФайл: " + fifo + " — канал никто не читает");

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SaveTrussFile(*t);
    std::string got(8192, '\0');
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    ASSERT_GT(n, 0);
    got.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(got, FileBytes(StartUpLines()));
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(TextFileDiskFull, WriterOnDevFullSaysDiskFull) {
    struct stat st {};
    if (::stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full here";
    EXPECT_EQ(RunErrorText([] {
                  TextFile f;
                  f.Rewrite("/dev/full");
                  for (int i = 0; i < 10; ++i) f.WriteLn("Опоры");
                  f.Close();
              }),
              "Disk full");
    // A save onto a device writes into it and leaves the device in place.
    auto t = StartUpModel();
    t->DataFileName = "/dev/full";
    EXPECT_EQ(RunErrorText([&] { SaveTrussFile(*t); }), "Disk full\nФайл: /dev/full — на устройстве не осталось места");
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
}  // namespace gorva
