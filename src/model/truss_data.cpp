#include "model/truss_data.h"

#include <cstdlib>

#include "analysis/unknowns.h"

namespace gorva {

void SetDefaultModel(TrussData& t) {
    t.N = 10;
    t.Np = 9;
    t.SupportAngle = 90;
    for (int i = 1; i <= t.N; ++i) t.a[i] = 3;
    // Every diagonal the model can hold, not only the ten in use: the picture
    // draws an unset diagonal as '/', and once N is raised the solve and the
    // files must find the same '/' there.
    t.Diag.Fill(kSlash);
    for (int i = 1; i <= t.N + 1; ++i) {
        const int s = 6 - std::abs(6 - i);
        t.h[i] = s;
        t.y[i] = Float80(0.5) * s;
    }
    for (int k = 1; k <= t.Np; ++k) {
        t.LoadNode[k] = k + 1;
        t.LoadAngle[k] = -90;
        t.LoadForce[k] = 10;
    }
    t.SupportA = 1;
    t.SupportB = t.N + 1;
}

void UpdateDerived(TrussData& t) {
    t.EqCount = Unknowns(t.N).Count();
    t.Span = 0;
    for (int i = 1; i <= t.N; ++i) t.Span = static_cast<Float80>(t.Span) + t.a[i];
}

void CopyInput(const TrussData& from, TrussData& to) {
    to.N = from.N;
    to.a = from.a;
    to.y = from.y;
    to.h = from.h;
    to.Diag = from.Diag;
    to.Np = from.Np;
    to.LoadNode = from.LoadNode;
    to.LoadForce = from.LoadForce;
    to.LoadAngle = from.LoadAngle;
    to.SupportA = from.SupportA;
    to.SupportB = from.SupportB;
    to.SupportAngle = from.SupportAngle;
}

}  // namespace gorva
