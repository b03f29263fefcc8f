// The plan as a graph of tasks: an edge from each parent to each of its children and from each
// link's predecessor to its successor. The float walks it from the last tasks back, the
// schedule from the links walks it from the first forward; both take its order from one pass.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "model/float.h"

namespace qv {

// Edges in compressed rows: node k's edges go to to[first[k]] to to[first[k + 1] - 1], in the
// order they were given.
struct graph {
    std::vector<int> first;
    std::vector<int> to;
};

graph graph_of(int n, const std::vector<std::pair<int, int>>& edges);

// The plan's graph over tasks 0 to parent.size() - 1 (parent[i] the parent of task i, -1 for
// task 0): each task's edges to its children, then to the successors of its links.
graph plan_graph(const std::vector<int16_t>& parent, const std::vector<plan_link>& links);

// The strongly connected components (Tarjan's, without recursion), each after every component
// it reaches: a task's comes after those of its children and of its links' successors.
std::vector<std::vector<int>> components(const graph& g);

}  // namespace qv
