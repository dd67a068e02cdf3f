// Decimal texts of the extended format, worked out exactly in integers: what
// the C library's conversions of a long double give on x86, for the builds
// whose long double is another format (the browser's WebAssembly). Every
// build then writes and reads the same digits.
#pragma once

#include <string_view>

#include "rtl/soft_float80.h"

namespace gorva::decimal80 {

// The first `significant` (1..40) significant digits of a finite ax > 0,
// rounded to nearest on its exact binary value, a tie to the even digit (as
// printf's %.*Le and std::to_chars do), into `digits` (no terminator).
// Returns exp10: ax is about D.DDD * 10^exp10.
int SignificantDigits(SoftFloat80 ax, int significant, char* digits);

// The value of a number text [+|-] digits [. digits] [e|E [+|-] digits]
// (at least one digit before the exponent), rounded once to the nearest
// value of the format, a tie to the even one, as strtold rounds: beyond the
// largest value an infinity, below the smallest denormal 0 with the text's
// sign. Anything that does not fit that shape is the caller's to refuse.
SoftFloat80 Parse(std::string_view text);

// Adds one in the last of `count` decimal digits, carrying: 9.99..9 becomes
// 1.00..0 with exp10 one larger. The round-up of both digit writers.
inline void RoundDigitsUp(char* digits, int count, int& exp10) {
    int i = count - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
        ++digits[i];
    } else {
        digits[0] = '1';
        ++exp10;
    }
}

}  // namespace gorva::decimal80
