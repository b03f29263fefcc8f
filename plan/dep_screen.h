// The dependency screen: the outline with the link slots of each task, and the commands that
// make and break links by pointing or through the link form.
#pragma once

#include "wbs/shell.h"

namespace qv {

// The screen itself, command 1003 of the main menu; refused without a project.
void plandep();
// The designated task (Select) is the successor, the task on the cursor row the predecessor:
// Add-Link puts the link into the first free slot, Remove-Link frees the first slot naming
// the cursor task.
void addlink();
void removelink();
// Frees every link of the cursor task and every link naming it.
void disconnect();
// The link form of the cursor task.
void modifydep();

// The dependency screen as the shell runs it.
extern const planning depscreen;

}  // namespace qv
