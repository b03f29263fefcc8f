// The open project's records: task defaults, a new project, the task capacity, and the
// allocation of task records.
#pragma once

#include <optional>

#include "model/records.h"

namespace qv {

void cleartask(int n);
void initproj();

// Capacity from free memory: the task count plus what fits above a 75000-byte reserve at
// 277 bytes a task, at most 1499.
int capacity_for(int ntasks, long free_bytes);
// Recomputes p.maxtasks for the current p.ntasks.
void setmaxtasks();
// The most tasks the table may hold now: p.maxtasks, but never past the table's slots,
// whatever a project file's header says.
int task_capacity();

// A zeroed task record from the heap, or nullptr when memory runs out.
task* newtask();
// Test seam: newtask gives `left` more records, then runs out; nullopt lifts the limit.
void set_newtask_limit(std::optional<int> left);
// Frees slots 0 to p.ntasks (the spare included) and leaves the no-project table; what this copy
// knew of the project's files goes with it (model/on_disk.h).
void freetasks();

// Brings what a file says of task i into the table's bounds (p.ntasks tasks): its level, link
// targets, employees and categories are never used as indices unchecked.
void repair_task(int i);
// After a project's records are read: every task repaired, the task capacity at least the
// task count, the next charge number above those in use and none of them repeated, every link's
// hint the task of its charge number, the WBS numbers as the levels give them, and the view as
// the program itself holds it (both windows of a split showing the outline, the cursor on a
// task, the name bar, the flags and the Gantt scale).
void repair_project();

}  // namespace qv
