// Graphs in compressed rows and Tarjan's components with an explicit stack.
#include "model/graph.h"

#include <algorithm>

namespace qv {

graph graph_of(int n, const std::vector<std::pair<int, int>>& edges) {
    graph g;
    g.first.assign(static_cast<size_t>(n) + 1, 0);
    // Counts go one place up so that the running sum turns them into row starts: with 3 nodes and
    // edges (0,2), (0,1), (2,0), first goes from 0,2,0,1 to 0,2,2,3.
    for (const auto& e : edges) ++g.first[e.first + 1];
    for (int k = 0; k < n; ++k) g.first[k + 1] += g.first[k];
    g.to.resize(edges.size());
    // A moving copy of the row starts, so first itself stays intact.
    std::vector<int> fill(g.first.begin(), g.first.end() - 1);
    for (const auto& e : edges) g.to[fill[e.first]++] = e.second;
    return g;
}

std::vector<std::vector<int>> components(const graph& g) {
    const int n = static_cast<int>(g.first.size()) - 1;
    std::vector<int> index(n, -1), low(n, 0), stack;
    std::vector<char> on_stack(n, 0);
    std::vector<std::pair<int, int>> calls;  // node, next edge
    std::vector<std::vector<int>> out;
    int next = 0;
    for (int root = 0; root < n; ++root) {
        if (index[root] != -1) continue;
        calls.push_back({root, g.first[root]});
        index[root] = low[root] = next++;
        stack.push_back(root);
        on_stack[root] = 1;
        while (!calls.empty()) {
            // These refer into calls, so they must not be used after the push below, which may
            // move its elements.
            auto& [v, e] = calls.back();
            if (e < g.first[v + 1]) {
                const int w = g.to[e++];
                if (index[w] == -1) {
                    index[w] = low[w] = next++;
                    stack.push_back(w);
                    on_stack[w] = 1;
                    calls.push_back({w, g.first[w]});
                } else if (on_stack[w]) {
                    // A node off the stack belongs to a finished component and must not lower
                    // low[v].
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            const int done = v;
            calls.pop_back();
            // Does what a return from recursion would: the caller takes over the lowest index its
            // callee reached.
            if (!calls.empty())
                low[calls.back().first] = std::min(low[calls.back().first], low[done]);
            // When the two are equal, done and what lies above it on the stack form one component.
            if (low[done] != index[done]) continue;
            std::vector<int> comp;
            int w;
            do {
                w = stack.back();
                stack.pop_back();
                on_stack[w] = 0;
                comp.push_back(w);
            } while (w != done);
            out.push_back(std::move(comp));
        }
    }
    return out;
}

}  // namespace qv
