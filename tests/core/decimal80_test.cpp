// The software type's decimal conversions against the C library's on
// long double: the digits that std::to_chars gives, and the value strtold
// reads, bit for bit. On x86 only, where long double is the x87's format.
#if defined(__x86_64__) || defined(__i386__)

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rtl/decimal80.h"
#include "rtl/soft_float80.h"

namespace gorva {
namespace {

struct Rng {  // splitmix64
    std::uint64_t state;
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
};

long double FromBits(std::uint16_t se, std::uint64_t sig) { return SoftFloat80::FromBits(se, sig).ToLongDouble(); }

// to_chars' digits and decimal exponent of ax > 0, as the native build
// takes them; then decimal80's.
std::string NativeDigits(long double ax, int significant) {
    char buf[128];
    const auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, significant - 1);
    std::string digits;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.') digits.push_back(*p);
    return digits + " e" + std::to_string(std::stoi(std::string(p + 1, static_cast<const char*>(res.ptr))));
}

std::string SoftDigits(long double ax, int significant) {
    char digits[64];
    const int exp10 = decimal80::SignificantDigits(SoftFloat80::FromLongDouble(ax), significant, digits);
    return std::string(digits, static_cast<std::size_t>(significant)) + " e" + std::to_string(exp10);
}

void ExpectSameDigits(long double ax, int significant) {
    ASSERT_EQ(SoftDigits(ax, significant), NativeDigits(ax, significant))
        << std::hexfloat << ax << " to " << significant << " digits";
}

// The value's bits, so that a NaN or a zero's sign compares too.
std::string Bits(SoftFloat80 v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04X:%016llX", v.SignExponent(), static_cast<unsigned long long>(v.Significand()));
    return buf;
}

void ExpectSameParse(const std::string& text) {
    ASSERT_EQ(Bits(decimal80::Parse(text)), Bits(SoftFloat80::FromLongDouble(std::strtold(text.c_str(), nullptr))))
        << text;
}

TEST(Decimal80Digits, TiesCarriesAndBothEnds) {
    const struct {
        long double x;
        int significant;
    } cases[] = {
        {1, 18},
        {0.1L, 18},
        {1.0L / 3, 18},
        {2.0L / 3, 15},
        {0x1p-26L, 18},       // 1.490116119384765625e-8: a tie at the 18th digit, even
        {0x3p-26L, 18},       // 4.470348358154296875e-8: a tie, odd, rounds up
        {2.5L, 1},            // ties to even: 2
        {3.5L, 1},            // 4
        {0.125L, 2},          // 0.12
        {0.375L, 2},          // 0.38
        {9.5L, 1},            // 10: the carry adds a digit
        {999.96L, 4},
        {0x1.fffffffffffffffep63L, 18},  // 2^64 - 1
        {0x1p63L, 20},
        {12345678901234567890.0L, 19},
        {1e20L, 18},
        {1e400L, 18},
        {1e-400L, 18},
        {0x1.fffffffffffffffep16383L, 18},  // the largest value
        {0x1p-16382L, 18},                  // the smallest normal
        {0x0.0000000000000002p-16382L, 18}, // the smallest denormal
        {0x0.fffffffffffffffep-16382L, 15}, // the largest denormal
        {0.0001L, 15},
        {0.00001L, 15},
        {1234567890123456.0L, 15},
    };
    for (const auto& c : cases) ExpectSameDigits(c.x, c.significant);
    // Those worked out by hand, so that a fault shared with the library shows.
    EXPECT_EQ(SoftDigits(0x1p-26L, 18), "149011611938476562 e-8");
    EXPECT_EQ(SoftDigits(0x3p-26L, 18), "447034835815429688 e-8");
    EXPECT_EQ(SoftDigits(2.5L, 1), "2 e0");
    EXPECT_EQ(SoftDigits(9.5L, 1), "1 e1");
    EXPECT_EQ(SoftDigits(0.375L, 2), "38 e-1");
}

TEST(Decimal80Digits, SeededSweepOverTheWholeRange) {
    Rng rng{20240611};
    for (int i = 0; i < 30000; ++i) {
        std::uint64_t sig = rng.Next() | (1ULL << 63);
        // Few bits now and then: short exact expansions, where ties happen.
        if (i % 3 == 1) sig &= ~0ULL << (40 + rng.Next() % 24);
        // Mostly the numbers of reports; the whole range now and then (their
        // exact expansions run to thousands of digits).
        const bool anywhere = i % 25 == 0;
        const int field = anywhere ? static_cast<int>(rng.Next() % 0x7FFF) : 16383 + static_cast<int>(rng.Next() % 240) - 120;
        const long double x = FromBits(static_cast<std::uint16_t>(field), field == 0 ? sig >> 1 : sig);
        if (x == 0) continue;
        if (anywhere) {
            ExpectSameDigits(x, 18);
            continue;
        }
        for (const int significant : {18, 15, 1 + static_cast<int>(rng.Next() % 20)}) ExpectSameDigits(x, significant);
    }
}

TEST(Decimal80Parse, TableOfTexts) {
    for (const char* text : {
             "0", "-0", "+0.000", "0e99999999999", "1", "-1", "0.1", "-2.5E-1", "1e3", "+.5", "5.", "45.5",
             "3.141592653589793238462643383279502884", "0.3333333333333333333333333333",
             "18446744073709551615", "18446744073709551616", "18446744073709551617",
             "9223372036854775807.5", "1e4932", "1.18973149535723176502e4932", "1.18973149535723176508e4932",
             "1.1897314953572317651e4932", "1e4933", "1e99999", "-1e99999", "3.6451995318824746025e-4951",
             "1.8225997659412373012e-4951", "1.8225997659412373013e-4951", "1e-4951", "1e-5000", "-1e-5000",
             "3.3621031431120935063e-4932", "000000000000000000000000000012.5000000000000000000000000",
             "1e-99999999999999999999", "123456789012345678901234567890e-30",
         })
        ExpectSameParse(text);
}

// The decimal text of x exactly ("%.*Lf" prints the exact binary value when
// asked for enough decimals), with `decimals` decimals.
std::string ExactFixed(long double x, int decimals) {
    std::string s(static_cast<std::size_t>(decimals) + 5000, '\0');
    const int n = std::snprintf(s.data(), s.size(), "%.*Lf", decimals, x);
    s.resize(static_cast<std::size_t>(n));
    return s;
}

// (a + b) / 2 of two nonnegative texts with the same number of decimals,
// in decimal digits: one decimal more.
std::string Midpoint(std::string a, std::string b) {
    const std::size_t point = a.find('.');
    const std::size_t decimals = a.size() - point - 1;
    a.erase(point, 1);
    b.erase(b.find('.'), 1);
    const std::size_t n = std::max(a.size(), b.size()) + 1;
    a.insert(0, n - a.size(), '0');
    b.insert(0, n - b.size(), '0');
    std::string sum(n, '0');
    int carry = 0;
    for (std::size_t i = n; i-- > 0;) {
        const int d = (a[i] - '0') + (b[i] - '0') + carry;
        sum[i] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    std::string half;
    int rem = 0;
    for (const char c : sum) {
        const int d = rem * 10 + (c - '0');
        half.push_back(static_cast<char>('0' + d / 2));
        rem = d % 2;
    }
    half.push_back(static_cast<char>('0' + rem * 5));
    half.insert(half.size() - decimals - 1, ".");
    return half;
}

// The texts of the points halfway between two neighbours, and just above
// and below them: the hardest texts to round. A tie goes to the even
// significand.
TEST(Decimal80Parse, HalfwayTextsBetweenNeighbours) {
    Rng rng{7};
    for (int i = 0; i < 3000; ++i) {
        std::uint64_t sig = rng.Next() | (1ULL << 63);
        if (sig == ~0ULL) --sig;
        const int field = 16383 + static_cast<int>(rng.Next() % 260) - 130;
        const long double lo = FromBits(static_cast<std::uint16_t>(field), sig);
        const long double hi = FromBits(static_cast<std::uint16_t>(field), sig + 1);
        const std::string mid = Midpoint(ExactFixed(lo, 200), ExactFixed(hi, 200));
        ExpectSameParse(mid);
        const SoftFloat80 tie = decimal80::Parse(mid);
        ASSERT_EQ(tie.Significand(), (sig & 1) ? sig + 1 : sig) << mid;
        std::string above = mid + "000001";
        ExpectSameParse(above);
        ASSERT_EQ(decimal80::Parse(above).Significand(), sig + 1) << above;
        // Just below: 10^-6 of the last decimal less.
        std::string below = mid + "000000";
        std::size_t at = below.size() - 1;
        for (; below[at] == '0' || below[at] == '.'; --at)
            if (below[at] == '0') below[at] = '9';
        --below[at];
        ExpectSameParse(below);
        ASSERT_EQ(decimal80::Parse(below).Significand(), sig) << below;
        // And the exact value of lo itself, and its texts of 17 to 21 digits.
        ExpectSameParse(ExactFixed(lo, 200));
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*Le", 16 + static_cast<int>(i % 5), lo);
        ExpectSameParse(buf);
    }
}

TEST(Decimal80Parse, SeededTextsOfEveryMagnitude) {
    Rng rng{99};
    for (int i = 0; i < 20000; ++i) {
        std::string text = (rng.Next() & 1) ? "-" : "";
        const int digits = 1 + static_cast<int>(rng.Next() % 30);
        for (int k = 0; k < digits; ++k) text.push_back(static_cast<char>('0' + rng.Next() % 10));
        if (rng.Next() & 1) text.insert(1 + rng.Next() % text.size(), ".");
        const int exp10 = i % 10 == 0 ? static_cast<int>(rng.Next() % 10000) - 5000 : static_cast<int>(rng.Next() % 80) - 40;
        text += "e" + std::to_string(exp10);
        ExpectSameParse(text);
    }
}

}  // namespace
}  // namespace gorva

#endif
