// Small text utilities of the forms and reports.
#pragma once

#include <cstddef>

namespace qv {

// Stores an edited field into a record field of dstsize bytes: cut at the first blank mark,
// trailing spaces removed, always terminated.
void fieldcpy(char* dst, std::size_t dstsize, const char* src);
template <std::size_t N> void fieldcpy(char (&dst)[N], const char* src) { fieldcpy(dst, N, src); }

void shorten(const char* src, char* dst);   // dst at least 11 bytes
// dst at least strlen(src) + strlen(src) / 3 + 1 bytes (16 hold any 32-bit amount).
void dollars(const char* src, char* dst);
void clear_string(char* buf);               // buf at least 80 bytes

}  // namespace qv
