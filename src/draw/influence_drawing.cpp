#include "draw/influence_drawing.h"

#include <algorithm>
#include <cmath>

#include "analysis/solve.h"
#include "analysis/unknowns.h"
#include "rtl/numtext.h"

namespace gorva {

namespace {

// A click this close to a bar's line (in pixels) picks the bar.
constexpr long double kPickDistance = 5;

// The band under the truss: a title line on top, the areas at the foot, and
// room for the ordinates' texts above and below the line.
constexpr int kTitleRoom = 24;
constexpr int kFootRoom = 24;
constexpr int kLabelRoom = 28;
constexpr int kLabelStep = 12;   // the second row of texts where nodes stand close
constexpr int kCharWidth = 6;    // about, for centring a text under its node
constexpr int kHatchStep = 3;    // pixels between the shading strokes
constexpr int kMarkHalf = 6;     // half the height of a zero-crossing mark

int Round(long double v) { return static_cast<int>(RoundEven(v)); }

long double Distance(long double x, long double y, const ScreenLine& l) {
    const long double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
    const long double length2 = dx * dx + dy * dy;
    long double s = length2 == 0 ? 0 : ((x - l.x1) * dx + (y - l.y1) * dy) / length2;
    s = std::clamp(s, 0.0L, 1.0L);
    return std::hypot(x - (l.x1 + s * dx), y - (l.y1 + s * dy));
}

}  // namespace

std::string InfluenceNumber(long double x, const std::string& decimal_point) {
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
    long double best_distance = kPickDistance;
    for (int k = 1; k <= Unknowns(t.N).BarCount(); ++k) {
        ScreenLine line;
        BarLine(t, layout, k, line);
        const long double d = Distance(x, y, line);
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

void DrawInfluenceLine(Canvas& c, const InfluenceLines& lines, int k, const ScreenLayout& layout, int top,
                       int width, int height, const std::string& decimal_point) {
    const int n = lines.N;
    const ChordRow& eta = lines.Eta[k];

    c.SetPenColor(kBlack);
    c.SetPenWidth(1);
    c.SetBrushColor(kWhite);
    c.Rectangle(2, top, width - 4, top + height - 2);
    c.TextOut(10, top + 6,
              "Линия влияния: " + BarName(k, n) +
                  (lines.Chord == LoadedChord::kLower ? ", езда понизу" : ", езда поверху"));

    // The vertical scale fits the line between its top and its foot; a line
    // that is 0 all along (to rounding) stays on the zero line.
    const int plot_top = top + kTitleRoom + kLabelRoom;
    const int plot_bottom = top + height - kFootRoom - kLabelRoom;
    long double high = 0, low = 0;
    for (int j = 1; j <= n + 1; ++j) {
        high = std::max(high, static_cast<long double>(eta[j]));
        low = std::min(low, static_cast<long double>(eta[j]));
    }
    const bool flat = high - low <= ZeroLevel(lines, k);
    const long double scale = flat ? 0 : (plot_bottom - plot_top) / (high - low);
    const int zero_y = flat ? (plot_top + plot_bottom) / 2 : plot_top + Round(high * scale);
    auto y_of = [&](long double e) { return zero_y - Round(e * scale); };

    // Shading: upright strokes from the zero line to the line, on a fixed
    // pixel grid, coloured by the sign of the line where they stand.
    for (int j = 1; j <= n; ++j) {
        const int x1 = layout.PostX[j], x2 = layout.PostX[j + 1];
        if (x1 == x2) continue;
        const long double e1 = eta[j], e2 = eta[j + 1];
        const int from = std::min(x1, x2), to = std::max(x1, x2);
        const bool last = j == n;
        for (int x = (from + kHatchStep - 1) / kHatchStep * kHatchStep; x < to || (last && x == to); x += kHatchStep) {
            const long double e = e1 + (e2 - e1) * (x - x1) / static_cast<long double>(x2 - x1);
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
    for (int q = 0; q < crossing_count; ++q) {
        const int j = crossings[q].Panel;
        const long double x = layout.PostX[j] + crossings[q].Fraction * (layout.PostX[j + 1] - layout.PostX[j]);
        DrawLine(c, x, zero_y - kMarkHalf, x, zero_y + kMarkHalf);
    }

    // The ordinates: above the line where it is positive, below where it is
    // not; where the nodes stand close, every other one a row further out.
    int closest = width;
    for (int j = 1; j <= n; ++j) closest = std::min(closest, std::abs(layout.PostX[j + 1] - layout.PostX[j]));
    const bool staggered = closest < 8 * kCharWidth;
    for (int j = 1; j <= n + 1; ++j) {
        const long double e = ShownOrdinate(lines, k, j);
        const std::string text = InfluenceNumber(e, decimal_point);
        const int shift = staggered && j % 2 == 0 ? kLabelStep : 0;
        const int x = layout.PostX[j] - kCharWidth * static_cast<int>(text.size()) / 2;
        const int y = e > 0 ? y_of(eta[j]) - 16 - shift : y_of(eta[j]) + 4 + shift;
        c.TextOut(x, y, text);
    }

    c.SetPenColor(kBlack);
    c.SetPenWidth(1);
    c.TextOut(10, top + height - 20,
              "Ω⁺ = " + InfluenceNumber(lines.AreaPos[k], decimal_point) +
                  "    Ω⁻ = " + InfluenceNumber(lines.AreaNeg[k], decimal_point));
}

}  // namespace gorva
