// The dependency, risk and schedule forms.
#pragma once

namespace qv {

// Forms 6 (links), 8 (task risk), 9 (project schedule), 10 (labor task schedule) and 11
// (standard-product delivery) on task n (0 for form 9); types 5 and 7 have none. Called
// through update.
void update2(int type, int n);

}  // namespace qv
