// The float of the plan as it stands, in whole days: how far each task's start may slip before
// it holds back a task linked to it or runs past its parent's end, and which tasks may not
// slip at all (the critical path).
#pragma once

#include <vector>

namespace qv {

// A link in use whose predecessor is a task of the project: task `succ` starts no earlier than
// `lag` days after task `pred` starts, lag = floor(dpct x the predecessor's duration / 100).
struct plan_link {
    int pred;
    int succ;
    int dpct;
    int lag;
    int rigid;  // the slot's rigidity, 1-9
};

// The lag of a link at dpct percent of a predecessor lasting dur days: floor(dpct x dur / 100).
int link_lag(int dpct, int dur);

// The links of tasks 0 to p.ntasks - 1, by successor in table order and then by slot; a slot
// whose predecessor is gone is left out.
std::vector<plan_link> plan_links();

struct task_float {
    bool known;  // false for a task on a cycle of links (and where only such tasks decide)
    int total;   // total float: latest start less start
    int free;    // free float: the slip that moves no successor and passes no parent's end
    bool critical() const { return known && total <= 0; }
};

struct plan_float {
    std::vector<task_float> tasks;         // by sequential number, 0 to p.ntasks - 1
    std::vector<std::vector<int>> cycles;  // the tasks of each cycle, in table order
};

// The float of every task. A link i -> j at q percent holds j's start at or after
// s_i + lag_ij. A task's latest start is LS_i = min(E_i - d_i, min over its links to
// successors j of LS_j - lag_ij), E_i the end day of its parent (task 0's own for task 0 and
// the level-1 tasks); total float LS_i - s_i, free float min(E_i - s_i - d_i, min over those
// links of s_j - s_i - lag_ij). A task with children takes its children's least floats, and
// the bound of its own links to successors where that is less; its latest start is its start
// plus that float. Tasks on a cycle (of links, or of a link from a task to an ancestor of it)
// get no float, and their links bound no latest start. Each task is visited once.
plan_float float_of_plan(const std::vector<plan_link>& links);

}  // namespace qv
