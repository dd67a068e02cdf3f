// Solves the start-up truss and prints every force, the reactions and the
// deflection: what scripts/run.sh shows while the program has no window yet.
#include <cstdio>
#include <memory>
#include <string>

#include "analysis/solve.h"
#include "model/truss_data.h"
#include "rtl/errors.h"
#include "rtl/numtext.h"

// Pads UTF-8 text with blanks to `width` characters (not bytes).
std::string PadRight(std::string s, int width) {
    int chars = 0;
    for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
    if (chars < width) s.append(static_cast<std::size_t>(width - chars), ' ');
    return s;
}

int main() {
    using namespace gorva;
    auto t = std::make_unique<TrussData>();
    t->DataFileName = kDefaultDataFileName;
    SetDefaultModel(*t);
    t->EqCount = 4 * (t->N + 1);
    try {
        SolveTruss(*t);
    } catch (const RunError& e) {
        std::printf("%s\n", e.what());
        return 1;
    }
    std::printf("Start-up truss: %d panels, %d unknowns\n", t->N, t->EqCount);
    for (int k = 1; k <= t->EqCount; ++k)
        std::printf("%4d  %s %14s %14s\n", k, PadRight(UnknownName(k, t->N), 34).c_str(),
                    FormatFixed(t->Solution[k][1], 0, 4).c_str(), FormatFixed(t->Solution[k][2], 0, 4).c_str());
    std::printf("Delta (node %d) * EF = %s\n", t->DeflNode, FormatFixed(t->Delta, 0, 4).c_str());
    return 0;
}
