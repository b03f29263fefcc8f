// The WBS screen: its frame and dispatch table, new projects, task insertion below the cursor
// with continuous entry, deletion of single tasks and the identity forms.
#include "wbs/wbs_screen.h"

#include <cstdint>
#include <cstdio>

#include "forms/form_engine.h"
#include "model/globals.h"
#include "model/project.h"
#include "menu/tree.h"
#include "model/cost_model.h"
#include "screen/keys.h"
#include "ui/colours.h"
#include "screen/video.h"
#include "wbs/level_window.h"
#include "wbs/navigation.h"
#include "model/outline.h"
#include "wbs/outline_view.h"
#include "wbs/range.h"
#include "wbs/shell.h"
#include "wbs/table.h"

namespace qv {

namespace {

constexpr int QUIT_CODE = 1103;  // Quit of the top menu
constexpr int FORM_TOP = 6;   // the task form covers screen rows 13-23; the task above it stays visible
constexpr int TASK_FORM = 1;

// ---- The screen ----------------------------------------------------------------------------

void statusline() {
    char text[32];
    std::snprintf(text, sizeof text, "Maximum tasks: %-4.0f", static_cast<double>(p.maxtasks));
    putstr(24, 0, text);
}

// A new project lives only once it has a name; without one nothing is left to save.
bool newproject() {
    t[0] = newtask();
    t[1] = newtask();
    if (t[0] && t[1]) {
        initproj();
        *t[1] = *t[0];
        modifywbs();
        if (!is_blank(t[0]->name)) return true;
    } else {
        error("Out of memory.");
    }
    freetasks();
    p.changed = 0;
    return false;
}

constexpr plancommand commands[] = {
    {1100, plain<modifywbs>, true, true},    // Modify
    {1101, plain<deletetask>, true, true},   // Delete
    {K_DEL, plain<deletetask>, true, true},
    {1102, gototask, false},           // Goto
    {1105, plain<addsp>, true},        // Standard-Product
    {1106, plain<addli>, true},        // Labor-Intensive
    {K_INS, plain<addli>, true},
    {1107, flag, false},               // Flag
    {1108, plain<move>, true},         // Move
    {1109, plain<copy>, true},         // Copy
    {1110, plain<delete_>, true},      // Delete (range)
    {1111, plain<import_>, true},      // Insert
    {1112, plain<extract>, false},     // Extract
    {1113, unflag, false},             // Unflag
    {1114, increaseview, false},       // Increase
    {1115, decreaseview, false},       // Decrease
    {1116, viewall, false},            // All
    {1117, split, false},              // Split
    {1118, clearw, false},             // Clear
    {1119, plain<jump>, false},        // Jump
    // A level shift changes the outline the user saves, so it marks the project too.
    {1120, plain<shift>, true},        // Shift
};

// The task capacity is recomputed each time the screen opens; the status line shows it.
constexpr planning wbsscreen{WBS_SCREEN, planwbsmenu, QUIT_CODE, commands,
                             statusline, newproject, setmaxtasks};

// ---- Insertion -----------------------------------------------------------------------------

// After "Out of memory." the table may lack its spare record; it is allocated again here.
bool spare_ready() {
    if (!t[p.ntasks]) t[p.ntasks] = newtask();
    if (!t[p.ntasks]) error("Out of memory.");
    return t[p.ntasks] != nullptr;
}

void prepare_spare(char type, int level) {
    task& k = *t[p.ntasks];
    cleartask(p.ntasks);
    if (type == 'S') set_text(k.cat, "std. product");
    k.type = type;
    k.level = static_cast<uint8_t>(level);
}

// The task the new one follows is brought up to row 6, above the form, whatever its level.
void lift_cursor_row(int b) {
    d.flag1 = d.flag2 = -1;
    placetask(WBS_SCREEN, FORM_TOP, b);
}

// The rows from the window's top to the cursor move up one line and the cursor row is left
// empty for the new task.
void open_gap() {
    normcursor(d.crow);
    if (d.crow != 0) scrollup(d.wtop + 6, 0, d.crow - d.wtop + 1, COLS, s.scolor);
    rowtext empty;
    gentask(WBS_SCREEN, -1, empty);
    puttask(d.crow, empty);
}

// On row 0 nothing was scrolled: redrawing the top row brings the cursor task back there.
void close_gap() {
    if (d.crow != 0) scrolldown(d.wtop + 6, 0, d.crow - d.wtop + 1, COLS, s.scolor);
    drawrow(WBS_SCREEN, d.wtop);
    revcursor(d.crow);
}

// The nearest task at or before b above the new level is its parent; below a task other than
// the project the new task starts with the parent's category.
void inherit_category(int b, int level) {
    int j = b;
    while (j > 0 && t[j]->level >= level) --j;
    if (j != 0) set_text(t[p.ntasks]->cat, text_of(t[j]->cat));
}

// The spare record becomes task b + 1 and a fresh spare is allocated behind the last task.
// The window is built around the new task on the cursor row, as the gap showed it. Returns
// false when the fresh spare could not be allocated.
bool insert_after(int b) {
    task* k = t[p.ntasks];
    k->chrg = p.nextchrg++;
    nextwbs(k->wbs, k->level, t[b]->wbs);
    t[p.ntasks] = nullptr;
    inserttasks(b, {k});
    t[p.ntasks] = newtask();
    renumber(b);
    placetask(WBS_SCREEN, d.crow, b + 1);
    if (t[p.ntasks]) return true;
    error("Out of memory.");
    return false;
}

// Room for one more task: in the table, and a charge number of its own.
bool room_for_one() {
    if (p.ntasks < task_capacity() && charges_left() > 0) return true;
    error("Too many tasks.");
    return false;
}

// ---- Deletion ------------------------------------------------------------------------------

// The range is gone; the rows above the cursor show their type letters again (the rows from
// the cursor on are redrawn anyway).
void drop_range() {
    d.flag1 = d.flag2 = -1;
    for (int r = d.wtop; r < d.crow; ++r) {
        movecur(r + 6, MARK_COL);
        writec(t[d.row[r]]->type);
    }
}

}  // namespace

bool enterwbs() { return openscreen(wbsscreen); }

void wbscommand(int code) { runcommand(wbsscreen, code); }

void planwbs() { runscreen(wbsscreen); }

void addsp() {
    addtask('S');
    rollup();
}

void addli() {
    addtask('L');
    rollup();
}

void addtask(char type) {
    if (!room_for_one() || !spare_ready()) return;
    int b = cursor_task();
    prepare_spare(type, 0);
    if (d.crow > FORM_TOP && d.wtop == 0) lift_cursor_row(b);
    open_gap();
    int level = 1;
    const int key = getlevel(level, b);
    if (key == K_ESC || key == K_F2) {
        close_gap();
        return;
    }
    t[p.ntasks]->level = static_cast<uint8_t>(level);
    for (;;) {
        inherit_category(b, level);
        background(TASK_FORM, p.ntasks);
        update(TASK_FORM, p.ntasks);
        if (is_blank(t[p.ntasks]->name)) {
            close_gap();
            return;
        }
        // The view level rises to show the new task once there is one: an abandoned addition
        // leaves the outline as it was shown.
        if (d.view < level) {
            d.view = static_cast<uint8_t>(level);
            putview();
        }
        if (!insert_after(b)) return;
        ++b;
        // Entry goes on below the new task at the same level, as long as the table has room.
        if (!room_for_one()) return;
        prepare_spare(type, level);
        open_gap();
    }
}

void deletetask() {
    const int a = cursor_task();
    if (a == 0) {
        error("Can't delete task 0.");
        return;
    }
    if (t[a]->dcharged != 0) {
        error("Dollars charged to task.");
        return;
    }
    if (d.flag1 <= a && a <= d.flag2) drop_range();
    removetasks(a, a);
    renumber(a - 1);
    fillrows(WBS_SCREEN, d.crow, nexttask(a - 1));
    if (d.row[d.crow] == -1) {
        // The cursor row came out empty: up one row, or on the window's top row the previous
        // task scrolls in (there is no cursor task left for arrowup to start from).
        if (d.crow > d.wtop)
            --d.crow;
        else
            taskdown(WBS_SCREEN, d.wtop, prevtask(a));
    }
    revcursor(d.crow);
    rollup();
}

void modifywbs() {
    const int i = cursor_task();
    const int form = i == 0 ? 0 : TASK_FORM;
    background(form, i);
    update(form, i);
    drawrow(WBS_SCREEN, d.crow);
    revcursor(d.crow);
}

}  // namespace qv
