#include "model/shapes.h"

#include "rtl/errors.h"

namespace gorva {

void Symmetric(TrussData&) { throw RunError("shapes: not built yet"); }
void ShapeLinear(TrussData&) { throw RunError("shapes: not built yet"); }
void ShapeParabola(TrussData&, long double) { throw RunError("shapes: not built yet"); }
void ShapeCircle(TrussData&) { throw RunError("shapes: not built yet"); }
void ShapeMizes(TrussData&, long double) { throw RunError("shapes: not built yet"); }
long double ParabolaHeight(long double, long double, long double) { throw RunError("shapes: not built yet"); }
long double CircleHeight(long double, long double) { throw RunError("shapes: not built yet"); }
long double MizesHeight(long double, long double, long double) { throw RunError("shapes: not built yet"); }

}  // namespace gorva
