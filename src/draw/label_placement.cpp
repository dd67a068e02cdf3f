/*
 * Labels are placed greedily, one request at a time in the order given. Each takes the first of
 * its candidates that passes IsFree, which means it lies inside the bounds and overlaps nothing
 * taken; failing that, FindFreeBox searches for a free box of the fallback size nearest the
 * anchor. Every placed box joins the taken list, so earlier labels shape where later ones may go.
 */
#include "draw/label_placement.h"

#include <algorithm>
#include <limits>

namespace gorva {

namespace {

bool IsFree(const ScreenRect& bounds, const std::vector<ScreenRect>& taken, const ScreenRect& r) {
    if (!Contains(bounds, r)) return false;
    for (const ScreenRect& t : taken)
        if (Intersects(t, r)) return false;
    return true;
}

}  // namespace

bool FindFreeBox(const ScreenRect& bounds, const std::vector<ScreenRect>& taken, int w, int h,
                 ScreenPoint anchor, ScreenRect& found) {
    // A box wider or taller than the bounds can never fit, so the search is skipped.
    if (w > bounds.Width() || h > bounds.Height()) return false;
    // Left edges against the left bound or a taken box's right side, and
    // right edges against the right bound or a taken box's left side; the
    // same upright. The second kind keeps the boxes that stop beside the
    // anchor rather than only those to its upper left.
    std::vector<int> xs{bounds.x1, bounds.x2 - w}, ys{bounds.y1, bounds.y2 - h};
    for (const ScreenRect& t : taken) {
        xs.push_back(t.x2);
        xs.push_back(t.x1 - w);
        ys.push_back(t.y2);
        ys.push_back(t.y1 - h);
    }
    // Distances are measured between centres, doubled to stay in integers: 2x + w against
    // 2·anchor.x. For example, x = 10, w = 6 and anchor.x = 12 give dx = 2, a real distance of 1.
    // A column whose dx² alone already reaches best is skipped whole.
    long long best = std::numeric_limits<long long>::max();
    for (int x : xs) {
        if (x < bounds.x1 || x + w > bounds.x2) continue;
        const long long dx = 2LL * x + w - 2LL * anchor.x;
        if (dx * dx >= best) continue;
        for (int y : ys) {
            const long long dy = 2LL * y + h - 2LL * anchor.y;
            const long long d = dx * dx + dy * dy;
            if (d >= best) continue;
            const ScreenRect r{x, y, x + w, y + h};
            if (IsFree(bounds, taken, r)) {
                best = d;
                found = r;
            }
        }
    }
    // `found` is written only when a free box is found, so on false it keeps whatever it held.
    return best != std::numeric_limits<long long>::max();
}

std::vector<LabelPlace> PlaceLabels(const ScreenRect& bounds, const std::vector<ScreenRect>& fixed,
                                    const std::vector<LabelRequest>& requests) {
    std::vector<ScreenRect> taken = fixed;
    taken.reserve(fixed.size() + requests.size());
    std::vector<LabelPlace> places(requests.size());
    for (std::size_t q = 0; q < requests.size(); ++q) {
        const LabelRequest& request = requests[q];
        LabelPlace& place = places[q];
        for (std::size_t c = 0; c < request.candidates.size(); ++c) {
            if (IsFree(bounds, taken, request.candidates[c])) {
                place = {true, static_cast<int>(c), request.candidates[c]};
                break;
            }
        }
        // A fallback size of 0 in either direction leaves the label unplaced rather than
        // searching.
        if (!place.placed && request.fallback_width > 0 && request.fallback_height > 0) {
            ScreenRect r;
            if (FindFreeBox(bounds, taken, request.fallback_width, request.fallback_height, request.anchor, r))
                place = {true, -1, r};
        }
        // Only placed labels are added to taken; an unplaced one blocks nothing for those after
        // it.
        if (place.placed) taken.push_back(place.rect);
    }
    return places;
}

}  // namespace gorva
