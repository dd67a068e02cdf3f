// The 6-byte real in which every real value of the model and of the analysis
// is kept.
//
// A Real48 holds 40 significant bits (a hidden leading 1 and 39 stored bits)
// and a binary exponent with bias 129 whose byte 0 means the value 0. Values
// are computed in Float80 (the 80-bit extended format: long double on x86-64)
// and rounded to nearest, ties to even, every time they are stored into a
// Real48. A
// magnitude too large for the format raises "Floating point overflow"; one
// below the smallest normal value stores 0.
//
// The value is kept in a double, which represents every Real48 exactly; the
// packed 6-byte form is only needed to show that the layout is honoured.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "rtl/float80.h"

namespace gorva {

namespace real48_detail {
// The rare paths of a store and a division, kept out of line so that the
// common ones inline into the solver's loops.
[[noreturn]] void RaiseDivFault(Float80 a, Float80 b, Float80 q);

[[noreturn]] void RaiseOutOfRange(Float80 x);  // overflow, or invalid op for a NaN

// Veltkamp's split with the constant 2^24 + 1 leaves x rounded to
// 64 - 24 = 40 bits, to nearest with ties to even, when the arithmetic is
// extended precision rounding to nearest (the platform's default; never
// build this with -ffast-math, which would fold c - (c - x) into x). It takes
// three x87 operations and no trip through memory. A test compares it with
// an integer rounding of the full mantissa on many values and on every kind
// of tie. The range is not checked here. The software type rounds each step
// as the x87 does, so the same three operations give it the same bits.
inline Float80 Split40(Float80 x) {
#if GORVA_FLOAT80_IS_LONG_DOUBLE
    static_assert(std::numeric_limits<long double>::digits == 64,
                  "long double must be the x87 80-bit format");
#endif
    const Float80 c = x * Float80(16777217.0);  // 2^24 + 1
    return c - (c - x);
}

// x rounded to 40 significant bits, ties to even; 0 below the smallest
// Real48 (never -0); raises beyond the largest. All in x87 registers, for
// values that feed the next operation at once (running sums).
inline Float80 Round(Float80 x) {
    const Float80 hi = Split40(x);
    const Float80 magnitude = f80::Fabs(hi);
    // Beyond the largest Real48, an infinity or a NaN (also from the split
    // of a value near the top of the extended range).
    if (__builtin_expect(!(magnitude < Float80(0x1p127)), 0)) RaiseOutOfRange(x);
    return magnitude < Float80(0x1p-128) ? Float80(0) : hi;  // below the smallest, and no -0
}

// The same for a store: the rounded value leaves the x87 registers as the
// double it is (exactly), and its range is checked on the bits in integer
// registers, beside the x87 work of the next store instead of in its way.
inline double RoundForStore(Float80 x) {
    const double d = static_cast<double>(Split40(x));
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    // A Real48 lies in [2^-128, 2^127): double exponent fields 895..1149.
    const unsigned e = static_cast<unsigned>(bits >> 52) & 0x7FF;
    if (__builtin_expect(e > 1149u, 0)) RaiseOutOfRange(x);
    bits = e < 895u ? 0 : bits;  // below the smallest, and no -0
    double r;
    std::memcpy(&r, &bits, sizeof r);
    return r;
}
}  // namespace real48_detail

class Real48 {
public:
    constexpr Real48() = default;
    // Rounds to the nearest Real48 (ties to even). Intentionally implicit so
    // that model code reads like the formulas: `a[i] = x + 1;`.
    Real48(Float80 x) : value_(real48_detail::RoundForStore(x)) {}  // NOLINT(google-explicit-constructor)
#if !GORVA_FLOAT80_IS_LONG_DOUBLE
    // `Real48 r = 0;` as with long double: an int or a double reaches Float80
    // exactly, but would need a second conversion to reach Real48.
    template <class T>
        requires std::is_arithmetic_v<T> && std::convertible_to<T, Float80>
    Real48(T x) : Real48(Float80(x)) {}  // NOLINT(google-explicit-constructor)
#endif

    operator Float80() const { return Float80(value_); }  // NOLINT
    double ToDouble() const { return value_; }

    // The packed layout: byte 0 exponent (bias 129, 0 = zero), bytes 1..5
    // the 39 mantissa bits below the hidden 1 (low byte first), and the sign
    // in the top bit of byte 5.
    std::array<std::uint8_t, 6> Bytes() const;
    static Real48 FromBytes(const std::array<std::uint8_t, 6>& bytes);

    static Float80 Max();       // (2 - 2^-39) * 2^126
    static Float80 MinNormal(); // 2^-128

private:
    double value_ = 0.0;
};

// Rounds to Real48 precision without storing: what a store would keep.
inline Float80 RoundToReal48(Float80 x) { return real48_detail::Round(x); }

#if !GORVA_FLOAT80_IS_LONG_DOUBLE
// Where Float80 is long double, a Real48 in a formula converts to it and the
// built-in operators take over. SoftFloat80's operators are found only for
// its own arguments, so these do the same for a Real48 beside a number:
// each side taken to Float80, the result a Float80.
namespace real48_detail {
template <class T>
concept Operand = std::same_as<std::remove_cvref_t<T>, Real48> || std::same_as<std::remove_cvref_t<T>, Float80> ||
                  (std::is_arithmetic_v<std::remove_cvref_t<T>> && std::convertible_to<T, Float80>);
template <class A, class B>
concept Mixed = Operand<A> && Operand<B> &&
                (std::same_as<std::remove_cvref_t<A>, Real48> || std::same_as<std::remove_cvref_t<B>, Real48>);
}  // namespace real48_detail

#define GORVA_REAL48_BINARY(OP, RESULT)                                   \
    template <class A, class B>                                           \
        requires real48_detail::Mixed<A, B>                               \
    inline RESULT operator OP(const A& a, const B& b) {                   \
        return static_cast<Float80>(a) OP static_cast<Float80>(b);        \
    }
GORVA_REAL48_BINARY(+, Float80)
GORVA_REAL48_BINARY(-, Float80)
GORVA_REAL48_BINARY(*, Float80)
GORVA_REAL48_BINARY(/, Float80)
GORVA_REAL48_BINARY(==, bool)
GORVA_REAL48_BINARY(!=, bool)
GORVA_REAL48_BINARY(<, bool)
GORVA_REAL48_BINARY(<=, bool)
GORVA_REAL48_BINARY(>, bool)
GORVA_REAL48_BINARY(>=, bool)
#undef GORVA_REAL48_BINARY
inline Float80 operator-(Real48 a) { return -static_cast<Float80>(a); }
inline Float80 operator+(Real48 a) { return static_cast<Float80>(a); }
#endif

// Checked arithmetic that the run time performs without traps: the division
// and square root raise the platform's errors instead of producing NaN or an
// infinity.
// x/0: division by zero; 0/0: invalid op; a quotient beyond extended: overflow.
inline Float80 Div(Float80 a, Float80 b) {
    if (__builtin_expect(b == 0, 0)) real48_detail::RaiseDivFault(a, b, 0);
    const Float80 q = a / b;
    // q - q is 0 unless q is an infinity or a NaN.
    if (__builtin_expect(q - q != 0, 0)) real48_detail::RaiseDivFault(a, b, q);
    return q;
}
Float80 Sqrt(Float80 x);  // negative: invalid op

// The run time's rounding of a real to an integer: to nearest, halves to even.
long long RoundEven(Float80 x);

#if GORVA_FLOAT80_IS_LONG_DOUBLE
inline constexpr long double kPi = 3.141592653589793238462643383279502884L;
#else
// pi rounded to the 64 bits of the format, as the literal above and fldpi.
inline constexpr Float80 kPi = Float80::FromBits(0x4000, 0xC90FDAA22168C235ULL);
#endif

}  // namespace gorva
