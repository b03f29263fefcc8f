// The project in memory as Microsoft Project XML (the MSPDI schema, UTF-8), the interchange
// format that other planners import.
#pragma once

#include <string>
#include <vector>

#include "model/baseline.h"
#include "model/float.h"

namespace qv {

// The whole document of the project in memory (one must be open). Days are whole days of a 24-hour
// calendar that the document defines, so that durations, lags and slack mean calendar days as they
// do here. Links are start-to-start with the lag of their percent of the predecessor's duration
// (in tenths of a minute, exactly, so that the percent can come back); a link to or from task 0 (the
// project summary task) or from a task to itself, which no importer takes, is left out. With a
// baseline, each task it keeps has its Baseline (number 0): the start, finish, duration and
// crashed cost it had then.
std::string mspdi_document(const std::vector<plan_link>& links, const plan_float& floats,
                           const baseline* kept = nullptr);

// The aliases of the custom cost fields that carry a task's burdened cost and price, by which
// the import knows them.
inline constexpr const char* BURDENED_COST_ALIAS = "Burdened cost";
inline constexpr const char* PRICE_ALIAS = "Price";

}  // namespace qv
