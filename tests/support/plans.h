// Plans with days and links, for the float and the export tests: a task's days, a link between
// two tasks, and the worked example of the manual.
#pragma once

namespace qv::test {

// Task i starts on day `start` and lasts `dur` days: sdate, dur, and edate = start + dur.
void schedule(int i, int start, int dur);
// A link in the first free slot of task succ: it starts when task pred is pct percent done.
void link(int succ, int pred, int pct);

// The worked example: project "Launch" from 3 March 2025 to day 30, five level-1 tasks
// 1 Design (days 0-10), 2 Build (10-25), 3 Manual (5-12), 4 Print (12-15), 5 Test (25-30);
// Build and Manual follow Design (Manual at 50 percent, after 5 days), Print follows Manual,
// Test follows Build and Print.
void open_worked_example();

}  // namespace qv::test
