// Task days: the start, end and duration fields are 16-bit counts of days from the project
// start. Every day the program computes for them goes through one rule, so that none wraps.
#pragma once

#include <cstdint>

namespace qv {

// The last day (and the longest duration) the day fields take; a move to the right stops here.
constexpr int LASTDAY = 32000;

// A computed day as a day field holds it: within -LASTDAY to LASTDAY.
int16_t dayfield(long day);
// The end day of a task starting at sdate and lasting dur days.
inline int16_t endday(long sdate, long dur) { return dayfield(sdate + dur); }
// A duration computed in floating point: truncated toward zero, at least 1, at most LASTDAY;
// one that is not a number is 1.
int16_t durationof(double days);
// How far something ending on day `end` may move right when asked for `step` days: the step,
// cut so that the end stays on LASTDAY at the latest (0 once it is there).
int rightstep(int end, int step);

}  // namespace qv
