#include "rtl/decimal80.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace gorva::decimal80 {

namespace {

constexpr int kBias = 16383;
constexpr int kMaxField = 0x7FFF;

// A nonnegative integer of any size, 32 bits a word, least significant first,
// no zero words on top (zero is empty). Only what the two conversions need.
class Big {
public:
    Big() = default;
    explicit Big(std::uint64_t v) {
        for (; v != 0; v >>= 32) w_.push_back(static_cast<std::uint32_t>(v));
    }

    bool IsZero() const { return w_.empty(); }

    int BitLength() const {
        if (w_.empty()) return 0;
        return 32 * static_cast<int>(w_.size() - 1) + (32 - __builtin_clz(w_.back()));
    }

    // *this = *this * m + add.
    void MulAdd(std::uint32_t m, std::uint32_t add = 0) {
        std::uint64_t carry = add;
        for (auto& word : w_) {
            const std::uint64_t t = static_cast<std::uint64_t>(word) * m + carry;
            word = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0) w_.push_back(static_cast<std::uint32_t>(carry));
        Trim();
    }

    // *this *= 5^n or 10^n, a word's worth of the factor at a time.
    void MulPow5(int n) {
        for (; n >= 13; n -= 13) MulAdd(1220703125u);  // 5^13
        std::uint32_t rest = 1;
        for (; n > 0; --n) rest *= 5;
        MulAdd(rest);
    }
    void MulPow10(int n) {
        for (; n >= 9; n -= 9) MulAdd(1000000000u);
        std::uint32_t rest = 1;
        for (; n > 0; --n) rest *= 10;
        MulAdd(rest);
    }

    // *this /= d; returns the remainder.
    std::uint32_t DivSmall(std::uint32_t d) {
        std::uint64_t rem = 0;
        for (std::size_t i = w_.size(); i-- > 0;) {
            const std::uint64_t cur = (rem << 32) | w_[i];
            w_[i] = static_cast<std::uint32_t>(cur / d);
            rem = cur % d;
        }
        Trim();
        return static_cast<std::uint32_t>(rem);
    }

    void ShiftLeft(int n) {
        if (w_.empty() || n <= 0) return;
        const int words = n / 32, bits = n % 32;
        std::vector<std::uint32_t> r(w_.size() + static_cast<std::size_t>(words) + 1, 0);
        for (std::size_t i = 0; i < w_.size(); ++i) {
            const std::uint64_t v = static_cast<std::uint64_t>(w_[i]) << bits;
            r[i + static_cast<std::size_t>(words)] |= static_cast<std::uint32_t>(v);
            r[i + static_cast<std::size_t>(words) + 1] |= static_cast<std::uint32_t>(v >> 32);
        }
        w_ = std::move(r);
        Trim();
    }

    void ShiftRight1() {
        for (std::size_t i = 0; i < w_.size(); ++i) {
            w_[i] >>= 1;
            if (i + 1 < w_.size()) w_[i] |= w_[i + 1] << 31;
        }
        Trim();
    }

    // Bits [from, from + 64) as a number.
    std::uint64_t Bits64(int from) const {
        std::uint64_t r = 0;
        for (int b = 63; b >= 0; --b) r = (r << 1) | Bit(from + b);
        return r;
    }
    // Whether any bit below `below` is set.
    bool AnyBelow(int below) const {
        for (int i = 0; i < below && i < BitLength(); ++i)
            if (Bit(i)) return true;
        return false;
    }

    friend int Compare(const Big& a, const Big& b) {
        if (a.w_.size() != b.w_.size()) return a.w_.size() < b.w_.size() ? -1 : 1;
        for (std::size_t i = a.w_.size(); i-- > 0;)
            if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
        return 0;
    }

    // *this -= b, for b <= *this.
    void Subtract(const Big& b) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < w_.size(); ++i) {
            std::int64_t t = static_cast<std::int64_t>(w_[i]) - borrow - (i < b.w_.size() ? b.w_[i] : 0);
            borrow = t < 0;
            if (t < 0) t += std::int64_t{1} << 32;
            w_[i] = static_cast<std::uint32_t>(t);
        }
        Trim();
    }

    // All the decimal digits, most significant first ("" for zero).
    std::string Decimal() const {
        Big t = *this;
        std::string rev;
        while (!t.IsZero()) {
            std::uint32_t chunk = t.DivSmall(1000000000u);
            const bool last = t.IsZero();
            for (int i = 0; i < 9 && !(last && chunk == 0); ++i) {
                rev.push_back(static_cast<char>('0' + chunk % 10));
                chunk /= 10;
            }
        }
        return std::string(rev.rbegin(), rev.rend());
    }

private:
    unsigned Bit(int i) const {
        if (i < 0 || i / 32 >= static_cast<int>(w_.size())) return 0;
        return (w_[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1u;
    }
    void Trim() {
        while (!w_.empty() && w_.back() == 0) w_.pop_back();
    }

    std::vector<std::uint32_t> w_;
};

}  // namespace

int SignificantDigits(SoftFloat80 ax, int significant, char* digits) {
    // ax = sig * 2^e2 exactly.
    const int field = ax.SignExponent() & kMaxField;
    std::uint64_t sig = ax.Significand();
    int e2 = (field == 0 ? 1 : field) - kBias - 63;
    const int zeros = __builtin_ctzll(sig);  // sig != 0 for ax > 0
    sig >>= zeros;
    e2 += zeros;

    // The exact decimal expansion: sig * 2^e2 as an integer, or, with k
    // binary places, sig * 5^k with k decimal places.
    Big n(sig);
    int places = 0;
    if (e2 >= 0) {
        n.ShiftLeft(e2);
    } else {
        places = -e2;
        n.MulPow5(places);
    }
    const std::string all = n.Decimal();
    int exp10 = static_cast<int>(all.size()) - 1 - places;

    const auto count = static_cast<std::size_t>(significant);
    if (all.size() <= count) {
        std::copy(all.begin(), all.end(), digits);
        std::fill(digits + all.size(), digits + count, '0');
        return exp10;
    }
    std::copy(all.begin(), all.begin() + significant, digits);
    const char first_cut = all[count];
    bool up = first_cut > '5';
    if (first_cut == '5') {
        const bool beyond = all.find_first_not_of('0', count + 1) != std::string::npos;
        up = beyond || (digits[count - 1] - '0') % 2 == 1;
    }
    if (up) RoundDigitsUp(digits, significant, exp10);
    return exp10;
}

SoftFloat80 Parse(std::string_view t) {
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    std::string mantissa;  // the digits without the point
    long long exp10 = 0;   // value = mantissa * 10^exp10
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) mantissa.push_back(t[i]);
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
            mantissa.push_back(t[i]);
            --exp10;
        }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool exp_negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) exp_negative = t[i++] == '-';
        long long e = 0;
        // Held far beyond where every value is 0 or an infinity.
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) e = std::min(e * 10 + (t[i] - '0'), 100000000LL);
        exp10 += exp_negative ? -e : e;
    }

    const SoftFloat80 zero = SoftFloat80::FromBits(negative ? 0x8000 : 0, 0);
    const std::size_t lead = mantissa.find_first_not_of('0');
    if (lead == std::string::npos) return zero;
    const std::size_t last = mantissa.find_last_not_of('0');
    exp10 += static_cast<long long>(mantissa.size() - 1 - last);
    mantissa = mantissa.substr(lead, last + 1 - lead);

    // 10^(top - 1) <= value < 10^top. The largest value is 1.19 * 10^4932;
    // half the smallest denormal, 1.8 * 10^-4951, is above 10^-4952.
    const long long top = static_cast<long long>(mantissa.size()) + exp10;
    if (top > 4933) return SoftFloat80::FromBits(negative ? 0xFFFF : 0x7FFF, 1ULL << 63);
    if (top <= -4951) return zero;

    Big a;
    for (const char c : mantissa) a.MulAdd(10, static_cast<std::uint32_t>(c - '0'));
    if (exp10 >= 0) {
        // An integer: its top 128 bits and whether anything is below them.
        a.MulPow10(static_cast<int>(exp10));
        const int below = std::max(a.BitLength() - 128, 0);
        const std::uint64_t hi = a.Bits64(below + 64), lo = a.Bits64(below) | (a.AnyBelow(below) ? 1 : 0);
        return SoftFloat80::FromScaled(negative, hi, lo, below);
    }
    // a / 10^m: a quotient of 127 or 128 bits by long division, and whether
    // a remainder is left; the remainder's bit lies 63 places and more
    // below the 64 bits kept, so the one rounding is the right one.
    Big b(1);
    b.MulPow10(static_cast<int>(-exp10));
    const int shift = 127 - (a.BitLength() - b.BitLength());  // a * 2^shift / b in (2^126, 2^128)
    if (shift >= 0) {
        a.ShiftLeft(shift);
    } else {
        b.ShiftLeft(-shift);
    }
    b.ShiftLeft(127);
    std::uint64_t hi = 0, lo = 0;
    for (int bit = 127; bit >= 0; --bit) {
        if (Compare(a, b) >= 0) {
            a.Subtract(b);
            if (bit >= 64) {
                hi |= 1ULL << (bit - 64);
            } else {
                lo |= 1ULL << bit;
            }
        }
        b.ShiftRight1();
    }
    if (!a.IsZero()) lo |= 1;
    return SoftFloat80::FromScaled(negative, hi, lo, -shift);
}

}  // namespace gorva::decimal80
