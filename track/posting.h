// Posting: the pending timesheets and expenses charged onto the saved projects they name.
#pragma once

#include <cstdint>

namespace qv {

// 1012: charges every entry it can to its project's task and the task's ancestors, saves each
// project, keeps the entries it could not charge for the next posting, lists them on the screen
// with the reason and leaves no project in memory. Nothing is posted unless both store files
// and the posting record (see posting_record.h) can be written: wherever a posting stops, by a
// kill, a full disk or a failed save, the next start and posting charge each entry once.
void post();

// Orders both stores by project name, byte by byte, free entries last.
void sort_by_proj();

// Adds hours worked and billed (tenths) and dollars to task i and spreads them over its
// subtree: each direct child gets an equal share of its parent's, the remainders are lost.
void charge(int i, int16_t w, int16_t b, int32_t m);

} // namespace qv
