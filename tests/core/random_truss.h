// Random trusses for the property tests of the solver and of what is built
// on it.
#pragma once

#include <cmath>
#include <random>

#include "float80_test_util.h"
#include "model/truss_data.h"
#include "rtl/float80.h"
#include "rtl/real48.h"

namespace gorva::testing {

// A random truss of 1..16 panels. Positive panel lengths and post heights
// make every panel two proper triangles, so the truss itself is rigid; with
// `stable` the supports are two different lower nodes and the rod at B keeps
// well clear of A, so the system is regular. Otherwise anything goes,
// including B on A and rods pointing at A.
inline void RandomTruss(TrussData& t, std::mt19937& rng, bool stable) {
    auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int n = pick(1, MaxPanels);
    t.N = n;
    t.EqCount = 4 * (n + 1);
    const char diags[] = {kSlash, kBackslash, 'x'};
    for (int i = 1; i <= n; ++i) {
        t.a[i] = uni(0.5, 6);
        t.Diag[i] = diags[pick(0, 2)];
    }
    for (int j = 1; j <= n + 1; ++j) {
        t.y[j] = uni(-2, 2);
        t.h[j] = uni(0.5, 6);
    }
    t.Np = pick(1, MaxLoads);
    for (int k = 1; k <= t.Np; ++k) {
        t.LoadNode[k] = pick(1, 2 * n + 2);
        t.LoadForce[k] = uni(-100, 100);
        t.LoadAngle[k] = pick(0, 3) == 0 ? -90 : uni(-180, 180);
    }
    auto x_of = [&](int node) {
        Float80 x = 0;
        for (int i = 1; i < node; ++i) x += t.a[i];
        return x;
    };
    if (!stable) {
        t.SupportA = pick(1, n + 1);
        t.SupportB = pick(1, n + 1);
        t.SupportAngle = pick(0, 1) == 0 ? 90 : uni(-180, 180);
        switch (pick(0, 2)) {
            case 0: t.SupportB = t.SupportA; break;
            case 1:  // the rod at B points at A
                do t.SupportB = pick(1, n + 1);
                while (t.SupportB == t.SupportA);
                t.SupportAngle =
                    Atan2(t.y[t.SupportA] - t.y[t.SupportB], x_of(t.SupportA) - x_of(t.SupportB)) * 180 / kPi;
                break;
            default: break;
        }
        return;
    }
    if (pick(0, 1) == 0) {
        t.SupportA = 1;
        t.SupportB = n + 1;
        t.SupportAngle = 90;
        return;
    }
    t.SupportA = pick(1, n + 1);
    do t.SupportB = pick(1, n + 1);
    while (t.SupportB == t.SupportA);
    const Float80 dx = x_of(t.SupportA) - x_of(t.SupportB), dy = t.y[t.SupportA] - t.y[t.SupportB];
    const Float80 len = f80::Hypot(dx, dy);
    for (;;) {
        t.SupportAngle = uni(-180, 180);
        const Float80 alpha = static_cast<Float80>(t.SupportAngle) * kPi / 180;
        // |sin| of the angle between the rod and the line from B to A
        if (f80::Fabs(f80::Cos(alpha) * dy - f80::Sin(alpha) * dx) / len > Ext(0.3L)) break;
    }
}

}  // namespace gorva::testing
