// Moving through the outline view: cursor keys, paging, siblings, view levels, go-to and the
// split windows. Each takes the screen number, so that redrawn rows carry that screen's columns.
#pragma once

namespace qv {

void home(int screen);
void end(int screen);
void pageup(int screen);
void pagedown(int screen);
void arrowup(int screen);
void arrowdown(int screen);
// Scroll rows d.wtop..lastrow up (firstrow..d.wbot down) and show task on the row that came free.
void taskup(int screen, int lastrow, int task);
void taskdown(int screen, int firstrow, int task);
void nextsibling(int screen);
void prevsibling(int screen);
void increaseview(int screen);
void decreaseview(int screen);
void viewall(int screen);
void gototask(int screen);
void split(int screen);
void clearw(int screen);
void jump();

// Rows first..d.wbot show task and the visible tasks after it.
// The task on the cursor row, and whether the screen is split into two windows.
int cursor_task();
bool is_split();

void fillrows(int screen, int first, int task);
// Undoes a split in the row map without drawing: the active window's rows move to the top,
// the cursor keeps its task, and the rows below follow with the next visible tasks.
void joinw();
// After the table has changed under a split screen, refills the inactive window from its top
// task (kept inside the table), so that it never names a task that was deleted or moved.
void refillother(int screen);

}  // namespace qv
