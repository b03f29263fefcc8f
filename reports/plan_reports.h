// The dependency, risk and schedule reports of a project. Each loads the named project (in
// place of the one in memory), prints one group of lines per task from the project row on, and
// returns the key of its last page end (27 when stopped).
#pragma once

#include <string_view>

namespace qv {

int dep_def_report_start(std::string_view project);        // each task with its predecessors
int risk_report_start(std::string_view project);           // the eight risk ratings of each task
int task_schedule_report_start(std::string_view project);  // start, end and duration of each task
// The Gantt chart at the window and scale saved with the project: each task's row as the
// schedule screen shows it.
int gantt_schedule_report_start(std::string_view project);

}  // namespace qv
