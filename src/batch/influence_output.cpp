/*
 * Turns influence lines into the batch outputs. WriteInfluence computes the lines for the chosen
 * chord, refuses a q or P whose design forces pass the largest double, writes the CSV and returns
 * InfluenceJson's object. Every per-unknown value, whether ordinates, areas or design forces, goes
 * through ByGroup. So each shares one layout: the four bar groups as arrays, then Xa, Ya and Yb as
 * single entries.
 */
#include "batch/influence_output.h"

#include <filesystem>
#include <functional>
#include <memory>

#include "analysis/moving_load.h"
#include "analysis/unknowns.h"
#include "files/influence_table.h"
#include "rtl/errors.h"

namespace gorva {

namespace {

using Json = nlohmann::ordered_json;

// The bar groups as "forces" has them, then the reactions one by one: each
// entry made by `of(k)` for unknown k.
Json ByGroup(const InfluenceLines& lines, const std::function<Json(int)>& of) {
    const int n = lines.N;
    const Unknowns u(n);
    // A pointer to an Unknowns numbering member maps the i-th member of a group to its unknown;
    // posts run to n+1, the other groups to n.
    auto group = [&](int (Unknowns::*unknown)(int) const, int count) {
        Json a = Json::array();
        for (int i = 1; i <= count; ++i) a.push_back(of((u.*unknown)(i)));
        return a;
    };
    Json j = Json::object();
    j["lower"] = group(&Unknowns::LowerChord, n);
    j["posts"] = group(&Unknowns::Post, n + 1);
    j["upper"] = group(&Unknowns::UpperChord, n);
    j["diagonals"] = group(&Unknowns::Diagonal, n);
    j["Xa"] = of(u.Xa());
    j["Ya"] = of(u.Ya());
    j["Yb"] = of(u.Yb());
    return j;
}

}  // namespace

Json InfluenceJson(const InfluenceLines& lines, double q, double P) {
    Json j = Json::object();
    j["chord"] = ChordKey(lines.Chord);
    Json nodes = Json::array(), x = Json::array();
    for (int p = 1; p <= lines.Positions(); ++p) {
        nodes.push_back(lines.Node[p]);
        x.push_back(lines.X[p].ToDouble());
    }
    j["nodes"] = nodes;
    j["x"] = x;
    j["ordinates"] = ByGroup(lines, [&](int k) {
        Json line = Json::array();
        for (int p = 1; p <= lines.Positions(); ++p) line.push_back(lines.Eta[k][p].ToDouble());
        return line;
    });
    // Each unknown's areas as the pair [AreaPos, AreaNeg].
    j["areas"] = ByGroup(lines, [&](int k) { return Json::array({lines.AreaPos[k], lines.AreaNeg[k]}); });
    Json design = ByGroup(lines, [&](int k) {
        const DesignForces d = Design(lines, k, q, P);
        Json f = Json::object();
        f["dead"] = d.Dead;
        f["q_max"] = d.QMax;
        f["q_min"] = d.QMin;
        // null where the force is kept off the truss.
        auto node = [](int n) { return n == 0 ? Json(nullptr) : Json(n); };
        f["P_max"] = d.PMax;
        f["P_max_node"] = node(d.PMaxNode);
        f["P_min"] = d.PMin;
        f["P_min_node"] = node(d.PMinNode);
        return f;
    });
    Json head = Json::object();
    head["q"] = q;
    head["P"] = P;
    // ordered_json keeps insertion order, so q and P come first and the grouped design forces
    // follow.
    head.update(design);
    j["design"] = head;
    return j;
}

Json WriteInfluence(const TrussData& t, LoadedChord chord, const MovingLoads& loads, const std::string& path) {
    auto lines = std::make_unique<InfluenceLines>();
    ComputeInfluence(t, chord, *lines);
    // Both checks come before the CSV: q is measured against the areas (live), P against the
    // largest ordinate, and a failure leaves no file.
    if (const std::string why = DesignTooLarge(*lines, true, loads.q, loads.q_text); !why.empty())
        throw RunError("--live: " + why);
    if (const std::string why = DesignTooLarge(*lines, false, loads.P, loads.P_text); !why.empty())
        throw RunError("--force: " + why);
    WriteInfluenceCsv(path, *lines, loads.q, loads.P);
    return InfluenceJson(*lines, loads.q, loads.P);
}

}  // namespace gorva
