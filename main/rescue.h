// Unsaved work kept when the program must end without asking: told to end (SIGTERM), or its
// terminal gone (a hang-up).
#pragma once

#include <string>

namespace qv {

// The project name the work is kept under, as Recall takes it: the project's file name cut to
// 16 characters with ".sav" appended ("noname.sav" while it has none), in the folder the
// project would be saved in.
std::string rescue_name();

// Writes a changed project under rescue_name() through the atomic replacement of the project
// files. The project's own files are never touched, nor is anything in memory. Returns the
// name written; empty when there was nothing to keep (no project, or none changed) or the
// files could not be written (failed is then set).
std::string rescue_project(bool& failed);

// The ending action of the real terminal: the work kept, and where standard error is still
// there (SIGTERM), a line that says where.
void keep_unsaved_work(int sig);

}  // namespace qv
