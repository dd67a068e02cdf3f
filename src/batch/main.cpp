// gorva-batch: the Solve command without the windows, for many trusses at a
// time and for scripted parameter studies. What it takes and writes is told
// by `gorva-batch --help` (main() below).
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analysis/displacements.h"
#include "analysis/moving_load.h"
#include "analysis/solve.h"
#include "batch/influence_output.h"
#include "analysis/unknowns.h"
#include "batch/qt_outputs.h"
#include "batch/staged_files.h"
#include "draw/svg_canvas.h"
#include "draw/truss_fit.h"
#include "files/data_file.h"
#include "files/displacements_csv.h"
#include "files/influence_table.h"
#include "files/text_report.h"
#include "files/worksheet_csv.h"
#include "model/shapes.h"
#include "model/truss_data.h"
#include "rtl/numtext.h"
#include "rtl/textfile.h"
#include "tex/tex_report.h"
#include "rtl/errors.h"

namespace {

using gorva::TrussData;
using Json = nlohmann::ordered_json;

constexpr const char* kProgram = "gorva-batch";

enum ExitStatus { kAllSolved = 0, kSomeFailed = 1, kWrongUsage = 2 };

// A command of the menus Symmetric and Shape, as --symmetric and --shape give it.
struct ShapeCommand {
    enum Kind { kSymmetric, kLinear, kParabola, kCircle, kMizes } kind;
    long double rise = 1;  // Parabola and Mizes
};

struct Input {
    std::optional<std::string> file;  // none: the start-up truss
    std::string dir;                  // where the reports go; empty: here
};

struct Options {
    std::string out_dir;
    bool json = false;
    std::string save;
    bool picture = false;
    bool svg = false;
    bool pdf = false;
    bool worksheet = false;
    bool displacements = false;
    bool forces_svg = false;
    std::string author, group, variant;  // the PDF's title block
    bool use_default = false;
    std::vector<std::string> files;
    std::vector<ShapeCommand> shapes;  // in the order of the command line
    std::string influence;  // "lower" or "upper"; empty: no influence lines
    std::string live_text = "1";   // q, the moving distributed load, as given
    std::string force_text = "1";  // P, the moving force
    double live = 1;
    double force = 1;
};

// An output that needs Qt: its option, its kind in the module, its file.
struct QtOutput {
    bool Options::*asked;
    const char* option;
    const char* kind;
    const char* file;
};

const QtOutput kQtOutputs[] = {
    {&Options::picture, "--picture", gorva::kJpegOutput, "Truss.jpg"},
    {&Options::svg, "--svg", gorva::kSvgOutput, "Truss.svg"},
    {&Options::pdf, "--pdf", gorva::kPdfOutput, "Gorva.pdf"},
};

// The first output asked for that needs Qt, or nullptr.
const QtOutput* FirstQtOutput(const Options& o) {
    for (const QtOutput& q : kQtOutputs)
        if (o.*q.asked) return &q;
    return nullptr;
}

// Output folders for several files: one per file, named after it, with a
// number added when two files share a name.
std::vector<Input> PlanInputs(const Options& o) {
    std::vector<Input> inputs;
    if (o.use_default) {
        inputs.push_back({std::nullopt, o.out_dir});
        return inputs;
    }
    if (o.files.size() == 1) {
        inputs.push_back({o.files.front(), o.out_dir});
        return inputs;
    }
    const std::filesystem::path base = o.out_dir.empty() ? "." : o.out_dir;
    std::set<std::string> used;
    for (const std::string& f : o.files) {
        std::string stem = std::filesystem::path(f).stem().string();
        if (stem.empty()) stem = "truss";
        std::string name = stem;
        for (int n = 2; used.count(name) != 0; ++n) name = stem + "-" + std::to_string(n);
        used.insert(name);
        inputs.push_back({f, (base / name).string()});
    }
    return inputs;
}

// Forces of one load case by bar group, each group in the order of its
// panels (posts: of their nodes).
Json Forces(const TrussData& t, int c) {
    const int n = t.N;
    const gorva::Unknowns u(n);
    auto group = [&](int (gorva::Unknowns::*unknown)(int) const, int count) {
        Json a = Json::array();
        for (int i = 1; i <= count; ++i) a.push_back(t.Solution[(u.*unknown)(i)][c].ToDouble());
        return a;
    };
    Json f = Json::object();
    f["lower"] = group(&gorva::Unknowns::LowerChord, n);
    f["posts"] = group(&gorva::Unknowns::Post, n + 1);
    f["upper"] = group(&gorva::Unknowns::UpperChord, n);
    f["diagonals"] = group(&gorva::Unknowns::Diagonal, n);
    return f;
}

// A Real48 is held exactly in a double, and the JSON writer gives the
// shortest text that reads back as the same double, so no digit is lost.
Json ResultJson(const Json& file, const TrussData& t) {
    Json j = Json::object();
    j["file"] = file;
    j["N"] = t.N;
    j["Np"] = t.Np;
    j["DeflNode"] = t.DeflNode;
    j["forces"] = Forces(t, 1);
    Json r = Json::object();
    const gorva::Unknowns u(t.N);
    r["Xa"] = t.Solution[u.Xa()][1].ToDouble();
    r["Ya"] = t.Solution[u.Ya()][1].ToDouble();
    r["Yb"] = t.Solution[u.Yb()][1].ToDouble();
    j["reactions"] = r;
    j["unit_forces"] = Forces(t, 2);
    j["Delta"] = t.Delta.ToDouble();
    return j;
}

// The displacements of every node, as "Displacements.csv" gives them.
Json DisplacementsJson(const TrussData& t, const gorva::NodeDisplacements& d) {
    const std::vector<gorva::ModelPoint> nodes = gorva::NodePositions(t);
    Json a = Json::array();
    for (int m = 1; m <= gorva::Unknowns(t.N).NodeCount(); ++m) {
        Json node = Json::object();
        node["node"] = m;
        node["x"] = static_cast<double>(nodes[m].x);
        node["y"] = static_cast<double>(nodes[m].y);
        node["u"] = static_cast<double>(d[m].u);
        node["v"] = static_cast<double>(d[m].v);
        a.push_back(node);
    }
    return a;
}

// A message of the core may run over lines (the run-time text, then the file
// it concerns); on stderr it stays one line, for scripts that read it.
std::string OneLine(std::string text) {
    for (std::size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
    return text;
}

// The first failure of a write to stdout (its errno), or 0. The results are
// what a script runs the command for: lines lost on a full disk fail the run.
int stdout_error = 0;

void FlushStdout() {
    errno = 0;
    if (!std::cout.flush() && stdout_error == 0) stdout_error = errno != 0 ? errno : EIO;
}

// Flushes stdout and stderr; a failed write turns the exit status into a
// failure, with a message while stderr still takes one.
int FinishOutput(int status) {
    FlushStdout();
    if (std::ferror(stdout) && stdout_error == 0) stdout_error = EIO;
    if (stdout_error != 0) {
        std::cerr << kProgram << ": стандартный вывод: не удаётся записать — "
                  << gorva::SystemErrorText(stdout_error) << '\n';
        if (status == kAllSolved) status = kSomeFailed;
    }
    if ((!std::cerr.flush() || std::fflush(stderr) != 0 || std::ferror(stderr)) && status == kAllSolved)
        status = kSomeFailed;
    return status;
}

std::string Dump(const Json& j) {
    // File names need not be UTF-8; a bad byte must not cost the whole line.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The folders made for the outputs of one input, deepest first; those still
// empty are removed again unless the input succeeds.
class OutputFolder {
public:
    explicit OutputFolder(const std::string& dir) {
        if (dir.empty()) return;
        std::error_code ec;
        for (std::filesystem::path p = dir; !p.empty() && !std::filesystem::exists(p, ec);
             p = p.parent_path())
            made_.push_back(p);
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            Remove();
            throw gorva::RunError("Папка " + dir + ": не удаётся создать — " + gorva::SystemErrorText(ec.value()));
        }
    }
    ~OutputFolder() { Remove(); }
    void Keep() { made_.clear(); }

private:
    void Remove() {
        std::error_code ec;
        for (const std::filesystem::path& p : made_) std::filesystem::remove(p, ec);  // only when empty
        made_.clear();
    }
    std::vector<std::filesystem::path> made_;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Runs one input through Open, the drawing's normalisation, the shape
// commands, Solve and every output asked for; returns what the JSON line
// adds to the results: "influence" with --influence, "displacements" with
// --displacements. `qt` is the loaded module of
// the outputs that need Qt, when one is asked for. Every output is made in
// full under a hidden name first, and only when all are made do they take
// their names (and --save writes the data file): an input that fails leaves
// the files of an earlier run as they were.
Json Process(const Input& in, const Options& o, const gorva::QtOutputs* qt, TrussData& t) {
    gorva::SetDefaultModel(t);
    t.DataFileName = gorva::kDefaultDataFileName;
    if (in.file) gorva::OpenTrussFile(t, *in.file);
    gorva::NormalizeLikeDrawing(t);
    // Each command as the window's: on the drawn model, then shown in the
    // boxes and drawn again, which reads the boxes back.
    for (const ShapeCommand& s : o.shapes) {
        switch (s.kind) {
            case ShapeCommand::kSymmetric: gorva::Symmetric(t); break;
            case ShapeCommand::kLinear: gorva::ShapeLinear(t); break;
            case ShapeCommand::kParabola: gorva::ShapeParabola(t, s.rise); break;
            case ShapeCommand::kCircle: gorva::ShapeCircle(t); break;
            case ShapeCommand::kMizes: gorva::ShapeMizes(t, s.rise); break;
        }
        gorva::NormalizeLikeDrawing(t);
    }
    // The reports name the data file as it will be saved.
    if (!o.save.empty()) t.DataFileName = o.save;

    OutputFolder folder(in.dir);
    gorva::StagedFiles staged;
    // Writes output `name` under its hidden name; an error names the output.
    const auto stage = [&](const char* name, const std::function<void(const std::string&)>& write) {
        const std::string target = (std::filesystem::path(in.dir) / name).string();
        const std::string temp = staged.Add(target);
        try {
            gorva::NamingFileOnIoError(target, [&] { write(temp); });
        } catch (const gorva::IoError&) {
            throw;
        } catch (const gorva::RunError& e) {  // the module's text names the file it was given
            throw gorva::RunError(Replaced(e.what(), temp, target));
        }
    };
    GorvaOutputOptions pdf;
    pdf.decimal_separator = gorva::RegionalDecimalSeparator();  // as the window's boxes show numbers
    pdf.author = o.author.c_str();
    pdf.group = o.group.c_str();
    pdf.variant = o.variant.c_str();
    pdf.influence = o.influence.empty() ? 0 : o.influence == "upper" ? 2 : 1;
    pdf.live = o.live;
    pdf.force = o.force;
    const auto qt_output = [&](const char* kind) {
        return [&t, qt, kind, &pdf](const std::string& path) { qt->Write(kind, t, path, pdf); };
    };
    // The pictures are the drawing's, made before the solve as in the window.
    if (o.picture) stage("Truss.jpg", qt_output(gorva::kJpegOutput));
    if (o.svg) stage("Truss.svg", qt_output(gorva::kSvgOutput));
    gorva::SolveTruss(t);
    stage(gorva::kTexReportName, [&](const std::string& path) { gorva::WriteTexReport(t, path); });
    stage(gorva::kTextReportName, [&](const std::string& path) { gorva::WriteTextReport(t, path); });
    // The PDF report prints the results of that solve.
    if (o.pdf) stage("Gorva.pdf", qt_output(gorva::kPdfOutput));
    if (o.worksheet)
        stage(gorva::kWorksheetFileName, [&](const std::string& path) { gorva::WriteWorksheetCsv(t, path); });
    if (o.forces_svg)
        stage(gorva::kForcesSvgFileName, [&](const std::string& path) { gorva::WriteFileBytes(path, gorva::ForcesSvg(t)); });
    Json extra = Json::object();
    if (!o.influence.empty()) {
        const auto chord = o.influence == "upper" ? gorva::LoadedChord::kUpper : gorva::LoadedChord::kLower;
        stage(gorva::kInfluenceCsvName, [&](const std::string& path) {
            extra["influence"] = gorva::WriteInfluence(t, chord, {o.live, o.force, o.live_text, o.force_text}, path);
        });
    }
    if (o.displacements) {
        auto d = std::make_unique<gorva::NodeDisplacements>();
        gorva::SolveDisplacements(t, *d);
        stage(gorva::kDisplacementsCsvName,
              [&](const std::string& path) { gorva::WriteFileBytes(path, gorva::DisplacementsCsv(t, *d)); });
        extra["displacements"] = DisplacementsJson(t, *d);
    }
    if (!o.save.empty()) gorva::SaveTrussFile(t);
    staged.PutInPlace();
    folder.Keep();
    return extra;
}

int Run(const Options& o) {
    std::optional<gorva::QtOutputs> qt;
    if ([[maybe_unused]] const QtOutput* first = FirstQtOutput(o)) {  // unused without the windows
#ifdef GORVA_HAVE_QT_OUTPUTS
        // Loaded before the first file, so that a broken installation stops
        // the run before anything is written.
        try {
            qt = gorva::QtOutputs::Load();
        } catch (const gorva::RunError& e) {
            std::cerr << kProgram << ": " << first->option << ": " << OneLine(e.what()) << '\n';
            return kSomeFailed;
        }
#else
        for (const QtOutput& q : kQtOutputs)
            if (o.*q.asked)
                std::cerr << kProgram << ": " << q.option << ": эта сборка без окон не умеет писать " << q.file << '\n';
        return kWrongUsage;
#endif
    }
    bool any_failed = false;
    auto t = std::make_unique<TrussData>();  // one model, reused for every file
    for (const Input& in : PlanInputs(o)) {
        const Json file = in.file ? Json(*in.file) : Json(nullptr);
        const std::string label = in.file ? *in.file : "--default";
        try {
            const Json extra = Process(in, o, qt ? &*qt : nullptr, *t);
            if (o.json) {
                Json line = ResultJson(file, *t);
                for (const auto& [key, value] : extra.items()) line[key] = value;
                std::cout << Dump(line) << '\n';
            } else {
                std::cout << label << ": Gorva.tex, Gorva.txt";
                for (const QtOutput& q : kQtOutputs)
                    if (o.*q.asked) std::cout << ", " << q.file;
                std::cout << (o.worksheet ? ", Worksheet.csv" : "") << (o.forces_svg ? ", Forces.svg" : "")
                          << (o.influence.empty() ? "" : ", Influence.csv")
                          << (o.displacements ? ", Displacements.csv" : "") << " -> "
                          << (in.dir.empty() ? "." : in.dir) << '\n';
            }
        } catch (const std::exception& e) {  // RunError, and the rare bad_alloc
            any_failed = true;
            std::cerr << kProgram << ": " << label << ": " << OneLine(e.what()) << '\n';
            if (o.json) {
                Json j = Json::object();
                j["file"] = file;
                j["error"] = e.what();
                std::cout << Dump(j) << '\n';
            }
        }
        FlushStdout();
    }
    return any_failed ? kSomeFailed : kAllSolved;
}

// --live and --force: q and P as the influence window reads its boxes.
double MovingLoad(const char* option, const std::string& text) {
    long double value = 0;
    const std::string problem = gorva::ReadMovingLoad(text, gorva::RegionalDecimalSeparator(), value);
    if (!problem.empty()) throw CLI::ValidationError(option, problem);
    return static_cast<double>(value);
}

// --shape KIND[:F]. The rise F is read as the window reads the text of its
// prompt, and without one it is the prompt's own "1"; the shapes without a
// prompt take none.
ShapeCommand ParseShape(const std::string& arg) {
    const std::size_t colon = arg.find(':');
    const std::string kind = arg.substr(0, colon);
    const struct {
        const char* name;
        ShapeCommand::Kind kind;
        bool rise;
    } kinds[] = {{"linear", ShapeCommand::kLinear, false},
                 {"parabola", ShapeCommand::kParabola, true},
                 {"circle", ShapeCommand::kCircle, false},
                 {"mizes", ShapeCommand::kMizes, true}};
    for (const auto& k : kinds) {
        if (kind != k.name) continue;
        ShapeCommand s{k.kind};
        if (colon == std::string::npos) return s;
        if (!k.rise) throw CLI::ValidationError("--shape", arg + ": у формы " + kind + " нет подъёма");
        const std::string text = arg.substr(colon + 1);
        const std::optional<long double> rise = gorva::ParseFloat(text, gorva::RegionalDecimalSeparator());
        if (!rise) throw CLI::ValidationError("--shape", arg + ": " + gorva::NotValidFloatText(text));
        s.rise = *rise;
        return s;
    }
    throw CLI::ValidationError("--shape", arg + ": нет такой формы (linear, parabola, circle, mizes)");
}

// The shape commands in the order they stand on the command line.
std::vector<ShapeCommand> ShapeCommands(const CLI::App& app, const CLI::Option* shape,
                                        const std::vector<std::string>& shape_args, const CLI::Option* symmetric) {
    std::vector<ShapeCommand> commands;
    std::size_t next_shape = 0;
    for (const CLI::Option* opt : app.parse_order()) {
        if (opt == symmetric) commands.push_back({ShapeCommand::kSymmetric});
        if (opt == shape) commands.push_back(ParseShape(shape_args.at(next_shape++)));
    }
    return commands;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Расчёт плоских ферм без окон, как команда Solve: каждый FILE читается, как его "
                 "открывает Open, получает вид, который ему дала бы перерисовка окна, решается, и "
                 "отчёты Gorva.tex и Gorva.txt пишутся в DIR (без --out - в текущую папку).",
                 kProgram};
    app.add_option("--out", o.out_dir, "папка для отчётов (при нескольких файлах - DIR/<имя файла>/)")
        ->option_text("DIR");
    int symmetric_count = 0;  // the commands themselves are taken in order from parse_order()
    CLI::Option* symmetric = app.add_flag("--symmetric", symmetric_count,
                                          "отразить левую половину фермы на правую, как команда Symmetric");
    std::vector<std::string> shape_args;
    CLI::Option* shape =
        app.add_option("--shape", shape_args, "форма нижнего пояса, как в меню Shape: linear, parabola, circle, mizes; F - "
                                  "подъём параболы или треугольника (mizes), число в записи окна, по умолчанию 1. "
                                  "--shape и --symmetric повторяются и применяются к прочитанной ферме "
                                  "по порядку командной строки, до расчёта")
            ->option_text("KIND[:F]")
            ->allow_extra_args(false);
    app.add_flag("--json", o.json, "по строке JSON на каждый файл в стандартный вывод");
    app.add_option("--save", o.save, "записать модель в файл фермы (только для одного файла)")
        ->option_text("FILE");
    app.add_flag("--picture", o.picture, "записать и рисунок фермы Truss.jpg");
    app.add_flag("--svg", o.svg, "записать и векторный рисунок фермы Truss.svg");
    CLI::Option* pdf = app.add_flag(
        "--pdf", o.pdf,
        "записать и отчёт Gorva.pdf (без TeX): с диаграммой усилий, перемещениями узлов и деформированной "
        "схемой, с --influence ещё и с линиями влияния всех стержней и реакций; числа - с десятичным "
        "разделителем региональных настроек (LC_ALL, LC_NUMERIC, LANG)");
    app.add_option("--author", o.author, "«Выполнил» в заголовке Gorva.pdf")->option_text("TEXT")->needs(pdf);
    app.add_option("--group", o.group, "«Группа» в заголовке Gorva.pdf")->option_text("TEXT")->needs(pdf);
    app.add_option("--variant", o.variant, "«Вариант» в заголовке Gorva.pdf")->option_text("TEXT")->needs(pdf);
    CLI::Option* influence =
        app.add_option("--influence", o.influence,
                       "линии влияния при езде понизу (lower) или поверху (upper): Influence.csv рядом с "
                       "отчётами, с --json ещё и в строке JSON")
            ->check(CLI::IsMember({"lower", "upper"}))
            ->option_text("lower|upper");
    app.add_option("--live", o.live_text,
                   "равномерно распределённая подвижная нагрузка q: конечное число не меньше 0 в записи окна "
                   "(по умолчанию 1)")
        ->option_text("Q")
        ->needs(influence);
    app.add_option("--force", o.force_text, "подвижная сосредоточенная сила P, как q (по умолчанию 1)")
        ->option_text("P")
        ->needs(influence);
    app.add_flag("--worksheet", o.worksheet, "записать и проверку прогиба Worksheet.csv (UTF-8)");
    app.add_flag("--displacements", o.displacements,
                 "записать и перемещения узлов Displacements.csv (UTF-8; node,x,y,u,v при EF = 1: u - вправо, "
                 "v - вверх), с --json ещё и в строке JSON");
    app.add_flag("--forces-svg", o.forces_svg,
                 "записать и диаграмму усилий Forces.svg (подписаны все стержни с ненулевым усилием)");
    CLI::Option* def = app.add_flag("--default", o.use_default, "рассчитать ферму, с которой начинает программа");
    CLI::Option* files = app.add_option("FILE", o.files, "файлы фермы");
    def->excludes(files);
    app.footer("--picture, --svg и --pdf рисуют через Qt, модулем gorva_qt_outputs.so рядом с программой "
               "(установленной - в lib/gorva); сборка без окон их не умеет (код 2).\n"
               "Все файлы одного FILE (и --save) сначала пишутся целиком рядом со старыми и лишь затем "
               "получают их имена: файл, который не удалось рассчитать или записать (полный диск), "
               "не меняет ни одного из них, а запуски, пишущие в одну папку одновременно, оставляют "
               "каждый файл целым.\n"
               "С --json файл, который не удалось рассчитать, даёт строку {\"file\": ..., \"error\": ...}.\n"
               "Код выхода: 0 - все файлы рассчитаны, 1 - есть ошибки, 2 - неверный вызов.");

    try {
        app.parse(argc, argv);
        if (!o.use_default && o.files.empty())
            throw CLI::ValidationError("нужен хотя бы один FILE или --default");
        if (!o.save.empty() && o.files.size() > 1)
            throw CLI::ValidationError("--save: только при одном файле");
        o.shapes = ShapeCommands(app, shape, shape_args, symmetric);
        o.live = MovingLoad("--live", o.live_text);
        o.force = MovingLoad("--force", o.force_text);
    } catch (const CLI::Success& e) {
        return FinishOutput(app.exit(e));
    } catch (const CLI::ParseError& e) {
        std::cerr << kProgram << ": " << e.what() << "\n\n" << app.help();
        return FinishOutput(kWrongUsage);
    }
    return FinishOutput(Run(o));
}
