// Extended constants in the tests, written as long double literals: the
// compiler's own conversion of the text, which the software type takes bit
// for bit where the tests run (x86). Where Float80 is long double, the
// literal itself.
#pragma once

#include "rtl/float80.h"

namespace gorva::testing {

#if GORVA_FLOAT80_IS_LONG_DOUBLE
constexpr Float80 Ext(long double v) { return v; }
#else
inline Float80 Ext(long double v) { return SoftFloat80::FromLongDouble(v); }
#endif

}  // namespace gorva::testing
