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

void RaiseOutOfRange(long double x) {
    if (std::isnan(x)) RaiseInvalidOp();
    RaiseOverflow();
}

void RaiseDivFault(long double a, long double b, long double q) {
    if (b == 0) {
        if (a == 0 || std::isnan(a)) RaiseInvalidOp();
        RaiseDivByZero();
    }
    if (std::isnan(q)) RaiseInvalidOp();
    RaiseOverflow();
}

}  // namespace real48_detail

long double Real48::Max() {
    return std::ldexp(static_cast<long double>((1ULL << kMantissaBits) - 1),
                      kMaxFrexpExp - kMantissaBits);
}

long double Real48::MinNormal() { return std::ldexp(0.5L, kMinFrexpExp); }

std::array<std::uint8_t, 6> Real48::Bytes() const {
    std::array<std::uint8_t, 6> b{};
    if (value_ == 0) return b;
    int e = 0;
    long double m = std::frexp(std::fabs(static_cast<long double>(value_)), &e);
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
    long double v = std::ldexp(static_cast<long double>(mant), b[0] - 128 - kMantissaBits);
    return Real48((b[5] & 0x80) ? -v : v);
}

long double Sqrt(long double x) {
    if (x < 0 || std::isnan(x)) RaiseInvalidOp();
    return std::sqrt(x);
}

long long RoundEven(long double x) {
    if (std::isnan(x)) RaiseInvalidOp();
    if (!(std::fabs(x) < 9.2e18L)) RaiseInvalidOp();  // beyond a 64-bit integer
    return static_cast<long long>(std::nearbyint(x));
}

}  // namespace gorva
