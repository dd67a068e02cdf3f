// f80::Hypot for the software type; the native one is std::hypot.
#include "rtl/float80.h"

namespace gorva {

#if !GORVA_FLOAT80_IS_LONG_DOUBLE
namespace {
// a * a = hi + lo exactly: Dekker's product with Veltkamp's split at 32 bits.
void ExactSquare(SoftFloat80 a, SoftFloat80& hi, SoftFloat80& lo) {
    const SoftFloat80 c = a * SoftFloat80(4294967297.0);  // 2^32 + 1
    const SoftFloat80 a1 = c - (c - a), a2 = a - a1;
    hi = a * a;
    lo = ((a1 * a1 - hi) + 2 * a1 * a2) + a2 * a2;
}
// a + b = s + e exactly (Knuth's two-sum).
void ExactSum(SoftFloat80 a, SoftFloat80 b, SoftFloat80& s, SoftFloat80& e) {
    s = a + b;
    const SoftFloat80 bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}
}  // namespace

Float80 f80::Hypot(Float80 x, Float80 y) {
    if (isinf(x) || isinf(y)) return fabs(SoftFloat80(1) / SoftFloat80(0));
    if (isnan(x) || isnan(y)) return x + y;
    x = fabs(x);
    y = fabs(y);
    const SoftFloat80 m = x < y ? y : x;
    if (m == 0) return 0;
    // Scaled to [0.5, 1) so that the squares neither overflow nor underflow.
    int e = 0;
    frexp(m, &e);
    x = ldexp(x, -e);
    y = ldexp(y, -e);
    SoftFloat80 xh, xl, yh, yl, sh, sl;
    ExactSquare(x, xh, xl);
    ExactSquare(y, yh, yl);
    ExactSum(xh, yh, sh, sl);
    sl = sl + (xl + yl);
    // One Newton step on the root of sh + sl, its residual formed exactly.
    const SoftFloat80 r = sqrt(sh);
    SoftFloat80 rh, rl;
    ExactSquare(r, rh, rl);
    const SoftFloat80 residual = ((sh - rh) - rl) + sl;
    return ldexp(r + residual / (2 * r), e);
}
#endif

}  // namespace gorva
