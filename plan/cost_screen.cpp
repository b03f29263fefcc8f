// The cost screen: its dispatch table, the resource forms with the roll-ups they keep current,
// the bottom line, and the labor loading line shown while a task is shifted.
#include "plan/cost_screen.h"

#include <cstdio>
#include <cstring>

#include "forms/cost_display.h"
#include "forms/form_engine.h"
#include "menu/tree.h"
#include "ui/colours.h"
#include "model/cost_model.h"
#include "model/globals.h"
#include "model/outline.h"
#include "screen/video.h"
#include "wbs/navigation.h"
#include "wbs/outline_view.h"

namespace qv {

namespace {

constexpr int PAYMENT_FORM = 2;
constexpr int LABOR_FORM = 3;
constexpr int PRODUCT_FORM = 4;

// ---- Task 0's totals -----------------------------------------------------------------------

// The totals wrap in 32 bits like the roll-ups, so taking a task out and putting it back
// leaves them exactly as they were.
int32_t wrapped(int32_t total, int32_t v, int sign) {
    const uint32_t u = static_cast<uint32_t>(total), w = static_cast<uint32_t>(v);
    return static_cast<int32_t>(sign > 0 ? u + w : u - w);
}

void move_totals(const task& k, int sign) {
    task& root = *t[0];
    root.cost = wrapped(root.cost, k.cost, sign);
    root.ncost = wrapped(root.ncost, k.ncost, sign);
    root.bcost = wrapped(root.bcost, k.bcost, sign);
    root.price = wrapped(root.price, k.price, sign);
}

// ---- What the form changed -----------------------------------------------------------------

bool estimates_changed(const task& before, const task& after) {
    for (int slot = 0; slot < 5; ++slot) {
        const resslot &a = before.res[slot], &b = after.res[slot];
        if (a.low != b.low || a.exp != b.exp || a.high != b.high) return true;
    }
    return false;
}

// The tasks after a level-1 task up to the next one of level 1: its subtree.
template <typename Visit> void for_subtree(int i, Visit visit) {
    for (int j = i + 1; j < p.ntasks && t[j]->level > 1; ++j) visit(*t[j]);
}

void spread_lease(int i) {
    const char lease = t[i]->lease;
    for_subtree(i, [lease](task& k) { k.lease = lease; });
}

// The subtree takes the categories chosen on its level-1 task; its burdened cost and price
// follow through the cost chain, its cost and crashed cost stay.
void spread_categories(int i) {
    const task& top = *t[i];
    for_subtree(i, [&top](task& k) {
        k.bcat = top.bcat;
        k.mcat = top.mcat;
        costchain(k, CHAIN_BCOST);
    });
}

void resource_form(int i) {
    task& k = *t[i];
    const bool top = k.level == 1;
    if (top) move_totals(k, -1);
    const task before = k;
    const int form = k.type == 'L' ? LABOR_FORM : PRODUCT_FORM;
    background(form, i);
    update(form, i);
    if (estimates_changed(before, k)) {
        int32_t low, exp, high;
        updateres(0, low, exp, high);
    }
    if (k.lease != before.lease) spread_lease(i);
    if (!top) return;
    move_totals(k, +1);
    if (k.bcat != before.bcat || k.mcat != before.mcat) spread_categories(i);
}

// A task below level 1 changes its own row only; the project or a level-1 task may change the
// totals and a whole subtree.
void redraw(int i) {
    if (i != 0 && t[i]->level > 1) {
        drawrow(COST_SCREEN, d.crow);
        revcursor(d.crow);
        return;
    }
    for (int r = d.wtop; r <= d.wbot; ++r) drawrow(COST_SCREEN, r);
    revcursor(d.crow);
    const task& root = *t[0];
    putcost(root.cost, root.bcost, root.price);
    putview();
}

// ---- The screen ----------------------------------------------------------------------------

void status() {
    const task& root = *t[0];
    putcost(root.cost, root.bcost, root.price);
}

constexpr plancommand commands[] = {
    {1200, plain<modifycost>, true, true},  // Modify
    {1201, gototask, false},          // Goto
    {1203, increaseview, false},      // Increase
    {1204, decreaseview, false},      // Decrease
    {1205, viewall, false},           // All
    {1206, split, false},             // Split
    {1207, clearw, false},            // Clear
    {1208, plain<jump>, false},       // Jump
};

// ---- The labor loading line ----------------------------------------------------------------

constexpr int PERIODS = 8;
constexpr int FIGURE = 4;  // cells of one period's figure
constexpr int FIRST_FIGURE = 8;

// The line gives way to a key typed meanwhile, looking for one before its first leaf and then
// every so many leaves: on a real terminal each look is a system call, and the periods of 256
// leaves are summed in a few microseconds.
constexpr int LEAVES_PER_LOOK = 256;

// Each period's effort: that of the leaf tasks in it. The sums are kept in 32 bits (wrapping),
// so a busy period does not wrap at 32767 person-days. False when a key came meanwhile.
bool period_loads(uint32_t (&sums)[PERIODS]) {
    int leaves = 0;
    for (int j = 1; j < p.ntasks; ++j) {
        if (!isnode(j)) continue;
        if (leaves++ % LEAVES_PER_LOOK == 0 && keywaiting()) return false;
        allocate_periods(d.gstart, d.gscale, PERIODS, *t[j], sums);
    }
    return true;
}

// The figure within its four cells; one that does not fit shows as "****".
void put_figure(char* cells, double people) {
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%-4.0f", people);
    std::memcpy(cells, n == FIGURE ? text : "****", FIGURE);
}

}  // namespace

const planning costscreen{COST_SCREEN, planresmenu, 1202, commands, status, nullptr, nullptr};

void plancost() { runscreen(costscreen); }

void modifycost() {
    const int i = cursor_task();
    if (i == 0) {
        background(PAYMENT_FORM, 0);
        update(PAYMENT_FORM, 0);
    } else {
        resource_form(i);
    }
    redraw(i);
}

void putcost(int32_t cost, int32_t bcost, int32_t price) {
    movecur(24, 0);
    fillrow(' ', s.scolor, 70);
    putstr(24, 0, "Direct Cost: $");
    putamount(24, 14, cost);
    putstr(24, 25, "Burdened Cost: $");
    putamount(24, 41, bcost);
    putstr(24, 52, "Price: $");
    putamount(24, 60, price);
}

void resources() {
    // The working days of a period (5 a week, 21 a month, 64 a quarter); a scale from a damaged
    // file that gives none counts one.
    int days = d.gscale * 5 / 7;
    if (days < 1) days = 1;
    uint32_t sums[PERIODS] = {};
    if (!period_loads(sums)) return;
    char line[] = "Labor  \xB3    :    :    :    :    :    :    :    :\xB3";
    for (int k = 0; k < PERIODS; ++k)
        put_figure(line + FIRST_FIGURE + 5 * k, static_cast<double>(static_cast<int32_t>(sums[k])) / days);
    putstr(24, 31, line);
}

}  // namespace qv
