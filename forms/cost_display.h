// The cost figures the resource forms and the cost screen draw: grouped dollar amounts, the
// computed columns of the labor resource form and the cost-comparison box beside the forms.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace qv {

// A whole-dollar amount at (row, col): "%-10.0f" grouped with commas by dollars.
void putamount(int row, int col, int32_t amount);

// The computed columns of the labor resource form for its working copy k.
void fixresources(const task& k);
// The cost-comparison box beside the resource forms, for task i: rows 0-5, columns 0-34,
// saved first so that the form can restore the screen under it.
void dispcosts(int i);

}  // namespace qv
