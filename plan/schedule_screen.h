// The schedule screen: the outline with a Gantt bar per task across eight periods, the time
// scales, the moves of the window, the schedule forms with what a changed duration, working
// week or estimate type carries through the plan, and F9, the plan scheduled from its links.
#pragma once

#include "wbs/shell.h"

namespace qv {

// The screen itself, command 1005 of the main menu; refused without a project.
void planskd();
// The schedule form of the cursor task: the project's (start, working week, estimate type,
// percent complete), a labor task's (duration and percent complete, its subtree stretched in
// proportion) or a standard product's delivery day.
void modifyskd();

// The schedule screen as the shell runs it.
extern const planning skdscreen;

}  // namespace qv
