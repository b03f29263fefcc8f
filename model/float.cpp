// Total and free float over the links and the outline, in one pass in dependency order.
#include "model/float.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "model/globals.h"
#include "model/graph.h"
#include "model/outline.h"

namespace qv {

namespace {
constexpr long long NONE = LLONG_MAX;

int clamp_int(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// What the pass needs of each task, read once.
struct day_span {
    long long start, dur, bound;  // s_i, d_i and E_i
};
}  // namespace

int link_lag(int dpct, int dur) {
    // The product is taken in 64 bits because two ints can overflow 32. At -50 percent of 3 days,
    // -150 / 100 gives -1 with a remainder, so 1 more comes off and the lag is -2.
    const long long a = static_cast<long long>(dpct) * dur;
    return static_cast<int>(a / 100 - (a % 100 != 0 && a < 0));  // floored, never toward zero
}

std::vector<plan_link> plan_links() {
    std::vector<plan_link> links;
    if (p.ntasks < 1) return links;
    const chrgindex tasks;
    for (int j = 0; j < p.ntasks; ++j)
        for (const linkslot& l : t[j]->dep) {
            if (l.predchrg == -1) continue;
            const int i = tasks.find(l.predchrg, l.pred);
            if (i < 0) continue;
            links.push_back({i, j, l.dpct, link_lag(l.dpct, t[i]->dur), l.rigid});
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
        // A task with no parent, task 0 included, is bounded by task 0's end.
        const int up = parent[i] >= 0 ? parent[i] : 0;
        span[i] = {t[i]->sdate, t[i]->dur, t[up]->edate};
        if (parent[i] >= 0) {
            has_children[parent[i]] = 1;
            waits.push_back({parent[i], i});
        }
    }
    // A task linked to itself is still a component of one, so the component's size alone would not
    // show that cycle.
    std::vector<char> self_linked(static_cast<size_t>(n), 0);
    std::vector<std::pair<int, int>> outgoing;  // (pred, link number)
    for (int k = 0; k < static_cast<int>(links.size()); ++k) {
        const plan_link& l = links[k];
        waits.push_back({l.pred, l.succ});
        outgoing.push_back({l.pred, k});
        if (l.pred == l.succ) self_linked[l.pred] = 1;
    }
    // A component comes after those it reaches, so edges from parent to child and from predecessor
    // to successor get children and successors settled first.
    const graph order = graph_of(n, waits);
    const graph out = graph_of(n, outgoing);

    std::vector<long long> latest(static_cast<size_t>(n), 0);
    for (std::vector<int>& comp : components(order)) {
        const int i = comp.front();
        if (comp.size() > 1 || self_linked[i]) {
            std::sort(comp.begin(), comp.end());
            result.cycles.push_back(std::move(comp));
            // The members stay unknown, so parents and predecessors met later skip their totals.
            continue;
        }
        const day_span& me = span[i];
        long long total = NONE, free = NONE;
        if (has_children[i]) {
            for (int e = order.first[i]; e < order.first[i + 1]; ++e) {
                const int c = order.to[e];
                // The row holds successors as well as children; successors count through their
                // links below.
                if (parent[c] != i || !result.tasks[c].known) continue;
                total = std::min<long long>(total, result.tasks[c].total);
                free = std::min<long long>(free, result.tasks[c].free);
            }
        } else {
            // With start 10, duration 5 and bound 20 both floats begin at 5; a successor starting
            // on day 12 with lag 0 and latest start 14 then cuts free to 2 and total to 4.
            total = me.bound - me.dur - me.start;
            free = me.bound - me.start - me.dur;
        }
        for (int e = out.first[i]; e < out.first[i + 1]; ++e) {
            const plan_link& l = links[out.to[e]];
            const long long slack = span[l.succ].start - me.start - l.lag;
            // Free float needs only the successor's present start, so even a successor on a cycle
            // limits it.
            free = std::min(free, slack);
            if (result.tasks[l.succ].known)
                total = std::min(total, latest[l.succ] - l.lag - me.start);
        }
        // Happens when no child has a known float and no link leads to a known successor.
        if (total == NONE) continue;
        result.tasks[i] = {true, clamp_int(total), clamp_int(free)};
        // Uses the unclamped total, so clamping does not spread to predecessors.
        latest[i] = me.start + total;
    }
    std::sort(result.cycles.begin(), result.cycles.end());
    return result;
}

}  // namespace qv
