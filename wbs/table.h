// Records put into the task table and taken out of it by the WBS screen's commands. The numbers
// that name tasks (the flagged range, the link hints) move with the tasks they name.
#pragma once

#include <vector>

#include "model/records.h"

namespace qv {

// Puts the records into the slots after task `after`; the tasks after it, the spare record's
// included, move up. A range around the place grows by the new tasks.
void inserttasks(int after, const std::vector<task*>& records);
// Frees tasks first..last; the tasks after them, the spare record's included, move down. A
// range that loses a task is cleared; a link to a removed task is left unresolved.
void removetasks(int first, int last);

// How many more tasks can be given a charge number of their own. Charge numbers are 16-bit and
// shown unsigned; the last one, 65535, reads as -1, the mark of an empty link slot.
int charges_left();

}  // namespace qv
