// The project in memory as a spreadsheet: CSV (RFC 4180, UTF-8) with a header row and one row
// a task.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/float.h"

namespace qv {

// The whole file of the project in memory (one must be open): the WBS number, name, type,
// level, category, start and end dates, duration, cost, burdened cost, price, percent
// complete, hours worked and billed, dollars charged, the predecessors' WBS numbers (separated
// by spaces), total float and the critical flag of every task in table order. A task without
// float (on a cycle of links) leaves the last two empty.
std::string csv_document(const std::vector<plan_link>& links, const plan_float& floats);

// Appends one field of a row, quoted where it holds a comma, a quote or a line break, then a
// comma, or the row's CR LF when it is the last.
void csv_field(std::string& out, std::string_view text, bool last = false);
void csv_field(std::string& out, long long value);

}  // namespace qv
