// Number texts: the run time's fixed-point text of a real (w:d), and the
// conversions the windows use between numbers and the texts of their boxes.
#pragma once

#include <optional>
#include <string>

#include "rtl/float80.h"

namespace gorva {

// Fixed-point text with exactly d decimals (no point when d = 0), a full stop
// as the decimal point, right-aligned in at least w characters. The digits
// are those of x to 18 significant digits, cut after the d-th decimal and
// rounded half away from zero; a negative value keeps its minus sign even
// when its digits round to zero. Every file the program writes uses it.
std::string FormatFixed(Float80 x, int w, int d);
// The same text appended to `out`, for the writers of the files.
void AppendFixed(std::string& out, Float80 x, int w, int d);
// FormatFixed with the digits always taken from the extended conversion:
// the plain way that FormatFixed's faster one for values a double holds
// must match character for character.
std::string FormatFixedExtended(Float80 x, int w, int d);

// An integer right-aligned in at least w characters (w = 0: the digits alone).
std::string FormatInt(long long v, int w = 0);

// Shortest general text with up to 15 significant digits and no trailing
// zeros ("3", "0.5", "-90", "1E-5"), with the given decimal separator.
std::string FormatGeneral(Float80 x, char decimal_separator = '.');

// The window's fixed-point format: the value rounded to at most 10
// significant digits, then shown with exactly `decimals` decimals, no
// thousands separators; a value whose integer part has more than 10 digits
// is shown in exponent notation ("1.234567890E+12").
std::string FormatResult(Float80 x, char decimal_separator = '.', int decimals = 4);

// Conversions of box texts: blanks around the text are allowed, the decimal
// separator is the given one, an exponent is allowed. nullopt when the text
// is not a number.
std::optional<Float80> ParseFloat(const std::string& text, char decimal_separator = '.');
std::optional<int> ParseInt(const std::string& text);

// The decimal separator of the user's regional settings (LC_ALL, LC_NUMERIC,
// LANG) as the C library knows them: what the windows' toolkit takes for
// the number boxes, for a program without the toolkit. '.' where no locale
// is set or the one named is not installed, and for a separator that is not
// one ASCII character.
char RegionalDecimalSeparator();

// strtold of an already checked number text with '.' as the point, whatever
// the process's locale (out of range: an infinity or 0, as strtold gives);
// the software type's own conversion rounds as strtold does.
Float80 StrToRealC(const std::string& text);

}  // namespace gorva
