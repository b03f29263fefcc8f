// The forward pass: each task's start and finish as two nodes of one graph over the links and
// the outline, walked once in dependency order; then the check.
#include "model/schedule_links.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "model/cleanup.h"
#include "model/days.h"
#include "model/float.h"
#include "model/globals.h"
#include "model/graph.h"
#include "model/outline.h"
#include "model/text.h"

namespace qv {

namespace {
constexpr int RIGID = 9;
constexpr int SCHEDULE_SCREEN = 4;  // the consistency check's number for the schedule screen

// Node i is task i's start, node n + i its finish. A task starts after its parent starts and
// after the finish of each of its links' predecessors (whose duration the lag reads); it
// finishes after it starts, and its parent finishes after it.
graph plan_order(const std::vector<int16_t>& parent, const std::vector<plan_link>& links) {
    const int n = static_cast<int>(parent.size());
    std::vector<std::pair<int, int>> edges;
    edges.reserve(3 * static_cast<size_t>(n) + links.size());
    for (int i = 0; i < n; ++i) {
        edges.push_back({i, n + i});
        if (parent[i] < 0) continue;
        edges.push_back({parent[i], i});
        edges.push_back({n + i, n + parent[i]});
    }
    for (const plan_link& l : links) edges.push_back({n + l.pred, l.succ});
    return graph_of(2 * n, edges);
}

// Task j on the earliest day its links (links[in.to[...]]) and its parent allow, as the rule
// for its links' rigidity says.
void place(int j, int parent, const std::vector<plan_link>& links, const graph& in) {
    task& k = *t[j];
    long long earliest = t[parent]->sdate;
    bool rigid = false;
    for (int e = in.first[j]; e < in.first[j + 1]; ++e) {
        const plan_link& l = links[in.to[e]];
        const task& before = *t[l.pred];
        earliest = std::max<long long>(earliest, before.sdate + link_lag(l.dpct, before.dur));
        rigid = rigid || l.rigid >= RIGID;
    }
    const long long start = rigid ? earliest : std::max<long long>(earliest, k.sdate);
    if (start == k.sdate) return;
    const long long length = k.edate - k.sdate;
    k.sdate = dayfield(start);
    k.edate = endday(k.sdate, length);
}

// A parent a child starts before or ends after covers it, its duration its new length.
void cover(task& up, const task& child) {
    if (child.sdate >= up.sdate && child.edate <= up.edate) return;
    if (child.sdate < up.sdate) up.sdate = child.sdate;
    if (child.edate > up.edate) up.edate = child.edate;
    up.dur = dayfield(up.edate - up.sdate);
}

std::string tasks_moved(int moved) {
    return std::to_string(moved) + (moved == 1 ? " task moved." : " tasks moved.");
}

// A task as the outline names it, to end a sentence: its WBS number ("3.1."), or where it has
// none (the project) its number in the "#" column ("#0.").
std::string task_called(int i) {
    char wbs[sizeof t[i]->wbs];
    fieldcpy(wbs, std::string(text_of(t[i]->wbs)).c_str());
    std::string called = wbs;
    if (called.empty()) called.append(1, '#').append(std::to_string(i));
    if (called.back() != '.') called += '.';
    return called;
}
}  // namespace

links_schedule schedule_from_links() {
    links_schedule result;
    const int n = p.ntasks;
    if (n < 1) return result;
    // A task's days as the check would first settle them: what the pass then moves is counted.
    for (int i = 1; i < n; ++i) firstschedule(*t[i]);
    const auto bar = [](int i) { return std::pair<int, int>(+t[i]->sdate, +t[i]->edate); };
    std::vector<std::pair<int, int>> before(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) before[i] = bar(i);

    const std::vector<plan_link> links = plan_links();
    const std::vector<int16_t> parent = findparents();
    std::vector<std::pair<int, int>> incoming;  // (successor, link number)
    incoming.reserve(links.size());
    for (int k = 0; k < static_cast<int>(links.size()); ++k) incoming.push_back({links[k].succ, k});
    const graph in = graph_of(n, incoming);

    // A task with its start or its finish on a cycle stays as it is.
    const std::vector<std::vector<int>> order = components(plan_order(parent, links));
    std::vector<char> on_cycle(static_cast<size_t>(n), 0);
    for (const std::vector<int>& comp : order) {
        if (comp.size() == 1) continue;
        std::vector<int> tasks;
        for (int node : comp)
            if (!on_cycle[node % n]) {
                on_cycle[node % n] = 1;
                tasks.push_back(node % n);
            }
        std::sort(tasks.begin(), tasks.end());
        if (!tasks.empty()) result.cycles.push_back(std::move(tasks));
    }
    std::sort(result.cycles.begin(), result.cycles.end());

    // Each component comes after those it reaches: from the last, every start after its
    // parent's and its predecessors' finishes, every finish after its children's.
    for (auto comp = order.rbegin(); comp != order.rend(); ++comp) {
        const int node = comp->front();
        const int i = node % n;
        if (comp->size() > 1 || on_cycle[i] || i == 0) continue;
        if (node < n)
            place(i, parent[i], links, in);
        else if (parent[i] > 0)
            cover(*t[parent[i]], *t[i]);
    }
    // What a task on a cycle left outside its parent, deepest first: the table holds a parent's
    // subtree behind it.
    for (int i = n - 1; i >= 1; --i)
        if (parent[i] > 0) cover(*t[parent[i]], *t[i]);
    cleanup(SCHEDULE_SCREEN);

    for (int i = 1; i < n; ++i)
        if (before[i] != bar(i)) ++result.moved;
    return result;
}

std::string moved_line(int moved) {
    return moved == 0 ? "Nothing to move." : "Scheduled from links: " + tasks_moved(moved);
}

std::string schedule_message(const links_schedule& done) {
    if (done.cycles.empty()) return moved_line(done.moved);
    return "Links form a cycle at task " + task_called(done.cycles.front().front()) + " " +
           (done.moved == 0 ? "Nothing moved." : tasks_moved(done.moved));
}

}  // namespace qv
