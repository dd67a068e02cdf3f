// The x87's 80-bit extended format in software, for the builds whose
// long double is not it (the browser's WebAssembly), so that they compute
// the same bits as the native x86-64 build.
//
// The layout is the x87's: a sign, a 15-bit exponent with bias 16383 and a
// 64-bit significand whose top bit is the integer bit. +, -, *, / and the
// square root are exact operations rounded once to 64 bits, to nearest with
// ties to even, as the x87 does with its default control word (precision
// 64 bits, every exception masked):
// - a result beyond the largest finite value becomes an infinity (so that
//   a store to Real48 raises its overflow), x/0 an infinity, and an invalid
//   operation (0/0, inf - inf, 0 * inf, sqrt of a negative value) the x87's
//   "indefinite" NaN (sign set, significand 0xC000000000000000);
// - a NaN operand gives that NaN made quiet; of two, the one with the larger
//   significand;
// - results below the smallest normal value underflow gradually: they are
//   rounded once to the denormal that the format holds, as the x87 does.
// Encodings that the x87 itself refuses (a nonzero exponent with the integer
// bit clear) count as NaN; a denormal with the integer bit set counts at its
// value, as on the x87.
//
// Sine and cosine are this type's own: an exact argument reduction against
// 2/pi to several hundred bits, and series evaluated in 128-bit fixed point,
// rounded once. They aim at the correctly rounded result; docs/exactness.md
// has how often they differ from the native sincosl's.
#pragma once

#include <cstdint>

namespace gorva {

class SoftFloat80 {
public:
    constexpr SoftFloat80() = default;
    // Exact, as the x87's loads of these types are; implicit so that
    // formulas read as they do with long double: `angle * kPi / 180`.
    SoftFloat80(int v) : SoftFloat80(static_cast<long long>(v)) {}           // NOLINT
    SoftFloat80(long v) : SoftFloat80(static_cast<long long>(v)) {}          // NOLINT
    SoftFloat80(long long v);                                                // NOLINT
    SoftFloat80(unsigned v) : SoftFloat80(static_cast<unsigned long long>(v)) {}       // NOLINT
    SoftFloat80(unsigned long v) : SoftFloat80(static_cast<unsigned long long>(v)) {}  // NOLINT
    SoftFloat80(unsigned long long v);                                       // NOLINT
    SoftFloat80(double v);                                                   // NOLINT
    SoftFloat80(float v) : SoftFloat80(static_cast<double>(v)) {}            // NOLINT
    // Not through double: a long double that reaches this type is a slip
    // (a literal with L, a value computed natively), and must not compile.
    SoftFloat80(long double v) = delete;

    // sign_exponent: the sign in bit 15, the biased exponent below it.
    static constexpr SoftFloat80 FromBits(std::uint16_t sign_exponent, std::uint64_t significand) {
        SoftFloat80 r;
        r.se_ = sign_exponent;
        r.sig_ = significand;
        return r;
    }
    // (hi * 2^64 + lo) * 2^exponent, rounded once to the format as an
    // operation's exact result is: for the conversion from decimal text,
    // which hands over its quotient with a sticky lowest bit.
    static SoftFloat80 FromScaled(bool negative, std::uint64_t hi, std::uint64_t lo, int exponent);
    constexpr std::uint16_t SignExponent() const { return se_; }
    constexpr std::uint64_t Significand() const { return sig_; }

#if defined(__x86_64__) || defined(__i386__)
    // Bit for bit, for the tests against the hardware. Explicit: a build that
    // forces this type must not compute in long double behind its back.
    static SoftFloat80 FromLongDouble(long double v);
    long double ToLongDouble() const;
#endif

    // Rounded to nearest, ties to even, with double's range (gradual
    // underflow, overflow to infinity).
    explicit operator double() const;
    // Truncated toward zero as a C++ conversion does; a NaN or a value out
    // of range gives the x87's integer indefinite, the smallest value.
    explicit operator long long() const;
    explicit operator int() const;

    SoftFloat80 operator-() const { return FromBits(static_cast<std::uint16_t>(se_ ^ 0x8000), sig_); }
    SoftFloat80 operator+() const { return *this; }

    friend SoftFloat80 operator+(SoftFloat80 a, SoftFloat80 b);
    friend SoftFloat80 operator-(SoftFloat80 a, SoftFloat80 b);
    friend SoftFloat80 operator*(SoftFloat80 a, SoftFloat80 b);
    friend SoftFloat80 operator/(SoftFloat80 a, SoftFloat80 b);
    SoftFloat80& operator+=(SoftFloat80 b) { return *this = *this + b; }
    SoftFloat80& operator-=(SoftFloat80 b) { return *this = *this - b; }
    SoftFloat80& operator*=(SoftFloat80 b) { return *this = *this * b; }
    SoftFloat80& operator/=(SoftFloat80 b) { return *this = *this / b; }

    // IEEE comparisons: a NaN is unordered with everything, -0 == +0.
    friend bool operator==(SoftFloat80 a, SoftFloat80 b);
    friend bool operator!=(SoftFloat80 a, SoftFloat80 b) { return !(a == b); }
    friend bool operator<(SoftFloat80 a, SoftFloat80 b);
    friend bool operator<=(SoftFloat80 a, SoftFloat80 b);
    friend bool operator>(SoftFloat80 a, SoftFloat80 b) { return b < a; }
    friend bool operator>=(SoftFloat80 a, SoftFloat80 b) { return b <= a; }

    // The functions of <cmath> for this type. Hidden friends: found for a
    // SoftFloat80 argument only, so that they never take a call meant for a
    // long double or a double in the same namespace.
    friend SoftFloat80 fabs(SoftFloat80 x);
    friend SoftFloat80 sqrt(SoftFloat80 x);
    friend SoftFloat80 sin(SoftFloat80 x);
    friend SoftFloat80 cos(SoftFloat80 x);
    friend void sincos(SoftFloat80 x, SoftFloat80* s, SoftFloat80* c);
    friend SoftFloat80 ldexp(SoftFloat80 x, int n);     // rounded once, as the x87's fscale
    friend SoftFloat80 frexp(SoftFloat80 x, int* exp);  // |result| in [0.5, 1), exact
    friend SoftFloat80 nearbyint(SoftFloat80 x);        // to an integer, halves to even, as frndint
    friend bool isnan(SoftFloat80 x);
    friend bool isinf(SoftFloat80 x);
    friend bool isfinite(SoftFloat80 x);
    friend bool signbit(SoftFloat80 x);

private:
    std::uint64_t sig_ = 0;
    std::uint16_t se_ = 0;
};

}  // namespace gorva
