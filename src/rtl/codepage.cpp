#include "rtl/codepage.h"

#include <cstdint>

namespace gorva {

namespace {

// The characters of the bytes 0x80..0xFF; 0x98 has none.
constexpr char16_t kUpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0: А..я
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

constexpr char kUnknown = '?';

// The byte of a character above 0x7F, or 0 when the code page has none.
unsigned char ByteOf(std::uint32_t cp) {
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<unsigned char>(0xC0 + (cp - 0x0410));
    for (unsigned i = 0; i < 0x40; ++i)
        if (kUpperHalf[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return 0;
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// How far one unconvertible sequence reaches: as many bytes as its lead byte
// announces, but no further than the continuation bytes that follow it.
std::size_t SpanOfBadSequence(std::string_view s, std::size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t i = 1;
    while (i < n && at + i < s.size() && IsContinuation(static_cast<unsigned char>(s[at + i]))) ++i;
    return i;
}

// The Unicode tag characters U+E0000..U+E007F (F3 A0 80 80 .. F3 A0 81 BF)
// carry no text of their own: the C library's converters, which wrote the
// program's files before this table, drop them without a trace.
bool IsTagCharacter(std::string_view s, std::size_t at) {
    if (s.size() - at < 4) return false;
    const auto b1 = static_cast<unsigned char>(s[at + 1]);
    const auto b2 = static_cast<unsigned char>(s[at + 2]);
    return static_cast<unsigned char>(s[at]) == 0xF3 && b1 == 0xA0 && (b2 == 0x80 || b2 == 0x81) &&
           IsContinuation(static_cast<unsigned char>(s[at + 3]));
}

// The byte of the well-formed sequence at `at` and its length, or 0 when
// there is none. Every character of the code page lies below U+0800 or in
// U+1000..U+FFFF under the lead bytes E1..EF, so over-long forms (C0, C1,
// E0) and four-byte sequences never give one.
unsigned char DecodeMapped(std::string_view s, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(s[at]);
    const std::size_t left = s.size() - at;
    if (lead >= 0xC2 && lead <= 0xDF && left >= 2) {
        const auto b1 = static_cast<unsigned char>(s[at + 1]);
        if (!IsContinuation(b1)) return 0;
        length = 2;
        return ByteOf(((lead & 0x1Fu) << 6) | (b1 & 0x3Fu));
    }
    if (lead >= 0xE1 && lead <= 0xEF && left >= 3) {
        const auto b1 = static_cast<unsigned char>(s[at + 1]);
        const auto b2 = static_cast<unsigned char>(s[at + 2]);
        if (!IsContinuation(b1) || !IsContinuation(b2)) return 0;
        length = 3;
        return ByteOf(((lead & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu));
    }
    return 0;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

void AppendCp1251(std::string& out, std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Runs of ASCII, most of every file, go over as they are.
        std::size_t ascii = i;
        while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
        out.append(utf8, i, ascii - i);
        i = ascii;
        if (i == utf8.size()) break;
        std::size_t length = 0;
        if (const unsigned char b = DecodeMapped(utf8, i, length)) {
            out.push_back(static_cast<char>(b));
            i += length;
        } else if (IsTagCharacter(utf8, i)) {
            i += 4;
        } else {
            out.push_back(kUnknown);
            i += SpanOfBadSequence(utf8, i);
        }
    }
}

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendCp1251(out, utf8);
    return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (const char c : cp1251) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else if (const char16_t cp = kUpperHalf[b - 0x80]) {
            AppendUtf8(out, cp);
        } else {
            out.push_back(kUnknown);
        }
    }
    return out;
}

}  // namespace gorva
