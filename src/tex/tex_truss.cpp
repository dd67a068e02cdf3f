#include "tex/tex_truss.h"

#include "analysis/unknowns.h"
#include "tex/tex_geom.h"

namespace gorva {

TexNodeArray TexX;
TexNodeArray TexYLow;
TexNodeArray TexYTop;
Real48 TexXMin, TexXMax, TexYMin, TexYMax;
Real48 TexWidth, TexHeight;
Real48 TexScale;

namespace {

const Float80 kPictureHeight = 150;
const Float80 kPictureWidth = 300;
const Float80 kLoadArrowLength = 20;
const Float80 kHingeDiameter = 3;

// A bar between two nodes of the picture. A panel far shorter than the span
// can put two node columns on one rounded x, and a bar between nodes of equal
// height then has no length in the picture, though it has one in the truss:
// it is drawn as a point (inside the hinge circle drawn there anyway) instead
// of failing on its direction. A bar without length in the truss itself
// (`dx` = `dy` = 0, as the solver forms them) still raises the division's
// error.
void PictureBar(Real48 x1, Real48 y1, Real48 x2, Real48 y2, Real48 dx, Real48 dy) {
    const bool has_length = dx != 0 || dy != 0;
    if (has_length && x1 == x2 && y1 == y2)
        TexLine(x1, y1, x2, y2);
    else
        TexBar(x1, y1, x2, y2);
}

}  // namespace

void ComputeTexNodes(const TrussData& t) {
    TexX[1] = 0;
    for (int i = 1; i <= t.N; ++i) TexX[i + 1] = TexX[i] + t.a[i];
    for (int i = 1; i <= t.N + 1; ++i) {
        TexYLow[i] = t.y[i];
        TexYTop[i] = t.y[i] + t.h[i];
    }
}

void FitTexPicture(const TrussData& t) {
    TexXMin = 100000;
    TexYMin = 100000;
    TexXMax = -100000;
    TexYMax = -100000;
    for (int i = 1; i <= t.N + 1; ++i) {
        if (TexX[i] > TexXMax) TexXMax = TexX[i];
        if (TexX[i] < TexXMin) TexXMin = TexX[i];
        if (TexYTop[i] > TexYMax) TexYMax = TexYTop[i];
        if (TexYTop[i] < TexYMin) TexYMin = TexYTop[i];
        if (TexYLow[i] > TexYMax) TexYMax = TexYLow[i];
        if (TexYLow[i] < TexYMin) TexYMin = TexYLow[i];
    }
    TexWidth = TexXMax - TexXMin;
    TexHeight = TexYMax - TexYMin;
    // 150 high unless that makes it wider than 300: then 300 wide.
    TexScale = Div(kPictureHeight, TexHeight);
    if (TexWidth * TexScale > kPictureWidth) TexScale = Div(kPictureWidth, TexWidth);
    for (int i = 1; i <= t.N + 1; ++i) {
        TexX[i] = static_cast<Float80>(RoundEven((TexX[i] - TexXMin) * TexScale));
        TexYTop[i] = (TexYTop[i] - TexYMin) * TexScale;
        TexYLow[i] = (TexYLow[i] - TexYMin) * TexScale;
    }
}

void DrawTexTruss(const TrussData& t) {
    const int n = t.N;
    const Unknowns u(n);
    TexPictureBegin(100, 200, -30, 0);
    TexPutHinge(TexX[t.SupportA], TexYLow[t.SupportA]);
    TexPutRoller(TexX[t.SupportB], TexYLow[t.SupportB]);
    TexLineWidth(7);
    TexWriteLn("%");

    for (int i = 1; i <= n; ++i)
        PictureBar(TexX[i], TexYLow[i], TexX[i + 1], TexYLow[i + 1], t.a[i], t.y[i + 1] - t.y[i]);
    for (int i = 1; i <= n; ++i) {
        PictureBar(TexX[i], TexYTop[i], TexX[i + 1], TexYTop[i + 1], t.a[i],
                   (t.y[i + 1] + t.h[i + 1]) - (t.y[i] + t.h[i]));
        if (t.Diag[i] == kBackslash)
            PictureBar(TexX[i], TexYTop[i], TexX[i + 1], TexYLow[i + 1], t.a[i], t.y[i + 1] - (t.y[i] + t.h[i]));
        else
            PictureBar(TexX[i], TexYLow[i], TexX[i + 1], TexYTop[i + 1], t.a[i], (t.y[i + 1] + t.h[i + 1]) - t.y[i]);
    }

    for (int i = 1; i <= n + 1; ++i) {
        TexWrite("% Стойка ");
        TexWriteNumber(i);
        TexWriteLn("%");
        TexCircle(TexX[i], TexYLow[i], kHingeDiameter);
        PictureBar(TexX[i], TexYLow[i], TexX[i], TexYTop[i], 0, t.h[i]);
        TexCircle(TexX[i], TexYTop[i], kHingeDiameter);
        TexWrite("\\OliveGreen{");
        TexLabel(TexX[i] - 1, TexYTop[i] + 3, u.UpperNode(i));
        TexWrite("}");
    }

    TexLineWidth(4);
    TexWrite("\\Red{");
    for (int k = 1; k <= t.Np; ++k) {
        const int node = t.LoadNode[k];
        const Float80 angle = t.LoadAngle[k] * kPi / 180;
        if (node <= u.LowerNode(n + 1))
            TexArrow(TexX[node], TexYLow[node], angle, kLoadArrowLength);
        else
            TexArrow(TexX[u.PostUnder(node)], TexYTop[u.PostUnder(node)], angle, kLoadArrowLength);
    }
    TexWrite("}");

    // Inner lower nodes are numbered below the node, the two end nodes beside it.
    TexLineWidth(1);
    TexWrite("\\OliveGreen{");
    for (int i = 2; i <= n; ++i) TexLabel(TexX[i] - 5, TexYLow[i] - 12, i);
    TexLabel(TexX[1] - 9, TexYLow[1] - 7, 1);
    TexLabel(TexX[n + 1] + 9, TexYLow[n + 1] - 7, n + 1);
    TexWrite("}");

    DrawTexDimensions(t);
    TexPictureEnd();
}

void DrawTexDimensions(const TrussData& t) {
    const Float80 s = TexScale;
    const Float80 w = TexWidth;
    const Float80 h = TexHeight;
    const Float80 ym = TexYMin;

    TexDirLine(0, 1, -9, 0, h * s);
    TexLabel(-18, h * Float80(0.5) * s, h);
    TexDirLine(1, 0, -10, 0, 2);
    TexDirLine(1, 0, -10, h * s, 2);

    // The right dimension starts at the lowest node's model height, scaled.
    TexDirLine(0, 1, w * s + 19, ym * s, h * s);
    TexDirLine(1, 0, w * s + 18, ym * s, 2);
    TexDirLine(1, 0, w * s + 18, (ym + h) * s, 2);
    TexLabel(w * s + 21, (ym + Float80(0.5) * h) * s, h);

    for (int i = 1; i <= t.N + 1; ++i) TexDirLine(0, 1, TexX[i], -26, 2);
    for (int i = 1; i <= t.N; ++i) TexLabel((TexX[i] + TexX[i + 1]) * Float80(0.5) - 3, -24, t.a[i]);
    TexDirLine(1, 0, 0, -25, w * s);
}

}  // namespace gorva
