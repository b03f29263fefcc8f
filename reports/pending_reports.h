// The project reports whose bodies are still to come: the financial reports. Each loads the
// named project and prints its company heading and column heading as a report of its own, and
// returns the key of its last page end.
#pragma once

#include <string_view>

namespace qv {

int roi_report_start(std::string_view project);
int asset_report_start(std::string_view project);
int income_report_start(std::string_view project);

}  // namespace qv
