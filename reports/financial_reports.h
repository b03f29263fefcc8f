// The financial reports of a project: its income, balance-sheet and return-on-assets figures,
// one line a month from month 0 to the last month with any amount. Each loads the named
// project (in place of the one in memory), evaluates it, and returns the key of its last page
// end (27 when stopped).
#pragma once

#include <string_view>

namespace qv {

int roi_report_start(std::string_view project);     // NIBT, average assets, return and turnover
int asset_report_start(std::string_view project);   // the month-end balances
int income_report_start(std::string_view project);  // sales, cost of sales, depreciation, NIBT

}  // namespace qv
