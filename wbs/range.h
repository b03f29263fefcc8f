// Range operations of the planning screens and the task files that carry a range elsewhere.
#pragma once

namespace qv {

// Flag widens the range to the cursor task, Unflag clears it; both redraw the marker column
// with the screen's own marks.
void flag(int screen);
void unflag(int screen);
void pick();
void move();
void copy();
void delete_();
void shift();
void extract();
void import_();

}  // namespace qv
