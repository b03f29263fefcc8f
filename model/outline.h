// The outline read out of the task table's order and levels: parents, leaves, the tasks
// visible at the view level, WBS numbers, the category vocabulary and link resolution.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/globals.h"

namespace qv {

// 1 when task i has no children, else 0.
int isnode(int i);
// The nearest earlier task with a lower level; -1 for task 0.
int findparent(int i);
// findparent of every task 0 to p.ntasks - 1, found in one pass over the table.
std::vector<int16_t> findparents();
// Calls visit(j) for every child j of task i (the tasks one level below it in its subtree), in
// table order.
template <typename Visit> void for_direct_children(int i, Visit visit) {
    const int own = t[i]->level;
    for (int j = i + 1; j < p.ntasks && t[j]->level > own; ++j)
        if (t[j]->level == own + 1) visit(j);
}
// The next (previous) task whose level is at most d.view; -1 when there is none.
int nexttask(int i);
int prevtask(int i);

// The WBS text of a task at level that follows, in table order, a task whose text is prevtext.
void nextwbs(char (&text)[21], int level, const char (&prevtext)[21]);
// Recomputes the WBS text of every task after task i.
void renumber(int i);

// The class of a category: 1 "system", 2 fixed top-level, 3 "software", 4 software phase,
// 0 anything else.
int testcat(std::string_view category);
// The report index 0-13 of a fixed category, or -1.
int find_cat(std::string_view category);

// The current sequential number of the predecessor named by link slot `slot` of task i, or -1.
// The spare record is never a predecessor.
int findpred(int i, int slot);

// The tasks' charge numbers, indexed once so that any number of links resolve as findpred
// resolves them, without a search of the table for each; valid until the table changes.
class chrgindex {
public:
    chrgindex();  // indexes tasks 0 to p.ntasks - 1
    // findpred's answer for a link that names charge number c, with the hint pred.
    int find(int16_t c, int pred) const;

private:
    int last;  // p.ntasks: the searched range ends at the spare record
    int low;   // the lowest charge number in use
    // The tasks of charge number low + k are tasks[start[k]] to tasks[start[k + 1] - 1], in
    // table order.
    std::vector<int> start;
    std::vector<int16_t> tasks;
};

}  // namespace qv
