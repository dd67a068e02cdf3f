// Any bytes as a truss data file. The reader must either take the file whole
// or refuse it with a message that names it and leave the model untouched;
// a file it took must be saved so that it reads back; and the model the
// drawing makes of it must stay inside its capacities and solve or fail with
// a run-time error, never crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "analysis/solve.h"
#include "files/data_file.h"
#include "model/truss_data.h"
#include "rtl/errors.h"
#include "rtl/real48.h"

namespace {

using gorva::TrussData;

void Require(bool ok) {
    if (!ok) std::abort();
}

// A value written with `decimals` decimals and read back is within half a
// unit of the last decimal, plus the rounding of both stores.
void RequireClose(long double back, long double orig, int decimals) {
    const long double bound = 0.5L * std::pow(10.0L, -decimals) + std::fabs(orig) * 0x1p-38L;
    Require(std::fabs(back - orig) <= bound);
}

void RequireSameInput(const TrussData& back, const TrussData& t) {
    Require(back.N == t.N && back.Np == t.Np);
    Require(back.SupportA == t.SupportA && back.SupportB == t.SupportB);
    for (int i = 1; i <= t.N; ++i) {
        Require(back.Diag[i] == t.Diag[i]);
        RequireClose(back.a[i], t.a[i], 4);
    }
    for (int i = 1; i <= t.N + 1; ++i) {
        RequireClose(back.h[i], t.h[i], 4);
        RequireClose(back.y[i], t.y[i], 4);
    }
    for (int k = 1; k <= t.Np; ++k) {
        Require(back.LoadNode[k] == t.LoadNode[k]);
        RequireClose(back.LoadAngle[k], t.LoadAngle[k], 4);
        RequireClose(back.LoadForce[k], t.LoadForce[k], 4);
    }
    RequireClose(back.SupportAngle, t.SupportAngle, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto t = std::make_unique<TrussData>();
    gorva::SetDefaultModel(*t);
    t->DataFileName = "before.txt";
    const std::string before = gorva::TrussFileText(*t);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    try {
        gorva::ReadTrussText(*t, bytes, "fuzz.txt");
    } catch (const gorva::RunError& e) {
        Require(std::string(e.what()).rfind("Файл fuzz.txt, строка ", 0) == 0);
        Require(gorva::TrussFileText(*t) == before);
        Require(t->DataFileName == "before.txt");
        return 0;
    }
    Require(t->N >= 0 && t->N <= gorva::MaxPanels);
    Require(t->Np >= 0 && t->Np <= gorva::MaxLoads);
    Require(t->DataFileName == "fuzz.txt");

    // Every file the program writes reads back (no field runs into another).
    const std::string saved = gorva::TrussFileText(*t);
    auto back = std::make_unique<TrussData>();
    try {
        gorva::ReadTrussText(*back, saved, "saved.txt");
    } catch (const gorva::RunError&) {
        std::abort();
    }
    RequireSameInput(*back, *t);

    gorva::NormalizeLikeDrawing(*t);
    Require(t->N >= 1 && t->N <= gorva::MaxPanels);
    Require(t->Np >= 1 && t->Np <= gorva::MaxLoads);
    Require(t->EqCount == 4 * (t->N + 1));
    for (int i = 1; i <= t->N + 1; ++i) Require(t->h[i] != 0);
    try {
        gorva::SolveTruss(*t);
    } catch (const gorva::RunError&) {
        // a singular truss or a node outside it: reported, not a crash
    }
    return 0;
}
