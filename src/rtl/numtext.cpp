#include "rtl/numtext.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "rtl/errors.h"

namespace gorva {

namespace {

constexpr int kSignificant = 18;

// The decimal digits of |x| to 18 significant digits: |x| = 0.D1..D18 * 10^point.
struct Digits {
    std::string d;  // exactly 18 digits, or "" for zero
    int point = 0;
};

// |ax| = D.DDD * 10^exp10 with `significant` digits, correctly rounded.
// std::to_chars, unlike printf, ignores LC_NUMERIC: the windows' toolkit sets
// the user's locale at start-up, and a Russian one would put a comma here.
std::string ScientificDigits(long double ax, int significant, int& exp10) {
    char buf[128];
    const auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific,
                                   significant - 1);
    *res.ptr = '\0';
    // buf: D[.DDD]e[+-]XX
    std::string digits(1, buf[0]);
    const char* p = buf + 1;
    if (*p == '.') ++p;
    while (*p && *p != 'e') digits.push_back(*p++);
    exp10 = std::atoi(p + 1);
    return digits;
}

Digits DecimalDigits(long double ax) {
    Digits r;
    if (ax == 0) return r;
    int exp10 = 0;
    r.d = ScientificDigits(ax, kSignificant, exp10);
    r.point = exp10 + 1;
    return r;
}

// Adds one unit to the last digit of a digit string; returns true on carry out.
bool Increment(std::string& s) {
    for (std::size_t i = s.size(); i-- > 0;) {
        if (s[i] == '9') {
            s[i] = '0';
        } else {
            ++s[i];
            return false;
        }
    }
    return true;
}

// Both fixed forms show one whole digit at least ("0.50", not ".50") and no
// leading zeros. `kept` holds the digits, its last `decimals` the decimals;
// returns how many are whole.
std::size_t SettleWholePart(std::string& kept, int decimals) {
    if (static_cast<int>(kept.size()) < decimals + 1)
        kept.insert(0, static_cast<std::size_t>(decimals + 1) - kept.size(), '0');
    const std::size_t whole = kept.size() - static_cast<std::size_t>(decimals);
    std::size_t lead = 0;
    while (lead + 1 < whole && kept[lead] == '0') ++lead;
    kept.erase(0, lead);
    return whole - lead;
}

std::string PadLeft(std::string s, int w) {
    if (static_cast<int>(s.size()) < w) s.insert(0, static_cast<std::size_t>(w) - s.size(), ' ');
    return s;
}

}  // namespace

std::string FormatFixed(long double x, int w, int d) {
    if (std::isnan(x)) RaiseInvalidOp();
    if (std::isinf(x)) RaiseOverflow();
    if (d < 0) d = 0;
    const bool negative = x < 0;
    Digits dg = DecimalDigits(std::fabs(x));

    // Kept digits: all whole digits and d decimals, as a digit string whose
    // last d digits are the decimals.
    std::string kept;
    if (!dg.d.empty()) {
        const int keep = dg.point + d;  // digits of dg.d that survive the cut
        if (keep >= kSignificant) {
            kept = dg.d + std::string(static_cast<std::size_t>(keep - kSignificant), '0');
        } else if (keep >= 0) {
            kept = dg.d.substr(0, static_cast<std::size_t>(keep));
            const bool round_up = dg.d[static_cast<std::size_t>(keep)] >= '5';
            if (round_up && Increment(kept)) kept.insert(0, "1");
            if (kept.empty()) kept = "0";
        } else {
            kept = "0";  // the first cut digit is a leading zero
        }
    }
    if (kept.empty()) kept = "0";
    const std::size_t whole = SettleWholePart(kept, d);

    std::string out;
    if (negative) out.push_back('-');
    out.append(kept, 0, whole);
    if (d > 0) {
        out.push_back('.');
        out.append(kept, whole, std::string::npos);
    }
    return PadLeft(out, w);
}

std::string FormatInt(long long v, int w) { return PadLeft(std::to_string(v), w); }

std::string FormatGeneral(long double x, char sep) {
    if (std::isnan(x)) RaiseInvalidOp();
    if (std::isinf(x)) RaiseOverflow();
    if (x == 0) return "0";
    int exp10 = 0;  // |x| = D.DDD * 10^exp10
    std::string mant = ScientificDigits(std::fabs(x), 15, exp10);
    while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
    std::string out = x < 0 ? "-" : "";
    // Fixed notation while the whole part fits in 15 digits and the value is
    // not below 0.0001; otherwise scientific, as the platform's general format.
    if (exp10 < 15 && exp10 >= -4) {
        if (exp10 >= 0) {
            std::string whole = mant.substr(0, std::min<std::size_t>(mant.size(), exp10 + 1));
            whole.append(static_cast<std::size_t>(exp10 + 1) - whole.size(), '0');
            out += whole;
            if (mant.size() > static_cast<std::size_t>(exp10 + 1)) {
                out.push_back(sep);
                out += mant.substr(static_cast<std::size_t>(exp10 + 1));
            }
        } else {
            out += "0";
            out.push_back(sep);
            out += std::string(static_cast<std::size_t>(-exp10 - 1), '0') + mant;
        }
    } else {
        out.push_back(mant[0]);
        if (mant.size() > 1) {
            out.push_back(sep);
            out += mant.substr(1);
        }
        out += "E" + std::to_string(exp10);
    }
    return out;
}

std::string FormatResult(long double x, char sep, int decimals) {
    if (std::isnan(x)) RaiseInvalidOp();
    if (std::isinf(x)) RaiseOverflow();
    constexpr int kPrecision = 10;
    const bool negative = x < 0;
    Digits dg = DecimalDigits(std::fabs(x));
    std::string sign = negative ? "-" : "";
    // A 10-digit whole part of nines can round up to 11 digits (9999999999.5
    // -> 10000000000): that too is beyond the fixed form.
    const bool carries_to_eleven =
        !dg.d.empty() && dg.point == kPrecision &&
        dg.d.compare(0, kPrecision, std::string(kPrecision, '9')) == 0 && dg.d[kPrecision] >= '5';
    if (!dg.d.empty() && (dg.point > kPrecision || carries_to_eleven)) {
        // More than 10 whole digits: exponent notation with 10 significant digits.
        std::string m = dg.d.substr(0, kPrecision);
        int point = dg.point;
        if (dg.d[kPrecision] >= '5' && Increment(m)) {
            m = "1" + m.substr(0, kPrecision - 1);
            ++point;
        }
        return sign + m.substr(0, 1) + sep + m.substr(1) + "E+" + std::to_string(point - 1);
    }
    // One rounding, half away from zero, at the 10th significant digit or at
    // the last decimal, whichever comes first.
    std::string kept;
    if (!dg.d.empty()) {
        const int keep = std::min(kPrecision, dg.point + decimals);
        if (keep >= 0) {
            kept = dg.d.substr(0, static_cast<std::size_t>(keep));
            if (dg.d[static_cast<std::size_t>(keep)] >= '5' && Increment(kept)) kept.insert(0, "1");
            // Shift back to a string whose last `decimals` digits are decimals.
            const int have_decimals = static_cast<int>(kept.size()) -
                                      (dg.point + (static_cast<int>(kept.size()) > keep ? 1 : 0));
            if (have_decimals < decimals)
                kept.append(static_cast<std::size_t>(decimals - have_decimals), '0');
        }
    }
    const std::size_t whole = SettleWholePart(kept, decimals);
    // A value that rounds to zero is shown without a sign.
    if (kept.find_first_not_of('0') == std::string::npos) sign.clear();
    std::string out = sign + kept.substr(0, whole);
    if (decimals > 0) out += sep + kept.substr(whole);
    return out;
}

long double StrToRealC(const std::string& text) {
    // strtold follows LC_NUMERIC, which the windows' toolkit sets to the
    // user's locale: under a Russian one "3.5" would read as 3.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtold_l(text.c_str(), nullptr, c_locale);
}

namespace {
std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}
}  // namespace

std::optional<long double> ParseFloat(const std::string& text, char sep) {
    std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    std::string c;  // canonical form for strtold, '.' as the point
    std::size_t i = 0;
    if (t[i] == '+' || t[i] == '-') c.push_back(t[i++]);
    bool digits = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
        c.push_back(t[i++]);
        digits = true;
    }
    if (i < t.size() && t[i] == sep) {
        c.push_back('.');
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
            c.push_back(t[i++]);
            digits = true;
        }
    }
    if (!digits) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        c.push_back('e');
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) c.push_back(t[i++]);
        bool exp_digits = false;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
            c.push_back(t[i++]);
            exp_digits = true;
        }
        if (!exp_digits) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    long double v = StrToRealC(c);
    if (std::isinf(v)) return std::nullopt;
    return v;
}

std::optional<int> ParseInt(const std::string& text) {
    std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    std::size_t i = 0;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
    if (i == t.size()) return std::nullopt;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
        v = v * 10 + (t[i] - '0');
        if (v > 2147483648LL) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > 2147483647LL || v < -2147483648LL) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace gorva
