// The consistency check run when a planning screen is left.
#pragma once

namespace qv {

// Repairs and recomputes the plan; screen (0 WBS, 1 costs, 2 dependencies, 3 risk, 4 schedule)
// selects the passes that run.
void cleanup(int screen);

}  // namespace qv
