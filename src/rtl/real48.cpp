#include "rtl/real48.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "rtl/errors.h"

namespace gorva {

namespace {
constexpr int kMantissaBits = 40;  // hidden bit + 39 stored bits
// frexp gives x = m * 2^e with 0.5 <= |m| < 1. A Real48 with exponent byte E
// holds 1.f * 2^(E-129) = m * 2^(E-128), so E = e + 128 must lie in 1..255.
constexpr int kMinFrexpExp = 1 - 128;
constexpr int kMaxFrexpExp = 255 - 128;
}  // namespace

long double RoundToReal48(long double x) {
    // The x87 extended format: 64-bit mantissa with an explicit leading bit,
    // 15-bit exponent (bias 16383) and the sign. Rounding its mantissa to 40
    // bits with integer operations is exact and much faster than frexp/ldexp,
    // which matters in the solver's inner loops.
    static_assert(sizeof(long double) >= 10 && std::numeric_limits<long double>::digits == 64,
                  "long double must be the x87 80-bit format");
    std::uint64_t mant = 0;
    std::uint16_t se = 0;
    std::memcpy(&mant, &x, 8);
    std::memcpy(&se, reinterpret_cast<const char*>(&x) + 8, 2);
    const int biased = se & 0x7FFF;
    if (biased == 0x7FFF) {
        if ((mant << 1) != 0) RaiseInvalidOp();  // NaN
        RaiseOverflow();                         // infinity
    }
    if (mant == 0) return 0.0L;
    if ((mant >> 63) == 0) return 0.0L;  // denormal: far below the Real48 range
    constexpr int kDrop = 64 - kMantissaBits;
    constexpr std::uint64_t kHalf = 1ULL << (kDrop - 1);
    const std::uint64_t low = mant & ((1ULL << kDrop) - 1);
    std::uint64_t kept = mant >> kDrop;  // 2^39 .. 2^40-1
    if (low > kHalf || (low == kHalf && (kept & 1))) ++kept;
    int e = biased - 16383 + 1;  // frexp exponent: x = 0.1xxx * 2^e
    if (kept == (1ULL << kMantissaBits)) {
        kept >>= 1;
        ++e;
    }
    if (e > kMaxFrexpExp) RaiseOverflow();
    if (e < kMinFrexpExp) return 0.0L;
    // kept * 2^(e-40) is exact in a double: build its bits directly.
    const std::uint64_t bits = (static_cast<std::uint64_t>(se & 0x8000) << 48) |
                               (static_cast<std::uint64_t>(e - 1 + 1023) << 52) |
                               ((kept & ((1ULL << 39) - 1)) << (52 - 39));
    double r = 0;
    std::memcpy(&r, &bits, sizeof r);
    return r;
}

Real48::Real48(long double x) : value_(static_cast<double>(RoundToReal48(x))) {}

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

long double Div(long double a, long double b) {
    if (b == 0) {
        if (a == 0 || std::isnan(a)) RaiseInvalidOp();
        RaiseDivByZero();
    }
    long double q = a / b;
    if (std::isnan(q)) RaiseInvalidOp();
    if (std::isinf(q)) RaiseOverflow();
    return q;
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
