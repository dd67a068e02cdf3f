// The numbering of a truss of n panels, in one place: its nodes, the two
// equations of every node and the unknowns (the columns of the system and
// the rows of Solution), with the names the reports give them.
//
//   nodes      lower chord 1..n+1, upper chord n+2..2n+2 (node n+1+j stands
//              on post j)
//   equations  node m owns rows 2m-1 (X) and 2m (Y)
//   unknowns   lower chords 1..n, posts n+1..2n+1, upper chords 2n+2..3n+1,
//              diagonals 3n+2..4n+1, then Xa, Ya, Yb (4n+2..4n+4)
//
// Tension is positive. Every report, window, file and drawing that shows a
// node, a bar or a reaction asks this header rather than counting itself.
#pragma once

#include <string>

namespace gorva {

enum class UnknownKind { LowerChord, Post, UpperChord, Diagonal, Xa, Ya, Yb, None };

// Unknown k as a kind and its number within the kind: the panel of a chord
// or diagonal, the post's number (1..n+1); 0 for a reaction or a k outside.
struct UnknownPlace {
    UnknownKind kind = UnknownKind::None;
    int index = 0;
};

struct Unknowns {
    int n = 0;  // panels

    explicit constexpr Unknowns(int panels) : n(panels) {}

    // Nodes and their equations.
    constexpr int LowerNode(int j) const { return j; }          // j = 1..n+1
    constexpr int UpperNode(int j) const { return n + 1 + j; }  // on post j
    constexpr int PostUnder(int upper_node) const { return upper_node - n - 1; }  // the j of UpperNode(j)
    constexpr int NodeCount() const { return 2 * n + 2; }
    static constexpr int RowX(int node) { return 2 * node - 1; }
    static constexpr int RowY(int node) { return 2 * node; }

    // Unknowns.
    constexpr int LowerChord(int panel) const { return panel; }
    constexpr int Post(int j) const { return n + j; }
    constexpr int UpperChord(int panel) const { return 2 * n + 1 + panel; }
    constexpr int Diagonal(int panel) const { return 3 * n + 1 + panel; }
    constexpr int Xa() const { return 4 * n + 2; }
    constexpr int Ya() const { return 4 * n + 3; }
    constexpr int Yb() const { return 4 * n + 4; }
    constexpr int BarCount() const { return 4 * n + 1; }  // the bars are 1..BarCount()
    constexpr int Count() const { return 4 * n + 4; }     // = EqCount
    constexpr bool IsBar(int k) const { return k >= 1 && k <= BarCount(); }
    constexpr bool IsReaction(int k) const { return k >= Xa() && k <= Yb(); }

    constexpr UnknownPlace Place(int k) const {
        if (k >= 1 && k <= n) return {UnknownKind::LowerChord, k};
        if (k > n && k <= 2 * n + 1) return {UnknownKind::Post, k - n};
        if (k > 2 * n + 1 && k <= 3 * n + 1) return {UnknownKind::UpperChord, k - 2 * n - 1};
        if (k > 3 * n + 1 && k <= 4 * n + 1) return {UnknownKind::Diagonal, k - 3 * n - 1};
        if (k == Xa()) return {UnknownKind::Xa, 0};
        if (k == Ya()) return {UnknownKind::Ya, 0};
        if (k == Yb()) return {UnknownKind::Yb, 0};
        return {};
    }
};

// "нижний пояс панели 3", "стойка 2", "раскос панели 1", "Xa", ...: unknown
// k of a truss of n panels in the words of the reports.
std::string BarName(int k, int n);
// The same as the singular-system message names it: "усилие: стойка 2",
// "реакция Yb".
std::string UnknownName(int k, int n);

}  // namespace gorva
