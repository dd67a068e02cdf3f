/*
 * Turns unknown k of an n-panel truss into the words of the reports: Unknowns(n).Place gives its
 * kind and index, and UnknownName adds "усилие: " for a bar or "реакция " for a reaction.
 */
#include "analysis/unknowns.h"

namespace gorva {

std::string BarName(int k, int n) {
    const UnknownPlace p = Unknowns(n).Place(k);
    const std::string i = std::to_string(p.index);
    switch (p.kind) {
        case UnknownKind::LowerChord: return "нижний пояс панели " + i;
        case UnknownKind::Post: return "стойка " + i;
        case UnknownKind::UpperChord: return "верхний пояс панели " + i;
        case UnknownKind::Diagonal: return "раскос панели " + i;
        case UnknownKind::Xa: return "Xa";
        case UnknownKind::Ya: return "Ya";
        case UnknownKind::Yb: return "Yb";
        case UnknownKind::None: break;
    }
    // A k outside 1..4n+4 has Place's None and ends here: for n = 1 (Count 8), k = 9 gives
    // "неизвестное 9".
    return "неизвестное " + std::to_string(k);
}

std::string UnknownName(int k, int n) {
    const Unknowns u(n);
    return (u.IsBar(k) ? "усилие: " : u.IsReaction(k) ? "реакция " : "") + BarName(k, n);
}

}  // namespace gorva
