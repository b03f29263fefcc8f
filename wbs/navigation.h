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

// The task on the cursor row, and whether the screen is split into two windows.
int cursor_task();
bool is_split();

// Every outline row drawn again from the row map: both windows of a split, with the line
// between them.
void drawwindows(int screen);
// Rows first..d.wbot show task and the visible tasks after it.
void fillrows(int screen, int first, int task);
// The row map of the active window built around task on `row`: the visible tasks before it
// above, those after it below, so that the task shows whatever its level. When too few tasks
// precede it, the window closes up from the top as End does. Returns the row the task ends on;
// nothing is drawn.
int maprows(int row, int task);
// maprows, then the window redrawn with the cursor on the task.
void placetask(int screen, int row, int task);
// The row map of the active window once the table or the levels changed under it: filled again
// from task top, the cursor on the row that shows task cursor, or, when that one no longer
// shows, the window built around it on the cursor row. Nothing is drawn.
void keeprows(int top, int cursor);
// Undoes a split in the row map without drawing: the active window's rows move to the top,
// the cursor keeps its task, and the rows below follow with the next visible tasks.
void joinw();
// After the table or the view level has changed under a split screen, refills the inactive
// window from its top task (kept inside the table), so that it never names a task that was
// deleted or moved, nor leaves out one that came into view.
void refillother(int screen);

}  // namespace qv
