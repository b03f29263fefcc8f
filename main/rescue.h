// Unsaved work kept when the program must end without asking: told to end (SIGTERM), or its
// terminal gone (a hang-up).
#pragma once

#include <string>

namespace qv {

// Writes a changed project as its next kept copy (files/kept_copies.h) through the atomic
// replacement of the project files. The project's own files and its earlier copies are never
// touched (but the oldest when all ten are taken), nor is anything in memory; another copy kept
// at the same time takes another name. Returns the
// name written; empty when there was nothing to keep (no project, or none changed) or the
// files could not be written (failed is then set).
std::string rescue_project(bool& failed);

// The ending action of the real terminal: the work kept, the project's session lock let go,
// and where standard error is still there (SIGTERM), a line that says where.
void keep_unsaved_work(int sig);

}  // namespace qv
