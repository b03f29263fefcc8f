// Screen dumps for tests: the 25 rows as UTF-8 glyphs and, on request, their attributes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::test {

// One line per row; with attributes each row is followed by a line of its attribute runs
// ("  1e*14 07*66": attribute in hex, number of cells).
std::string screen_dump(const uint8_t* cells, bool attributes = false);
// The live video buffer.
std::string screen_dump(bool attributes = false);

// A code page 437 text in UTF-8.
std::string utf8(std::string_view cp437);

}  // namespace qv::test
