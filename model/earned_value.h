// Earned value of the project in memory against its baseline on a status date: per task, for
// the project, and month by month for a chart.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/baseline.h"

namespace qv {

// The four figures every other comes from, in whole dollars: the budget at completion (the
// baseline's crashed cost), the planned value (the budget times the part of the baseline's span
// [start, end) gone by on the status date, the days before it; a task of no span counts whole
// from its start), the earned value (the budget times the percent complete, held to 0-100) and
// the actual cost (the dollars charged). Each task's are rounded half away from zero; a
// summary's and the project's are the sums of their leaf tasks'.
struct ev_sums {
    int64_t bac = 0, pv = 0, ev = 0, ac = 0;
};

// What the sums give: SV = EV - PV and CV = EV - AC; SPI = EV / PV and CPI = EV / AC in
// hundredths, none where the divisor is 0; EAC = BAC / CPI (BAC where there is no CPI, none
// where CPI is 0) and VAC = BAC - EAC. Rounded half away from zero from the exact quotients.
struct ev_measures {
    int64_t sv, cv;
    std::optional<int64_t> spi, cpi;
    std::optional<int64_t> eac, vac;
};
ev_measures measures_of(const ev_sums& s);

struct ev_task {
    int row;   // the task's row in the table; -1 for a task of the baseline since removed
    int kept;  // its index among the baseline's tasks; -1 for a task added since
    bool summary;
    ev_sums sums;  // a removed task's: its budget alone
};

struct earned_value {
    std::vector<ev_task> tasks;  // tasks 1 on in table order, then the removed ones
    ev_sums project;             // its leaf tasks' sums; a removed task counts in none
};

// The earned value on day `status_day` (a day number) of the project in memory (one must be
// open), against kept.
earned_value earned_value_of(const baseline& kept, int status_day);

// Month by month, in the months of the financial evaluation (30 days from the project start),
// the project's cumulative figures at the end of each month: PV from the baseline; EV and AC,
// of which the project keeps no history, spread evenly over each leaf task's current days up to
// the status date (a task not under way by its dates counts on the status date), and in the
// month of the status date their values on it. Months 0 to the one of the latest baseline end
// or the status date, at most MONTHS.
struct ev_month {
    int64_t pv, ev, ac;
    bool actual;  // false for a month after the status date's: EV and AC only stay as they were
};
std::vector<ev_month> earned_value_by_month(const baseline& kept, int status_day);

}  // namespace qv
