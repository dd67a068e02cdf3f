// The picture of the influence lines window, on a recording surface: the
// line under the truss node under node, its shading by sign, its zero
// crossing and texts, the picked bar, and picking a bar by its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "analysis/influence.h"
#include "analysis/solve.h"
#include "analysis/unknowns.h"
#include "draw/influence_drawing.h"
#include "draw/truss_drawing.h"
#include "float80_test_util.h"
#include "recording_canvas.h"
#include "rtl/float80.h"
#include "test_models.h"

namespace gorva {
namespace {

using testing::Ext;
using testing::RecordingCanvas;

constexpr int kTop = kPictureHeight;

// The parallel-chord truss drawn as the window draws it; its lines are
// known by hand (influence_test.cpp): the diagonal of panel 3 is x / 14.4
// up to node 3 and -(18 - x) / 14.4 from node 4, crossing 0 at x = 7.2.
class InfluencePicture : public ::testing::Test {
protected:
    void SetUp() override {
        ComputeInfluence(*t, LoadedChord::kLower, *lines);
        DrawTruss(truss, truss, *t, layout, kPictureWidth, kPictureHeight);
    }
    void Plot(int k) { DrawInfluenceLine(plot, *lines, k, layout, kTop, kPictureWidth, kInfluencePlotHeight, ","); }

    // The broad black line of the plot, one stroke per panel.
    std::vector<ScreenLine> Line() const {
        std::vector<ScreenLine> out;
        for (const auto& op : plot.ops)
            if (op.kind == RecordingCanvas::Kind::kLine && op.pen == kBlack && op.width == 2) out.push_back(op.at);
        return out;
    }
    // The texts written centred (to a few pixels) under x.
    bool HasTextNear(int x, const std::string& text) const {
        for (const auto& op : plot.ops)
            if (op.kind == RecordingCanvas::Kind::kText && op.text == text &&
                std::abs(op.at.x1 + DejaVuSansTextSize(text, op.font).width / 2 - x) <= 3)
                return true;
        return false;
    }
    bool HasText(const std::string& text) const {
        for (const auto& op : plot.ops)
            if (op.kind == RecordingCanvas::Kind::kText && op.text == text) return true;
        return false;
    }

    std::unique_ptr<TrussData> t = testing::ParallelChordTruss();
    std::unique_ptr<InfluenceLines> lines = std::make_unique<InfluenceLines>();
    ScreenLayout layout;
    RecordingCanvas truss, plot;
};

TEST_F(InfluencePicture, LineRunsThroughTheOrdinatesAtTheNodesOfTheTruss) {
    const int diagonal = 22;  // panel 3
    Plot(diagonal);
    const std::vector<ScreenLine> line = Line();
    ASSERT_EQ(line.size(), 6u);
    // Node under node, and the ordinates in proportion: 6/14.4 at node 3,
    // -9/14.4 at node 4, and 0 at both ends.
    for (int j = 1; j <= 6; ++j) {
        EXPECT_EQ(line[j - 1].x1, layout.PostX[j]) << "node " << j;
        EXPECT_EQ(line[j - 1].x2, layout.PostX[j + 1]) << "node " << j;
    }
    const int zero_y = line[0].y1;
    EXPECT_EQ(line[5].y2, zero_y);
    const int up = zero_y - line[2].y1, down = line[3].y1 - zero_y;
    EXPECT_GT(up, 0);
    EXPECT_NEAR(static_cast<double>(down) / up, 9.0 / 6.0, 0.05);
    EXPECT_LE(line[2].y1, kTop + 60);  // the line fills the band
    EXPECT_GE(line[3].y1, kTop + kInfluencePlotHeight - 60);

    // The ordinate at every node, with the window's decimal separator.
    const char* texts[] = {"0,0000", "0,2083", "0,4167", "-0,6250", "-0,4167", "-0,2083", "0,0000"};
    for (int j = 1; j <= 7; ++j) EXPECT_TRUE(HasTextNear(layout.PostX[j], texts[j - 1])) << texts[j - 1];
    EXPECT_TRUE(HasText("Ω⁺ = 1,5000    Ω⁻ = -3,3750"));
    EXPECT_TRUE(HasText("Линия влияния: раскос панели 3, езда понизу"));
}

TEST_F(InfluencePicture, ShadingChangesColourAtTheMarkedZeroCrossing) {
    Plot(22);
    const Float80 crossing = layout.PostX[3] + Ext(0.4L) * (layout.PostX[4] - layout.PostX[3]);
    const std::vector<ScreenLine> marks = plot.Lines(kCrossingMark);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].x1, RoundEven(crossing));
    EXPECT_EQ(marks[0].x2, marks[0].x1);

    const std::vector<ScreenLine> positive = plot.Lines(kPositiveShade), negative = plot.Lines(kNegativeShade);
    ASSERT_FALSE(positive.empty());
    ASSERT_FALSE(negative.empty());
    const int zero_y = Line()[0].y1;
    for (const ScreenLine& s : positive) {
        EXPECT_LT(s.x1, crossing);
        EXPECT_EQ(s.y1, zero_y);
        EXPECT_LT(s.y2, zero_y);  // upward
    }
    for (const ScreenLine& s : negative) {
        EXPECT_GT(s.x1, crossing);
        EXPECT_GT(s.y2, zero_y);
    }
    // From the first node to the last, every few pixels.
    EXPECT_GT(positive.size() + negative.size(), static_cast<std::size_t>(layout.PostX[7] - layout.PostX[1]) / 4);
}

TEST_F(InfluencePicture, LineThatIsZeroToRoundingStaysOnTheZeroLine) {
    // Post 1 stands on support A: what rides on the lower chord never
    // reaches it, so its line is 0 but for rounding.
    const int post = 7;
    ASSERT_EQ(BarName(post, 6), "стойка 1");
    Plot(post);
    for (const ScreenLine& s : Line()) {
        EXPECT_EQ(s.y1, Line()[0].y1);
        EXPECT_EQ(s.y2, Line()[0].y1);
    }
    EXPECT_TRUE(plot.Lines(kCrossingMark).empty());
    EXPECT_TRUE(plot.Lines(kPositiveShade).empty());
    EXPECT_TRUE(plot.Lines(kNegativeShade).empty());
}

TEST_F(InfluencePicture, EveryBarIsPickedByItsOwnLineAndDrawnOverTheTruss) {
    for (int k = 1; k <= 4 * t->N + 1; ++k) {
        ScreenLine line;
        ASSERT_TRUE(BarLine(*t, layout, k, line));
        // A point a third of the way along the bar, 2 pixels off it.
        const int x = line.x1 + (line.x2 - line.x1) / 3 + (line.x1 == line.x2 ? 2 : 0);
        const int y = line.y1 + (line.y2 - line.y1) / 3 + (line.y1 == line.y2 ? 2 : 0);
        EXPECT_EQ(BarAt(*t, layout, x, y), k) << BarName(k, t->N);

        RecordingCanvas over;
        DrawHighlight(over, *t, layout, k);
        ASSERT_EQ(over.Lines(kHighlight).size(), 1u);
        EXPECT_EQ(over.Lines(kHighlight)[0], line);
    }
    EXPECT_EQ(BarAt(*t, layout, layout.PostX[1] + 10, layout.UpperY[1] - 30), 0) << "above the truss";
    ScreenLine none;
    EXPECT_FALSE(BarLine(*t, layout, 4 * t->N + 2, none)) << "a reaction is not a bar";
}

TEST_F(InfluencePicture, ReactionsPickOutTheirSupports) {
    struct Case {
        int k;
        std::size_t rods;  // each a rod and its ground stroke
    } cases[] = {{26, 2}, {27, 2}, {28, 1}};
    for (const Case& c : cases) {
        RecordingCanvas over;
        DrawHighlight(over, *t, layout, c.k);
        const std::vector<ScreenLine> lines_drawn = over.Lines(kHighlight);
        ASSERT_EQ(lines_drawn.size(), 2 * c.rods) << BarName(c.k, t->N);
        const int node_x = c.k == 28 ? layout.PostX[7] : layout.PostX[1];
        EXPECT_EQ(lines_drawn[0].x1, node_x) << BarName(c.k, t->N);
    }
}

// Sixteen panels of 3 under posts of 4, the diagonals alternating, supports
// at the ends: the nodes stand 37 pixels apart on the first picture, less
// than an ordinate's text is wide.
std::unique_ptr<TrussData> SixteenPanels() {
    auto t = std::make_unique<TrussData>();
    t->N = 16;
    t->EqCount = 68;
    for (int i = 1; i <= 16; ++i) {
        t->a[i] = 3;
        t->Diag[i] = i % 2 == 1 ? kSlash : kBackslash;
    }
    for (int j = 1; j <= 17; ++j) {
        t->y[j] = 0;
        t->h[j] = 4;
    }
    t->SupportA = 1;
    t->SupportB = 17;
    t->SupportAngle = 90;
    t->Np = 1;
    t->LoadNode[1] = 9;
    t->LoadForce[1] = 10;
    t->LoadAngle[1] = -90;
    return t;
}

struct TextBoxOnPicture {
    std::string text;
    ScreenRect rect;
};

// Every text written at or below y = from, as the recording surface
// measures it.
std::vector<TextBoxOnPicture> TextsBelow(const RecordingCanvas& c, int from) {
    std::vector<TextBoxOnPicture> out;
    for (const auto& op : c.ops) {
        if (op.kind != RecordingCanvas::Kind::kText || op.at.y1 < from) continue;
        const TextExtent e = DejaVuSansTextSize(op.text, op.font);
        out.push_back({op.text, {op.at.x1, op.at.y1, op.at.x1 + e.width, op.at.y1 + e.height}});
    }
    return out;
}

TEST(InfluencePictureSize, SixteenPanelsTextsNeverOverlapAtAnySize) {
    auto t = SixteenPanels();
    InfluenceLines lines;
    ComputeInfluence(*t, LoadedChord::kLower, lines);
    const Unknowns u(16);
    // A chord, a post, a diagonal (its line changes sign) and a reaction.
    const int bars[] = {u.Diagonal(1), u.Diagonal(8), u.LowerChord(8), u.Post(9), u.UpperChord(1), u.Ya()};
    const struct {
        int width, height;
    } sizes[] = {{kPictureWidth, kPictureHeight + kInfluencePlotHeight}, {420, 400}, {1300, 900}, {800, 1000},
                 {240, 260}};  // the last too small for every text: some are left out
    for (const auto& size : sizes) {
        for (const int k : bars) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " + BarName(k, 16));
            RecordingCanvas c;
            const ::gorva::InfluencePicture p = DrawInfluencePicture(c, *t, lines, k, size.width, size.height, ",");
            const std::vector<TextBoxOnPicture> texts = TextsBelow(c, p.plot_top);
            for (std::size_t a = 0; a < texts.size(); ++a) {
                EXPECT_TRUE(Contains({2, p.plot_top, size.width - 4, size.height - 2}, texts[a].rect)) << texts[a].text;
                for (std::size_t b = a + 1; b < texts.size(); ++b)
                    EXPECT_FALSE(Intersects(texts[a].rect, texts[b].rect)) << texts[a].text << " / " << texts[b].text;
            }
            // Every ordinate is written where the picture says, or left out
            // for the hover; the largest and the smallest are always written.
            ASSERT_EQ(p.labels.size(), 17u);
            int shown = 0;
            for (const OrdinateLabel& l : p.labels) {
                if (!l.shown) continue;
                ++shown;
                const bool written = std::any_of(texts.begin(), texts.end(), [&](const TextBoxOnPicture& x) {
                    return x.text == l.text && x.rect == l.rect;
                });
                EXPECT_TRUE(written) << l.text;
            }
            for (const int extreme : {lines.MaxAt[k], lines.MinAt[k]}) {
                if (extreme != 0) {
                    EXPECT_TRUE(p.labels[extreme - 1].shown) << extreme;
                }
            }
            // On the large pictures there is room for all of them.
            if (size.width >= 1300) {
                EXPECT_EQ(shown, 17);
            }
            if (size.width == 240) {
                EXPECT_LT(shown, 17);
            }
        }
    }
}

TEST(InfluencePictureSize, PictureFillsTheSizeItIsGiven) {
    auto t = SixteenPanels();
    InfluenceLines lines;
    ComputeInfluence(*t, LoadedChord::kLower, lines);
    const int k = Unknowns(16).Diagonal(1);

    // At its first size the truss is the main window's picture, pixel for
    // pixel, and the band the one the window always had.
    RecordingCanvas first, main_picture;
    const ::gorva::InfluencePicture p0 = DrawInfluencePicture(first, *t, lines, k, kPictureWidth,
                                                     kPictureHeight + kInfluencePlotHeight);
    ScreenLayout main_layout;
    DrawTruss(main_picture, main_picture, *t, main_layout, kPictureWidth, kPictureHeight);
    ASSERT_GE(first.ops.size(), main_picture.ops.size());
    for (std::size_t i = 0; i < main_picture.ops.size(); ++i) {
        EXPECT_EQ(first.ops[i].at, main_picture.ops[i].at) << i;
        EXPECT_EQ(first.ops[i].text, main_picture.ops[i].text) << i;
    }
    EXPECT_EQ(p0.plot_top, kPictureHeight);
    for (int j = 1; j <= 17; ++j) EXPECT_EQ(p0.layout.PostX[j], main_layout.PostX[j]);

    for (const auto& [w, h] : {std::pair{420, 400}, std::pair{1264, 1182}, std::pair{1500, 600}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        RecordingCanvas c;
        const ::gorva::InfluencePicture p = DrawInfluencePicture(c, *t, lines, k, w, h);
        // The truss's frame above, the band's below, edge to edge.
        std::vector<ScreenLine> frames;
        for (const auto& op : c.ops)
            if (op.kind == RecordingCanvas::Kind::kRect) frames.push_back(op.at);
        // Both parts keep their share of the height.
        EXPECT_NEAR(p.plot_top, h * kPictureHeight / double(kPictureHeight + kInfluencePlotHeight), 1);
        // The main window's frame, 2 pixels in at the top and left and 4
        // at the right, is stretched as the truss is.
        const double stretch = double(w) / kPictureWidth, upward = double(p.plot_top) / kPictureHeight;
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_NEAR(frames[0].x1, 2 * stretch, 1);
        EXPECT_NEAR(frames[0].y1, 2 * upward, 1);
        EXPECT_NEAR(frames[0].x2, w - 4 * stretch, 1);
        EXPECT_NEAR(frames[0].y2, p.plot_top - 2 * upward, 1);
        EXPECT_EQ(frames[1], (ScreenLine{2, p.plot_top, w - 4, h - 2}));
        // The truss spans the width as it spans the first picture's, and the
        // line runs node under node.
        EXPECT_NEAR(p.layout.PostX[1], main_layout.PostX[1] * stretch, 1);
        EXPECT_NEAR(p.layout.PostX[17], main_layout.PostX[17] * stretch, 1);
        std::vector<int> line_x;
        for (const auto& op : c.ops)
            if (op.kind == RecordingCanvas::Kind::kLine && op.pen == kBlack && op.width == 2 && op.at.y1 > p.plot_top)
                line_x.push_back(op.at.x2);
        ASSERT_EQ(line_x.size(), 16u);
        for (int j = 2; j <= 17; ++j) EXPECT_EQ(line_x[j - 2], p.layout.PostX[j]);
        // The line reaches from near the top of the band to near its foot.
        int high = h, low = 0;
        for (const OrdinateLabel& l : p.labels) {
            high = std::min(high, l.node.y);
            low = std::max(low, l.node.y);
        }
        EXPECT_LT(high - p.plot_top, 70);
        EXPECT_LT(h - low, 70);
        // A click on a bar finds it on this picture.
        ScreenLine bar;
        ASSERT_TRUE(BarLine(*t, p.layout, k, bar));
        EXPECT_EQ(BarAt(*t, p.layout, (bar.x1 + bar.x2) / 2, (bar.y1 + bar.y2) / 2), k);
    }
}

}  // namespace
}  // namespace gorva
