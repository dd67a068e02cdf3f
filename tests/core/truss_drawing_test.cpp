/*
 * Checks the truss picture and its hit test. DrawTruss fills a ScreenLayout (scale, origin, and
 * pixel positions for each post) and records every frame, bar, support, load and text operation on
 * a RecordingCanvas. HitPanels and DrawQuickFlip read that same layout, so they are called only
 * after a Draw. Each fixture test starts from SetDefaultModel and edits the model's 1-based arrays
 * before drawing. The canvas keeps its pen between draws, so a test that draws twice clears the
 * recorded ops but inherits the pen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "float80_test_util.h"
#include "draw/canvas.h"
#include "draw/truss_drawing.h"
#include "model/truss_data.h"
#include "recording_canvas.h"

namespace gorva {
namespace {

using testing::Ext;
using testing::RecordingCanvas;

class TrussDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        t = std::make_unique<TrussData>();
        SetDefaultModel(*t);
    }
    // The one canvas is passed as both surfaces, the bitmap and the paint box of the test below,
    // so both record into a single op list.
    void Draw() { DrawTruss(canvas, canvas, *t, layout, kPictureWidth, kPictureHeight); }

    std::unique_ptr<TrussData> t;
    // This is the output of Draw and the input of HitPanels and DrawQuickFlip, filled again on
    // every Draw.
    ScreenLayout layout;
    RecordingCanvas canvas;
};

TEST_F(TrussDrawingTest, StartUpTrussFillsTheLayoutTables) {
    Draw();
    EXPECT_EQ(layout.DrawWidth, 600);
    EXPECT_EQ(layout.DrawHeight, 290);
    EXPECT_EQ(layout.BaseLine, 240);
    EXPECT_EQ(static_cast<Float80>(t->Span), 30);
    EXPECT_EQ(static_cast<Float80>(layout.MaxTop), 9);
    EXPECT_EQ(static_cast<Float80>(layout.Scale), 18);  // 540 / 30: the width decides
    EXPECT_EQ(layout.OriginX, 30);
    // Posts step 54 pixels, 3 units at 18 pixels a unit, running from OriginX 30 to 570 = 30 +
    // 540.
    const int post_x[] = {30, 84, 138, 192, 246, 300, 354, 408, 462, 516, 570};
    // round(4.5) = 4 and round(22.5) = 22, round(13.5) = 14: halves go to even.
    const int lower_y[] = {236, 231, 226, 222, 218, 213, 218, 222, 226, 231, 236};
    // Both height tables are symmetric about post 6, the middle one of the 11 posts.
    const int upper_y[] = {227, 213, 199, 186, 173, 159, 173, 186, 199, 213, 227};
    // The tables are 1-based, with one entry for each of the N + 1 = 11 posts.
    for (int i = 1; i <= 11; ++i) {
        EXPECT_EQ(layout.PostX[i], post_x[i - 1]) << "post " << i;
        EXPECT_EQ(layout.LowerY[i], lower_y[i - 1]) << "post " << i;
        EXPECT_EQ(layout.UpperY[i], upper_y[i - 1]) << "post " << i;
    }
}

TEST_F(TrussDrawingTest, FrameUsesThePenTheSurfaceAlreadyHas) {
    Draw();
    ASSERT_FALSE(canvas.ops.empty());
    const auto& first = canvas.ops.front();
    EXPECT_EQ(first.kind, RecordingCanvas::Kind::kRect);
    // The frame is the first op, a white-brushed rectangle drawn with the width-1 pen of a fresh
    // canvas.
    EXPECT_EQ(first.at, (ScreenLine{2, 2, 628, 339}));
    EXPECT_EQ(first.width, 1);
    EXPECT_EQ(first.brush, kWhite);

    // The same surface drawn again: its frame now has the width-2 black pen
    // that the first drawing left behind.
    canvas.ops.clear();
    // Nothing resets the pen before the frame, so this second frame shows the pen state left
    // behind by the first Draw.
    Draw();
    const auto& again = canvas.ops.front();
    EXPECT_EQ(again.kind, RecordingCanvas::Kind::kRect);
    EXPECT_EQ(again.width, 2);
    EXPECT_EQ(again.pen, kBlack);
}

TEST_F(TrussDrawingTest, TrussLinesAreDrawnWithAWidthTwoPen) {
    t->Diag[2] = kBackslash;
    t->Diag[3] = 'x';  // drawn as '/'
    Draw();
    const auto black = canvas.Lines(kBlack);
    // 10 lower chords, 10 upper chords, 10 diagonals, 11 posts.
    ASSERT_EQ(black.size(), 41u);
    // The order is all 10 lower chords, then the upper chord and diagonal of each panel in turn
    // (upper chord 10 + 2(i-1), diagonal 11 + 2(i-1)), then the 11 posts from index 30. The chord
    // ends stop short of the post line, for example at 82 rather than 84.
    EXPECT_EQ(black[0], (ScreenLine{30, 236, 82, 231}));    // lower chord of panel 1
    EXPECT_EQ(black[10], (ScreenLine{32, 227, 82, 213}));   // upper chord of panel 1
    EXPECT_EQ(black[11], (ScreenLine{31, 236, 83, 213}));   // '/' of panel 1
    EXPECT_EQ(black[13], (ScreenLine{85, 213, 136, 226}));  // '\' of panel 2
    EXPECT_EQ(black[15], (ScreenLine{139, 226, 191, 186})); // 'x' of panel 3, as '/'
    EXPECT_EQ(black[30], (ScreenLine{30, 236, 30, 227}));   // post 1
    // The check covers every kind of line, so the red support and green load lines are width 2 as
    // well.
    for (const auto& op : canvas.ops)
        if (op.kind == RecordingCanvas::Kind::kLine) {
            EXPECT_EQ(op.width, 2);
        }
}

TEST_F(TrussDrawingTest, NodeNumbersStandBelowAndAboveThePosts) {
    Draw();
    // Labels are three characters wide and right-aligned, placed at x - 10, at y + 20 under a
    // lower node and y - 20 over an upper node. The upper node of post i is numbered i + N + 1, so
    // post 1 with N = 10 gives 12.
    EXPECT_TRUE(canvas.HasText(20, 256, "  1"));   // lower node 1 at (30, 236)
    EXPECT_TRUE(canvas.HasText(20, 207, " 12"));   // upper node 12 at (30, 227)
    EXPECT_TRUE(canvas.HasText(560, 256, " 11"));
    EXPECT_TRUE(canvas.HasText(560, 207, " 22"));

    // Sixteen panels of 3 units give a span of 48, with every post 1 unit tall.
    t->N = 16;
    for (int i = 1; i <= 16; ++i) t->a[i] = 3;
    for (int i = 1; i <= 17; ++i) t->y[i] = 0, t->h[i] = 1;
    canvas.ops.clear();
    Draw();
    // The width decides: 540 / 48 = 11.25 pixels a unit, so each post stands
    // round(x + 33.75) = x + 34 right of the one before.
    EXPECT_EQ(static_cast<Float80>(layout.Scale), Ext(11.25L));
    EXPECT_EQ(layout.PostX[17], 30 + 16 * 34);
    EXPECT_TRUE(canvas.HasText(564, 240 + 20, " 17"));
    EXPECT_TRUE(canvas.HasText(20, 240 - 6 - 20, " 18"));  // round(5.625) = 6
    EXPECT_TRUE(canvas.HasText(564, 240 - 6 - 20, " 34"));
    // The text ops are two labels for each of the 17 posts, plus the credit line.
    EXPECT_EQ(canvas.Count(RecordingCanvas::Kind::kText), 2 * 17 + 1);
}

TEST_F(TrussDrawingTest, SupportRodsOfTheStartUpTruss) {
    Draw();
    // Each rod starts 2 pixels below its node and ends in a 10-pixel foot, also 2 pixels past the
    // rod's end. Support A gets rods at 45 and 135 degrees, and support B a single vertical rod.
    const std::vector<ScreenLine> expected = {
        {30, 238, 19, 249}, {14, 251, 24, 251},      // A at 45 degrees
        {30, 238, 41, 249}, {36, 251, 46, 251},      // A at 135 degrees
        {570, 238, 570, 253}, {565, 255, 575, 255},  // B at 90 degrees
    };
    EXPECT_EQ(canvas.Lines(kRed), expected);
}

TEST_F(TrussDrawingTest, SupportRodAtAnUpperNodeUsesThatNodesPoint) {
    // Node 14 is 14 - (N + 1) = 3, the upper node over post 3.
    t->SupportB = 14;  // above post 3
    Draw();
    const auto red = canvas.Lines(kRed);
    ASSERT_EQ(red.size(), 6u);
    // The rod starts at UpperY[3] + 2 = 201, not at the lower chord.
    EXPECT_EQ(red[4], (ScreenLine{138, 201, 138, 216}));
    EXPECT_EQ(red[5], (ScreenLine{133, 218, 143, 218}));
}

TEST_F(TrussDrawingTest, LoadArrows) {
    Draw();
    auto green = canvas.Lines(kGreen);
    // Each arrow is a shaft from the node plus two barbs. Here node 2 at (84, 231) points down,
    // with 3-pixel barbs back from its tip.
    ASSERT_EQ(green.size(), 27u);  // nine arrows of three lines
    EXPECT_EQ(green[0], (ScreenLine{84, 231, 84, 252}));
    EXPECT_EQ(green[1], (ScreenLine{84, 252, 87, 249}));
    EXPECT_EQ(green[2], (ScreenLine{84, 252, 81, 249}));

    // A single load at upper node 14 with angle 0 draws its arrow pointing right from (138, 199).
    t->Np = 1;
    t->LoadNode[1] = 14;
    t->LoadAngle[1] = 0;
    canvas.ops.clear();
    Draw();
    const std::vector<ScreenLine> expected = {
        {138, 199, 180, 199}, {180, 199, 174, 197}, {180, 199, 174, 201}};
    EXPECT_EQ(canvas.Lines(kGreen), expected);
}

TEST_F(TrussDrawingTest, NodesOutsideTheTrussDrawNothing) {
    t->Np = 4;
    t->LoadNode[1] = 0;
    t->LoadNode[2] = 23;  // 2N + 2 = 22 is the last node
    t->LoadNode[3] = -5;
    t->LoadNode[4] = 1000000;
    t->SupportB = 23;
    Draw();
    EXPECT_TRUE(canvas.Lines(kGreen).empty());
    // The four red lines are support A's two rods and their feet; B at node 23 is skipped.
    EXPECT_EQ(canvas.Lines(kRed).size(), 4u);  // support A only

    // SupportA 0 draws no rod, and node 22, the last valid node, still gets its single arrow.
    t->SupportA = 0;
    t->Np = 1;
    t->LoadNode[1] = 22;
    canvas.ops.clear();
    Draw();
    EXPECT_TRUE(canvas.Lines(kRed).empty());
    EXPECT_EQ(canvas.Lines(kGreen).size(), 3u);
}

// With every post at height 0 or below, MaxTop is 0 and cannot bound the scale. The width alone
// sets it: 540 / 27 = 20.
TEST_F(TrussDrawingTest, MaxTopZeroIsFittedByItsWidth) {
    t->N = 9;
    for (int i = 1; i <= 10; ++i) t->y[i] = 0, t->h[i] = 0;
    t->h[4] = -2;
    t->y[5] = -1;
    Draw();
    EXPECT_EQ(static_cast<Float80>(layout.MaxTop), 0);
    EXPECT_EQ(static_cast<Float80>(t->Span), 27);
    EXPECT_EQ(static_cast<Float80>(layout.Scale), 20);
    EXPECT_EQ(layout.OriginX, 30);
    EXPECT_EQ(layout.PostX[10], 570);
    EXPECT_EQ(layout.LowerY[1], 240);
    EXPECT_EQ(layout.UpperY[1], 240);
    // The upper end of a negative post lies below the base line.
    EXPECT_EQ(layout.UpperY[4], 240 + 20);  // a post that hangs down
    EXPECT_EQ(layout.LowerY[5], 250);
}

TEST_F(TrussDrawingTest, TallTrussIsFittedByItsHeight) {
    t->N = 2;
    t->a[1] = 2, t->a[2] = 3;
    t->y[1] = 0, t->y[2] = 1, t->y[3] = 0;
    t->h[1] = 10, t->h[2] = 9, t->h[3] = 10;
    Draw();
    // Span 5 <= 600/290 * 10: the height decides, 290 / 10 = 29 pixels a unit.
    EXPECT_EQ(static_cast<Float80>(layout.MaxTop), 10);
    EXPECT_EQ(static_cast<Float80>(layout.Scale), 29);
    EXPECT_EQ(layout.OriginX, 227);  // (600 - 145) div 2, cut toward zero
    // The posts sit 2 * 29 = 58 and 3 * 29 = 87 pixels past the origin.
    const int post_x[] = {227, 285, 372};
    const int lower_y[] = {240, 226, 240};  // round(14.5) = 14
    const int upper_y[] = {95, 96, 95};     // round(145); 226 - round(130.5) = 226 - 130
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(layout.PostX[i], post_x[i - 1]) << "post " << i;
        EXPECT_EQ(layout.LowerY[i], lower_y[i - 1]) << "post " << i;
        EXPECT_EQ(layout.UpperY[i], upper_y[i - 1]) << "post " << i;
    }
}

TEST_F(TrussDrawingTest, NoSpanAndNoHeightDrawOnlyTheFrameAndTheCredit) {
    for (int i = 1; i <= 11; ++i) t->y[i] = 0, t->h[i] = 0;
    const struct {
        Float80 a1;
        const char* name;
    } cases[] = {{0, "span 0"}, {-40, "negative span"}};
    for (const auto& c : cases) {
        for (int i = 1; i <= 10; ++i) t->a[i] = 0;
        t->a[1] = c.a1;
        canvas.ops.clear();
        Draw();
        // A span of 0 or less stops drawing after the frame and the credit line.
        ASSERT_EQ(canvas.ops.size(), 2u) << c.name;
        EXPECT_EQ(canvas.ops[0].kind, RecordingCanvas::Kind::kRect) << c.name;
        EXPECT_EQ(canvas.ops[1].kind, RecordingCanvas::Kind::kText) << c.name;
        EXPECT_EQ(canvas.ops[1].text, kCreditLine) << c.name;
        // The span is the plain sum of a, and a negative value is kept as it is.
        EXPECT_EQ(static_cast<Float80>(t->Span), c.a1) << c.name;
    }
}

// A picture with nothing drawn leaves no node where the last truss stood: a
// press there must not find panel 1 of a truss no longer shown.
TEST_F(TrussDrawingTest, NothingDrawnLeavesNoPanelToHit) {
    Draw();
    // This confirms that the first drawing left a panel under (50, 225) before the empty one
    // replaces it.
    ASSERT_EQ(HitPanels(*t, layout, 50, 225), std::vector<int>{1});
    for (int i = 1; i <= 11; ++i) t->y[i] = 0, t->h[i] = 0;
    for (int i = 1; i <= 10; ++i) t->a[i] = 0;
    Draw();
    // Every table entry up to MaxPanels + 1 is cleared, not only the first N + 1.
    for (int i = 1; i <= MaxPanels + 1; ++i) {
        EXPECT_EQ(layout.PostX[i], 0) << i;
        EXPECT_EQ(layout.LowerY[i], 0) << i;
        EXPECT_EQ(layout.UpperY[i], 0) << i;
    }
    // A 7-pixel grid over the whole picture must hit nothing.
    for (int x = 0; x < kPictureWidth; x += 7)
        for (int y = 0; y < kPictureHeight; y += 7) ASSERT_TRUE(HitPanels(*t, layout, x, y).empty()) << x << "," << y;
}

TEST_F(TrussDrawingTest, PaintBoxPenIsSetBackToBlackWhenTheBitmapIsDrawn) {
    RecordingCanvas bitmap;
    RecordingCanvas paint_box;
    DrawTruss(bitmap, paint_box, *t, layout, kPictureWidth, kPictureHeight);
    // Nothing is drawn on the paint box; its pen colour is only set once.
    EXPECT_TRUE(paint_box.ops.empty());
    EXPECT_EQ(paint_box.pen_colour_sets, 1);
    // A later line on the paint box therefore comes out black.
    paint_box.LineTo(1, 1);
    EXPECT_EQ(paint_box.ops.back().pen, kBlack);
}

TEST_F(TrussDrawingTest, HitTestIsStrict) {
    Draw();
    // Panel 1 spans 30 < X < 84 and 213 < Y < 236.
    EXPECT_EQ(HitPanels(*t, layout, 50, 225), std::vector<int>{1});
    EXPECT_EQ(HitPanels(*t, layout, 50, 214), std::vector<int>{1});
    EXPECT_EQ(HitPanels(*t, layout, 50, 235), std::vector<int>{1});
    EXPECT_TRUE(HitPanels(*t, layout, 50, 213).empty());
    EXPECT_TRUE(HitPanels(*t, layout, 50, 236).empty());
    EXPECT_TRUE(HitPanels(*t, layout, 84, 225).empty());   // on post 2
    EXPECT_TRUE(HitPanels(*t, layout, 30, 230).empty());   // on post 1
    EXPECT_TRUE(HitPanels(*t, layout, 50, 100).empty());   // above the truss
    // The x value 320 lies strictly between post 6 (300) and post 7 (354).
    EXPECT_EQ(HitPanels(*t, layout, 300 + 20, 200), std::vector<int>{6});
}

TEST_F(TrussDrawingTest, PanelOfLengthZeroIsNeverHit) {
    t->a[2] = 0;
    Draw();
    // A zero-length panel makes posts 2 and 3 share a column, so panel 2 has no interior to hit.
    ASSERT_EQ(layout.PostX[2], layout.PostX[3]);
    for (int x = layout.PostX[1]; x <= layout.PostX[4]; ++x)
        for (int y = 150; y <= 250; ++y)
            for (int i : HitPanels(*t, layout, x, y)) ASSERT_NE(i, 2) << x << "," << y;
}

TEST_F(TrussDrawingTest, QuickFlipDrawsTheOldDiagonalWhiteAndTheNewBlack) {
    Draw();
    RecordingCanvas box;
    box.SetPenWidth(2);
    // The glyph passed in is the current diagonal. The '/' from (31, 236) to (83, 213) is painted
    // white, and the flipped '\' is drawn black.
    DrawQuickFlip(box, layout, 1, kSlash);
    ASSERT_EQ(box.ops.size(), 2u);
    EXPECT_EQ(box.ops[0].pen, kWhite);
    EXPECT_EQ(box.ops[0].at, (ScreenLine{31, 236, 83, 213}));
    EXPECT_EQ(box.ops[1].pen, kBlack);
    EXPECT_EQ(box.ops[1].at, (ScreenLine{31, 227, 82, 231}));
    // The new line keeps the width-2 pen set on the box beforehand.
    EXPECT_EQ(box.ops[1].width, 2);

    box.ops.clear();
    DrawQuickFlip(box, layout, 1, kBackslash);
    EXPECT_EQ(box.ops[0].at, (ScreenLine{31, 227, 82, 231}));
    EXPECT_EQ(box.ops[1].at, (ScreenLine{31, 236, 83, 213}));
    EXPECT_EQ(FlippedDiag(kSlash), kBackslash);
    EXPECT_EQ(FlippedDiag(kBackslash), kSlash);
    // Any glyph other than kSlash, such as 'x', which is drawn as '/', flips to kBackslash.
    EXPECT_EQ(FlippedDiag('?'), kBackslash);
}

TEST(DrawLineTest, RoundsHalvesToEven) {
    RecordingCanvas c;
    // The expected result of 4, 14, -2 and 0 shows halves going to the even neighbour and 0.49
    // rounding down.
    DrawLine(c, Ext(4.5L), Ext(13.5L), -Ext(2.5L), Ext(0.49L));
    ASSERT_EQ(c.ops.size(), 1u);
    EXPECT_EQ(c.ops[0].at, (ScreenLine{4, 14, -2, 0}));
}

}  // namespace
}  // namespace gorva
