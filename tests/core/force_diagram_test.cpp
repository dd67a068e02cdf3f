#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../../bench/largest_truss.h"
#include "analysis/solve.h"
#include "analysis/unknowns.h"
#include "draw/deformed_shape.h"
#include "draw/force_diagram.h"
#include "draw/label_placement.h"
#include "draw/svg_canvas.h"
#include "float80_test_util.h"
#include "model/truss_data.h"
#include "rtl/float80.h"
#include "random_truss.h"
#include "recording_canvas.h"
#include "test_models.h"

namespace gorva {
namespace {

using testing::Ext;
using testing::RecordingCanvas;
using testing::SquarePanel;
using testing::WorkedExample;

std::unique_ptr<TrussData> Solved(std::unique_ptr<TrussData> t) {
    UpdateDerived(*t);
    SolveTruss(*t);
    return t;
}

std::unique_ptr<TrussData> SolvedStartUp() {
    auto t = std::make_unique<TrussData>();
    SetDefaultModel(*t);
    return Solved(std::move(t));
}

// The worked example with its diagonals turned the other way ('/' then
// '\'), both running up to the top of the middle post. By hand, with
// Ya = Yb = 5 and Xa = 0: at node 1 the diagonal (direction (3, 4)/5) alone
// takes Ya, 5 + 0.8 S = 0, S = -6.25; the lower chord then balances its
// 0.6 S: 3.75 (tension). At node 2 the two lower chords cancel and the post
// carries the load up: 10 (tension). Nodes 4 and 6 hold two bars at an angle
// and no load, so the end posts and the upper chords are 0.
std::unique_ptr<TrussData> KingPostExample() {
    auto t = WorkedExample();
    t->Diag[1] = kSlash;
    t->Diag[2] = kBackslash;
    return t;
}

struct Drawn {
    ForceDiagram d;
    RecordingCanvas canvas;
};

std::unique_ptr<Drawn> Draw(const TrussData& t, int w, int h, LabelMode mode, char separator = '.') {
    auto out = std::make_unique<Drawn>();
    ForceDiagramOptions o;
    o.mode = mode;
    o.decimal_separator = separator;
    out->d = DrawForceDiagram(out->canvas, t, w, h, o);
    return out;
}

// Forces and widths of the two hand-worked trusses: the colour of a bar is
// the sign of its force (0 where it prints as 0.000), its width 1 + 7|S|/max
// rounded: for max 6.25, |S| 5 gives 1 + 5.6 -> 7 and 3.75 gives 1 + 4.2 -> 5;
// for max 10, 6.25 gives 1 + 4.375 -> 5 and 3.75 gives 1 + 2.625 -> 4.
TEST(ForceDiagram, HandWorkedTrussesAreColouredBySignAndBroadenedByForce) {
    struct Bar {
        int k;
        Color color;
        int width;
        const char* text;
    };
    // Bars of 2 panels: lower chords 1, 2; posts 3..5; upper chords 6, 7;
    // diagonals 8, 9.
    const Color T = kTensionColor, C = kCompressionColor, Z = kZeroForceColor;
    struct Case {
        const char* name;
        std::unique_ptr<TrussData> truss;
        std::vector<Bar> bars;
    };
    Case cases[] = {
        {"worked example",
         WorkedExample(),
         {{1, Z, 1, nullptr}, {2, Z, 1, nullptr}, {3, C, 7, "-5.000"}, {4, Z, 1, nullptr}, {5, C, 7, "-5.000"},
          {6, C, 5, "-3.750"}, {7, C, 5, "-3.750"}, {8, T, 8, "6.250"}, {9, T, 8, "6.250"}}},
        {"king post",
         KingPostExample(),
         {{1, T, 4, "3.750"}, {2, T, 4, "3.750"}, {3, Z, 1, nullptr}, {4, T, 8, "10.000"}, {5, Z, 1, nullptr},
          {6, Z, 1, nullptr}, {7, Z, 1, nullptr}, {8, C, 5, "-6.250"}, {9, C, 5, "-6.250"}}},
    };
    for (Case& c : cases) {
        auto t = Solved(std::move(c.truss));
        auto drawn = Draw(*t, 800, 500, LabelMode::kFile);
        const ForceDiagram& d = drawn->d;
        ASSERT_EQ(d.bars.size(), 9u) << c.name;
        for (const Bar& b : c.bars) {
            const DiagramBar& got = d.bars[b.k - 1];
            EXPECT_EQ(got.color, b.color) << c.name << " bar " << b.k;
            EXPECT_EQ(got.width, b.width) << c.name << " bar " << b.k;
            EXPECT_EQ(got.zero, b.text == nullptr) << c.name << " bar " << b.k;
            if (b.text == nullptr) {
                EXPECT_EQ(got.label, -1) << c.name << " bar " << b.k;
                continue;
            }
            ASSERT_GE(got.label, 0) << c.name << " bar " << b.k;
            EXPECT_EQ(d.labels[got.label].text, b.text) << c.name << " bar " << b.k;
            // What reached the surface: the line in its colour and width.
            bool seen = false;
            for (const auto& op : drawn->canvas.ops)
                seen |= op.kind == RecordingCanvas::Kind::kLine && op.at == got.line && op.pen == b.color &&
                        op.width == b.width;
            EXPECT_TRUE(seen) << c.name << " bar " << b.k;
        }
    }
}

// Ya = Yb = 5 push the truss up: both arrows end at their node from below;
// Xa = 0 has no arrow, only its text. The values are written as sizes.
TEST(ForceDiagram, ReactionArrowsPointTheWayTheSupportsPush) {
    auto t = Solved(WorkedExample());
    auto drawn = Draw(*t, 800, 500, LabelMode::kScreen);
    const ForceDiagram& d = drawn->d;
    ASSERT_EQ(d.reactions.size(), 3u);
    const DiagramArrow& xa = d.reactions[0];
    EXPECT_FALSE(xa.drawn);
    ASSERT_GE(xa.label, 0);
    EXPECT_EQ(d.labels[xa.label].text, "Xa = 0.000");
    const ScreenPoint a{d.bars[0].line.x1, d.bars[0].line.y1};  // node 1, the start of lower chord 1
    const ScreenPoint b{d.bars[1].line.x2, d.bars[1].line.y2};  // node 3
    for (int i : {1, 2}) {
        const DiagramArrow& r = d.reactions[i];
        EXPECT_TRUE(r.drawn);
        EXPECT_EQ(r.head, i == 1 ? a : b);
        EXPECT_EQ(r.tail.x, r.head.x);
        EXPECT_GT(r.tail.y, r.head.y);
        ASSERT_GE(r.label, 0);
        EXPECT_EQ(d.labels[r.label].text, std::string(i == 1 ? "Ya" : "Yb") + " = 5.000");
    }
    // The two heads, filled.
    EXPECT_EQ(drawn->canvas.Count(RecordingCanvas::Kind::kPolygon), 2);

    // Turned over, the load pulls the truss up and the supports hold it down.
    t->LoadAngle[1] = 90;
    SolveTruss(*t);
    auto turned = Draw(*t, 800, 500, LabelMode::kScreen);
    EXPECT_LT(turned->d.reactions[1].tail.y, turned->d.reactions[1].head.y);
    EXPECT_EQ(turned->d.labels[turned->d.reactions[1].label].text, "Ya = 5.000");
}

TEST(ForceDiagram, StartUpTrussWidthsGrowWithTheForce) {
    auto t = SolvedStartUp();
    auto drawn = Draw(*t, 1000, 600, LabelMode::kScreen);
    std::vector<DiagramBar> bars = drawn->d.bars;
    ASSERT_EQ(bars.size(), 41u);
    for (const DiagramBar& b : bars) {
        const Float80 s = t->Solution[b.k][1];
        EXPECT_EQ(b.color, PrintsAsZero(s) ? kZeroForceColor : s > 0 ? kTensionColor : kCompressionColor) << b.k;
    }
    std::sort(bars.begin(), bars.end(),
              [](const DiagramBar& p, const DiagramBar& q) { return f80::Fabs(p.force) < f80::Fabs(q.force); });
    for (std::size_t i = 1; i < bars.size(); ++i)
        EXPECT_LE(bars[i - 1].width, bars[i].width) << bars[i - 1].k << " " << bars[i].k;
    EXPECT_EQ(bars.back().width, kBroadestBar);
}

TEST(ForceDiagram, ForcesThatPrintAsZeroAreNeutral) {
    EXPECT_TRUE(PrintsAsZero(Ext(0.0004L)));
    EXPECT_TRUE(PrintsAsZero(Ext(-0.0004L)));
    EXPECT_FALSE(PrintsAsZero(Ext(0.0005L)));
    EXPECT_FALSE(PrintsAsZero(Ext(-0.0006L)));
    EXPECT_EQ(ForceText(Ext(-12.3456L), ','), "-12,346");
    EXPECT_EQ(ForceText(7, '.'), "7.000");
}

// Every text that reached the surface, boxed as the surface measures it.
std::vector<std::pair<ScreenRect, std::string>> TextBoxes(const RecordingCanvas& c) {
    std::vector<std::pair<ScreenRect, std::string>> boxes;
    for (const auto& op : c.ops) {
        if (op.kind != RecordingCanvas::Kind::kText) continue;
        const TextExtent e = c.TextSize(op.text, op.font);
        boxes.push_back({{op.at.x1, op.at.y1, op.at.x1 + e.width, op.at.y1 + e.height}, op.text});
    }
    return boxes;
}

void ExpectLabelsApartAndInside(const TrussData& t, const Drawn& drawn, int w, int h, LabelMode mode,
                                const std::string& name) {
    const auto boxes = TextBoxes(drawn.canvas);
    ASSERT_EQ(boxes.size(), drawn.d.labels.size()) << name;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(Contains({0, 0, w, h}, boxes[i].first)) << name << ": " << boxes[i].second;
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(Intersects(boxes[i].first, boxes[j].first))
                << name << ": " << boxes[i].second << " and " << boxes[j].second;
    }
    int labelled = 0;
    for (const DiagramBar& b : drawn.d.bars) {
        if (b.label < 0) continue;
        ++labelled;
        EXPECT_EQ(drawn.d.labels[b.label].text, ForceText(t.Solution[b.k][1])) << name << " bar " << b.k;
        if (drawn.d.labels[b.label].leader) {
            // The leader starts on the bar and ends on its own label.
            const ScreenLine& l = drawn.d.labels[b.label].leader_line;
            const ScreenRect& r = drawn.d.labels[b.label].rect;
            EXPECT_TRUE(l.x2 >= r.x1 && l.x2 < r.x2 && l.y2 >= r.y1 && l.y2 < r.y2) << name << " bar " << b.k;
        }
    }
    int nonzero = 0;
    for (const DiagramBar& b : drawn.d.bars) nonzero += !b.zero;
    if (mode == LabelMode::kFile)
        EXPECT_EQ(labelled, nonzero) << name;
    else
        EXPECT_GT(labelled, 0) << name;
    for (const DiagramArrow& a : drawn.d.reactions) EXPECT_GE(a.label, 0) << name << " reaction " << a.k;
}

TEST(ForceDiagram, LabelsNeverOverlapNorLeaveThePicture) {
    struct Truss {
        const char* name;
        std::unique_ptr<TrussData> t;
    };
    auto square = SquarePanel();
    square->LoadNode[1] = 3;  // upper left, pulled down and sideways: every bar works
    square->LoadAngle[1] = -60;
    Truss trusses[] = {{"16 panels, 20 loads", Solved(LargestTruss(true))},
                       {"1 panel", Solved(std::move(square))},
                       {"start-up", SolvedStartUp()}};
    const std::pair<int, int> sizes[] = {{480, 300}, {1000, 600}, {1600, 1000}, {700, 900}};
    for (const Truss& truss : trusses) {
        for (const auto& [w, h] : sizes) {
            for (LabelMode mode : {LabelMode::kScreen, LabelMode::kFile}) {
                const std::string name = std::string(truss.name) + " at " + std::to_string(w) + "x" +
                                         std::to_string(h) + (mode == LabelMode::kFile ? ", file" : ", screen");
                auto drawn = Draw(*truss.t, w, h, mode);
                ExpectLabelsApartAndInside(*truss.t, *drawn, w, h, mode, name);
            }
        }
    }
}

TEST(ForceDiagram, RandomTrussesKeepTheirLabelsApart) {
    std::mt19937 rng(20240611);
    auto t = std::make_unique<TrussData>();
    for (int run = 0; run < 40; ++run) {
        testing::RandomTruss(*t, rng, true);
        SolveTruss(*t);
        const int w = 500 + 37 * run, h = 300 + 11 * run;
        for (LabelMode mode : {LabelMode::kScreen, LabelMode::kFile}) {
            auto drawn = Draw(*t, w, h, mode);
            ExpectLabelsApartAndInside(*t, *drawn, w, h, mode, "random truss " + std::to_string(run));
        }
    }
}

TEST(ForceDiagram, HoverFindsTheBarAndNamesIt) {
    auto t = Solved(WorkedExample());
    auto drawn = Draw(*t, 800, 500, LabelMode::kScreen, ',');
    const ForceDiagram& d = drawn->d;
    for (const DiagramBar& b : d.bars) {
        // A point of the bar that no label covers, or the label itself.
        bool checked = false;
        for (int step = 1; step < 20 && !checked; ++step) {
            const int x = b.line.x1 + (b.line.x2 - b.line.x1) * step / 20;
            const int y = b.line.y1 + (b.line.y2 - b.line.y1) * step / 20;
            bool covered = false;
            for (const DiagramLabel& l : d.labels)
                covered |= x >= l.rect.x1 && x < l.rect.x2 && y >= l.rect.y1 && y < l.rect.y2;
            if (covered) continue;
            EXPECT_EQ(ForceBarAt(d, x, y), b.k) << "bar " << b.k;
            checked = true;
        }
        EXPECT_TRUE(checked) << "bar " << b.k;
        if (b.label >= 0) {
            EXPECT_EQ(ForceBarAt(d, d.labels[b.label].rect.x1, d.labels[b.label].rect.y1), b.k);
        }
    }
    EXPECT_EQ(ForceBarAt(d, 1, 1), 0);
    // Diagonal 1 (unknown 8) runs from (0, 4) to (3, 0): 5 long.
    EXPECT_EQ(ForceBarHint(*t, 8, ','), "раскос панели 1\nL = 5,000 м\nS = 6,250 кН");
    EXPECT_EQ(d.labels[d.bars[7].label].text, "6,250");
}

// Every element closed, in order; the forces as <text> with full stops.
TEST(ForcesSvg, IsWellFormedAndCarriesEveryForce) {
    auto t = Solved(WorkedExample());
    const std::string svg = ForcesSvg(*t);
    ASSERT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
    std::vector<std::string> open;
    int roots = 0;
    for (std::size_t at = svg.find('<', 1); at != std::string::npos; at = svg.find('<', at + 1)) {
        const std::size_t end = svg.find('>', at);
        ASSERT_NE(end, std::string::npos);
        const std::string tag = svg.substr(at + 1, end - at - 1);
        ASSERT_FALSE(tag.empty());
        EXPECT_EQ(tag.find('<'), std::string::npos) << tag;
        if (tag[0] == '/') {
            ASSERT_FALSE(open.empty()) << tag;
            EXPECT_EQ(open.back(), tag.substr(1));
            open.pop_back();
            if (open.empty()) ++roots;
        } else if (tag.back() != '/') {
            open.push_back(tag.substr(0, tag.find(' ')));
        }
    }
    EXPECT_TRUE(open.empty());
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    for (const char* force : {">6.250</text>", ">-3.750</text>", ">-5.000</text>", ">Ya = 5.000</text>",
                              ">растяжение</text>"})
        EXPECT_NE(svg.find(force), std::string::npos) << force;
    // Five bars are not 0: two diagonals, two posts, two upper chords.
    int texts = 0;
    for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) ++texts;
    EXPECT_EQ(texts, 6 + 3 + 3);  // bars, reactions, legend
    EXPECT_EQ(XmlEscaped("a<b & \"c\">"), "a&lt;b &amp; &quot;c&quot;&gt;");
}

TEST(LabelPlacement, TakesTheFirstFreeCandidateAndFindsTheLastHole) {
    const ScreenRect bounds{0, 0, 30, 30};
    std::vector<LabelRequest> requests(3);
    requests[0].candidates = {{0, 0, 10, 10}, {20, 20, 30, 30}};
    requests[1].candidates = {{5, 5, 15, 15}, {10, 0, 20, 10}};      // first meets label 0
    requests[2].candidates = {{25, 25, 35, 35}, {0, 0, 10, 10}};     // outside, then taken
    const auto places = PlaceLabels(bounds, {{0, 20, 30, 30}}, requests);
    EXPECT_EQ(places[0].candidate, 0);
    EXPECT_EQ(places[1].candidate, 1);
    EXPECT_FALSE(places[2].placed);

    // Everything taken but a 10 x 10 hole in the middle: the box goes there
    // however far the anchor is.
    const std::vector<ScreenRect> taken{{0, 0, 30, 10}, {0, 20, 30, 30}, {0, 10, 10, 20}, {20, 10, 30, 20}};
    ScreenRect found;
    ASSERT_TRUE(FindFreeBox(bounds, taken, 10, 10, {29, 29}, found));
    EXPECT_EQ(found, (ScreenRect{10, 10, 20, 20}));
    EXPECT_FALSE(FindFreeBox(bounds, taken, 11, 10, {15, 15}, found));
    requests[2].fallback_width = 10;
    requests[2].fallback_height = 10;
    requests[2].anchor = {29, 0};
    const auto fallen = PlaceLabels(bounds, {{0, 20, 30, 30}}, requests);
    ASSERT_TRUE(fallen[2].placed);
    EXPECT_EQ(fallen[2].candidate, -1);
    EXPECT_EQ(fallen[2].rect, (ScreenRect{20, 0, 30, 10}));  // nearest free box to the anchor
}

// Node 2 (mid-span, lower) moves 0.03 down and node 5 (above it) 0.01 to the
// right: the largest displacement, 0.03, drawn as a tenth of the span of 6,
// needs a factor of 20.
TEST(DeformedShape, NodesMoveByTheScaledDisplacement) {
    auto t = WorkedExample();
    NodeDisplacements disp;
    disp[2] = {0, Ext(-0.03L)};
    disp[5] = {Ext(0.01L), 0};
    EXPECT_EQ(AutoDisplacementFactor(*t, disp), 20);
    for (Float80 factor : {Float80(0), Float80(50)}) {
        RecordingCanvas canvas;
        DeformedShapeOptions o;
        o.factor = factor;
        const DeformedShape s = DrawDeformedShape(canvas, *t, disp, 800, 500, o);
        const Float80 used = factor > 0 ? factor : 20;
        EXPECT_EQ(s.factor, used);
        EXPECT_EQ(s.caption, factor > 0 ? "масштаб перемещений ×50" : "масштаб перемещений ×20");
        for (int m = 1; m <= 6; ++m) {
            const Float80 dx = s.scale * used * disp[m].u, dy = -s.scale * used * disp[m].v;
            EXPECT_LE(f80::Fabs(s.after[m].x - s.before[m].x - dx), 1) << "node " << m;
            EXPECT_LE(f80::Fabs(s.after[m].y - s.before[m].y - dy), 1) << "node " << m;
        }
        EXPECT_GT(s.after[2].y - s.before[2].y, 10);  // down on the screen
        // The undisplaced truss: upper node 4 straight above lower node 1.
        EXPECT_EQ(s.before[4].x, s.before[1].x);
        EXPECT_NEAR(s.before[1].y - s.before[4].y, static_cast<double>(4 * s.scale), 1);
        EXPECT_EQ(canvas.Lines(kUndeformedColor).size(), 9u);
        EXPECT_EQ(canvas.Lines(kDeformedColor).size(), 9u);
        bool caption = false;
        for (const auto& op : canvas.ops) caption |= op.kind == RecordingCanvas::Kind::kText && op.text == s.caption;
        EXPECT_TRUE(caption);
    }
}

}  // namespace
}  // namespace gorva
