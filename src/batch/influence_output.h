// The batch command's --influence: the influence lines of each truss it
// solves, as "Influence.csv" beside the reports and as an object of the JSON
// line.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "analysis/influence.h"
#include "model/truss_data.h"

namespace gorva {

// The lines of the solved truss `t` with the load on `chord`; their table
// for the moving loads q and P ("Influence.csv") is written to the file
// `path`. Returns the JSON object of the lines. Raises what the Solve
// command raises, before anything is written, and the I/O error of the file.
nlohmann::ordered_json WriteInfluence(const TrussData& t, LoadedChord chord, double q, double P,
                                      const std::string& path);

// The object alone: "chord", "nodes", "x", "ordinates", "areas" and
// "design", the bars grouped as in "forces" and then Xa, Ya, Yb; every
// number as stored.
nlohmann::ordered_json InfluenceJson(const InfluenceLines& lines, double q, double P);

}  // namespace gorva
