// The screen primitives on the video buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui/colours.h"
#include "model/globals.h"
#include "wbs/outline_view.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/dump.h"
#include "support/fixture.h"

namespace qv {
namespace {

using test::cell_attr;
using test::cell_char;
using test::row_bytes;
using test::screen_dump;

// In video, the cell at row r and column c takes two bytes at r * 160 + c * 2, the character first
// and its attribute second. The tests keep two positions apart: _cursor, the byte offset where the
// writers and readers work, and hw, the hardware cursor. movecur sets both, but writing moves only
// _cursor.
class Video : public test::QvTest {
protected:
    // A screen where every cell differs: letters by column, attribute by row and column.
    void fill_pattern() {
        for (int r = 0; r < ROWS; ++r)
            for (int c = 0; c < COLS; ++c) {
                // The letter repeats every 26 steps of r + c and the attribute reaches at most 24
                // * 7 + 79 = 247, so it does not wrap in a byte. No two cells share both values,
                // so a cell copied from the wrong place shows. No cell holds a space either, which
                // lets the tests tell a blanked cell from an untouched one.
                video[r * 160 + c * 2] = static_cast<uint8_t>('A' + (r + c) % 26);
                video[r * 160 + c * 2 + 1] = static_cast<uint8_t>(r * 7 + c);
            }
    }
};

TEST_F(Video, PutstrKeepsColoursAndPutstraReplacesThem) {
    clearb(0, 0, 2, 80, 0x1E);
    putstr(0, 2, "keep");
    EXPECT_EQ(row_bytes(0, 2, 4), "keep");
    for (int c = 2; c < 6; ++c) EXPECT_EQ(cell_attr(0, c), 0x1E) << c;

    putstra(0, 2, "new", 0x70);
    // Three characters overwrite "kee" and the old "p" stays, so column 5 must also keep the
    // attribute that clearb gave it.
    EXPECT_EQ(row_bytes(0, 2, 4), "newp");
    for (int c = 2; c < 5; ++c) EXPECT_EQ(cell_attr(0, c), 0x70) << c;
    EXPECT_EQ(cell_attr(0, 5), 0x1E);
}

TEST_F(Video, WritesRunOnFromTheEndOfARowAndReadsDoNotAdvance) {
    // Only two cells are left in row 0, so "cd" lands at the start of row 1 and _cursor ends at
    // byte 164, the cell after the "d".
    putstra(0, 78, "abcd", 0x07);
    EXPECT_EQ(row_bytes(0, 78, 2), "ab");
    EXPECT_EQ(row_bytes(1, 0, 2), "cd");
    EXPECT_EQ(_cursor, 1 * 160 + 2 * 2);

    movecur(5, 5);
    // The three writers differ in what they store: writeca a character with its attribute, writec
    // a character alone, writea an attribute alone. Each moves on by one cell, so _cursor goes
    // from column 5 to column 8.
    writeca('x', 0x4F);
    writec('y');
    writea(0x2A);
    EXPECT_EQ(_cursor, 5 * 160 + 8 * 2);
    EXPECT_EQ(cell_char(5, 5), 'x');
    EXPECT_EQ(cell_attr(5, 6), 0);
    EXPECT_EQ(cell_attr(5, 7), 0x2A);
    EXPECT_EQ(hw.row, 5);
    EXPECT_EQ(hw.col, 5) << "the writers leave the hardware cursor";

    // _cursor is set directly, without movecur, to go back to the "x". Both reads must then see
    // the same cell, as neither moves the position.
    _cursor = 5 * 160 + 5 * 2;
    EXPECT_EQ(readc(), 'x');
    EXPECT_EQ(reada(), 0x4F);
    EXPECT_EQ(_cursor, 5 * 160 + 5 * 2);

    // The last cell of the screen can be written; nothing lands past the buffer.
    putstra(24, 79, "zq", 0x70);
    EXPECT_EQ(cell_char(24, 79), 'z');
}

TEST_F(Video, FillsRunOntoTheFollowingRowsFromTheHardwareCursor) {
    struct Case {
        // The count is in cells, 80 to a row: 1600 cells from row 4 are 20 rows, 4 to 23, and 240
        // from row 0 are rows 0 to 2.
        int row, col, count, first_row, last_row;  // rows blanked whole
    } cases[] = {{4, 0, 1600, 4, 23}, {0, 0, 240, 0, 2}, {24, 0, 80, 24, 24}};
    for (const Case& c : cases) {
        fill_pattern();
        movecur(c.row, c.col);
        // Moves the write position away from the hardware cursor, so that a fill starting from
        // _cursor would blank the wrong rows in the cases that begin at row 4 or 24.
        _cursor = 0;
        fillrow(' ', 0x17, c.count);
        for (int r = 0; r < ROWS; ++r) {
            bool blanked = r >= c.first_row && r <= c.last_row;
            for (int col = 0; col < COLS; ++col) {
                if (blanked) {
                    ASSERT_EQ(cell_char(r, col), ' ') << c.count << " row " << r;
                    ASSERT_EQ(cell_attr(r, col), 0x17) << c.count << " row " << r;
                } else {
                    ASSERT_NE(cell_char(r, col), ' ') << c.count << " row " << r;
                }
            }
        }
        EXPECT_EQ(hw.row, c.row);
        EXPECT_EQ(hw.col, c.col);
        EXPECT_EQ(_cursor, 0) << "fills leave the write position";
    }

    // A run past the end of the screen stops there.
    movecur(24, 70);
    // Ten cells remain from column 70 of the last row, far fewer than the 100 asked for.
    fillrow('#', 0x07, 100);
    EXPECT_EQ(row_bytes(24, 70, 10), "##########");
}

TEST_F(Video, ClearAndClearb) {
    fill_pattern();
    // clear takes its attribute from s.scolor and leaves the hardware cursor at the top left
    // corner.
    s.scolor = 0x1F;
    clear();
    for (int r = 0; r < ROWS; ++r) {
        ASSERT_EQ(row_bytes(r), std::string(80, ' ')) << r;
        for (int c = 0; c < COLS; ++c) ASSERT_EQ(cell_attr(r, c), 0x1F);
    }
    EXPECT_EQ(hw.row, 0);
    EXPECT_EQ(hw.col, 0);

    fill_pattern();
    // The arguments are row, column, height, width and attribute, so this blanks rows 5 to 7 and
    // columns 10 to 13. The loops below go one cell further on each side to catch a rectangle that
    // is too large.
    clearb(5, 10, 3, 4, 0x4E);
    for (int r = 4; r <= 8; ++r)
        for (int c = 9; c <= 14; ++c) {
            bool inside = r >= 5 && r <= 7 && c >= 10 && c <= 13;
            EXPECT_EQ(cell_char(r, c) == ' ' && cell_attr(r, c) == 0x4E, inside) << r << "," << c;
        }
    // clearb leaves the hardware cursor at the first column of the last row it cleared, here 5 + 3
    // - 1 = 7.
    EXPECT_EQ(hw.row, 7);
    EXPECT_EQ(hw.col, 10);
}

TEST_F(Video, ScrollsARectangleOrRefusesOneOffTheScreen) {
    struct Case {
        bool up;
        int row, col, height, width;
        // A rectangle is refused when it passes the last row or column: 10 + 16 = 26 rows or 1 +
        // 80 = 81 columns. 10 + 15 = 25 just fits and is scrolled.
        bool refused;
    } cases[] = {
        {true, 10, 0, 15, 80, false}, {false, 10, 0, 15, 80, false}, {true, 3, 5, 4, 10, false},
        {false, 3, 5, 4, 10, false},  {true, 10, 0, 16, 80, true},   {true, 0, 1, 5, 80, true},
        {false, 10, 0, 16, 80, true}, {false, 0, 1, 5, 80, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.up ? "up " : "down ") << c.row << "," << c.col << " "
                                        << c.height << "x" << c.width);
        fill_pattern();
        // The scroll works in place, so the expected contents must come from a copy taken
        // beforehand.
        uint8_t before[VIDEO_BYTES];
        std::memcpy(before, video, sizeof before);
        // Queues a key for the error message of a refused scroll; the accepted cases get none, as
        // they must show nothing.
        if (c.refused) keys({' '});
        term.shows = 0;
        (c.up ? scrollup : scrolldown)(c.row, c.col, c.height, c.width, 0x30);
        if (c.refused) {
            // The message is looked for in what the terminal was shown, because video itself must
            // hold the old screen again by the time the call returns.
            EXPECT_EQ(term.text(1, 1, 16), "Scrolling error.");
            EXPECT_EQ(std::memcmp(before, video, sizeof before), 0) << "the screen is as it was";
            continue;
        }
        EXPECT_EQ(term.shows, 0) << "no message";
        int last = c.row + c.height - 1;
        // Scrolling up frees the bottom row of the rectangle and scrolling down the top one; the
        // freed row is blanked in the given attribute.
        int freed = c.up ? last : c.row;
        for (int r = 0; r < ROWS; ++r)
            for (int col = 0; col < COLS; ++col) {
                const uint8_t* now = video + r * 160 + col * 2;
                bool inside = r >= c.row && r <= last && col >= c.col && col < c.col + c.width;
                if (!inside) {
                    ASSERT_EQ(std::memcmp(now, before + r * 160 + col * 2, 2), 0)
                        << r << "," << col;
                } else if (r == freed) {
                    ASSERT_EQ(now[0], ' ');
                    ASSERT_EQ(now[1], 0x30);
                } else {
                    // For row 10 and height 15, scrolling up gives row 10 the old row 11 and frees
                    // row 24, while scrolling down gives row 11 the old row 10 and frees row 10.
                    int from = c.up ? r + 1 : r - 1;
                    ASSERT_EQ(std::memcmp(now, before + from * 160 + col * 2, 2), 0)
                        << r << "," << col;
                }
            }
    }
}

TEST_F(Video, WindRestoresCharactersAndColoursExactly) {
    fill_pattern();
    std::string before = screen_dump(true);
    // Mode 0 saves the rectangle and mode 1 writes it back; both calls must name the same
    // rectangle.
    wind(0, 5, 10, 6, 20);
    clearb(5, 10, 6, 20, 0x4F);
    box(1, 0x4F, 5, 10, 6, 20);
    putstr(7, 12, "dialog");
    // Makes sure the dialog did change the screen, since otherwise the comparison after the
    // restore would prove nothing.
    ASSERT_NE(screen_dump(true), before);
    wind(1, 5, 10, 6, 20);
    EXPECT_EQ(screen_dump(true), before);

    // Modes other than 0 and 1 do nothing.
    clearb(5, 10, 6, 20, 0x4F);
    std::string cleared = screen_dump(true);
    wind(2, 5, 10, 6, 20);
    EXPECT_EQ(screen_dump(true), cleared);
}

// The save buffer is one screen image at the screen's own offsets, so saving B over part of A
// replaces A's copy of the overlap.
TEST_F(Video, AnOverlappingSaveReplacesTheEarlierCopyOfTheOverlap) {
    clearb(0, 0, 25, 80, 0x07);
    // A covers rows 2 to 6 and columns 2 to 11, B below covers rows 4 to 8 and columns 6 to 15, so
    // they share rows 4 to 6 and columns 6 to 11.
    clearb(2, 2, 5, 10, 0x1A);  // A's content: 'A' cells in 0x1A
    for (int r = 2; r < 7; ++r) putstr(r, 2, "AAAAAAAAAA");
    wind(0, 2, 2, 5, 10);
    clearb(4, 6, 5, 10, 0x2B);  // B's content: 'B' cells in 0x2B
    for (int r = 4; r < 9; ++r) putstr(r, 6, "BBBBBBBBBB");
    wind(0, 4, 6, 5, 10);
    // Wipes both contents, so whatever the next check finds in A's rectangle was put there by the
    // restore.
    clearb(0, 0, 25, 80, 0x70);
    wind(1, 2, 2, 5, 10);
    for (int r = 2; r < 7; ++r)
        for (int c = 2; c < 12; ++c) {
            bool overlap = r >= 4 && c >= 6;
            EXPECT_EQ(cell_char(r, c), overlap ? 'B' : 'A') << r << "," << c;
            EXPECT_EQ(cell_attr(r, c), overlap ? 0x2B : 0x1A) << r << "," << c;
        }
    EXPECT_EQ(cell_char(7, 6), ' ') << "only A's rectangle is written back";
}

TEST_F(Video, BoxStyles) {
    struct Case {
        int style;
        const char *top, *middle, *bottom;
    } cases[] = {
        {1, "╔══╗", "║xx║", "╚══╝"}, {2, "╓──╖", "║xx║", "╙──╜"},
        {3, "╒══╕", "│xx│", "╘══╛"}, {0, "┌──┐", "│xx│", "└──┘"},
        {7, "┌──┐", "│xx│", "└──┘"},
    };
    for (const Case& c : cases) {
        clearb(0, 0, 25, 80, 0x07);
        // Fills the whole square, edges included, to show that box replaces only the frame and
        // leaves the characters and colours inside it.
        for (int r = 10; r < 14; ++r) putstr(r, 20, "xxxx");
        box(c.style, 0x5E, 10, 20, 4, 4);
        auto row = [&](int r) { return test::utf8(row_bytes(r, 20, 4)); };
        EXPECT_EQ(row(10), c.top) << c.style;
        EXPECT_EQ(row(11), c.middle) << c.style;
        EXPECT_EQ(row(12), c.middle) << c.style;
        EXPECT_EQ(row(13), c.bottom) << c.style;
        for (int r = 10; r < 14; ++r)
            for (int col = 20; col < 24; ++col) {
                bool frame = r == 10 || r == 13 || col == 20 || col == 23;
                EXPECT_EQ(cell_attr(r, col), frame ? 0x5E : 0x07) << r << "," << col;
            }
        EXPECT_EQ(row_bytes(9, 19, 6), "      ");
        EXPECT_EQ(row_bytes(14, 19, 6), "      ");
    }
}

TEST_F(Video, RevattrSwapsForegroundAndBackground) {
    struct Case {
        // The old high four bits become the low four, and the low three bits become bits 4 to 6.
        // Bit 3 is dropped, so 30 (0x1E) gives 0x61 and not 0xE1. Applying it twice therefore need
        // not give the first value back.
        int attr, highlight;
    } cases[] = {{7, 112}, {112, 7}, {30, 97}, {159, 121}, {0x8F, 0x78}, {0xF0, 0x0F}};
    for (const Case& c : cases) EXPECT_EQ(revattr(c.attr), c.highlight) << c.attr;
}

TEST_F(Video, SetvmodeChoosesTheActiveColoursAndKeepsTheFirstCursorShape) {
    struct Case {
        bool colour;
        unsigned display;
    } cases[] = {{true, 0xB800}, {false, 0xB000}};
    for (const Case& c : cases) {
        term.colour_mode = c.colour;
        // The 15 bytes from s.scolor on are handled as one block matching s.palette, so the order
        // and size of those fields matter here. The filler differs from every expected value, so a
        // byte that setvmode leaves alone is noticed.
        std::memset(&s.scolor, 0x55, 15);
        for (int i = 0; i < 15; ++i) s.palette[i] = static_cast<uint8_t>(0x10 + i);
        _cursor = 320;
        setvmode();
        EXPECT_EQ(_display, c.display);
        EXPECT_EQ(_cursor, 0);
        if (c.colour) {
            EXPECT_EQ(std::memcmp(&s.scolor, s.palette, 15), 0);
        } else {
            EXPECT_EQ(s.scolor, 7);
            // 112 is 0x70, the reverse of the normal attribute 7.
            for (uint8_t a : {s.rcolor, s.icolor, s.pcolor, s.ecolor}) EXPECT_EQ(a, 112);
            for (uint8_t a : s.lcolor) EXPECT_EQ(a, 7);
        }
    }

    // The first call recorded the underline cursor in force; the later ones put it back.
    curon();
    // curon has just made the cursor a block, so the underline seen next can only come from
    // setvmode.
    setvmode();
    EXPECT_EQ(hw.shape, CursorShape::Underline);
    curoff();
    EXPECT_EQ(hw.shape, CursorShape::Hidden);
    smallcur();
    EXPECT_EQ(hw.shape, CursorShape::Underline);
}

TEST_F(Video, CursorBarTakesTheLevelColourOfTheTaskOnTheRow) {
    test::open_project({{1}, {2}, {3}});
    d.namecol = 10;
    d.namewidth = 20;
    for (int i = 0; i < 10; ++i) s.lcolor[i] = static_cast<uint8_t>(0x10 + i);
    clearb(0, 0, 25, 80, 0x07);
    int r = 2;  // task 2, level 2
    ASSERT_EQ(+d.row[r], 2);
    // Row r of the outline is screen row r + 6, here 8. The bar covers only the name column, 10 to
    // 29, in the reverse of lcolor[2] = 0x12, which is 0x21; normcursor puts 0x12 itself back.
    revcursor(r);
    for (int c = 0; c < COLS; ++c)
        EXPECT_EQ(cell_attr(r + 6, c), c >= 10 && c < 30 ? revattr(0x12) : 0x07) << c;
    normcursor(r);
    for (int c = 10; c < 30; ++c) EXPECT_EQ(cell_attr(r + 6, c), 0x12) << c;

    // A row that shows no task is left alone.
    d.row[9] = -1;
    revcursor(9);
    for (int c = 10; c < 30; ++c) EXPECT_EQ(cell_attr(15, c), 0x07) << c;
}

// Only the wait for a key shows the screen: a type-ahead test between the steps of a command
// must not send a half-drawn frame.
TEST_F(Video, GetkeyShowsTheScreenFirstAndTheKeyWaitingTestDrawsNothing) {
    putstra(3, 0, "waiting", 0x1E);
    movecur(3, 4);
    curon();
    keys({K_UP, K_ESC});
    // The test must leave K_UP in the queue, because the getkey below still has to return it as
    // -72.
    EXPECT_TRUE(keywaiting());
    EXPECT_EQ(term.shows, 0);
    EXPECT_EQ(getkey(), -72);
    EXPECT_EQ(term.shows, 1);
    EXPECT_EQ(std::memcmp(term.shown, video, VIDEO_BYTES), 0);
    EXPECT_EQ(term.shown_row, 3);
    EXPECT_EQ(term.shown_col, 4);
    EXPECT_EQ(term.shown_shape, CursorShape::Block);
    EXPECT_EQ(getkey(), 27);
    EXPECT_FALSE(keywaiting());
    // Two calls of getkey make two shows; the keywaiting calls before and after add none.
    EXPECT_EQ(term.shows, 2);
}

}  // namespace
}  // namespace qv
