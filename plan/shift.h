// Moving tasks in time on the schedule screen: the cursor task with its subtree (or, on the
// project row, the Gantt window), and the flagged range. Both redraw the Gantt column
// themselves and leave the row texts to the screen.
#pragma once

namespace qv {

// Shifts the task on the cursor row with the arrow keys until Esc, Up, Down, F10 or F2; Up and
// Down then move the cursor. Home asks for the day to move to.
void shifttask();
// Shifts the flagged range, and the subtree of its last task when that is a labor task.
void shiftrange();

}  // namespace qv
