#include "analysis/gauss.h"

#if defined(__x86_64__)
#include <immintrin.h>
#else
#include <emmintrin.h>  // WebAssembly: SSE2 in its SIMD instructions
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "analysis/store_rounding.h"
#include "rtl/errors.h"

namespace gorva {

EqMatrixType EqMatrix;

int PivotRow(int i, int n) {
    auto& A = EqMatrix;
    Real48 largest = std::fabs(static_cast<long double>(A[i][i]));
    int pivot_row = 0;
    for (int r = i + 1; r <= n; ++r) {
        const long double mag = std::fabs(static_cast<long double>(A[r][i]));
        if (mag > largest) {
            largest = mag;
            pivot_row = r;
        }
    }
    return pivot_row;
}

namespace {


// The elimination exactly as written: every row, every column, every index
// checked. The reference that the fast path must match bit for bit.
GaussResult SolvePlain(TrussData& t, int n) {
    auto& A = EqMatrix;
    auto& S = t.Solution;

    for (int i = 1; i <= n - 1; ++i) {
        const int pivot_row = PivotRow(i, n);
        if (pivot_row != 0) {
            for (int c = i; c <= n; ++c) {
                const Real48 tmp = A[i][c];
                A[i][c] = A[pivot_row][c];
                A[pivot_row][c] = tmp;
            }
            for (int j = 1; j <= 2; ++j) {
                const Real48 tmp = S[i][j];
                S[i][j] = S[pivot_row][j];
                S[pivot_row][j] = tmp;
            }
        }
        if (PivotTooSmall(A[i][i], A[1][1])) return {false, i};

        for (int r = i + 1; r <= n; ++r) {
            const Real48 m = Div(A[r][i], A[i][i]);
            A[r][i] = 0;
            for (int c = i + 1; c <= n; ++c) A[r][c] = A[r][c] - m * A[i][c];
            for (int j = 1; j <= 2; ++j) S[r][j] = S[r][j] - m * S[i][j];
        }
    }

    if (PivotTooSmall(A[n][n], A[1][1])) return {false, n};

    for (int j = 1; j <= 2; ++j) S[n][j] = Div(S[n][j], A[n][n]);
    for (int i = n - 1; i >= 1; --i) {
        for (int j = 1; j <= 2; ++j) {
            Real48 s = 0;
            for (int c = i + 1; c <= n; ++c) s = s + S[c][j] * A[i][c];
            S[i][j] = Div(S[i][j] - s, A[i][i]);
        }
    }
    return {};
}

// ---------------------------------------------------------------- fast path
//
// The same elimination doing only the work that can change a bit. A stored
// Real48 is never -0, so with x a stored value: x - m*0 and x + 0*y give x
// back exactly, and storing x again changes nothing. Hence a row whose entry
// in the pivot column is 0 (its multiplier 0/pivot is 0), a multiplier that
// stores as 0, and a column where the pivot row holds 0 can all be passed
// over. The stores that remain happen in the plain loop's order, so even a
// run that raises halfway leaves the same tables.
//
// Where the zeros are is kept in bit sets instead of being looked for: per
// row, the columns that may be non-zero. The sets may hold an entry that has
// become 0 (a difference that cancelled or fell below the smallest Real48);
// that only costs a look at it, never a wrong bit. An entry outside its set
// is 0 for certain, since every store the elimination makes lands inside.
// The rows that take part in step i are those whose first column still in
// their set (their lead) is i; rows are filed by lead, so that each step
// finds its rows without looking at the others.
//
// n is checked by the caller, which is what makes the unchecked access safe.

// A set of indices 1..MaxEq (rows or columns), index k in bit k.
struct IndexSet {
    std::uint64_t w[2] = {0, 0};

    static constexpr int kNone = MaxEq + 1;  // First() of the empty set

    void Add(int k) { w[k >> 6] |= 1ULL << (k & 63); }
    // The indices from k on, k in 1..MaxEq + 1.
    static IndexSet From(int k) {
        IndexSet s;
        if (k < 64) {
            s.w[0] = ~0ULL << k;
            s.w[1] = ~0ULL;
        } else {
            s.w[1] = ~0ULL << (k - 64);
        }
        return s;
    }
    int Last() const {  // of a set that is not empty
        return w[1] != 0 ? 127 - __builtin_clzll(w[1]) : 63 - __builtin_clzll(w[0]);
    }
    int First() const {
        if (w[0] != 0) return __builtin_ctzll(w[0]);
        return w[1] != 0 ? 64 + __builtin_ctzll(w[1]) : kNone;
    }
    IndexSet operator&(const IndexSet& o) const { return {{w[0] & o.w[0], w[1] & o.w[1]}}; }
    IndexSet operator|(const IndexSet& o) const { return {{w[0] | o.w[0], w[1] | o.w[1]}}; }
    IndexSet operator~() const { return {{~w[0], ~w[1]}}; }
};
static_assert(MaxEq < 128);

// Exchanges a[0 .. count-1] and b[0 .. count-1], two at a time.
inline void SwapRange(Real48* a, Real48* b, int count) {
    static_assert(sizeof(Real48) == sizeof(double));
    int k = 0;
    for (; k + 2 <= count; k += 2) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a + k), y);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + k), x);
    }
    if (k < count) std::swap(a[k], b[k]);
}

// Calls f(k) for every k in s, in increasing order.
template <class F>
inline void ForEach(const IndexSet& s, F&& f) {
    for (int h = 0; h < 2; ++h)
        for (std::uint64_t b = s.w[h]; b != 0; b &= b - 1) f(64 * h + __builtin_ctzll(b));
}

// The bits of a stored value's magnitude. A Real48 is never -0 nor a NaN, so
// it is 0 exactly when this is 0, and for magnitudes the order of these
// integers is the order of the values.
std::uint64_t MagnitudeBits(const Real48& x) {
    const double d = x.ToDouble();
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits & ~(1ULL << 63);
}

// Whether any of v[0 .. count-1] (count a multiple of 4), values already
// rounded to 40 bits, would not be stored as it is: beyond the largest Real48
// (the store raises) or not 0 but below the smallest (the store makes it 0).
// Only the upper halves of the doubles are looked at: sign, exponent field
// and the top of the mantissa. A Real48 is 0 or has an exponent field of
// 895..1149. The values checked here are sums of products of Real48s, hence
// multiples of 2^-334: when not 0 their exponent field is far above 0, so an
// upper half of 0 means the value 0.
__attribute__((always_inline)) inline bool AnyStoreWouldChange(const double* v, int count) {
    const __m128i magnitude = _mm_set1_epi32(0x7FFFFFFF);
    const __m128i low = _mm_set1_epi32(895 << 20);
    const __m128i last = _mm_set1_epi32(((1150 - 895) << 20) - 1);
    const __m128i zero = _mm_setzero_si128();
    __m128i changed = zero;
    for (int q = 0; q < count; q += 4) {
        const __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(v + q));
        const __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(v + q + 2));
        const __m128i upper = _mm_and_si128(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))), magnitude);
        const __m128i offset = _mm_sub_epi32(upper, low);
        const __m128i outside = _mm_or_si128(_mm_cmplt_epi32(offset, zero), _mm_cmpgt_epi32(offset, last));
        changed = _mm_or_si128(changed, _mm_andnot_si128(_mm_cmpeq_epi32(upper, zero), outside));
    }
    return _mm_movemask_epi8(changed) != 0;
}

// row[c] = row[c] - m * pivot[c] for the columns c of cols[0 .. count-1],
// each difference rounded and stored as a Real48 store would, in this order.
// The rounded value is in range when the double of its magnitude shifted
// left by one lies in [2^-128, 2^127) so shifted: that is one addition and
// two comparisons in integer registers, beside the x87 work of the next
// column. Should a store raise, the difference is formed again for the
// error: the entry still holds its old value, as the plain loop leaves it.
inline void UpdateRow(Real48* row, const Real48* pivot, const unsigned char* cols, int count, long double m) {
    constexpr std::uint64_t kTooLarge = 1150ULL << 53, kSmallest = 895ULL << 53;
    for (int q = 0; q < count; ++q) {
        const unsigned c = cols[q];
        const double d = static_cast<double>(real48_detail::Split40(row[c] - m * pivot[c]));
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        const std::uint64_t twice = bits << 1;
        if (__builtin_expect(twice >= kTooLarge, 0)) row[c] = row[c] - m * pivot[c];  // raises
        row[c] = std::bit_cast<Real48>(twice < kSmallest ? 0 : bits);
    }
}

// The same for rows whose new values cannot overflow (the caller has a bound
// on them): only a value below the smallest Real48 needs attention.
inline void UpdateRowInRange(Real48* row, const Real48* pivot, const unsigned char* cols, int count, long double m) {
    constexpr std::uint64_t kSmallest = 895ULL << 53;
    for (int q = 0; q < count; ++q) {
        const unsigned c = cols[q];
        const double d = static_cast<double>(real48_detail::Split40(row[c] - m * pivot[c]));
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        row[c] = std::bit_cast<Real48>((bits << 1) < kSmallest ? 0 : bits);
    }
}

// ------------------------------------------- the x87's s + x*a in AVX registers
//
// The elimination's x - m*p and the back substitution's s + x*a are, on the
// x87, D = round64(s + P) with P = round64(x*a), and the store (or the
// running sum) rounds D to 40 bits; s, x and a are Real48 values. Here the
// same is done four values at a time in AVX registers, in three steps:
//
// 1. P exactly. hi = round53(x*a) and lo = x*a - hi (by a fused
//    multiply-add, exact: x*a has at most 80 bits). With e the exponent of
//    x*a, P rounds x*a to a multiple of g = 2^(e-63); hi is a multiple of
//    2^11 g, so P = hi + lo64 with lo64 = lo rounded to a multiple of g,
//    ties to even (hi/g is even, so P's last bit is lo64's). Adding and
//    taking away C = 1.5 * 2^(e-11), whose unit in the last place is g,
//    rounds so ((lo + C) - C; |lo| <= 2^(e-53) is far below C). e is hi's
//    exponent unless hi was rounded up to a power of 2 from below: a hi
//    that is a power of 2 with lo not 0 is left to the x87. (hi = 0 gives
//    lo = 0 and lo64 = 0 whatever C is.)
// 2. V = round53(t + lo64) with t = round53(s + hi); v = s + P exactly,
//    D = round64(v). If t is exact, V = round53(v). Otherwise (Sterbenz's
//    lemma) s and hi do not cancel: |s + hi| >= max(|s|, |hi|)/2, so |lo64|
//    is at most about ulp(t), V lies in t's binade or the one below, and
//    |V - v| <= ulp(V)/2 + ulp(t)/2 <= 1.5 ulp(V); |D - v| is below 2^-10
//    ulp(V). Either way |D - V| < 2 ulp(V) (ulp: unit in the last place of
//    a double), and V is not 0 unless v and D are.
// 3. round40(V). The halfway points between 40-bit values in V's binade are
//    the doubles whose low 13 bits are 1000000000000; the nearest one below
//    the binade lies 2^11 ulp(V) below its bottom. When V's low 13 bits are
//    not within -1 .. +2 of that pattern, no halfway point lies closer than
//    2 ulp(V) to V, so D and V lie strictly on the same side of every one,
//    and both round to the same 40-bit value: for V, adding 2^12 units and
//    cutting the 13 bits (or 2^12 + 1 units, which differs only for low
//    bits 0FFF, inside the window). Of the others (about 4 in 8192), those
//    where v is exact are rounded as the x87 rounds, ties to even; the rest
//    go to the x87.
//
// Only processors with FMA and AVX2 take this way; the x87 loops, which
// give the same bits, serve the others.

#if defined(__x86_64__)
const bool fma_present = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx2");
}();
bool fma_in_use = fma_present;

// x - m*p on the x87 as the plain loop forms it, with the store's
// treatment of a value below the smallest Real48 (the caller knows none
// can overflow).
inline Real48 DifferenceInRange(double x, long double m, double p) {
    const double d = static_cast<double>(real48_detail::Split40(x - m * p));
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return std::bit_cast<Real48>((bits << 1) < (895ULL << 53) ? 0 : bits);
}

// s + x*a as the x87 forms it, rounded to 40 bits (range not checked), and
// the lanes (all bits set) where that is not sure.
struct Rounded40 {
    __m256d value, unsure;
};

// The same in two parts, for callers that look at the lanes that are not
// sure only once: first the rounding of V with the lanes near a halfway
// point or with hi rounded up to a power of 2 marked not sure, and what the
// second part needs.
struct QuickRounded40 {
    __m256d value, unsure, hi, lo;
    __m256i bits;  // V's
};
__attribute__((target("avx2,fma"), always_inline)) inline QuickRounded40 SumOfProduct40Quick(__m256d s, __m256d x,
                                                                                             __m256d a) {
    const __m256d hi = _mm256_mul_pd(x, a);
    const __m256d lo = _mm256_fmsub_pd(x, a, hi);
    // 2^e (0 for hi = 0), then C.
    const __m256d power = _mm256_and_pd(hi, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FF0'0000'0000'0000LL)));
    const __m256d c = _mm256_mul_pd(power, _mm256_set1_pd(0x1.8p-11));
    const __m256d lo64 = _mm256_sub_pd(_mm256_add_pd(lo, c), c);
    const __m256d v = _mm256_add_pd(_mm256_add_pd(s, hi), lo64);
    const __m256i bits = _mm256_castpd_si256(v);
    // bits + 2^12 + 1: cut to 13 zero bits it is V rounded to 40 bits
    // wherever V's low 13 bits are not 0FFF, which lies in the window below;
    // its low 13 bits are 0..3 just where V's are 0FFF..1002.
    const __m256i up = _mm256_add_epi64(bits, _mm256_set1_epi64x(0x1001));
    const __m256i near_halfway =
        _mm256_cmpeq_epi64(_mm256_and_si256(up, _mm256_set1_epi64x(0x1FFC)), _mm256_setzero_si256());
    const __m256d rounded_up_to_power =
        _mm256_andnot_pd(_mm256_cmp_pd(lo, _mm256_setzero_pd(), _CMP_EQ_OQ),
                         _mm256_cmp_pd(_mm256_and_pd(hi, _mm256_castsi256_pd(_mm256_set1_epi64x(0x800F'FFFF'FFFF'FFFFLL))),
                                       _mm256_setzero_pd(), _CMP_EQ_OQ));
    return {_mm256_castsi256_pd(_mm256_and_si256(up, _mm256_set1_epi64x(~0x1FFFLL))),
            _mm256_or_pd(_mm256_castsi256_pd(near_halfway), rounded_up_to_power), hi, lo, bits};
}

// The second part: near a halfway point, v is often exact: x*a = hi (lo =
// 0) and s + hi without error (Knuth's two-sum). Then D = v = V, and V is
// rounded to 40 bits as the x87 rounds, ties to even; such lanes are sure.
__attribute__((target("avx2,fma"), always_inline)) inline Rounded40 ResolveExact(const QuickRounded40& q, __m256d s) {
    const __m256d t = _mm256_add_pd(s, q.hi);
    const __m256d z = _mm256_sub_pd(t, s);
    const __m256d error = _mm256_add_pd(_mm256_sub_pd(s, _mm256_sub_pd(t, z)), _mm256_sub_pd(q.hi, z));
    const __m256d exact = _mm256_and_pd(_mm256_cmp_pd(q.lo, _mm256_setzero_pd(), _CMP_EQ_OQ),
                                        _mm256_cmp_pd(error, _mm256_setzero_pd(), _CMP_EQ_OQ));
    const __m256i even = _mm256_and_si256(_mm256_srli_epi64(q.bits, 13), _mm256_set1_epi64x(1));
    const __m256d to_even = _mm256_castsi256_pd(_mm256_and_si256(
        _mm256_add_epi64(_mm256_add_epi64(q.bits, _mm256_set1_epi64x(0xFFF)), even), _mm256_set1_epi64x(~0x1FFFLL)));
    return {_mm256_blendv_pd(q.value, to_even, exact), _mm256_andnot_pd(exact, q.unsure)};
}

__attribute__((target("avx2,fma"), always_inline)) inline Rounded40 SumOfProduct40(__m256d s, __m256d x,
                                                                                    __m256d a) {
    const QuickRounded40 q = SumOfProduct40Quick(s, x, a);
    if (__builtin_expect(_mm256_movemask_pd(q.unsure) != 0, 0)) return ResolveExact(q, s);
    return {q.value, q.unsure};
}

// x[q] - m*p[q] for q = 0..3 (m: the negated multiplier, m87 the
// multiplier), stored as the plain loop stores them, none of them beyond
// the largest Real48 (the caller's bound); unless `all`, only the lanes set
// in `lanes`. The lanes clear in `keep` (keep_bits their mask) store 0
// instead. Lanes that are not sure are done again on the x87.
__attribute__((target("avx2,fma"), always_inline)) inline void UpdateFour(double* x, const double* p, __m256d m,
                                                                          long double m87, __m256i lanes, bool all,
                                                                          __m256d keep, int keep_bits) {
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFF'FFFF'FFFF'FFFFLL));
    const __m256d old = all ? _mm256_loadu_pd(x) : _mm256_maskload_pd(x, lanes);
    const __m256d pivot = all ? _mm256_loadu_pd(p) : _mm256_maskload_pd(p, lanes);
    const QuickRounded40 q = SumOfProduct40Quick(old, m, pivot);
    const int wanted = (all ? 0xF : _mm256_movemask_pd(_mm256_castsi256_pd(lanes))) & keep_bits;
    const bool sure = (_mm256_movemask_pd(q.unsure) & wanted) == 0;
    const Rounded40 r = __builtin_expect(sure, 1) ? Rounded40{q.value, q.unsure} : ResolveExact(q, old);
    const __m256d tiny = _mm256_cmp_pd(_mm256_and_pd(r.value, magnitude), _mm256_set1_pd(0x1p-128), _CMP_LT_OQ);
    const __m256d result = _mm256_and_pd(keep, _mm256_andnot_pd(tiny, r.value));
    if (all)
        _mm256_storeu_pd(x, result);
    else
        _mm256_maskstore_pd(x, lanes, result);
    if (__builtin_expect(sure, 1)) return;
    const int unsure = _mm256_movemask_pd(r.unsure) & wanted;
    alignas(32) double was[4], pivots[4];
    _mm256_store_pd(was, old);
    _mm256_store_pd(pivots, pivot);
    for (int k = 0; k < 4; ++k)
        if (unsure >> k & 1) x[k] = DifferenceInRange(was[k], m87, pivots[k]).ToDouble();
}

// The lanes (all bits set) whose value, rounded to 40 bits, a store would
// not keep: beyond the largest Real48, or not 0 but below the smallest (a
// Real48 is 0 or has an exponent field of 895..1149).
__attribute__((target("avx2,fma"), always_inline)) inline __m256i OutsideReal48(__m256d v) {
    const __m256i m = _mm256_and_si256(_mm256_castpd_si256(v), _mm256_set1_epi64x(0x7FFF'FFFF'FFFF'FFFFLL));
    const __m256i offset = _mm256_sub_epi64(m, _mm256_set1_epi64x(895LL << 52));
    const __m256i outside =
        _mm256_or_si256(_mm256_cmpgt_epi64(_mm256_setzero_si256(), offset),
                        _mm256_cmpgt_epi64(offset, _mm256_set1_epi64x(((1150LL - 895LL) << 52) - 1)));
    return _mm256_andnot_si256(_mm256_cmpeq_epi64(m, _mm256_setzero_si256()), outside);
}

// The two stored values solution[2c], solution[2c + 1] in the low lanes,
// each loaded alone: they were stored one by one, just before.
__attribute__((target("avx2,fma"), always_inline)) inline __m128d PairAt(const double* solution, unsigned c) {
    return _mm_loadh_pd(_mm_load_sd(solution + 2 * c), solution + 2 * c + 1);
}

// The running sums of the back substitution for the rows of a batch, each
// sum over q of solution[cols[q]] * row[cols[q]] (solution: the pairs of
// the two load cases), each step rounded to 40 bits; two rows in a
// register. Rows order[0 .. size-1], by decreasing length; sums[2k],
// sums[2k + 1] the sums of row order[k], with room for one more row;
// bad[k] set when a step of row order[k] was not sure or a sum left the
// range of a Real48: the row must then be done on the x87. Each pair of rows is summed to its end in
// registers, and the pairs, which do not depend on each other, overlap in
// the processor.
__attribute__((target("avx2,fma"))) void SumBatchFma(const double* matrix, const double* solution,
                                                     const int* order, const unsigned char (*upper)[MaxEq],
                                                     const int* upper_count, int size, double* sums, bool* bad) {
    for (int k = 0; k < size; k += 2) {
        const int i0 = order[k];
        const bool two = k + 1 < size;
        const int i1 = two ? order[k + 1] : i0;
        const int n0 = upper_count[i0], n1 = two ? upper_count[i1] : 0;  // n1 <= n0
        const double* const row0 = matrix + (i0 - 1) * MaxEq;
        const double* const row1 = matrix + (i1 - 1) * MaxEq;
        const unsigned char* const cols0 = upper[i0];
        const unsigned char* const cols1 = upper[i1];
        __m256d s = _mm256_setzero_pd();
        __m256i lanes = _mm256_setzero_si256();
        int q = 0;
        for (; q < n1; ++q) {
            const unsigned c0 = cols0[q], c1 = cols1[q];
            const __m256d x = _mm256_insertf128_pd(_mm256_castpd128_pd256(PairAt(solution, c0)), PairAt(solution, c1), 1);
            const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_set1_pd(row0[c0])), _mm_set1_pd(row1[c1]), 1);
            const Rounded40 r = SumOfProduct40(s, x, a);
            s = r.value;
            lanes = _mm256_or_si256(lanes, _mm256_or_si256(_mm256_castpd_si256(r.unsure), OutsideReal48(s)));
        }
        for (; q < n0; ++q) {
            const unsigned c0 = cols0[q];
            const Rounded40 r = SumOfProduct40(s, _mm256_zextpd128_pd256(PairAt(solution, c0)),
                                               _mm256_zextpd128_pd256(_mm_set1_pd(row0[c0])));
            s = r.value;
            lanes = _mm256_or_si256(lanes, _mm256_or_si256(_mm256_castpd_si256(r.unsure), OutsideReal48(s)));
        }
        _mm256_storeu_pd(sums + 2 * k, s);
        const int mask = _mm256_movemask_pd(_mm256_castsi256_pd(lanes));
        bad[k] = (mask & 3) != 0;
        if (two) bad[k + 1] = (mask & 0xC) != 0;
    }
}

// Rows rows[from .. nr-1] of step i, as the plain loop does them: column i
// cleared; unless the multiplier mult[k] is 0, the row's entries right of
// the diagonal updated (UpdateRowInRange) and then its two right-hand
// sides. Stops after a row whose right-hand sides must be done on the x87
// (a store would not keep one of them, or one is not sure), which then
// raises where the plain loop raises, and returns that row's k; nr when
// all are done. matrix and solution are A(1, 1) and S(1, 1).
//
// The pivot row's entries right of the diagonal are 0 outside columns
// first+1 .. first+span (first counted from 0), and x - m*0 gives x back,
// which is stored again as in the plain loop. Left of column i both rows
// hold 0, and 0 - m*0 is 0. So the columns are widened to the groups of
// four columns 1-4, 5-8, ... that hold them, within 1 .. n, the group that
// holds column i storing 0 there. Every step reading and writing a row in
// the same groups lets the processor hand a stored group straight to the
// next step's load of it, which it cannot do for a load that straddles two
// stores.
__attribute__((target("avx2,fma"))) int UpdateRowsFma(double* matrix, double* solution, int i, int n,
                                                      const unsigned char* rows, const double* mult, int from,
                                                      int nr, int first, int span) {
    static_assert(sizeof(Real48) == sizeof(double));
    const double* const pivot = matrix + (i - 1) * MaxEq;
    const __m256d pivot_rhs = _mm256_zextpd128_pd256(PairAt(solution, i - 1));
    const __m256i lane_index = _mm256_setr_epi64x(0, 1, 2, 3);
    const int start = span != 0 ? first & ~3 : 0;
    const int end = span != 0 ? (first + span + 3) & ~3 : 0;
    // The last group may reach past column n: its lanes inside the system.
    const bool whole_last = end <= n;
    const __m256i last_lanes = _mm256_cmpgt_epi64(_mm256_set1_epi64x(n - (end - 4)), lane_index);
    // The group that holds column i (offset i - 1), if it is updated.
    const bool covers_diagonal = start <= i - 1 && span != 0;
    const __m256d keep_first = _mm256_castsi256_pd(
        _mm256_xor_si256(_mm256_cmpeq_epi64(_mm256_set1_epi64x(i - 1 - start), lane_index),
                         _mm256_set1_epi64x(-1)));
    const int keep_first_bits = covers_diagonal ? 0xF & ~(1 << (i - 1 - start)) : 0xF;
    const __m256d keep_all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    for (int k = from; k < nr; ++k) {
        double* const row = matrix + (rows[k] - 1) * MaxEq;
        const double m = mult[k];
        if (m == 0 || !covers_diagonal) row[i - 1] = 0;
        if (m == 0) continue;
        const __m256d vm = _mm256_set1_pd(-m);
        int q = start;
        if (covers_diagonal) {
            const bool all = q + 4 < end || whole_last;
            UpdateFour(row + q, pivot + q, vm, m, last_lanes, all, keep_first, keep_first_bits);
            q += 4;
        }
        for (; q + 4 < end; q += 4) UpdateFour(row + q, pivot + q, vm, m, last_lanes, true, keep_all, 0xF);
        if (q < end) UpdateFour(row + q, pivot + q, vm, m, last_lanes, whole_last, keep_all, 0xF);
        double* const rhs = solution + 2 * (rows[k] - 1);
        const Rounded40 r = SumOfProduct40(_mm256_zextpd128_pd256(PairAt(rhs, 0)), vm, pivot_rhs);
        const __m256i bad = _mm256_or_si256(_mm256_castpd_si256(r.unsure), OutsideReal48(r.value));
        if (__builtin_expect((_mm256_movemask_pd(_mm256_castsi256_pd(bad)) & 3) != 0, 0)) return k;
        _mm_storel_pd(rhs, _mm256_castpd256_pd128(r.value));
        _mm_storeh_pd(rhs + 1, _mm256_castpd256_pd128(r.value));
    }
    return nr;
}
#else
// Elsewhere (WebAssembly) no AVX unit: the plain loops alone.
const bool fma_present = false;
bool fma_in_use = false;
void SumBatchFma(const double*, const double*, const int*, const unsigned char (*)[MaxEq], const int*, int, double*,
                 bool*) {
    __builtin_unreachable();
}
int UpdateRowsFma(double*, double*, int, int, const unsigned char*, const double*, int, int, int, int) {
    __builtin_unreachable();
}
#endif

// PivotTooSmall for stored values, with the ratio rounded in SSE registers
// (store_rounding.h) and compared with the largest double not above 1e-9,
// which is the same test for a ratio that a double holds. A first pivot of 0
// (the division raises) and a ratio that a store would change (0 or raise)
// take the plain test.
const double kPivotThresholdDown = [] {
    const double d = static_cast<double>(kPivotThreshold);
    return d > kPivotThreshold ? std::nextafter(d, 0.0) : d;
}();

inline bool PivotTooSmallFast(const Real48& pivot, const Real48& first) {
    const double f = std::fabs(first.ToDouble());
    if (__builtin_expect(f == 0, 0)) return PivotTooSmall(pivot, first);
    const double ratio = store_rounding::Quotient40(std::fabs(pivot.ToDouble()), f);
    if (__builtin_expect(store_rounding::StoreWouldChange(ratio), 0)) return PivotTooSmall(pivot, first);
    return ratio <= kPivotThresholdDown;
}

// ------------------------------------------------- one step, and the whole run
//
// The dynamic elimination below finds each step's rows and columns in bit
// sets as it goes; a replay of a plan takes them from a list made by an
// earlier solve. Both do each step's arithmetic here.

using RowList = unsigned char;  // row numbers 1..MaxEq

// Step i with its pivot in place: the multipliers of rows[0 .. nr-1] into
// mult, then each row updated by the pivot row, whose entries right of the
// diagonal are 0 outside the columns cols[0 .. nc-1] (counted from 0; any
// superset of its non-zero columns will do), and the right-hand sides.
// `rows_in_range`: no new entry can reach the largest Real48.
inline void EliminateRows(TrussData& t, int i, int n, const RowList* rows, int nr, const unsigned char* cols,
                          int nc, bool rows_in_range, double* mult) {
    auto A = [](int r, int c) -> Real48& { return EqMatrix.Unchecked(r).Unchecked(c); };
    auto S = [&t](int r, int j) -> Real48& { return t.Solution.Unchecked(r).Unchecked(j); };

    // Doubles (they hold the stored values exactly): long doubles would
    // be saved and restored in the slow 80-bit form around each call.
    const double pivot = A(i, i).ToDouble();
    const double s1 = S(i, 1).ToDouble(), s2 = S(i, 2).ToDouble();
    const Real48* const pivot_values = &A(i, 1);

    // The multipliers; nothing is stored yet. |a| <= |pivot|: the
    // quotient is at most 1 and cannot raise. A row that holds 0 in the
    // pivot column has nothing to do (the plain loop stores 0 over 0).
    for (int k = 0; k < nr; ++k) {
        const double a = A(rows[k], i).ToDouble();
        const double m = a == 0 ? 0 : store_rounding::Quotient40(a, pivot);
        mult[k] = store_rounding::StoreWouldChange(m) ? 0 : m;  // below the smallest Real48
    }

    if (rows_in_range && fma_in_use) {
        const int first = nc != 0 ? cols[0] : 0, span = nc != 0 ? cols[nc - 1] - cols[0] + 1 : 0;
        double* const matrix = reinterpret_cast<double*>(&A(1, 1));
        double* const solution = reinterpret_cast<double*>(&S(1, 1));
        for (int k = UpdateRowsFma(matrix, solution, i, n, rows, mult, 0, nr, first, span); k < nr;
             k = UpdateRowsFma(matrix, solution, i, n, rows, mult, k + 1, nr, first, span)) {
            const long double m = mult[k];
            if (s1 != 0) S(rows[k], 1) = S(rows[k], 1) - m * s1;
            if (s2 != 0) S(rows[k], 2) = S(rows[k], 2) - m * s2;
        }
        return;
    }
    for (int k = 0; k < nr; ++k) {
        const int r = rows[k];
        const double m = mult[k];
        A(r, i) = Real48();
        if (m == 0) continue;
        if (rows_in_range)
            UpdateRowInRange(&A(r, 1), pivot_values, cols, nc, m);
        else
            UpdateRow(&A(r, 1), pivot_values, cols, nc, m);
        if (s1 != 0) S(r, 1) = S(r, 1) - static_cast<long double>(m) * s1;
        if (s2 != 0) S(r, 2) = S(r, 2) - static_cast<long double>(m) * s2;
    }
}

// Above the magnitude of every entry of a system whose non-zeros lie in
// the pattern.
double EntryBound(int n, const EqPattern& pattern) {
    if (pattern.largest >= 0) return pattern.largest;
    const IndexSet columns = IndexSet::From(1) & ~IndexSet::From(n + 1);
    double bound = 0;
    for (int r = 1; r <= n; ++r) {
        const IndexSet row = IndexSet{{pattern.cols[r][0], pattern.cols[r][1]}} & columns;
        ForEach(row, [&](int c) { bound = std::max(bound, std::fabs(EqMatrix.Unchecked(r).Unchecked(c).ToDouble())); });
    }
    return bound;
}

// The next bound, after a step: |x - m*p| <= |x| + |p| for |m| <= 1, and
// the three roundings add less than 2^-38 of it; exchanges and zeros
// change no bound. While it is under 2^126, no difference can reach the
// largest Real48 and only the smallest needs a look.
constexpr double kBoundGrowth = 2.001;
constexpr double kRowsInRange = 0x1p125;

// upper[i][0 .. upper_count[i]-1]: columns right of the diagonal, counted
// from 0 and in increasing order, outside which row i of the triangular
// factor is 0. A pivot row never changes after its step, so the list made
// for the elimination also serves the back substitution.
//
// The back substitution goes in batches (see Substitute): batch_top[b],
// batch_bottom[b] for b = 0 .. batches-1, from row n-1 up. The rows of the
// batch topped by row `top` by decreasing length, so that the rows still
// summing at a step are the first ones: order[n-1-top ..], each row's
// place there (counted from the batch's first) in place[row]; longest: the
// length of the batch's first.
struct UpperLists {
    unsigned char upper[MaxEq + 1][MaxEq];
    int upper_count[MaxEq + 1];
    int batches;
    unsigned char batch_top[MaxEq], batch_bottom[MaxEq], batch_longest[MaxEq];
    int order[MaxEq];
    unsigned char place[MaxEq + 1];
};

// The batches of the lists: rows next to each other none of which uses the
// unknown of another (each row's first column right of its diagonal lies
// beyond the batch).
void MakeBatches(UpperLists& lists, int n) {
    const auto& upper = lists.upper;
    const int* const upper_count = lists.upper_count;
    lists.batches = 0;
    for (int top = n - 1; top >= 1;) {
        int bottom = top;
        while (bottom > 1 && (upper_count[bottom - 1] == 0 || upper[bottom - 1][0] + 1 > top)) --bottom;
        // Counting sort by decreasing length.
        int by_length[MaxEq + 1] = {};
        int longest = 0;
        for (int i = bottom; i <= top; ++i) {
            ++by_length[upper_count[i]];
            if (upper_count[i] > longest) longest = upper_count[i];
        }
        for (int len = longest, start = 0; len >= 0; --len) {
            const int count = by_length[len];
            by_length[len] = start;
            start += count;
        }
        int* const order = lists.order + (n - 1 - top);
        for (int i = top; i >= bottom; --i) {
            const int k = by_length[upper_count[i]]++;
            order[k] = i;
            lists.place[i] = static_cast<unsigned char>(k);
        }
        const int b = lists.batches++;
        lists.batch_top[b] = static_cast<unsigned char>(top);
        lists.batch_bottom[b] = static_cast<unsigned char>(bottom);
        lists.batch_longest[b] = static_cast<unsigned char>(longest);
        top = bottom - 1;
    }
}

// The state of the dynamic elimination between steps.
struct SparseState {
    IndexSet row_set[MaxEq + 1];           // columns that may be non-zero in the row
    IndexSet by_lead[IndexSet::kNone + 1];  // rows by their lead
    double bound = 0;                       // above the magnitude of every entry
};

void StateFromPattern(SparseState& s, int n, const EqPattern& pattern) {
    const IndexSet columns = IndexSet::From(1) & ~IndexSet::From(n + 1);
    for (int r = 1; r <= n; ++r) {
        s.row_set[r] = IndexSet{{pattern.cols[r][0], pattern.cols[r][1]}} & columns;
        s.by_lead[s.row_set[r].First()].Add(r);
    }
    s.bound = EntryBound(n, pattern);
}

// The state before step i, read from the tables themselves: rows i..n hold
// 0 left of column i.
void StateFromTables(SparseState& s, int n, int i) {
    s.bound = 0;
    for (int r = i; r <= n; ++r) {
        for (int c = i; c <= n; ++c) {
            const double v = std::fabs(EqMatrix.Unchecked(r).Unchecked(c).ToDouble());
            if (v != 0) s.row_set[r].Add(c);
            s.bound = std::max(s.bound, v);
        }
        if (r > i) s.by_lead[s.row_set[r].First()].Add(r);
    }
}

// ------------------------------------------------------------------- plans
//
// Which rows take part in each step and which columns each pivot row may
// fill depend on the values only through the choice of pivots: given where
// the system's non-zeros are and which row each step exchanges, a superset
// of them follows from the positions alone (a row of a step takes on every
// column its pivot row may hold, whatever its multiplier). A plan keeps
// these lists, made once, and a later solve of a system with the same
// non-zeros follows it instead of keeping bit sets, so long as each step's
// pivot search, over the plan's rows, picks the row the plan names. The
// search looks at every row that may hold a non-zero in the column (the
// lists are a superset), so it picks what the plain loop picks; entries
// that are 0 for these values cost only a look, as in the dynamic way. At
// the first step whose pivot differs, the elimination goes on the dynamic
// way from the tables as they stand, which are what the plain loop holds
// at that point, and the plan is dropped: the next solve of such a system
// makes a new one. A plan is made by the dynamic way itself, run on sets
// that only the positions decide. It is a matter of speed only: every
// solve computes every value afresh.
struct EliminationPlan {
    int n = 0;  // 0: not in use
    std::uint64_t key[MaxEq + 1][2];
    unsigned char pivot[MaxEq + 1];        // step i: the row exchanged with row i, 0 for none
    unsigned char swap_last[MaxEq + 1];    // step i: the last column the exchange covers
    unsigned short row_begin[MaxEq + 1];   // step i's rows: rows[row_begin[i] .. row_begin[i + 1] - 1]
    RowList rows[MaxEq * MaxEq];
    UpperLists lists;
};

// The plans of the last few systems (a window that redraws one truss, a
// batch of files of one shape, a user who flips between two): not allocated,
// one set per thread.
constexpr int kPlans = 4;
struct PlanCache {
    EliminationPlan plan[kPlans];
    int next = 0;  // the one to replace next
};
PlanCache& Plans() {
    thread_local PlanCache cache;
    return cache;
}
thread_local PlanCounts plan_counts;

// The slot for a new plan of a system with these non-zeros, marked unused
// until the plan is whole.
EliminationPlan& NewPlan(int n, const EqPattern& pattern) {
    PlanCache& cache = Plans();
    EliminationPlan& plan = cache.plan[cache.next];
    cache.next = (cache.next + 1) % kPlans;
    plan.n = 0;
    std::memcpy(plan.key[1], pattern.cols[1], n * sizeof pattern.cols[1]);
    return plan;
}

bool SameKey(const EliminationPlan& plan, int n, const EqPattern& pattern) {
    return plan.n == n && std::memcmp(plan.key[1], pattern.cols[1], n * sizeof pattern.cols[1]) == 0;
}

EliminationPlan* FindPlan(int n, const EqPattern& pattern) {
    for (EliminationPlan& plan : Plans().plan)
        if (SameKey(plan, n, pattern)) return &plan;
    return nullptr;
}

// Steps start .. n-1 with the rows and columns found as they go. With
// `record`, a run from step 1 on the pattern's sets, every row of a step
// takes on its pivot row's set whatever its multiplier, and every column
// in a pivot row's set is listed, so that only the positions and the
// pivots decide them; each step's lists go into the plan, whose own lists
// are `lists`.
GaussResult EliminateDynamic(TrussData& t, int n, int start, SparseState& s, UpperLists& lists,
                             EliminationPlan* record) {
    auto A = [](int r, int c) -> Real48& { return EqMatrix.Unchecked(r).Unchecked(c); };
    auto S = [&t](int r, int j) -> Real48& { return t.Solution.Unchecked(r).Unchecked(j); };
    IndexSet* const row_set = s.row_set;

    for (int i = start; i <= n - 1; ++i) {
        const IndexSet below = IndexSet::From(i + 1);
        // The rows of this step, with the pivot search on the way.
        RowList rows[MaxEq];
        int nr = 0;
        std::uint64_t largest = MagnitudeBits(A(i, i));
        int pivot_row = 0;
        ForEach(s.by_lead[i] & below, [&](int r) {
            rows[nr++] = static_cast<RowList>(r);
            const std::uint64_t mag = MagnitudeBits(A(r, i));
            if (mag > largest) {
                largest = mag;
                pivot_row = r;
            }
        });
        if (record != nullptr) {
            record->row_begin[i + 1] = static_cast<unsigned short>(record->row_begin[i] + nr);
            std::memcpy(record->rows + record->row_begin[i], rows, nr);
            record->pivot[i] = static_cast<unsigned char>(pivot_row);
        }
        if (pivot_row != 0) {
            const int p = pivot_row;
            // Where both rows hold 0 the exchange changes nothing: from
            // column i to the last one either row may hold.
            const IndexSet either = (row_set[i] | row_set[p]) & IndexSet::From(i);
            const int last = either.Last();
            if (record != nullptr) record->swap_last[i] = static_cast<unsigned char>(last);
            SwapRange(&A(i, i), &A(p, i), last - i + 1);
            for (int j = 1; j <= 2; ++j) std::swap(S(i, j), S(p, j));
            std::swap(row_set[i], row_set[p]);
            // Row p now holds what row i held. It stays among the rows of
            // this step, also when it holds 0 in column i.
        }
        if (PivotTooSmallFast(A(i, i), A(1, 1))) return {false, i};

        // The pivot row's non-zero columns, exactly unless recording; its
        // set stays as it is, for the rows it fills.
        unsigned char* cols = lists.upper[i];
        int nc = 0;
        const IndexSet pivot_set = row_set[i] & below;
        ForEach(pivot_set, [&](int c) {
            cols[nc] = static_cast<unsigned char>(c - 1);
            nc += record != nullptr || MagnitudeBits(A(i, c)) != 0;
        });
        lists.upper_count[i] = nc;

        double mult[MaxEq];
        EliminateRows(t, i, n, rows, nr, cols, nc, s.bound < kRowsInRange, mult);
        for (int k = 0; k < nr; ++k) {
            const int r = rows[k];
            if (mult[k] != 0 || record != nullptr) row_set[r] = row_set[r] | pivot_set;
            s.by_lead[(row_set[r] & below).First()].Add(r);
        }
        s.bound *= kBoundGrowth;
    }
    return {};
}

// Follows the plan through steps 1 .. n-1. Returns the step whose pivot
// differs from the plan's, before anything of that step is done, or 0 when
// all were done (`result` then tells whether a pivot was too small).
int Replay(TrussData& t, int n, const EliminationPlan& plan, const EqPattern& pattern, GaussResult& result) {
    auto A = [](int r, int c) -> Real48& { return EqMatrix.Unchecked(r).Unchecked(c); };
    auto S = [&t](int r, int j) -> Real48& { return t.Solution.Unchecked(r).Unchecked(j); };
    double bound = EntryBound(n, pattern);
    for (int i = 1; i <= n - 1; ++i) {
        const RowList* const rows = plan.rows + plan.row_begin[i];
        const int nr = plan.row_begin[i + 1] - plan.row_begin[i];
        std::uint64_t largest = MagnitudeBits(A(i, i));
        int pivot_row = 0;
        for (int k = 0; k < nr; ++k) {
            const std::uint64_t mag = MagnitudeBits(A(rows[k], i));
            if (mag > largest) {
                largest = mag;
                pivot_row = rows[k];
            }
        }
        if (pivot_row != plan.pivot[i]) return i;
        if (pivot_row != 0) {
            SwapRange(&A(i, i), &A(pivot_row, i), plan.swap_last[i] - i + 1);
            for (int j = 1; j <= 2; ++j) std::swap(S(i, j), S(pivot_row, j));
        }
        if (PivotTooSmallFast(A(i, i), A(1, 1))) {
            result = {false, i};
            return 0;
        }
        double mult[MaxEq];
        EliminateRows(t, i, n, rows, nr, plan.lists.upper[i], plan.lists.upper_count[i], bound < kRowsInRange,
                      mult);
        bound *= kBoundGrowth;
    }
    result = {};
    return 0;
}

// After the steps: the last pivot's test, then the back substitution.
GaussResult Substitute(TrussData& t, int n, const UpperLists& lists) {
    auto A = [](int r, int c) -> Real48& { return EqMatrix.Unchecked(r).Unchecked(c); };
    auto S = [&t](int r, int j) -> Real48& { return t.Solution.Unchecked(r).Unchecked(j); };
    const auto& upper = lists.upper;
    const int* const upper_count = lists.upper_count;
    if (PivotTooSmallFast(A(n, n), A(1, 1))) return {false, n};

    for (int j = 1; j <= 2; ++j) S(n, j) = Div(S(n, j), A(n, n));

    // The back substitution. Each running sum is a chain of dependent
    // roundings, and chains that do not depend on each other run side by
    // side: the two load cases of a row, and the rows of a batch: rows next
    // to each other none of which uses the unknown of another (each row's
    // first column right of its diagonal lies beyond the batch). The range of
    // the sums is checked beside the chains rather than in them: while no
    // sum leaves the range, the chains hold what the stored sums would. Only
    // the rows' own stores change a table, and they are made row after row
    // in the plain loop's order. Should a sum leave the range, the batch is
    // done again the plain way, which makes the sum 0 or raises at the very
    // store the plain loop raises at.
    auto plain_row = [&](int i) {
        const unsigned char* cols = upper[i];
        const int nc = upper_count[i];
        for (int j = 1; j <= 2; ++j) {
            Real48 s = 0;
            for (int q = 0; q < nc; ++q) s = s + S(cols[q] + 1, j) * A(i, cols[q] + 1);
            S(i, j) = Div(S(i, j) - s, A(i, i));
        }
    };
    // sums[2k], sums[2k + 1]: the two sums of the k-th row being summed;
    // zeros after them, so that a check may run past the end.
    alignas(32) double sums[2 * MaxEq + 4];
    static_assert(sizeof(t.Solution) == 2 * MaxEq * sizeof(double) && sizeof(EqMatrix[1]) == MaxEq * sizeof(double));
    const double* const solution = reinterpret_cast<const double*>(&S(1, 1));
    for (int b = 0; b < lists.batches; ++b) {
        const int top = lists.batch_top[b], bottom = lists.batch_bottom[b];
        const int size = top - bottom + 1;

        if (size == 1 && !fma_in_use) {
            const unsigned char* cols = upper[top];
            const int nc = upper_count[top];
            const Real48* const row = &A(top, 1);
            alignas(16) double seen[2 * MaxEq + 4];
            long double s1 = 0, s2 = 0;
            for (int q = 0; q < nc; ++q) {
                const unsigned c = cols[q];
                const long double a = row[c];
                s1 = real48_detail::Split40(s1 + S(c + 1, 1) * a);
                s2 = real48_detail::Split40(s2 + S(c + 1, 2) * a);
                seen[2 * q] = static_cast<double>(s1);
                seen[2 * q + 1] = static_cast<double>(s2);
            }
            seen[2 * nc] = seen[2 * nc + 1] = 0;
            if (__builtin_expect(AnyStoreWouldChange(seen, (nc + 1) / 2 * 4), 0)) {
                plain_row(top);
            } else {
                const long double diagonal = A(top, top);
                S(top, 1) = Div(S(top, 1) - s1, diagonal);
                S(top, 2) = Div(S(top, 2) - s2, diagonal);
            }
            continue;
        }

        const int longest = lists.batch_longest[b];
        const int* const order = lists.order + (n - 1 - top);
        const unsigned char* const place = lists.place;
        if (fma_in_use) {
            bool bad[MaxEq];
            SumBatchFma(reinterpret_cast<const double*>(&A(1, 1)), solution, order, upper, upper_count, size, sums,
                        bad);
            for (int i = top; i >= bottom; --i) {
                const int k = place[i];
                if (__builtin_expect(bad[k], 0)) {
                    plain_row(i);
                    continue;
                }
                const long double diagonal = A(i, i);
                S(i, 1) = Div(S(i, 1) - static_cast<long double>(sums[2 * k]), diagonal);
                S(i, 2) = Div(S(i, 2) - static_cast<long double>(sums[2 * k + 1]), diagonal);
            }
            continue;
        }

        for (int k = 0; k < 2 * size + 4; ++k) sums[k] = 0;
        bool out_of_range = false;
        int active = size;
        for (int q = 0; q < longest; ++q) {
            while (upper_count[order[active - 1]] <= q) --active;
            for (int k = 0; k < active; ++k) {
                const int i = order[k];
                const unsigned c = upper[i][q];
                const long double a = A(i, c + 1);
                sums[2 * k] = static_cast<double>(real48_detail::Split40(sums[2 * k] + S(c + 1, 1) * a));
                sums[2 * k + 1] = static_cast<double>(real48_detail::Split40(sums[2 * k + 1] + S(c + 1, 2) * a));
            }
            out_of_range |= AnyStoreWouldChange(sums, (active + 1) / 2 * 4);
        }
        if (__builtin_expect(out_of_range, 0)) {
            for (int i = top; i >= bottom; --i) plain_row(i);
        } else {
            for (int i = top; i >= bottom; --i) {
                const int k = place[i];
                const long double diagonal = A(i, i);
                S(i, 1) = Div(S(i, 1) - static_cast<long double>(sums[2 * k]), diagonal);
                S(i, 2) = Div(S(i, 2) - static_cast<long double>(sums[2 * k + 1]), diagonal);
            }
        }
    }
    return {};
}

GaussResult SolveSparse(TrussData& t, int n, const EqPattern& pattern) {
    SparseState state;
    if (EliminationPlan* plan = FindPlan(n, pattern)) {
        ++plan_counts.taken;
        GaussResult result;
        const int start = Replay(t, n, *plan, pattern, result);
        if (start == 0) return result.solved ? Substitute(t, n, plan->lists) : result;
        // The pivots differ from step `start` on: the steps before it were
        // the plan's.
        ++plan_counts.left;
        UpperLists lists;
        for (int i = 1; i < start; ++i) {
            lists.upper_count[i] = plan->lists.upper_count[i];
            std::memcpy(lists.upper[i], plan->lists.upper[i], plan->lists.upper_count[i]);
        }
        plan->n = 0;
        StateFromTables(state, n, start);
        result = EliminateDynamic(t, n, start, state, lists, nullptr);
        if (!result.solved) return result;
        MakeBatches(lists, n);
        return Substitute(t, n, lists);
    }
    EliminationPlan& plan = NewPlan(n, pattern);
    plan.row_begin[1] = 0;
    StateFromPattern(state, n, pattern);
    const GaussResult result = EliminateDynamic(t, n, 1, state, plan.lists, &plan);
    if (!result.solved) return result;
    MakeBatches(plan.lists, n);
    plan.n = n;
    return Substitute(t, n, plan.lists);
}

// Where the non-zeros of a system handed over without a pattern are.
void FindPattern(int n, EqPattern& pattern) {
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c)
            if (MagnitudeBits(EqMatrix.Unchecked(r).Unchecked(c)) != 0) pattern.Add(r, c);
}

}  // namespace

PlanCounts PlanCountsSoFar() { return plan_counts; }

bool UseFusedMultiplyAdd(bool use) {
    fma_in_use = use && fma_present;
    return fma_in_use;
}

GaussResult GaussSolve(TrussData& t, bool skip_zero_rows) {
    const int n = t.EqCount;
    if (n < 1 || n > MaxEq) RaiseRangeCheck();
    if (!skip_zero_rows) return SolvePlain(t, n);
    EqPattern pattern;
    FindPattern(n, pattern);
    return SolveSparse(t, n, pattern);
}

GaussResult GaussSolve(TrussData& t, const EqPattern& pattern) {
    const int n = t.EqCount;
    if (n < 1 || n > MaxEq) RaiseRangeCheck();
    return SolveSparse(t, n, pattern);
}

}  // namespace gorva
