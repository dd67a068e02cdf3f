// "Displacements.csv": the displacements of the nodes for spreadsheets and
// scripts. UTF-8, comma-separated, CR LF line ends as the other tables; the
// header "node,x,y,u,v" and one row per node 1..2N+2: where the node stands
// (x, y in the model's units) and how far it moves with EF = 1 (u to the
// right, v up). Numbers carry a full stop and every digit needed to read
// back the same double.
#pragma once

#include <string>

#include "analysis/displacements.h"
#include "model/truss_data.h"

namespace gorva {

inline constexpr const char* kDisplacementsCsvName = "Displacements.csv";

// The file's text for the truss `t` and the displacements of its nodes.
std::string DisplacementsCsv(const TrussData& t, const NodeDisplacements& d);

}  // namespace gorva
