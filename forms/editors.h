// The field editors every typed value goes through, field navigation and small text utilities.
#pragma once

#include <cstddef>
#include <functional>

#include "model/text.h"

namespace qv {

// Each editor edits one field in place at (row, col) and returns the key that ended the edit.
// dest holds at least width + 1 bytes and may be the same buffer as src; widths run up to 80.
// A refused entry reopens the field on the initial text, silently.
int inpstr(char* dest, const char* src, int row, int col, int width, int attr);
// The numeric editors refuse a value out of range with every key but Esc and F2, which leave
// with dest holding the initial text, so that a value out of range (a file's 0, a free entry's
// 999) never holds the user in the field. refused runs at each refusal: the caller may say there
// what the field takes.
int inpnum(char* dest, const char* src, int row, int col, int width, int attr, double min, double max, const char* format,
           const std::function<void()>& refused = {});
int inpdays(char* dest, const char* src, int row, int col, int width, int attr, double min, double max, const char* format);
int inphours(char* dest, const char* src, int row, int col, int width, int attr, double min, double max, const char* format);
int inpdate(char* dest, const char* src, int row, int col, int attr);   // dest at least 9 bytes
int inpyn(char* dest, const char* src, int row, int col, int attr);     // dest at least 2 bytes
// A y/n question answered at (row, col) with "n" offered: true unless the answer is n, so y and
// a cleared answer both agree.
bool agreed(int row, int col, int attr);

// Moves *field (0 to last) for the key that ended an edit; 1 when the key ends the form.
int nextfield(int* field, int key, int last);

}  // namespace qv
