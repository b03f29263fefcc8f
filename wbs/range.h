// Range operations of the planning screens (flag, move, copy, delete, level shift) and the
// task files (".act") that carry a range from one project to another.
#pragma once

namespace qv {

void flag();
void unflag();
void pick();
void move();
void copy();
void delete_();
void shift();
void extract();
void import_();

}  // namespace qv
