// The truss in its own units (x right, y up) and its fit into a box of
// pixels with one scale across and upward, for the pictures that scale with
// their window (force diagram, deformed shape). The main picture keeps its
// own fixed layout (truss_drawing.h).
#pragma once

#include <vector>

#include "draw/canvas.h"
#include "draw/label_placement.h"
#include "model/truss_data.h"
#include "rtl/float80.h"

namespace gorva {

struct ModelPoint {
    Float80 x = 0, y = 0;
};

// Nodes 1..2N+2 as analysis/unknowns.h numbers them; entry 0 is unused.
std::vector<ModelPoint> NodePositions(const TrussData& t);

// The nodes bar k (1..4N+1) joins; false for an unknown that is not a bar.
bool BarNodes(const TrussData& t, int k, int& from, int& to);

struct ModelBox {
    Float80 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    void Include(const ModelPoint& p);
    bool empty = true;
};

struct PixelFit {
    Float80 scale = 0;  // pixels per unit, across and upward alike
    Float80 x0 = 0;     // the pixel of model x = 0
    Float80 y0 = 0;     // the pixel of model y = 0
    Float80 X(Float80 x) const { return x0 + scale * x; }
    Float80 Y(Float80 y) const { return y0 - scale * y; }
    ScreenPoint Pixel(const ModelPoint& p) const;
};

// The box drawn as large as it goes into `area`, centred; a box without
// width or height fits by the other side, a point stands at the centre.
PixelFit FitBox(const ModelBox& box, const ScreenRect& area);

// A length in pixels, rounded to whole pixels (halves to even).
int RoundPixel(Float80 v);

// The distance in pixels from (x, y) to the segment l: what a hover or a
// click on a bar is measured by.
Float80 DistanceToSegment(Float80 x, Float80 y, const ScreenLine& l);

}  // namespace gorva
