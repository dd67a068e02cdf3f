// The largest truss the program takes, shared by the benchmarks.
#pragma once

#include <cstdlib>
#include <memory>

#include "model/truss_data.h"

namespace gorva {

// A 16-panel truss, chords curved, diagonals falling towards mid-span, and
// 20 loads spread over both chords: all downward (the usual case, as in the
// start-up truss), or each in its own direction (every load then needs its
// own cosine and sine).
inline std::unique_ptr<TrussData> LargestTruss(bool mixed_angles) {
    auto t = std::make_unique<TrussData>();
    SetDefaultModel(*t);
    t->N = MaxPanels;
    t->EqCount = 4 * (t->N + 1);
    for (int i = 1; i <= t->N; ++i) {
        t->a[i] = 3;
        t->Diag[i] = (i <= t->N / 2) ? kSlash : kBackslash;
    }
    for (int i = 1; i <= t->N + 1; ++i) {
        const int s = 8 - std::abs(9 - i);
        t->h[i] = s + 1;
        t->y[i] = 0.25 * s;
    }
    t->Np = MaxLoads;
    for (int k = 1; k <= t->Np; ++k) {
        t->LoadNode[k] = 1 + k % (2 * t->N + 2);
        t->LoadForce[k] = 5 + k;
        t->LoadAngle[k] = mixed_angles ? -90 + 7 * k : -90;
    }
    t->SupportA = 1;
    t->SupportB = t->N + 1;
    t->SupportAngle = 90;
    return t;
}

}  // namespace gorva
