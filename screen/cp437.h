// Code page 437, the program's own character set, and the Unicode characters a terminal shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The character a terminal draws for a code page 437 byte: the usual glyphs for the control
// codes, the standard table from 128 on, 0 as a blank.
char32_t cp437_to_unicode(uint8_t ch);

// The code page 437 byte of a typed character: ASCII as itself, the rest from the table;
// -1 when the character has none.
int unicode_to_cp437(char32_t ch);

// Appends the UTF-8 bytes of a character of the Basic Multilingual Plane (all the table holds).
void append_utf8(std::string& out, char32_t ch);

// A code page 437 text in UTF-8, each byte as the character a terminal draws for it.
std::string cp437_to_utf8(std::string_view text);

}  // namespace qv
