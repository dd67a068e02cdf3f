// Extended constants in the tests, written as long double literals: the
// compiler's own conversion of the text, which the software type takes bit
// for bit where the tests run (x86). Where Float80 is long double, the
// literal itself.
#pragma once

#include <cmath>

#include "rtl/float80.h"

namespace gorva::testing {

// Atan2: the core has no arc tangent of its own, so the software build takes
// the host's, and a test draws the same case in both builds.
#if GORVA_FLOAT80_IS_LONG_DOUBLE
constexpr Float80 Ext(long double v) { return v; }
inline Float80 Atan2(Float80 y, Float80 x) { return std::atan2(y, x); }
#else
inline Float80 Ext(long double v) { return SoftFloat80::FromLongDouble(v); }
inline Float80 Atan2(Float80 y, Float80 x) { return Ext(std::atan2(y.ToLongDouble(), x.ToLongDouble())); }
#endif

}  // namespace gorva::testing
