// Small project builders. No test framework here: the benchmarks build with them too.
#include "support/builders.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "model/globals.h"
#include "model/history.h"
#include "model/project.h"
#include "model/outline.h"

namespace qv::test {

namespace {
// Overwrites the slot without releasing what it held, which is why open_project calls freetasks
// first.
task* allocate_slot(int n) {
    t[n] = newtask();
    if (!t[n]) throw std::bad_alloc();
    return t[n];
}
}  // namespace

void open_project(const std::vector<taskdef>& tasks) {
    if (tasks.size() > MAXTASKS - 1) throw std::length_error("more tasks than the table holds");
    freetasks();
    allocate_slot(0);
    initproj();
    set_text(t[0]->name, "Test project");
    int n = 1;
    for (const taskdef& def : tasks) {
        task& k = *allocate_slot(n);
        cleartask(n);
        k.chrg = p.nextchrg++;
        k.type = def.type;
        k.level = static_cast<uint8_t>(def.level);
        if (def.name.empty()) {
            char name[21];
            std::snprintf(name, sizeof name, "Task %d", k.chrg);
            set_text(k.name, name);
        } else {
            set_text(k.name, def.name);
        }
        ++n;
    }
    allocate_slot(n);
    cleartask(n);
    p.ntasks = static_cast<int16_t>(n);
    renumber(0);
    int task = 0;
    for (int r = 0; r < 17; ++r) {
        d.row[r] = static_cast<int16_t>(task);
        task = nexttask(task);
    }
    clear_history();  // as a load begins one
}

// For n = 12 the levels are 1 2 3 3 2 3 4 4 3 2 1 2: no task is more than one level deeper than
// the one before, even where the pattern repeats.
std::vector<taskdef> sample_outline(int n) {
    static constexpr int pattern[] = {1, 2, 3, 3, 2, 3, 4, 4, 3, 2};
    std::vector<taskdef> tasks;
    for (int k = 0; k < n; ++k) tasks.push_back({pattern[k % 10]});
    return tasks;
}

}  // namespace qv::test
