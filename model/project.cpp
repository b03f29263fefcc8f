// Task defaults, the new-project reset, the task capacity, and the repair of a project read
// from its files.
#include "model/project.h"

#include <cstdint>
#include <new>
#include <vector>

#include "host/host.h"
#include "model/calendar.h"
#include "model/cleanup.h"
#include "model/globals.h"
#include "model/on_disk.h"
#include "model/outline.h"

namespace qv {

namespace {
std::optional<int> newtask_limit;

// The cursor bar over the name column, the same on every planning screen.
constexpr uint8_t NAME_COL = 8;
constexpr uint8_t NAME_WIDTH = 30;
}  // namespace

void cleartask(int n) {
    task& k = *t[n];
    set_blank(k.name);
    set_text(k.wbs, "");
    set_blank(k.cat);
    set_blank(k.sname);
    set_blank(k.desc);
    k.priority = 50;
    k.milestone = 'n';
    k.level = 0;
    k.dcharged = 0;
    k.cost = 0;
    k.penalty = 1.0;
    k.ncost = 0;
    k.bcat = 0;
    k.bcost = 0;
    k.mcat = 0;
    k.price = 0;
    k.qty = 1;
    k.lease = 'n';
    for (resslot& r : k.res) r = {0, 0, 0, 0};
    k.hbilled = 0;
    k.hworked = 0;
    k.pct = 0;
    k.sdate = 0;
    k.edate = 1;
    k.dur = 1;
    for (linkslot& l : k.dep) l = {-1, -1, 9, 100};
    k.nlof = k.ncof = k.nrisk = 1;
    k.tlof = k.tcof = k.trisk = k.srisk = k.crisk = 50;
}

void initproj() {
    p.changed = 1;
    p.ntasks = 1;
    p.nextchrg = 1;
    set_text(p.fname, "");
    set_blank(p.manager);
    p.start = today();
    p.paytype = 1;
    p.ninstall = 0;
    p.esttype = 'f';
    p.hpw = 40;

    cleartask(0);
    task& root = *t[0];
    root.chrg = 0;
    root.type = 'P';
    set_text(root.wbs, "");
    set_text(root.cat, "system");
    root.milestone = 'y';
    root.level = 0;

    for (int16_t& r : d.row) r = -1;
    d.row[0] = 0;
    d.crow = 0;
    d.wtop = 0;
    d.wbot = 16;
    d.namecol = NAME_COL;
    d.namewidth = NAME_WIDTH;
    d.view = 99;
    d.flag1 = d.flag2 = -1;
    d.gstart = 0;
    d.gend = 56;
    d.gscale = 7;
    d.gdays = 1.4;
}

int capacity_for(int ntasks, long free_bytes) {
    constexpr long reserve = 75000;
    constexpr long per_task = sizeof(task);
    long extra = free_bytes < reserve ? 0 : (free_bytes - reserve) / per_task;
    long cap = ntasks + extra;
    return cap > MAXTASKS ? MAXTASKS : static_cast<int>(cap);
}

void setmaxtasks() { p.maxtasks = static_cast<int16_t>(capacity_for(p.ntasks, host_free_memory())); }

int task_capacity() { return p.maxtasks < MAXTASKS ? p.maxtasks : MAXTASKS; }

task* newtask() {
    if (newtask_limit) {
        if (*newtask_limit <= 0) return nullptr;
        --*newtask_limit;
    }
    return new (std::nothrow) task{};
}

void set_newtask_limit(std::optional<int> left) { newtask_limit = left; }

void freetasks() {
    for (int i = 0; i < MAXSLOTS; ++i) {
        delete t[i];
        t[i] = nullptr;
    }
    p.ntasks = 0;
    forget_project();
}

namespace {
constexpr int MAXLEVEL = 9;
constexpr int MAXEMP = 249;
constexpr int MAXCAT = 5;
constexpr int ROWS_SHOWN = 17;
constexpr int DIVIDER_ROW = 8;

bool shows_task(int n) { return n >= 0 && n < p.ntasks; }

bool gantt_scale(int scale) { return scale == 7 || scale == 30 || scale == 90; }

// A capacity below the task count (or past the table) is none the program computes.
void repair_capacity() {
    if (p.maxtasks < p.ntasks || p.maxtasks > MAXTASKS) setmaxtasks();
}

// Charge numbers name tasks for links, timesheets and expenses, and are handed out upward in
// the unsigned order they are shown in, up to 65534. No two tasks share one: a number a file
// repeats stays with its first task, and a later task holding it, like one holding 65535 (never
// handed out), gets a free one above those in use (the lowest free one once 65534 is taken).
// The next one lies above every one in use, so that none is handed out twice.
void repair_charges() {
    constexpr int NONE = UINT16_MAX;
    std::vector<bool> used(UINT16_MAX + 1);
    int highest = 0;
    std::vector<int> renamed;
    for (int i = 0; i < p.ntasks; ++i) {
        const uint16_t c = static_cast<uint16_t>(t[i]->chrg);
        if (c == NONE || used[c]) {
            renamed.push_back(i);
            continue;
        }
        used[c] = true;
        if (c > highest) highest = c;
    }
    int low = 1;
    for (int i : renamed) {
        int c = highest < NONE - 1 ? ++highest : low;
        while (used[c]) c = ++low;
        used[c] = true;
        t[i]->chrg = static_cast<int16_t>(static_cast<uint16_t>(c));
    }
    if (static_cast<uint16_t>(p.nextchrg) <= highest)
        p.nextchrg = static_cast<int16_t>(static_cast<uint16_t>(highest + 1));
}

bool rows_in_table() {
    for (int r = 0; r < ROWS_SHOWN; ++r) {
        int n = d.row[r];
        if (n != -1 && !shows_task(n)) return false;
    }
    return true;
}

// Rows first..last show task and the visible tasks after it, empty once they run out.
void fill_rows(int first, int last, int task) {
    for (int r = first; r <= last; ++r) {
        d.row[r] = static_cast<int16_t>(task);
        task = nexttask(task);
    }
}

// Whether rows first..last are what filling them from their first task gives: a task on the
// first row (go-to may start on a hidden one), then each row the next visible task, except
// that page down may put the table's last task, whatever its level, below the last visible.
bool shows_outline(int first, int last) {
    if (!shows_task(d.row[first])) return false;
    for (int r = first + 1; r <= last; ++r) {
        const int above = d.row[r - 1], here = d.row[r], next = nexttask(above);
        const bool paged_to_end = next == -1 && above != -1 && above < p.ntasks - 1 && here == p.ntasks - 1;
        if (here != next && !paged_to_end) return false;
    }
    return true;
}

bool active_window_sound() {
    bool whole = d.wtop == 0 && d.wbot == 16;
    bool upper = d.wtop == 0 && d.wbot == DIVIDER_ROW - 1;
    bool lower = d.wtop == DIVIDER_ROW + 1 && d.wbot == 16;
    return (whole || upper || lower) && d.crow >= d.wtop && d.crow <= d.wbot && shows_task(d.row[d.crow]) &&
           shows_outline(d.wtop, d.wbot);
}

// An unsplit window of the tasks visible at the view level, from task 0, cursor on top.
void refill_view() {
    d.wtop = 0;
    d.wbot = 16;
    d.crow = 0;
    fill_rows(0, 16, 0);
}

// The window a split keeps showing is the one Jump makes active: it must show the outline
// too. It is filled again from its own first task, or copied from the active window as a
// split does when it has none.
void repair_other_window() {
    if (d.wtop == 0 && d.wbot == 16) return;
    const int first = d.wtop == 0 ? DIVIDER_ROW + 1 : 0;
    const int last = d.wtop == 0 ? 16 : DIVIDER_ROW - 1;
    if (shows_outline(first, last)) return;
    const int top = d.row[first];
    fill_rows(first, last, shows_task(top) ? top : d.row[d.wtop]);
}

void repair_view() {
    d.namecol = NAME_COL;
    d.namewidth = NAME_WIDTH;
    if (!rows_in_table() || !active_window_sound()) refill_view();
    repair_other_window();
    // A range runs forward from a task below the root, or there is none.
    const int f1 = d.flag1, f2 = d.flag2;
    const bool no_range = f1 == -1 && f2 == -1;
    if (!no_range && !(f1 >= 1 && f1 <= f2 && shows_task(f2))) d.flag1 = d.flag2 = -1;
    if (!gantt_scale(d.gscale)) {
        d.gscale = 7;
        d.gend = static_cast<int16_t>(d.gstart + 8 * 7);
    }
    // Shifting moves by gdays, so it must be the one that belongs to the scale.
    double gdays = d.gscale / 5.0;
    if (!(+d.gdays == gdays)) d.gdays = gdays;
}
}  // namespace

void repair_task(int i) {
    task& k = *t[i];
    if (i == 0)
        k.level = 0;
    else if (k.level < 1)
        k.level = 1;
    else if (k.level > MAXLEVEL)
        k.level = MAXLEVEL;
    for (linkslot& l : k.dep) {
        int pred = l.pred;
        if (pred != -1 && !shows_task(pred)) l.pred = -1;
    }
    for (resslot& r : k.res)
        if (r.emp > MAXEMP) r.emp = 0;
    if (k.bcat > MAXCAT) k.bcat = 0;
    if (k.mcat > MAXCAT) k.mcat = 0;
}

void repair_project() {
    for (int i = 0; i < p.ntasks; ++i) repair_task(i);
    repair_capacity();
    repair_charges();
    // Saved hints may be stale: every screen works from links resolved by charge number.
    resolvelinks();
    // The WBS numbers follow the levels, as the program keeps them; a file may say otherwise.
    set_text(t[0]->wbs, "");
    renumber(0);
    repair_view();
}

}  // namespace qv
