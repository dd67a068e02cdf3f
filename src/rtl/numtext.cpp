#include "rtl/numtext.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rtl/decimal80.h"
#include "rtl/errors.h"

namespace gorva {

namespace {

constexpr int kSignificant = 18;

// The decimal digits of |x| to 18 significant digits: |x| = 0.D1..D18 * 10^point.
struct Digits {
    std::string d;  // exactly 18 digits, or "" for zero
    int point = 0;
};

// |ax| = D.DDD * 10^exp10 with `significant` digits, correctly rounded, into
// `digits` (no point); returns their count.
// std::to_chars, unlike printf, ignores LC_NUMERIC: the windows' toolkit sets
// the user's locale at start-up, and a Russian one would put a comma here.
// A value that a double holds exactly (every Real48 does) goes through the
// double conversion, six times faster than the long double one and, as both
// round the exact binary value, digit for digit the same; `extended` forces
// the long double way. The software type has its own exact conversion,
// which rounds the same way.
int ScientificDigits(Float80 ax, int significant, int& exp10, char* digits, bool extended = false) {
#if !GORVA_FLOAT80_IS_LONG_DOUBLE
    (void)extended;
    exp10 = decimal80::SignificantDigits(ax, significant, digits);
    return significant;
#else
    char buf[64];
    const double as_double = static_cast<double>(ax);
    const auto res = !extended && static_cast<long double>(as_double) == ax
                         ? std::to_chars(buf, buf + sizeof buf, as_double, std::chars_format::scientific,
                                         significant - 1)
                         : std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific,
                                         significant - 1);
    // buf: D[.DDD]e[+-]XX
    int n = 0;
    digits[n++] = buf[0];
    const char* p = buf + 1;
    if (*p == '.') ++p;
    while (p < res.ptr && *p != 'e') digits[n++] = *p++;
    exp10 = 0;
    const bool negative_exp = p[1] == '-';
    for (p += 2; p < res.ptr; ++p) exp10 = exp10 * 10 + (*p - '0');
    if (negative_exp) exp10 = -exp10;
    return n;
#endif
}

// The fraction digits of an exact binary fraction `frac` / 2^kPoint (below
// 1): `count` of them into `digits`, then whether what is left is above,
// at or below half a unit of the last one (1, 0, -1).
template <typename Word, int kPoint>
int FractionDigits(Word frac, char* digits, int count) {
    constexpr Word kMask = (Word{1} << kPoint) - 1;
    for (int i = 0; i < count; ++i) {
        frac *= 10;  // below 10 * 2^kPoint: fits the word
        digits[i] = static_cast<char>('0' + static_cast<int>(frac >> kPoint));
        frac &= kMask;
    }
    constexpr Word kHalf = Word{1} << (kPoint - 1);
    return frac > kHalf ? 1 : frac == kHalf ? 0 : -1;
}

// The 18 significant digits of a double ax with 2^-72 <= ax < 2^53 (every
// number of the reports), rounded half to even on the exact value as
// to_chars rounds, but by integer arithmetic in a fraction of its time:
// ax = m / 2^q with q <= 124, the fraction held with its point at bit 60 of
// a 64-bit word or, for smaller numbers, at bit 124 of a 128-bit one, so
// that ten times it still fits. Returns false, and writes nothing, for any
// other value.
bool ExactDigits(double ax, char* digits, int& exp10) {
    std::uint64_t bits;
    std::memcpy(&bits, &ax, sizeof bits);
    const int biased = static_cast<int>(bits >> 52) & 0x7FF;
    const int q = 1075 - biased;  // ax = m * 2^-q
    if (biased == 0 || q < 0 || q > 124) return false;
    using U128 = unsigned __int128;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    std::uint64_t whole = q >= 64 ? 0 : m >> q;  // below 2^53: at most 16 digits
    U128 frac = (U128{m} << (124 - q)) & ((U128{1} << 124) - 1);  // point at bit 124

    int n = 0;
    if (whole != 0) {
        char rev[20];
        int k = 0;
        for (; whole != 0; whole /= 10) rev[k++] = static_cast<char>('0' + whole % 10);
        exp10 = k - 1;
        while (k > 0) digits[n++] = rev[--k];
    } else {
        // Leading zeros of the fraction are no significant digits.
        exp10 = 0;
        do {
            frac *= 10;
            --exp10;
        } while ((frac >> 124) == 0);
        digits[n++] = static_cast<char>('0' + static_cast<int>(frac >> 124));
        frac &= (U128{1} << 124) - 1;
    }
    // The rest of the digits; where the fraction's bits lie within 60 of the
    // point (q <= 60 and nothing shifted out below), in one word.
    const int rest = kSignificant - n;
    const bool narrow = (frac & ((U128{1} << 64) - 1)) == 0;
    const int above_half = narrow ? FractionDigits<std::uint64_t, 60>(static_cast<std::uint64_t>(frac >> 64), digits + n, rest)
                                  : FractionDigits<U128, 124>(frac, digits + n, rest);
    n = kSignificant;
    if (above_half > 0 || (above_half == 0 && (digits[n - 1] - '0') % 2 == 1))
        decimal80::RoundDigitsUp(digits, n, exp10);
    return true;
}

// The 18 significant digits of ax > 0, as ScientificDigits gives them.
int SignificantDigits(Float80 ax, char* digits, bool extended) {
    int exp10 = 0;
    const double as_double = static_cast<double>(ax);
    if (extended || Float80(as_double) != ax || !ExactDigits(as_double, digits, exp10))
        ScientificDigits(ax, kSignificant, exp10, digits, extended);
    return exp10;
}

std::string ScientificDigits(Float80 ax, int significant, int& exp10) {
    char digits[64];
    return std::string(digits, static_cast<std::size_t>(ScientificDigits(ax, significant, exp10, digits)));
}

Digits DecimalDigits(Float80 ax) {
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

namespace {

// w:d of x appended to `out`, without a string of its own: the text is the
// 18 significant digits of |x| rounded half up at the d-th decimal, kept as
// `kept` (a digit string) followed by `zeros` zeros, the last d of them the
// decimals.
void AppendFixedDigits(std::string& out, Float80 x, int w, int d, bool extended) {
    if (f80::IsNan(x)) RaiseInvalidOp();
    if (f80::IsInf(x)) RaiseOverflow();
    if (d < 0) d = 0;
    const bool negative = x < 0;
    char digits[kSignificant + 1];
    char kept[kSignificant + 1];
    int kept_len = 0;
    long long zeros = 0;
    const Float80 ax = f80::Fabs(x);
    if (ax != 0) {
        const int exp10 = SignificantDigits(ax, digits, extended);
        const long long keep = static_cast<long long>(exp10) + 1 + d;  // digits that survive the cut
        if (keep >= kSignificant) {
            std::memcpy(kept, digits, kSignificant);
            kept_len = kSignificant;
            zeros = keep - kSignificant;
        } else if (keep >= 0) {
            // Rounded half up at the first cut digit; a carry out of the
            // first digit makes one more.
            kept_len = static_cast<int>(keep);
            std::memcpy(kept + 1, digits, static_cast<std::size_t>(kept_len));
            kept[0] = '0';
            if (digits[kept_len] >= '5') {
                int i = kept_len;
                while (kept[i] == '9') kept[i--] = '0';
                ++kept[i];
            }
            if (kept[0] == '0') {
                std::memmove(kept, kept + 1, static_cast<std::size_t>(kept_len));
            } else {
                ++kept_len;
            }
        }
    }
    if (kept_len == 0 && zeros == 0) kept[kept_len++] = '0';  // zero, or the first cut digit was a leading zero

    // One whole digit at least ("0.50", not ".50"); the kept digits have no
    // leading zero of their own.
    const long long total = kept_len + zeros;
    const long long whole = total > d ? total - d : 1;
    const long long length = (negative ? 1 : 0) + whole + (d > 0 ? 1 + d : 0);
    const long long pad = length < w ? w - length : 0;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(pad + length), ' ');
    char* p = out.data() + at + pad;
    if (negative) *p++ = '-';
    // Digit i of the text (0-based from the left, the point not counted):
    // zeros in front of the kept digits where they are fewer than d + 1,
    // then the kept digits, then the zeros after them.
    const long long lead_in = total > d ? 0 : d + 1 - total;
    const auto digit_at = [&](long long i) -> char {
        i -= lead_in;
        return i >= 0 && i < kept_len ? kept[i] : '0';
    };
    long long pos = 0;
    for (; pos < whole; ++pos) *p++ = digit_at(pos);
    if (d > 0) {
        *p++ = '.';
        for (long long k = 0; k < d; ++k, ++pos) *p++ = digit_at(pos);
    }
}

}  // namespace

void AppendFixed(std::string& out, Float80 x, int w, int d) { AppendFixedDigits(out, x, w, d, false); }

std::string FormatFixed(Float80 x, int w, int d) {
    std::string out;
    AppendFixedDigits(out, x, w, d, false);
    return out;
}

std::string FormatFixedExtended(Float80 x, int w, int d) {
    std::string out;
    AppendFixedDigits(out, x, w, d, true);
    return out;
}

std::string FormatInt(long long v, int w) { return PadLeft(std::to_string(v), w); }

std::string FormatGeneral(Float80 x, char sep) {
    if (f80::IsNan(x)) RaiseInvalidOp();
    if (f80::IsInf(x)) RaiseOverflow();
    if (x == 0) return "0";
    int exp10 = 0;  // |x| = D.DDD * 10^exp10
    std::string mant = ScientificDigits(f80::Fabs(x), 15, exp10);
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

std::string FormatResult(Float80 x, char sep, int decimals) {
    if (f80::IsNan(x)) RaiseInvalidOp();
    if (f80::IsInf(x)) RaiseOverflow();
    constexpr int kPrecision = 10;
    const bool negative = x < 0;
    Digits dg = DecimalDigits(f80::Fabs(x));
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

Float80 StrToRealC(const std::string& text) {
#if GORVA_FLOAT80_IS_LONG_DOUBLE
    // strtold follows LC_NUMERIC, which the windows' toolkit sets to the
    // user's locale: under a Russian one "3.5" would read as 3.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtold_l(text.c_str(), nullptr, c_locale);
#else
    return decimal80::Parse(text);
#endif
}

char RegionalDecimalSeparator() {
    const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) return '.';
    const char* point = nl_langinfo_l(RADIXCHAR, user);
    const char sep = point != nullptr && point[0] != '\0' && point[1] == '\0' &&
                             static_cast<unsigned char>(point[0]) < 128
                         ? point[0]
                         : '.';
    freelocale(user);
    return sep;
}

namespace {
std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}
}  // namespace

std::optional<Float80> ParseFloat(const std::string& text, char sep) {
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
    const Float80 v = StrToRealC(c);
    if (f80::IsInf(v)) return std::nullopt;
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
