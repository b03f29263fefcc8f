// The project in memory as one web page for the people a plan is shown to: its heading, the
// Gantt chart and the monthly cash flow as inline SVG, and the outline table, in a single
// self-contained HTML5 file (UTF-8, its style sheet inline, nothing loaded from elsewhere, no
// script) that also prints, landscape, a page of chart rows at a time.
#pragma once

#include <string>
#include <vector>

#include "model/baseline.h"
#include "model/float.h"

namespace qv {

// The whole page of the project in memory (one must be open), made on day number `made` (see
// today()): the company, the project's name, manager, dates and totals; the chart, one row a
// task in table order on one linear day scale whose axis is in weeks, months or quarters by
// the project's length, each task a bar (labor), a summary bar (a task with sub-tasks) or a
// diamond at its start (a standard product or a milestone), its percent complete inside the
// bar, the critical ones (total float 0 or less) marked, each link an arrow from the day it
// lets its successor start, and a line for `made` where it falls in the plan; the evaluation's
// sales and cost of sales a month as bars and its cash balance as a line, the figures of the
// income and balance-sheet reports; and the table of every task. With a baseline, each task it
// keeps has a thin bar of its baseline days under its mark, on a day scale that spans both, and
// the cumulative planned value, earned value and actual cost of each month as of `made` are
// curves under the cash flow; without one the page has neither.
std::string html_page(const std::vector<plan_link>& links, const plan_float& floats, int made,
                      const baseline* kept = nullptr);

} // namespace qv
