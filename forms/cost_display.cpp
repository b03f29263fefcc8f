// The cost figures drawn beside and inside the resource forms, from the cost model's sums.
#include "forms/cost_display.h"

#include <cstdio>

#include "model/cost_model.h"
#include "model/globals.h"
#include "model/outline.h"
#include "model/text.h"
#include "screen/video.h"

namespace qv {

// The text is left-aligned in ten cells, so a shorter amount also wipes what a longer one left
// behind.
void putamount(int row, int col, int32_t amount) {
    char text[24], grouped[24];
    std::snprintf(text, sizeof text, "%-10.0f", static_cast<double>(amount));
    dollars(text, grouped);
    putstr(row, col, grouped);
}

// These are the cells where labor_panel first draws its Mean column and two totals, so the
// positions here and there must change together.
void fixresources(const task& k) {
    char text[32];
    for (int i = 0; i < 5; ++i) {
        std::snprintf(text, sizeof text, "%-8.1f", static_cast<double>(slot_mean(k.res[i])));
        putstr(17 + i, 58, text);
    }
    const double expected = expected_costs(k);
    std::snprintf(text, sizeof text, "%-10.0f", expected);
    putstr(22, 32, text);
    std::snprintf(text, sizeof text, "%-10.0f", expected * k.penalty);
    putstr(22, 61, text);
}

void dispcosts(int i) {
    const task& k = *t[i];
    const int parent = findparent(i);
    // The siblings are the tasks of i's level in the parent's subtree, task i included.
    const int top = parent < 0 ? -1 : t[parent]->level;
    int64_t siblings = 0;
    for (int j = parent + 1; j < p.ntasks && t[j]->level > top; ++j)
        if (t[j]->level == k.level) siblings += t[j]->cost;
    int64_t children = 0;
    for_direct_children(i, [&](int j) { children += t[j]->cost; });

    opendialog(0, s.pcolor, {0, 0, 6, 35});
    putstr(1, 1, isnode(i) ? "Task is a node." : "Task is not a node.");
    // This test also keeps t[parent] from being read for the top task, whose parent index is
    // negative.
    if (k.level <= 1) {
        putstr(2, 1, "Task is level one.");
    } else {
        putstr(2, 1, "Parent cost is: $");
        putamount(2, 18, t[parent]->cost);
    }
    putstr(3, 1, "Sibling cost is: $");
    putamount(3, 19, static_cast<int32_t>(siblings));
    putstr(4, 1, "Children cost is: $");
    putamount(4, 20, static_cast<int32_t>(children));
}

}  // namespace qv
