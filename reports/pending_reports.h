// The project reports whose bodies are still to come: the WBS, cost and resource reports. Each
// loads the named project and prints its company heading and column heading as a report of its
// own, and returns the key of its last page end.
#pragma once

#include <string_view>

namespace qv {

int hierarchy_report_start(std::string_view project);
int detail_report_start(std::string_view project);
int resources_dollars_report_start(std::string_view project);
int resources_hours_report_start(std::string_view project);
int resources_loading_report_start(std::string_view project);

}  // namespace qv
