// The 6-byte real in which every real value of the model and of the analysis
// is kept.
//
// A Real48 holds 40 significant bits (a hidden leading 1 and 39 stored bits)
// and a binary exponent with bias 129 whose byte 0 means the value 0. Values
// are computed in long double (80-bit extended on x86-64) and rounded to
// nearest, ties to even, every time they are stored into a Real48. A
// magnitude too large for the format raises "Floating point overflow"; one
// below the smallest normal value stores 0.
//
// The value is kept in a double, which represents every Real48 exactly; the
// packed 6-byte form is only needed to show that the layout is honoured.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace gorva {

namespace real48_detail {
// The rare paths of a store and a division, kept out of line so that the
// common ones inline into the solver's loops.
[[noreturn]] void RaiseDivFault(long double a, long double b, long double q);

[[noreturn]] void RaiseOutOfRange(long double x);  // overflow, or invalid op for a NaN

// Veltkamp's split with the constant 2^24 + 1 leaves x rounded to
// 64 - 24 = 40 bits, to nearest with ties to even, when the arithmetic is
// extended precision rounding to nearest (the platform's default; never
// build this with -ffast-math, which would fold c - (c - x) into x). It takes
// three x87 operations and no trip through memory. A test compares it with
// an integer rounding of the full mantissa on many values and on every kind
// of tie. The range is not checked here. WebAssembly's long double is the
// 113-bit quad, for which the constant is 2^73 + 1.
inline long double Split40(long double x) {
    constexpr int digits = std::numeric_limits<long double>::digits;
#if defined(__x86_64__) || defined(__i386__)
    static_assert(digits == 64, "long double must be the x87 80-bit format");
#else
    static_assert(digits == 64 || digits == 113, "long double must be the x87 80-bit format or the quad");
#endif
    const long double c = x * (digits == 64 ? 16777217.0L : 0x1p73L + 1);  // 2^(digits - 40) + 1
    return c - (c - x);
}

// x rounded to 40 significant bits, ties to even; 0 below the smallest
// Real48 (never -0); raises beyond the largest. All in x87 registers, for
// values that feed the next operation at once (running sums).
inline long double Round(long double x) {
    const long double hi = Split40(x);
    const long double magnitude = __builtin_fabsl(hi);
    // Beyond the largest Real48, an infinity or a NaN (also from the split
    // of a value near the top of the extended range).
    if (__builtin_expect(!(magnitude < 0x1p127L), 0)) RaiseOutOfRange(x);
    return magnitude < 0x1p-128L ? 0.0L : hi;  // below the smallest, and no -0
}

// The same for a store: the rounded value leaves the x87 registers as the
// double it is (exactly), and its range is checked on the bits in integer
// registers, beside the x87 work of the next store instead of in its way.
inline double RoundForStore(long double x) {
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
    Real48(long double x) : value_(real48_detail::RoundForStore(x)) {}  // NOLINT(google-explicit-constructor)

    operator long double() const { return value_; }  // NOLINT
    double ToDouble() const { return value_; }

    // The packed layout: byte 0 exponent (bias 129, 0 = zero), bytes 1..5
    // the 39 mantissa bits below the hidden 1 (low byte first), and the sign
    // in the top bit of byte 5.
    std::array<std::uint8_t, 6> Bytes() const;
    static Real48 FromBytes(const std::array<std::uint8_t, 6>& bytes);

    static long double Max();       // (2 - 2^-39) * 2^126
    static long double MinNormal(); // 2^-128

private:
    double value_ = 0.0;
};

// Rounds to Real48 precision without storing: what a store would keep.
inline long double RoundToReal48(long double x) { return real48_detail::Round(x); }

// Checked arithmetic that the run time performs without traps: the division
// and square root raise the platform's errors instead of producing NaN or an
// infinity.
// x/0: division by zero; 0/0: invalid op; a quotient beyond extended: overflow.
inline long double Div(long double a, long double b) {
    if (__builtin_expect(b == 0, 0)) real48_detail::RaiseDivFault(a, b, 0);
    const long double q = a / b;
    // q - q is 0 unless q is an infinity or a NaN.
    if (__builtin_expect(q - q != 0, 0)) real48_detail::RaiseDivFault(a, b, q);
    return q;
}
long double Sqrt(long double x);                 // negative: invalid op

// The run time's rounding of a real to an integer: to nearest, halves to even.
long long RoundEven(long double x);

inline constexpr long double kPi = 3.141592653589793238462643383279502884L;

}  // namespace gorva
