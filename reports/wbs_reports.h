// The WBS, cost and resource reports of a project. Each loads the named project (in place of
// the one in memory), prints through the output layer, and returns the key of its last page
// end (27 when stopped).
#pragma once

#include <string_view>

namespace qv {

// The outline as an indented tree chart. A project that does not load, or has no tasks, shows
// "File loading error." and prints nothing.
int hierarchy_report_start(std::string_view project);
// WBS number, name, category, priority, milestone, charge number and description of each task.
int detail_report_start(std::string_view project);
// Costs, charges and the predicted cost to complete of each task, then the totals by category.
int resources_dollars_report_start(std::string_view project);
// Planned, worked, billed and remaining hours of each task, and each employee's planned hours.
int resources_hours_report_start(std::string_view project);
// Each employee's manpower loading in person-months, month by month.
int resources_loading_report_start(std::string_view project);

}  // namespace qv
