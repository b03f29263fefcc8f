// Reading back the numeric entries of the setup screens, and their save of the settings.
#include "setup/entry.h"

#include <charconv>
#include <cstring>

#include "files/file_commands.h"
#include "model/stores.h"

namespace qv {

double entry_value(const char* text) {
    while (*text == ' ') ++text;
    double value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

void save_settings_since(std::string opened) {
    save_result result = save_settings_unless_changed(opened);
    while (result == save_result::changed &&
           overwrite_agreed_in_window("Settings changed on disk since the screen opened. Overwrite? (y/n):"))
        result = save_settings_unless_changed(opened);
}

}  // namespace qv
