// Roundings to Real48 done outside the x87 stack where that gives the very
// same bits, for the solver's hot paths. The x87 unit is what bounds the
// solver's speed; the SSE and integer units beside it are mostly idle.
#pragma once

#include <cstdint>
#include <cstring>

#include "rtl/real48.h"

namespace gorva::store_rounding {

// Whether storing v, a value already rounded to 40 bits and well inside the
// range of a double (every sum or quotient of products of Real48s is),
// would not keep it as it is: beyond the largest Real48 the store raises,
// and a value that is not 0 but below the smallest stores as 0. A Real48
// is 0 or has a double exponent field of 895..1149.
inline bool StoreWouldChange(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const std::uint64_t twice = bits << 1;  // the magnitude's bits, shifted
    return (twice != 0) & (twice - (895ULL << 53) >= (1150ULL - 895ULL) << 53);
}

// a / b for stored values a and b (b not 0), rounded to 40 bits exactly as
// the x87 quotient rounded by a Real48 store, but without the store's range
// check. The x87 rounds the exact quotient q to 64 bits and the store rounds
// that to 40; here q is rounded to 53 bits by an SSE division instead. Both
// give the rounding of q itself to 40 bits unless the intermediate value
// lands exactly on a point halfway between two 40-bit numbers: such a point
// has 41 bits, so rounding to 53 or 64 bits keeps it, and rounding is
// monotonic, so any other intermediate stays on the same side of every
// halfway point as q. Should the 64-bit value be halfway, q lies within
// half a 64-bit step of it, and the 53-bit value is that same point. So the
// 53-bit quotient is halfway (its low 13 bits are 1 and then zeros)
// whenever the two ways could differ, and then the x87 does it.
inline double Quotient40(double a, double b) {
    const double q = a / b;
    std::uint64_t bits;
    std::memcpy(&bits, &q, sizeof bits);
    if (__builtin_expect((bits & 0x1FFF) == 0x1000, 0))
        return static_cast<double>(real48_detail::Split40(static_cast<long double>(a) / b));
    bits = (bits + 0xFFF + ((bits >> 13) & 1)) & ~std::uint64_t{0x1FFF};  // to 40 bits, ties to even
    double r;
    std::memcpy(&r, &bits, sizeof r);
    return r;
}

}  // namespace gorva::store_rounding
