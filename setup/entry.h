// What the setup screens share: what they read back from an accepted numeric entry, and the
// save of the settings they store.
#pragma once

#include <string>

namespace qv {

// The value of an editor's accepted text: leading blanks skipped, the number that starts it, 0
// when none does. The text is the editor's own formatting, so no locale enters into it.
double entry_value(const char* text);

// Writes the settings a setup screen stored, the screen having opened while the settings file
// held `opened` (settings_on_disk): a file another copy changed since is replaced only when the
// user agrees; declined, the settings stay in memory as the screen stored them.
void save_settings_since(std::string opened);

}  // namespace qv
