// The size of a line of text in DejaVu Sans, the font of the windows and the
// PDF report, from the font's own advance widths: what a surface without a
// font engine (the SVG writer, the tests' recording surface) answers when a
// picture asks how much room a label takes.
#pragma once

#include <string>

namespace gorva {

struct TextExtent {
    int width = 0, height = 0;
    friend bool operator==(const TextExtent&, const TextExtent&) = default;
};

// Until a picture sets one, about the window font's size.
inline constexpr int kDefaultFontPixelSize = 12;

// Above and below the baseline, in em: the height of a line is their sum.
inline constexpr double kDejaVuAscent = 1901.0 / 2048;
inline constexpr double kDejaVuDescent = 483.0 / 2048;

// UTF-8 `text` at a font of `pixels` pixels per em: the sum of the advances,
// rounded up, and the height of a line, rounded up. A character the table
// does not hold counts as a digit's width; a malformed byte as one character.
TextExtent DejaVuSansTextSize(const std::string& text, int pixels);

// The advance of code point `c` in font units (2048 per em).
int DejaVuSansAdvance(char32_t c);

}  // namespace gorva
