// Scheduling from the links: every task moved to the earliest day its links and its parent
// allow, the parents widened over their children, then the schedule screen's consistency check.
// The schedule screen's F9 and the command line's --schedule share it.
#pragma once

#include <string>
#include <vector>

namespace qv {

struct links_schedule {
    // Tasks moved or widened, task 0 aside; a task never scheduled is not counted for taking its
    // first duration alone.
    int moved = 0;
    std::vector<std::vector<int>> cycles;  // the tasks of each cycle of links, in table order
};

// Schedules the project in memory (one must be open) from its links, in days, in one pass in
// dependency order over the links and the outline:
// - a link i -> j at q percent lets j start no earlier than s_i + floor(q x d_i / 100), as the
//   float reads it, d_i once i covers its sub-tasks; a task starts no earlier than its parent;
// - a task with a rigid link (rigidity 9) starts on the earliest day those allow, earlier than
//   before if need be; any other starts then or, if later, where it stood; a task that moves
//   keeps its length (end day less start day);
// - a parent is widened to cover its sub-tasks, deepest first (its duration its new length);
// - a task never scheduled first takes its optimum duration, as the consistency check gives it;
// - tasks on a cycle of links, or of a link between a task and one of its own sub-tasks, are
//   not moved, and the links from them still hold their successors.
// Then the schedule screen's consistency check runs, which moves no child; the project's end
// grows as it does there.
links_schedule schedule_from_links();

// "Scheduled from links: 14 tasks moved." ("1 task moved."), or "Nothing to move.".
std::string moved_line(int moved);
// What the schedule screen says of it: moved_line, or where there is a cycle, its first task
// by WBS number and what moved: "Links form a cycle at task 3.1. 14 tasks moved." or "Links
// form a cycle at task 3.1. Nothing moved.".
std::string schedule_message(const links_schedule& done);

}  // namespace qv
