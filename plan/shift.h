// Moving tasks in time on the schedule screen: the cursor task with its subtree (or, on the
// project row, the Gantt window), and the flagged range. Both redraw the Gantt column
// themselves and leave the row texts to the screen.
#pragma once

#include "model/records.h"

namespace qv {

// Shifts the task on the cursor row with the arrow keys until Esc, Up, Down, F10 or F2; Up and
// Down then move the cursor. Home asks for the day to move to.
void shifttask();
// Shifts the flagged range, and the subtree of its last task when that is a labor task.
void shiftrange();

// A standard product delivered on `day`: it lasts that day, so that the chart shows its mark
// even on the window's first day.
void deliver(task& k, int day);

}  // namespace qv
