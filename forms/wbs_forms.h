// The identity forms of the WBS screen and the resource forms of the cost screen.
#pragma once

namespace qv {

// Forms 0 (project), 1 (task), 2 (payment terms), 3 (labor resources) and 4 (standard-product
// resources) on task n; called through update.
void update1(int type, int n);

}  // namespace qv
