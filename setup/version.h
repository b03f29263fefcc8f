// The version screen: the program's version and where to turn with comments.
#pragma once

namespace qv {

// Shows the version text and the box of contact lines, and waits for a key.
void disp_version();

}  // namespace qv
