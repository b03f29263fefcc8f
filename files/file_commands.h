// The File menu's commands on project files, and the save offer that guards unsaved work.
#pragma once

namespace qv {

void save();    // 1013: save the project under a name the user confirms or changes
void restore(); // 1014: load another project in place of the one in memory
void dir();     // 1015: list the projects of a folder
void purge();   // 1041: delete the three files of a project

// Deletes the three files named by p.fname, trying all of them; 1 when any deletion failed.
int purge_project();

// Offers to save a changed project; the main loop runs it before commands that replace the
// project in memory and before the end. False when the command that asked must not go on: the
// save failed or its name was left with F2 or Esc, and the project stays in memory, changed.
bool check_project_status();

} // namespace qv
