// The batch command, run as the program it is.
#ifdef GORVA_BATCH_PATH

#include <gtest/gtest.h>

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <dlfcn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/influence.h"
#include "analysis/solve.h"
#include "analysis/unknowns.h"
#include "draw/truss_fit.h"
#include "file_test_util.h"
#include "files/data_file.h"
#include "files/influence_table.h"
#include "files/text_report.h"
#include "model/shapes.h"
#include "model/truss_data.h"
#include "rtl/errors.h"
#include "rtl/numtext.h"
#include "tex/tex_report.h"
#include "test_models.h"

namespace gorva {
namespace {

using json = nlohmann::ordered_json;  // keeps the order of the keys as written
using testing::ReadAll;
using testing::ScratchDir;
using testing::StartUpModel;
using testing::WriteAll;

struct BatchRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Shell text around the command: what runs before it (limits, another user,
// the environment), what follows its arguments unquoted, where its stdout
// goes, and the program (a copy of gorva-batch, or gorva-batch itself).
struct Shell {
    std::string before;
    std::string after;
    std::string stdout_to = ".out";
    std::string program = GORVA_BATCH_PATH;
};

Shell WithEnvironment(const std::string& settings) {
    Shell shell;
    shell.before = settings;
    return shell;
}

Shell OtherProgram(const std::string& path) {
    Shell shell;
    shell.program = path;
    return shell;
}

// Runs gorva-batch with `args` in the folder `cwd` (by bash; a run that takes
// over 20 s is stopped and gives status 124).
BatchRun RunBatch(const ScratchDir& cwd, const std::vector<std::string>& args, const Shell& shell = {}) {
    std::string cmd = "cd " + Quoted(cwd.path().string()) + " && " + shell.before + " timeout 20 " +
                      Quoted(shell.program);
    for (const auto& a : args) cmd += " " + Quoted(a);
    cmd += " " + shell.after + " >" + shell.stdout_to + " 2>.err";
    cmd = "bash -c " + Quoted(cmd);
    const int rc = std::system(cmd.c_str());
    BatchRun r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = ReadAll(cwd / ".out");
    r.err = ReadAll(cwd / ".err");
    std::filesystem::remove(cwd / ".out");
    std::filesystem::remove(cwd / ".err");
    return r;
}

std::vector<json> JsonLines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

const std::string kBadTruss = "10\r\n9\r\ntitle\r\n3\r\n3\r\n3\r\n3,5\r\n";

TEST(BatchCommand, WrongUsageExitsWithTwoAndHelp) {
    ScratchDir dir;
    WriteAll(dir / "a.txt", "");
    WriteAll(dir / "b.txt", "");
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"--frobnicate", "a.txt"},
        {"--save", "s.txt", "a.txt", "b.txt"},
        {"--default", "a.txt"},
        {"--out"},
    };
    for (const auto& args : wrong) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const BatchRun r = RunBatch(dir, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--json"), std::string::npos) << "the help lists the options: " << r.err;
        EXPECT_EQ(r.out, "");
    }
    const BatchRun help = RunBatch(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--default"), std::string::npos);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.txt", "b.txt"})) << "nothing was written";
}

// The picture needs the windows' drawing; a build without windows refuses it.
TEST(BatchCommand, PictureIsTheScreenDrawingOrRefusedWithoutWindows) {
    ScratchDir dir;
    const BatchRun r = RunBatch(dir, {"--picture", "--default"});
#ifdef GORVA_BATCH_HAS_PICTURE
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Gorva.tex", "Gorva.txt", "Truss.jpg"}));
    // As large as the main window's paint box at start-up.
    std::FILE* f = std::fopen((dir / "Truss.jpg").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(cinfo.image_width, 632u);
    EXPECT_EQ(cinfo.image_height, 341u);
    EXPECT_EQ(cinfo.num_components, 3);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
#else
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--picture"), std::string::npos);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{});
#endif
}

// The vector picture and the PDF report come through the same module as the
// picture; a failure names the file, and a build without windows refuses
// both before anything is written.
TEST(BatchCommand, SvgAndPdfOrRefusedWithoutWindows) {
    ScratchDir dir;
    const BatchRun r = RunBatch(dir, {"--svg", "--pdf", "--default"});
#ifdef GORVA_BATCH_HAS_PICTURE
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Gorva.pdf", "Gorva.tex", "Gorva.txt", "Truss.svg"}));
    const std::string pdf = ReadAll(dir / "Gorva.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);
    // The window's picture: 632 x 341 pixels.
    EXPECT_NE(ReadAll(dir / "Truss.svg").find(R"(viewBox="0 0 632 341")"), std::string::npos);

    std::filesystem::create_directories(dir / "out/Gorva.pdf");  // a folder where the report should go
    const BatchRun blocked = RunBatch(dir, {"--pdf", "--out", "out", "--default"});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("; Файл: out/Gorva.pdf"), std::string::npos) << blocked.err;
#else
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--svg"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--pdf"), std::string::npos) << r.err;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{});
#endif
}

// Qt is loaded only for an output that needs it: the loader's own account
// of the files it maps names no Qt library without --picture.
TEST(BatchCommand, QtIsLoadedOnlyForThePicture) {
    ScratchDir dir;
    const BatchRun plain = RunBatch(dir, {"--default", "--json"}, WithEnvironment("LD_DEBUG=files"));
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_NE(plain.err.find("libstdc++"), std::string::npos) << "LD_DEBUG gave no account";
    EXPECT_EQ(plain.err.find("libQt6"), std::string::npos);
    EXPECT_EQ(plain.err.find("gorva_qt_outputs"), std::string::npos);
#ifdef GORVA_BATCH_HAS_PICTURE
    const BatchRun picture = RunBatch(dir, {"--default", "--picture"}, WithEnvironment("LD_DEBUG=files"));
    ASSERT_EQ(picture.status, 0) << picture.err;
    EXPECT_NE(picture.err.find("gorva_qt_outputs"), std::string::npos);
    EXPECT_NE(picture.err.find("libQt6Gui"), std::string::npos);
#endif
}

#ifdef GORVA_BATCH_HAS_PICTURE

// The module keeps one Qt application for the whole run: the pictures of
// several files are those of each file alone.
TEST(BatchCommand, PicturesOfSeveralFilesAreThoseOfEachAlone) {
    ScratchDir dir;
    auto t = StartUpModel();
    WriteAll(dir / "a.txt", TrussFileText(*t));
    t->N = 4;  // a truss of another picture
    t->SupportB = 5;
    t->Np = 2;
    WriteAll(dir / "b.txt", TrussFileText(*t));
    const BatchRun both = RunBatch(dir, {"--picture", "--out", "both", "a.txt", "b.txt"});
    ASSERT_EQ(both.status, 0) << both.err;
    for (const char* name : {"a", "b"}) {
        const std::string alone = std::string("alone-") + name;
        const BatchRun r = RunBatch(dir, {"--picture", "--out", alone, std::string(name) + ".txt"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string picture = ReadAll(dir / (alone + "/Truss.jpg"));
        EXPECT_GT(picture.size(), 1000u) << name;
        EXPECT_EQ(ReadAll(dir / ("both/" + std::string(name) + "/Truss.jpg")), picture) << name;
    }
    EXPECT_NE(ReadAll(dir / "alone-a/Truss.jpg"), ReadAll(dir / "alone-b/Truss.jpg"));
}

// A copy of the program finds the module where an installation puts it,
// relative to the program; a link to the program finds it as well.
TEST(BatchCommand, PictureModuleIsFoundWhereInstalled) {
    ScratchDir dir;
    const std::filesystem::path bin = dir.path() / "prefix/bin";
    const std::filesystem::path lib = bin / GORVA_QT_OUTPUTS_INSTALLED_DIR;
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(lib);
    std::filesystem::copy_file(GORVA_BATCH_PATH, bin / "gorva-batch");
    std::filesystem::copy_file(GORVA_QT_OUTPUTS_PATH, lib / std::filesystem::path(GORVA_QT_OUTPUTS_PATH).filename());
    std::filesystem::create_symlink(bin / "gorva-batch", dir.path() / "link");

    const BatchRun built = RunBatch(dir, {"--picture", "--default", "--out", "built"});
    ASSERT_EQ(built.status, 0) << built.err;
    for (const std::string& program : {(bin / "gorva-batch").string(), (dir.path() / "link").string()}) {
        SCOPED_TRACE(program);
        const BatchRun r = RunBatch(dir, {"--picture", "--default", "--out", "installed"}, OtherProgram(program));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadAll(dir / "installed/Truss.jpg"), ReadAll(dir / "built/Truss.jpg"));
    }
}

// A module that is missing, is no library, or is another library stops the
// run before anything is written, with exit status 1 and the reason.
TEST(BatchCommand, PictureWithoutAWorkingModuleFailsBeforeAnyReport) {
    Dl_info jpeg{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&jpeg_std_error), &jpeg), 0);
    const std::string module_name = std::filesystem::path(GORVA_QT_OUTPUTS_PATH).filename();
    const struct {
        const char* what;
        const char* module_from;  // copied beside the program; nullptr: none
        const char* reason;
    } cases[] = {
        {"missing", nullptr, "нет модуля"},
        {"not a library", "/dev/null", "не загружается"},
        {"another library", jpeg.dli_fname, "не подходит"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::filesystem::path bin = dir.path() / "bin";
        std::filesystem::create_directories(bin);
        std::filesystem::copy_file(GORVA_BATCH_PATH, bin / "gorva-batch");
        if (c.module_from != nullptr) {
            if (std::string(c.module_from) == "/dev/null")
                WriteAll((bin / module_name).string(), "");
            else
                std::filesystem::copy_file(c.module_from, bin / module_name);
        }
        const BatchRun r =
            RunBatch(dir, {"--picture", "--json", "--out", "out", "--default"}, OtherProgram((bin / "gorva-batch").string()));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("--picture"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(module_name), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"bin"}) << "nothing was written";
    }
}

#endif  // GORVA_BATCH_HAS_PICTURE

TEST(BatchCommand, FailingFilesGiveErrorObjectsAndExitOne) {
    ScratchDir dir;
    WriteAll(dir / "bad.txt", kBadTruss);
    const BatchRun r = RunBatch(dir, {"--json", "missing.txt", "bad.txt"});
    EXPECT_EQ(r.status, 1);
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], json({{"file", "missing.txt"},
                              {"error", "Файл missing.txt: не удаётся прочитать — нет такого файла или папки"}}));
    EXPECT_EQ(lines[1], json({{"file", "bad.txt"}, {"error", "Файл bad.txt, строка 7: \"3,5\" — не число"}}));
    EXPECT_NE(r.err.find("Файл missing.txt: не удаётся прочитать"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Файл bad.txt, строка 7"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "missing")) << "no report folder for a file that failed";
}

TEST(BatchCommand, SaveWritesTheModelAsTheDrawingLeavesIt) {
    ScratchDir dir;
    // Three panels, a post of height 0 and support B beyond the last node.
    WriteAll(dir / "in.txt",
             "3\r\n1\r\nt\r\n3\r\n3\r\n3\r\n/\r\n/\r\n/\r\nt\r\n 1 0\r\n 0 0\r\n 1 0\r\n 1 0\r\nt\r\n"
             " 2 -90 10\r\nt\r\n 1 9 90\r\n");
    const BatchRun r = RunBatch(dir, {"--save", "out.txt", "in.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    auto expected = std::make_unique<TrussData>();
    SetDefaultModel(*expected);
    expected->N = 3;
    expected->Np = 1;
    for (int i = 1; i <= 4; ++i) { expected->h[i] = i == 2 ? 0.0001L : 1; expected->y[i] = 0; }
    expected->LoadNode[1] = 2;
    expected->SupportA = 1;
    expected->SupportB = 4;
    EXPECT_EQ(ReadAll(dir / "out.txt"), TrussFileText(*expected));
}

TEST(BatchCommand, JsonOfTheStartUpTrussGivesTheStoredValuesExactly) {
    ScratchDir dir;
    const BatchRun r = RunBatch(dir, {"--default", "--json", "--out", "reports"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u);
    const json& j = lines[0];

    std::vector<std::string> keys;
    for (const auto& item : j.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "N", "Np", "DeflNode", "forces", "reactions",
                                              "unit_forces", "Delta"}));
    EXPECT_TRUE(j["file"].is_null());
    EXPECT_EQ(j["N"], 10);
    EXPECT_EQ(j["Np"], 9);
    EXPECT_EQ(j["DeflNode"], 5);

    // Nine loads of 10 down, symmetric about node 6 on supports 1 and 11.
    const double xa = j["reactions"]["Xa"], ya = j["reactions"]["Ya"], yb = j["reactions"]["Yb"];
    EXPECT_NEAR(xa, 0, 1e-9);
    EXPECT_NEAR(ya, 45, 1e-9);
    EXPECT_NEAR(yb, 45, 1e-9);

    // Every number is the stored Real48 itself, not a rounded text of it.
    auto t = StartUpModel();
    SolveTruss(*t);
    const int n = 10;
    const std::vector<std::pair<const char*, int>> groups = {
        {"lower", 1}, {"posts", n + 1}, {"upper", 2 * n + 2}, {"diagonals", 3 * n + 2}};
    for (const auto& [name, first] : groups) {
        const std::size_t count = std::string(name) == "posts" ? n + 1 : n;
        ASSERT_EQ(j["forces"][name].size(), count) << name;
        ASSERT_EQ(j["unit_forces"][name].size(), count) << name;
        for (std::size_t i = 0; i < count; ++i) {
            const int k = first + static_cast<int>(i);
            EXPECT_EQ(j["forces"][name][i].get<double>(), t->Solution[k][1].ToDouble()) << name << " " << i;
            EXPECT_EQ(j["unit_forces"][name][i].get<double>(), t->Solution[k][2].ToDouble()) << name << " " << i;
        }
    }
    EXPECT_EQ(ya, t->Solution[4 * n + 3][1].ToDouble());
    EXPECT_EQ(j["Delta"].get<double>(), t->Delta.ToDouble());

    WriteTextReport(*t, dir / "expected.txt");
    EXPECT_EQ(ReadAll(dir / "reports/Gorva.txt"), ReadAll(dir / "expected.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "reports/Gorva.tex"));
}

// The worked example: the worksheet lands beside the reports, and its sum is
// the deflection, 67.5.
TEST(BatchCommand, WorksheetIsWrittenBesideTheReports) {
    ScratchDir dir;
    WriteAll(dir / "two.txt", TrussFileText(*testing::WorkedExample()));
    const BatchRun r = RunBatch(dir, {"--worksheet", "--out", "reports", "two.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "two.txt: Gorva.tex, Gorva.txt, Worksheet.csv -> reports\n");
    const std::string csv = ReadAll(dir / "reports/Worksheet.csv");
    const std::vector<std::string> lines = testing::SplitLines(csv);
    ASSERT_EQ(lines.size(), 12u) << csv;  // header, 9 bars, sum, and nothing after the last line end
    EXPECT_EQ(lines[0], "bar,L,S,s,SsL");
    EXPECT_EQ(lines[4], "раскос панели 1,5,6.25,0.625,19.53125");
    ASSERT_EQ(lines[10].rfind("sum,,,,", 0), 0u) << lines[10];
    EXPECT_NEAR(std::strtod(lines[10].c_str() + 7, nullptr), 67.5, 1e-9);
    EXPECT_TRUE(std::filesystem::exists(dir / "reports/Gorva.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Worksheet.csv"));
}

TEST(BatchCommand, SeveralFilesGetAFolderEachAndAFailureStopsNoOther) {
    ScratchDir dir;
    auto t = StartUpModel();
    std::filesystem::create_directories(dir.path() / "a");
    std::filesystem::create_directories(dir.path() / "b");
    WriteAll(dir / "a/t.txt", TrussFileText(*t));
    t->LoadForce[1] = 20;
    WriteAll(dir / "b/t.txt", TrussFileText(*t));
    WriteAll(dir / "bad.txt", kBadTruss);

    const BatchRun r = RunBatch(dir, {"--json", "--out", "out", "a/t.txt", "bad.txt", "b/t.txt"});
    EXPECT_EQ(r.status, 1);
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["file"], "a/t.txt");
    EXPECT_TRUE(lines[1].contains("error"));
    EXPECT_EQ(lines[2]["file"], "b/t.txt");
    // 10 more at node 2 raise the reactions' sum from 90 to 100.
    EXPECT_NEAR(lines[0]["reactions"]["Ya"].get<double>() + lines[0]["reactions"]["Yb"].get<double>(), 90, 1e-9);
    EXPECT_NEAR(lines[2]["reactions"]["Ya"].get<double>() + lines[2]["reactions"]["Yb"].get<double>(), 100, 1e-9);
    EXPECT_TRUE(std::filesystem::exists(dir / "out/t/Gorva.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out/t-2/Gorva.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out/t-2/Gorva.tex"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out/bad"));
}

// --influence: "Influence.csv" beside the reports and the lines in the JSON
// line, every number as the core computes it. The start-up truss has ten
// panels of 3 on supports 1 and 11 with a vertical rod at B, so the
// reactions' lines are 1 - x/30 and x/30, each of area 15.
TEST(BatchCommand, InfluenceWritesTheCsvAndTheLinesOfTheJson) {
    ScratchDir dir;
    const BatchRun r =
        RunBatch(dir, {"--default", "--json", "--influence", "upper", "--live", "2", "--force", "3", "--out", "r"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"Gorva.tex", "Gorva.txt", "Influence.csv"})
        EXPECT_TRUE(std::filesystem::exists(dir / (std::string("r/") + name))) << name << " beside the reports";
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0].contains("influence"));
    const json& inf = lines[0]["influence"];

    std::vector<std::string> keys;
    for (const auto& item : inf.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"chord", "nodes", "x", "ordinates", "areas", "design"}));
    EXPECT_EQ(inf["chord"], "upper");
    for (int p = 0; p <= 10; ++p) {
        EXPECT_EQ(inf["nodes"][p], 12 + p);
        EXPECT_EQ(inf["x"][p], 3.0 * p);
        const double x = 3.0 * p;
        EXPECT_NEAR(inf["ordinates"]["Ya"][p].get<double>(), 1 - x / 30, 1e-9);
        EXPECT_NEAR(inf["ordinates"]["Yb"][p].get<double>(), x / 30, 1e-9);
    }
    EXPECT_NEAR(inf["areas"]["Ya"][0].get<double>(), 15, 1e-9);
    EXPECT_NEAR(inf["areas"]["Yb"][0].get<double>(), 15, 1e-9);
    EXPECT_EQ(inf["design"]["q"], 2.0);
    EXPECT_EQ(inf["design"]["P"], 3.0);
    EXPECT_EQ(inf["design"]["Yb"]["P_max_node"], 22);
    // Yb never goes below 0, and Xa is 0 everywhere under vertical loads:
    // P stays off the truss, and the node is null.
    EXPECT_TRUE(inf["design"]["Yb"]["P_min_node"].is_null());
    EXPECT_TRUE(inf["design"]["Xa"]["P_max_node"].is_null());
    EXPECT_TRUE(inf["design"]["Xa"]["P_min_node"].is_null());

    auto t = StartUpModel();
    auto expected = std::make_unique<InfluenceLines>();
    ComputeInfluence(*t, LoadedChord::kUpper, *expected);
    const int n = 10;
    const std::vector<std::pair<const char*, int>> groups = {
        {"lower", 1}, {"posts", n + 1}, {"upper", 2 * n + 2}, {"diagonals", 3 * n + 2}};
    auto check = [&](const json& ordinates, const json& areas, const json& design, int k) {
        ASSERT_EQ(ordinates.size(), 11u) << BarName(k, n);
        for (int p = 1; p <= 11; ++p) EXPECT_EQ(ordinates[p - 1].get<double>(), expected->Eta[k][p].ToDouble());
        EXPECT_EQ(areas, json::array({expected->AreaPos[k], expected->AreaNeg[k]})) << BarName(k, n);
        const DesignForces d = Design(*expected, k, 2, 3);
        auto node = [](int v) { return v == 0 ? json(nullptr) : json(v); };
        EXPECT_EQ(design, json({{"dead", d.Dead}, {"q_max", d.QMax}, {"q_min", d.QMin}, {"P_max", d.PMax},
                                {"P_max_node", node(d.PMaxNode)}, {"P_min", d.PMin},
                                {"P_min_node", node(d.PMinNode)}}))
            << BarName(k, n);
    };
    for (const auto& [name, first] : groups) {
        const std::size_t count = std::string(name) == "posts" ? n + 1 : n;
        ASSERT_EQ(inf["ordinates"][name].size(), count) << name;
        for (std::size_t i = 0; i < count; ++i) {
            const int k = first + static_cast<int>(i);
            check(inf["ordinates"][name][i], inf["areas"][name][i], inf["design"][name][i], k);
        }
    }
    const std::pair<const char*, int> reactions[] = {{"Xa", 4 * n + 2}, {"Ya", 4 * n + 3}, {"Yb", 4 * n + 4}};
    for (const auto& [name, k] : reactions) check(inf["ordinates"][name], inf["areas"][name], inf["design"][name], k);
    EXPECT_EQ(ReadAll(dir / "r/Influence.csv"), InfluenceCsv(*expected, 2, 3));
}

TEST(BatchCommand, InfluenceOptionsAreCheckedBeforeAnythingIsWritten) {
    ScratchDir dir;
    const std::vector<std::vector<std::string>> wrong = {
        {"--default", "--influence", "middle"},
        {"--default", "--live", "2"},
        {"--default", "--force", "2"},
        {"--default", "--influence", "lower", "--live", "much"},
    };
    for (const auto& args : wrong) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const BatchRun r = RunBatch(dir, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--influence"), std::string::npos) << "the help lists the options: " << r.err;
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{}) << "nothing was written";
    // Without --json, the line names the file too.
    const BatchRun r = RunBatch(dir, {"--default", "--influence", "lower"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "--default: Gorva.tex, Gorva.txt, Influence.csv -> .\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Gorva.tex", "Gorva.txt", "Influence.csv"}));
}

// --shape and --symmetric: the window's commands on the truss read, in the
// order of the command line, before the solve. Each run must give the data
// file and the reports of the same core commands applied in the same order.
// The CSV's rows split into their fields.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}

// Every node once, where the model puts it; the supports hold their nodes;
// and the displacements fit the bars: each bar's change of length,
// (Δu·dx + Δv·dy)/L from its two nodes, is S·L of its force. The JSON line
// carries the same numbers.
TEST(BatchCommand, DisplacementsAreWhereTheBarsStretch) {
    ScratchDir dir;
    auto t = StartUpModel();
    t->SupportAngle = 60;  // support B slides along a slope, not along x
    WriteAll(dir / "in.txt", TrussFileText(*t));
    const BatchRun r = RunBatch(dir, {"--displacements", "--json", "in.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Displacements.csv", "Gorva.tex", "Gorva.txt", "in.txt"}));

    NormalizeLikeDrawing(*t);
    SolveTruss(*t);
    const Unknowns u(t->N);
    const auto rows = CsvRows(ReadAll(dir / "Displacements.csv"));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(u.NodeCount() + 1));
    EXPECT_EQ(rows[0], (std::vector<std::string>{"node", "x", "y", "u", "v"}));
    std::vector<long double> x(u.NodeCount() + 1), y(x.size()), du(x.size()), dv(x.size());
    long double along = 0;
    for (int m = 1; m <= u.NodeCount(); ++m) {
        SCOPED_TRACE(m);
        const auto& row = rows[m];
        ASSERT_EQ(row.size(), 5u);
        EXPECT_EQ(row[0], std::to_string(m));
        x[m] = std::stod(row[1]);
        y[m] = std::stod(row[2]);
        du[m] = std::stod(row[3]);
        dv[m] = std::stod(row[4]);
    }
    for (int j = 1; j <= t->N + 1; ++j) {
        EXPECT_DOUBLE_EQ(static_cast<double>(x[u.LowerNode(j)]), static_cast<double>(along));
        EXPECT_DOUBLE_EQ(static_cast<double>(x[u.UpperNode(j)]), static_cast<double>(along));
        EXPECT_DOUBLE_EQ(static_cast<double>(y[u.LowerNode(j)]), static_cast<double>(t->y[j]));
        EXPECT_DOUBLE_EQ(static_cast<double>(y[u.UpperNode(j)]),
                         static_cast<double>(static_cast<long double>(t->y[j]) + t->h[j]));
        if (j <= t->N) along += static_cast<long double>(t->a[j]);
    }

    long double largest = 0;
    for (int k = 1; k <= u.BarCount(); ++k)
        largest = std::max(largest, std::fabs(static_cast<long double>(t->Solution[k][1]) * t->BarLength[k]));
    const long double tolerance = 1e-9L * largest;
    for (int k = 1; k <= u.BarCount(); ++k) {
        SCOPED_TRACE(BarName(k, t->N));
        int from = 0, to = 0;
        ASSERT_TRUE(BarNodes(*t, k, from, to));
        const long double dx = x[to] - x[from], dy = y[to] - y[from], L = std::hypot(dx, dy);
        const long double stretch = ((du[to] - du[from]) * dx + (dv[to] - dv[from]) * dy) / L;
        EXPECT_NEAR(static_cast<double>(stretch),
                    static_cast<double>(static_cast<long double>(t->Solution[k][1]) * t->BarLength[k]),
                    static_cast<double>(tolerance));
    }
    EXPECT_NEAR(static_cast<double>(du[t->SupportA]), 0, static_cast<double>(tolerance));
    EXPECT_NEAR(static_cast<double>(dv[t->SupportA]), 0, static_cast<double>(tolerance));
    const long double alpha = 60 * kPi / 180;
    EXPECT_NEAR(static_cast<double>(du[t->SupportB] * std::cos(alpha) + dv[t->SupportB] * std::sin(alpha)), 0,
                static_cast<double>(tolerance));
    EXPECT_NEAR(static_cast<double>(-dv[t->DeflNode]), t->Delta.ToDouble(), 1e-9 * std::fabs(t->Delta.ToDouble()));

    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u);
    const json& d = lines[0].at("displacements");
    ASSERT_EQ(d.size(), static_cast<std::size_t>(u.NodeCount()));
    for (int m = 1; m <= u.NodeCount(); ++m) {
        const json& node = d[m - 1];
        EXPECT_EQ(node, json({{"node", m},
                              {"x", std::stod(rows[m][1])},
                              {"y", std::stod(rows[m][2])},
                              {"u", std::stod(rows[m][3])},
                              {"v", std::stod(rows[m][4])}}));
    }
    EXPECT_FALSE(JsonLines(RunBatch(dir, {"--json", "in.txt"}).out)[0].contains("displacements"));
}

// Well formed in the small: the declaration, then elements that close in
// the order they open, one root. Returns the texts of the <text> elements.
std::vector<std::string> SvgTexts(const std::string& svg, bool& well_formed) {
    well_formed = svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0) == 0;
    std::vector<std::string> open, texts;
    int roots = 0;
    for (std::size_t at = svg.find('<', 1); at != std::string::npos; at = svg.find('<', at + 1)) {
        const std::size_t end = svg.find('>', at);
        if (end == std::string::npos) return well_formed = false, texts;
        const std::string tag = svg.substr(at + 1, end - at - 1);
        if (tag.empty()) return well_formed = false, texts;
        if (tag[0] == '/') {
            if (open.empty() || open.back() != tag.substr(1)) return well_formed = false, texts;
            open.pop_back();
            continue;
        }
        const std::string name = tag.substr(0, tag.find_first_of(" />"));
        if (open.empty()) ++roots;
        if (name == "text") {
            const std::size_t close = svg.find("</text>", end);
            if (close == std::string::npos) return well_formed = false, texts;
            texts.push_back(svg.substr(end + 1, close - end - 1));
        }
        if (tag.back() != '/') open.push_back(name);
    }
    well_formed = well_formed && open.empty() && roots == 1;
    return texts;
}

// Every bar whose force is not 0 has its label, as the reports print the
// force (full stop, 3 decimals), among the texts of the file.
TEST(BatchCommand, ForcesSvgLabelsEveryBarThatCarriesAForce) {
    ScratchDir dir;
    const BatchRun r = RunBatch(dir, {"--forces-svg", "--default"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Forces.svg", "Gorva.tex", "Gorva.txt"}));
    bool well_formed = false;
    std::vector<std::string> texts = SvgTexts(ReadAll(dir / "Forces.svg"), well_formed);
    EXPECT_TRUE(well_formed);

    auto t = StartUpModel();
    NormalizeLikeDrawing(*t);
    SolveTruss(*t);
    int labelled = 0;
    for (int k = 1; k <= Unknowns(t->N).BarCount(); ++k) {
        const std::string label = FormatFixed(t->Solution[k][1], 0, 3);
        if (label == "0.000" || label == "-0.000") continue;
        const auto found = std::find(texts.begin(), texts.end(), label);
        ASSERT_NE(found, texts.end()) << BarName(k, t->N) << " " << label;
        texts.erase(found);  // two bars of one force need two labels
        ++labelled;
    }
    EXPECT_GT(labelled, 0);
}

#ifdef GORVA_BATCH_HAS_PICTURE
// The title block given on the command line, and the influence lines with
// --influence, are in the report as a PDF reader reads it.
TEST(BatchCommand, PdfCarriesTheTitleBlockAndTheInfluenceLines) {
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext (poppler-utils)";
    ScratchDir dir;
    const BatchRun r = RunBatch(dir, {"--pdf", "--author", "Петров П. П.", "--group", "ПГС-3", "--variant", "12",
                                      "--influence", "upper", "--default"},
                                WithEnvironment("LC_ALL=C"));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(std::system(("pdftotext -layout " + Quoted(dir / "Gorva.pdf") + " " +
                           Quoted(dir / "Gorva.pdf.txt"))
                              .c_str()),
              0);
    const std::string text = ReadAll(dir / "Gorva.pdf.txt");
    for (const char* part : {"Выполнил: Петров П. П.", "Группа: ПГС-3", "Вариант: 12", "Прогиб узла 5: 5746.464/EF",
                             "Перемещения узлов", "Линии влияния (езда поверху)"})
        EXPECT_NE(text.find(part), std::string::npos) << part;

    const BatchRun alone = RunBatch(dir, {"--author", "Петров", "--default"});
    EXPECT_EQ(alone.status, 2) << "the title block belongs to --pdf";
}
#endif

TEST(BatchCommand, ShapesAndSymmetricAreTheWindowCommandsInCommandLineOrder) {
    // An asymmetric truss: every panel, post and height differs, so that
    // mirroring before or after a shape moves different values.
    auto truss = StartUpModel();
    for (int i = 1; i <= 10; ++i) truss->a[i] = 1 + 0.5L * i;
    for (int i = 1; i <= 11; ++i) { truss->h[i] = 2 + 0.25L * i; truss->y[i] = 0.1L * i; }
    truss->Diag[2] = kBackslash;
    const std::string file = TrussFileText(*truss);

    using Command = std::function<void(TrussData&)>;
    const Command symmetric = [](TrussData& t) { Symmetric(t); };
    struct Case {
        std::vector<std::string> args;
        std::vector<Command> commands;
    };
    const std::vector<Case> cases = {
        {{"--shape", "linear"}, {[](TrussData& t) { ShapeLinear(t); }}},
        {{"--shape", "parabola"}, {[](TrussData& t) { ShapeParabola(t, 1); }}},  // the prompt's "1"
        {{"--shape", "circle"}, {[](TrussData& t) { ShapeCircle(t); }}},
        {{"--shape=mizes: 0.5e1 "}, {[](TrussData& t) { ShapeMizes(t, 5); }}},
        {{"--symmetric"}, {symmetric}},
        {{"--symmetric", "--shape", "parabola:2"}, {symmetric, [](TrussData& t) { ShapeParabola(t, 2); }}},
        {{"--shape", "parabola:2", "--symmetric"}, {[](TrussData& t) { ShapeParabola(t, 2); }, symmetric}},
        {{"--shape", "mizes:-1.5", "--json", "--shape", "circle", "--symmetric"},
         {[](TrussData& t) { ShapeMizes(t, -1.5L); }, [](TrussData& t) { ShapeCircle(t); }, symmetric}},
    };
    std::vector<std::string> saved_files;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ScratchDir dir;
        WriteAll(dir / "in.txt", file);
        std::vector<std::string> args = c.args;
        for (const char* a : {"--save", "saved.txt", "--out", "r", "in.txt"}) args.push_back(a);
        // The window reads the rise with the user's decimal separator: a full stop here.
        const BatchRun r = RunBatch(dir, args, WithEnvironment("LC_ALL=C"));
        ASSERT_EQ(r.status, 0) << r.err;

        auto t = std::make_unique<TrussData>();
        SetDefaultModel(*t);
        ReadTrussText(*t, file, "in.txt");
        NormalizeLikeDrawing(*t);
        for (const Command& command : c.commands) {
            command(*t);
            NormalizeLikeDrawing(*t);  // the boxes are shown and read back
        }
        t->DataFileName = dir / "expected.txt";
        SaveTrussFile(*t);
        EXPECT_EQ(ReadAll(dir / "saved.txt"), ReadAll(dir / "expected.txt"));
        saved_files.push_back(ReadAll(dir / "saved.txt"));
        SolveTruss(*t);
        WriteTextReport(*t, dir / "expected-report.txt");
        WriteTexReport(*t, dir / "expected-report.tex");
        EXPECT_EQ(ReadAll(dir / "r/Gorva.txt"), ReadAll(dir / "expected-report.txt"));
        EXPECT_EQ(ReadAll(dir / "r/Gorva.tex"), ReadAll(dir / "expected-report.tex"));
    }
    // The order counts: mirroring first makes the panels the parabola spans.
    EXPECT_NE(saved_files[5], saved_files[6]);
    EXPECT_NE(saved_files[4], file) << "--symmetric changed the truss";
}

TEST(BatchCommand, BadShapeOrRiseIsWrongUsageAndWritesNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--shape", "oval"}, "oval: нет такой формы"},
        {{"--shape", "Parabola"}, "Parabola: нет такой формы"},
        {{"--shape", "parabola:"}, "'' is not a valid floating point value"},
        {{"--shape", "mizes:abc"}, "'abc' is not a valid floating point value"},
        {{"--shape", "parabola:0x10"}, "'0x10' is not a valid floating point value"},
        {{"--shape", "parabola:inf"}, "'inf' is not a valid floating point value"},
        {{"--shape", "parabola:1e5000"}, "'1e5000' is not a valid floating point value"},
        {{"--shape", "parabola:1,5"}, "'1,5' is not a valid floating point value"},  // a full stop in C
        {{"--shape", "circle:2"}, "circle:2: у формы circle нет подъёма"},
        {{"--shape", "linear:1"}, "у формы linear нет подъёма"},
        {{"--symmetric", "--shape", "linear", "--shape", "mizes:x"}, "'x' is not a valid floating point value"},
        {{"--shape"}, "--shape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ScratchDir dir;
        std::vector<std::string> args = c.args;
        for (const char* a : {"--save", "saved.txt", "--default"}) args.push_back(a);
        const BatchRun r = RunBatch(dir, args, WithEnvironment("LC_ALL=C"));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--shape"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(dir.Names(), std::vector<std::string>{}) << "nothing was written";
    }
}

// q and P are loads: finite numbers >= 0 as the window reads them. Anything
// else is wrong usage, named by its option, before anything is written.
TEST(BatchCommand, MovingLoadsThatAreNotLoadsAreRefused) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"nan", "'nan' is not a valid floating point value"},
        {"inf", "'inf' is not a valid floating point value"},
        {"-inf", "'-inf' is not a valid floating point value"},
        {"1e309", "нагрузка «1e309» слишком велика"},  // a long double, but no double
        {"", "'' is not a valid floating point value"},
        {"0x10", "'0x10' is not a valid floating point value"},
        {"1,5", "'1,5' is not a valid floating point value"},  // a full stop in C
        {"-1", "нагрузка «-1» отрицательна"},
        {"-0.5e-3", "нагрузка «-0.5e-3» отрицательна"},
    };
    for (const char* option : {"--live", "--force"}) {
        for (const auto& [value, message] : cases) {
            SCOPED_TRACE(std::string(option) + " " + value);
            ScratchDir dir;
            const BatchRun r =
                RunBatch(dir, {"--default", "--influence", "lower", option, value}, WithEnvironment("LC_ALL=C"));
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.err.find(std::string(option) + ": " + message), std::string::npos) << r.err;
            EXPECT_EQ(dir.Names(), std::vector<std::string>{}) << "nothing was written";
        }
    }
}

// A load that is one, but whose design forces would pass the largest double
// for this truss: the default truss's Ya line falls from 1 at A to 0 at B
// over the span of 30, an area of 15, and 15 · 1e308 is beyond it. The file
// fails, named with the option, and nothing is written.
TEST(BatchCommand, MovingLoadTooLargeForTheTrussFailsItsFile) {
    ScratchDir dir;
    const BatchRun r =
        RunBatch(dir, {"--default", "--influence", "lower", "--live", "1e308"}, WithEnvironment("LC_ALL=C"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--live: нагрузка «1e308» слишком велика: расчётные усилия не помещаются в числа"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{}) << "nothing was written";
}

std::map<std::string, std::string> FolderBytes(const std::string& folder) {
    std::map<std::string, std::string> bytes;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        bytes[e.path().filename()] = e.is_directory() ? "<folder>" : ReadAll(e.path());
    return bytes;
}

// Every output into `out`; the PDF report only when asked, as it carries the
// time it was made and so differs from run to run.
std::vector<std::string> AllOutputs(const std::string& out, bool pdf = true) {
    std::vector<std::string> args = {"--out", out, "--save", out + "/saved.txt", "--worksheet", "--influence", "lower",
                                     "--displacements", "--forces-svg"};
#ifdef GORVA_BATCH_HAS_PICTURE
    for (const char* a : {"--picture", "--svg"}) args.push_back(a);
    if (pdf) args.push_back("--pdf");
#else
    (void)pdf;
#endif
    return args;
}

// A truss that fails to solve (support B on A: it turns about A) writes
// none of its outputs: the old ones stay byte for byte, nothing is left
// beside them, and a folder made for the outputs goes again.
TEST(BatchCommand, AFailingSolveChangesNoFile) {
    ScratchDir dir;
    auto t = StartUpModel();
    t->SupportB = 1;
    WriteAll(dir / "turning.txt", TrussFileText(*t));
    std::filesystem::create_directory(dir / "out");
    for (const char* name : {"Gorva.tex", "Gorva.txt", "Worksheet.csv", "Influence.csv", "saved.txt", "Truss.jpg",
                             "Truss.svg", "Gorva.pdf", "Displacements.csv", "Forces.svg"})
        WriteAll(dir / (std::string("out/") + name), std::string("old ") + name);
    const auto before = FolderBytes(dir / "out");

    std::vector<std::string> args = AllOutputs("out");
    args.push_back("turning.txt");
    BatchRun r = RunBatch(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Система уравнений вырождена"), std::string::npos) << r.err;
    EXPECT_EQ(FolderBytes(dir / "out"), before);

    args = AllOutputs("new/out");
    args.push_back("turning.txt");
    r = RunBatch(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "new")) << "the folders made for it are gone";
}

// An output whose name is a folder: the message names the file and the
// system's reason as File -> Save does, and no other output is written.
TEST(BatchCommand, AnOutputThatIsAFolderIsNamed) {
    for (const char* name : {"Worksheet.csv", "Influence.csv", "Gorva.tex", "Gorva.txt", "saved.txt",
                             "Displacements.csv", "Forces.svg"}) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        std::filesystem::create_directories(dir / (std::string("out/") + name));
        const BatchRun r = RunBatch(dir, [] {
            auto args = AllOutputs("out");
            args.push_back("--default");
            return args;
        }());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(std::string("--default: I/O error 5; Файл: out/") + name + " — это папка"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"out"});
        EXPECT_EQ(FolderBytes(dir / "out"), (std::map<std::string, std::string>{{name, "<folder>"}}));
    }
}

// On a full disk every output is whole or as it was, byte for byte, and
// nothing is left beside them. A small tmpfs is filled to several degrees,
// so that the run fails at different outputs (or, with room, succeeds).
TEST(BatchCommand, OnAFullDiskEveryOutputIsWholeOrAsItWas) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    ScratchDir whole;  // what a run with room writes
    std::vector<std::string> args = AllOutputs("out", false);
    args.push_back("--default");
    ASSERT_EQ(RunBatch(whole, args).status, 0);
    const auto written = FolderBytes(whole / "out");

    bool some_failed = false;
    for (int free_kb : {0, 4, 8, 12, 16, 24, 40, 64, 128, 512}) {
        SCOPED_TRACE(free_kb);
        ScratchDir dir;
        std::filesystem::create_directory(dir / "disk");
        if (::mount("tmpfs", (dir / "disk").c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted here";
        std::filesystem::create_directory(dir / "disk/out");
        for (const auto& [name, bytes] : written) WriteAll(dir / ("disk/out/" + name), "old " + name);
        const auto before = FolderBytes(dir / "disk/out");
        // Fill the disk, then free what the case leaves.
        {
            std::FILE* f = std::fopen((dir / "disk/filler").c_str(), "wb");
            const std::string block(4096, 'x');
            while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
            }
            std::fclose(f);
            const auto size = std::filesystem::file_size(dir / "disk/filler");
            std::filesystem::resize_file(dir / "disk/filler", size > free_kb * 1024u ? size - free_kb * 1024u : 0);
        }
        std::vector<std::string> run_args = AllOutputs("disk/out", false);
        run_args.push_back("--default");
        const BatchRun r = RunBatch(dir, run_args, WithEnvironment("TMPDIR=/tmp"));
        const auto after = FolderBytes(dir / "disk/out");
        ::umount((dir / "disk").c_str());
        if (r.status == 0) {
            EXPECT_EQ(after, written);
        } else {
            some_failed = true;
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("disk/out/"), std::string::npos) << "names the output: " << r.err;
            EXPECT_EQ(r.err.find(".tmp"), std::string::npos) << "not its hidden name: " << r.err;
            EXPECT_EQ(after, before) << r.err;
        }
    }
    EXPECT_TRUE(some_failed) << "the disk was never full enough";
}

// Runs that write into one folder at once must leave each report whole: the
// batch command writes a report as a new file that then takes the old one's
// name, so a hard link to the old report keeps the old text, and nothing is
// left beside them.
TEST(BatchCommand, ReportsAreReplacedWholeNotOverwritten) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "out");
    WriteAll(dir / "out/Gorva.txt", "old");
    ASSERT_EQ(::link((dir / "out/Gorva.txt").c_str(), (dir / "kept.txt").c_str()), 0);

    const BatchRun r = RunBatch(dir, {"--default", "--out", "out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(dir / "kept.txt"), "old");
    auto t = StartUpModel();
    SolveTruss(*t);
    WriteTextReport(*t, dir / "expected.txt");
    EXPECT_EQ(ReadAll(dir / "out/Gorva.txt"), ReadAll(dir / "expected.txt"));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "out")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Gorva.tex", "Gorva.txt"}));
}

struct TargetCase {
    const char* name;
    std::function<void(const ScratchDir&)> setup;
    std::vector<std::string> args;
    Shell shell;
    int status;
    std::string message;  // a part of stderr; "" when nothing is to be said
    std::function<void(const ScratchDir&)> check;
};

bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Save targets, inputs and outputs that once misled: each run ends at once,
// with its exit status, and a failure names the file that failed on one line.
TEST(BatchCommand, SaveTargetsAndOutputsEndWithTheirStatusAndNameTheFile) {
    auto model = StartUpModel();
    NormalizeLikeDrawing(*model);
    const std::string saved = TrussFileText(*model);
    const std::string long_name = std::string(240, 'a') + ".txt";  // a name may have 255 bytes
    const bool root = ::geteuid() == 0;
    // Root ignores the rights of a folder: the read-only folder is tried as nobody.
    const std::string as_nobody = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    auto mkfifo = [](const ScratchDir& d) { ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0666), 0); };

    const std::vector<TargetCase> cases = {
        {"dangling link",
         [](const ScratchDir& d) { ASSERT_EQ(::symlink("target.txt", (d / "link.txt").c_str()), 0); },
         {"--save", "link.txt", "--default"}, {}, 0, "",
         [&](const ScratchDir& d) {
             EXPECT_TRUE(IsLink(d / "link.txt"));
             EXPECT_EQ(ReadAll(d / "target.txt"), saved);
         }},
        {"link loop",
         [](const ScratchDir& d) {
             ASSERT_EQ(::symlink("loop2", (d / "loop1").c_str()), 0);
             ASSERT_EQ(::symlink("loop1", (d / "loop2").c_str()), 0);
         },
         {"--save", "loop1", "--default"}, {}, 1,
         "--default: I/O error 3; Файл: loop1 — символические ссылки зациклены или их слишком много\n",
         [](const ScratchDir& d) { EXPECT_TRUE(IsLink(d / "loop1")); }},
        {"long name", nullptr, {"--save", long_name, "--default"}, {}, 0, "",
         [&](const ScratchDir& d) {
             EXPECT_EQ(ReadAll(d / long_name), saved);
             EXPECT_EQ(d.Names(), (std::vector<std::string>{"Gorva.tex", "Gorva.txt", long_name}));
         }},
        {"missing folder", nullptr, {"--save", "no/x.txt", "--default"}, {}, 1,
         "--default: I/O error 3; Файл: no/x.txt — нет такого файла или папки\n", nullptr},
        {"FIFO without a reader", mkfifo, {"--save", "fifo", "--default"}, {}, 1,
         "I/O error 5; Файл: fifo — канал никто не читает", nullptr},
        {"FIFO without a writer", mkfifo, {"--json", "fifo"}, {}, 1,
         "fifo: Файл fifo: не удаётся прочитать — в канале нет данных: в него никто не пишет", nullptr},
        {"pipe with a writer", [](const ScratchDir& d) { WriteAll(d / "in.txt", TrussFileText(*StartUpModel())); },
         {"--save", "out.txt"}, {"", "<(cat in.txt)"}, 0, "",
         [&](const ScratchDir& d) { EXPECT_EQ(ReadAll(d / "out.txt"), saved); }},
        {"stdout on /dev/full", nullptr, {"--json", "--default"}, {"", "", "/dev/full"}, 1,
         "gorva-batch: стандартный вывод: не удаётся записать — на устройстве не осталось места\n", nullptr},
        {"help on /dev/full", nullptr, {"--help"}, {"", "", "/dev/full"}, 1, "стандартный вывод", nullptr},
        {"read-only folder with a writable file",
         [](const ScratchDir& d) {
             ASSERT_EQ(::chmod(d.path().c_str(), 0755), 0);
             std::filesystem::create_directory(d / "ro");
             std::filesystem::create_directory(d / "reports");
             WriteAll(d / "ro/t.txt", "old\r\n");
             ASSERT_EQ(::chmod((d / "ro/t.txt").c_str(), 0666), 0);
             ASSERT_EQ(::chmod((d / "ro").c_str(), 0555), 0);
             ASSERT_EQ(::chmod((d / "reports").c_str(), 0777), 0);
         },
         {"--save", "ro/t.txt", "--out", "reports", "--default"}, {as_nobody, "", ".out"}, 0, "",
         [&](const ScratchDir& d) {
             EXPECT_EQ(ReadAll(d / "ro/t.txt"), saved);
             EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d / "ro"), {}), 1);
         }},
        {"report that is a folder",
         [](const ScratchDir& d) { std::filesystem::create_directories(d / "out/Gorva.txt"); },
         {"--out", "out", "--default"}, {}, 1, "; Файл: out/Gorva.txt", nullptr},
        {"report beyond the file size limit", nullptr, {"--default"}, {"ulimit -f 4; trap '' XFSZ;", "", ".out"}, 1,
         "--default: Disk full; Файл: Gorva.tex — файл слишком велик\n", nullptr},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        if (c.setup) c.setup(dir);
        const BatchRun r = RunBatch(dir, c.args, c.shell);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.message.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        if (c.check) c.check(dir);
    }
}

}  // namespace
}  // namespace gorva

#endif  // GORVA_BATCH_PATH
