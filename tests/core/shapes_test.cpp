#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "float80_test_util.h"
#include "file_test_util.h"
#include "files/data_file.h"
#include "model/shapes.h"
#include "model/truss_data.h"
#include "rtl/errors.h"
#include "rtl/real48.h"
#include "test_models.h"

namespace gorva {
namespace {

using testing::Ext;
using testing::RunErrorText;

// The start-up truss: ten panels of 3, so x = 0, 3, ..., 30 and a span of
// 30. Span itself is left as it is: the shapes find it themselves.
std::unique_ptr<TrussData> StartUpTruss() { return testing::StartUpModel(); }

void ExpectLowerChord(const TrussData& t, const std::vector<Float80>& expected) {
    ASSERT_EQ(static_cast<int>(expected.size()), t.N + 1);
    for (int i = 1; i <= t.N + 1; ++i)
        EXPECT_EQ(static_cast<Float80>(t.y[i]), RoundToReal48(expected[i - 1])) << "node " << i;
}

TEST(ShapeTest, LinearFlattensTheLowerChordAndKeepsThePosts) {
    auto t = StartUpTruss();
    ShapeLinear(*t);
    ExpectLowerChord(*t, std::vector<Float80>(11, Ext(0.0L)));
    EXPECT_EQ(t->h[6], Ext(6.0L));
    EXPECT_EQ(t->h[1], Ext(1.0L));
}

TEST(ShapeTest, ParabolaWithRiseOne) {
    auto t = StartUpTruss();
    ShapeParabola(*t, Ext(1.0L));
    // 4·x·(30 − x)/900 at x = 0, 3, ..., 30.
    ExpectLowerChord(*t, {0, Ext(0.36L), Ext(0.64L), Ext(0.84L), Ext(0.96L), 1, Ext(0.96L), Ext(0.84L), Ext(0.64L), Ext(0.36L), 0});
    EXPECT_EQ(t->h[6], Ext(6.0L));
}

TEST(ShapeTest, ParabolaScalesWithTheRise) {
    auto t = StartUpTruss();
    ShapeParabola(*t, Ext(2.5L));
    EXPECT_EQ(t->y[6], Ext(2.5L));
    EXPECT_EQ(static_cast<Float80>(t->y[2]), RoundToReal48(Ext(2.5L) * Ext(0.36L)));
}

TEST(ShapeTest, CircleOfDiameterSpan) {
    auto t = StartUpTruss();
    ShapeCircle(*t);
    // sqrt(225 − (x − 15)²): 0, 9, 12, sqrt(189), sqrt(216), 15, ...
    const Float80 s189 = f80::Sqrt(Ext(189.0L));
    const Float80 s216 = f80::Sqrt(Ext(216.0L));
    ExpectLowerChord(*t, {0, 9, 12, s189, s216, 15, s216, s189, 12, 9, 0});
    EXPECT_NEAR(t->y[4].ToDouble(), 13.7477270849, 1e-9);
    EXPECT_NEAR(t->y[5].ToDouble(), 14.6969384567, 1e-9);
}

TEST(ShapeTest, MizesWithRiseOne) {
    auto t = StartUpTruss();
    ShapeMizes(*t, Ext(1.0L));
    ExpectLowerChord(*t, {0, Ext(0.2L), Ext(0.4L), Ext(0.6L), Ext(0.8L), 1, Ext(0.8L), Ext(0.6L), Ext(0.4L), Ext(0.2L), 0});
}

TEST(ShapeTest, AbscissasAreRunningSumsOfUnequalPanels) {
    static TrussData t;
    t.N = 3;
    t.a[1] = 1; t.a[2] = 2; t.a[3] = 5;  // x = 0, 1, 3, 8
    t.Span = 8;
    ShapeMizes(t, Ext(4.0L));
    // 2·x·4/8 up to mid-span 4, then 8 − 2·x·4/8.
    EXPECT_EQ(t.y[1], Ext(0.0L));
    EXPECT_EQ(t.y[2], Ext(1.0L));
    EXPECT_EQ(t.y[3], Ext(3.0L));
    EXPECT_EQ(t.y[4], Ext(0.0L));
}

TEST(ShapeTest, ZeroSpanRaisesAndChangesNothing) {
    for (const char* shape : {"parabola", "mizes"}) {
        SCOPED_TRACE(shape);
        auto t = StartUpTruss();
        for (int i = 1; i <= t->N; ++i) t->a[i] = 0;
        t->Span = 0;
        EXPECT_EQ(RunErrorText([&] {
                      if (std::string(shape) == "parabola") ShapeParabola(*t, Ext(1.0L));
                      else ShapeMizes(*t, Ext(1.0L));
                  }),
                  "Invalid floating point operation");
        for (int i = 1; i <= 11; ++i) EXPECT_EQ(t->y[i], Ext(0.5L) * (6 - std::abs(6 - i))) << "node " << i;
    }
}

// A truss just read from a data file has never been drawn: its Span is
// still 0 in a fresh model (the parabola and Mizes once divided 0 by 0, the
// circle took the root of a negative number). The shapes use the span of
// the panels read.
TEST(ShapeTest, ShapesOfATrussReadWithoutDrawingUseItsPanels) {
    const std::string file = TrussFileText(*testing::StartUpModel());
    const Float80 s189 = f80::Sqrt(Ext(189.0L)), s216 = f80::Sqrt(Ext(216.0L));
    struct Case {
        const char* name;
        void (*shape)(TrussData&);
        std::vector<Float80> y;
    };
    const Case cases[] = {
        {"parabola", [](TrussData& t) { ShapeParabola(t, Ext(1.0L)); },
         {0, Ext(0.36L), Ext(0.64L), Ext(0.84L), Ext(0.96L), 1, Ext(0.96L), Ext(0.84L), Ext(0.64L), Ext(0.36L), 0}},
        {"circle", [](TrussData& t) { ShapeCircle(t); }, {0, 9, 12, s189, s216, 15, s216, s189, 12, 9, 0}},
        {"mizes", [](TrussData& t) { ShapeMizes(t, Ext(1.0L)); }, {0, Ext(0.2L), Ext(0.4L), Ext(0.6L), Ext(0.8L), 1, Ext(0.8L), Ext(0.6L), Ext(0.4L), Ext(0.2L), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = std::make_unique<TrussData>();
        ReadTrussText(*t, file, "t.txt");
        ASSERT_EQ(t->Span, Ext(0.0L)) << "not drawn";
        c.shape(*t);
        ExpectLowerChord(*t, c.y);
        EXPECT_EQ(t->Span, Ext(30.0L));
        EXPECT_EQ(t->EqCount, 44);
    }
}

TEST(ShapeTest, ZeroSpanCircleIsFlat) {
    auto t = StartUpTruss();
    for (int i = 1; i <= t->N; ++i) t->a[i] = 0;
    t->Span = 0;
    ShapeCircle(*t);
    ExpectLowerChord(*t, std::vector<Float80>(11, Ext(0.0L)));
}

// A failure at a later node must not leave the earlier nodes changed. With
// a first panel of -30 the span is -3 and x = 0, -30, ...: node 1 gets
// sqrt(2.25 - 2.25) = 0, node 2 the root of 2.25 - 28.5², a negative number.
TEST(ShapeTest, FailureAtALaterNodeChangesNothing) {
    auto t = StartUpTruss();
    t->a[1] = -30;
    EXPECT_EQ(RunErrorText([&] { ShapeCircle(*t); }), "Invalid floating point operation");
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(t->y[i], Ext(0.5L) * (6 - std::abs(6 - i))) << "node " << i;
}

TEST(SymmetricTest, TenPanelsMirrorLeftHalf) {
    auto t = StartUpTruss();
    for (int i = 1; i <= 10; ++i) t->a[i] = i;             // distinct lengths
    for (int i = 1; i <= 11; ++i) { t->h[i] = 10 + i; t->y[i] = 20 + i; }
    t->Diag[2] = kBackslash;
    t->Diag[4] = 'x';                                     // not a direction: panel 7 keeps its own
    t->Diag[7] = kSlash;
    Symmetric(*t);
    const Float80 a[] = {1, 2, 3, 4, 5, 5, 4, 3, 2, 1};
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(t->a[i], a[i - 1]) << "panel " << i;
    const std::string diag = "/\\/x/\\/\\/\\";
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(t->Diag[i], diag[i - 1]) << "panel " << i;
    const int source[] = {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1};  // node 6 keeps its heights
    for (int i = 1; i <= 11; ++i) {
        EXPECT_EQ(t->h[i], Ext(10.0L) + source[i - 1]) << "node " << i;
        EXPECT_EQ(t->y[i], Ext(20.0L) + source[i - 1]) << "node " << i;
    }
}

TEST(SymmetricTest, StartUpDiagonalsTurnInTheRightHalf) {
    auto t = StartUpTruss();
    Symmetric(*t);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(t->Diag[i], kSlash) << "panel " << i;
    for (int i = 6; i <= 10; ++i) EXPECT_EQ(t->Diag[i], kBackslash) << "panel " << i;
}

TEST(SymmetricTest, FivePanelsKeepTheMiddlePanel) {
    static TrussData t;
    t.N = 5;
    for (int i = 1; i <= 5; ++i) { t.a[i] = i; t.Diag[i] = kBackslash; }
    for (int i = 1; i <= 6; ++i) { t.h[i] = 10 + i; t.y[i] = 20 + i; }
    Symmetric(t);
    const Float80 a[] = {1, 2, 3, 2, 1};
    const std::string diag = "\\\\\\//";
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(t.a[i], a[i - 1]) << "panel " << i;
        EXPECT_EQ(t.Diag[i], diag[i - 1]) << "panel " << i;
    }
    const int source[] = {1, 2, 3, 3, 2, 1};  // both middle nodes take node 3's heights
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(t.h[i], Ext(10.0L) + source[i - 1]) << "node " << i;
        EXPECT_EQ(t.y[i], Ext(20.0L) + source[i - 1]) << "node " << i;
    }
}

TEST(SymmetricTest, OnePanelCopiesOnlyTheFirstNodeHeights) {
    static TrussData t;
    t.N = 1;
    t.a[1] = 7; t.Diag[1] = kBackslash;
    t.h[1] = 2; t.y[1] = 3; t.h[2] = 4; t.y[2] = 5;
    Symmetric(t);
    EXPECT_EQ(t.a[1], Ext(7.0L));
    EXPECT_EQ(t.Diag[1], kBackslash);
    EXPECT_EQ(t.h[2], Ext(2.0L));
    EXPECT_EQ(t.y[2], Ext(3.0L));
}

}  // namespace
}  // namespace gorva
