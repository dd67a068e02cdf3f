// Where the labels of a picture go, as a question about rectangles alone:
// every label offers the places it could take, best first, and takes the
// first one that lies inside the picture and meets no rectangle taken
// before it. The caller measures the texts (through its canvas) and draws;
// nothing here knows of fonts or trusses.
#pragma once

#include <vector>

#include "draw/canvas.h"

namespace gorva {

// [x1, x2) x [y1, y2): (x2, y2) is the corner just outside, as Canvas's
// Rectangle takes it.
struct ScreenRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int Width() const { return x2 - x1; }
    int Height() const { return y2 - y1; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Rectangles that share only an edge do not intersect.
inline bool Intersects(const ScreenRect& a, const ScreenRect& b) {
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}
inline bool Contains(const ScreenRect& outer, const ScreenRect& inner) {
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

struct LabelRequest {
    std::vector<ScreenRect> candidates;  // best first
    // When no candidate fits: a box of this size anywhere free in the
    // picture, the one nearest to `anchor` (0 x 0: the label may stay out).
    int fallback_width = 0, fallback_height = 0;
    ScreenPoint anchor;
};

struct LabelPlace {
    bool placed = false;
    int candidate = -1;  // the candidate taken; -1 for the fallback or none
    ScreenRect rect;
};

// Labels placed in the order given (the first have the first choice), each
// clear of `fixed` and of every label placed before it, all inside `bounds`.
std::vector<LabelPlace> PlaceLabels(const ScreenRect& bounds, const std::vector<ScreenRect>& fixed,
                                    const std::vector<LabelRequest>& requests);

// The free box of width w and height h nearest to `anchor` (by its centre)
// among those that touch, left or right and above or below, a bound or one
// of `taken`: if any free box exists, one of these is free too, since a free
// box slid left, then up, stops against one. False when none is free.
bool FindFreeBox(const ScreenRect& bounds, const std::vector<ScreenRect>& taken, int w, int h,
                 ScreenPoint anchor, ScreenRect& found);

}  // namespace gorva
