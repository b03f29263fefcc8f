// The schedule screen: its dispatch table, its status line and heading, the moves of the time
// window, the schedule forms, and the scheduling from the links.
#include "plan/schedule_screen.h"

#include "forms/form_engine.h"
#include "menu/menu.h"
#include "menu/tree.h"
#include "model/cost_model.h"
#include "model/days.h"
#include "model/globals.h"
#include "model/outline.h"
#include "model/schedule_links.h"
#include "plan/gantt.h"
#include "plan/shift.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "wbs/navigation.h"
#include "wbs/outline_view.h"
#include "wbs/range.h"

namespace qv {

namespace {

constexpr int PROJECT_FORM = 9;
constexpr int LABOR_FORM = 10;
constexpr int DELIVERY_FORM = 11;

// ---- The project's schedule form -----------------------------------------------------------

// A new working week: every task is scheduled afresh at its optimum duration from its start,
// without penalty.
void reschedule() {
    putstra(24, 30, "Updating schedule.", s.pcolor);
    show_now();
    for (int j = 1; j < p.ntasks; ++j) {
        task& k = *t[j];
        k.dur = optimum(k);
        k.penalty = 1.0;
        k.ncost = k.cost;
        costchain(k, CHAIN_BCOST);
        k.srisk = 50;
        k.edate = endday(k.sdate, k.dur);
    }
    activebars();
    movecur(24, 30);
    fillrow(' ', s.scolor, 18);
}

// The crashed cost at the task's own penalty, whatever its type, and the chain after it.
void penalised(task& k) {
    k.ncost = to_dollars(k.cost * k.penalty);
    costchain(k, CHAIN_BCOST);
}

// A new estimate type: every labor task's penalty (1.0 under fixed estimates), and a level-1
// labor task's costs with those of its whole subtree at its penalty.
void reprice() {
    for (int j = 0; j < p.ntasks; ++j) {
        task& k = *t[j];
        if (k.type != 'L') continue;
        k.penalty = p.esttype == 'f' ? 1.0 : calcpen(k);
        if (k.level != 1) continue;
        penalised(k);
        for (int m = j + 1; m < p.ntasks && t[m]->level > 1; ++m) {
            t[m]->penalty = k.penalty;
            penalised(*t[m]);
        }
    }
}

void project_schedule() {
    const projhdr before = p;
    background(PROJECT_FORM, 0);
    update(PROJECT_FORM, 0);
    putscale();  // the periods' months follow a new start date
    if (p.hpw != before.hpw) reschedule();
    if (p.esttype != before.esttype) reprice();
}

// ---- A task's schedule form ----------------------------------------------------------------

// The descendants of i take its new duration's proportion; their starts stay.
void stretch(int i, int old) {
    if (old <= 0) return;  // only a damaged file holds such a duration: no proportion to keep
    const double ratio = static_cast<double>(t[i]->dur) / old;
    for (int j = i + 1; j < p.ntasks && t[j]->level > t[i]->level; ++j) {
        task& k = *t[j];
        k.dur = durationof(k.dur * ratio);
        k.edate = endday(k.sdate, k.dur);
        if (p.esttype != 'o') continue;
        k.penalty = calcpen(k);
        costchain(k, CHAIN_NCOST);
    }
}

void labor_schedule(int i) {
    const int old = t[i]->dur;
    background(LABOR_FORM, i);
    update(LABOR_FORM, i);
    if (t[i]->dur != old) stretch(i, old);
    activebars();
}

// A product without parts is delivered on one day.
void delivery(int i) {
    if (!isnode(i)) return;
    background(DELIVERY_FORM, i);
    update(DELIVERY_FORM, i);
    deliver(*t[i], t[i]->sdate);
    putbar(d.crow);
}

// ---- The screen ----------------------------------------------------------------------------

// Ctrl-Right and Ctrl-Left: one period later or earlier (never earlier than day 0).
void window_later(int) {
    setwindow(d.gstart + d.gscale);
    allbars();
}

void window_earlier(int) {
    periodearlier();
    allbars();
}

// F9: the plan scheduled from its links, every bar and mark drawn again, and what was done on
// the description line until the next key. The flagged range stays, though the check that the
// scheduling ends with clears it.
void from_links(int) {
    const int16_t flag1 = d.flag1, flag2 = d.flag2;
    const links_schedule done = schedule_from_links();
    d.flag1 = flag1;
    d.flag2 = flag2;
    allbars();
    menunote(schedule_message(done));
}

// The scale on the bottom line, and the period names over the frame's Gantt heading.
void status() {
    putformat();
    putscale();
}

constexpr plancommand commands[] = {
    {1500, plain<modifyskd>, true, true},   // Modify
    {1501, plain<shifttask>, true, true},   // Shift
    {1502, gototask, false},          // Goto
    {1504, flag, false},              // Flag
    {1505, plain<shiftrange>, true},  // Range Shift
    {1507, unflag, false},            // Unflag
    {1508, increaseview, false},      // Increase
    {1509, decreaseview, false},      // Decrease
    {1510, viewall, false},           // All
    {1511, split, false},             // Split
    {1512, clearw, false},            // Clear
    {1513, plain<jump>, false},       // Jump
    {1515, plain<ganttw>, false},     // Weeks
    {1516, plain<ganttm>, false},     // Months
    {1517, plain<ganttq>, false},     // Three-months
    {K_CTRL_RIGHT, window_later, false},
    {K_CTRL_LEFT, window_earlier, false},
    {K_F9, from_links, true, false, "Schedule from links"},
};

}  // namespace

// Once the rows are drawn, their bars again: a bar gives the type column the screen colour, as
// every later redraw does.
const planning skdscreen{SKD_SCREEN, planskdmenu, 1503, commands, status, nullptr, nullptr, allbars};

void planskd() { runscreen(skdscreen); }

void modifyskd() {
    const int i = cursor_task();
    if (i == 0)
        project_schedule();
    else if (t[i]->type == 'S')
        delivery(i);
    else if (t[i]->type == 'L')
        labor_schedule(i);
}

}  // namespace qv
