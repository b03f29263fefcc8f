// The WBS screen: where a project is created and its outline built, task by task.
#pragma once

#include "wbs/shell.h"  // the shell the screen runs on, with its way out leaveplan

namespace qv {

// The screen itself, command 1001 of the main menu, on the planning-screen shell: enterwbs,
// then wbscommand for each code of the screen's menu until Quit, then leaveplan.
void planwbs();
// Draws the screen from the saved row map, or creates a new project first; false when no
// project came into being.
bool enterwbs();
// Runs one command code or key of the screen as its dispatch table says, marking the project
// changed where the table does.
void wbscommand(int code);

// Add standard-product (S) or labor-intensive (L) tasks below the cursor, then roll up the
// posted charges.
void addsp();
void addli();
// The insertion loop: a level chosen once, then one task form after another until a form is
// left without a name.
void addtask(char type);
// Deletes the cursor task alone; its children stay and follow the task before it.
void deletetask();
// Opens the project form on task 0 or the task form on any other cursor task.
void modifywbs();

}  // namespace qv
