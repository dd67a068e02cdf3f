// The run-time layer: Real48 stores, the checked operations, number texts,
// text files and checked arrays.
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "file_test_util.h"
#include "float80_test_util.h"
#include "rtl/checked_array.h"
#include "rtl/codepage.h"
#include "rtl/errors.h"
#include "rtl/numtext.h"
#include "rtl/real48.h"
#include "rtl/textfile.h"

namespace gorva {
namespace {

namespace fs = std::filesystem;

using testing::Ext;
using testing::ReadAll;
using testing::RunErrorText;
using testing::ScratchDir;
using testing::WriteAll;

Float80 P2(int e) { return f80::Ldexp(Float80(1), e); }

// ---------------------------------------------------------------- Real48

struct RoundCase {
    const char* what;
    Float80 in;
    Float80 stored;
};

// A Real48 keeps 40 significant bits, so around 1 its unit is 2^-39 and the
// 41st bit (2^-40) is the half unit that decides the rounding.
TEST(Real48, RoundsToNearestWithTiesToEven) {
    const RoundCase cases[] = {
        {"exactly representable", 1 + P2(-39), 1 + P2(-39)},
        {"tie, even below", 1 + P2(-40), 1},
        {"tie, odd below rounds up to even", 1 + P2(-39) + P2(-40), 1 + P2(-38)},
        {"just above the half", 1 + P2(-40) + P2(-63), 1 + P2(-39)},
        {"just below the half", 1 + P2(-40) - P2(-63), 1},
        {"negative tie to even", -(1 + P2(-39) + P2(-40)), -(1 + P2(-38))},
        {"negative just above the half", -(1 + P2(-40) + P2(-63)), -(1 + P2(-39))},
        {"carry into the exponent", 2 - P2(-41), 2},
        {"large exponent tie", P2(100) * (1 + P2(-40)), P2(100)},
        {"small exponent above half", P2(-100) * (1 + P2(-40) + P2(-50)), P2(-100) * (1 + P2(-39))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<Float80>(Real48(c.in)), c.stored) << c.what;
        EXPECT_EQ(RoundToReal48(c.in), c.stored) << c.what;
    }
}

// The reference: the 64-bit mantissa from frexp as an integer, its low 24
// bits decide. (Only for values that do not overflow.)
Float80 ReferenceRound(Float80 x) {
    if (x == 0) return 0;
    int e = 0;
    const Float80 m = f80::Frexp(f80::Fabs(x), &e);
    // The 64 bits in two exact halves: an integer conversion stops at 2^63.
    const Float80 high = f80::Ldexp(m, 32);
    const auto high_bits = static_cast<long long>(high);
    auto mant = (static_cast<std::uint64_t>(high_bits) << 32) |
                static_cast<std::uint64_t>(static_cast<long long>(f80::Ldexp(high - Float80(high_bits), 32)));
    const std::uint64_t low = mant & 0xFFFFFF;
    mant >>= 24;
    if (low > 0x800000 || (low == 0x800000 && (mant & 1))) ++mant;
    const Float80 r = f80::Ldexp(static_cast<Float80>(mant), e - 40);
    if (r < P2(-128)) return 0;
    return x < 0 ? -r : r;
}

TEST(Real48, MatchesAnIntegerRoundingOfTheFullMantissa) {
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    auto next = [&] {  // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t mant = next() | (1ULL << 63);
        switch (i % 4) {  // force the cases around the half of the last unit
            case 1: mant = (mant & ~0xFFFFFFULL) | 0x800000; break;
            case 2: mant = (mant & ~0xFFFFFFULL) | 0x800001; break;
            case 3: mant = (mant & ~0xFFFFFFULL) | 0x7FFFFF; break;
            default: break;
        }
        const int e = static_cast<int>(next() % 260) - 130;  // to just beyond both ends
        Float80 x = f80::Ldexp(static_cast<Float80>(mant), e - 64);
        if (next() & 1) x = -x;
        if (f80::Fabs(x) >= Real48::Max()) continue;
        const Float80 expected = ReferenceRound(x);
        ASSERT_EQ(RoundToReal48(x), expected) << std::hex << mant << " e" << std::dec << e;
        ASSERT_EQ(static_cast<Float80>(Real48(x)), expected) << std::hex << mant << " e" << std::dec << e;
    }
}

TEST(Real48, LimitsOverflowAndUnderflow) {
    const Float80 max = (2 - P2(-39)) * P2(126);
    EXPECT_EQ(Real48::Max(), max);
    EXPECT_EQ(static_cast<Float80>(Real48(max)), max);
    EXPECT_EQ(static_cast<Float80>(Real48(-max)), -max);
    // Half a unit above the largest value: a tie whose even neighbour is 2^127.
    EXPECT_EQ(RunErrorText([&] { Real48 r(max + P2(86)); }), "Floating point overflow");
    EXPECT_EQ(RunErrorText([&] { Real48 r(-(max + P2(86))); }), "Floating point overflow");
    EXPECT_EQ(RunErrorText([&] { RoundToReal48(max + P2(86)); }), "Floating point overflow");
    EXPECT_EQ(RunErrorText([&] { RoundToReal48(Ext(1e4000L)); }), "Floating point overflow");
    EXPECT_EQ(RunErrorText([] { RoundToReal48(Ext(std::nanl(""))); }), "Invalid floating point operation");
    EXPECT_EQ(RoundToReal48(P2(-129)), 0);
    EXPECT_FALSE(f80::Signbit(RoundToReal48(-P2(-129))));
    // Just below that half still rounds to the largest value.
    EXPECT_EQ(static_cast<Float80>(Real48(max + P2(86) - P2(63))), max);
    EXPECT_EQ(RunErrorText([] { Real48 r(Ext(1e39L)); }), "Floating point overflow");
    EXPECT_EQ(RunErrorText([] { Real48 r(Ext(1e4000L)); }), "Floating point overflow");
    EXPECT_EQ(RunErrorText([] { Real48 r(Ext(HUGE_VALL)); }), "Floating point overflow");
    EXPECT_EQ(RunErrorText([] { Real48 r(Ext(std::nanl(""))); }), "Invalid floating point operation");

    const Float80 smallest = P2(-128);
    EXPECT_EQ(Real48::MinNormal(), smallest);
    EXPECT_EQ(static_cast<Float80>(Real48(smallest)), smallest);
    EXPECT_EQ(static_cast<Float80>(Real48(-smallest)), -smallest);
    EXPECT_EQ(static_cast<Float80>(Real48(P2(-129))), 0);
    EXPECT_EQ(static_cast<Float80>(Real48(Ext(1e-40L))), 0);
    EXPECT_EQ(Real48(-Ext(1e-40L)).Bytes(), (std::array<std::uint8_t, 6>{}));  // no negative zero
    EXPECT_EQ(static_cast<Float80>(Real48(Ext(1e-4000L))), 0);             // an extended denormal
}

TEST(Real48, PackedBytesUseBias129) {
    using B = std::array<std::uint8_t, 6>;
    const struct {
        Float80 value;
        B bytes;
    } cases[] = {
        {0, B{0, 0, 0, 0, 0, 0}},
        {1, B{0x81, 0, 0, 0, 0, 0}},
        {-1, B{0x81, 0, 0, 0, 0, 0x80}},
        {Ext(0.5L), B{0x80, 0, 0, 0, 0, 0}},
        {3, B{0x82, 0, 0, 0, 0, 0x40}},
        {-3, B{0x82, 0, 0, 0, 0, 0xC0}},
        {1 + P2(-39), B{0x81, 0x01, 0, 0, 0, 0}},
        {(2 - P2(-39)) * P2(126), B{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {P2(-128), B{0x01, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Real48(c.value).Bytes(), c.bytes) << static_cast<double>(c.value);
        EXPECT_EQ(static_cast<Float80>(Real48::FromBytes(c.bytes)), c.value);
    }
}

TEST(CheckedOps, DivSqrtAndRoundRaiseInsteadOfNaN) {
    EXPECT_EQ(Div(6, 3), 2);
    EXPECT_EQ(RunErrorText([] { Div(1, 0); }), "Floating point division by zero");
    EXPECT_EQ(RunErrorText([] { Div(-5, 0); }), "Floating point division by zero");
    EXPECT_EQ(RunErrorText([] { Div(0, 0); }), "Invalid floating point operation");
    EXPECT_EQ(RunErrorText([] { Div(Ext(1e4000L), Ext(1e-4000L)); }), "Floating point overflow");
    EXPECT_EQ(Sqrt(Ext(6.25L)), Ext(2.5L));
    EXPECT_EQ(Sqrt(0), 0);
    EXPECT_EQ(RunErrorText([] { Sqrt(-1); }), "Invalid floating point operation");
    const struct {
        Float80 x;
        long long r;
    } halves[] = {{Ext(0.5L), 0}, {Ext(1.5L), 2}, {Ext(2.5L), 2}, {Ext(3.5L), 4}, {-Ext(2.5L), -2}, {Ext(2.4L), 2}, {-Ext(2.6L), -3}};
    for (const auto& c : halves) EXPECT_EQ(RoundEven(c.x), c.r) << static_cast<double>(c.x);
}

// ---------------------------------------------------------------- texts

TEST(FormatFixed, PascalWidthAndDecimals) {
    const struct {
        Float80 x;
        int w, d;
        const char* text;
    } cases[] = {
        {-3, 5, 1, " -3.0"},
        {3, 3, 0, "  3"},
        {-Ext(1.8L), 3, 1, "-1.8"},
        {-Ext(6.6L), 4, 2, "-6.60"},
        {Ext(2.25L), 0, 1, "2.3"},     // a true half rounds away from zero
        {-Ext(2.25L), 0, 1, "-2.3"},
        {Ext(0.125L), 0, 2, "0.13"},
        {-Ext(0.04L), 0, 1, "-0.0"},   // the minus stays though the digits are zero
        {-Ext(0.4L), 0, 0, "-0"},
        {0, 4, 1, " 0.0"},
        {Ext(123.456L), 7, 2, " 123.46"},
        {Ext(999.96L), 5, 1, "1000.0"},  // the carry widens the field
        {Ext(12345.5L), 3, 1, "12345.5"},
        {Ext(0.06L), 0, 1, "0.1"},
        {Ext(0.004L), 0, 1, "0.0"},
        {Ext(1e20L), 0, 0, "100000000000000000000"},
        // Only 18 significant digits are the value's; the rest are zeros.
        {Ext(1.0L) / 3, 0, 20, "0.33333333333333333300"},
        {Ext(2.0L) / 3, 0, 20, "0.66666666666666666700"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.x, c.w, c.d), c.text)
            << static_cast<double>(c.x) << ":" << c.w << ":" << c.d;
    EXPECT_EQ(FormatInt(-42, 5), "  -42");
    EXPECT_EQ(FormatInt(7), "7");
}

// FormatFixed takes the digits of a value that a double holds from integer
// arithmetic (2^-72 up to 2^53) or from the double conversion, and of any
// other from the Float80 one, as FormatFixedExtended always does: the
// texts must not differ by a character.
TEST(FormatFixed, EveryPathGivesTheLongDoubleText) {
    const struct {
        const char* what;
        Float80 x;
        int w, d;
        const char* text;  // worked out by hand; nullptr: only the two paths compared
    } cases[] = {
        // At the cut of the decimals: a true half rounds away from zero.
        {"half at one decimal", Ext(2.25L), 0, 1, "2.3"},
        {"half at two decimals", -Ext(0.125L), 6, 2, " -0.13"},
        {"half to a whole number", Ext(2.5L), 0, 0, "3"},
        {"nines carry into a new digit", Ext(999.96L), 5, 1, "1000.0"},
        {"below the half", Ext(0.0625L), 0, 1, "0.1"},
        // At the 18th significant digit, a tie rounds to even: 2^-26 =
        // 1.490116119384765625e-8 ends in ...562|5, 3 * 2^-26 =
        // 4.470348358154296875e-8 in ...687|5; the decimals beyond are zeros.
        {"tie at the 18th digit, even", P2(-26), 0, 26, "0.00000001490116119384765620"},
        {"tie at the 18th digit, odd", 3 * P2(-26), 0, 26, "0.00000004470348358154296880"},
        {"an integer of 16 digits", P2(53) - 1, 0, 2, "9007199254740991.00"},
        // Where integer arithmetic stops and the double conversion takes over.
        {"2^53", P2(53), 0, 0, "9007199254740992"},
        {"2^-72", P2(-72), 0, 30, nullptr},
        {"2^-73", P2(-73), 0, 30, nullptr},
        {"the largest Real48", Real48::Max(), 0, 3, nullptr},
        {"the smallest Real48", Real48::MinNormal(), 0, 45, nullptr},
        {"a tenth as a Real48", Real48(Ext(0.1L)), 0, 20, nullptr},
        // Values no double holds: the Float80 way on both sides.
        {"a third", Ext(1.0L) / 3, 0, 20, "0.33333333333333333300"},
        {"just below a half", Ext(0.5L) - P2(-64), 0, 0, "1"},  // 18 digits give 0.5 first
        {"one and 2^-55", 1 + P2(-55), 0, 19, "1.0000000000000000300"},  // 1.00000000000000002|78
        {"beyond a double's range", Ext(1e400L), 0, 0, nullptr},
        // The sign of zero.
        {"minus zero", -Ext(0.0L), 5, 1, "  0.0"},
        {"a negative value that rounds to zero", -Ext(0.04L), 0, 1, "-0.0"},
        {"a negative tiny value", -P2(-80), 0, 2, "-0.00"},
    };
    for (const auto& c : cases) {
        const std::string fast = FormatFixed(c.x, c.w, c.d);
        EXPECT_EQ(fast, FormatFixedExtended(c.x, c.w, c.d)) << c.what;
        if (c.text != nullptr) {
            EXPECT_EQ(fast, c.text) << c.what;
        }
    }

    // And every Real48 of a wide sample, at the widths and decimals the
    // reports use and beyond.
    std::uint64_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const Float80 mantissa = static_cast<Float80>(state >> 24) / P2(40);
        const Real48 x = f80::Ldexp(mantissa, static_cast<int>(state % 100) - 60) * ((state >> 8) % 2 ? 1 : -1);
        for (const int d : {0, 1, 2, 3, 4, 19})
            ASSERT_EQ(FormatFixed(x, 8, d), FormatFixedExtended(x, 8, d)) << x.ToDouble() << ":" << d;
    }
}

TEST(FormatGeneral, ShortestTextUpTo15Digits) {
    EXPECT_EQ(FormatGeneral(3), "3");
    EXPECT_EQ(FormatGeneral(Ext(0.5L)), "0.5");
    EXPECT_EQ(FormatGeneral(-90), "-90");
    EXPECT_EQ(FormatGeneral(Ext(45.5L), ','), "45,5");
    EXPECT_EQ(FormatGeneral(0), "0");
    EXPECT_EQ(FormatGeneral(Ext(1.0L) / 3), "0.333333333333333");
    EXPECT_EQ(FormatGeneral(Ext(2.0L) / 3), "0.666666666666667");
    EXPECT_EQ(FormatGeneral(Ext(123456789012345.0L)), "123456789012345");
    EXPECT_EQ(FormatGeneral(Ext(1234567890123456.0L)), "1.23456789012346E15");
    EXPECT_EQ(FormatGeneral(Ext(0.0001L)), "0.0001");
    EXPECT_EQ(FormatGeneral(Ext(0.00001L)), "1E-5");
    // A stored box value reads back as the same Real48.
    const Real48 stored(Ext(0.1L));
    EXPECT_EQ(static_cast<Float80>(Real48(*ParseFloat(FormatGeneral(stored)))),
              static_cast<Float80>(stored));
}

TEST(FormatResult, FourDecimalsAfterTenSignificantDigits) {
    EXPECT_EQ(FormatResult(15, ','), "15,0000");
    EXPECT_EQ(FormatResult(-Ext(7.25L), ','), "-7,2500");
    EXPECT_EQ(FormatResult(Ext(1234567.123456L), ','), "1234567,1230");
    EXPECT_EQ(FormatResult(0, ','), "0,0000");
    EXPECT_EQ(FormatResult(Ext(0.00005L), '.'), "0.0001");
    EXPECT_EQ(FormatResult(Ext(9.99999999999L), '.'), "10.0000");
    // More than 10 whole digits cannot be shown in fixed point.
    EXPECT_EQ(FormatResult(Ext(12345678901.5L), ','), "1,234567890E+10");
    EXPECT_EQ(FormatResult(-Ext(98765432109876.0L), '.'), "-9.876543211E+13");
}

TEST(ParseNumbers, BoxTexts) {
    EXPECT_EQ(ParseFloat(" 45,5 ", ','), Ext(45.5L));
    EXPECT_EQ(ParseFloat("-2.5E-1"), -Ext(0.25L));
    EXPECT_EQ(ParseFloat("1e3"), Ext(1000.0L));
    EXPECT_EQ(ParseFloat("+.5"), Ext(0.5L));
    EXPECT_EQ(ParseFloat("0.1"), Ext(0.1L));  // read in extended, not via a double
    for (const char* bad : {"", " ", "abc", "1e", "1.2.3", "--1", "4,5", "1e99999", "."})
        EXPECT_FALSE(ParseFloat(bad).has_value()) << bad;
    EXPECT_FALSE(ParseFloat("45.5", ',').has_value());

    EXPECT_EQ(ParseInt("42"), 42);
    EXPECT_EQ(ParseInt(" -7 "), -7);
    EXPECT_EQ(ParseInt("+3"), 3);
    EXPECT_EQ(ParseInt("2147483647"), 2147483647);
    EXPECT_EQ(ParseInt("-2147483648"), -2147483647 - 1);
    for (const char* bad : {"", "-", "2147483648", "3.0", "1e2", "12a", "99999999999999999999"})
        EXPECT_FALSE(ParseInt(bad).has_value()) << bad;
    EXPECT_EQ(NotValidFloatText("x"), "'x' is not a valid floating point value");
    EXPECT_EQ(NotValidIntegerText("x"), "'x' is not a valid integer value");
}

// The windows' toolkit switches the process to the user's locale at start;
// under a Russian one the C library reads and writes a comma as the point.
// Files must still use the full stop. The locale is built for the test.
TEST(NumberTexts, IgnoreTheProcessLocale) {
    const ScratchDir scratch;
    const fs::path& dir = scratch.path();
    const std::string cmd = "localedef -i ru_RU -f UTF-8 '" + (dir / "ru_RU.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0 || !fs::exists(dir / "ru_RU.UTF-8"))
        GTEST_SKIP() << "cannot build the ru_RU locale (package 'locales' missing)";
    ::setenv("LOCPATH", dir.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "ru_RU.UTF-8"), nullptr);
    struct Restore {
        ~Restore() {
            std::setlocale(LC_ALL, "C");
            ::unsetenv("LOCPATH");
        }
    } restore;
    ASSERT_EQ(std::strtod("3.5", nullptr), 3.0);  // the C library now expects a comma

    EXPECT_EQ(ParseFloat("3.5"), Ext(3.5L));
    EXPECT_EQ(ParseFloat("3,5", ','), Ext(3.5L));
    EXPECT_EQ(FormatFixed(-Ext(3.25L), 0, 2), "-3.25");
    EXPECT_EQ(FormatGeneral(Ext(0.5L)), "0.5");
    EXPECT_EQ(FormatResult(Ext(1.5L), ','), "1,5000");

    const std::string path = (dir / "num.txt").string();
    WriteAll(path, "2.75 1e-1");
    TextFile f;
    f.Reset(path);
    EXPECT_EQ(f.ReadReal(), Ext(2.75L));
    EXPECT_EQ(f.ReadReal(), Ext(0.1L));
    f.Close();
}

// ---------------------------------------------------------------- files

class TextFileTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return dir_ / name; }
    std::string Bytes(const std::string& name) const { return ReadAll(PathOf(name)); }
    std::string WithBytes(const std::string& name, const std::string& bytes) const {
        WriteAll(PathOf(name), bytes);
        return PathOf(name);
    }

    ScratchDir dir_;
};

TEST_F(TextFileTest, WritesCp1251WithCrLf) {
    TextFile f;
    f.Rewrite(PathOf("out.txt"));
    f.Write("Результаты Ёж");
    f.WriteLn();
    f.WriteInt(5, 3);
    f.WriteReal(-3, 5, 1);
    f.WriteChar('\\');
    f.WriteLn("ok");
    f.Close();
    EXPECT_EQ(Bytes("out.txt"),
              "\xD0\xE5\xE7\xF3\xEB\xFC\xF2\xE0\xF2\xFB \xA8\xE6\r\n"
              "  5 -3.0\\ok\r\n");
    EXPECT_EQ(Cp1251ToUtf8("\xD0\xE5\xE7\xF3\xEB\xFC\xF2\xE0\xF2\xFB"), "Результаты");
    EXPECT_EQ(Utf8ToCp1251("€ ☃"), "\x88 ?");  // no code for the snowman
}

TEST_F(TextFileTest, RewriteReplacesTheFile) {
    WithBytes("out.txt", "old content that is longer");
    TextFile f;
    f.Rewrite(PathOf("out.txt"));
    f.Write("new");
    f.Close();
    EXPECT_EQ(Bytes("out.txt"), "new");
}

TEST_F(TextFileTest, ReadsNumbersThePascalWay) {
    TextFile f;
    f.Reset(WithBytes("in.txt", "  12\t-3.5e1\r\n\r\n 7 +2 x 9"));
    EXPECT_EQ(f.ReadInt(), 12);
    EXPECT_EQ(f.ReadReal(), -Ext(35.0L));
    EXPECT_EQ(f.ReadInt(), 7);
    EXPECT_EQ(f.Line(), 3);
    EXPECT_EQ(f.ReadReal(), Ext(2.0L));
    EXPECT_EQ(RunErrorText([&] { f.ReadReal(); }), "Invalid numeric input");
    EXPECT_EQ(f.LastToken(), "x");
    EXPECT_EQ(f.ReadInt(), 9);
    EXPECT_TRUE(f.Eof());
    // At the end a number reads as 0 and a character as the end mark.
    EXPECT_EQ(f.ReadInt(), 0);
    EXPECT_EQ(f.ReadReal(), Ext(0.0L));
    EXPECT_EQ(f.ReadChar(), kEofMark);
    f.Close();

    f.Reset(WithBytes("bad.txt", "3.0 1e 5"));
    EXPECT_EQ(RunErrorText([&] { f.ReadInt(); }), "Invalid numeric input");
    EXPECT_EQ(RunErrorText([&] { f.ReadReal(); }), "Invalid numeric input");
    f.Close();

    f.Reset(WithBytes("ctrlz.txt", "1\x1A" "2"));
    EXPECT_EQ(f.ReadInt(), 1);
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.ReadInt(), 0);
}

TEST_F(TextFileTest, ReadLnPassesCrLfLfAndCr) {
    TextFile f;
    f.Reset(WithBytes("lines.txt", "1 2\r\n3 x\nab\r5"));
    EXPECT_EQ(f.ReadInt(), 1);
    f.ReadLn();  // the rest of line 1 and its CR LF
    EXPECT_EQ(f.ReadInt(), 3);
    f.ReadLn();  // " x" and the lone LF
    EXPECT_EQ(f.ReadChar(), 'a');
    EXPECT_EQ(f.ReadChar(), 'b');
    EXPECT_EQ(f.ReadChar(), '\r');
    EXPECT_EQ(f.Line(), 4) << "a CR alone ends a line";
    EXPECT_EQ(f.ReadInt(), 5);
    f.ReadLn();  // at the end: nothing to pass, no error
    EXPECT_TRUE(f.Eof());

    f.Reset(WithBytes("lines2.txt", "a\r\n\nc\rb"));
    f.ReadLn();
    f.ReadLn();
    f.ReadLn();  // "c" and a lone CR
    EXPECT_EQ(f.ReadChar(), 'b');
    EXPECT_EQ(f.Line(), 4);
}

TEST_F(TextFileTest, FailuresRaiseTheRunTimeTexts) {
    TextFile f;
    f.Rewrite("/dev/full");
    f.Write("x");
    EXPECT_EQ(RunErrorText([&] { f.Close(); }), "Disk full");
    EXPECT_FALSE(f.IsOpen());

    // A parent that is a regular file, and a missing folder: path not found.
    WithBytes("plain", "x");
    EXPECT_EQ(RunErrorText([&] { f.Rewrite(PathOf("plain") + "/out.txt"); }), "I/O error 3");
    EXPECT_EQ(RunErrorText([&] { f.Rewrite(PathOf("no_such_dir") + "/out.txt"); }), "I/O error 3");
    EXPECT_EQ(RunErrorText([&] { f.Reset(PathOf("missing.txt")); }), "I/O error 2");
    EXPECT_EQ(RunErrorText([&] { f.Rewrite(dir_.path().string()); }), "I/O error 5");
    EXPECT_EQ(RunErrorText([&] { f.Write("x"); }), "I/O error 103");  // nothing open
}

// ---------------------------------------------------------------- arrays

TEST(CheckedArray, EveryIndexIsChecked) {
    CheckedArray<int, 1, 20> a;
    a[1] = 3;
    a[20] = 4;
    EXPECT_EQ(a[1] + a[20], 7);
    for (int bad : {0, 21, -1, 1 << 30}) {
        EXPECT_EQ(RunErrorText([&] { a[bad] = 1; }), "Range check error") << bad;
        EXPECT_EQ(RunErrorText([&] { (void)std::as_const(a)[bad]; }), "Range check error") << bad;
    }
    CheckedArray<CheckedArray<Real48, 1, 2>, 1, 68> m;
    EXPECT_EQ(RunErrorText([&] { m[68][3] = 1; }), "Range check error");
    EXPECT_EQ(RunErrorText([&] { m[69][1] = 1; }), "Range check error");
}

}  // namespace
}  // namespace gorva
