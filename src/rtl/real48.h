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

namespace gorva {

class Real48 {
public:
    constexpr Real48() = default;
    // Rounds to the nearest Real48 (ties to even). Intentionally implicit so
    // that model code reads like the formulas: `a[i] = x + 1;`.
    Real48(long double x);  // NOLINT(google-explicit-constructor)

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
long double RoundToReal48(long double x);

// Checked arithmetic that the run time performs without traps: the division
// and square root raise the platform's errors instead of producing NaN or an
// infinity.
long double Div(long double a, long double b);   // x/0: division by zero; 0/0: invalid op
long double Sqrt(long double x);                 // negative: invalid op

// The run time's rounding of a real to an integer: to nearest, halves to even.
long long RoundEven(long double x);

inline constexpr long double kPi = 3.141592653589793238462643383279502884L;

}  // namespace gorva
