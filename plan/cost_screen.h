// The cost screen: the outline with each task's cost, categories and price, the project totals
// on the bottom line, the resource forms, and the labor loading line of the schedule screen.
#pragma once

#include <cstdint>

#include "wbs/shell.h"

namespace qv {

// The screen itself, command 1002 of the main menu; refused without a project.
void plancost();
// Opens the resource form of the cursor task and keeps the project totals in task 0, the
// resource sums and the level-1 task's categories and lease flag in step with it.
void modifycost();
// The bottom line: direct cost, burdened cost and price, grouped with commas.
void putcost(int32_t cost, int32_t bcost, int32_t price);
// The labor loading line at row 24 from column 31: the people needed in each of the eight
// Gantt periods shown. A key waiting while it is summed leaves the line as it was.
void resources();

// The cost screen as the shell runs it.
extern const planning costscreen;

}  // namespace qv
