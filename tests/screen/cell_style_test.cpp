// PC attributes to terminal colour pairs and styles.
#include <gtest/gtest.h>

#include <set>

#include "screen/cell_style.h"

namespace qv {
namespace {

// The pair count decides as well as the colour count: 16 colours with only 128 pairs drop to
// Eight, and 8 colours with 32 pairs drop to Mono. A count of -1, which terminfo gives for an
// absent number, is handled like 0.
TEST(CellStyle, SchemeByTheTerminalsColoursAndPairs) {
    struct Case {
        int colours, pairs;
        ColourScheme scheme;
    } cases[] = {{256, 65536, ColourScheme::Sixteen}, {16, 256, ColourScheme::Sixteen},
                 {16, 128, ColourScheme::Eight},      {8, 64, ColourScheme::Eight},
                 {8, 32, ColourScheme::Mono},         {0, 0, ColourScheme::Mono},
                 {-1, -1, ColourScheme::Mono}};
    for (const Case& c : cases)
        EXPECT_EQ(colour_scheme(c.colours, c.pairs), c.scheme) << c.colours << " " << c.pairs;
}

// Terminal colours: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
TEST(CellStyle, ColoursSwapBlueAndRedCyanAndBrown) {
    // The attribute keeps the foreground in bits 0-3, the background in bits 4-6 and blink in bit
    // 7. Blue is bit 0 and red bit 2, the reverse of the terminal's order, so in 0x1E foreground
    // 14 (1110) becomes 11 (1011) and background 1 becomes 4. Under Eight the bright bit turns
    // into bold instead, leaving colour 3.
    struct Case {
        ColourScheme scheme;
        uint8_t attr;
        int fg, bg;
        bool bold, blink;
    } cases[] = {
        {ColourScheme::Sixteen, 0x07, 7, 0, false, false},
        {ColourScheme::Sixteen, 0x70, 0, 7, false, false},
        {ColourScheme::Sixteen, 0x1E, 11, 4, false, false},  // yellow on blue
        {ColourScheme::Sixteen, 0x4E, 11, 1, false, false},  // yellow on red
        {ColourScheme::Sixteen, 0x36, 3, 6, false, false},   // brown on cyan
        {ColourScheme::Sixteen, 0x09, 12, 0, false, false},  // light blue
        {ColourScheme::Sixteen, 0x25, 5, 2, false, false},
        {ColourScheme::Sixteen, 0x9F, 15, 4, false, true},
        {ColourScheme::Eight, 0x07, 7, 0, false, false},
        {ColourScheme::Eight, 0x1E, 3, 4, true, false},
        {ColourScheme::Eight, 0x4C, 1, 1, true, false},
        {ColourScheme::Eight, 0xF0, 0, 7, false, true},
    };
    for (const Case& c : cases) {
        cell_look look = look_of(c.scheme, c.attr);
        // Turning the pair back into colours keeps these cases independent of how pairs are
        // numbered.
        pair_colours colours = colours_of_pair(c.scheme, look.pair);
        EXPECT_EQ(colours.fg, c.fg) << int(c.attr);
        EXPECT_EQ(colours.bg, c.bg) << int(c.attr);
        EXPECT_EQ(look.bold, c.bold) << int(c.attr);
        EXPECT_EQ(look.blink, c.blink) << int(c.attr);
        EXPECT_FALSE(look.reverse);
    }
}

TEST(CellStyle, EveryColourCombinationHasItsOwnPairInRange) {
    for (ColourScheme scheme : {ColourScheme::Sixteen, ColourScheme::Eight}) {
        std::set<int> pairs;
        // Sixteen must leave pair 0 unused, while Eight may hand it out.
        int first = scheme == ColourScheme::Sixteen ? 1 : 0;
        for (int attr = 0; attr < 128; ++attr) {
            int pair = look_of(scheme, static_cast<uint8_t>(attr)).pair;
            ASSERT_GE(pair, first) << attr;
            ASSERT_LT(pair, pair_count(scheme)) << attr;
            // Blink must not affect the pair: 0x1E and 0x9E share one.
            EXPECT_EQ(look_of(scheme, static_cast<uint8_t>(attr | 0x80)).pair, pair) << attr;
            pairs.insert(pair);
        }
        // Together with the range checks above, this size proves that the pair numbers have no
        // gaps.
        EXPECT_EQ(static_cast<int>(pairs.size()), pair_count(scheme) - first);
    }
    EXPECT_EQ(look_of(ColourScheme::Eight, 0x07).pair, 0) << "the terminal's own colours";
}

TEST(CellStyle, MonochromeUsesReverseBoldAndBlink) {
    struct Case {
        uint8_t attr;
        // The values are pair, bold, blink and reverse, so 0xF0 expects pair 0 with blink and
        // reverse.
        cell_look look;
    } cases[] = {{0x07, {0, false, false, false}},
                 {0x70, {0, false, false, true}},
                 {0x0F, {0, true, false, false}},
                 {0xF0, {0, false, true, true}}};
    for (const Case& c : cases)
        EXPECT_EQ(look_of(ColourScheme::Mono, c.attr), c.look) << int(c.attr);
}

}  // namespace
}  // namespace qv
