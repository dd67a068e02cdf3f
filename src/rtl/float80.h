// The one type in which the core computes in extended precision.
//
// On x86 it is long double, the x87's 80-bit format: no cost, and the bytes
// every output has always had. Elsewhere (the browser's WebAssembly, whose
// long double is another format) it is SoftFloat80, the same format in
// software, so that every build rounds the same way at every step and writes
// the same bytes. Define GORVA_SOFT_FLOAT80 to take the software type on x86
// too: the whole core can then be built and compared natively.
//
// Code that uses Float80 calls the functions below rather than std:: ones,
// so that both types take the same path.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && !defined(GORVA_SOFT_FLOAT80)
#define GORVA_FLOAT80_IS_LONG_DOUBLE 1
#include <cmath>
#else
#define GORVA_FLOAT80_IS_LONG_DOUBLE 0
#include "rtl/soft_float80.h"
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <bit>
#include <cstdint>
#endif

namespace gorva {

#if GORVA_FLOAT80_IS_LONG_DOUBLE
using Float80 = long double;
#else
using Float80 = SoftFloat80;
#endif

namespace f80 {

#if GORVA_FLOAT80_IS_LONG_DOUBLE
inline Float80 Fabs(Float80 x) { return __builtin_fabsl(x); }
inline Float80 Sqrt(Float80 x) { return std::sqrt(x); }
inline Float80 Sin(Float80 x) { return std::sin(x); }
inline Float80 Cos(Float80 x) { return std::cos(x); }
inline bool IsNan(Float80 x) { return std::isnan(x); }
inline bool IsInf(Float80 x) { return std::isinf(x); }
inline bool Signbit(Float80 x) { return std::signbit(x); }
inline Float80 Ldexp(Float80 x, int n) { return std::ldexp(x, n); }
inline Float80 Frexp(Float80 x, int* exp) { return std::frexp(x, exp); }
inline Float80 NearbyInt(Float80 x) { return std::nearbyint(x); }  // halves to even
inline bool IsFinite(Float80 x) { return std::isfinite(x); }
inline Float80 Hypot(Float80 x, Float80 y) { return std::hypot(x, y); }
#else
inline Float80 Fabs(Float80 x) { return fabs(x); }
inline Float80 Sqrt(Float80 x) { return sqrt(x); }
inline Float80 Sin(Float80 x) { return sin(x); }
inline Float80 Cos(Float80 x) { return cos(x); }
inline bool IsNan(Float80 x) { return isnan(x); }
inline bool IsInf(Float80 x) { return isinf(x); }
inline bool Signbit(Float80 x) { return signbit(x); }
inline Float80 Ldexp(Float80 x, int n) { return ldexp(x, n); }
inline Float80 Frexp(Float80 x, int* exp) { return frexp(x, exp); }
inline Float80 NearbyInt(Float80 x) { return nearbyint(x); }
inline bool IsFinite(Float80 x) { return isfinite(x); }
// The square root of x^2 + y^2 formed exactly, rounded about once: the C
// library's hypotl is that close to correctly rounded too (it differs from
// a 113-bit evaluation in about one case in 10,000). Not bit for bit the
// same, which is why only the drawings' geometry, rounded to pixels, uses it.
Float80 Hypot(Float80 x, Float80 y);
#endif

#if defined(__x86_64__) || defined(__i386__)
namespace detail {
struct X87Bits {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
};
constexpr bool HasBits(long double v, std::uint16_t sign_exponent, std::uint64_t significand) {
    const X87Bits b = std::bit_cast<X87Bits>(v);
    return b.sign_exponent == sign_exponent && b.significand == significand;
}
}  // namespace detail
#endif

}  // namespace f80

}  // namespace gorva

// An extended constant whose decimal text no double holds (0.1, 1e-9): the
// value the x87 build has always had from the literal `text`L, in every
// build. The software type takes it from the bits given; on x86 the compiler
// checks them against its own reading of the literal, in both builds, so a
// constant can only ever be the literal's.
#if GORVA_FLOAT80_IS_LONG_DOUBLE
#define GORVA_F80(text, sign_exponent, significand)                                            \
    ([]() constexpr {                                                                          \
        static_assert(::gorva::f80::detail::HasBits(text##L, sign_exponent, significand),     \
                      "the bits of " #text "L");                                             \
        return text##L;                                                                        \
    }())
#elif defined(__x86_64__) || defined(__i386__)
#define GORVA_F80(text, sign_exponent, significand)                                            \
    ([]() constexpr {                                                                          \
        static_assert(::gorva::f80::detail::HasBits(text##L, sign_exponent, significand),     \
                      "the bits of " #text "L");                                             \
        return ::gorva::SoftFloat80::FromBits(sign_exponent, significand);                     \
    }())
#else
#define GORVA_F80(text, sign_exponent, significand) (::gorva::SoftFloat80::FromBits(sign_exponent, significand))
#endif
