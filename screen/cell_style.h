// PC attribute bytes as terminal colour pairs and styles, apart from any terminal library.
#pragma once

#include <cstdint>

namespace qv {

// Sixteen: 16 foreground x 8 background colours in 128 pairs. Eight: 8 x 8 in 64 pairs, bold
// for the intensity bit. Mono: no colours (the monochrome adapter).
enum class ColourScheme { Sixteen, Eight, Mono };

ColourScheme colour_scheme(int colours, int pairs);

// The pairs a scheme defines: 1 to pair_count - 1 (pair 0 is the terminal's own colours).
int pair_count(ColourScheme scheme);

// Terminal colour numbers (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan,
// 7 white, +8 bright) of a pair.
struct pair_colours {
    int fg, bg;
};
pair_colours colours_of_pair(ColourScheme scheme, int pair);

struct cell_look {
    int pair;
    bool bold, blink, reverse;
    bool operator==(const cell_look&) const = default;
};
cell_look look_of(ColourScheme scheme, uint8_t attr);

}  // namespace qv
