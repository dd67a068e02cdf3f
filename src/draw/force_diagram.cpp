/*
 * Lays out and draws the force diagram of a solved truss. LayOutForceDiagram first reserves a
 * legend band at the foot, fits the nodes into the rest with room for the reaction arrows, and
 * fills one DiagramBar per bar and one DiagramArrow per reaction. It then collects candidate label
 * places as Offers and hands them to PlaceLabels, with the legend texts as fixed obstacles.
 * DrawForceDiagram paints a finished layout in a fixed order, and ForceBarAt and ForceBarHint
 * answer the window's hover from a kept layout. Throughout, offers, owners, requests and places
 * share one index.
 */
#include "draw/force_diagram.h"

#include <algorithm>
#include <cmath>

#include "analysis/unknowns.h"
#include "draw/truss_drawing.h"
#include "draw/truss_fit.h"
#include "rtl/numtext.h"

namespace gorva {

namespace {

// The floor for every font used here, including the results of Scaled and the legend's shrinking
// loop.
constexpr int kSmallestFont = 6;
// Bounds for the arrow length, which is a tenth of the picture's smaller side; a 300 x 200 picture
// gives 20.
constexpr int kLongestArrow = 40;
constexpr int kShortestArrow = 16;
constexpr int kArrowHead = 9;      // length of the head along the arrow
constexpr int kArrowHalfWidth = 4;
constexpr int kGap = 2;            // between a label and what it belongs to
constexpr int kPickDistance = 4;   // beyond a bar's half width
constexpr int kLegendSample = 18;  // length of a legend's sample line
constexpr int kLegendSpacing = 12;

// Fractions along a bar where a label is centred, tried in this order: the middle first, then
// towards either end.
const Float80 kAlong[] = {Float80(0.5), GORVA_F80(0.35, 0x3FFD, 0xB333333333333333),
                           GORVA_F80(0.65, 0x3FFE, 0xA666666666666666), GORVA_F80(0.2, 0x3FFC, 0xCCCCCCCCCCCCCCCD),
                           GORVA_F80(0.8, 0x3FFE, 0xCCCCCCCCCCCCCCCD)};
const Float80 kBeside[] = {Float80(0.5), GORVA_F80(0.3, 0x3FFD, 0x999999999999999A),
                            GORVA_F80(0.7, 0x3FFE, 0xB333333333333333)};

struct Vec {
    Float80 x = 0, y = 0;
};

// Only the top-left corner is rounded and the integer extent is added, so the box is exactly the
// text's size; centre (10, 10) with extent 6 x 4 gives {7, 8, 13, 12}.
ScreenRect CentredAt(Vec c, TextExtent e) {
    const int x1 = RoundPixel(c.x - e.width / Float80(2)), y1 = RoundPixel(c.y - e.height / Float80(2));
    return {x1, y1, x1 + e.width, y1 + e.height};
}

// How far the centre of a box of extent e must stand from a line (or point)
// along the unit direction n for the box to clear it by `gap`.
Float80 Clearance(Vec n, TextExtent e, Float80 gap) {
    // The half-box projected onto n; for n = (0, -1), a height of 12 and a gap of 3 this is 6 + 3
    // = 9.
    return f80::Fabs(n.x) * e.width / 2 + f80::Fabs(n.y) * e.height / 2 + gap;
}

Vec Along(const ScreenLine& l, Float80 f) { return {l.x1 + f * (l.x2 - l.x1), l.y1 + f * (l.y2 - l.y1)}; }

// The line's direction turned a quarter turn, at unit length; a line of zero length gets (0, -1),
// straight up on screen, so its labels still have somewhere to go.
Vec Normal(const ScreenLine& l) {
    const Float80 dx = l.x2 - l.x1, dy = l.y2 - l.y1, length = f80::Hypot(dx, dy);
    if (length == 0) return {0, -1};
    return {-dy / length, dx / length};
}

// A label's places, best first, each with its font and whether it stands off
// its owner (and so gets a leader line).
struct Offer {
    // font and leader run in step with request.candidates, so the candidate index that PlaceLabels
    // returns picks both; fallback_font is for a place with no candidate index.
    LabelRequest request;
    std::vector<int> font;
    std::vector<bool> leader;
    int fallback_font = 0;
    void Add(const ScreenRect& r, int f, bool off) {
        request.candidates.push_back(r);
        font.push_back(f);
        leader.push_back(off);
    }
};

// On the bar at a few points, then beside it on either side.
void OfferOnBar(Offer& o, const ScreenLine& l, int pen, TextExtent e, int f) {
    // These sit on the bar itself; the text's opaque background covers the bar beneath it.
    for (Float80 a : kAlong) o.Add(CentredAt(Along(l, a), e), f, false);
    const Vec n = Normal(l);
    // The distance clears half the pen's width plus the gap, so a beside place never touches the
    // stroke of a broad bar.
    const Float80 d = Clearance(n, e, pen / Float80(2) + kGap);
    for (Float80 a : kBeside) {
        const Vec p = Along(l, a);
        o.Add(CentredAt({p.x + n.x * d, p.y + n.y * d}, e), f, false);
        o.Add(CentredAt({p.x - n.x * d, p.y - n.y * d}, e), f, false);
    }
}

// Away from the bar's middle, square to it and upright, further and further.
void OfferOffBar(Offer& o, const ScreenLine& l, int pen, TextExtent e, int f) {
    const Vec p = Along(l, Float80(0.5)), n = Normal(l);
    const Vec directions[] = {n, {-n.x, -n.y}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    // Four rings of six directions, 24 places, each ring one text height plus a gap further out;
    // all are marked off the bar, so a chosen one gets a leader line.
    for (int step = 1; step <= 4; ++step) {
        for (const Vec& u : directions) {
            const Float80 d = Clearance(u, e, pen / Float80(2) + kGap) + step * (e.height + kGap);
            o.Add(CentredAt({p.x + u.x * d, p.y + u.y * d}, e), f, true);
        }
    }
}

// Beyond the tail of an arrow, beside the tail, beside the shaft; around the
// node when there is no arrow.
void OfferAtArrow(Offer& o, const DiagramArrow& a, ScreenPoint node, TextExtent e, int f) {
    // With no arrow, the four places below, above, left of and right of the node.
    if (!a.drawn) {
        const Vec directions[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
        for (const Vec& u : directions) {
            const Float80 d = Clearance(u, e, 2 * kGap + 2);
            o.Add(CentredAt({node.x + u.x * d, node.y + u.y * d}, e), f, false);
        }
        return;
    }
    const ScreenLine shaft{a.tail.x, a.tail.y, a.head.x, a.head.y};
    // A drawn arrow's tail lies at least kShortestArrow pixels from its head, so this length is
    // not zero.
    const Float80 length = f80::Hypot(a.head.x - a.tail.x, a.head.y - a.tail.y);
    const Vec back{(a.tail.x - a.head.x) / length, (a.tail.y - a.head.y) / length};
    const Float80 d = Clearance(back, e, kGap);
    o.Add(CentredAt({a.tail.x + back.x * d, a.tail.y + back.y * d}, e), f, false);
    const Vec n = Normal(shaft);
    // Two points on the shaft, the tail and a point part way towards the head, each tried on
    // either side of it.
    for (Float80 at : {Float80(0), GORVA_F80(0.4, 0x3FFD, 0xCCCCCCCCCCCCCCCD)}) {
        const Vec p = Along(shaft, at);
        // The clearance counts the head's half width, so the text clears the widest part of the
        // arrow.
        const Float80 s = Clearance(n, e, kArrowHalfWidth + kGap);
        o.Add(CentredAt({p.x + n.x * s, p.y + n.y * s}, e), f, false);
        o.Add(CentredAt({p.x - n.x * s, p.y - n.y * s}, e), f, false);
    }
}

// The leader from the bar's middle to the nearest point of its label.
ScreenLine LeaderLine(const ScreenLine& bar, const ScreenRect& r) {
    // Rectangles are half-open (ForceBarAt tests x < r.x2), so the end is clamped to x2 - 1 and y2
    // - 1; from (50, 50) to {60, 40, 90, 52} the leader ends at (60, 50).
    const Vec p = Along(bar, Float80(0.5));
    const int x = RoundPixel(p.x), y = RoundPixel(p.y);
    return {x, y, std::clamp(x, r.x1, r.x2 - 1), std::clamp(y, r.y1, r.y2 - 1)};
}

// Rounds the percentage to the nearest pixel; 13 gives 10 at 80 and 8 at 65, and nothing goes
// below kSmallestFont.
int Scaled(int f, int percent) { return std::max(kSmallestFont, (f * percent + 50) / 100); }

// Shrinks the font from the requested size until all three entries fit across the picture and the
// row stays on it; when no size fits, no legend is added and the legend band becomes 0.
void LayOutLegend(ForceDiagram& d, const Canvas& measure, int font) {
    const char* texts[] = {"растяжение", "сжатие", "≈ 0"};
    const Color colors[] = {kTensionColor, kCompressionColor, kZeroForceColor};
    const int room = d.width - 2 * kLegendSpacing;
    for (int f = std::max(font, kSmallestFont); f >= kSmallestFont; --f) {
        TextExtent e[3];
        int total = 0;
        for (int i = 0; i < 3; ++i) {
            e[i] = measure.TextSize(texts[i], f);
            total += kLegendSample + 2 * kGap + e[i].width + (i < 2 ? kLegendSpacing : 0);
        }
        // All three entries share one row, set by the first text's height.
        const int top = d.height - kGap - 2 - e[0].height;
        if (total > room || top < 0) continue;
        int x = kLegendSpacing;
        for (int i = 0; i < 3; ++i) {
            const int mid = top + e[i].height / 2;
            d.legend_samples.push_back({x, mid, x + kLegendSample, mid});
            d.legend_colors.push_back(colors[i]);
            x += kLegendSample + 2 * kGap;
            // The legend labels go in first, so the first entries of d.labels are exactly the
            // legend; the caller counts them and passes their boxes as fixed.
            d.labels.push_back({texts[i], {x, top, x + e[i].width, top + e[i].height}, f, kBlack, false, {}});
            x += e[i].width + kLegendSpacing;
        }
        return;
    }
}

}  // namespace

std::string ForceText(Float80 force, char decimal_separator) {
    // The text is searched for '.', and only the first one found is replaced.
    std::string text = FormatFixed(force, 0, 3);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) text[point] = decimal_separator;
    return text;
}

// The test reads the printed text, so "zero" means exactly what a label would show: a force too
// small to give a nonzero digit at three decimals.
bool PrintsAsZero(Float80 force) {
    const std::string text = FormatFixed(force, 0, 3);
    return text == "0.000" || text == "-0.000";
}

// The width grows linearly with the share of the largest force: with largest 100 and force 75 the
// share is 0.75, giving 1 + round(5.25) = 6.
int ForceLineWidth(Float80 force, Float80 largest) {
    // A comparison that fails also catches a largest value that is not a number.
    if (!(largest > 0)) return kThinnestBar;
    // Clamping the share to 1 keeps the width within kBroadestBar.
    const Float80 share = std::min(Float80(1), f80::Fabs(force) / largest);
    if (!(share >= 0)) return kThinnestBar;
    return kThinnestBar + static_cast<int>(f80::NearbyInt(share * (kBroadestBar - kThinnestBar)));
}

ForceDiagram LayOutForceDiagram(const TrussData& t, const Canvas& measure, int width, int height,
                                const ForceDiagramOptions& options) {
    const Unknowns u(t.N);
    ForceDiagram d;
    // Negative sizes are taken as 0.
    d.width = std::max(0, width);
    d.height = std::max(0, height);
    const int font = std::max(kSmallestFont, options.font_pixel_size);

    LayOutLegend(d, measure, font);
    // The height from the legend's top to the foot; 0 when there is no legend.
    const int legend_band = d.labels.empty() ? 0 : d.height - d.labels.front().rect.y1;
    const std::size_t legend_labels = d.labels.size();

    // Room around the truss for the arrows of the reactions.
    const int arrow = std::clamp(std::min(d.width, d.height) / 10, kShortestArrow, kLongestArrow);
    // The margin fits an arrow plus two gaps on every side of the truss.
    const int margin = arrow + 2 * kGap;
    const std::vector<ModelPoint> nodes = NodePositions(t);
    ModelBox box;
    for (int m = 1; m <= u.NodeCount(); ++m) box.Include(nodes[m]);
    const PixelFit fit = FitBox(box, {margin, margin, d.width - margin, d.height - margin - legend_band});
    d.scale = fit.scale;
    auto pixel = [&](int node) { return fit.Pixel(nodes[node]); };

    Float80 largest = 0;
    // The largest |force| includes bars that print as zero.
    for (int k = 1; k <= u.BarCount(); ++k) largest = std::max(largest, f80::Fabs(static_cast<Float80>(t.Solution[k][1])));
    d.bars.resize(u.BarCount());
    for (int k = 1; k <= u.BarCount(); ++k) {
        // Bars are stored from 0 and numbered from 1.
        DiagramBar& b = d.bars[k - 1];
        int from = 0, to = 0;
        BarNodes(t, k, from, to);
        const ScreenPoint p = pixel(from), q = pixel(to);
        b.k = k;
        b.line = {p.x, p.y, q.x, q.y};
        b.force = t.Solution[k][1];
        b.zero = PrintsAsZero(b.force);
        // A bar that prints as zero is grey whatever its sign; otherwise positive is tension and
        // negative is compression.
        b.color = b.zero ? kZeroForceColor : b.force > 0 ? kTensionColor : kCompressionColor;
        b.width = b.zero ? kThinnestBar : ForceLineWidth(b.force, largest);
    }

    // The reactions: the arrow shows the way the force acts on the truss,
    // its text the size.
    const int a_node = t.SupportA, b_node = t.SupportB;
    // angle is in degrees from the x axis: 0 for Xa, 90 for Ya, and the support's angle for Yb.
    struct Reaction {
        int k, node;
        Float80 angle;
    };
    const Reaction reactions[] = {{u.Xa(), a_node, 0},
                                  {u.Ya(), a_node, 90},
                                  {u.Yb(), b_node, static_cast<Float80>(t.SupportAngle)}};
    std::vector<ScreenPoint> reaction_nodes;
    for (const Reaction& r : reactions) {
        DiagramArrow a;
        a.k = r.k;
        // A support node outside 1..NodeCount gets no arrow, and its label places gather round the
        // picture's centre.
        const bool on_truss = r.node >= 1 && r.node <= u.NodeCount();
        const ScreenPoint node = on_truss ? pixel(r.node) : ScreenPoint{d.width / 2, d.height / 2};
        const Float80 value = t.Solution[r.k][1];
        a.drawn = on_truss && !PrintsAsZero(value);
        if (a.drawn) {
            // Screen y grows downwards, hence the negated sine. Ya positive gives dir (0, -1): the
            // tail lies below the node and the arrow points up. A negative value turns the arrow
            // round.
            const Float80 phi = r.angle * kPi / 180, sign = value > 0 ? 1 : -1;
            const Vec dir{sign * f80::Cos(phi), -sign * f80::Sin(phi)};
            a.head = node;
            a.tail = {RoundPixel(node.x - dir.x * arrow), RoundPixel(node.y - dir.y * arrow)};
        } else {
            a.head = a.tail = node;
        }
        d.reactions.push_back(a);
        reaction_nodes.push_back(node);
    }

    // The offers: reactions first (they have no hover), then the bars from
    // the largest force down.
    std::vector<Offer> offers;
    // A reaction i is stored as -1 - i (so -1, -2, -3) and a bar by its positive k; the decoding
    // further down relies on this.
    std::vector<std::pair<int, std::string>> owners;  // reaction index (< 0) or bar k, and the text
    for (std::size_t i = 0; i < d.reactions.size(); ++i) {
        const DiagramArrow& a = d.reactions[i];
        const Float80 value = t.Solution[a.k][1];
        // The value is written without its sign, which the arrow's direction already shows.
        const std::string text = BarName(a.k, t.N) + " = " + ForceText(f80::Fabs(value), options.decimal_separator);
        const TextExtent e = measure.TextSize(text, font);
        Offer o;
        OfferAtArrow(o, a, reaction_nodes[i], e, font);
        // Every reaction gets a fallback box anchored at its tail, in both modes.
        o.request.fallback_width = e.width;
        o.request.fallback_height = e.height;
        o.request.anchor = a.tail;
        o.fallback_font = font;
        offers.push_back(std::move(o));
        owners.push_back({-1 - static_cast<int>(i), text});
    }
    // Bars that print as zero are never offered a label.
    std::vector<int> order;
    for (const DiagramBar& b : d.bars)
        if (!b.zero) order.push_back(b.k);
    // Largest force first, ties in the order of the unknowns. (std::sort
    // with the tie broken by hand rather than std::stable_sort, whose
    // temporary buffer the address sanitizer of this libstdc++ takes for a
    // mismatched free.)
    std::sort(order.begin(), order.end(), [&](int p, int q) {
        // The tie on equal force keeps the smaller k first, which makes the order deterministic.
        const Float80 fp = f80::Fabs(d.bars[p - 1].force), fq = f80::Fabs(d.bars[q - 1].force);
        return fp > fq || (fp == fq && p < q);
    });
    // Only file mode adds smaller fonts, off-bar places and a fallback; on screen a bar has just
    // its on-bar places at the full font.
    const bool file = options.mode == LabelMode::kFile;
    // Font 13 gives {13, 10, 8}.
    const int fonts[] = {font, Scaled(font, 80), Scaled(font, 65)};
    for (int k : order) {
        const DiagramBar& b = d.bars[k - 1];
        const std::string text = ForceText(b.force, options.decimal_separator);
        Offer o;
        OfferOnBar(o, b.line, b.width, measure.TextSize(text, font), font);
        if (file) {
            for (int f : {fonts[1], fonts[2]})
                if (f != font) OfferOnBar(o, b.line, b.width, measure.TextSize(text, f), f);
            const TextExtent small = measure.TextSize(text, fonts[2]);
            OfferOffBar(o, b.line, b.width, small, fonts[2]);
            o.request.fallback_width = small.width;
            o.request.fallback_height = small.height;
            const Vec middle = Along(b.line, Float80(0.5));
            o.request.anchor = {RoundPixel(middle.x), RoundPixel(middle.y)};
            o.fallback_font = fonts[2];
        }
        offers.push_back(std::move(o));
        owners.push_back({k, text});
    }

    // Requests keep the offers' order: reactions first, then bars from the largest force down.
    std::vector<LabelRequest> requests;
    requests.reserve(offers.size());
    for (const Offer& o : offers) requests.push_back(o.request);
    std::vector<ScreenRect> fixed;
    // The legend texts are obstacles that no other label may cover.
    for (std::size_t i = 0; i < legend_labels; ++i) fixed.push_back(d.labels[i].rect);
    const std::vector<LabelPlace> places = PlaceLabels({0, 0, d.width, d.height}, fixed, requests);

    // places[q] answers requests[q], and so offers[q] and owners[q].
    for (std::size_t q = 0; q < places.size(); ++q) {
        const LabelPlace& place = places[q];
        if (!place.placed) continue;
        const Offer& o = offers[q];
        const int owner = owners[q].first;
        DiagramLabel label;
        label.text = owners[q].second;
        label.rect = place.rect;
        // A negative candidate means the fallback box was used.
        label.font_pixel_size = place.candidate >= 0 ? o.font[place.candidate] : o.fallback_font;
        if (owner > 0) {
            DiagramBar& b = d.bars[owner - 1];
            label.color = b.color;
            // The fallback box always gets a leader.
            label.leader = place.candidate < 0 || o.leader[place.candidate];
            if (label.leader) label.leader_line = LeaderLine(b.line, place.rect);
            // The index is taken before the push, so it is the new label's position.
            b.label = static_cast<int>(d.labels.size());
        } else {
            label.color = kReactionColor;
            d.reactions[-1 - owner].label = static_cast<int>(d.labels.size());
        }
        d.labels.push_back(std::move(label));
    }
    return d;
}

void DrawForceDiagram(Canvas& c, const ForceDiagram& d) {
    // The white ground covers the whole picture first, because every later step draws over it.
    c.SetPenWidth(1);
    c.SetPenColor(kWhite);
    c.SetBrushColor(kWhite);
    c.Rectangle(0, 0, d.width, d.height);

    // The thin bars first, so that a broad one is never hidden by them.
    std::vector<const DiagramBar*> bars;
    for (const DiagramBar& b : d.bars) bars.push_back(&b);
    // Pointers into one vector compare in vector order, so ties keep the bars' order.
    std::sort(bars.begin(), bars.end(), [](const DiagramBar* p, const DiagramBar* q) {
        return p->width < q->width || (p->width == q->width && p < q);  // ties in the order of the bars
    });
    for (const DiagramBar* b : bars) {
        c.SetPenColor(b->color);
        c.SetPenWidth(b->width);
        DrawLine(c, b->line);
    }

    c.SetPenColor(kReactionColor);
    c.SetBrushColor(kReactionColor);
    for (const DiagramArrow& a : d.reactions) {
        if (!a.drawn) continue;
        // The shaft stops at the base of the head, so its 2-pixel pen does not show past the tip.
        const Float80 dx = a.head.x - a.tail.x, dy = a.head.y - a.tail.y;
        const Float80 length = f80::Hypot(dx, dy);
        if (length == 0) continue;
        const Vec dir{dx / length, dy / length};
        const Vec base{a.head.x - dir.x * kArrowHead, a.head.y - dir.y * kArrowHead};
        c.SetPenWidth(2);
        DrawLine(c, a.tail.x, a.tail.y, base.x, base.y);
        c.SetPenWidth(1);
        // The tip, then two corners square to the shaft at the base, at the half width on either
        // side.
        const ScreenPoint head[] = {
            a.head,
            {RoundPixel(base.x - dir.y * kArrowHalfWidth), RoundPixel(base.y + dir.x * kArrowHalfWidth)},
            {RoundPixel(base.x + dir.y * kArrowHalfWidth), RoundPixel(base.y - dir.x * kArrowHalfWidth)},
        };
        // The brush was set to the reaction colour so that a surface that fills draws a solid
        // head.
        c.Polygon(head, 3);
    }

    c.SetPenColor(kLeaderColor);
    c.SetPenWidth(1);
    for (const DiagramLabel& l : d.labels)
        if (l.leader) DrawLine(c, l.leader_line);

    for (std::size_t i = 0; i < d.legend_samples.size(); ++i) {
        c.SetPenColor(d.legend_colors[i]);
        c.SetPenWidth(3);
        DrawLine(c, d.legend_samples[i]);
    }

    // Texts come last on a white brush; each opaque background blanks the lines under it.
    c.SetBrushColor(kWhite);
    c.SetPenWidth(1);
    for (const DiagramLabel& l : d.labels) {
        c.SetPenColor(l.color);
        c.SetFontPixelSize(l.font_pixel_size);
        c.TextOut(l.rect.x1, l.rect.y1, l.text);
    }
    // Leaves a thin black pen, a white brush and the default font for whoever draws next.
    c.SetPenColor(kBlack);
    c.SetFontPixelSize(kDefaultFontPixelSize);
}

ForceDiagram DrawForceDiagram(Canvas& c, const TrussData& t, int width, int height,
                              const ForceDiagramOptions& options) {
    ForceDiagram d = LayOutForceDiagram(t, c, width, height, options);
    DrawForceDiagram(c, d);
    return d;
}

// Labels win over lines. Otherwise the nearest bar within half its width plus kPickDistance is
// taken (a 5-pixel bar reaches 6.5), and on a tie the strict < keeps the earlier bar.
int ForceBarAt(const ForceDiagram& d, int x, int y) {
    for (const DiagramBar& b : d.bars) {
        if (b.label < 0) continue;
        const ScreenRect& r = d.labels[b.label].rect;
        if (x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2) return b.k;
    }
    int best = 0;
    Float80 best_distance = 0;
    for (const DiagramBar& b : d.bars) {
        const Float80 reach = b.width / Float80(2) + kPickDistance;
        const Float80 distance = DistanceToSegment(x, y, b.line);
        if (distance <= reach && (best == 0 || distance < best_distance)) {
            best = b.k;
            best_distance = distance;
        }
    }
    return best;
}

// Three lines: the bar's name, its length in metres and its force in kN.
std::string ForceBarHint(const TrussData& t, int k, char decimal_separator) {
    return BarName(k, t.N) + "\nL = " + ForceText(t.BarLength[k], decimal_separator) +
           " м\nS = " + ForceText(t.Solution[k][1], decimal_separator) + " кН";
}

}  // namespace gorva
