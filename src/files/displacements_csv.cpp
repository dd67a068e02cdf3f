/*
 * Builds the displacements table as one string: each node's place comes from NodePositions, its
 * movement from d, and every number goes through ExactNumberText.
 */
#include "files/displacements_csv.h"

#include <vector>

#include "analysis/unknowns.h"
#include "draw/truss_fit.h"
#include "files/worksheet_csv.h"

namespace gorva {

std::string DisplacementsCsv(const TrussData& t, const NodeDisplacements& d) {
    const std::vector<ModelPoint> nodes = NodePositions(t);
    std::string csv = "node,x,y,u,v\r\n";
    auto number = [](Float80 x) { return ExactNumberText(static_cast<double>(x)); };
    // Both nodes and d are indexed from 1 here, so entry 0 of the positions is never read.
    for (int m = 1; m <= Unknowns(t.N).NodeCount(); ++m)
        csv += std::to_string(m) + "," + number(nodes[m].x) + "," + number(nodes[m].y) + "," + number(d[m].u) + "," +
               number(d[m].v) + "\r\n";
    return csv;
}

}  // namespace gorva
