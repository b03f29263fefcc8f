// The earned value of a project on a status date, as a plain-text table for people and as CSV
// for a spreadsheet.
#pragma once

#include <string>

#include "model/baseline.h"
#include "model/earned_value.h"

namespace qv {

// The table, in UTF-8, of ev (of the project in memory against kept on day status_day): a
// title line with the status date and the day the baseline was taken, a header, a row for
// every task (WBS, name, BAC, PV, EV, AC, SPI, CPI, EAC) and the project row last. A task added
// since the baseline shows "new" for its budget of 0 (one over tasks of the baseline has their
// sum), a removed one its budget and "removed". Amounts
// are whole dollars, indices have two decimals; a figure without a value is left blank. The
// rows fit 80 columns while every amount has at most 8 characters; a wider one widens its
// column.
std::string status_table(const earned_value& ev, const baseline& kept, int status_day);

// The same as CSV (RFC 4180, UTF-8): a header row WBS, Name, BAC, PV, EV, AC, SV, CV, SPI, CPI,
// EAC, VAC, Status, and a row for every task and the project, Status "new" or "removed" or
// empty. A removed task has its WBS, name and BAC, the rest empty.
std::string status_csv(const earned_value& ev, const baseline& kept);

}  // namespace qv
