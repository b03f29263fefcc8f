// The critical path and the float of every task as a plain-text table, for people.
#pragma once

#include <string>

#include "model/float.h"

namespace qv {

// The text, in UTF-8, of the project in memory (one must be open): the tasks on the critical
// path (total float 0 or less) in table order, then every task with its start and end dates,
// duration, total and free float in days ("-" for a task without float).
std::string float_table(const plan_float& floats);

}  // namespace qv
