#include "analysis/solve.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "analysis/gauss.h"
#include "analysis/store_rounding.h"
#include "rtl/errors.h"

namespace gorva {

namespace {

constexpr int kGround = -1;  // the ground end of a support rod owns no equations

struct Bar {
    int Node1 = 0;
    int Node2 = 0;
    Real48 Dx;
    Real48 Dy;
};

bool NodeInTruss(int node, int n) { return node >= 1 && node <= 2 * n + 2; }

[[noreturn]] void RaiseBadNode(const std::string& what, int node, int n) {
    throw RunError(what + " стоит в узле " + std::to_string(node) +
                   ", а узлы фермы нумеруются от 1 до " + std::to_string(2 * n + 2) + ".");
}

// Every node number must address the truss's own rows before anything is
// written: a load at node 50 of a 10-panel truss would otherwise land in
// rows inside the capacity but outside the system and silently vanish.
// The texts are built only on failure: a solve allocates nothing.
void CheckNodes(const TrussData& t) {
    if (t.N < 1 || t.N > MaxPanels || t.EqCount < 1 || t.EqCount > MaxEq) RaiseRangeCheck();
    if (t.Np < 0 || t.Np > MaxLoads) RaiseRangeCheck();
    if (!NodeInTruss(t.SupportA, t.N)) RaiseBadNode("Опора A", t.SupportA, t.N);
    if (!NodeInTruss(t.SupportB, t.N)) RaiseBadNode("Опора B", t.SupportB, t.N);
    for (int k = 1; k <= t.Np; ++k)
        if (!NodeInTruss(t.LoadNode[k], t.N)) RaiseBadNode("Нагрузка " + std::to_string(k), t.LoadNode[k], t.N);
}


using Bars = CheckedArray<Bar, 1, MaxEq>;

// A bar of zero length has no direction: its cosines would be 0/0. The run
// time's error, and on the next line the bar, as the errors of files name
// their file, so that the user knows which to fix. Only a bar of the truss
// can be one: the rods' directions have length 1.
[[noreturn]] void RaiseZeroLength(int k, int n) {
    throw RunError(std::string(kInvalidOpText) + "\nстержень нулевой длины: " + BarName(k, n));
}

// -x for a stored x; a stored value is never -0.
Real48 Negated(const Real48& x) { return x.ToDouble() == 0 ? x : std::bit_cast<Real48>(-x.ToDouble()); }

// The cosine and sine of an angle in degrees, of phi = angle * pi / 180.
struct CosSin {
    long double cos, sin;
};

// The fast way's cosine and sine. The plain way's are the 64-bit values of
// sincosl, which is slow. The double sincos of phi rounded to a double is
// several times faster and lies within kTrigSlack of them: phi moves by at
// most 2^-51 (|phi| < 8), which moves a cosine or sine by as much at most;
// the double function errs by less than one unit in the last place of its
// result (2^-53 for a value up to 1), sincosl by less than two of its own
// (2^-63); 2^-48 is more than six times the sum. A store made from such a
// value is taken only when both ends of the slack give the same Real48 in
// range: every step of the store is a rounding, and rounding never reverses
// the order of two values, so every value between the ends, sincosl's too,
// gives that Real48 as well. When the ends differ, sincosl decides.
//
// Solve follows Solve with the same angles (the loads' -90 degrees, the rod
// at B's 90), so the pair of the last angle seen in each place is kept:
// place k for load k, place 0 for the rod at B. The same angle (a stored
// value: its double holds it) gives the same phi and so the same pair. The
// exact pair is kept as two doubles each, hi = the value rounded to a double
// and lo = the rest (at most 12 bits, exact): hi + lo gives the 64-bit value
// back exactly, without an 80-bit load. The near pair is kept as its
// doubles.
constexpr double kTrigSlack = 0x1p-48;
constexpr long double kNearLimit = 8;  // |phi| below which the slack holds
constexpr int kRodPlace = 0;

struct Direction {
    bool exact;       // cos and sin are sincosl's; otherwise within kTrigSlack
    long double cos, sin;
};
struct KeptDirection {
    double angle;
    bool used, exact;
    double cos_hi, cos_lo, sin_hi, sin_lo;  // lo are 0 for a near pair
};
long double Phi(long double angle) { return angle * kPi / 180; }

KeptDirection& KeptAt(int place) {
    thread_local KeptDirection kept[MaxLoads + 1];
    return kept[place];  // place is 0..Np, checked by the caller
}

Direction FromKept(const KeptDirection& slot) {
    return {slot.exact, static_cast<long double>(slot.cos_hi) + slot.cos_lo,
            static_cast<long double>(slot.sin_hi) + slot.sin_lo};
}

// sincosl's pair for the angle, kept in the place.
__attribute__((noinline)) Direction ExactDirection(int place, double angle) {
    const long double phi = Phi(angle);
    const long double c = std::cos(phi), s = std::sin(phi);
    KeptDirection& slot = KeptAt(place);
    slot = {angle, true, true, static_cast<double>(c), 0, static_cast<double>(s), 0};
    slot.cos_lo = static_cast<double>(c - slot.cos_hi);
    slot.sin_lo = static_cast<double>(s - slot.sin_hi);
    return FromKept(slot);
}

__attribute__((noinline)) Direction NewDirection(int place, double angle) {
    const long double phi = Phi(angle);
    if (!(std::fabs(phi) < kNearLimit)) return ExactDirection(place, angle);
    const double near = static_cast<double>(phi);
    const double c = std::cos(near), s = std::sin(near);
    KeptDirection& slot = KeptAt(place);
    slot = {angle, true, false, c, 0, s, 0};
    return FromKept(slot);
}

__attribute__((always_inline)) inline Direction DirectionOf(int place, const Real48& angle) {
    const double a = angle.ToDouble();
    const KeptDirection& slot = KeptAt(place);
    // Compared as bits: the angles 0 and -0 give the same phi only up to
    // its sign, and sin(-0) is -0.
    if (slot.used && std::bit_cast<std::uint64_t>(slot.angle) == std::bit_cast<std::uint64_t>(a)) return FromKept(slot);
    return NewDirection(place, a);
}

// The Real48 that both ends of the slack around c give for f(c), or false.
template <class F>
__attribute__((always_inline)) inline bool StoreWithin(Real48& out, long double c, F f) {
    const long double low = real48_detail::Split40(f(c - kTrigSlack));
    const long double high = real48_detail::Split40(f(c + kTrigSlack));
    const double d = static_cast<double>(low);
    if (low != high || store_rounding::StoreWouldChange(d)) return false;
    out = std::bit_cast<Real48>(d);
    return true;
}

// Steps 3 and 4 as written: clear the tables, then every column's four
// entries, each a division rounded by its store. The reference that the
// fast way must match bit for bit.
void BuildColumnsPlain(TrussData& t, const Bars& bars, int n) {
    for (int r = 1; r <= n; ++r) {
        auto& row = EqMatrix[r];
        for (int k = 1; k <= n; ++k) row.Unchecked(k) = Real48();
        t.Solution[r][1] = Real48();
        t.Solution[r][2] = Real48();
    }
    for (int k = 1; k <= n; ++k) {
        const Bar& b = bars[k];
        t.BarLength[k] = Sqrt(b.Dx * b.Dx + b.Dy * b.Dy);
        const long double L = t.BarLength[k];
        if (L == 0) RaiseZeroLength(k, t.N);
        if (b.Node1 >= 0) {
            EqMatrix[2 * b.Node1 - 1][k] = Div(-b.Dx, L);
            EqMatrix[2 * b.Node1][k] = Div(-b.Dy, L);
        }
        if (b.Node2 >= 0) {
            EqMatrix[2 * b.Node2 - 1][k] = Div(b.Dx, L);
            EqMatrix[2 * b.Node2][k] = Div(b.Dy, L);
        }
    }
}

// The same tables, and the pattern of the entries that are not 0.
// The bytes of 0 are the Real48 0, and with every column in use the rows
// form one block. -Dx/L is -(Dx/L) exactly and rounding is symmetric, so
// each cosine is divided once, in SSE registers (store_rounding.h). A zero
// length (Dx = Dy = 0) raises before anything of the column but its length
// is stored, as in the plain way; a cosine
// that a store would change (only one below the smallest Real48 can be:
// |Dx| <= L) takes the plain way's division and store.
//
// A slanting bar's length and cosines depend on its two projections alone,
// and most solves follow a solve of the same truss (new loads, a redrawn
// picture): each place keeps the last projections it saw with what they
// gave, compared as bits.
struct KeptBar {
    bool used = false;
    double dx = 0, dy = 0;
    Real48 length, cx, cy;
};

KeptBar& KeptBarAt(int k) {
    thread_local KeptBar kept[MaxEq + 1];
    return kept[k];  // k is 1..n, checked by the caller
}

void BuildColumnsFast(TrussData& t, const Bars& bars, int n, EqPattern& pattern) {
    static_assert(sizeof(EqMatrix) == sizeof(Real48) * MaxEq * MaxEq);
    static_assert(sizeof(t.Solution) == sizeof(Real48) * 2 * MaxEq);
    if (n == MaxEq) {
        std::memset(static_cast<void*>(&EqMatrix), 0, sizeof(EqMatrix));
    } else {
        for (int r = 1; r <= n; ++r) std::memset(static_cast<void*>(&EqMatrix[r][1]), 0, n * sizeof(Real48));
    }
    std::memset(static_cast<void*>(&t.Solution[1][1]), 0, 2 * n * sizeof(Real48));

    auto cosine = [](const Real48& d, long double L) -> Real48 {
        const double c = store_rounding::Quotient40(d.ToDouble(), static_cast<double>(L));
        if (__builtin_expect(store_rounding::StoreWouldChange(c), 0)) return Div(d, L);
        return std::bit_cast<Real48>(c);
    };
    double largest = 0;
    auto put = [&](int r, int k, const Real48& x) {
        EqMatrix[r][k] = x;
        if (x.ToDouble() != 0) pattern.Add(r, k);
    };
    for (int k = 1; k <= n; ++k) {
        const Bar& b = bars[k];
        Real48 cx, cy;
        if (b.Dx.ToDouble() == 0 || b.Dy.ToDouble() == 0) {
            // Along an axis (every post, the rods at A, level chords): the
            // length is the other projection's magnitude, for the square
            // root of a 40-bit value's square, rounded to 64 bits, rounds
            // back to it; the cosines are 0 and 1 or -1. No square root and
            // no division.
            const double d = b.Dx.ToDouble() + b.Dy.ToDouble();  // the one that may not be 0
            t.BarLength[k] = std::bit_cast<Real48>(std::fabs(d));
            if (d == 0) RaiseZeroLength(k, t.N);
            const Real48 unit = std::bit_cast<Real48>(std::copysign(1.0, d));
            cx = b.Dx.ToDouble() == 0 ? Real48() : unit;
            cy = b.Dy.ToDouble() == 0 ? Real48() : unit;
        } else {
            KeptBar& kept = KeptBarAt(k);
            if (!(kept.used && std::bit_cast<std::uint64_t>(kept.dx) == std::bit_cast<std::uint64_t>(b.Dx.ToDouble()) &&
                  std::bit_cast<std::uint64_t>(kept.dy) == std::bit_cast<std::uint64_t>(b.Dy.ToDouble()))) {
                // A sum of squares is never negative, so the checked Sqrt is
                // not needed: the x87 square root itself, without a call
                // through memory.
                long double square = b.Dx * b.Dx + b.Dy * b.Dy;
#if defined(__x86_64__) || defined(__i386__)
                asm("fsqrt" : "+t"(square));
#else
                square = __builtin_sqrtl(square);
#endif
                const Real48 length = square;
                kept = {true, b.Dx.ToDouble(), b.Dy.ToDouble(), length, cosine(b.Dx, length), cosine(b.Dy, length)};
            }
            t.BarLength[k] = kept.length;
            cx = kept.cx;
            cy = kept.cy;
        }
        largest = std::max({largest, std::fabs(cx.ToDouble()), std::fabs(cy.ToDouble())});
        if (b.Node1 >= 0) {
            put(2 * b.Node1 - 1, k, Negated(cx));
            put(2 * b.Node1, k, Negated(cy));
        }
        if (b.Node2 >= 0) {
            put(2 * b.Node2 - 1, k, cx);
            put(2 * b.Node2, k, cy);
        }
    }
    pattern.largest = largest;
}

// Step 8 as written: Delta is stored after every term.
void DeflectionPlain(TrussData& t) {
    t.Delta = 0;
    for (int k = 1; k <= 4 * t.N + 1; ++k)
        t.Delta = t.Delta + t.Solution[k][1] * t.Solution[k][2] * t.BarLength[k];
}

// The running sum is a chain of dependent roundings; its range is checked
// beside the chain rather than in it. While no value leaves the range, the
// chain holds what the stored Delta would; should one leave it, the sum is
// done again the plain way, which raises at the very store the plain way
// raises at, or makes the value 0 as it does.
void DeflectionFast(TrussData& t) {
    long double delta = 0;
    bool out_of_range = false;
    for (int k = 1; k <= 4 * t.N + 1; ++k) {
        delta = real48_detail::Split40(delta + t.Solution[k][1] * t.Solution[k][2] * t.BarLength[k]);
        out_of_range |= store_rounding::StoreWouldChange(static_cast<double>(delta));
    }
    if (__builtin_expect(out_of_range, 0)) return DeflectionPlain(t);
    t.Delta = std::bit_cast<Real48>(static_cast<double>(delta));
}

}  // namespace

int DeflectionNode(int n) { return n <= 3 ? 2 : n / 2; }

namespace {

// Steps 1 to 4: the bars and support rods, then the cleared tables and the
// columns of direction cosines.
void FormSystem(TrussData& t, bool skip_zero_rows, EqPattern& pattern) {
    CheckNodes(t);
    const int N = t.N;
    const int n = t.EqCount;
    CheckedArray<Bar, 1, MaxEq> bars;

    // 1. Support rods.
    const long double alpha = t.SupportAngle * kPi / 180;
    bars[n - 2] = {kGround, t.SupportA, Real48(-1), Real48(0)};
    bars[n - 1] = {kGround, t.SupportA, Real48(0), Real48(-1)};
    if (skip_zero_rows) {
        Direction rod = DirectionOf(kRodPlace, t.SupportAngle);
        Real48 dx, dy;
        if (!rod.exact && !(StoreWithin(dx, rod.cos, [](long double c) { return -c; }) &&
                            StoreWithin(dy, rod.sin, [](long double c) { return -c; })))
            rod = ExactDirection(kRodPlace, t.SupportAngle.ToDouble());
        if (rod.exact) {
            dx = -rod.cos;
            dy = -rod.sin;
        }
        bars[n] = {kGround, t.SupportB, dx, dy};
    } else {
        bars[n] = {kGround, t.SupportB, Real48(-std::cos(alpha)), Real48(-std::sin(alpha))};
    }

    // 2. Bars: lower chords, posts, upper chords, diagonals.
    for (int i = 1; i <= N; ++i) bars[i] = {i, i + 1, t.a[i], t.y[i + 1] - t.y[i]};
    for (int j = 1; j <= N + 1; ++j) bars[N + j] = {j, N + 1 + j, Real48(0), t.h[j]};
    for (int i = 1; i <= N; ++i)
        bars[2 * N + 1 + i] = {N + 1 + i, N + 2 + i, t.a[i],
                               (t.y[i + 1] + t.h[i + 1]) - (t.y[i] + t.h[i])};
    for (int i = 1; i <= N; ++i) {
        if (t.Diag[i] == kBackslash)
            bars[3 * N + 1 + i] = {N + 1 + i, i + 1, t.a[i], t.y[i + 1] - (t.y[i] + t.h[i])};
        else
            bars[3 * N + 1 + i] = {N + 2 + i, i, -t.a[i], t.y[i] - (t.y[i + 1] + t.h[i + 1])};
    }

    // 3. Clear, and 4. Columns: the direction cosines, minus at Node1 and
    // plus at Node2. (n was checked against the capacity above.)
    if (skip_zero_rows)
        BuildColumnsFast(t, bars, n, pattern);
    else
        BuildColumnsPlain(t, bars, n);
}

}  // namespace

void FormEquations(TrussData& t) {
    EqPattern pattern;
    FormSystem(t, true, pattern);
}

void SolveTruss(TrussData& t, bool skip_zero_rows) {
    EqPattern pattern;
    FormSystem(t, skip_zero_rows, pattern);
    const int N = t.N;

    // 5. The user's loads (several loads at one node add up).
    // Most loads share their angle (-90): the cosine and sine of an angle
    // equal to the previous one are taken again.
    if (skip_zero_rows) {
        Direction load{true, 1, 0};
        int place = 0;  // where `load` is kept
        for (int k = 1; k <= t.Np; ++k) {
            const int node = t.LoadNode[k];
            if (k == 1 || t.LoadAngle[k].ToDouble() != t.LoadAngle[k - 1].ToDouble()) {
                load = DirectionOf(k, t.LoadAngle[k]);
                place = k;
            }
            const long double force = t.LoadForce[k];
            Real48& x = t.Solution[2 * node - 1][1];
            Real48& y = t.Solution[2 * node][1];
            if (!load.exact) {
                const long double x0 = x;
                if (StoreWithin(x, load.cos, [&](long double c) { return x0 + force * c; })) {
                    const long double y0 = y;
                    if (StoreWithin(y, load.sin, [&](long double s) { return y0 + force * s; })) continue;
                    load = ExactDirection(place, t.LoadAngle[k].ToDouble());
                    y = y + force * load.sin;
                    continue;
                }
                load = ExactDirection(place, t.LoadAngle[k].ToDouble());
            }
            x = x + force * load.cos;
            y = y + force * load.sin;
        }
    } else {
        CosSin load{1, 0};
        for (int k = 1; k <= t.Np; ++k) {
            const int node = t.LoadNode[k];
            if (k == 1 || t.LoadAngle[k].ToDouble() != t.LoadAngle[k - 1].ToDouble()) {
                const long double phi = t.LoadAngle[k] * kPi / 180;
                load = {std::cos(phi), std::sin(phi)};
            }
            t.Solution[2 * node - 1][1] = t.Solution[2 * node - 1][1] + t.LoadForce[k] * load.cos;
            t.Solution[2 * node][1] = t.Solution[2 * node][1] + t.LoadForce[k] * load.sin;
        }
    }

    // 6. The unit load, downward at DeflNode.
    t.DeflNode = DeflectionNode(N);
    t.Solution[2 * t.DeflNode][2] = -1;

    // 7. Elimination; a singular system must not reach the reports.
    const GaussResult g = skip_zero_rows ? GaussSolve(t, pattern) : GaussSolve(t, false);
    if (!g.solved)
        throw RunError("Система уравнений вырождена: ферма геометрически изменяема (не определяется " +
                       UnknownName(g.stop_column, N) + "). Проверьте опоры и раскосы.");

    // 8. Deflection by the unit-load method, over the bars only.
    if (skip_zero_rows)
        DeflectionFast(t);
    else
        DeflectionPlain(t);
}

}  // namespace gorva
