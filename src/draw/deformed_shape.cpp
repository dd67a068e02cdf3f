#include "draw/deformed_shape.h"

#include <algorithm>
#include <cmath>

#include "analysis/unknowns.h"
#include "draw/truss_drawing.h"
#include "draw/truss_fit.h"
#include "rtl/numtext.h"

namespace gorva {

namespace {

constexpr int kMargin = 12;

long double TwoDigits(long double x) {
    if (!(x > 0) || !std::isfinite(x)) return 1;
    const long double unit = std::pow(10.0L, std::floor(std::log10(x)) - 1);
    return std::max(unit, std::nearbyint(x / unit) * unit);
}

}  // namespace

long double AutoDisplacementFactor(const TrussData& t, const NodeDisplacements& d) {
    const Unknowns u(t.N);
    long double largest = 0;
    for (int m = 1; m <= u.NodeCount(); ++m) largest = std::max(largest, std::hypot(d[m].u, d[m].v));
    long double span = 0;
    for (int i = 1; i <= t.N; ++i) span += static_cast<long double>(t.a[i]);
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
