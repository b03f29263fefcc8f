// The level window of an addition to the outline: the user shows with the arrow keys where in
// the hierarchy the new task goes.
#pragma once

namespace qv {

// Lets the user choose the level of a new task after task i; returns the key that ended it.
int getlevel(int& level, int i);

}  // namespace qv
