// Message boxes and the prompt window's help text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/globals.h"
#include "ui/colours.h"
#include "screen/messages.h"
#include "screen/video.h"
#include "support/dump.h"
#include "support/fixture.h"

namespace qv {
namespace {

using test::row_bytes;

// The box glyphs are several bytes long in UTF-8, so the std::string fill constructor, which
// repeats one char, can't build a border. A count of zero or less gives an empty string.
std::string repeat(const std::string& glyph, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += glyph;
    return out;
}

// Fixture with a known screen: tests compare `video`, the program's own cell buffer, with
// `term.shown`, what the terminal was last given.
class Messages : public test::QvTest {
protected:
    void SetUp() override {
        test::QvTest::SetUp();
        paint();
    }
    // Distinct colours and a letter pattern everywhere, so any stray write shows.
    void paint() {
        // Three different values, so an attribute found in a cell tells which of the colours was
        // used.
        s.ecolor = 0x4F;
        s.icolor = 0x1E;
        s.pcolor = 0x30;
        for (int r = 0; r < ROWS; ++r)
            for (int c = 0; c < COLS; ++c) {
                // A cell is two bytes, character then attribute, and a row is 160 bytes. Row 4,
                // column 0 gets 'e' with attribute 0x0B; a neighbour in either direction has
                // another letter, so text shifted by one cell is noticed.
                video[r * 160 + c * 2] = static_cast<uint8_t>('a' + (r + c) % 26);
                video[r * 160 + c * 2 + 1] = static_cast<uint8_t>(0x07 + r);
            }
    }
    // Reads the attribute byte from the terminal's side, with the same layout as `video`.
    int shown_attr(int row, int col) const { return term.shown[row * 160 + col * 2 + 1]; }
};

TEST_F(Messages, ErrorAndPauseShowUpTo28CharactersAndRestoreTheScreen) {
    const std::string c28 = "Twenty-eight characters long";
    const std::string c29 = c28 + ".";
    ASSERT_EQ(c28.size(), 28u);
    struct Case {
        void (*show)(const char*);
        std::string text, shown;
        int attr;
    } cases[] = {
        {error, c28, c28, 0x4F},
        {error, c29, "Error string too long.", 0x4F},
        {pause, c28, c28, 0x1E},
        {pause, c29, "Pause string too long.", 0x4F},
        {error, "", "", 0x4F},
    };
    // A 29-character text is replaced by a fixed message in the error colour, for pause too, which
    // is why that case expects 0x4F and not 0x1E.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string before = test::screen_dump(true);
        // The cursor is switched on first, so finding it hidden later is the box's doing.
        curon();
        // Two keys are queued so that one must be left over: an empty script would mean the box
        // took too many.
        keys({'k', 'n'});
        c.show(c.text.c_str());
        // The remainder of the row must be blanks: the 22 characters of "Error string too long."
        // are followed by 6.
        EXPECT_EQ(term.text(1, 1, 28), c.shown + std::string(28 - c.shown.size(), ' '));
        EXPECT_EQ(term.text(2, 1, 28), " ** Any key to continue. ** ");
        EXPECT_EQ(test::utf8(term.text(0, 0, 30)), "┌" + repeat("─", 28) + "┐");
        EXPECT_EQ(test::utf8(term.text(3, 0, 1)) + test::utf8(term.text(3, 29, 1)), "└┘");
        // Four rows by 30 columns is the whole box, frame included, in one colour.
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 30; ++col)
                ASSERT_EQ(shown_attr(r, col), c.attr) << r << "," << col;
        EXPECT_EQ(term.text(4, 0, 30), row_bytes(4, 0, 30)) << "nothing below the box";
        EXPECT_EQ(term.shown_shape, CursorShape::Hidden);
        EXPECT_EQ(test::screen_dump(true), before) << "the screen is as before after the key";
        EXPECT_EQ(term.script.size(), 1u) << "one key is taken";
        // Drops the leftover key, which the next case would otherwise find ahead of its own two.
        term.script.clear();
    }
}

// A text the 28 columns do not hold widens the box, so that nothing of it is lost.
TEST_F(Messages, TheBoxWidensForALongerText) {
    const std::string c42 = "A kept copy plans/abcdefghij.sa1 is newer.";
    ASSERT_EQ(c42.size(), 42u);
    std::string before = test::screen_dump(true);
    keys({'k'});
    message_box(c42.c_str(), 0x1E);
    EXPECT_EQ(term.text(1, 1, 42), c42);
    // The key line is 27 characters here, padded with 15 blanks to the new width of 42.
    EXPECT_EQ(term.text(2, 1, 42), " ** Any key to continue. **" + std::string(15, ' '));
    EXPECT_EQ(test::utf8(term.text(0, 0, 44)), "┌" + repeat("─", 42) + "┐");
    EXPECT_EQ(test::utf8(term.text(1, 43, 1)) + test::utf8(term.text(3, 43, 1)), "│┘");
    // Columns 44 to 79 are the 36 cells beside the widened box.
    EXPECT_EQ(term.text(0, 44, 36), row_bytes(0, 44, 36)) << "nothing right of the box";
    EXPECT_EQ(test::screen_dump(true), before) << "the screen is as before after the key";
}

TEST_F(Messages, OutpromptBreaksLinesAtBlanksAndAddsTheReminder) {
    // At 28 characters this fills the row exactly, while a line of prompt text holds at most 27.
    const std::string reminder = "F10-Accept Screen, ESC-Abort";
    struct Case {
        const char* text;
        std::vector<std::string> lines;
        int reminder_row;  // 0: none
    } cases[] = {
        // A blank on the 28th character ends the line with 27 characters.
        {"abcdefghijklmnopqrstuvwxyz1 next", {"abcdefghijklmnopqrstuvwxyz1", "next"}, 3},
        // Otherwise the line ends at the last blank before it.
        {"abcdefghijklmnopqrstuvwxy 12 next", {"abcdefghijklmnopqrstuvwxy", "12 next"}, 3},
        {"Exactly twenty-seven chars.", {"Exactly twenty-seven chars."}, 2},
        // A word longer than a line has no blank to go back to: it is cut at 27.
        {"abcdefghijklmnopqrstuvwxyz0123 end", {"abcdefghijklmnopqrstuvwxyz0", "123 end"}, 3},
        {"Enter the name of the task as it is to appear on the screens and in reports.",
         {"Enter the name of the task", "as it is to appear on the", "screens and in reports."},
         4},
        {"one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
         "fifteen sixteen seventeen eighteen nineteen twenty",
         {"one two three four five six", "seven eight nine ten eleven", "twelve thirteen fourteen",
          "fifteen sixteen seventeen", "eighteen nineteen twenty"},
         6},
        {"one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
         "fifteen sixteen seventeen eighteen nineteen twenty twentyone twentytwo",
         {"one two three four five six", "seven eight nine ten eleven", "twelve thirteen fourteen",
          "fifteen sixteen seventeen", "eighteen nineteen twenty", "twentyone twentytwo"},
         0},
        {"", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Repainting removes the previous case's text, so a row that outprompt fails to write
        // can't pass on old contents.
        paint();
        std::string row7 = row_bytes(7, 0, 80);
        outprompt(c.text);
        // Text line i belongs on row i + 1 and the reminder on the row after the last one: five
        // lines put it on row 6. Six lines leave no room, and a reminder_row of 0 never equals r.
        for (int r = 1; r <= 6; ++r) {
            size_t i = static_cast<size_t>(r - 1);
            std::string want = i < c.lines.size()    ? c.lines[i]
                               : r == c.reminder_row ? reminder
                                                     : "";
            want.resize(28, ' ');
            EXPECT_EQ(row_bytes(r, 51, 28), want) << "row " << r;
            for (int col = 51; col < 79; ++col)
                ASSERT_EQ(test::cell_attr(r, col), 0x30) << r << "," << col;
            // The painted letter must survive on both sides: in row 1, column 50 stays 'z' (51 %
            // 26 = 25) and column 79 stays 'c' (80 % 26 = 2).
            EXPECT_EQ(test::cell_char(r, 50), 'a' + (r + 50) % 26) << "column 50 is the frame's";
            EXPECT_EQ(test::cell_char(r, 79), 'a' + (r + 79) % 26) << "column 79 is the frame's";
        }
        EXPECT_EQ(row_bytes(7, 0, 80), row7);
        // The text is only in `video` at this point, so the checks above read that buffer and not
        // the terminal.
        EXPECT_EQ(term.shows, 0) << "returns at once";
    }
}

}  // namespace
}  // namespace qv
