// The one rule of computed task days.
#include "model/days.h"

#include <algorithm>

namespace qv {

int16_t dayfield(long day) { return static_cast<int16_t>(std::clamp<long>(day, -LASTDAY, LASTDAY)); }

int16_t durationof(double days) {
    if (!(days >= 1)) return 1;
    if (days >= LASTDAY) return LASTDAY;
    return static_cast<int16_t>(days);
}

int rightstep(int end, int step) { return std::clamp(LASTDAY - end, 0, step); }

}  // namespace qv
