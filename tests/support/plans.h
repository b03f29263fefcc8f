// Plans with days and links, for the float and the export tests: a task's days, a link between
// two tasks, and the worked example of the manual.
#pragma once

#include "model/baseline.h"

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

// The manual's example of earned value: project "Launch" from 3 March 2025 as it stands on its
// status date, 18 March (day 15), and the baseline kept of it on 3 March. The baseline: 0.
// Design days 0-10 for $1000; 1. Build (its own record $9999) over 1.0. Frame 10-20 for $2000
// and 1.1. Wire 20-30 for $3000; 2. Print on day 15 (no span) for $500; 3. Old 5-8 for $700.
// Now Design is 100 percent done with $1200 charged, Frame 40 percent, Print has $300 charged,
// Wire was moved to days 22-32, Old is gone and 3. Review (charge number 7) was added, 50
// percent done with $100 charged.
baseline open_earned_value_example();
constexpr int EARNED_VALUE_STATUS_DAY = 15;  // from the project start

}  // namespace qv::test
