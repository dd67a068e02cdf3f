// The commands that change the truss's geometry in one step: Symmetric
// mirrors the left half onto the right; the shapes give the lower chord a
// form over the whole span (Span, which they bring up to date from the panel
// lengths first, so a model just read from a file serves as well as a drawn
// one). Each computes every new height before it stores any, so a failing
// formula changes no input.
#pragma once

#include "model/truss_data.h"
#include "rtl/float80.h"

namespace gorva {

void Symmetric(TrussData& t);
void ShapeLinear(TrussData& t);
// The rise is kept as a Real48, like every real of the model.
void ShapeParabola(TrussData& t, Float80 rise);
void ShapeCircle(TrussData& t);
void ShapeMizes(TrussData& t, Float80 rise);

// Heights at abscissa x for the given span (and rise), rounded as a Real48
// result. A span of 0 raises "Invalid floating point operation" for the
// parabola and Mizes.
Float80 ParabolaHeight(Float80 x, Float80 span, Float80 rise);
Float80 CircleHeight(Float80 x, Float80 span);
Float80 MizesHeight(Float80 x, Float80 span, Float80 rise);

}  // namespace gorva
