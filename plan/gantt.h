// The Gantt view: the period heading, the bar text of a task and its drawing on an outline
// row, the three time scales and the moves of the time window. The schedule screen, task
// shifting and the Gantt report share them.
#pragma once

namespace qv {

constexpr int GANTT_COL = 39;  // screen column of the heading and of the bars

// The date text "MM/DD/YY" of a task day, counted from the project start; false for a day that
// no project begun within the calendar reaches (only a damaged start or window lies there).
bool datetext(char (&text)[9], long day);

// The period heading of the window: the month of each period's middle day over the template
// of four blanks and ":" repeated, the last ":" a frame line. A static text (40 characters and
// the terminator), overwritten by the next call.
const char* scale();
// The bar text of task i, 40 characters and the terminator, into buf.
void gengantt(char* buf, int i);
// Task i's type mark (its type, the range mark, or the dependency mark in the error colour)
// and the bar text buf on outline row r.
void putgantt(int i, int r, const char* buf);

// The scale commands: weeks, months (the window first moved back to the first of its month)
// and quarters; each redraws the heading, the active window's bars and the bottom text.
void ganttw();
void ganttm();
void ganttq();

// The window from day `start` for eight periods; one that would end past the last day ends on
// it instead.
void setwindow(int start);
// The window one period earlier, but not before day 0; one starting at or before day 0 stays.
void periodearlier();

// "Scale: Weeks", "Scale: Months" or "Scale: Quarters" at the start of row 24.
void putformat();
// The heading at row 4.
void putscale();
// The bar of the task on outline row r.
void putbar(int r);
// The bars of the active window, down to the first row without a task.
void activebars();
// The heading and the bars of every row that shows a task, in both windows of a split.
void allbars();

}  // namespace qv
