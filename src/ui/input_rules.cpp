/*
 * Turns a number box's text into a value and a value back into text, and tells a number still
 * being typed from a wrong one. A text that cannot be read raises RunError quoting the text, cut
 * short when long. The real-number checks take the decimal separator as one character.
 */
#include "ui/input_rules.h"

#include <QLocale>

#include "rtl/errors.h"
#include "rtl/numtext.h"

namespace gorva {

namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool IsSign(QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); }

// A box's text as its message quotes it: a text pasted by mistake can be
// thousands of characters long, and the whole of it would make a message
// box far taller than the screen.
std::string Quoted(const QString& text) {
    // Only the first 40 characters are quoted, followed by an ellipsis.
    constexpr qsizetype kMaxQuoted = 40;
    if (text.size() <= kMaxQuoted) return text.toStdString();
    return (text.left(kMaxQuoted) + QStringLiteral("…")).toStdString();
}

}  // namespace

char DecimalSeparator() {
    const QString dp = QLocale().decimalPoint();
    // A separator longer than one character, or outside ASCII, falls back to a full stop.
    if (dp.size() == 1 && dp[0].unicode() < 128) return static_cast<char>(dp[0].unicode());
    return '.';
}

QString RealText(long double x, char separator) { return QString::fromStdString(FormatGeneral(x, separator)); }

long double RealIn(const QString& text, char separator) {
    const std::string s = text.toStdString();
    const auto v = ParseFloat(s, separator);
    if (!v) throw RunError(NotValidFloatText(Quoted(text)));
    return *v;
}

int IntegerIn(const QString& text) {
    const std::string s = text.toStdString();
    const auto v = ParseInt(s);
    if (!v) throw RunError(NotValidIntegerText(Quoted(text)));
    return *v;
}

bool IntegerStillTyped(const QString& text) {
    int i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i < text.size() && IsSign(text[i])) ++i;
    // Empty text is not being typed. " -" passes, but "-5" stops `i` at the digit and so fails.
    return !text.isEmpty() && i == text.size();
}

bool RealStillTyped(const QString& text, char separator) {
    // A text that already reads as a number is complete, not one still being typed.
    if (text.isEmpty() || ParseFloat(text.toStdString(), separator)) return false;
    const QChar sep = QLatin1Char(separator);
    auto digits = [&text](int& i) {
        const int from = i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) ++i;
        return i > from;
    };
    int i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i < text.size() && IsSign(text[i])) ++i;
    bool mantissa = digits(i);
    if (i < text.size() && text[i] == sep) {
        ++i;
        mantissa = digits(i) || mantissa;
    }
    // Reaching the end with no digits leaves only a sign or separator, as in "-,".
    if (i == text.size()) return !mantissa;
    // For "2,5E-" the mantissa has digits, 'E' and the sign are skipped, and the end is reached,
    // so the text counts as still typed.
    if (!mantissa || (text[i] != QLatin1Char('e') && text[i] != QLatin1Char('E'))) return false;
    ++i;
    if (i < text.size() && IsSign(text[i])) ++i;
    return i == text.size();
}

}  // namespace gorva
