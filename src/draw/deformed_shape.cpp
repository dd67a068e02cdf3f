#include "draw/deformed_shape.h"

#include <algorithm>
#include <cmath>

#include "analysis/unknowns.h"
#include "draw/truss_drawing.h"
#include "draw/truss_fit.h"
#include "rtl/numtext.h"
#if !GORVA_FLOAT80_IS_LONG_DOUBLE
#include <string>

#include "rtl/decimal80.h"
#endif

namespace gorva {

namespace {

constexpr int kMargin = 12;

#if GORVA_FLOAT80_IS_LONG_DOUBLE
Float80 TwoDigits(Float80 x) {
    if (!(x > 0) || !std::isfinite(x)) return 1;
    const Float80 unit = std::pow(10.0L, std::floor(std::log10(x)) - 1);
    return std::max(unit, std::nearbyint(x / unit) * unit);
}
#else
// What powl(10, n) gives on x86: for |n| < 4 it multiplies (10 or its
// rounded reciprocal, squared as the bits of n ask), otherwise its result is
// the correctly rounded power (except 10^-20, 10^-37, 10^-48 and 10^43
// within +-60, one ulp off, which no factor drawn comes near).
Float80 PowerOfTen(int n) {
    if (n > -4 && n < 4) {
        Float80 base = n < 0 ? Float80(1) / Float80(10) : Float80(10), r = 1;
        for (unsigned k = n < 0 ? -n : n; k != 0; k >>= 1) {
            if (k & 1) r = r * base;
            base = base * base;
        }
        return r;
    }
    return decimal80::Parse("1e" + std::to_string(n));
}

// The decimal exponent from x's own digits. Within an ulp or so of a power
// of ten, log10l's rounding may pick the exponent next to it; both units
// then give the same two digits (10 * 10^(k-1) or 100 * 10^(k-2)), at most
// an ulp apart.
Float80 TwoDigits(Float80 x) {
    if (!(x > 0) || !f80::IsFinite(x)) return 1;
    char digits[18];
    const Float80 unit = PowerOfTen(decimal80::SignificantDigits(x, 18, digits) - 1);
    return std::max(unit, f80::NearbyInt(x / unit) * unit);
}
#endif

}  // namespace

Float80 AutoDisplacementFactor(const TrussData& t, const NodeDisplacements& d) {
    const Unknowns u(t.N);
    Float80 largest = 0;
    for (int m = 1; m <= u.NodeCount(); ++m) largest = std::max(largest, f80::Hypot(d[m].u, d[m].v));
    Float80 span = 0;
    for (int i = 1; i <= t.N; ++i) span += static_cast<Float80>(t.a[i]);
    if (!(largest > 0) || !(span > 0)) return 1;
    return TwoDigits(span / 10 / largest);
}

DeformedShape DrawDeformedShape(Canvas& c, const TrussData& t, const NodeDisplacements& d, int width, int height,
                                const DeformedShapeOptions& options) {
    const Unknowns u(t.N);
    DeformedShape s;
    s.factor = options.factor > 0 ? options.factor : AutoDisplacementFactor(t, d);
    std::string factor = FormatGeneral(s.factor, options.decimal_separator);
    s.caption = "масштаб перемещений ×" + factor;

    const int font = options.font_pixel_size;
    const TextExtent caption = c.TextSize(s.caption, font);
    const std::vector<ModelPoint> nodes = NodePositions(t);
    std::vector<ModelPoint> moved(nodes.size());
    ModelBox box;
    for (int m = 1; m <= u.NodeCount(); ++m) {
        moved[m] = {nodes[m].x + s.factor * d[m].u, nodes[m].y + s.factor * d[m].v};
        box.Include(nodes[m]);
        box.Include(moved[m]);
    }
    const PixelFit fit =
        FitBox(box, {kMargin, kMargin, width - kMargin, height - kMargin - caption.height - kMargin / 2});
    s.scale = fit.scale;
    s.before.resize(nodes.size());
    s.after.resize(nodes.size());
    for (int m = 1; m <= u.NodeCount(); ++m) {
        s.before[m] = fit.Pixel(nodes[m]);
        s.after[m] = fit.Pixel(moved[m]);
    }

    c.SetPenWidth(1);
    c.SetPenColor(kWhite);
    c.SetBrushColor(kWhite);
    c.Rectangle(0, 0, width, height);
    auto draw = [&](const std::vector<ScreenPoint>& at, Color color, int pen) {
        c.SetPenColor(color);
        c.SetPenWidth(pen);
        for (int k = 1; k <= u.BarCount(); ++k) {
            int from = 0, to = 0;
            BarNodes(t, k, from, to);
            DrawLine(c, at[from].x, at[from].y, at[to].x, at[to].y);
        }
    };
    draw(s.before, kUndeformedColor, 1);
    draw(s.after, kDeformedColor, 2);

    c.SetPenColor(kBlack);
    c.SetPenWidth(1);
    c.SetFontPixelSize(font);
    c.TextOut(kMargin, height - kMargin / 2 - caption.height, s.caption);
    c.SetFontPixelSize(kDefaultFontPixelSize);
    return s;
}

}  // namespace gorva
