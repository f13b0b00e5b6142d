/*
 * Welds vertices by rounded position, then works on the welded ids alone. One pass over the
 * triangles tallies directed edges and joins their ends in a union-find forest. The tallies then
 * give the edge counts, and the forest's roots the shells. Every index must be below
 * positions.size().
 */
#include "tests/support/SurfaceCheck.h"

#include <cmath>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

SurfaceCheck CheckSurface(std::span<const gh::Vec3> positions, std::span<const std::uint32_t> indices) {
    // One id a place, to a hundred-thousandth of a unit.
    std::map<std::tuple<long, long, long>, int> places;
    std::vector<int> welded;
    for (const gh::Vec3& p : positions) {
        auto key = std::make_tuple(std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f));
        // A repeated place keeps its first id, so ids run from 0 without gaps and can index
        // parent.
        welded.push_back(places.try_emplace(key, static_cast<int>(places.size())).first->second);
    }
    std::vector<int> parent(places.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&](int v) {
        // Halves the path while climbing, which keeps later lookups short.
        while (parent[static_cast<std::size_t>(v)] != v)
            v = parent[static_cast<std::size_t>(v)] =
                parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(v)])];
        return v;
    };
    std::map<std::pair<int, int>, int> directed;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const int a = welded[indices[t]], b = welded[indices[t + 1]], c = welded[indices[t + 2]];
        if (a == b || b == c || a == c) continue;
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            ++directed[{from, to}];
            parent[static_cast<std::size_t>(root(from))] = root(to);
        }
    }
    SurfaceCheck check;
    for (const auto& [edge, count] : directed) {
        const auto reverse = directed.find({edge.second, edge.first});
        const int back = reverse == directed.end() ? 0 : reverse->second;
        // A two-way edge has two entries and is counted from its lower id; a one-way edge may
        // exist only as (5, 2).
        if (edge.first < edge.second || back == 0) {
            if (back == 0)
                ++check.openEdges;
            else if (count != back)
                ++check.turnedEdges;
            else if (count > 1)
                ++check.pinchedEdges;
        }
    }
    // Shells are numbered by first appearance in vertex order; a place without kept triangles is
    // its own shell.
    std::map<int, int> shellIds;
    for (int w : welded)
        check.shellOf.push_back(
            shellIds.try_emplace(root(w), static_cast<int>(shellIds.size())).first->second);
    check.shells = static_cast<int>(shellIds.size());
    return check;
}
