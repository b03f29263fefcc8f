// The risk screen: the outline with each task's network, technical, cost/schedule and
// cumulative risk, and the task risk form.
#pragma once

#include "wbs/shell.h"

namespace qv {

// The screen itself, command 1004 of the main menu; refused without a project.
void planrisk();
// The task risk form of the cursor task; a standard product has none.
void modifyrisk();

// The risk screen as the shell runs it.
extern const planning riskscreen;

}  // namespace qv
