// What must hold of the program's state after any command and after any load.
#pragma once

#include <string>

namespace qv {

// An empty string when every invariant holds, otherwise a description of the first one broken:
// counts and indices within their tables; levels 0-9; link hints -1 or a task, never the spare
// record; the row map showing the visible tasks in table order with the cursor row on a task;
// charge numbers unique and below the next charge number; WBS numbers following the levels;
// the spare record present; the posted charges rolled up the outline.
std::string check_invariants();

// The same but for the roll-up of the posted charges, which posting does not keep (it shares a
// charge out below its task in whole units, so a parent may hold more than its children) and
// which the commands that change the outline bring back: what every project the program
// holds is held to, one loaded from a file included.
std::string check_loaded_invariants();

}  // namespace qv
