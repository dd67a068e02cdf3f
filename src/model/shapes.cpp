#include "model/shapes.h"

#include "rtl/real48.h"

namespace gorva {

namespace {

// A value per node 1..N+1, sized like the model's arrays. The new heights are
// all computed in one of these before any is stored.
using NodeTable = RealArray;

// Node abscissas x(1..N+1) as running sums of the panel lengths, each sum
// stored as a Real48 as UpdateDerived sums Span, so that x(N+1) equals Span.
NodeTable NodeAbscissas(const TrussData& t) {
    NodeTable x{};
    x[1] = 0;
    for (int i = 1; i <= t.N; ++i) x[i + 1] = x[i] + t.a[i];
    return x;
}

template <typename Height>
void SetLowerChord(TrussData& t, Height height) {
    const NodeTable x = NodeAbscissas(t);
    NodeTable y{};
    for (int i = 1; i <= t.N + 1; ++i) y[i] = height(x[i]);
    for (int i = 1; i <= t.N + 1; ++i) t.y[i] = y[i];
}

}  // namespace

void Symmetric(TrussData& t) {
    const int n = t.N;
    for (int i = 1; i <= n / 2; ++i) {
        t.a[n + 1 - i] = t.a[i];
        // Only the two known directions are mirrored; anything else stays.
        if (t.Diag[i] == kBackslash) t.Diag[n + 1 - i] = kSlash;
        if (t.Diag[i] == kSlash) t.Diag[n + 1 - i] = kBackslash;
    }
    for (int i = 1; i <= (n + 1) / 2; ++i) {
        t.h[n + 2 - i] = t.h[i];
        t.y[n + 2 - i] = t.y[i];
    }
}

void ShapeLinear(TrussData& t) {
    for (int i = 1; i <= t.N + 1; ++i) t.y[i] = 0;
}

void ShapeParabola(TrussData& t, Float80 rise) {
    const Real48 f = rise;
    UpdateDerived(t);
    const Real48 span = t.Span;
    SetLowerChord(t, [&](Float80 x) { return ParabolaHeight(x, span, f); });
}

void ShapeCircle(TrussData& t) {
    UpdateDerived(t);
    const Real48 span = t.Span;
    SetLowerChord(t, [&](Float80 x) { return CircleHeight(x, span); });
}

void ShapeMizes(TrussData& t, Float80 rise) {
    const Real48 f = rise;
    UpdateDerived(t);
    const Real48 span = t.Span;
    SetLowerChord(t, [&](Float80 x) { return MizesHeight(x, span, f); });
}

// The height functions return what a Real48 result would hold; the
// intermediate values stay in Float80, evaluated left to right.
Float80 ParabolaHeight(Float80 x, Float80 span, Float80 rise) {
    const Float80 l = span;
    return RoundToReal48(rise * Div(Float80(4) * x * (l - x), l * l));
}

Float80 CircleHeight(Float80 x, Float80 span) {
    const Float80 l = span;
    const Float80 dx = x - Div(l, Float80(2));
    return RoundToReal48(Sqrt(l * l * Float80(0.25) - dx * dx));
}

Float80 MizesHeight(Float80 x, Float80 span, Float80 rise) {
    const Float80 l = span;
    if (x <= Div(l, Float80(2))) return RoundToReal48(Div(Float80(2) * x * rise, l));
    return RoundToReal48(Float80(2) * rise - Div(Float80(2) * x * rise, l));
}

}  // namespace gorva
