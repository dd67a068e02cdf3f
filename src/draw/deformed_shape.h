// The deformed shape: the truss in grey and over it the truss with every
// node moved by its displacement, magnified so that it can be seen. By
// default the largest displacement is drawn as about a tenth of the span;
// the factor is written on the picture («масштаб перемещений ×NNN»).
#pragma once

#include <string>
#include <vector>

#include "analysis/displacements.h"
#include "draw/canvas.h"
#include "rtl/checked_array.h"
#include "model/truss_data.h"
#include "rtl/float80.h"

namespace gorva {

inline constexpr Color kUndeformedColor{170, 170, 170};
inline constexpr Color kDeformedColor{0, 80, 200};

struct DeformedShapeOptions {
    Float80 factor = 0;  // the magnification; 0: the automatic one
    char decimal_separator = '.';
    int font_pixel_size = kDefaultFontPixelSize;
};

struct DeformedShape {
    Float80 factor = 0;   // the magnification drawn
    Float80 scale = 0;    // pixels per unit of length
    std::vector<ScreenPoint> before, after;  // node m at [m]; [0] unused
    std::string caption;      // «масштаб перемещений ×NNN»
};

// The factor that draws the largest displacement as a tenth of the span, to
// two significant digits; 1 when nothing moves or there is no span.
Float80 AutoDisplacementFactor(const TrussData& t, const NodeDisplacements& d);

// Draws on a picture of width x height pixels: white ground, the truss in
// grey, the displaced truss, the caption at the foot. Both trusses fit.
DeformedShape DrawDeformedShape(Canvas& c, const TrussData& t, const NodeDisplacements& d, int width, int height,
                                const DeformedShapeOptions& options = {});

}  // namespace gorva
