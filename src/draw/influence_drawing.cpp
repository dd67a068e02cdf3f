#include "draw/influence_drawing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/solve.h"
#include "analysis/unknowns.h"
#include "draw/truss_fit.h"
#include "rtl/numtext.h"

namespace gorva {

namespace {

// A click this close to a bar's line (in pixels) picks the bar.
constexpr int kPickDistance = 5;

// The band under the truss: a title line on top, the areas at the foot, and
// room for two rows of the ordinates' texts above and below the line.
constexpr int kTitleRoom = 24;
constexpr int kFootRoom = 24;
constexpr int kLabelGap = 3;     // between a node and its text
constexpr int kHatchStep = 3;    // pixels between the shading strokes
constexpr int kMarkHalf = 6;     // half the height of a zero-crossing mark
constexpr int kNodeGuard = 2;    // no text covers a node of the line this close
constexpr int kSmallestFont = 7;

int Round(Float80 v) { return static_cast<int>(RoundEven(v)); }

// Draws on another surface with every point stretched by (sx, sy): the
// truss picture, made for a fixed size, drawn to any size. Pens and fonts
// keep their size.
class Stretched : public Canvas {
public:
    Stretched(Canvas& to, Float80 sx, Float80 sy) : to_(to), sx_(sx), sy_(sy) {}

    int X(Float80 x) const { return Round(x * sx_); }
    int Y(Float80 y) const { return Round(y * sy_); }

    void SetPenColor(Color c) override { to_.SetPenColor(c); }
    void SetPenWidth(int w) override { to_.SetPenWidth(w); }
    void SetBrushColor(Color c) override { to_.SetBrushColor(c); }
    void MoveTo(int x, int y) override { to_.MoveTo(X(x), Y(y)); }
    void LineTo(int x, int y) override { to_.LineTo(X(x), Y(y)); }
    void Rectangle(int x1, int y1, int x2, int y2) override { to_.Rectangle(X(x1), Y(y1), X(x2), Y(y2)); }
    void TextOut(int x, int y, const std::string& text) override { to_.TextOut(X(x), Y(y), text); }
    void SetFontPixelSize(int pixels) override {
        Canvas::SetFontPixelSize(pixels);
        to_.SetFontPixelSize(pixels);
    }
    TextExtent TextSize(const std::string& text, int pixels) const override { return to_.TextSize(text, pixels); }
    void Polygon(const ScreenPoint* points, int count) override {
        std::vector<ScreenPoint> moved(points, points + count);
        for (ScreenPoint& p : moved) p = {X(p.x), Y(p.y)};
        to_.Polygon(moved.data(), count);
    }

private:
    Canvas& to_;
    Float80 sx_, sy_;
};

ScreenRect TextBox(int x, int y, const TextExtent& e) { return {x, y, x + e.width, y + e.height}; }

// The places an ordinate's text may take at one font, best first: on its
// side of the line (above a positive ordinate, below any other), centred
// on the node, then moved left and right of it; one row further out; then
// the same on the other side.
void OfferPlaces(std::vector<ScreenRect>& out, const ScreenPoint& node, bool above, const TextExtent& e) {
    for (const bool up : {above, !above}) {
        for (int row = 0; row < 2; ++row) {
            const int y = up ? node.y - kLabelGap - (row + 1) * e.height : node.y + kLabelGap + row * e.height;
            for (const int x : {node.x - e.width / 2, node.x - e.width, node.x})
                out.push_back(TextBox(x, y, e));
        }
    }
}

}  // namespace

std::string InfluenceNumber(Float80 x, const std::string& decimal_point) {
    std::string text = FormatResult(x, '.', 4);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, decimal_point);
    return text;
}

bool BarLine(const TrussData& t, const ScreenLayout& l, int k, ScreenLine& line) {
    const UnknownPlace place = Unknowns(t.N).Place(k);
    const int i = place.index;
    switch (place.kind) {
        case UnknownKind::LowerChord: line = {l.PostX[i], l.LowerY[i], l.PostX[i + 1], l.LowerY[i + 1]}; break;
        case UnknownKind::Post: line = {l.PostX[i], l.LowerY[i], l.PostX[i], l.UpperY[i]}; break;
        case UnknownKind::UpperChord: line = {l.PostX[i], l.UpperY[i], l.PostX[i + 1], l.UpperY[i + 1]}; break;
        case UnknownKind::Diagonal: line = DiagonalLine(l, i, t.Diag[i]); break;
        default: return false;
    }
    return true;
}

int BarAt(const TrussData& t, const ScreenLayout& layout, int x, int y) {
    int best = 0;
    Float80 best_distance = kPickDistance;
    for (int k = 1; k <= Unknowns(t.N).BarCount(); ++k) {
        ScreenLine line;
        BarLine(t, layout, k, line);
        const Float80 d = DistanceToSegment(x, y, line);
        if (d < best_distance || (best == 0 && d == best_distance)) {
            best = k;
            best_distance = d;
        }
    }
    return best;
}

void DrawHighlight(Canvas& c, const TrussData& t, const ScreenLayout& layout, int k) {
    c.SetPenColor(kHighlight);
    c.SetPenWidth(4);
    const Unknowns u(t.N);
    ScreenLine line;
    if (BarLine(t, layout, k, line)) {
        DrawLine(c, line);
    } else if (k == u.Xa() || k == u.Ya()) {
        DrawSupportRod(c, t, layout, t.SupportA, 45);
        DrawSupportRod(c, t, layout, t.SupportA, 135);
    } else if (k == u.Yb()) {
        DrawSupportRod(c, t, layout, t.SupportB, t.SupportAngle);
    }
}

std::vector<OrdinateLabel> DrawInfluenceLine(Canvas& c, const InfluenceLines& lines, int k,
                                             const ScreenLayout& layout, int top, int width, int height,
                                             const std::string& decimal_point) {
    const int n = lines.N;
    const ChordRow& eta = lines.Eta[k];
    const int font = c.FontPixelSize();

    c.SetPenColor(kBlack);
    c.SetPenWidth(1);
    c.SetBrushColor(kWhite);
    c.Rectangle(2, top, width - 4, top + height - 2);
    const std::string title =
        "Линия влияния: " + BarName(k, n) + (lines.Chord == LoadedChord::kLower ? ", езда понизу" : ", езда поверху");
    const std::string areas = "Ω⁺ = " + InfluenceNumber(lines.AreaPos[k], decimal_point) +
                              "    Ω⁻ = " + InfluenceNumber(lines.AreaNeg[k], decimal_point);
    std::vector<int> fonts{font};
    for (const int smaller : {font * 5 / 6, font * 2 / 3})
        if (smaller >= kSmallestFont && smaller < fonts.back()) fonts.push_back(smaller);
    // The title and the areas at the largest of those fonts that fits the
    // band's width (on a very narrow picture, the smallest).
    auto fitting = [&](const std::string& text) {
        for (const int f : fonts)
            if (10 + c.TextSize(text, f).width <= width - 5) return f;
        return fonts.back();
    };
    const int title_font = fitting(title), areas_font = fitting(areas);
    const ScreenRect title_box = TextBox(10, top + 6, c.TextSize(title, title_font));
    const ScreenRect areas_box = TextBox(10, top + height - 20, c.TextSize(areas, areas_font));
    c.SetFontPixelSize(title_font);
    c.TextOut(title_box.x1, title_box.y1, title);
    c.SetFontPixelSize(font);

    // The vertical scale fits the line between its top and its foot, with
    // room for two rows of texts on either side; a line that is 0 all along
    // (to rounding) stays on the zero line.
    const int label_room = 2 * c.TextSize("0", font).height + kLabelGap + 1;
    const int plot_top = top + kTitleRoom + label_room;
    const int plot_bottom = std::max(plot_top, top + height - kFootRoom - label_room);
    Float80 high = 0, low = 0;
    for (int j = 1; j <= n + 1; ++j) {
        high = std::max(high, static_cast<Float80>(eta[j]));
        low = std::min(low, static_cast<Float80>(eta[j]));
    }
    const bool flat = high - low <= ZeroLevel(lines, k);
    const Float80 scale = flat ? 0 : (plot_bottom - plot_top) / (high - low);
    const int zero_y = flat ? (plot_top + plot_bottom) / 2 : plot_top + Round(high * scale);
    auto y_of = [&](Float80 e) { return zero_y - Round(e * scale); };

    // Shading: upright strokes from the zero line to the line, on a fixed
    // pixel grid, coloured by the sign of the line where they stand.
    for (int j = 1; j <= n; ++j) {
        const int x1 = layout.PostX[j], x2 = layout.PostX[j + 1];
        if (x1 == x2) continue;
        const Float80 e1 = eta[j], e2 = eta[j + 1];
        const int from = std::min(x1, x2), to = std::max(x1, x2);
        const bool last = j == n;
        for (int x = (from + kHatchStep - 1) / kHatchStep * kHatchStep; x < to || (last && x == to); x += kHatchStep) {
            const Float80 e = e1 + (e2 - e1) * (x - x1) / static_cast<Float80>(x2 - x1);
            const int y = y_of(e);
            if (y == zero_y) continue;
            c.SetPenColor(e > 0 ? kPositiveShade : kNegativeShade);
            DrawLine(c, x, zero_y, x, y);
        }
    }

    c.SetPenColor(kBlack);
    c.SetPenWidth(1);
    int left = layout.PostX[1], right = layout.PostX[1];
    for (int j = 1; j <= n + 1; ++j) {
        left = std::min(left, layout.PostX[j]);
        right = std::max(right, layout.PostX[j]);
        DrawLine(c, layout.PostX[j], zero_y, layout.PostX[j], y_of(eta[j]));
    }
    DrawLine(c, left, zero_y, right, zero_y);

    c.SetPenWidth(2);
    c.MoveTo(layout.PostX[1], y_of(eta[1]));
    for (int j = 2; j <= n + 1; ++j) c.LineTo(layout.PostX[j], y_of(eta[j]));

    c.SetPenColor(kCrossingMark);
    ZeroCrossing crossings[kMaxChordNodes];
    const int crossing_count = ZeroCrossings(lines, k, crossings);
    std::vector<ScreenRect> fixed{title_box, areas_box};
    for (int q = 0; q < crossing_count; ++q) {
        const int j = crossings[q].Panel;
        const Float80 x = layout.PostX[j] + crossings[q].Fraction * (layout.PostX[j + 1] - layout.PostX[j]);
        DrawLine(c, x, zero_y - kMarkHalf, x, zero_y + kMarkHalf);
        const int mark = Round(x);
        fixed.push_back({mark - 1, zero_y - kMarkHalf, mark + 2, zero_y + kMarkHalf + 1});
    }

    // The ordinates' texts. The largest and the smallest have the first
    // choice of place, the rest follow left to right; none may cover the
    // title, the areas, a zero crossing, another text or a node of the line.
    std::vector<OrdinateLabel> labels(static_cast<std::size_t>(n + 1));
    for (int j = 1; j <= n + 1; ++j) {
        OrdinateLabel& l = labels[static_cast<std::size_t>(j - 1)];
        l.position = j;
        l.text = InfluenceNumber(ShownOrdinate(lines, k, j), decimal_point);
        l.node = {layout.PostX[j], y_of(eta[j])};
        fixed.push_back({l.node.x - kNodeGuard, l.node.y - kNodeGuard, l.node.x + kNodeGuard + 1,
                         l.node.y + kNodeGuard + 1});
    }
    std::vector<int> order;
    for (const int first : {lines.MaxAt[k], lines.MinAt[k]})
        if (first != 0 && std::find(order.begin(), order.end(), first) == order.end()) order.push_back(first);
    for (int j = 1; j <= n + 1; ++j)
        if (std::find(order.begin(), order.end(), j) == order.end()) order.push_back(j);
    std::vector<LabelRequest> requests;
    std::vector<std::vector<int>> candidate_fonts;
    for (const int j : order) {
        const OrdinateLabel& l = labels[static_cast<std::size_t>(j - 1)];
        LabelRequest r;
        std::vector<int> of_font;
        for (const int f : fonts) {
            OfferPlaces(r.candidates, l.node, ShownOrdinate(lines, k, j) > 0, c.TextSize(l.text, f));
            of_font.resize(r.candidates.size(), f);
        }
        requests.push_back(std::move(r));
        candidate_fonts.push_back(std::move(of_font));
    }
    const ScreenRect bounds{3, top + 1, width - 5, top + height - 3};
    const std::vector<LabelPlace> places = PlaceLabels(bounds, fixed, requests);
    for (std::size_t q = 0; q < order.size(); ++q) {
        if (!places[q].placed) continue;
        OrdinateLabel& l = labels[static_cast<std::size_t>(order[q] - 1)];
        l.shown = true;
        l.rect = places[q].rect;
        l.font_pixel_size = candidate_fonts[q][static_cast<std::size_t>(places[q].candidate)];
        c.SetFontPixelSize(l.font_pixel_size);
        c.TextOut(l.rect.x1, l.rect.y1, l.text);
    }

    c.SetPenColor(kBlack);
    c.SetPenWidth(1);
    c.SetFontPixelSize(areas_font);
    c.TextOut(areas_box.x1, areas_box.y1, areas);
    c.SetFontPixelSize(font);
    return labels;
}

InfluencePicture DrawInfluencePicture(Canvas& c, TrussData& t, const InfluenceLines& lines, int k, int width,
                                      int height, const std::string& decimal_point) {
    InfluencePicture picture;
    constexpr int kWhole = kPictureHeight + kInfluencePlotHeight;
    const int truss_height = Round(static_cast<Float80>(height) * kPictureHeight / kWhole);
    // The truss is drawn at its own size through a surface that stretches
    // it, so that it is the main window's picture, only larger or smaller;
    // the picked unknown goes over it the same way.
    Stretched truss(c, static_cast<Float80>(width) / kPictureWidth,
                    static_cast<Float80>(truss_height) / kPictureHeight);
    ScreenLayout own;
    DrawTruss(truss, truss, t, own, kPictureWidth, kPictureHeight);
    DrawHighlight(truss, t, own, k);
    picture.layout = own;
    for (int j = 1; j <= MaxPanels + 1; ++j) {
        picture.layout.PostX[j] = truss.X(own.PostX[j]);
        picture.layout.LowerY[j] = truss.Y(own.LowerY[j]);
        picture.layout.UpperY[j] = truss.Y(own.UpperY[j]);
    }
    picture.layout.OriginX = truss.X(own.OriginX);
    picture.layout.BaseLine = truss.Y(own.BaseLine);
    picture.plot_top = truss_height;
    picture.labels = DrawInfluenceLine(c, lines, k, picture.layout, truss_height, width, height - truss_height,
                                       decimal_point);
    return picture;
}

}  // namespace gorva
