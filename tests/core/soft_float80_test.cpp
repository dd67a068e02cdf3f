// The software extended type against the x87 itself, bit for bit: the
// builds that use it must compute what the native build computes.
#include "rtl/soft_float80.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "rtl/float80.h"
#include "rtl/real48.h"

#if defined(__x86_64__) || defined(__i386__)

namespace gorva {
namespace {

using SF = SoftFloat80;

// Builds a long double from a raw 16-bit sign-and-exponent word and a 64-bit significand, through
// the software type's bit constructor. This lets the table name operands by their bits: Ld(kOne,
// kOnes) is the largest value below 2.
long double Ld(std::uint16_t se, std::uint64_t sig) { return SF::FromBits(se, sig).ToLongDouble(); }

// Prints the four hex digits of the sign and exponent, a colon, the sixteen hex digits of the
// significand, and then the decimal value to 21 digits. A failure therefore shows the exact bits;
// 1 prints as 3FFF:8000000000000000.
std::string Show(long double v) {
    const SF s = SF::FromLongDouble(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04X:%016llX (%.21Lg)", s.SignExponent(),
                  static_cast<unsigned long long>(s.Significand()), v);
    return buf;
}

// Same bits; any NaN matches any NaN where the x87's choice among two NaN
// operands is not what is checked.
::testing::AssertionResult SameBits(long double native, SF soft, bool any_nan = false) {
    // The native result is turned into the software type and both fields are compared. As a
    // result, +0 and -0 count as different, and two NaNs count as equal only when their payloads
    // match.
    const SF n = SF::FromLongDouble(native);
    if (n.SignExponent() == soft.SignExponent() && n.Significand() == soft.Significand())
        return ::testing::AssertionSuccess();
    // Only when asked to does the check fall back to plain NaN-ness on both sides; without the
    // flag, even the payload must agree.
    if (any_nan && std::isnan(native) && isnan(soft)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "native " << Show(native) << ", soft " << Show(soft.ToLongDouble());
}

// The operations as the hardware does them, on values it cannot see at
// compile time (the compiler's own folding is not what is compared).
enum class Op { kAdd, kSub, kMul, kDiv, kSqrt };

// The volatile copies make the compiler load the operands at run time, so on x86 the operation
// runs on the x87 with its 64-bit significand. The second operand is ignored for kSqrt.
long double Native(Op op, long double a, long double b) {
    volatile long double va = a, vb = b;
    switch (op) {
        case Op::kAdd: return va + vb;
        case Op::kSub: return va - vb;
        case Op::kMul: return va * vb;
        case Op::kDiv: return va / vb;
        case Op::kSqrt: return std::sqrt(static_cast<long double>(va));
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

// The same dispatch for the software type; sqrt is found through argument-dependent lookup and
// ignores b.
SF Soft(Op op, SF a, SF b) {
    switch (op) {
        case Op::kAdd: return a + b;
        case Op::kSub: return a - b;
        case Op::kMul: return a * b;
        case Op::kDiv: return a / b;
        case Op::kSqrt: return sqrt(a);
    }
    return SF();
}

const char* Name(Op op) {
    // Indexed by the enumerator's value, so this order must follow the order of Op.
    static const char* const kNames[] = {"+", "-", "*", "/", "sqrt"};
    return kNames[static_cast<int>(op)];
}

// The x87 format stores the leading bit explicitly, so every normal significand has this bit set.
constexpr std::uint64_t kTop = 1ULL << 63;
constexpr std::uint64_t kOnes = ~0ULL;
// The exponent bias: 1.0 is FromBits(16383, kTop).
constexpr std::uint16_t kOne = 16383;         // biased exponent of 1
// Field 0x7FFF is kept for infinities and NaNs, so 0x7FFE holds the largest finite value.
constexpr std::uint16_t kMaxExp = 0x7FFE;     // of the largest finite value
// The sign bit of the sign-and-exponent word.
constexpr std::uint16_t kNeg = 0x8000;

// Results worked out by hand, so that the table below does not rest on the
// hardware alone.
TEST(SoftFloat80, HandWorkedRoundings) {
    // got is evaluated when the array is built, so every operation runs before any check.
    struct Case {
        const char* what;
        SF got, want;
    };
    const SF one = SF(1);
    // With 64 significand bits, the spacing of values in [1, 2) is 2^-63, and half of that is
    // 2^-64.
    const SF half_ulp = SF::FromBits(kOne - 64, kTop);  // 2^-64: half an ulp of 1
    // Denormals share the exponent of field 1, which is -16382, with the significand scaled by
    // 2^-63; significand 1 gives 2^-16445.
    const SF min_denormal = SF::FromBits(0, 1);         // 2^-16445
    const Case cases[] = {
        {"1 + 2^-64 is a tie, kept even", one + half_ulp, one},
        {"(1 + 2^-63) + 2^-64 is a tie, up to even", SF::FromBits(kOne, kTop | 1) + half_ulp,
         SF::FromBits(kOne, kTop | 2)},
        {"(2 - 2^-63) + 2^-64 carries into the next binade", SF::FromBits(kOne, kOnes) + half_ulp, SF(2)},
        {"1 - 2^-65 is a tie below 1, to even 1", one - SF::FromBits(kOne - 65, kTop), one},
        {"(1 + 2^-32)^2 drops its 2^-64 on the tie", SF::FromBits(kOne, kTop | (1ULL << 31)) * SF::FromBits(kOne, kTop | (1ULL << 31)),
         SF::FromBits(kOne, kTop | (1ULL << 32))},
        {"1.5 x smallest denormal is a tie, to even 2 x", SF::FromBits(3, kTop | (kTop >> 1)) / SF::FromBits(kOne + 65, kTop),
         SF::FromBits(0, 2)},
        {"half the smallest denormal is a tie, to 0", min_denormal / SF(2), SF()},
        {"smallest normal * (1 - 2^-64) is a tie, up into the normals",
         SF::FromBits(1, kTop) * SF::FromBits(kOne - 1, kOnes), SF::FromBits(1, kTop)},
        {"smallest normal / 4 is an exact denormal", SF::FromBits(1, kTop) / SF(4), SF::FromBits(0, kTop >> 2)},
        {"largest * 2 overflows to inf", SF::FromBits(kMaxExp, kOnes) * SF(2), SF::FromBits(0x7FFF, kTop)},
        {"-1 / 0 is -inf", SF(-1) / SF(0), SF::FromBits(kNeg | 0x7FFF, kTop)},
        {"0 / 0 is the indefinite NaN", SF(0) / SF(0), SF::FromBits(0xFFFF, kTop | (kTop >> 1))},
        {"1 - 1 is +0", one - one, SF()},
        {"-0 + -0 is -0", -SF() + -SF(), SF::FromBits(kNeg, 0)},
        {"sqrt(-0) is -0", sqrt(-SF()), SF::FromBits(kNeg, 0)},
        {"sqrt(2^-16444) is 2^-8222", sqrt(SF::FromBits(0, 2)), SF::FromBits(kOne - 8222, kTop)},
        {"pi's 64 bits, rounded up from ...234.C4C6", SF::FromLongDouble(kPi), SF::FromBits(0x4000, 0xC90FDAA22168C235ULL)},
        // From pi's binary expansion: kPi - pi = 0.ECE675D1FC8F8CBB... * 2^-64.
        {"sin(kPi) = -(kPi - pi)", sin(SF::FromLongDouble(kPi)), SF::FromBits(kNeg | (kOne - 65), 0xECE675D1FC8F8CBBULL)},
        {"cos(kPi / 2) = -(kPi - pi) / 2", cos(SF::FromBits(kOne, 0xC90FDAA22168C235ULL)),
         SF::FromBits(kNeg | (kOne - 66), 0xECE675D1FC8F8CBBULL)},
    };
    for (const Case& c : cases) {
        // The sign and exponent word and the significand are checked separately, so the message
        // shows which part is off.
        EXPECT_EQ(c.got.SignExponent(), c.want.SignExponent()) << c.what;
        EXPECT_EQ(c.got.Significand(), c.want.Significand()) << c.what;
    }
}

// The hardware's answers on the cases where rounding and the special values
// go wrong first.
TEST(SoftFloat80, TableMatchesX87) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double qnan = std::numeric_limits<long double>::quiet_NaN();
    const long double max = std::numeric_limits<long double>::max();
    const long double min_normal = std::numeric_limits<long double>::min();
    const long double min_denormal = std::numeric_limits<long double>::denorm_min();
    // The spacing of long doubles in [1, 2).
    const long double ulp1 = 0x1p-63L;
    struct Case {
        Op op;
        long double a, b;
    };
    // For kSqrt the second value is never used and is given as 0.
    const std::vector<Case> cases = {
        // Ties and near-ties of the sum at 64 bits, carries into the next binade.
        {Op::kAdd, 1, 0x1p-64L}, {Op::kAdd, 1 + ulp1, 0x1p-64L}, {Op::kAdd, 2 - ulp1, 0x1p-64L},
        {Op::kAdd, 2 - ulp1, 0x1p-64L + 0x1p-127L}, {Op::kAdd, 2 - ulp1, 0x1p-64L - 0x1p-128L},
        {Op::kSub, 1, 0x1p-65L}, {Op::kSub, 1, 0x1p-64L}, {Op::kSub, 1, 0x1p-66L + 0x1p-130L},
        {Op::kSub, 1 + ulp1, 1}, {Op::kAdd, 0x1p100L, -0x1p-100L}, {Op::kSub, 0x1p63L, 0.5L},
        {Op::kSub, 0x1p64L, 0.5L}, {Op::kAdd, Ld(kOne, kOnes), Ld(kNeg | (kOne - 1), kOnes)},
        // Products and quotients on the 64-bit halfway and around it.
        {Op::kMul, Ld(kOne, kTop | (1ULL << 31)), Ld(kOne, kTop | (1ULL << 31))},
        {Op::kMul, Ld(kOne, kTop | 1), Ld(kOne, kTop | 1)}, {Op::kMul, Ld(kOne, kOnes), Ld(kOne, kOnes)},
        {Op::kMul, 3, Ld(kOne, kTop | 1)}, {Op::kMul, 3, Ld(kOne, kTop | 3)}, {Op::kMul, 0x1p62L + 1, 4 - 2 * ulp1},
        {Op::kDiv, 1, 3}, {Op::kDiv, 2, 3}, {Op::kDiv, 1, Ld(kOne, kOnes)}, {Op::kDiv, Ld(kOne, kOnes), Ld(kOne, kOnes - 1)},
        {Op::kDiv, Ld(kOne, kTop | 1), Ld(kOne, kOnes)}, {Op::kDiv, 10, 7}, {Op::kDiv, 1, 10},
        // Square roots: exact, and those next to a tie (a tie itself cannot occur).
        {Op::kSqrt, 2, 0}, {Op::kSqrt, 4, 0}, {Op::kSqrt, Ld(kOne, kOnes), 0}, {Op::kSqrt, Ld(kOne + 1, kOnes), 0},
        {Op::kSqrt, Ld(kOne, kTop | 1), 0}, {Op::kSqrt, Ld(kOne + 1, kTop | 1), 0}, {Op::kSqrt, 1 - 0x1p-64L, 0},
        {Op::kSqrt, 0x1p-16400L, 0}, {Op::kSqrt, min_denormal, 0}, {Op::kSqrt, 3 * min_denormal, 0}, {Op::kSqrt, max, 0},
        // Both ends of the range: overflow, gradual underflow, the denormals.
        {Op::kMul, max, 2}, {Op::kAdd, max, max}, {Op::kAdd, max, Ld(kMaxExp - 64, kTop)},
        {Op::kAdd, max, Ld(kMaxExp - 65, kTop)}, {Op::kDiv, 1, min_denormal}, {Op::kDiv, max, 0.5L},
        {Op::kMul, min_normal, 0.5L}, {Op::kMul, min_normal, 1 - 0x1p-64L}, {Op::kMul, min_normal, 1 - 0x1p-63L},
        {Op::kMul, min_denormal, 0.5L}, {Op::kMul, min_denormal, 0.75L}, {Op::kMul, 3 * min_denormal, 0.5L},
        {Op::kMul, 5 * min_denormal, 0.5L}, {Op::kDiv, min_normal, 3}, {Op::kDiv, min_denormal, 2},
        {Op::kSub, min_normal, min_denormal}, {Op::kAdd, min_denormal, min_denormal}, {Op::kMul, 0x1p-10000L, 0x1p-6400L},
        {Op::kMul, 0x1p-10000L, 0x1p-6500L}, {Op::kMul, 0x1p8000L, 0x1p8000L}, {Op::kMul, 0x1p-16000L, 0x1p15000L},
        {Op::kDiv, 0x1p-16000L, 0x1p500L}, {Op::kDiv, Ld(1, kOnes), 0x1p10L}, {Op::kAdd, 1, min_denormal},
        // Signed zeros.
        {Op::kAdd, 0.0L, -0.0L}, {Op::kAdd, -0.0L, -0.0L}, {Op::kSub, -0.0L, 0.0L}, {Op::kSub, 1.5L, 1.5L},
        {Op::kAdd, -2.5L, 2.5L}, {Op::kMul, -0.0L, 5}, {Op::kMul, -0.0L, -5}, {Op::kDiv, 0.0L, -3},
        {Op::kSqrt, -0.0L, 0}, {Op::kAdd, -0.0L, 7}, {Op::kMul, min_denormal, -min_denormal},
        // Infinities and invalid operations.
        {Op::kSub, inf, inf}, {Op::kAdd, -inf, inf}, {Op::kAdd, inf, inf}, {Op::kAdd, inf, -max},
        {Op::kMul, 0.0L, inf}, {Op::kMul, -inf, 2}, {Op::kDiv, 0.0L, 0.0L}, {Op::kDiv, inf, inf},
        {Op::kDiv, 1, 0.0L}, {Op::kDiv, -1, 0.0L}, {Op::kDiv, 1, -0.0L}, {Op::kDiv, 5, inf}, {Op::kDiv, -5, inf},
        {Op::kSqrt, -1, 0}, {Op::kSqrt, -min_denormal, 0}, {Op::kSqrt, inf, 0}, {Op::kSqrt, -inf, 0},
        // A NaN operand comes back quiet, with its payload.
        {Op::kAdd, qnan, 1}, {Op::kMul, 2, -qnan}, {Op::kDiv, Ld(0x7FFF, kTop | 0x1234), 3},
        {Op::kAdd, Ld(0x7FFF, kTop | (kTop >> 1) | 5), Ld(0x7FFF, kTop | (kTop >> 1) | 9)},
        {Op::kSqrt, Ld(0xFFFF, kTop | 77), 0},
    };
    // Each operand reaches the software side through FromLongDouble, so both sides start from the
    // same bits.
    for (const Case& c : cases)
        EXPECT_TRUE(SameBits(Native(c.op, c.a, c.b), Soft(c.op, SF::FromLongDouble(c.a), SF::FromLongDouble(c.b))))
            << Show(c.a) << " " << Name(c.op) << " " << Show(c.b);
}

// Operands drawn where the faults hide: significands with few bits, runs of
// ones, all ones; exponents near 1, across the range and at both ends.
class OperandSource {
public:
    // A fixed seed, so every run draws the same operands.
    explicit OperandSource(std::uint64_t seed) : rng_(seed) {}

    SF Next() {
        // One draw decides three things at once: the significand kind (r % 6), the exponent kind
        // (bits 8 and up, % 8) and the sign (bit 16).
        const std::uint64_t r = rng_();
        std::uint64_t sig;
        switch (r % 6) {
            // Cases 0, 1, 4 and the default set kTop. Case 2 keeps it because a left shift below
            // 64 leaves bit 63 at one. Case 3 leaves the top bits at one.
            case 0: sig = rng_() | kTop; break;
            // A top bit, one other bit and up to two low bits, so sums and products land near a
            // rounding tie.
            case 1: sig = kTop | (1ULL << (rng_() % 63)) | (rng_() % 4); break;
            case 2: sig = kOnes << (rng_() % 64); break;
            case 3: sig = kOnes - (rng_() % 8); break;
            case 4: sig = kTop | (rng_() >> (rng_() % 64)); break;
            default: sig = kTop | ((rng_() & 0xFFFF) << (rng_() % 48)); break;
        }
        int exp;
        // Cases 4 to 7 all fall to the default, so half of the operands have a magnitude near 1,
        // with an exponent field in kOne-70 to kOne+69.
        switch ((r >> 8) % 8) {
            case 0: exp = 1 + static_cast<int>(rng_() % 0x7FFE); break;            // anywhere
            case 1: exp = 1 + static_cast<int>(rng_() % 80); break;                // near the bottom
            case 2: exp = 0x7FFE - static_cast<int>(rng_() % 80); break;           // near the top
            // Field 0 with the significand shifted right by 0 to 63 bits, spread over the
            // denormals.
            case 3: exp = 0; sig >>= rng_() % 64; break;                           // denormal
            default: exp = kOne - 70 + static_cast<int>(rng_() % 140); break;     // near 1
        }
        // Field 0 with significand 0 would be a zero, so it becomes the smallest denormal instead.
        if (exp == 0 && sig == 0) sig = 1;
        const bool neg = (r >> 16) & 1;
        return SF::FromBits(static_cast<std::uint16_t>((neg ? kNeg : 0) | exp), sig);
    }

    // A second operand that often lies close to the first, so that sums
    // cancel and quotients come near 1.
    SF Near(SF a) {
        const std::uint64_t r = rng_();
        // Two draws in three give an unrelated operand.
        if (r % 3 != 0) return Next();
        // An offset in -65..64 units of the last place.
        const int delta = static_cast<int>(rng_() % 130) - 65;
        // Half of the time the exponent stays as it is; otherwise it moves by -1, 0 or +1.
        int exp = (a.SignExponent() & 0x7FFF) + ((r >> 4) % 2 ? 0 : static_cast<int>(rng_() % 3) - 1);
        // Exponents that leave the normal fields fall back to an independent operand.
        if (exp < 1 || exp > 0x7FFE) return Next();
        // The offset wraps as unsigned arithmetic, and kTop is forced so that the result stays
        // normal.
        const std::uint64_t sig = (a.Significand() + static_cast<std::uint64_t>(static_cast<std::int64_t>(delta))) | kTop;
        // The sign is drawn afresh, so a close pair is added or subtracted with either sign, and
        // both cancelling sums and differences occur.
        return SF::FromBits(static_cast<std::uint16_t>(((r >> 8) & 1 ? kNeg : 0) | exp), sig);
    }

private:
    std::mt19937_64 rng_;
};

TEST(SoftFloat80, RandomOperationsMatchX87) {
    OperandSource source(20240611);
    const Op ops[] = {Op::kAdd, Op::kSub, Op::kMul, Op::kDiv, Op::kSqrt};
    int failures = 0;
    constexpr int kRounds = 80000;  // 400,000 operations
    // The loop stops after ten mismatches so the log stays short.
    for (int i = 0; i < kRounds && failures < 10; ++i) {
        const SF a = source.Next();
        const SF b = source.Near(a);
        for (Op op : ops) {
            // The square root gets |a|, so it is tested on its valid domain; negative operands are
            // covered by the table.
            const SF x = op == Op::kSqrt ? fabs(a) : a;
            // The native side receives the same bits through ToLongDouble.
            const auto same = SameBits(Native(op, x.ToLongDouble(), b.ToLongDouble()), Soft(op, x, b));
            if (!same) {
                ++failures;
                ADD_FAILURE() << Show(x.ToLongDouble()) << " " << Name(op) << " " << Show(b.ToLongDouble()) << ": "
                              << same.message();
            }
        }
    }
}

TEST(SoftFloat80, ComparisonsMatchX87) {
    OperandSource source(77);
    const long double qnan = std::numeric_limits<long double>::quiet_NaN();
    // The fixed values cover NaN (which compares unequal to everything, itself included), both
    // zeros (which compare equal) and both infinities.
    std::vector<long double> values = {0.0L, -0.0L, qnan, std::numeric_limits<long double>::infinity(),
                                       -std::numeric_limits<long double>::infinity(), 1, -1};
    for (int i = 0; i < 40; ++i) values.push_back(source.Next().ToLongDouble());
    // Adds the neighbour of the last random value, one unit of the last place toward 0, so that
    // ordering between adjacent values is checked.
    values.push_back(std::nextafter(values.back(), 0.0L));
    for (long double a : values)
        for (long double b : values) {
            const SF sa = SF::FromLongDouble(a), sb = SF::FromLongDouble(b);
            // ASSERT ends the test at the first wrong operator, because one fault would otherwise
            // repeat over all pairs.
            ASSERT_EQ(sa == sb, a == b) << Show(a) << " == " << Show(b);
            ASSERT_EQ(sa != sb, a != b) << Show(a) << " != " << Show(b);
            ASSERT_EQ(sa < sb, a < b) << Show(a) << " < " << Show(b);
            ASSERT_EQ(sa <= sb, a <= b) << Show(a) << " <= " << Show(b);
            ASSERT_EQ(sa > sb, a > b) << Show(a) << " > " << Show(b);
            ASSERT_EQ(sa >= sb, a >= b) << Show(a) << " >= " << Show(b);
        }
}

TEST(SoftFloat80, ConversionsMatchX87) {
    // From double: every double is exact, the subnormals included.
    const double doubles[] = {0.0, -0.0, 1.0, -34.109, 0.1, 5e-324, -2.2250738585072009e-308,
                              2.2250738585072014e-308, 1.7976931348623157e308, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    // Widening a double is exact, so the software conversion must match the hardware bit for bit.
    for (double d : doubles) EXPECT_TRUE(SameBits(static_cast<long double>(d), SF(d))) << d;
    // Only NaN-ness is checked here, not the payload.
    EXPECT_TRUE(isnan(SF(std::numeric_limits<double>::quiet_NaN())));

    // To double: ties at 53 bits, the double's subnormals, overflow.
    OperandSource source(5);
    // Values that round at 53 bits: 1 + 2^-53 is a tie that goes to even 1, and adding 2^-63 puts
    // it above the tie, so it rounds up. 0x1p-1075 is half the smallest subnormal double. The last
    // few values overflow, underflow or are signed specials.
    std::vector<long double> to_double = {1 + 0x1p-53L, 1 + 0x1p-53L + 0x1p-63L, 1 + 3 * 0x1p-53L, 2 - 0x1p-64L,
                                          0x1p-1074L * 1.5L, 0x1p-1075L, 0x1p-1076L, 0x1p-1075L * 1.5L,
                                          0x1p-1022L - 0x1p-1076L, 1.7976931348623157e308L * (1 + 0x1p-54L),
                                          1.7976931348623157e308L * (1 + 0x1p-53L), 0x1p2000L, -0x1p-2000L, -0.0L,
                                          std::numeric_limits<long double>::infinity()};
    for (int i = 0; i < 20000; ++i) {
        SF v = source.Next();
        // Bring most into double's range, a few near its ends.
        const int e = (v.SignExponent() & 0x7FFF);
        // Exponents more than 1100 from 1 are replaced by kOne-1090 + i % 2180. This runs from
        // below double's subnormals to above double's largest binade at 2^1023, so both ends are
        // hit. Long-double denormals are left as they are.
        if (e > kOne + 1100 || (e < kOne - 1100 && e != 0))
            v = SF::FromBits(static_cast<std::uint16_t>((v.SignExponent() & kNeg) | (kOne - 1090 + i % 2180)), v.Significand());
        to_double.push_back(v.ToLongDouble());
    }
    for (long double v : to_double) {
        // Volatile keeps the narrowing to double at run time.
        const volatile long double nv = v;
        const double native = static_cast<double>(nv);
        const double soft = static_cast<double>(SF::FromLongDouble(v));
        // memcmp compares bits, so a -0 against a +0 fails.
        ASSERT_EQ(std::memcmp(&native, &soft, sizeof native), 0) << Show(v) << ": " << native << " vs " << soft;
    }

    // Integers: exact from, truncated to.
    const long long ints[] = {0, 1, -1, 34, -123456789, 1LL << 62, (1LL << 62) + 1,
                              std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()};
    for (long long n : ints) EXPECT_TRUE(SameBits(static_cast<long double>(n), SF(n))) << n;
    // Needs all 64 bits, with none rounded off.
    EXPECT_TRUE(SameBits(static_cast<long double>(~0ULL), SF(~0ULL)));
    // Conversion to an integer truncates toward zero: 2.5 gives 2, -0.999 gives 0, and 0x1p62 +
    // 0.5 loses its half.
    const long double to_int[] = {0.0L, -0.0L, 0.999L, -0.999L, 2.5L, -2.5L, 1e18L, -9.2e18L, 0x1p62L + 0.5L,
                                  -0x1p63L, 0x1p-16000L};
    for (long double v : to_int) {
        const volatile long double nv = v;
        EXPECT_EQ(static_cast<long long>(SF::FromLongDouble(v)), static_cast<long long>(nv)) << Show(v);
        // The int conversion is compared only where the value fits in an int.
        if (std::fabs(v) < 2e9L) {
            EXPECT_EQ(static_cast<int>(SF::FromLongDouble(v)), static_cast<int>(nv)) << Show(v);
        }
    }
}

TEST(SoftFloat80, LdexpAndFrexpMatchX87) {
    OperandSource source(11);
    for (int i = 0; i < 5000; ++i) {
        const SF v = source.Next();
        // The exponent shift runs over -200..200. Every seventh i also adds -16000, 0 or +16000
        // (chosen by i % 3), which drives values into overflow and the denormals.
        const int n = static_cast<int>(i % 401) - 200 + (i % 7 == 0 ? 16000 * ((i % 3) - 1) : 0);
        ASSERT_TRUE(SameBits(std::ldexp(v.ToLongDouble(), n), ldexp(v, n))) << Show(v.ToLongDouble()) << " * 2^" << n;
        int e_native = 0, e_soft = 0;
        const long double m_native = std::frexp(v.ToLongDouble(), &e_native);
        ASSERT_TRUE(SameBits(m_native, frexp(v, &e_soft))) << Show(v.ToLongDouble());
        // frexp must give the same exponent as well as the same mantissa bits.
        ASSERT_EQ(e_native, e_soft) << Show(v.ToLongDouble());
    }
}

// ---------------------------------------------------------------------------
// Sine and cosine against the native build's (glibc's sincosl), as the
// program uses them: what it stores must be the same; the raw 64-bit values
// may differ where sincosl is not correctly rounded.

// The distance in units of the last place: finite values in order are
// consecutive integers here (a denormal's significand, then each binade's
// 2^63 values), negated for a negative sign.
long long UlpDistance(SF a, SF b) {
    // The index of a normal value is (field - 1)·2^63 + significand. Because its top bit is set,
    // the smallest normal, FromBits(1, kTop), gets 2^63, one past the largest denormal, 2^63 - 1.
    auto key = [](SF x) {
        const int field = x.SignExponent() & 0x7FFF;
        const __int128 index = field == 0 ? static_cast<__int128>(x.Significand())
                                          : (static_cast<__int128>(field - 1) << 63) + x.Significand();
        // Both zeros map to 0, so a distance across zero is the sum of the two indices.
        return (x.SignExponent() & kNeg) ? -index : index;
    };
    // Indices reach about 2^78, so the difference needs 128 bits.
    const __int128 d = key(a) - key(b);
    const __int128 m = d < 0 ? -d : d;
    // Clamped so that far-apart values still give a valid long long.
    return m > std::numeric_limits<long long>::max() ? std::numeric_limits<long long>::max()
                                                     : static_cast<long long>(m);
}

double BitsOf(const Real48& r) { return r.ToDouble(); }
// Both values are rounded to Real48, as the program stores them. A difference in the raw bits that
// vanishes in this rounding does not count.
bool SameStore(long double native, SF soft) {
    const double a = BitsOf(Real48(native)), b = BitsOf(Real48(soft.ToLongDouble()));
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct TrigTally {
    // angles and phi_diffs count the angles and how many conversions to radians differed.
    // raw_values, raw_diffs and max_ulps describe the 64-bit sines and cosines. stores and
    // store_diffs count the values compared after rounding to Real48.
    long long angles = 0, raw_values = 0, raw_diffs = 0, max_ulps = 0, stores = 0, store_diffs = 0, phi_diffs = 0;

    void Raw(long double native, SF soft) {
        ++raw_values;
        const long long d = UlpDistance(SF::FromLongDouble(native), soft);
        if (d != 0) ++raw_diffs;
        if (d > max_ulps) max_ulps = d;
    }
    void Store(long double native, SF soft) {
        ++stores;
        if (!SameStore(native, soft)) ++store_diffs;
    }
};

// One angle in degrees (a stored value) through every use the program makes
// of its cosine and sine, both ways.
void CheckAngle(double angle, TrigTally& t) {
    ++t.angles;
    const SF kPiSoft = SF::FromLongDouble(kPi);
    // Both sides compute (angle·pi)/180 in the same order, so their roundings can match bit for
    // bit.
    const long double phi_n = static_cast<long double>(angle) * kPi / 180;
    const SF phi_s = SF(angle) * kPiSoft / SF(180);
    if (!SameBits(phi_n, phi_s)) ++t.phi_diffs;
    const long double c_n = std::cos(phi_n), s_n = std::sin(phi_n);
    SF s_s, c_s;
    // The software type gives sine and cosine from one call; the native side uses two separate
    // ones.
    sincos(phi_s, &s_s, &c_s);
    t.Raw(c_n, c_s);
    t.Raw(s_n, s_s);

    // A load's components on a cleared right-hand side and on one that
    // already holds a load; the rod's cosines, negated.
    for (const double force : {10.0, 1.0, Real48(34.109L).ToDouble(), Real48(-2.75L).ToDouble()}) {
        for (const double held : {0.0, Real48(3.3L).ToDouble()}) {
            // The sum is formed in extended precision on both sides and only then rounded to
            // Real48.
            t.Store(held + force * c_n, SF(held) + SF(force) * c_s);
            t.Store(held + force * s_n, SF(held) + SF(force) * s_s);
        }
    }
    // Negation is exact, so these compare the bare cosine and sine after rounding.
    t.Store(-c_n, -c_s);
    t.Store(-s_n, -s_s);

    // The TeX arrow: its angle stored in radians, the tip at len 20 from a
    // node, and the two barbs of length 5 at the tip.
    const Real48 tn(phi_n);
    const SF ts = SF(Real48(phi_s.ToLongDouble()).ToDouble());
    for (const double x0 : {0.0, Real48(120.25L).ToDouble()}) {
        // Each tip coordinate is rounded to Real48 before the barbs are placed from it, as a
        // stored value would be.
        const long double ex_n = Real48(x0 + 20 * std::cos(static_cast<long double>(tn)));
        const long double ey_n = Real48(x0 + 20 * std::sin(static_cast<long double>(tn)));
        SF sts, cts;
        sincos(ts, &sts, &cts);
        const SF ex_s = SF(Real48((SF(x0) + SF(20) * cts).ToLongDouble()).ToDouble());
        const SF ey_s = SF(Real48((SF(x0) + SF(20) * sts).ToLongDouble()).ToDouble());
        t.Store(ex_n, ex_s);
        t.Store(ey_n, ey_s);
        for (const int side : {1, -1}) {
            // The barbs point back along the arrow (angle + pi), spread by ±pi/8.
            const long double kPi8 = kPi / 8;
            const long double bn = Real48(static_cast<long double>(tn) + side * kPi8 + kPi);
            const SF bs = SF(Real48((ts + SF(side) * SF::FromLongDouble(kPi8) + kPiSoft).ToLongDouble()).ToDouble());
            SF sb, cb;
            sincos(bs, &sb, &cb);
            t.Store(ex_n + 5 * std::cos(bn), ex_s + SF(5) * cb);
            t.Store(ey_n + 5 * std::sin(bn), ey_s + SF(5) * sb);
        }
    }
}

void Report(const char* what, const TrigTally& t) {
    // Percentages and the largest ulp distance go to standard output, even when the test passes.
    std::printf("[ sincos   ] %s: %lld angles, phi differs %lld; raw 64-bit values differ %lld of %lld (%.4f%%),"
                " at most %lld ulp; stored values differ %lld of %lld\n",
                what, t.angles, t.phi_diffs, t.raw_diffs, t.raw_values, 100.0 * t.raw_diffs / t.raw_values, t.max_ulps,
                t.store_diffs, t.stores);
}

TEST(SoftFloat80, SinCosStoresMatchNativeOnEveryTenthOfADegree) {
    TrigTally t;
    // Each angle from -360 to 360 degrees in steps of 0.1 (7201 in all) is rounded to Real48
    // first, as stored degrees are.
    for (int tenths = -3600; tenths <= 3600; ++tenths) CheckAngle(Real48(tenths / 10.0L).ToDouble(), t);
    Report("every 0.1 degree in -360..360", t);
    EXPECT_EQ(t.phi_diffs, 0);
    EXPECT_EQ(t.store_diffs, 0);
    // Raw results may be one ulp apart, but every stored value must be identical.
    EXPECT_LE(t.max_ulps, 1);
}

TEST(SoftFloat80, SinCosStoresMatchNativeOnRandomAngles) {
    // A fixed seed, so every run draws the same angles.
    std::mt19937_64 rng(360);
    std::uniform_real_distribution<double> degrees(-360.0, 360.0);
    TrigTally t;
    for (int i = 0; i < 10000; ++i) CheckAngle(Real48(static_cast<long double>(degrees(rng))).ToDouble(), t);
    Report("10,000 random angles", t);
    EXPECT_EQ(t.phi_diffs, 0);
    EXPECT_EQ(t.store_diffs, 0);
    EXPECT_LE(t.max_ulps, 1);
}

// The reduction across the whole exponent range, where an error in the bits
// of 2/pi or in the choice of its window would show at once.
TEST(SoftFloat80, SinCosWithinAnUlpOfNativeAcrossTheRange) {
    OperandSource source(99);
    TrigTally t;
    for (int i = 0; i < 20000; ++i) {
        SF x = source.Next();
        if (i % 2 == 0) {  // half of them below a few thousand radians
            // For even i the exponent field is set to kOne-40 + (i/2 % 52), so the magnitude lies
            // in [2^-40, 2^12), up to about 4096 radians. kTop keeps the value normal.
            const int e = kOne - 40 + static_cast<int>(i / 2 % 52);
            x = SF::FromBits(static_cast<std::uint16_t>((x.SignExponent() & kNeg) | e), x.Significand() | kTop);
        }
        SF s, c;
        sincos(x, &s, &c);
        const long double xn = x.ToLongDouble();
        t.Raw(std::cos(xn), c);
        t.Raw(std::sin(xn), s);
        // The whole range is held to one ulp of glibc; outside the stored angles nothing is
        // rounded to Real48.
        ASSERT_LE(UlpDistance(SF::FromLongDouble(std::sin(xn)), s), 1) << "sin " << Show(xn);
        ASSERT_LE(UlpDistance(SF::FromLongDouble(std::cos(xn)), c), 1) << "cos " << Show(xn);
    }
    Report("20,000 arguments over the whole range", t);
    const long double inf = std::numeric_limits<long double>::infinity();
    SF s, c;
    // Infinity gives NaN for both results. -0 gives a sine of -0 and a cosine of exactly 1.
    sincos(SF::FromLongDouble(inf), &s, &c);
    EXPECT_TRUE(isnan(s) && isnan(c));
    sincos(SF::FromLongDouble(-0.0L), &s, &c);
    EXPECT_TRUE(SameBits(-0.0L, s));
    EXPECT_TRUE(SameBits(1.0L, c));
}

TEST(SoftFloat80, TheAliasIsLongDoubleOnX86UnlessForced) {
#if GORVA_FLOAT80_IS_LONG_DOUBLE
    EXPECT_TRUE((std::is_same_v<Float80, long double>));
    EXPECT_TRUE(SameBits(std::cos(1.0L), SF::FromLongDouble(f80::Cos(Float80(1)))));
#else
    EXPECT_TRUE((std::is_same_v<Float80, SoftFloat80>));
    EXPECT_TRUE(SameBits(std::cos(1.0L), f80::Cos(Float80(1))));
#endif
}

}  // namespace
}  // namespace gorva

#endif  // x86
