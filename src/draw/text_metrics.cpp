/*
 * Measures UTF-8 text in DejaVu Sans without a font engine. DejaVuSansTextSize decodes the string
 * one code point at a time and sums each point's advance from DejaVuSansAdvance, in font units. It
 * then scales that sum, and the fixed ascent plus descent, to pixels. Any code point that neither
 * table nor the switch holds takes kDigitAdvance.
 */
#include "draw/text_metrics.h"

#include <cmath>
#include <cstdint>

namespace gorva {

namespace {

constexpr int kUnitsPerEm = 2048;
constexpr int kDigitAdvance = 1303;

// U+0020..U+007E.
constexpr std::uint16_t kAscii[] = {
    651, 821, 942, 1716, 1303, 1946, 1597, 563, 799, 799, 1024, 1716, 651, 739, 651, 690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690, 690, 1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604, 604, 1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799, 690, 799, 1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721, 1300, 1298, 569, 569, 1186, 569, 1995, 1298, 1253,
    1300, 1300, 842, 1067, 803, 1298, 1212, 1675, 1212, 1212, 1075, 1303, 690, 1303, 1716,
};

// U+0400..U+045F: Cyrillic.
constexpr std::uint16_t kCyrillic[] = {
    1294, 1294, 1610, 1249, 1430, 1300, 604, 604, 604, 2240, 2140, 1610, 1454, 1532, 1248, 1540,
    1401, 1405, 1405, 1249, 1600, 1294, 2206, 1313, 1532, 1532, 1454, 1540, 1767, 1540, 1612, 1540,
    1235, 1430, 1251, 1248, 1763, 1403, 1590, 1404, 2190, 2240, 1705, 1807, 1405, 1430, 2211, 1423,
    1255, 1263, 1207, 1076, 1416, 1260, 1845, 1089, 1331, 1331, 1237, 1309, 1545, 1339, 1253, 1339,
    1300, 1126, 1193, 1212, 1751, 1212, 1394, 1210, 1874, 1929, 1447, 1617, 1207, 1124, 1724, 1232,
    1260, 1260, 1280, 1076, 1124, 1067, 569, 569, 569, 1848, 1840, 1335, 1237, 1331, 1212, 1339,
};

}  // namespace

int DejaVuSansAdvance(char32_t c) {
    if (c >= 0x20 && c <= 0x7E) return kAscii[c - 0x20];
    if (c >= 0x400 && c <= 0x45F) return kCyrillic[c - 0x400];
    switch (c) {
        case 0xA0: return 651;
        case 0xAB: return 1253;
        case 0xBB: return 1253;
        case 0xD7: return 1716;
        case 0x2014: return 2048;
        case 0x2013: return 1024;
        case 0x2248: return 1716;
        case 0x207A: return 1081;
        case 0x207B: return 1081;
        case 0x3A9: return 1565;
        case 0x2212: return 1716;
        case 0xB0: return 1024;
        default: return kDigitAdvance;
    }
}

TextExtent DejaVuSansTextSize(const std::string& text, int pixels) {
    long units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte decides the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four; a stray continuation byte or an invalid byte counts as one character.
        int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the string is taken as a single byte, so the loop never
        // reads past the end.
        if (i + length > text.size()) length = 1;
        // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. For C3 A9 this gives 0x03, then (0x03<<6)|0x29 = 0xE9.
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (int q = 1; q < length; ++q) c = (c << 6) | (static_cast<unsigned char>(text[i + q]) & 0x3F);
        units += DejaVuSansAdvance(c);
        i += length;
    }
    // A zero or negative size gives a zero extent. The epsilon stops an exact whole result from
    // gaining a pixel through rounding error. At 12 pixels, "11" is 2606 units: 12*2606/2048 =
    // 15.27, so the width is 16, and the height is 12*2384/2048 = 13.97, so 14.
    const double em = pixels > 0 ? pixels : 0;
    return {static_cast<int>(std::ceil(em * units / kUnitsPerEm - 1e-9)),
            static_cast<int>(std::ceil(em * (kDejaVuAscent + kDejaVuDescent) - 1e-9))};
}

}  // namespace gorva
