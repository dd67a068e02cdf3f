// The picture of the influence lines window, on a recording surface: the
// line under the truss node under node, its shading by sign, its zero
// crossing and texts, the picked bar, and picking a bar by its line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "analysis/influence.h"
#include "analysis/solve.h"
#include "draw/influence_drawing.h"
#include "draw/truss_drawing.h"
#include "recording_canvas.h"
#include "test_models.h"

namespace gorva {
namespace {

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
                std::abs(op.at.x1 + 3 * static_cast<int>(text.size()) - x) <= 3)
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
    const long double crossing = layout.PostX[3] + 0.4L * (layout.PostX[4] - layout.PostX[3]);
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

}  // namespace
}  // namespace gorva
