// Total and free float over the links and the outline, in one pass in dependency order.
#include "model/float.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "model/globals.h"
#include "model/outline.h"

namespace qv {

namespace {
// Stands for "no bound found yet": as the largest value it loses every std::min, so the first real
// bound replaces it.
constexpr long long NONE = LLONG_MAX;

// C++ division truncates toward zero, so one is taken off when there is a remainder and the signs
// differ: -250 / 100 gives -2, then -3.
long long floor_div(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

int clamp_int(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Edges of a graph in compressed rows: the nodes each node waits for.
struct graph {
    std::vector<int> first;  // node k's edges are to[first[k]] to to[first[k + 1] - 1]
    std::vector<int> to;
};

graph graph_of(int n, const std::vector<std::pair<int, int>>& edges) {
    graph g;
    g.first.assign(static_cast<size_t>(n) + 1, 0);
    // Counts go one place up so that the running sum turns them into row starts: for three nodes
    // with edges (0,2), (2,1), (0,1) the counts 0,2,0,1 become 0,2,2,3, and node 1's row is empty.
    for (const auto& e : edges) ++g.first[e.first + 1];
    for (int k = 0; k < n; ++k) g.first[k + 1] += g.first[k];
    g.to.resize(edges.size());
    // The next free place of each row; edges keep their input order within a row.
    std::vector<int> fill(g.first.begin(), g.first.end() - 1);
    for (const auto& e : edges) g.to[fill[e.first]++] = e.second;
    return g;
}

// Strongly connected components (Tarjan's, without recursion), each after every component it
// reaches: a task's component comes after those of the tasks it waits for.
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
            // These refer into calls, so neither may be used once a push_back below has possibly
            // moved the storage; e is advanced before that push, which keeps the place to resume
            // at.
            auto& [v, e] = calls.back();
            if (e < g.first[v + 1]) {
                const int w = g.to[e++];
                if (index[w] == -1) {
                    index[w] = low[w] = next++;
                    stack.push_back(w);
                    on_stack[w] = 1;
                    calls.push_back({w, g.first[w]});
                } else if (on_stack[w]) {
                    // Only nodes still on the stack count. One already taken off belongs to a
                    // finished component and must not lower this one.
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            const int done = v;
            calls.pop_back();
            if (!calls.empty())
                low[calls.back().first] = std::min(low[calls.back().first], low[done]);
            // When low equals index, no node of this subtree reaches an earlier one on the stack,
            // so everything from the top down to this node is one component.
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

// What the pass needs of each task, read once.
struct day_span {
    long long start, dur, bound;  // s_i, d_i and E_i
};
}  // namespace

std::vector<plan_link> plan_links() {
    std::vector<plan_link> links;
    if (p.ntasks < 1) return links;
    const chrgindex tasks;
    for (int j = 0; j < p.ntasks; ++j)
        for (const linkslot& l : t[j]->dep) {
            if (l.predchrg == -1) continue;
            const int i = tasks.find(l.predchrg, l.pred);
            if (i < 0) continue;
            // At 50 percent of a 5-day predecessor the lag is 2; at -50 percent it is -3. The
            // product is formed in 64 bits.
            const long long lag = floor_div(static_cast<long long>(l.dpct) * t[i]->dur, 100);
            links.push_back({i, j, l.dpct, static_cast<int>(lag)});
        }
    return links;
}

plan_float float_of_plan(const std::vector<plan_link>& links) {
    const int n = p.ntasks > 0 ? p.ntasks : 0;
    plan_float result;
    result.tasks.assign(static_cast<size_t>(n), task_float{false, 0, 0});
    if (n == 0) return result;

    const std::vector<int16_t> parent = findparents();
    std::vector<day_span> span(static_cast<size_t>(n));
    std::vector<char> has_children(static_cast<size_t>(n), 0);
    std::vector<std::pair<int, int>> waits;  // (i, j): i's float waits for j's
    for (int i = 0; i < n; ++i) {
        const int up = parent[i] >= 0 ? parent[i] : 0;
        span[i] = {t[i]->sdate, t[i]->dur, t[up]->edate};
        if (parent[i] >= 0) {
            has_children[parent[i]] = 1;
            // A parent takes its floats from its children, so it has to be visited after them.
            waits.push_back({parent[i], i});
        }
    }
    std::vector<char> self_linked(static_cast<size_t>(n), 0);
    std::vector<std::pair<int, int>> outgoing;  // (pred, link number)
    for (int k = 0; k < static_cast<int>(links.size()); ++k) {
        const plan_link& l = links[k];
        waits.push_back({l.pred, l.succ});
        outgoing.push_back({l.pred, k});
        // A task linked to itself forms a component of one, which size alone would not show as a
        // cycle.
        if (l.pred == l.succ) self_linked[l.pred] = 1;
    }
    const graph order = graph_of(n, waits);
    const graph out = graph_of(n, outgoing);

    std::vector<long long> latest(static_cast<size_t>(n), 0);
    // Children and successors come up before the tasks waiting for them, so their floats and
    // latest starts are final when read here.
    for (std::vector<int>& comp : components(order)) {
        const int i = comp.front();
        if (comp.size() > 1 || self_linked[i]) {
            std::sort(comp.begin(), comp.end());
            result.cycles.push_back(std::move(comp));
            continue;
        }
        const day_span& me = span[i];
        long long total = NONE, free = NONE;
        if (has_children[i]) {
            for (int e = order.first[i]; e < order.first[i + 1]; ++e) {
                const int c = order.to[e];
                // The row mixes children with link successors, so the parent test picks out the
                // children; those without a float are passed over.
                if (parent[c] != i || !result.tasks[c].known) continue;
                total = std::min<long long>(total, result.tasks[c].total);
                free = std::min<long long>(free, result.tasks[c].free);
            }
        } else {
            total = me.bound - me.dur - me.start;
            free = me.bound - me.start - me.dur;
        }
        for (int e = out.first[i]; e < out.first[i + 1]; ++e) {
            const plan_link& l = links[out.to[e]];
            // With starts on days 10 and 18 and a lag of 5, the slip left is 3; it is negative
            // when the successor starts too early for the link.
            const long long slack = span[l.succ].start - me.start - l.lag;
            free = std::min(free, slack);
            // A successor on a cycle still limits free float through its start, but its latest
            // start was never set, and the 0 there would be a false bound.
            if (result.tasks[l.succ].known)
                total = std::min(total, latest[l.succ] - l.lag - me.start);
        }
        // Reached by a parent when no child has a float and no successor bounds it; it stays
        // unknown even if a link gave a free float.
        if (total == NONE) continue;
        result.tasks[i] = {true, clamp_int(total), clamp_int(free)};
        // Kept unclamped, so predecessors compute from the exact value.
        latest[i] = me.start + total;
    }
    std::sort(result.cycles.begin(), result.cycles.end());
    return result;
}

}  // namespace qv
