// The batch command's --influence: the influence lines of each truss it
// solves, as "Influence.csv" beside the reports and as an object of the JSON
// line.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "analysis/influence.h"
#include "model/truss_data.h"

namespace gorva {

// The moving loads as the options --live and --force give them.
struct MovingLoads {
    double q = 1, P = 1;
    std::string q_text = "1", P_text = "1";
};

// The lines of the solved truss `t` with the load on `chord`; their table
// for the moving loads ("Influence.csv") is written to the file `path`.
// Returns the JSON object of the lines. Raises what the Solve command
// raises, and for a load whose design forces would not fit in a double the
// reason after its option, before anything is written; then the I/O error
// of the file.
nlohmann::ordered_json WriteInfluence(const TrussData& t, LoadedChord chord, const MovingLoads& loads,
                                      const std::string& path);

// The object alone: "chord", "nodes", "x", "ordinates", "areas" and
// "design", the bars grouped as in "forces" and then Xa, Ya, Yb; every
// number as stored.
nlohmann::ordered_json InfluenceJson(const InfluenceLines& lines, double q, double P);

}  // namespace gorva
