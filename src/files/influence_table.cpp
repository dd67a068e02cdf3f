/*
 * Turns the influence lines into two tables: cells for the window and its tab-separated clipboard
 * text, and the bytes of Influence.csv. Both walk the unknowns 1..Count in the solver's order and
 * take each row from Design with the same q and P, so they hold the same rows. The cells format
 * numbers through InfluenceNumber with the caller's decimal point, while the file uses
 * ShortestText. WriteInfluenceCsv builds the whole text before it opens the file.
 */
#include "files/influence_table.h"

#include <charconv>

#include "analysis/solve.h"
#include "analysis/unknowns.h"
#include "draw/influence_drawing.h"
#include "rtl/textfile.h"

namespace gorva {

// to_chars with no format gives the shortest form that reads back exactly, so 0.1 gives "0.1"; 32
// characters hold any double written that way.
std::string ShortestText(double x) {
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, result.ptr);
}

std::string NodeText(int node) { return node == 0 ? std::string() : std::to_string(node); }

std::vector<std::vector<std::string>> InfluenceTableCells(const InfluenceLines& lines, Float80 q,
                                                          Float80 P, const std::string& decimal_point) {
    std::vector<std::vector<std::string>> cells;
    cells.push_back({"Стержень", "S пост.", "max η", "узел", "min η", "узел", "Ω⁺", "Ω⁻", "S max (q)",
                     "S min (q)", "S max (P)", "S min (P)"});
    auto number = [&](Float80 x) { return InfluenceNumber(x, decimal_point); };
    for (int k = 1; k <= Unknowns(lines.N).Count(); ++k) {
        const DesignForces d = Design(lines, k, q, P);
        cells.push_back({BarName(k, lines.N), number(d.Dead), number(d.EtaMax), NodeText(d.PMaxNode),
                         number(d.EtaMin), NodeText(d.PMinNode), number(lines.AreaPos[k]),
                         number(lines.AreaNeg[k]), number(d.QMax), number(d.QMin), number(d.PMax), number(d.PMin)});
    }
    return cells;
}

std::string TabSeparated(const std::vector<std::vector<std::string>>& cells) {
    std::string text;
    for (const auto& row : cells) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            // A tab goes only between cells, so no row ends with one: the cells "a","b" give
            // "a\tb\n".
            if (c > 0) text += '\t';
            text += row[c];
        }
        text += '\n';
    }
    return text;
}

std::string InfluenceCsv(const InfluenceLines& lines, Float80 q, Float80 P) {
    std::string csv =
        "k,bar,dead,eta_max,eta_max_node,eta_min,eta_min_node,area_pos,area_neg,q_max,q_min,P_max,P_min\r\n";
    for (int k = 1; k <= Unknowns(lines.N).Count(); ++k) {
        const DesignForces d = Design(lines, k, q, P);
        const std::string fields[] = {ShortestText(d.Dead),
                                      ShortestText(d.EtaMax),
                                      NodeText(d.PMaxNode),
                                      ShortestText(d.EtaMin),
                                      NodeText(d.PMinNode),
                                      ShortestText(lines.AreaPos[k]),
                                      ShortestText(lines.AreaNeg[k]),
                                      ShortestText(d.QMax),
                                      ShortestText(d.QMin),
                                      ShortestText(d.PMax),
                                      ShortestText(d.PMin)};
        // The k and bar columns come first, and each of the eleven fields then brings its own
        // leading comma, giving the thirteen columns of the header.
        csv += std::to_string(k) + "," + BarName(k, lines.N);
        for (const std::string& f : fields) csv += "," + f;
        csv += "\r\n";
    }
    return csv;
}

void WriteInfluenceCsv(const std::string& path, const InfluenceLines& lines, Float80 q, Float80 P) {
    // Because the text is complete before Rewrite runs, a failure while computing it happens
    // before the file is opened.
    const std::string bytes = InfluenceCsv(lines, q, P);
    TextFile f;
    f.Rewrite(path);
    f.WriteRaw(bytes);
    f.Close();
}

}  // namespace gorva
