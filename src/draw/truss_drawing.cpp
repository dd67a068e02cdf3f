#include "draw/truss_drawing.h"

#include <cmath>

#include "analysis/unknowns.h"
#include "rtl/errors.h"
#include "rtl/numtext.h"

namespace gorva {

namespace {

// Pixel coordinates stay far inside int so that the small offsets added to
// them (+2, -10, +20) can never overflow; a truss that would need more is
// reported like any other value beyond its range.
const Float80 kPixelLimit = 1.0e9;

int Pixel(Float80 v) {
    const long long p = RoundEven(v);
    if (p > kPixelLimit || p < -kPixelLimit) RaiseRangeCheck();
    return static_cast<int>(p);
}

Float80 Radians(Float80 degrees) { return degrees * kPi / 180; }

}  // namespace

bool ComputeLayout(TrussData& t, ScreenLayout& layout, int box1Height) {
    layout.DrawWidth = kDrawWidth;
    layout.DrawHeight = box1Height - 200;
    layout.BaseLine = layout.DrawHeight - 50;

    layout.MaxTop = 0;
    for (int i = 1; i <= t.N + 1; ++i) {
        const Float80 top = static_cast<Float80>(t.h[i]) + t.y[i];
        if (top > layout.MaxTop) layout.MaxTop = top;
    }
    UpdateDerived(t);

    const Float80 span = t.Span;
    const Float80 max_top = layout.MaxTop;
    // No scale can be formed: a truss with neither width nor height. Nothing
    // is drawn, so no node may keep the place of an earlier picture, where a
    // press on the empty picture would still find its panels.
    if (span <= 0 && max_top == 0) {
        layout.PostX.Fill(0);
        layout.LowerY.Fill(0);
        layout.UpperY.Fill(0);
        return false;
    }

    const Float80 aspect = Div(layout.DrawWidth, layout.DrawHeight);
    if (span > aspect * max_top) {
        layout.Scale = Div(layout.DrawWidth - 60, span);  // the width decides
    } else {
        layout.Scale = Div(layout.DrawHeight, max_top);   // the height decides
    }
    const Float80 scale = layout.Scale;
    layout.OriginX = (layout.DrawWidth - Pixel(scale * span)) / 2;

    layout.PostX[1] = layout.OriginX;
    for (int i = 1; i <= t.N; ++i) layout.PostX[i + 1] = Pixel(layout.PostX[i] + scale * t.a[i]);
    for (int i = 1; i <= t.N + 1; ++i) {
        layout.LowerY[i] = layout.BaseLine - Pixel(Float80(0.5) * scale * t.y[i]);
        layout.UpperY[i] = layout.LowerY[i] - Pixel(Float80(0.5) * scale * t.h[i]);
    }
    return true;
}

bool NodePoint(const TrussData& t, const ScreenLayout& layout, int n, ScreenPoint& p) {
    const Unknowns u(t.N);
    if (n >= u.LowerNode(1) && n <= u.LowerNode(t.N + 1)) {
        p = {layout.PostX[n], layout.LowerY[n]};
        return true;
    }
    if (n >= u.UpperNode(1) && n <= u.UpperNode(t.N + 1)) {
        const int post = u.PostUnder(n);
        p = {layout.PostX[post], layout.UpperY[post]};
        return true;
    }
    return false;
}

void DrawLine(Canvas& c, Float80 x1, Float80 y1, Float80 x2, Float80 y2) {
    c.MoveTo(Pixel(x1), Pixel(y1));
    c.LineTo(Pixel(x2), Pixel(y2));
}

void DrawSupportRod(Canvas& c, const TrussData& t, const ScreenLayout& layout, int n, Float80 angle) {
    ScreenPoint p;
    if (!NodePoint(t, layout, n, p)) return;
    const Float80 r = Radians(angle);
    const int ex = Pixel(p.x - 15 * f80::Cos(r));
    const int ey = p.y + 2 + Pixel(15 * f80::Sin(r));
    DrawLine(c, p.x, p.y + 2, ex, ey);
    DrawLine(c, ex - 5, ey + 2, ex + 5, ey + 2);
}

void DrawLoadArrow(Canvas& c, const TrussData& t, const ScreenLayout& layout, int n, Float80 angle) {
    ScreenPoint p;
    if (!NodePoint(t, layout, n, p)) return;
    const Float80 r = Radians(angle);
    const int tx = Pixel(p.x + 42 * f80::Cos(r));
    const int ty = Pixel(p.y - Float80(0.5) * 42 * f80::Sin(r));
    DrawLine(c, p.x, p.y, tx, ty);
    const Float80 barb = kPi / 7;
    DrawLine(c, tx, ty, Pixel(tx - 7 * f80::Cos(r - barb)), Pixel(ty + Float80(3.5) * f80::Sin(r - barb)));
    DrawLine(c, tx, ty, Pixel(tx - 7 * f80::Cos(r + barb)), Pixel(ty + Float80(3.5) * f80::Sin(r + barb)));
}

ScreenLine DiagonalLine(const ScreenLayout& l, int i, char diag) {
    if (diag == kBackslash) return {l.PostX[i] + 1, l.UpperY[i], l.PostX[i + 1] - 2, l.LowerY[i + 1]};
    return {l.PostX[i] + 1, l.LowerY[i], l.PostX[i + 1] - 1, l.UpperY[i + 1]};
}

void DrawTruss(Canvas& surface, Canvas& paintBox, TrussData& t, ScreenLayout& l, int width, int height,
               int box1Height) {
    // The frame takes whatever pen and brush the surface has: on a fresh
    // surface that is a thin black pen and a white brush, which also wipes
    // the previous picture.
    surface.Rectangle(2, 2, width - 4, height - 2);
    const bool drawable = ComputeLayout(t, l, box1Height);
    surface.SetPenWidth(2);
    if (drawable) {
        const int n = t.N;
        for (int i = 1; i <= n; ++i)
            DrawLine(surface, l.PostX[i], l.LowerY[i], l.PostX[i + 1] - 2, l.LowerY[i + 1]);
        for (int i = 1; i <= n; ++i) {
            DrawLine(surface, l.PostX[i] + 2, l.UpperY[i], l.PostX[i + 1] - 2, l.UpperY[i + 1]);
            DrawLine(surface, DiagonalLine(l, i, t.Diag[i]));
        }
        for (int i = 1; i <= n + 1; ++i) {
            DrawLine(surface, l.PostX[i], l.LowerY[i], l.PostX[i], l.UpperY[i]);
            surface.TextOut(l.PostX[i] - 10, l.LowerY[i] + 20, FormatInt(i, 3));
            surface.TextOut(l.PostX[i] - 10, l.UpperY[i] - 20, FormatInt(Unknowns(n).UpperNode(i), 3));
        }
        surface.SetPenColor(kRed);
        DrawSupportRod(surface, t, l, t.SupportA, 45);
        DrawSupportRod(surface, t, l, t.SupportA, 135);
        DrawSupportRod(surface, t, l, t.SupportB, t.SupportAngle);
        surface.SetPenColor(kGreen);
        for (int k = 1; k <= t.Np; ++k) DrawLoadArrow(surface, t, l, t.LoadNode[k], t.LoadAngle[k]);
    }
    // The window's surface is left with a black pen for the quick lines of
    // the editing by mouse, also when the bitmap is the surface drawn.
    paintBox.SetPenColor(kBlack);
    surface.TextOut(10, height - 20, kCreditLine);
}

bool PanelHit(const ScreenLayout& l, int i, int x, int y) {
    if (!(l.PostX[i] < x && x < l.PostX[i + 1])) return false;
    return (l.UpperY[i] < y && y < l.LowerY[i + 1]) || (l.UpperY[i + 1] < y && y < l.LowerY[i]);
}

std::vector<int> HitPanels(const TrussData& t, const ScreenLayout& layout, int x, int y) {
    std::vector<int> hit;
    for (int i = 1; i <= t.N; ++i)
        if (PanelHit(layout, i, x, y)) hit.push_back(i);
    return hit;
}

void DrawQuickFlip(Canvas& c, const ScreenLayout& layout, int i, char diag) {
    c.SetPenColor(kWhite);
    DrawLine(c, DiagonalLine(layout, i, diag));
    c.SetPenColor(kBlack);
    DrawLine(c, DiagonalLine(layout, i, FlippedDiag(diag)));
}

}  // namespace gorva
