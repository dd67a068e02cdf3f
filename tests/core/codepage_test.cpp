// The code page conversions against the C library's own converter (iconv),
// whose texts every file of the program was written with before the table
// took over: the same bytes for every character, every malformed sequence
// and every byte read back.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/codepage.h"

namespace gorva {
namespace {

// iconv, with one '?' for a sequence it cannot convert and then on past it,
// as far as its lead byte announces and continuation bytes follow.
std::string ThroughIconv(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv cannot convert " << from << " to " << to;
        return {};
    }
    std::string out;
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char buf[256];
    while (left > 0) {
        char* dst = buf;
        std::size_t room = sizeof buf;
        const std::size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, static_cast<std::size_t>(dst - buf));
        if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        out.push_back('?');
        const auto lead = static_cast<unsigned char>(*src);
        const std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        std::size_t i = 1;
        while (i < n && i < left && (static_cast<unsigned char>(src[i]) & 0xC0) == 0x80) ++i;
        src += i;
        left -= i;
    }
    iconv_close(cd);
    return out;
}

// UTF-8 bytes of any value below 2^21, surrogates and all: what a careless
// producer might hand over.
std::string Utf8Bytes(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return s;
}

TEST(CodePage, EveryCharacterAsIconvWritesIt) {
    // Each character between two letters, so that a sequence that swallows
    // a neighbour shows: every one of the first 64K, the tag characters
    // (which iconv drops), and a sample of the planes above.
    const auto check = [](std::uint32_t first, std::uint32_t end, std::uint32_t step) {
        std::string text;
        for (std::uint32_t cp = first; cp < end; cp += step) text += "a" + Utf8Bytes(cp) + "b";
        EXPECT_EQ(Utf8ToCp1251(text), ThroughIconv("CP1251", "UTF-8", text))
            << "U+" << std::hex << first << "..U+" << end << " by " << step;
    };
    for (std::uint32_t first = 0; first < 0x10000; first += 0x1000) check(first, first + 0x1000, 1);
    check(0xE0000, 0xE0100, 1);
    check(0x10000, 0x110000, 0x3F1);
}

TEST(CodePage, MalformedSequencesAsIconvWritesThem) {
    // Every pair of bytes, and each byte followed by a letter, at the end
    // of the text and inside it.
    std::string pairs;
    for (int a = 0x80; a < 0x100; ++a)
        for (int b = 0; b < 0x100; ++b) {
            const std::string pair{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(Utf8ToCp1251(pair), ThroughIconv("CP1251", "UTF-8", pair)) << std::hex << a << " " << b;
            pairs += pair + "Ж";
        }
    EXPECT_EQ(Utf8ToCp1251(pairs), ThroughIconv("CP1251", "UTF-8", pairs));

    const std::string cases[] = {
        "\xC0\x80",              // an over-long NUL
        "\xC1\x81",              // an over-long 'A'
        "\xE0\x90\x81",          // an over-long Ё (U+0401)
        "\xE0\xA0\x80",          // the first three-byte character
        "\xED\xA0\x80",          // a surrogate
        "\xE2\x84",              // № cut after two bytes
        "\xE2\x84\x96\xE2",      // № and a lead byte at the end
        "\xF0\x9F\x98\x80",      // an emoji
        "\xF0\x80\x80\x80",      // an over-long four-byte form
        "\xF4\x90\x80\x80",      // beyond U+10FFFF
        "\xF8\x88\x80\x80\x80",  // a five-byte form
        "\xFF\xFE",
        "\x80\x80\x80",          // continuation bytes alone
        "\xD0",                  // a lead byte alone
    };
    for (const std::string& c : cases) {
        const std::string text = "Ё" + c + "ё" + c;
        EXPECT_EQ(Utf8ToCp1251(text), ThroughIconv("CP1251", "UTF-8", text)) << testing::PrintToString(c);
    }
}

TEST(CodePage, EveryByteReadsBackAsIconvReadsIt) {
    std::string all;
    for (int b = 0; b < 0x100; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Cp1251ToUtf8(one), ThroughIconv("UTF-8", "CP1251", one)) << std::hex << b;
        all += one;
    }
    EXPECT_EQ(Cp1251ToUtf8(all), ThroughIconv("UTF-8", "CP1251", all));
    // Every character of the code page makes the round trip, but 0x98.
    std::string back = all;
    back[0x98] = '?';
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), back);
}

}  // namespace
}  // namespace gorva
