// Range operations of the planning screens and the task files that carry a range elsewhere.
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
