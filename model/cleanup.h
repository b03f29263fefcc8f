// The consistency check run when a planning screen is left.
#pragma once

#include "model/records.h"

namespace qv {

// Repairs and recomputes the plan; screen (0 WBS, 1 costs, 2 dependencies, 3 risk, 4 schedule)
// selects the passes that run.
void cleanup(int screen);

// The check's first pass on its own: filler tasks put into the gaps of the outline's levels.
// False when the table or memory ran out, after the message.
bool fill_level_gaps();

// A task never scheduled (a duration of 1 day or less) takes its optimum duration from its
// start, as the check's schedule pass gives it; any other is left as it is.
void firstschedule(task& k);

// Points the hint of every link at the task that now holds its charge number, -1 where none
// does; a free slot's hint is -1. Linear in the tasks.
void resolvelinks();

}  // namespace qv
