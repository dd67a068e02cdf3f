// The engine of the web page and of its command-line twin: the one model of
// the main window, behind a few C functions that JavaScript calls. Files go
// through the run time's file system (memory in the browser, the real one in
// the native build of this file), so that Open, Save and Solve are the very
// routines the desktop program runs, writing the very same bytes.
//
// Texts pass as UTF-8; a function that returns text returns a pointer into
// a buffer that stays valid until the next call. Failures leave their
// message for gorva_error() and return a negative value (or null).
#include "web/engine.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "analysis/solve.h"
#include "draw/svg_canvas.h"
#include "draw/truss_drawing.h"
#include "files/data_file.h"
#include "files/solve_pipeline.h"
#include "model/shapes.h"
#include "model/truss_data.h"
#include "rtl/errors.h"
#include "rtl/float80.h"
#include "rtl/numtext.h"

namespace gorva::web {

namespace {

TrussData& Model() {
    static TrussData* t = [] {
        auto* m = new TrussData;
        SetDefaultModel(*m);
        m->DataFileName = kDefaultDataFileName;
        NormalizeLikeDrawing(*m);
        UpdateDerived(*m);
        return m;
    }();
    return *t;
}

ScreenLayout& Layout() {
    static ScreenLayout layout;
    return layout;
}

std::string& Error() {
    static std::string e;
    return e;
}

std::string& Out() {
    static std::string s;
    return s;
}

// Runs a command; a failure keeps its text for gorva_error().
template <class Body>
int Guard(const Body& body) {
    try {
        body();
        Error().clear();
        return 0;
    } catch (const std::exception& e) {
        Error() = e.what();
        return -1;
    }
}

void AppendJsonString(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

std::string Real(Float80 x, char sep) { return FormatGeneral(x, sep); }

// The boxes of the main window in the order ControlsToModel reads them.
// Each input text of gorva_controls_to_model is one line, by index:
//   0 N, 1 Np, 2 A, 3 B, 4 the angle at B,
//   5 + (i - 1)           a(i), i = 1..16,
//   21 + 2(i - 1), + 1    y(i), h(i), i = 1..17,
//   55 + 3(k - 1), +1, +2 LoadNode(k), LoadForce(k), LoadAngle(k), k = 1..20.
constexpr int kLengthBox = 5, kHeightBox = 21, kLoadBox = 55, kBoxCount = 115;

std::string BoxName(int box) {
    static const char* const kFixed[] = {"число панелей", "число нагрузок", "узел опоры A", "узел опоры B",
                                         "угол опоры B"};
    if (box < kLengthBox) return kFixed[box];
    if (box < kHeightBox) return "длина панели " + std::to_string(box - kLengthBox + 1);
    if (box < kLoadBox) {
        const int i = (box - kHeightBox) / 2 + 1;
        return (box - kHeightBox) % 2 == 0 ? "высота узла " + std::to_string(i) + " нижнего пояса"
                                           : "высота стойки " + std::to_string(i);
    }
    const int k = (box - kLoadBox) / 3 + 1;
    static const char* const kLoad[] = {"узел нагрузки ", "величина нагрузки ", "угол нагрузки "};
    return kLoad[(box - kLoadBox) % 3] + std::to_string(k);
}

// A box that could not be read: the run time's text, then the box's name.
struct BoxFailure {
    int box;
    std::string message;
};

class BoxReader {
public:
    BoxReader(std::vector<std::string>& texts, char sep) : texts_(texts), sep_(sep) {}

    // Fills an empty box with its default first, as the window does.
    void Default(int box, const std::string& text) {
        if (Text(box).empty()) {
            Text(box) = text;
            filled_.push_back(box);
        }
    }
    void Read(int box, int& field) {
        const auto v = ParseInt(Text(box));
        if (!v) throw BoxFailure{box, NotValidIntegerText(Text(box)) + "\nПоле: " + BoxName(box)};
        field = *v;
    }
    void Read(int box, Real48& field) {
        const auto v = ParseFloat(Text(box), sep_);
        if (!v) throw BoxFailure{box, NotValidFloatText(Text(box)) + "\nПоле: " + BoxName(box)};
        try {
            field = *v;  // the store itself may overflow
        } catch (const RunError& e) {
            throw BoxFailure{box, std::string(e.what()) + "\nПоле: " + BoxName(box)};
        }
    }
    const std::vector<int>& Filled() const { return filled_; }
    const std::string& TextOf(int box) const { return texts_[static_cast<std::size_t>(box)]; }

private:
    std::string& Text(int box) { return texts_[static_cast<std::size_t>(box)]; }

    std::vector<std::string>& texts_;
    char sep_;
    std::vector<int> filled_;
};

// The window's ControlsToModel: fields before a box that fails keep their
// new values, the others their old ones.
void ControlsToModel(TrussData& t, BoxReader& r) {
    r.Read(0, t.N);
    t.EqCount = 4 * (t.N + 1);
    r.Read(1, t.Np);
    r.Read(2, t.SupportA);
    r.Read(3, t.SupportB);
    r.Read(4, t.SupportAngle);
    // The counts were held to their ranges by the count boxes themselves;
    // a box array of the window has no entry beyond them.
    if (t.N < 1 || t.N > MaxPanels || t.Np < 1 || t.Np > MaxLoads) RaiseRangeCheck();
    for (int i = 1; i <= t.N; ++i) {
        const int box = kLengthBox + i - 1;
        r.Default(box, "1");
        r.Read(box, t.a[i]);
    }
    for (int i = 1; i <= t.N + 1; ++i) {
        const int lower = kHeightBox + 2 * (i - 1), post = lower + 1;
        r.Default(lower, "0");
        r.Default(post, "1");
        r.Read(lower, t.y[i]);
        r.Read(post, t.h[i]);
        // No post may have zero length; the box keeps showing what was typed.
        if (t.h[i] == 0) t.h[i] = GORVA_F80(0.0001, 0x3FF1, 0xD1B71758E219652C);
    }
    for (int k = 1; k <= t.Np; ++k) {
        const int node = kLoadBox + 3 * (k - 1);
        r.Default(node, std::to_string(k));
        r.Default(node + 1, "10");
        r.Default(node + 2, "-90");
        r.Read(node, t.LoadNode[k]);
        r.Read(node + 1, t.LoadForce[k]);
        r.Read(node + 2, t.LoadAngle[k]);
    }
}

std::vector<std::string> Lines(const char* text) {
    std::vector<std::string> lines;
    std::string s = text ? text : "";
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find('\n', from);
        lines.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return lines;
}

// The rise as the window's prompt reads it.
Float80 RiseIn(const std::string& text, char sep) {
    const auto v = ParseFloat(text, sep);
    if (!v) throw RunError(NotValidFloatText(text));
    return *v;
}

// The page's rise prompt, read as the window reads it: a text that is no
// number, or one the model's reals cannot hold, is named as a box is.
void CheckPromptRise(const std::string& op, char sep) {
    const std::size_t colon = op.find(':');
    if (colon == std::string::npos) return;
    try {
        [[maybe_unused]] const Real48 stored = RiseIn(op.substr(colon + 1), sep);
    } catch (const RunError& e) {
        throw RunError(std::string(e.what()) + "\nПоле: высота подъёма");
    }
}

}  // namespace

std::string ShapeProblem(const std::string& op, char sep) {
    const std::size_t colon = op.find(':');
    const std::string kind = op.substr(0, colon);
    const bool has_rise = kind == "parabola" || kind == "mizes";
    if (!has_rise && kind != "linear" && kind != "circle")
        return op + ": нет такой формы (linear, parabola, circle, mizes)";
    if (colon == std::string::npos) return "";
    if (!has_rise) return op + ": у формы " + kind + " нет подъёма";
    const std::string text = op.substr(colon + 1);
    return ParseFloat(text, sep) ? "" : op + ": " + NotValidFloatText(text);
}

// A shape command as the window runs it: Span as the last drawing left it,
// the change, then the drawing after it, which reads the boxes back.
void ApplyShape(TrussData& t, const std::string& op, char sep) {
    UpdateDerived(t);
    const std::size_t colon = op.find(':');
    const std::string kind = op.substr(0, colon);
    const std::string rise = colon == std::string::npos ? "1" : op.substr(colon + 1);
    if (kind == "symmetric") {
        Symmetric(t);
    } else if (kind == "linear") {
        ShapeLinear(t);
    } else if (kind == "parabola") {
        ShapeParabola(t, RiseIn(rise, sep));
    } else if (kind == "circle") {
        ShapeCircle(t);
    } else if (kind == "mizes") {
        ShapeMizes(t, RiseIn(rise, sep));
    } else {
        throw RunError("неизвестная команда формы: " + op);
    }
    NormalizeLikeDrawing(t);
}

void RunBatchFile(TrussData& t, const std::string& in, const std::string& out_dir, const std::string& save,
                  const std::vector<std::string>& ops) {
    SetDefaultModel(t);
    t.DataFileName = kDefaultDataFileName;
    if (!in.empty()) OpenTrussFile(t, in);
    NormalizeLikeDrawing(t);
    for (const std::string& op : ops) ApplyShape(t, op, '.');
    // The reports name the data file as it will be saved; a truss that
    // cannot be solved is not saved.
    if (!save.empty()) t.DataFileName = save;
    RunSolveCommand(t, out_dir, RewriteMode::kWholeOrNone);
    if (!save.empty()) SaveTrussFile(t);
}

}  // namespace gorva::web

using namespace gorva;
using namespace gorva::web;

extern "C" {

const char* gorva_error() { return Error().c_str(); }

int gorva_reset() {
    return Guard([] {
        TrussData& t = Model();
        SetDefaultModel(t);
        t.DataFileName = kDefaultDataFileName;
        NormalizeLikeDrawing(t);
        UpdateDerived(t);
    });
}

int gorva_open(const char* path) {
    return Guard([path] {
        TrussData& t = Model();
        OpenTrussFile(t, path);
        NormalizeLikeDrawing(t);
        UpdateDerived(t);
    });
}

int gorva_save(const char* path) {
    return Guard([path] {
        TrussData& t = Model();
        t.DataFileName = path;
        SaveTrussFile(t);
    });
}

const char* gorva_model_json(char sep) {
    const TrussData& t = Model();
    std::string& o = Out();
    o = "{\"N\":" + std::to_string(t.N) + ",\"Np\":" + std::to_string(t.Np) +
        ",\"A\":" + std::to_string(t.SupportA) + ",\"B\":" + std::to_string(t.SupportB) + ",\"angle\":";
    AppendJsonString(o, Real(t.SupportAngle, sep));
    auto list = [&](const char* name, int count, auto text) {
        o += ",\"";
        o += name;
        o += "\":[";
        for (int i = 1; i <= count; ++i) {
            if (i > 1) o += ',';
            AppendJsonString(o, text(i));
        }
        o += ']';
    };
    list("a", t.N, [&](int i) { return Real(t.a[i], sep); });
    list("y", t.N + 1, [&](int i) { return Real(t.y[i], sep); });
    list("h", t.N + 1, [&](int i) { return Real(t.h[i], sep); });
    list("diag", t.N, [&](int i) { return std::string(1, t.Diag[i]); });
    list("loadNode", t.Np, [&](int k) { return std::to_string(t.LoadNode[k]); });
    list("loadForce", t.Np, [&](int k) { return Real(t.LoadForce[k], sep); });
    list("loadAngle", t.Np, [&](int k) { return Real(t.LoadAngle[k], sep); });
    o += '}';
    return o.c_str();
}

const char* gorva_controls_to_model(const char* texts, char sep) {
    std::vector<std::string> boxes = Lines(texts);
    boxes.resize(kBoxCount);
    BoxReader reader(boxes, sep);
    std::string& o = Out();
    o = "{\"box\":";
    try {
        ControlsToModel(Model(), reader);
        o += "-1,\"message\":\"\"";
    } catch (const BoxFailure& f) {
        o += std::to_string(f.box) + ",\"message\":";
        AppendJsonString(o, f.message);
    } catch (const std::exception& e) {
        o += "-2,\"message\":";
        AppendJsonString(o, e.what());
    }
    o += ",\"filled\":[";
    bool first = true;
    for (int box : reader.Filled()) {
        if (!first) o += ',';
        first = false;
        o += "[" + std::to_string(box) + ",";
        AppendJsonString(o, reader.TextOf(box));
        o += ']';
    }
    o += "]}";
    return o.c_str();
}

const char* gorva_shape_problem(const char* op, char sep) {
    Out() = ShapeProblem(op, sep);
    return Out().c_str();
}

int gorva_shape(const char* op, char sep) {
    return Guard([op, sep] {
        CheckPromptRise(op, sep);
        ApplyShape(Model(), op, sep);
    });
}

const char* gorva_picture_svg(int width, int height, int box1_height) {
    std::string& o = Out();
    const int r = Guard([&] {
        SvgCanvas canvas(width, height);
        DrawTruss(canvas, canvas, Model(), Layout(), width, height, box1_height);
        o = canvas.Document();
    });
    return r == 0 ? o.c_str() : nullptr;
}

int gorva_click(int x, int y) {
    int flipped = 0;
    const int r = Guard([&] {
        TrussData& t = Model();
        for (int i : HitPanels(t, Layout(), x, y)) {
            t.Diag[i] = FlippedDiag(t.Diag[i]);
            ++flipped;
        }
    });
    return r == 0 ? flipped : r;
}

int gorva_solve(const char* dir) {
    return Guard([dir] { RunSolveCommand(Model(), dir, RewriteMode::kWholeOrNone); });
}

const char* gorva_results_json(char sep) {
    const TrussData& t = Model();
    const auto v = [&](int k) { return FormatResult(t.Solution[k][1], sep); };
    const int n = t.N;
    std::string& o = Out();
    o = "{\"rows\":[";
    for (int i = 1; i <= n + 1; ++i) {
        if (i > 1) o += ',';
        o += '[';
        const bool panel = i <= n;
        AppendJsonString(o, panel ? std::to_string(i) : "");
        o += ',';
        AppendJsonString(o, panel ? v(i) : "");
        o += ',';
        AppendJsonString(o, v(n + i));
        o += ',';
        AppendJsonString(o, panel ? v(2 * n + 1 + i) : "");
        o += ',';
        AppendJsonString(o, panel ? v(3 * n + 1 + i) : "");
        o += ']';
    }
    o += "],\"reactions\":";
    AppendJsonString(o, "Xa=" + v(t.EqCount - 2) + ", Ya=" + v(t.EqCount - 1) + ", Yb=" + v(t.EqCount));
    o += ",\"delta\":";
    AppendJsonString(o, FormatResult(t.Delta, sep));
    o += '}';
    return o.c_str();
}

const char* gorva_forces_svg(int width, int height, char sep) {
    std::string& o = Out();
    const int r = Guard([&] { o = ForcesSvg(Model(), width, height, sep); });
    return r == 0 ? o.c_str() : nullptr;
}

const char* gorva_live_forces_svg(int width, int height, char sep) {
    std::string& o = Out();
    const int r = Guard([&] {
        // A scratch copy of the input: the results of the last Solve stay in
        // the model untouched.
        static TrussData* live = new TrussData;
        CopyInput(Model(), *live);
        SolveTruss(*live);
        o = ForcesSvg(*live, width, height, sep);
    });
    return r == 0 ? o.c_str() : nullptr;
}

// ops: the shape commands, one a line ("parabola:2", "symmetric").
int gorva_batch(const char* in, const char* out_dir, const char* save, const char* ops) {
    return Guard([&] {
        std::vector<std::string> list;
        for (std::string& op : Lines(ops))
            if (!op.empty()) list.push_back(op);
        RunBatchFile(Model(), in, out_dir, save, list);
    });
}

}  // extern "C"
