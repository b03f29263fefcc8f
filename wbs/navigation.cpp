// Navigation in the outline view. Every operation works on the view state d and keeps the
// active window showing visible tasks in outline order with the cursor on a task.
#include "wbs/navigation.h"

#include <cstdio>
#include <cstdlib>

#include "forms/editors.h"
#include "model/globals.h"
#include "screen/keys.h"
#include "ui/colours.h"
#include "screen/video.h"
#include "model/outline.h"
#include "wbs/outline_view.h"

namespace qv {

namespace {
// Of the rows 0 to 16 the divider takes row 8, which leaves eight to each window: 0 to 7 and 9 to
// 16.
constexpr int DIVIDER_ROW = 8;

int level_of(int i) { return t[i]->level; }

// Rows first..last show task and the visible tasks after it, empty once they run out.
void fill(int first, int last, int task) {
    // The first row takes task as given, even one the view level hides; only the rows after it go
    // through nexttask. Once that gives -1, the rest must stay -1.
    for (int r = first; r <= last; ++r) {
        d.row[r] = static_cast<int16_t>(task);
        task = nexttask(task);
    }
}

void redraw_rows(int screen, int first, int last) {
    for (int r = first; r <= last; ++r) drawrow(screen, r);
}

void fill(int screen, int first, int last, int task) {
    fill(first, last, task);
    redraw_rows(screen, first, last);
}

void move_cursor(int row) {
    // The old row gets its level colour back while d.crow still names it; afterwards the bar would
    // stay behind.
    normcursor(d.crow);
    d.crow = static_cast<uint8_t>(row);
    revcursor(d.crow);
}

void fill_window(int screen, int task) {
    fillrows(screen, d.wtop, task);
    d.crow = d.wtop;
    revcursor(d.crow);
}

// The cursor moves to the row showing task, or the window is filled from it.
void show_task(int screen, int task) {
    for (int r = d.wtop; r <= d.wbot; ++r)
        if (d.row[r] == task) {
            move_cursor(r);
            return;
        }
    fill_window(screen, task);
}

// After a view change the window starts at the cursor task, or at the first task visible at
// the new level after the one before it; when none follows, at the last visible task before
// it, so that the cursor still lands on a task.
void view_changed(int screen) {
    putview();
    // With another key waiting only the view label changes; the row map and the drawn rows stay as
    // they were, which spares a redraw for each key of a quick series.
    if (keywaiting()) return;
    const int cur = cursor_task();
    // Starting one before the cursor task lets nexttask return the cursor task itself when it is
    // still visible.
    int first = cur == 0 ? 0 : nexttask(cur - 1);
    if (first == -1) first = prevtask(cur);
    fill_window(screen, first);
    refillother(screen);
}

void copy_rows(int to, int from, int count) {
    // The copy runs upwards, so where the ranges overlap the target must lie above the source;
    // taskdown, which moves rows down, has its own loop from the bottom.
    for (int k = 0; k < count; ++k) d.row[to + k] = d.row[from + k];
}

// The line between the two windows of a split, with the separators of the screen's columns.
void putdivider(int screen) {
    const colset& c = colsets[screen];
    movecur(DIVIDER_ROW + 6, 0);
    fillrow(205, s.scolor, COLS);
    putseparators(DIVIDER_ROW + 6, c.ncols, c.widths, 216);
}
}  // namespace

int cursor_task() { return d.row[d.crow]; }
bool is_split() { return d.wtop != 0 || d.wbot != 16; }

void fillrows(int screen, int first, int task) { fill(screen, first, d.wbot, task); }

int maprows(int row, int task) {
    d.row[row] = static_cast<int16_t>(task);
    // Filled from row upwards, so -1 entries gather at the top when the tasks before run out. With
    // the window at 0, row 5 and task 2, all tasks visible, rows 3 to 5 take tasks 0 to 2 and
    // three rows are empty; the rows close up, task 2 ends on row 2, and row 3 goes on with task
    // 3.
    for (int r = row - 1; r >= d.wtop; --r) d.row[r] = static_cast<int16_t>(prevtask(d.row[r + 1]));
    int empty = 0;
    while (d.wtop + empty < row && d.row[d.wtop + empty] == -1) ++empty;
    copy_rows(d.wtop, d.wtop + empty, row - empty - d.wtop + 1);
    for (int r = row - empty + 1; r <= d.wbot; ++r)
        d.row[r] = static_cast<int16_t>(nexttask(d.row[r - 1]));
    return row - empty;
}

void placetask(int screen, int row, int task) {
    d.crow = static_cast<uint8_t>(maprows(row, task));
    redraw_rows(screen, d.wtop, d.wbot);
    revcursor(d.crow);
}

void joinw() {
    const int height = d.wbot - d.wtop + 1;
    copy_rows(0, d.wtop, height);
    // The rows below continue from the last one moved up. A lower window on rows 9 to 16 moves to
    // 0 to 7, a cursor on row 12 goes to row 3, and rows 8 to 16 are filled anew.
    for (int r = height; r <= 16; ++r) d.row[r] = static_cast<int16_t>(nexttask(d.row[r - 1]));
    d.crow = static_cast<uint8_t>(d.crow - d.wtop);
    d.wtop = 0;
    d.wbot = 16;
}

void keeprows(int top, int cursor) {
    fill(d.wtop, d.wbot, top);
    for (int r = d.wtop; r <= d.wbot; ++r)
        if (d.row[r] == cursor) {
            d.crow = static_cast<uint8_t>(r);
            return;
        }
    d.crow = static_cast<uint8_t>(maprows(d.crow, cursor));
}

void refillother(int screen) {
    if (!is_split()) return;
    const int first = d.wtop == 0 ? DIVIDER_ROW + 1 : 0;
    const int last = d.wtop == 0 ? 16 : DIVIDER_ROW - 1;
    int task = d.row[first];
    // An empty top row (-1) also ends up here and becomes the last task.
    if (task < 0 || task >= p.ntasks) task = p.ntasks - 1;
    fill(screen, first, last, task);
}

void taskup(int screen, int lastrow, int task) {
    scrollup(d.wtop + 6, 0, lastrow - d.wtop + 1, COLS, s.scolor);
    copy_rows(d.wtop, d.wtop + 1, lastrow - d.wtop);
    d.row[lastrow] = static_cast<int16_t>(task);
    drawrow(screen, lastrow);
}

void taskdown(int screen, int firstrow, int task) {
    scrolldown(firstrow + 6, 0, d.wbot - firstrow + 1, COLS, s.scolor);
    // From the bottom up, so that each row is read before it is overwritten.
    for (int r = d.wbot; r > firstrow; --r) d.row[r] = d.row[r - 1];
    d.row[firstrow] = static_cast<int16_t>(task);
    drawrow(screen, firstrow);
}

void arrowdown(int screen) {
    const int cur = cursor_task();
    if (cur == p.ntasks - 1) return;
    if (d.crow < d.wbot) {
        if (d.row[d.crow + 1] != -1) move_cursor(d.crow + 1);
        return;
    }
    const int next = nexttask(cur);
    if (next == -1) return;
    // The cursor bar comes off before the scroll, which would otherwise carry the highlighted
    // cells to the row above.
    normcursor(d.crow);
    taskup(screen, d.wbot, next);
    revcursor(d.crow);
}

void arrowup(int screen) {
    const int cur = cursor_task();
    if (cur == 0) return;
    if (d.crow > d.wtop) {
        move_cursor(d.crow - 1);
        return;
    }
    const int prev = prevtask(cur);
    if (prev == -1) return;
    normcursor(d.crow);
    taskdown(screen, d.wtop, prev);
    revcursor(d.crow);
}

void home(int screen) { fill_window(screen, 0); }

// prevtask from one past the table gives the last task visible at the view level, which need not
// be the last of the table.
void end(int screen) { placetask(screen, d.wbot, prevtask(p.ntasks)); }

void pageup(int screen) {
    int task = d.row[d.wtop];
    // One step for each row of the window: a full window with task 40 on top goes back 17 visible
    // tasks, to 23 when none is hidden. Too few tasks before it lead to task 0.
    for (int k = d.wtop; k <= d.wbot && task > 0; ++k) task = prevtask(task);
    fill_window(screen, task < 0 ? 0 : task);
}

void pagedown(int screen) {
    int task = d.row[d.wbot];
    for (int k = d.wtop; k <= d.wbot && task != -1; ++k) task = nexttask(task);
    // The task reached goes on the bottom row with the cursor, where pageup leaves it on the top
    // row. When the tasks run out, the last of the table is shown, whatever its level.
    placetask(screen, d.wbot, task == -1 ? p.ntasks - 1 : task);
}

void nextsibling(int screen) {
    const int cur = cursor_task();
    const int own = level_of(cur);
    int j = cur + 1;
    while (j < p.ntasks && level_of(j) > own) ++j;
    // Deeper tasks are skipped, and a shallower one ends the parent's branch. With levels 1, 2, 3,
    // 3, 2, task 1 passes tasks 2 and 3 and finds its sibling in task 4.
    if (j == p.ntasks || level_of(j) < own) return;
    show_task(screen, j);
}

void prevsibling(int screen) {
    const int cur = cursor_task();
    if (cur == 0) return;
    const int own = level_of(cur);
    int j = cur - 1;
    while (j > 0 && level_of(j) > own) --j;
    if (level_of(j) < own) return;
    show_task(screen, j);
}

void increaseview(int screen) {
    if (d.view == 99) return;
    // The levels run from 1 to 10, then 99 for all; decreaseview turns 99 back into 10, as 98 is
    // cut to it.
    d.view = d.view + 1 > 10 ? 99 : d.view + 1;
    view_changed(screen);
}

void decreaseview(int screen) {
    int view = d.view - 1;
    if (view > 10) view = 10;
    if (view < 1) view = 1;
    d.view = static_cast<uint8_t>(view);
    view_changed(screen);
}

void viewall(int screen) {
    d.view = 99;
    fill_window(screen, d.row[d.wtop]);
    refillother(screen);
    putview();
}

void gototask(int screen) {
    opendialog(1, s.icolor, {13, 5, 5, 30});
    putstr(14, 7, "Enter the task number.");
    putstr(15, 7, "[0 - ");
    char text[41];
    std::snprintf(text, sizeof text, "%u].", static_cast<unsigned>(p.ntasks - 1));
    putstr(15, 12, text);
    char src[41];
    // The field starts with the number of the task on the window's top row, not the cursor's.
    std::snprintf(src, sizeof src, "%-4.0f", static_cast<double>(d.row[d.wtop]));
    const int key = inpnum(text, src, 16, 7, 4, s.icolor, 0, p.ntasks - 1, "%-4.0f");
    closedialog({13, 5, 5, 30});
    if (key == K_ESC || key == K_F2) return;
    long task = std::strtol(text, nullptr, 10);
    if (task > p.ntasks - 1) task = p.ntasks - 1;
    if (task < 0) task = 0;
    fill_window(screen, static_cast<int>(task));
}

void split(int screen) {
    if (is_split()) {
        error("Windows already active.");
        return;
    }
    // The cursor leaves the divider's row before the line is drawn, since move_cursor repaints the
    // name cells of the row it leaves.
    if (d.crow == DIVIDER_ROW) move_cursor(DIVIDER_ROW - 1);
    putdivider(screen);
    if (d.crow > DIVIDER_ROW) {
        d.wtop = DIVIDER_ROW + 1;
        // The cursor's half stays active with its rows untouched; the other half starts as a copy
        // of the same eight tasks.
        copy_rows(0, DIVIDER_ROW + 1, 8);
        redraw_rows(screen, 0, DIVIDER_ROW - 1);
    } else {
        d.wbot = DIVIDER_ROW - 1;
        copy_rows(DIVIDER_ROW + 1, 0, 8);
        redraw_rows(screen, DIVIDER_ROW + 1, 16);
    }
}

void drawwindows(int screen) {
    const bool two = is_split();
    for (int r = 0; r <= 16; ++r)
        if (!two || r != DIVIDER_ROW) drawrow(screen, r);
    if (two) putdivider(screen);
}

void clearw(int screen) {
    if (!is_split()) {
        error("Windows not active.");
        return;
    }
    joinw();
    redraw_rows(screen, 0, 16);
    revcursor(d.crow);
}

void jump() {
    if (!is_split()) {
        error("Windows not active.");
        return;
    }
    if (d.wtop == 0) {
        d.wtop = DIVIDER_ROW + 1;
        d.wbot = 16;
    } else {
        d.wtop = 0;
        d.wbot = DIVIDER_ROW - 1;
    }
    // d.crow still names a row of the window just left, so its bar is removed there before the
    // cursor takes the new window's top row.
    move_cursor(d.wtop);
}

}  // namespace qv
