// The File menu's commands on project files, and the save offer that guards unsaved work.
#pragma once

namespace qv {

void save();    // 1013: save the project under a name the user confirms or changes
void restore(); // 1014: load another project in place of the one in memory
void dir();     // 1015: list the projects of a folder
void purge();   // 1041: delete the three files of a project

// Deletes the three files named by p.fname, trying all of them; 1 when any deletion failed.
int purge_project();

// Asks in the window of the file commands, open on the screen, whether to replace files another
// copy changed: the question wrapped at words over the window's rows, its answer after the last,
// "n" offered. False for n.
bool overwrite_agreed(const char* question);
// The same in a window of its own, for a screen that has none open.
bool overwrite_agreed_in_window(const char* question);

// Offers to save a changed project; the main loop runs it before commands that replace the
// project in memory and before the end. False when the command that asked must not go on: the
// save failed or its name was left with F2 or Esc, and the project stays in memory, changed.
bool check_project_status();

} // namespace qv
