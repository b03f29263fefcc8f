// The forward pass over the plan's graph, the parents widened after it, and the check.
#include "model/schedule_links.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "model/cleanup.h"
#include "model/days.h"
#include "model/float.h"
#include "model/globals.h"
#include "model/outline.h"
#include "model/plan_graph.h"
#include "model/text.h"

namespace qv {

namespace {
constexpr int RIGID = 9;
constexpr int SCHEDULE_SCREEN = 4;  // the consistency check's number for the schedule screen

// Task j on the earliest day its links (links[in.to[...]]) and its parent allow, as the rule
// for its links' rigidity says.
void place(int j, int parent, const std::vector<plan_link>& links, const graph& in) {
    task& k = *t[j];
    long long earliest = t[parent]->sdate;
    bool rigid = false;
    for (int e = in.first[j]; e < in.first[j + 1]; ++e) {
        const plan_link& l = links[in.to[e]];
        earliest = std::max(earliest, static_cast<long long>(t[l.pred]->sdate) + l.lag);
        rigid = rigid || l.rigid >= RIGID;
    }
    const long long start = rigid ? earliest : std::max<long long>(earliest, k.sdate);
    if (start == k.sdate) return;
    const long long length = k.edate - k.sdate;
    k.sdate = dayfield(start);
    k.edate = endday(k.sdate, length);
}

std::string tasks_moved(int moved) {
    return std::to_string(moved) + (moved == 1 ? " task moved." : " tasks moved.");
}

// A task as the outline names it, to end a sentence: its WBS number ("3.1."), or where it has
// none (the project) its number in the "#" column ("#0.").
std::string task_called(int i) {
    char wbs[sizeof t[i]->wbs];
    fieldcpy(wbs, std::string(text_of(t[i]->wbs)).c_str());
    const std::string called = wbs[0] ? wbs : "#" + std::to_string(i);
    return called.back() == '.' ? called : called + ".";
}

// Deepest first: the table holds a parent's subtree behind it, so walking it from the end
// settles every child before its parent. The project's own days are the check's.
void widen(const std::vector<int16_t>& parent) {
    for (int i = p.ntasks - 1; i >= 1; --i) {
        if (parent[i] <= 0) continue;
        const task& child = *t[i];
        task& up = *t[parent[i]];
        if (child.sdate >= up.sdate && child.edate <= up.edate) continue;
        if (child.sdate < up.sdate) up.sdate = child.sdate;
        if (child.edate > up.edate) up.edate = child.edate;
        up.dur = dayfield(up.edate - up.sdate);
    }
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
    std::vector<char> self_linked(static_cast<size_t>(n), 0);
    for (int k = 0; k < static_cast<int>(links.size()); ++k) {
        incoming.push_back({links[k].succ, k});
        if (links[k].pred == links[k].succ) self_linked[links[k].succ] = 1;
    }
    const graph in = graph_of(n, incoming);

    // Each component comes after those it reaches: from the last, every task comes after its
    // parent and its links' predecessors.
    std::vector<std::vector<int>> order = components(plan_graph(parent, links));
    for (auto comp = order.rbegin(); comp != order.rend(); ++comp) {
        const int j = comp->front();
        if (comp->size() > 1 || self_linked[j]) {
            std::sort(comp->begin(), comp->end());
            result.cycles.push_back(std::move(*comp));
        } else if (j > 0) {
            place(j, parent[j], links, in);
        }
    }
    std::sort(result.cycles.begin(), result.cycles.end());
    widen(parent);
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
