// Directed graphs in compressed rows and their strongly connected components in dependency
// order, found without recursion: the order the float and the scheduling from the links walk
// the plan in.
#pragma once

#include <utility>
#include <vector>

namespace qv {

// Node k's edges go to to[first[k]] to to[first[k + 1] - 1], in the order they were given.
struct graph {
    std::vector<int> first;
    std::vector<int> to;
};

// The graph of nodes 0 to n - 1 with the edges (from, to).
graph graph_of(int n, const std::vector<std::pair<int, int>>& edges);

// The strongly connected components (Tarjan's, without recursion), each after every component
// it reaches.
std::vector<std::vector<int>> components(const graph& g);

}  // namespace qv
