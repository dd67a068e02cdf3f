// Models the tests build by hand, in one place so that a test's expected
// values and the model they were worked out for cannot drift apart. No test
// framework in here: the window tests (Qt Test) include it too.
#pragma once

#include <memory>

#include "float80_test_util.h"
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

// Six panels of 3 (span 18), posts 4 high on a level lower chord, every
// diagonal '/', supports at the two ends with a vertical rod at B, and a
// load of 10 down at mid-span (node 4). Its influence lines are the
// textbook ones of a parallel-chord truss.
inline std::unique_ptr<TrussData> ParallelChordTruss() {
    auto t = std::make_unique<TrussData>();
    t->N = 6;
    t->EqCount = 28;
    for (int i = 1; i <= 6; ++i) {
        t->a[i] = 3;
        t->Diag[i] = kSlash;
    }
    for (int j = 1; j <= 7; ++j) {
        t->y[j] = 0;
        t->h[j] = 4;
    }
    t->SupportA = 1;
    t->SupportB = 7;
    t->SupportAngle = 90;
    t->Np = 1;
    t->LoadNode[1] = 4;
    t->LoadForce[1] = 10;
    t->LoadAngle[1] = -90;
    return t;
}

// Three panels of 4.5, 0.01 and 4.49 under a height of 2, supports 1 and 4,
// a load of 10 down at node 2. In the TeX picture the span is drawn 300
// wide, 33.3 units to the metre: the short panel's two node columns both
// round to x = 150, so its chords have no length there, though they have
// one in the truss.
inline void SetShortPanelTruss(TrussData& t) {
    SetDefaultModel(t);
    t.N = 3;
    t.EqCount = 16;
    t.a[1] = Ext(4.5L); t.a[2] = Ext(0.01L); t.a[3] = Ext(4.49L);
    for (int i = 1; i <= 4; ++i) { t.y[i] = 0; t.h[i] = 2; }
    for (int i = 1; i <= 3; ++i) t.Diag[i] = kSlash;
    t.Np = 1; t.LoadNode[1] = 2; t.LoadForce[1] = 10; t.LoadAngle[1] = -90;
    t.SupportA = 1; t.SupportB = 4; t.SupportAngle = 90;
}

inline std::unique_ptr<TrussData> ShortPanelTruss() {
    auto t = std::make_unique<TrussData>();
    SetShortPanelTruss(*t);
    return t;
}

}  // namespace gorva::testing
