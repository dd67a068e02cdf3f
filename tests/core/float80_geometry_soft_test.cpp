// The software type's hypotenuse, which the drawings' geometry takes where
// the native build calls the C library's hypotl: built with the software
// type forced, and compared with the x87 build on x86.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "rtl/float80.h"

#if !GORVA_FLOAT80_IS_LONG_DOUBLE && (defined(__x86_64__) || defined(__i386__))

namespace gorva {
namespace {

TEST(SoftHypot, ExactWhereTheRootIsExact) {
    struct Case {
        long long x, y, h;
    };
    // Pythagorean triples, one with sides beyond 2^32 (the split's width)
    // and one whose squares need more than 64 bits.
    const Case cases[] = {{3, 4, 5},          {-5, 12, 13},         {0, -7, 7},
                          {20, 21, 29},       {4294967296LL * 3, 4294967296LL * 4, 4294967296LL * 5},
                          {3000000021, 4000000028, 5000000035}};
    for (const Case& c : cases) {
        EXPECT_EQ(f80::Hypot(Float80(c.x), Float80(c.y)), Float80(c.h)) << c.x << ", " << c.y;
        EXPECT_EQ(f80::Hypot(Float80(c.y), Float80(c.x)), Float80(c.h)) << c.y << ", " << c.x;
    }
    // Scaled far down and up: the squares would underflow or overflow.
    EXPECT_EQ(f80::Hypot(f80::Ldexp(3, -16000), f80::Ldexp(4, -16000)), f80::Ldexp(5, -16000));
    EXPECT_EQ(f80::Hypot(f80::Ldexp(3, 16000), f80::Ldexp(4, 16000)), f80::Ldexp(5, 16000));
    EXPECT_EQ(f80::Hypot(0, 0), Float80(0));
}

TEST(SoftHypot, InfinityBeforeNaN) {
    const Float80 inf = Float80(1) / Float80(0);
    const Float80 nan = Float80(0) / Float80(0);
    EXPECT_EQ(f80::Hypot(-inf, nan), inf);
    EXPECT_EQ(f80::Hypot(nan, inf), inf);
    EXPECT_TRUE(f80::IsNan(f80::Hypot(nan, 1)));
}

// glibc's hypotl is itself not correctly rounded in about one case in
// 10,000; the software one must agree with it everywhere else.
TEST(SoftHypot, AgreesWithTheLibraryOnScreenCoordinates) {
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> coordinate(-5000, 5000);
    const int n = 200000;
    int differ = 0;
    for (int i = 0; i < n; ++i) {
        const long double x = static_cast<long double>(coordinate(rng)) / (1 + rng() % 997);
        const long double y = static_cast<long double>(coordinate(rng)) * (1 + rng() % 7) / 3;
        const SoftFloat80 soft = f80::Hypot(SoftFloat80::FromLongDouble(x), SoftFloat80::FromLongDouble(y));
        const SoftFloat80 native = SoftFloat80::FromLongDouble(std::hypot(x, y));
        if (soft.SignExponent() != native.SignExponent() || soft.Significand() != native.Significand()) ++differ;
    }
    EXPECT_LE(differ, n / 2000) << differ << " of " << n;
}

}  // namespace
}  // namespace gorva

#endif
