// PC attributes to terminal colour pairs and styles.
#include "screen/cell_style.h"

namespace qv {

namespace {
// The PC orders its colours black, blue, green, cyan, red, magenta, brown, grey; the terminal
// black, red, green, yellow, blue, magenta, cyan, white.
constexpr int terminal_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int foreground(uint8_t attr) { return attr & 0x0F; }
int background(uint8_t attr) { return (attr >> 4) & 0x07; }
bool blinking(uint8_t attr) { return attr & 0x80; }
}  // namespace

ColourScheme colour_scheme(int colours, int pairs) {
    if (colours >= 16 && pairs >= pair_count(ColourScheme::Sixteen)) return ColourScheme::Sixteen;
    if (colours >= 8 && pairs >= pair_count(ColourScheme::Eight)) return ColourScheme::Eight;
    return ColourScheme::Mono;
}

int pair_count(ColourScheme scheme) {
    switch (scheme) {
    case ColourScheme::Sixteen: return 129;
    case ColourScheme::Eight: return 64;
    case ColourScheme::Mono: break;
    }
    return 0;
}

// Sixteen numbers its pairs 1 + fg + 16 x bg. Eight has only 64 pairs on the Linux console, so
// light grey on black, the console's own colours, takes pair 0: (fg xor 7) + 8 x bg.
pair_colours colours_of_pair(ColourScheme scheme, int pair) {
    if (scheme == ColourScheme::Sixteen) {
        int fg = (pair - 1) % 16, bg = (pair - 1) / 16;
        return {terminal_colour[fg & 7] + (fg & 8), terminal_colour[bg & 7]};
    }
    return {terminal_colour[(pair % 8) ^ 7], terminal_colour[(pair / 8) & 7]};
}

cell_look look_of(ColourScheme scheme, uint8_t attr) {
    int fg = foreground(attr), bg = background(attr);
    switch (scheme) {
    case ColourScheme::Sixteen: return {1 + fg + 16 * bg, false, blinking(attr), false};
    case ColourScheme::Eight:
        return {((fg & 7) ^ 7) + 8 * bg, (fg & 8) != 0, blinking(attr), false};
    case ColourScheme::Mono: break;
    }
    return {0, (fg & 8) != 0, blinking(attr), bg != 0};
}

}  // namespace qv
