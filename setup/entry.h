// What the setup screens read back from an accepted numeric entry.
#pragma once

namespace qv {

// The value of an editor's accepted text: leading blanks skipped, the number that starts it, 0
// when none does. The text is the editor's own formatting, so no locale enters into it.
double entry_value(const char* text);

}  // namespace qv
