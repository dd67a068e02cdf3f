#include "rtl/real48.h"

#include <cmath>

#include "rtl/errors.h"

namespace gorva {

namespace {
constexpr int kMantissaBits = 40;  // hidden bit + 39 stored bits
// frexp gives x = m * 2^e with 0.5 <= |m| < 1. A Real48 with exponent byte E
// holds 1.f * 2^(E-129) = m * 2^(E-128), so E = e + 128 must lie in 1..255.
constexpr int kMinFrexpExp = 1 - 128;
constexpr int kMaxFrexpExp = 255 - 128;
}  // namespace

namespace real48_detail {

void RaiseOutOfRange(Float80 x) {
    if (f80::IsNan(x)) RaiseInvalidOp();
    RaiseOverflow();
}

void RaiseDivFault(Float80 a, Float80 b, Float80 q) {
    if (b == 0) {
        if (a == 0 || f80::IsNan(a)) RaiseInvalidOp();
        RaiseDivByZero();
    }
    if (f80::IsNan(q)) RaiseInvalidOp();
    RaiseOverflow();
}

}  // namespace real48_detail

Float80 Real48::Max() {
    return f80::Ldexp(static_cast<Float80>((1ULL << kMantissaBits) - 1), kMaxFrexpExp - kMantissaBits);
}

Float80 Real48::MinNormal() { return f80::Ldexp(Float80(0.5), kMinFrexpExp); }

std::array<std::uint8_t, 6> Real48::Bytes() const {
    std::array<std::uint8_t, 6> b{};
    if (value_ == 0) return b;
    int e = 0;
    // The double's own frexp: exact, and the same wherever the build runs.
    const double m = std::frexp(std::fabs(value_), &e);
    auto mant = static_cast<std::uint64_t>(std::ldexp(m, kMantissaBits));  // 2^39 .. 2^40-1
    mant &= (1ULL << 39) - 1;                                              // drop the hidden bit
    b[0] = static_cast<std::uint8_t>(e + 128);
    for (int i = 1; i <= 5; ++i) {
        b[i] = static_cast<std::uint8_t>(mant & 0xFF);
        mant >>= 8;
    }
    if (value_ < 0) b[5] |= 0x80;
    return b;
}

Real48 Real48::FromBytes(const std::array<std::uint8_t, 6>& b) {
    if (b[0] == 0) return Real48();
    std::uint64_t mant = b[5] & 0x7F;
    for (int i = 4; i >= 1; --i) mant = (mant << 8) | b[i];
    mant |= 1ULL << 39;
    // A 40-bit value in Real48's range: a double holds it exactly.
    const double v = std::ldexp(static_cast<double>(mant), b[0] - 128 - kMantissaBits);
    return Real48(Float80((b[5] & 0x80) ? -v : v));
}

Float80 Sqrt(Float80 x) {
    if (x < 0 || f80::IsNan(x)) RaiseInvalidOp();
    return f80::Sqrt(x);
}

long long RoundEven(Float80 x) {
    if (f80::IsNan(x)) RaiseInvalidOp();
    // Beyond a 64-bit integer; 9.2e18 is an integer that both types hold.
    if (!(f80::Fabs(x) < Float80(9200000000000000000LL))) RaiseInvalidOp();
    return static_cast<long long>(f80::NearbyInt(x));
}

}  // namespace gorva
