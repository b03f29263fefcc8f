// The display-colour and version screens on the headless terminal: the colour values with
// their samples, the palette that F10 fills, monochrome start-ups, and the version screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/stores.h"
#include "screen/keys.h"
#include "setup/display.h"
#include "setup/setup_script.h"
#include "setup/version.h"
#include "support/fixture.h"

namespace qv {
namespace {

using test::queue;
using test::repeated;
using test::retyped;
using test::keystep;

// Reads back what the headless terminal holds once a screen has drawn. A test either lets the key
// script run out, which throws script_exhausted and leaves the picture as it stood, or queues a
// key that ends the screen and checks what remains.
class Display : public test::QvTest {
  protected:
    std::string shown(int row, int col, int width) const { return term.text(row, col, width); }
    // A row takes 160 bytes, two for each of 80 cells, with the character first and its attribute
    // behind it: cell (12, 18) has its character at 12 * 160 + 36 = 1956 and its attribute at
    // 1957.
    int shown_char(int row, int col) const { return term.shown[row * 160 + col * 2]; }
    int shown_attr(int row, int col) const { return term.shown[row * 160 + col * 2 + 1]; }
};

// The delivered colours, in the order of the fields.
constexpr int delivered[15] = {31, 7, 112, 48, 79, 30, 31, 27, 26, 29, 23, 27, 26, 29, 23};

TEST_F(Display, EachColourShowsItsNumberAndASampleInIt) {
    // No keys are queued, so the screen draws itself and throws at its first wait for a key; the
    // checks below look at that untouched first picture.
    EXPECT_THROW(display(), test::script_exhausted);
    // The entries must stay in the order of delivered, since the loop pairs both by index. vcol is
    // where the number starts and scol where its sample stands, three digits and a blank further
    // on.
    struct Field {
        int row, col;
        const char* label;
        int vcol, scol;
    } fields[] = {
        {12, 6, "screen:", 14, 18},   {13, 6, "report:", 14, 18},   {14, 6, "input: ", 14, 18},
        {15, 6, "prompt:", 14, 18},   {16, 6, "error: ", 14, 18},   {12, 20, "level 0:", 29, 33},
        {13, 20, "level 1:", 29, 33}, {14, 20, "level 2:", 29, 33}, {15, 20, "level 3:", 29, 33},
        {16, 20, "level 4:", 29, 33}, {12, 35, "level 5:", 44, 48}, {13, 35, "level 6:", 44, 48},
        {14, 35, "level 7:", 44, 48}, {15, 35, "level 8:", 44, 48}, {16, 35, "level 9:", 44, 48},
    };
    for (int i = 0; i < 15; ++i) {
        const Field& f = fields[i];
        EXPECT_EQ(shown(f.row, f.col, static_cast<int>(std::strlen(f.label))), f.label);
        // The number is left-aligned in three cells, so the expected text is padded: 7 becomes "7"
        // and two blanks. The padding count is unsigned, so a value of more than three digits
        // would wrap it.
        EXPECT_EQ(shown(f.row, f.vcol, 3),
                  std::to_string(delivered[i]).append(3 - std::to_string(delivered[i]).size(), ' '))
            << f.label;
        EXPECT_EQ(shown_char(f.row, f.scol), '*') << f.label;
        EXPECT_EQ(shown_attr(f.row, f.scol), delivered[i]) << f.label;
    }
    EXPECT_EQ(shown(1, 51, 27), "Enter display colors (see  ");
    EXPECT_EQ(shown_attr(1, 51), s.pcolor);
    EXPECT_EQ(shown_char(0, 50), 218);
    EXPECT_EQ(shown_char(10, 5), 201);
    EXPECT_EQ(shown_char(18, 74), 188);
    EXPECT_EQ(shown_attr(11, 40), s.icolor);
    EXPECT_EQ(term.shown_row, 12) << "the screen colour is edited first";
    EXPECT_EQ(term.shown_col, 14);
}

TEST_F(Display, ATypedColourRedrawsItsSample) {
    // row and col give the sample cell to look at, attr the colour it must have after the script.
    // Shift-Tab from the first field wraps to the last one, which is how the third case reaches
    // level 9 at (16, 48).
    struct Case {
        const char* what;
        std::vector<keystep> script;
        int row, col, attr;
    } cases[] = {
        {"112: black on light grey", {retyped(3, "112"), K_TAB}, 12, 18, 112},
        {"7: light grey on black", {retyped(3, "7"), K_TAB}, 12, 18, 7},
        {"the last level colour", {K_SHIFT_TAB, retyped(3, "200"), K_TAB}, 16, 48, 200},
        {"256 is refused: the sample keeps the screen colour",
         {retyped(3, "256"), K_TAB},
         12,
         18,
         31},
    };
    for (const Case& c : cases) {
        // The Tab that ends each script leaves the field, and that is when the sample is redrawn.
        // No case presses F10, so each pass opens again on the delivered colours.
        queue(term, c.script);
        EXPECT_THROW(display(), test::script_exhausted) << c.what;
        EXPECT_EQ(shown_attr(c.row, c.col), c.attr) << c.what;
        EXPECT_EQ(shown_char(c.row, c.col), '*') << c.what;
        EXPECT_EQ(s.scolor, 31) << c.what << ": nothing is in use before F10";
    }
}

TEST_F(Display, AcceptedColoursAreInUseAndKeptInThePalette) {
    // Four Tabs reach the fifth field, the error colour, and one more reaches level 0. F10 is
    // pressed with the cursor still in level 0, so it has to take the text of the open field as
    // well.
    queue(term, {repeated(4, K_TAB), retyped(3, "71"), K_TAB, retyped(3, "1"), K_F10});
    display();
    EXPECT_EQ(s.ecolor, 71);
    EXPECT_EQ(s.lcolor[0], 1);
    // The delivered colours with two replaced: index 4 goes from 79 to 71 and index 5 from 30 to
    // 1.
    const uint8_t palette[15] = {31, 7, 112, 48, 71, 1, 31, 27, 26, 29, 23, 27, 26, 29, 23};
    EXPECT_EQ(std::memcmp(s.palette, palette, sizeof palette), 0);
    EXPECT_EQ(test::cell_attr(0, 0), 31) << "the screen is cleared in the screen colour";
    EXPECT_EQ(test::row_bytes(12), std::string(80, ' '));
}

TEST_F(Display, TheScreenEndsOnAScreenClearedInTheColourInUse) {
    // The F10 case has to come last: it leaves 100 in s.scolor, and a later pass expecting 31
    // would start from the wrong colour.
    struct Case {
        int key;
        int attr;
    } cases[] = {{K_ESC, 31}, {K_F2, 31}, {K_F10, 100}};
    for (const Case& c : cases) {
        queue(term, {retyped(3, "100"), c.key});
        display();
        // The sample of the screen colour stood in this cell, so a picture left uncleared would
        // show up here and in the blank row below.
        EXPECT_EQ(test::cell_attr(12, 18), c.attr) << c.key;
        EXPECT_EQ(test::row_bytes(12), std::string(80, ' ')) << c.key;
        EXPECT_EQ(s.scolor, c.attr) << c.key;
    }
}

TEST_F(Display, OnMonochromeTheChosenColoursLastTheRunAndOnlyTheEditedOnesAreStored) {
    // Set ahead of startup_load, which picks the colours by it: the error colour then starts as
    // 112, not the 79 of a colour start.
    term.colour_mode = false;
    ASSERT_EQ(startup_load(), "");
    ASSERT_EQ(s.ecolor, 112);
    const std::string before = test::file_bytes("xxxx0001");
    queue(term, {repeated(4, K_TAB), retyped(3, "71"), K_F10});
    display();
    EXPECT_EQ(s.ecolor, 71) << "in use until the program ends";
    EXPECT_EQ(s.scolor, 7);

    // The stored colours lie at 301-315; the error colour is the fifth.
    std::string stored = before.substr(301, 15);
    // Index 4 of the fifteen is byte 305 of the file. The rest of the expected text comes from the
    // file as it was, so monochrome values written over the other colours would fail the
    // comparison.
    stored[4] = 71;
    const std::string after = test::file_bytes("xxxx0001");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(301, 15), stored) << "the other stored colours are kept";
    // The colours end at 301 + 15 = 316; what follows them must be unchanged.
    EXPECT_EQ(after.substr(316), before.substr(316));

    // Memory is emptied before each reload, so the values checked next come from the start-up and
    // not from the edit above.
    test::reset_globals();
    ASSERT_EQ(startup_load(), "");
    EXPECT_EQ(s.ecolor, 112) << "the next monochrome start";

    term.colour_mode = true;
    test::reset_globals();
    ASSERT_EQ(startup_load(), "");
    EXPECT_EQ(s.ecolor, 71) << "a colour start has the edit";
    const uint8_t colour_start[15] = {31, 7, 112, 48, 71, 30, 31, 27, 26, 29, 23, 27, 26, 29, 23};
    // Compares fifteen bytes from s.scolor on, which relies on the colours lying side by side in s
    // in the order of the fields.
    EXPECT_EQ(std::memcmp(&s.scolor, colour_start, sizeof colour_start), 0)
        << "and the delivered colours";
}

// Takes over the cell helpers of Display and gives the version screen a test suite name of its
// own.
class Version : public Display {};

TEST_F(Version, ShowsTheVersionAndWhereToTurnAndWaitsForAKey) {
    // Exactly one key is queued: a screen that read a second would throw, and one that returned
    // without waiting would leave the script non-empty.
    keys({'x'});
    disp_version();
    EXPECT_TRUE(term.script.empty());
    EXPECT_EQ(shown(5, 32, 16), "Quorvanteria 1.0");
    EXPECT_EQ(shown(10, 21, 38), "We welcome comments, suggestions, etc.");
    EXPECT_EQ(shown(11, 21, 41), "Please be as specific as possible, and be");
    EXPECT_EQ(shown(12, 21, 40), "sure to include your address.  Write to:");
    EXPECT_EQ(shown(17, 25, 31), "***** Any key to continue *****");
    EXPECT_NE(shown(14, 0, 80).find("man quorvanteria"), std::string::npos)
        << "where the manual is";
    EXPECT_NE(shown(15, 0, 80).find("issue tracker"), std::string::npos) << "where faults go";
    struct Line {
        // col is where the text of the row must begin: the cell before it is blank, and so is
        // column 68, just inside the frame at column 69.
        int row, col;
    } contact[] = {{13, 25}, {14, 21}, {15, 33}};
    for (const Line& l : contact) {
        EXPECT_NE(shown_char(l.row, l.col), ' ') << "row " << l.row << " starts at its column";
        EXPECT_EQ(shown(l.row, l.col - 1, 1), " ") << l.row;
        EXPECT_EQ(shown_char(l.row, 68), ' ') << "row " << l.row << " ends inside the frame";
        EXPECT_EQ(shown_char(l.row, 69), 186) << l.row;
    }
    struct Corner {
        // Two boxes share columns 10 to 69, one on rows 2 to 8 and one on rows 9 to 18; each is
        // checked at its top left and bottom right.
        int row, col, ch, attr;
    } corners[] = {{2, 10, 201, 48}, {8, 69, 188, 48}, {9, 10, 201, 48}, {18, 69, 188, 48}};
    for (const Corner& c : corners) {
        EXPECT_EQ(shown_char(c.row, c.col), c.ch) << c.row;
        EXPECT_EQ(shown_attr(c.row, c.col), c.attr) << c.row;
    }
    EXPECT_EQ(shown_attr(13, 40), s.pcolor);
    EXPECT_EQ(shown_attr(5, 32), s.scolor) << "the version box is not cleared";
    EXPECT_EQ(term.shown_shape, CursorShape::Hidden);
}

} // namespace
} // namespace qv
