// The code page 437 glyph table against glibc's own converter, and back from Unicode.
#include <gtest/gtest.h>
#include <iconv.h>

#include <set>

#include "screen/cp437.h"

namespace qv {
namespace {

// The character glibc's "CP437" converter gives for a byte.
char32_t iconv_glyph(iconv_t cd, uint8_t byte) {
    char in[1] = {static_cast<char>(byte)};
    char32_t out = 0;
    char* src = in;
    char* dst = reinterpret_cast<char*>(&out);
    size_t src_left = 1, dst_left = sizeof out;
    // A failed conversion gives 0, which no upper-half byte stands for, so it shows up as a
    // mismatch in the caller.
    if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) return 0;
    return out;
}

TEST(Cp437, UpperHalfAgreesWithIconv) {
    // Naming the byte order keeps iconv from putting a byte order mark first, which would fill the
    // four bytes meant for the glyph.
    iconv_t cd = iconv_open("UTF-32LE", "CP437");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "glibc's CP437 converter (gconv) is missing";
    // Lower bytes are left out because iconv turns 1 to 31 into control codes, where the table has
    // drawable glyphs.
    for (int b = 128; b < 256; ++b) {
        uint8_t byte = static_cast<uint8_t>(b);
        EXPECT_EQ(cp437_to_unicode(byte), iconv_glyph(cd, byte)) << "byte " << b;
    }
    iconv_close(cd);
}

TEST(Cp437, ControlCodesShowTheirGlyphsAndTypedCharactersComeBack) {
    struct Case {
        uint8_t byte;
        char32_t glyph;
    } cases[] = {{0, U' '},    {1, U'☺'},   {4, U'♦'},   {16, U'►'},  {24, U'↑'},
                 {31, U'▼'},   {32, U' '},  {65, U'A'},  {127, U'⌂'}, {176, U'░'},
                 {205, U'═'},  {219, U'█'}, {255, U'\u00a0'}};
    for (const Case& c : cases) EXPECT_EQ(cp437_to_unicode(c.byte), c.glyph) << int(c.byte);

    std::set<char32_t> seen;
    // Byte 0 is skipped because it shares the space glyph with byte 32 and would count as a
    // duplicate.
    for (int b = 1; b < 256; ++b) {
        char32_t g = cp437_to_unicode(static_cast<uint8_t>(b));
        EXPECT_TRUE(seen.insert(g).second) << "glyph of " << b << " shown twice";
        // Only bytes that can be typed must survive the round trip; 1 to 31 and 127 are checked
        // for distinct glyphs alone.
        if (b >= 32 && b != 127) {
            EXPECT_EQ(unicode_to_cp437(g), b);
        }
    }
    EXPECT_EQ(unicode_to_cp437(U'€'), -1);
    EXPECT_EQ(unicode_to_cp437(U'☺'), -1) << "the control glyphs are for drawing only";
}

}  // namespace
}  // namespace qv
