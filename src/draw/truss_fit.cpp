/*
 * Places the truss's nodes in model units and fits them into a pixel rectangle. NodePositions puts
 * each post at the running sum of panel lengths, its lower node at elevation y and its upper node
 * h above that. BarNodes maps a bar unknown to its two end nodes. A caller collects points into a
 * ModelBox, FitBox derives one scale and origin from it, and PixelFit::Pixel converts each point
 * through RoundPixel.
 */
#include "draw/truss_fit.h"

#include <algorithm>
#include <cmath>

#include "analysis/unknowns.h"
#include "rtl/real48.h"

namespace gorva {

int RoundPixel(Float80 v) {
    // Far outside any picture: the pictures clip, they need not be exact.
    const Float80 kLimit = 1.0e8;
    // A NaN fails both comparisons and lands on the low limit; clamping before the cast keeps it
    // inside int.
    if (!(v > -kLimit)) return static_cast<int>(-kLimit);
    if (!(v < kLimit)) return static_cast<int>(kLimit);
    return static_cast<int>(f80::NearbyInt(v));
}

std::vector<ModelPoint> NodePositions(const TrussData& t) {
    const Unknowns u(t.N);
    std::vector<ModelPoint> nodes(u.NodeCount() + 1);
    Float80 x = 0;
    for (int j = 1; j <= t.N + 1; ++j) {
        // For example, a[1]=3 and a[2]=4 put posts 1..3 at x 0, 3 and 7.
        if (j > 1) x += static_cast<Float80>(t.a[j - 1]);
        const Float80 y = t.y[j];
        nodes[u.LowerNode(j)] = {x, y};
        nodes[u.UpperNode(j)] = {x, y + static_cast<Float80>(t.h[j])};
    }
    return nodes;
}

bool BarNodes(const TrussData& t, int k, int& from, int& to) {
    const Unknowns u(t.N);
    const UnknownPlace p = u.Place(k);
    const int i = p.index;
    switch (p.kind) {
        case UnknownKind::LowerChord: from = u.LowerNode(i), to = u.LowerNode(i + 1); return true;
        case UnknownKind::Post: from = u.LowerNode(i), to = u.UpperNode(i); return true;
        case UnknownKind::UpperChord: from = u.UpperNode(i), to = u.UpperNode(i + 1); return true;
        // '\' joins post i's upper node to post i+1's lower node; any other character joins the
        // lower node to the upper node, as the main picture draws it.
        case UnknownKind::Diagonal:
            if (t.Diag[i] == kBackslash)
                from = u.UpperNode(i), to = u.LowerNode(i + 1);
            else
                from = u.LowerNode(i), to = u.UpperNode(i + 1);
            return true;
        // Other kinds return false and leave from and to untouched.
        default: return false;
    }
}

void ModelBox::Include(const ModelPoint& p) {
    // The first point makes a zero-size box there, so the box need not contain the origin.
    if (empty) {
        x1 = x2 = p.x;
        y1 = y2 = p.y;
        empty = false;
        return;
    }
    x1 = std::min(x1, p.x), x2 = std::max(x2, p.x);
    y1 = std::min(y1, p.y), y2 = std::max(y2, p.y);
}

ScreenPoint PixelFit::Pixel(const ModelPoint& p) const { return {RoundPixel(X(p.x)), RoundPixel(Y(p.y))}; }

PixelFit FitBox(const ModelBox& box, const ScreenRect& area) {
    const Float80 w = std::max(0, area.Width()), h = std::max(0, area.Height());
    const Float80 bw = box.x2 - box.x1, bh = box.y2 - box.y1;
    PixelFit fit;
    // The smaller ratio lets both sides fit: an area of 600x300 and a box of 12x3 give min(50,
    // 100) = 50. A single point keeps scale 0 and maps to the centre.
    if (bw > 0 && bh > 0)
        fit.scale = std::min(w / bw, h / bh);
    else if (bw > 0)
        fit.scale = w / bw;
    else if (bh > 0)
        fit.scale = h / bh;
    if (!f80::IsFinite(fit.scale)) fit.scale = 0;
    const Float80 cx = area.x1 + w / 2, cy = area.y1 + h / 2;
    fit.x0 = cx - fit.scale * (box.x1 + box.x2) / 2;
    // Plus here because Y subtracts scale*y, since screen y grows downward.
    fit.y0 = cy + fit.scale * (box.y1 + box.y2) / 2;
    return fit;
}

Float80 DistanceToSegment(Float80 x, Float80 y, const ScreenLine& l) {
    const Float80 dx = l.x2 - l.x1, dy = l.y2 - l.y1;
    const Float80 length2 = dx * dx + dy * dy;
    // s is the projection onto the segment, clamped to its ends. For the point (15,3) and the
    // segment (0,0)-(10,0), s = 1.5 becomes 1, giving a distance of hypot(5,3) ≈ 5.83.
    Float80 s = length2 == 0 ? 0 : ((x - l.x1) * dx + (y - l.y1) * dy) / length2;
    s = std::clamp(s, Float80(0), Float80(1));
    return f80::Hypot(x - (l.x1 + s * dx), y - (l.y1 + s * dy));
}

}  // namespace gorva
