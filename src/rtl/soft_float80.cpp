#include "rtl/soft_float80.h"

#include "rtl/float80.h"

#include <cstring>
#include <utility>

namespace gorva {

namespace {

using u128 = unsigned __int128;

constexpr int kBias = 16383;
constexpr int kMaxField = 0x7FFF;
constexpr std::uint64_t kIntegerBit = 1ULL << 63;
constexpr std::uint64_t kQuietBit = 1ULL << 62;

#include "rtl/soft_float80_trig.inc"

enum class Kind { kZero, kFinite, kInf, kNaN };

// A value taken apart. For kFinite, sig has its top bit set and the value is
// sig * 2^(exp - 63): exp is the weight of the top bit. Denormals are
// normalized here, so that the operations see only one shape.
struct Parts {
    Kind kind;
    bool sign;
    int exp;
    std::uint64_t sig;
};

int Clz64(std::uint64_t v) { return __builtin_clzll(v); }  // v != 0

int Clz128(u128 v) {  // v != 0
    const auto hi = static_cast<std::uint64_t>(v >> 64);
    return hi ? Clz64(hi) : 64 + Clz64(static_cast<std::uint64_t>(v));
}

Parts Unpack(SoftFloat80 x) {
    const bool sign = x.SignExponent() >> 15;
    const int field = x.SignExponent() & kMaxField;
    const std::uint64_t sig = x.Significand();
    if (field == kMaxField) {
        // The x87 reads an infinity or NaN without its integer bit as invalid.
        if (sig == kIntegerBit) return {Kind::kInf, sign, 0, sig};
        return {Kind::kNaN, sign, 0, sig};
    }
    if (field == 0) {
        if (sig == 0) return {Kind::kZero, sign, 0, 0};
        const int lz = Clz64(sig);  // a pseudo-denormal (integer bit set) has lz 0
        return {Kind::kFinite, sign, 1 - kBias - lz, sig << lz};
    }
    if (!(sig & kIntegerBit)) return {Kind::kNaN, true, 0, 0};  // unnormal: invalid operand
    return {Kind::kFinite, sign, field - kBias, sig};
}

SoftFloat80 Pack(bool sign, int field, std::uint64_t sig) {
    return SoftFloat80::FromBits(static_cast<std::uint16_t>((sign ? 0x8000 : 0) | field), sig);
}

SoftFloat80 Zero(bool sign) { return Pack(sign, 0, 0); }
SoftFloat80 Inf(bool sign) { return Pack(sign, kMaxField, kIntegerBit); }
SoftFloat80 Indefinite() { return Pack(true, kMaxField, kIntegerBit | kQuietBit); }

// The NaN that an operation with NaN operands returns: the operand's, made
// quiet; of two, the larger significand (the first on a tie).
SoftFloat80 PropagateNaN(SoftFloat80 a, SoftFloat80 b) {
    const bool a_nan = Unpack(a).kind == Kind::kNaN, b_nan = Unpack(b).kind == Kind::kNaN;
    auto quiet = [](SoftFloat80 x) {
        if (Unpack(x).kind == Kind::kNaN && !(x.Significand() & kIntegerBit)) return Indefinite();
        return SoftFloat80::FromBits(x.SignExponent(), x.Significand() | kQuietBit);
    };
    if (a_nan && b_nan) {
        const std::uint64_t ma = a.Significand() | kQuietBit, mb = b.Significand() | kQuietBit;
        return quiet(mb > ma ? b : a);
    }
    return quiet(a_nan ? a : b);
}

// v shifted right by n, with every bit shifted out ORed into the lowest:
// what rounding needs to know of them.
u128 ShiftRightSticky(u128 v, int n) {
    if (n <= 0) return v;
    if (n >= 128) return v != 0;
    const u128 lost = v & ((static_cast<u128>(1) << n) - 1);
    return (v >> n) | (lost != 0);
}

// sign * sig * 2^(e - 127), sig != 0, rounded once to the format: to 64
// bits for a normal result; for one below the normal range, to the bits the
// denormal keeps (the x87 with underflow masked).
SoftFloat80 RoundPack(bool sign, int e, u128 sig) {
    const int lz = Clz128(sig);
    sig <<= lz;
    e -= lz;
    int field = e + kBias;
    if (field <= 0) {
        sig = ShiftRightSticky(sig, 1 - field);
        field = 0;
    }
    auto m = static_cast<std::uint64_t>(sig >> 64);
    const auto rest = static_cast<std::uint64_t>(sig);
    if (rest > kIntegerBit || (rest == kIntegerBit && (m & 1))) {
        ++m;
        if (m == 0) {  // carried out of 64 bits: the next binade
            m = kIntegerBit;
            ++field;
        } else if (field == 0 && (m & kIntegerBit)) {
            field = 1;  // a denormal rounded up to the smallest normal
        }
    }
    if (field >= kMaxField) return Inf(sign);
    return Pack(sign, field, m);
}

SoftFloat80 AddMagnitudes(SoftFloat80 a, SoftFloat80 b, bool negate_b) {
    Parts pa = Unpack(a), pb = Unpack(b);
    if (pa.kind == Kind::kNaN || pb.kind == Kind::kNaN) return PropagateNaN(a, b);
    pb.sign ^= negate_b;
    if (pa.kind == Kind::kInf || pb.kind == Kind::kInf) {
        if (pa.kind == Kind::kInf && pb.kind == Kind::kInf) return pa.sign == pb.sign ? Inf(pa.sign) : Indefinite();
        return Inf(pa.kind == Kind::kInf ? pa.sign : pb.sign);
    }
    if (pa.kind == Kind::kZero && pb.kind == Kind::kZero) return Zero(pa.sign && pb.sign);
    if (pb.kind == Kind::kZero) return RoundPack(pa.sign, pa.exp + 64, pa.sig);  // a denormal stays one
    if (pa.kind == Kind::kZero) return RoundPack(pb.sign, pb.exp + 64, pb.sig);
    if (pb.exp > pa.exp || (pb.exp == pa.exp && pb.sig > pa.sig)) std::swap(pa, pb);
    // |a| >= |b|. Both placed with their top bit at 126, b shifted down by
    // the difference of the exponents; below bit 63 there are 63 bits more
    // than either holds, so a cancellation leaves the result exact or its
    // lost bits at least 62 places under the rounding point.
    const u128 A = static_cast<u128>(pa.sig) << 63;
    const u128 B = ShiftRightSticky(static_cast<u128>(pb.sig) << 63, pa.exp - pb.exp);
    const u128 S = pa.sign == pb.sign ? A + B : A - B;
    if (S == 0) return Zero(false);  // x - x is +0 when rounding to nearest
    return RoundPack(pa.sign, pa.exp + 1, S);
}

// The order of magnitudes: the biased exponent over the significand.
u128 MagnitudeKey(SoftFloat80 x) {
    if ((x.SignExponent() & kMaxField) == 0 && x.Significand() == 0) return 0;
    return (static_cast<u128>(x.SignExponent() & kMaxField) << 64) | x.Significand();
}

// -1, 0, 1, or 2 for unordered.
int Compare(SoftFloat80 a, SoftFloat80 b) {
    if (isnan(a) || isnan(b)) return 2;
    const u128 ka = MagnitudeKey(a), kb = MagnitudeKey(b);
    if (ka == 0 && kb == 0) return 0;
    const bool sa = signbit(a), sb = signbit(b);
    if (sa != sb) return sa ? -1 : 1;
    if (ka == kb) return 0;
    return (ka < kb) != sa ? -1 : 1;
}

}  // namespace

SoftFloat80::SoftFloat80(long long v) {
    const bool sign = v < 0;
    const std::uint64_t mag = sign ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    *this = SoftFloat80(static_cast<unsigned long long>(mag));
    if (sign) *this = -*this;
}

SoftFloat80::SoftFloat80(unsigned long long v) {
    if (v == 0) return;
    const int lz = Clz64(v);
    *this = Pack(false, 63 - lz + kBias, v << lz);
}

SoftFloat80::SoftFloat80(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const bool sign = bits >> 63;
    const int field = static_cast<int>(bits >> 52) & 0x7FF;
    const std::uint64_t frac = bits & ((1ULL << 52) - 1);
    if (field == 0x7FF) {
        // A signalling NaN is made quiet on the load, as fld does.
        *this = frac == 0 ? Inf(sign) : Pack(sign, kMaxField, kIntegerBit | kQuietBit | (frac << 11));
        return;
    }
    if (field == 0) {
        if (frac == 0) {
            *this = Zero(sign);
            return;
        }
        const int lz = Clz64(frac);  // frac * 2^-1074, top bit at 63 - lz
        *this = Pack(sign, (63 - lz) - 1074 + kBias, frac << lz);
        return;
    }
    *this = Pack(sign, field - 1023 + kBias, kIntegerBit | (frac << 11));
}

#if defined(__x86_64__) || defined(__i386__)
SoftFloat80 SoftFloat80::FromLongDouble(long double v) {
    unsigned char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    std::uint64_t sig;
    std::uint16_t se;
    std::memcpy(&sig, bytes, 8);
    std::memcpy(&se, bytes + 8, 2);
    return FromBits(se, sig);
}

long double SoftFloat80::ToLongDouble() const {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &sig_, 8);
    std::memcpy(bytes + 8, &se_, 2);
    long double v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}
#endif

SoftFloat80::operator double() const {
    const Parts p = Unpack(*this);
    const std::uint64_t sign = static_cast<std::uint64_t>(p.sign) << 63;
    std::uint64_t bits;
    switch (p.kind) {
        case Kind::kZero: bits = sign; break;
        case Kind::kInf: bits = sign | (0x7FFULL << 52); break;
        case Kind::kNaN: bits = sign | (0x7FFULL << 52) | (1ULL << 51) | ((p.sig >> 11) & ((1ULL << 52) - 1)); break;
        case Kind::kFinite: {
            int field = p.exp + 1023;
            u128 sig = static_cast<u128>(p.sig) << 64;
            if (field <= 0) {
                sig = ShiftRightSticky(sig, 1 - field);
                field = 0;
            }
            auto m = static_cast<std::uint64_t>(sig >> 75);  // 53 bits
            const u128 rest = sig & ((static_cast<u128>(1) << 75) - 1);
            const u128 half = static_cast<u128>(1) << 74;
            if (rest > half || (rest == half && (m & 1))) {
                ++m;
                if (m == (1ULL << 53)) {
                    m >>= 1;
                    ++field;
                } else if (field == 0 && (m >> 52)) {
                    field = 1;
                }
            }
            if (field >= 0x7FF)
                bits = sign | (0x7FFULL << 52);
            else
                bits = sign | (static_cast<std::uint64_t>(field) << 52) | (m & ((1ULL << 52) - 1));
            break;
        }
    }
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

SoftFloat80::operator long long() const {
    constexpr long long kIndefinite = static_cast<long long>(kIntegerBit);  // wraps to the smallest
    const Parts p = Unpack(*this);
    if (p.kind == Kind::kZero) return 0;
    if (p.kind != Kind::kFinite) return kIndefinite;
    if (p.exp < 0) return 0;
    if (p.exp >= 63) return kIndefinite;  // also -2^63 itself, which is the same bits
    const std::uint64_t mag = p.sig >> (63 - p.exp);
    return p.sign ? -static_cast<long long>(mag) : static_cast<long long>(mag);
}

SoftFloat80::operator int() const {
    const long long v = static_cast<long long>(*this);
    if (v < -2147483648LL || v > 2147483647LL) return -2147483647 - 1;
    return static_cast<int>(v);
}

SoftFloat80 operator+(SoftFloat80 a, SoftFloat80 b) { return AddMagnitudes(a, b, false); }
SoftFloat80 operator-(SoftFloat80 a, SoftFloat80 b) { return AddMagnitudes(a, b, true); }

SoftFloat80 operator*(SoftFloat80 a, SoftFloat80 b) {
    const Parts pa = Unpack(a), pb = Unpack(b);
    if (pa.kind == Kind::kNaN || pb.kind == Kind::kNaN) return PropagateNaN(a, b);
    const bool sign = pa.sign != pb.sign;
    if (pa.kind == Kind::kInf || pb.kind == Kind::kInf) {
        if (pa.kind == Kind::kZero || pb.kind == Kind::kZero) return Indefinite();
        return Inf(sign);
    }
    if (pa.kind == Kind::kZero || pb.kind == Kind::kZero) return Zero(sign);
    // The product of the significands is exact in 128 bits.
    return RoundPack(sign, pa.exp + pb.exp + 1, static_cast<u128>(pa.sig) * pb.sig);
}

SoftFloat80 operator/(SoftFloat80 a, SoftFloat80 b) {
    const Parts pa = Unpack(a), pb = Unpack(b);
    if (pa.kind == Kind::kNaN || pb.kind == Kind::kNaN) return PropagateNaN(a, b);
    const bool sign = pa.sign != pb.sign;
    if (pa.kind == Kind::kInf) return pb.kind == Kind::kInf ? Indefinite() : Inf(sign);
    if (pb.kind == Kind::kInf) return Zero(sign);
    if (pb.kind == Kind::kZero) return pa.kind == Kind::kZero ? Indefinite() : Inf(sign);
    if (pa.kind == Kind::kZero) return Zero(sign);
    // 64 or 65 quotient bits, then 62 more from the remainder: at least two
    // below the rounding point, and whether anything is left after them.
    const u128 num = static_cast<u128>(pa.sig) << 64;
    const u128 q1 = num / pb.sig;
    const auto r1 = static_cast<std::uint64_t>(num % pb.sig);
    const u128 num2 = static_cast<u128>(r1) << 62;
    const u128 q2 = num2 / pb.sig;
    const bool rest = num2 % pb.sig != 0;
    return RoundPack(sign, pa.exp - pb.exp + 1, (q1 << 62) | q2 | rest);
}

bool operator==(SoftFloat80 a, SoftFloat80 b) { return Compare(a, b) == 0; }
bool operator<(SoftFloat80 a, SoftFloat80 b) { return Compare(a, b) == -1; }
bool operator<=(SoftFloat80 a, SoftFloat80 b) {
    const int c = Compare(a, b);
    return c == -1 || c == 0;
}

SoftFloat80 fabs(SoftFloat80 x) {
    return SoftFloat80::FromBits(static_cast<std::uint16_t>(x.SignExponent() & kMaxField), x.Significand());
}

SoftFloat80 sqrt(SoftFloat80 x) {
    const Parts p = Unpack(x);
    if (p.kind == Kind::kNaN) return PropagateNaN(x, x);
    if (p.kind == Kind::kZero) return x;  // sqrt(-0) is -0
    if (p.sign) return Indefinite();
    if (p.kind == Kind::kInf) return x;
    // x = sig * 2^E with E = exp - 63; sig shifted so that the exponent left
    // is even and N fills 127 or 128 bits: its integer root has 64.
    const int E = p.exp - 63;
    const int shift = (E % 2 == 0) ? 64 : 63;
    const u128 N = static_cast<u128>(p.sig) << shift;
    // The root of N to the integer below: a double's estimate, one Newton
    // step (from 53 good bits to more than 64), then exact corrections.
    u128 t = static_cast<u128>(__builtin_sqrt(static_cast<double>(N)));
    if (t == 0) t = 1;
    t = (t + N / t) >> 1;
    const u128 max_root = ~static_cast<std::uint64_t>(0);
    if (t > max_root) t = max_root;
    while (t * t > N) --t;
    u128 rem = N - t * t;
    while (rem > 2 * t) {  // (t + 1)^2 <= N
        rem -= 2 * t + 1;
        ++t;
    }
    // No square root lies halfway between two 64-bit values: the root is
    // above t + 1/2 exactly when N - t^2 > t.
    const std::uint64_t below = rem > t ? (kIntegerBit | 1) : (rem != 0 ? 1 : 0);
    return RoundPack(false, (E - shift) / 2 + 63, (t << 64) | below);
}

SoftFloat80 ldexp(SoftFloat80 x, int n) {
    const Parts p = Unpack(x);
    if (p.kind == Kind::kNaN) return PropagateNaN(x, x);
    if (p.kind != Kind::kFinite) return x;
    // Clamped far beyond both ends, where the result is 0 or inf anyway.
    const long long e = static_cast<long long>(p.exp) + n;
    const int clamped = e > 40000 ? 40000 : e < -40000 ? -40000 : static_cast<int>(e);
    return RoundPack(p.sign, clamped + 64, p.sig);
}

SoftFloat80 frexp(SoftFloat80 x, int* exp) {
    const Parts p = Unpack(x);
    if (p.kind != Kind::kFinite) {
        *exp = 0;
        return p.kind == Kind::kNaN ? PropagateNaN(x, x) : x;
    }
    *exp = p.exp + 1;
    return Pack(p.sign, kBias - 1, p.sig);
}

SoftFloat80 nearbyint(SoftFloat80 x) {
    const Parts p = Unpack(x);
    if (p.kind == Kind::kNaN) return PropagateNaN(x, x);
    if (p.kind != Kind::kFinite || p.exp >= 63) return x;  // already whole
    if (p.exp < -1) return Zero(p.sign);                   // below a half
    const int shift = 63 - p.exp;                          // 1..64 fraction bits
    const u128 sig = p.sig;
    std::uint64_t whole = static_cast<std::uint64_t>(sig >> shift);
    const u128 rest = sig & ((static_cast<u128>(1) << shift) - 1);
    const u128 half = static_cast<u128>(1) << (shift - 1);
    if (rest > half || (rest == half && (whole & 1))) ++whole;
    if (whole == 0) return Zero(p.sign);
    const SoftFloat80 r(static_cast<unsigned long long>(whole));
    return p.sign ? -r : r;
}

SoftFloat80 SoftFloat80::FromScaled(bool negative, std::uint64_t hi, std::uint64_t lo, int exponent) {
    const u128 sig = (static_cast<u128>(hi) << 64) | lo;
    if (sig == 0) return Zero(negative);
    // Far beyond both ends the result is 0 or an infinity anyway.
    const int e = exponent > 40000 ? 40000 : exponent < -40000 ? -40000 : exponent;
    return RoundPack(negative, e + 127, sig);
}

bool isnan(SoftFloat80 x) { return Unpack(x).kind == Kind::kNaN; }
bool isinf(SoftFloat80 x) { return Unpack(x).kind == Kind::kInf; }
bool isfinite(SoftFloat80 x) {
    const Kind k = Unpack(x).kind;
    return k == Kind::kZero || k == Kind::kFinite;
}
bool signbit(SoftFloat80 x) { return x.SignExponent() >> 15; }

// ---------------------------------------------------------------------------
// Sine and cosine.
//
// x = k * pi/2 + r with |r| <= pi/4, from the product of x's 64-bit
// significand with 384 bits of 2/pi chosen at x's exponent (the bits above
// them only add multiples of 4 to k): r is known to about 2^-250 absolute,
// far below any r an extended x can give. Then sin r = r * S(r^2) and
// cos r = C(r^2) by their Taylor series in 128-bit fixed point, each rounded
// once to 64 bits. Together the errors stay near 2^-120 of the result, so
// the rounding is the correct one unless the exact value lies that close to
// a halfway point.

namespace {

// An unsigned magnitude m * 2^(e - 127), m normalized (bit 127 set).
struct Wide {
    int e;
    u128 m;
};

u128 MulHi(u128 a, u128 b) {
    const auto a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
    const auto b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
    const u128 p00 = static_cast<u128>(a0) * b0, p01 = static_cast<u128>(a0) * b1;
    const u128 p10 = static_cast<u128>(a1) * b0, p11 = static_cast<u128>(a1) * b1;
    const u128 mid = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
    return p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
}

Wide Normalize(int e, u128 m) {  // m != 0, value m * 2^(e - 127)
    const int lz = Clz128(m);
    return {e - lz, m << lz};
}

constexpr u128 kFixedOne = static_cast<u128>(1) << 127;  // 1.0 at scale 2^-127

// 1 - z/(d1) * (1 - z/(d2) * (...)), the Horner form of both series: for the
// sine's S the divisors are (2n)(2n+1), for the cosine (2n-1)(2n). z is
// r^2 at scale 2^-128 (below 0.62), the result at scale 2^-127. Sixteen
// terms leave less than 2^-128 of the series out.
u128 Series(u128 z, bool cosine) {
    constexpr int kTerms = 17;
    u128 t = kFixedOne;
    for (int n = kTerms; n >= 1; --n) {
        const std::uint64_t d = cosine ? static_cast<std::uint64_t>(2 * n - 1) * (2 * n)
                                       : static_cast<std::uint64_t>(2 * n) * (2 * n + 1);
        t = kFixedOne - MulHi(z, t) / d;
    }
    return t;
}

// x = (k mod 4) * pi/2 + r for a finite x >= 0.5 in magnitude (sign ignored).
struct Reduced {
    int k;
    bool negative;  // r < 0
    Wide r;
};

Reduced Reduce(const Parts& p) {
    constexpr int kWindow = 6;  // words of 2/pi used
    const int ex = p.exp - 63;  // x = sig * 2^ex
    const int w0 = ex >= 2 ? (ex - 2) / 64 : 0;
    // P = sig * window, 7 words, least significant first; its binary point
    // lies F bits up.
    std::uint64_t P[kWindow + 1] = {};
    for (int i = 0; i < kWindow; ++i) {
        const std::uint64_t c = kTwoOverPi[w0 + kWindow - 1 - i];
        const u128 acc = static_cast<u128>(c) * p.sig + P[i];
        P[i] = static_cast<std::uint64_t>(acc);
        P[i + 1] = static_cast<std::uint64_t>(acc >> 64);
    }
    const int F = 64 * (w0 + kWindow) - ex;
    const int s = 64 * (kWindow + 1) - F;  // 0..129: moves the point to bit 448
    std::uint64_t Q[kWindow + 2] = {};
    const int ws = s / 64, bs = s % 64;
    for (int i = kWindow; i >= 0; --i) {
        if (i + ws <= kWindow + 1) Q[i + ws] |= P[i] << bs;
        if (bs != 0 && i + ws + 1 <= kWindow + 1) Q[i + ws + 1] |= P[i] >> (64 - bs);
    }
    Reduced out{static_cast<int>(Q[kWindow + 1] & 3), false, {}};
    if (Q[kWindow] >> 63) {  // fraction >= 1/2: r = -(1 - fraction) * pi/2
        out.negative = true;
        out.k = (out.k + 1) & 3;
        std::uint64_t borrow = 1;  // two's complement over the 448 fraction bits
        for (int i = 0; i <= kWindow; ++i) {
            Q[i] = ~Q[i] + borrow;
            borrow = borrow && Q[i] == 0;
        }
    }
    int j = kWindow;
    while (j > 0 && Q[j] == 0) --j;
    const int lz = Clz64(Q[j] | (j == 0));  // never all zero: pi is irrational
    u128 f = (static_cast<u128>(Q[j]) << 64) | (j >= 1 ? Q[j - 1] : 0);
    const std::uint64_t below = j >= 2 ? Q[j - 2] : 0;
    if (lz) f = (f << lz) | (below >> (64 - lz));
    const int ef = 64 * j + 63 - lz - 64 * (kWindow + 1);  // weight of f's top bit
    const u128 half_pi = (static_cast<u128>(kHalfPiHi) << 64) | kHalfPiLo;
    // |r| = f * 2^(ef-127) * half_pi * 2^-127 = MulHi * 2^(ef - 126).
    out.r = Normalize(ef + 1, MulHi(f, half_pi));
    return out;
}

struct SinCosParts {
    bool sin_sign, cos_sign;
    Wide sin, cos;
};

// Magnitudes and signs of sin x and cos x for a finite nonzero x.
SinCosParts SinCosOf(const Parts& p) {
    Reduced red{0, false, {p.exp, static_cast<u128>(p.sig) << 64}};
    if (p.exp >= -1) red = Reduce(p);  // |x| >= 0.5
    const Wide r = red.r;
    // z = r^2 at scale 2^-128; r < 1, so r.e <= -1.
    const int zshift = -(2 * r.e + 2);
    const u128 sq = MulHi(r.m, r.m);  // r^2 = sq * 2^(2 r.e - 126)
    const u128 z = zshift >= 128 ? 0 : sq >> zshift;
    // sin r = r * S; r.m * S * 2^(r.e - 254) = MulHi * 2^(r.e - 126).
    const Wide sin_r = Normalize(r.e + 1, MulHi(r.m, Series(z, false)));
    const Wide cos_r = Normalize(0, Series(z, true));
    SinCosParts out{};
    switch (red.k) {
        case 0: out = {red.negative, false, sin_r, cos_r}; break;
        case 1: out = {false, !red.negative, cos_r, sin_r}; break;
        case 2: out = {!red.negative, true, sin_r, cos_r}; break;
        default: out = {true, red.negative, cos_r, sin_r}; break;
    }
    out.sin_sign ^= p.sign;  // sin(-x) = -sin x, cos(-x) = cos x
    return out;
}

// Neither value is ever exact for a nonzero x, so a set lowest bit stands
// for the error term and keeps a near-halfway value off the tie rule.
SoftFloat80 Rounded(bool sign, const Wide& w) { return RoundPack(sign, w.e, w.m | 1); }

}  // namespace

void sincos(SoftFloat80 x, SoftFloat80* s, SoftFloat80* c) {
    const Parts p = Unpack(x);
    if (p.kind == Kind::kNaN) {
        *s = *c = PropagateNaN(x, x);
        return;
    }
    if (p.kind == Kind::kInf) {
        *s = *c = Indefinite();
        return;
    }
    if (p.kind == Kind::kZero) {
        *s = x;
        *c = SoftFloat80(1);
        return;
    }
    if (p.exp < -40) {
        // x^2/6 below 2^-81 of x, x^2/2 below 2^-81: both round away.
        *s = x;
        *c = SoftFloat80(1);
        return;
    }
    const SinCosParts parts = SinCosOf(p);
    *s = Rounded(parts.sin_sign, parts.sin);
    *c = Rounded(parts.cos_sign, parts.cos);
}

SoftFloat80 sin(SoftFloat80 x) {
    SoftFloat80 s, c;
    sincos(x, &s, &c);
    return s;
}

SoftFloat80 cos(SoftFloat80 x) {
    SoftFloat80 s, c;
    sincos(x, &s, &c);
    return c;
}

}  // namespace gorva
