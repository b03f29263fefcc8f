// Reading back the numeric entries of the setup screens.
#include "setup/entry.h"

#include <charconv>
#include <cstring>

namespace qv {

double entry_value(const char* text) {
    while (*text == ' ') ++text;
    double value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

}  // namespace qv
