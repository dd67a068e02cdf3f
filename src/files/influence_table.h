// The table of the influence lines: for every bar and reaction the dead
// force, the extreme ordinates and where they stand, the two areas and the
// design forces under a moving distributed load q and a moving force P.
//
// Two forms: the cells as the window shows them (and puts on the clipboard
// as tab-separated text, for a spreadsheet), and "Influence.csv", a file for
// programs: UTF-8, commas, a header row and every number in full.
#pragma once

#include <string>
#include <vector>

#include "analysis/influence.h"

namespace gorva {

inline constexpr const char* kInfluenceCsvName = "Influence.csv";

// The header row and then one row per unknown, in the solver's order (the
// bars, then Xa, Ya, Yb), numbers with 4 decimals and `decimal_point`. The
// node beside max η (min η) is where P stands for S max (P) (S min (P)),
// empty when P is kept off the truss (see DesignForces); rounding zeros of
// the ordinates show as 0.
std::vector<std::vector<std::string>> InfluenceTableCells(const InfluenceLines& lines, Float80 q,
                                                          Float80 P, const std::string& decimal_point);

// The cells as tab-separated lines, each ended by a line feed.
std::string TabSeparated(const std::vector<std::vector<std::string>>& cells);

// The bytes of "Influence.csv": the header
// k,bar,dead,eta_max,eta_max_node,eta_min,eta_min_node,area_pos,area_neg,q_max,q_min,P_max,P_min
// and a row per unknown, lines ended by CR LF; each number is the shortest
// text that reads back as the very same double. The cells are those of
// InfluenceTableCells: a node field is empty when P is kept off the truss.
std::string InfluenceCsv(const InfluenceLines& lines, Float80 q, Float80 P);

// Writes InfluenceCsv to `path`, replacing a file of that name; a failure
// raises the run time's I/O error.
void WriteInfluenceCsv(const std::string& path, const InfluenceLines& lines, Float80 q, Float80 P);

// The shortest text that reads back as exactly x ("3", "0.1", "-2.5e-20").
std::string ShortestText(double x);

// A node of the table and the file: its number, or nothing for 0 (none).
std::string NodeText(int node);

}  // namespace gorva
