// Shifting on the schedule screen: the key box and the data box, the loops of the project row
// (the window), a standard product and a labor task with its subtree, the day entry of Home,
// and the flagged range.
#include "plan/shift.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "forms/editors.h"
#include "model/days.h"
#include "model/globals.h"
#include "model/outline.h"
#include "plan/cost_screen.h"
#include "plan/gantt.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "wbs/navigation.h"
#include "wbs/outline_view.h"

namespace qv {

namespace {

constexpr area KEY_BOX = {0, 50, 4, 30};
constexpr area DATA_BOX = {0, 0, 6, 30};
constexpr area LABOR_AREA = {24, 30, 1, 50};
constexpr area ENTRY_BOX = {13, 20, 5, 40};
constexpr int KEY_COL = 51;
constexpr int KEY_WIDTH = 28;  // the inside of the key box
constexpr int DAY_WIDTH = 5;   // the entry's field: every day to the last

// ---- The boxes -----------------------------------------------------------------------------

void keylines(const char* first, const char* second) {
    clearb(1, KEY_COL, 2, KEY_WIDTH, s.pcolor);
    putstr(1, KEY_COL, first);
    putstr(2, KEY_COL, second);
}

void keyhelp() { keylines("Arrow & ^Arrow to shift,", "HOME to enter, ESC to exit."); }

void open_keybox() {
    opendialog(0, s.pcolor, KEY_BOX);
    keyhelp();
}

void open_databox() {
    opendialog(0, s.pcolor, DATA_BOX);
    putstr(1, 1, "Sdate:");
    putstr(2, 1, "Edate:");
    putstr(3, 1, "Skd Risk:");
    putstr(4, 1, "Penalty:");
}

void showdates(int sdate, int edate) {
    char text[9];
    if (datetext(text, sdate)) putstr(1, 8, text);
    if (datetext(text, edate)) putstr(2, 8, text);
}

bool ends_shift(int key) { return key == K_ESC || key == K_UP || key == K_DOWN || key == K_F10 || key == K_F2; }

// Up and Down end a shift and then move the cursor.
void after_shift(int key) {
    if (key == K_UP) arrowup(SKD_SCREEN);
    if (key == K_DOWN) arrowdown(SKD_SCREEN);
}

// ---- Home: the day entry -------------------------------------------------------------------

struct dayentry {
    const char* label;
    const char* prompt[2];  // the key box's lines meanwhile; nullptr: they stay
    int low, high, start;
};

// The day typed into the entry box, within low to high and never outside day 0 to the last
// day, so that the field shows every day it takes whole. The offered day is brought into the
// range, so that the box can always be left as it opened. False for Esc or F2.
bool askday(const dayentry& e, int& day) {
    const int low = std::clamp(e.low, 0, LASTDAY);
    const int high = std::clamp(e.high, low, LASTDAY);
    opendialog(1, s.icolor, ENTRY_BOX);
    if (e.prompt[0]) keylines(e.prompt[0], e.prompt[1]);
    putstr(16, 21, e.label);
    char src[16], text[16];
    std::snprintf(src, sizeof src, "%-5.0f", static_cast<double>(std::clamp(e.start, low, high)));
    const int key = inpnum(text, src, 16, 28, DAY_WIDTH, s.icolor, low, high, "%-5.0f");
    closedialog(ENTRY_BOX);
    if (e.prompt[0]) keyhelp();
    if (key == K_ESC || key == K_F2) return false;
    day = static_cast<int>(std::strtol(text, nullptr, 10));
    return true;
}

// ---- Moves of a run of tasks ---------------------------------------------------------------

int smallstep() { return static_cast<int>(d.gdays); }

// The last task of i's subtree: i itself when the next task is not deeper.
int lastdescendant(int i) {
    int j = i;
    while (j + 1 < p.ntasks && t[j + 1]->level > t[i]->level) ++j;
    return j;
}

// The tasks of first..last go right by step days, all alike: the step is cut so that none of
// them ends past the last day.
void later(int first, int last, int step) {
    for (int j = first; j <= last; ++j) step = rightstep(t[j]->edate, step);
    for (int j = first; j <= last; ++j) {
        task& k = *t[j];
        k.sdate = dayfield(k.sdate + step);
        k.edate = dayfield(k.edate + step);
    }
}

// A task starting step days earlier, not before floor, and ending its duration later.
void earlier(task& k, int step, int floor) {
    k.sdate = dayfield(std::max(k.sdate - step, floor));
    k.edate = endday(k.sdate, k.dur);
}

// The project ends no earlier than task i.
void extend_project(int i) {
    if (t[i]->edate > t[0]->edate) t[0]->edate = t[i]->edate;
}

// ---- The project row: the window -----------------------------------------------------------

void shift_window(int key) {
    const int span = 8 * d.gscale;
    int day;
    switch (key) {
    case K_RIGHT: setwindow(d.gstart + d.gscale); break;
    case K_LEFT: periodearlier(); break;
    case K_CTRL_RIGHT: setwindow(d.gstart + span); break;
    case K_CTRL_LEFT: setwindow(std::max(d.gstart - span, 0)); break;
    case K_HOME:
        if (askday({"Start: ", {nullptr, nullptr}, 0, LASTDAY, 0}, day)) setwindow(day / d.gscale * d.gscale);
        break;
    default: break;
    }
    putscale();
}

// ---- A standard product: alone -------------------------------------------------------------

void product_earlier(task& k, int step) {
    k.sdate = dayfield(k.sdate - step);
    k.edate = dayfield(k.edate - step);
    if (k.sdate < 0) deliver(k, 0);
}

void shift_product(int i, int key) {
    task& k = *t[i];
    int day;
    switch (key) {
    case K_RIGHT: later(i, i, smallstep()); break;
    case K_LEFT: product_earlier(k, smallstep()); break;
    case K_CTRL_RIGHT: later(i, i, d.gscale); break;
    case K_CTRL_LEFT: product_earlier(k, d.gscale); break;
    case K_HOME:
        if (askday({"Date: ", {"Enter the delivery date in", "days from project start."}, 0, LASTDAY, k.sdate}, day))
            deliver(k, day);
        break;
    default: break;
    }
}

// ---- A labor task: with its subtree --------------------------------------------------------

struct laborrun {
    int i, last;        // the task and the last of its descendants
    int pstart, pend;   // its parent's days; under the project row the end is the last day
};

// A level-1 task takes its subtree alike and may make the project longer; in a deeper one the
// tasks ending before the parent's end move, each stopping at that end.
void labor_right(const laborrun& r, int step) {
    if (t[r.i]->level == 1) {
        later(r.i, r.last, step);
        extend_project(r.i);
        return;
    }
    for (int j = r.i; j <= r.last; ++j) {
        task& k = *t[j];
        if (k.edate >= r.pend) continue;
        const int fits = std::min(step, r.pend - k.edate);
        k.sdate = dayfield(k.sdate + fits);
        k.edate = dayfield(k.edate + fits);
    }
}

void labor_ctrl_right(const laborrun& r) {
    later(r.i, r.last, d.gscale);
    if (t[r.i]->level == 1) {
        extend_project(r.i);
        return;
    }
    for (int j = r.i; j <= r.last; ++j) {
        task& k = *t[j];
        if (k.edate <= r.pend) continue;
        k.edate = dayfield(r.pend);
        k.sdate = dayfield(r.pend - k.dur);
    }
}

// Home: the task goes to the day typed, its subtree with it.
void labor_home(const laborrun& r) {
    const task& k = *t[r.i];
    int day;
    if (!askday({"Start: ", {"Enter task start date in", "days from project start."}, r.pstart, r.pend - k.dur, k.sdate},
                day))
        return;
    int delta = day - k.sdate;
    if (delta > 0)
        for (int j = r.i; j <= r.last; ++j) delta = rightstep(t[j]->sdate + t[j]->dur, delta);
    for (int j = r.i; j <= r.last; ++j) {
        task& m = *t[j];
        m.sdate = dayfield(m.sdate + delta);
        m.edate = endday(m.sdate, m.dur);
    }
    extend_project(r.i);
}

void shift_labor(const laborrun& r, int key) {
    switch (key) {
    case K_RIGHT: labor_right(r, smallstep()); break;
    case K_LEFT:
        for (int j = r.i; j <= r.last; ++j)
            if (t[j]->sdate > r.pstart) earlier(*t[j], smallstep(), r.pstart);
        break;
    case K_CTRL_RIGHT: labor_ctrl_right(r); break;
    case K_CTRL_LEFT:
        for (int j = r.i; j <= r.last; ++j) earlier(*t[j], d.gscale, r.pstart);
        break;
    case K_HOME: labor_home(r); break;
    default: break;
    }
}

void show_labor(int i) {
    const task& k = *t[i];
    showdates(k.sdate, k.edate);
    char text[24];
    std::snprintf(text, sizeof text, "%d", k.srisk);
    putstr(3, 11, text);
    std::snprintf(text, sizeof text, "%-6.4f", k.penalty);
    putstr(4, 10, text);
    resources();
}

// Reads keys until one ends the shift: each key is applied, then the data box shows the new
// days and the active window its bars, unless more keys are waiting. The bars of a redraw
// skipped for keys typed ahead are drawn once the shift ends, so that the chart is left
// showing where the tasks are. Returns the ending key.
template <typename Apply, typename Show> int shiftloop(Apply apply, Show show) {
    bool behind = false;
    for (;;) {
        show();
        const int key = getkey();
        if (ends_shift(key)) {
            if (behind) activebars();
            return key;
        }
        apply(key);
        behind = keywaiting();
        if (!behind) activebars();
    }
}

// ---- The flagged range ---------------------------------------------------------------------

// Every task of the range moves alike; none starts before the project.
void shift_range(int first, int last, int key) {
    switch (key) {
    case K_RIGHT: later(first, last, smallstep()); break;
    case K_CTRL_RIGHT: later(first, last, d.gscale); break;
    case K_LEFT:
        for (int j = first; j <= last; ++j) earlier(*t[j], smallstep(), 0);
        break;
    case K_CTRL_LEFT:
        for (int j = first; j <= last; ++j) earlier(*t[j], d.gscale, 0);
        break;
    default: break;
    }
}

}  // namespace

void deliver(task& k, int day) {
    k.sdate = dayfield(day);
    k.edate = endday(k.sdate, 1);
}

void shifttask() {
    const int i = cursor_task();
    task& k = *t[i];
    if (i != 0 && k.type == 'S' && !isnode(i)) return;
    open_keybox();
    open_databox();
    int key;
    if (i == 0) {
        key = shiftloop(shift_window, [] { showdates(d.gstart, d.gend); });
    } else if (k.type == 'S') {
        key = shiftloop([i](int c) { shift_product(i, c); }, [&k] { showdates(k.sdate, k.edate); });
    } else {
        const int parent = findparent(i);
        const laborrun r{i, lastdescendant(i), t[parent]->sdate, parent == 0 ? LASTDAY : t[parent]->edate};
        wind(0, LABOR_AREA.row, LABOR_AREA.col, LABOR_AREA.height, LABOR_AREA.width);
        clearb(LABOR_AREA.row, LABOR_AREA.col, LABOR_AREA.height, LABOR_AREA.width, s.pcolor);
        key = shiftloop([&r](int c) { shift_labor(r, c); }, [i] { show_labor(i); });
        closedialog(LABOR_AREA);
    }
    closedialog(DATA_BOX);
    closedialog(KEY_BOX);
    after_shift(key);
}

void shiftrange() {
    if (d.flag1 == -1) return;
    const int first = d.flag1;
    int last = d.flag2;
    if (first < 0 || first > last || last >= p.ntasks) return;
    if (t[last]->type == 'L') last = lastdescendant(last);
    open_keybox();
    int key;
    while (!ends_shift(key = getkey())) {
        shift_range(first, last, key);
        for (int r = d.wtop; r <= d.wbot && d.row[r] != -1; ++r)
            if (first <= d.row[r] && d.row[r] <= last) putbar(r);
    }
    closedialog(KEY_BOX);
    after_shift(key);
}

}  // namespace qv
