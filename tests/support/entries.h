// Pending entries of the tracking stores for the tests: an entry from its fields, and whether an
// entry is free as posting leaves it (number 999, every other field empty).
#pragma once

#include <cstdint>

#include "model/records.h"

namespace qv::test {

inline tsentry timesheet(int emp, const char* proj, int chrg, int worked, int billed) {
    tsentry e{static_cast<int16_t>(emp),
              {},
              static_cast<int16_t>(chrg),
              static_cast<int16_t>(worked),
              static_cast<int16_t>(billed)};
    set_text(e.proj, proj);
    return e;
}

inline exentry expense(int sup, const char* proj, int chrg, int amount) {
    exentry e{
        static_cast<int16_t>(sup), {}, static_cast<int16_t>(chrg), static_cast<int16_t>(amount)};
    set_text(e.proj, proj);
    return e;
}

inline bool is_free(const tsentry& e) {
    return e.emp == FREE_ENTRY && text_of(e.proj).empty() && e.chrg == 0 && e.worked == 0 &&
           e.billed == 0;
}
inline bool is_free(const exentry& e) {
    return e.sup == FREE_ENTRY && text_of(e.proj).empty() && e.chrg == 0 && e.amount == 0;
}

} // namespace qv::test
