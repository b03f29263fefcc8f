// The timesheet and expense screens: the pending entries of the tracking stores, one at a time.
#pragma once

namespace qv {

void timesheets(); // 1006: hours worked and billed by employees
void expenses();   // 1007: dollars charged by suppliers

} // namespace qv
