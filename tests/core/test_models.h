// Models the tests build by hand, in one place so that a test's expected
// values and the model they were worked out for cannot drift apart, and the
// seeded random trusses that several tests share. No test framework in here:
// the window tests (Qt Test) include it too.
#pragma once

#include <cmath>
#include <memory>
#include <random>

#include "model/truss_data.h"

namespace gorva::testing {

// The model a fresh main window holds after its first drawing: the start-up
// truss, its file name, and the 44 unknowns of its ten panels.
inline void SetStartUpModel(TrussData& t) {
    SetDefaultModel(t);
    t.DataFileName = kDefaultDataFileName;
    t.EqCount = 4 * (t.N + 1);
}

inline std::unique_ptr<TrussData> StartUpModel() {
    auto t = std::make_unique<TrussData>();
    SetStartUpModel(*t);
    return t;
}

// The worked example of the equilibrium system: two panels of 3, posts of 4,
// diagonals '\' and '/', supports 1 and 3, a load of 10 down at node 2.
// Its forces are known by hand: lower chords 0, posts -5, 0, -5, upper chords
// -3.75, diagonals 6.25, Xa 0, Ya = Yb = 5; the unit load gives a tenth of
// them, and Delta = 67.5.
inline void SetWorkedExample(TrussData& t) {
    t.N = 2;
    t.EqCount = 12;
    t.a[1] = 3; t.a[2] = 3;
    for (int i = 1; i <= 3; ++i) { t.y[i] = 0; t.h[i] = 4; }
    t.Diag[1] = kBackslash; t.Diag[2] = kSlash;
    t.Np = 1; t.LoadNode[1] = 2; t.LoadForce[1] = 10; t.LoadAngle[1] = -90;
    t.SupportA = 1; t.SupportB = 3; t.SupportAngle = 90;
}

inline std::unique_ptr<TrussData> WorkedExample() {
    auto t = std::make_unique<TrussData>();
    SetWorkedExample(*t);
    return t;
}

// One square panel 3 × 3 with a '/' diagonal, supports 1 and 2, a load of 10
// down at node 2. In the TeX picture both chords and the posts are 150 units.
inline std::unique_ptr<TrussData> SquarePanel() {
    auto t = std::make_unique<TrussData>();
    t->N = 1;
    t->EqCount = 8;
    t->a[1] = 3;
    t->y[1] = 0; t->y[2] = 0;
    t->h[1] = 3; t->h[2] = 3;
    t->Diag[1] = kSlash;
    t->SupportA = 1; t->SupportB = 2; t->SupportAngle = 90;
    t->Np = 1; t->LoadNode[1] = 2; t->LoadForce[1] = 10; t->LoadAngle[1] = -90;
    return t;
}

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
        long double x = 0;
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
                t.SupportAngle = std::atan2(static_cast<long double>(t.y[t.SupportA] - t.y[t.SupportB]),
                                            x_of(t.SupportA) - x_of(t.SupportB)) * 180 / 3.14159265358979323846L;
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
    const long double dx = x_of(t.SupportA) - x_of(t.SupportB), dy = t.y[t.SupportA] - t.y[t.SupportB];
    const long double len = std::hypot(dx, dy);
    for (;;) {
        t.SupportAngle = uni(-180, 180);
        const long double alpha = static_cast<long double>(t.SupportAngle) * 3.14159265358979323846L / 180;
        // |sin| of the angle between the rod and the line from B to A
        if (std::fabs(std::cos(alpha) * dy - std::sin(alpha) * dx) / len > 0.3L) break;
    }
}

}  // namespace gorva::testing
