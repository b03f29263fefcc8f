// Field editors driven by key scripts: the text they return, the key that ended them and the
// field's cells on screen; field navigation and the text utilities.
#include "forms/editors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/records.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/fixture.h"

namespace qv {
namespace {

// The tests of this fixture put their field at this one cell, so a cursor expected on cell n of a
// field stands in screen column COL + n, for example column 7 for cell 2.
constexpr int ROW = 10, COL = 5, ATTR = 0x1e;
// The mark as a string, so that an expected field can be built by concatenation: "bcd" + B is a
// four-cell field whose last cell was emptied by a deletion, which is not the same as one ending
// in a space.
const std::string B(1, BLANK_MARK);

// Keys are queued first and the editor then runs until an ending key is accepted. If it asks for a
// key beyond the script, the terminal throws script_exhausted; the tests rely on this to stop an
// editor in mid-edit and to prove that a refused field has opened again.
class Editors : public test::QvTest {
protected:
    // Appends to the queue, so keys added afterwards, such as the closing Enter, are read after
    // these.
    void script(const std::vector<int>& codes) { term.script.insert(term.script.end(), codes.begin(), codes.end()); }
    // The field's characters on the screen shown while the editor waited for its last key.
    std::string shown_field(int width) const { return term.text(ROW, COL, width); }
};

// Runs the overwrite, insert and deletion rules on one small field per case. In the insert case
// "abcd", Right moves to cell 1, X gives "aXbc" and Y gives "aXYb", with the cursor on cell 3. The
// deletion cases show that Backspace on the last cell depends on its content: a filled cell is
// blanked in place, and a second Backspace then removes the character to its left.
TEST_F(Editors, LineEditorKeys) {
    struct Case {
        const char* what;
        const char* src;
        int width;
        std::vector<int> keys;  // before the Enter that ends the edit
        std::string dest;
        // Counted from 0 within the field. Typing stops at width - 1, so four letters in three
        // cells leave the cursor on cell 2.
        int cursor;  // cell of the cursor when Enter was read
        // The shape shows the mode: Block while inserting, Underline while overwriting. A new edit
        // starts in overwrite, which is why a second Ins brings back Underline.
        CursorShape shape;
    };
    const Case cases[] = {
        {"typing on the last cell replaces it", "abc", 3, {'w', 'x', 'y', 'z'}, "wxz", 2, CursorShape::Underline},
        {"insert loses the last character", "abcd", 4, {K_INS, 'X'}, "Xabc", 1, CursorShape::Block},
        {"insert in the middle", "abcd", 4, {K_RIGHT, K_INS, 'X', 'Y'}, "aXYb", 3, CursorShape::Block},
        {"Ins twice is overwrite again", "abc", 3, {K_INS, K_INS, 'x'}, "xbc", 1, CursorShape::Underline},
        {"Backspace on the first cell deletes under the cursor", "abcd", 4, {K_BS}, "bcd" + B, 0,
         CursorShape::Underline},
        {"Backspace on a filled last cell blanks it", "abcd", 4, {K_RIGHT, K_RIGHT, K_RIGHT, K_BS}, "abc" + B, 3,
         CursorShape::Underline},
        {"Backspace on a blanked last cell deletes to its left", "abcd", 4, {K_RIGHT, K_RIGHT, K_RIGHT, K_BS, K_BS},
         "ab" + B + B, 2, CursorShape::Underline},
        {"Backspace in the middle deletes to the left", "abcd", 4, {K_RIGHT, K_RIGHT, K_BS}, "acd" + B, 1,
         CursorShape::Underline},
        {"Del pulls the rest left", "abcd", 4, {K_RIGHT, K_DEL}, "acd" + B, 1, CursorShape::Underline},
        {"tilde, codes above 125 and control keys are ignored", "ab", 4, {'~', 176, 255, 1, K_F3, '}'}, "}b  ", 1,
         CursorShape::Underline},
        {"Left stops on the first cell, Right on the last", "ab", 2, {K_LEFT, 'x', K_RIGHT, K_RIGHT, 'y'}, "xy", 1,
         CursorShape::Underline},
        {"text longer than the field is cut", "abcdef", 3, {}, "abc", 0, CursorShape::Underline},
        {"short text is padded with spaces", "a", 3, {}, "a  ", 0, CursorShape::Underline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script(c.keys);
        keys({K_ENTER});
        char dest[81];
        EXPECT_EQ(inpstr(dest, c.src, ROW, COL, c.width, ATTR), K_ENTER);
        EXPECT_EQ(dest, c.dest);
        EXPECT_EQ(term.shown_col, COL + c.cursor);
        EXPECT_EQ(term.shown_shape, c.shape);
        // The terminal keeps the screen shown when Enter was awaited, so this compares what the
        // user saw before the edit ended with the text returned after it.
        EXPECT_EQ(shown_field(c.width), c.dest) << "every change is on screen at once";
    }
}

// Checks the field twice: during an edit, on the screen last shown, and after an edit, in the
// video memory.
TEST_F(Editors, LineEditorColoursAndCursor) {
    // No ending key follows, so inpstr draws the field, takes the x, asks for another key and
    // throws, which leaves the screen in its editing state.
    keys({'x'});
    char dest[5];
    EXPECT_THROW(inpstr(dest, "ab", ROW, COL, 4, ATTR), test::script_exhausted);
    // A cell takes two bytes, the character and then its attribute, in rows of 80 cells. For cell
    // 0 of the field that is (10 * 80 + 5) * 2 + 1 = 1611.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(term.shown[(ROW * 80 + COL + c) * 2 + 1], revattr(ATTR)) << c;
    EXPECT_EQ(term.shown_row, ROW);

    // The interrupted edit had moved its cursor to cell 1 by typing x, so finding the cursor on
    // cell 0 here shows that the position is not carried over to the next edit.
    keys({K_ENTER});
    inpstr(dest, "ab", ROW, COL, 4, ATTR);
    EXPECT_EQ(term.shown_col, COL) << "every edit starts on the first cell";
    EXPECT_EQ(test::row_bytes(ROW, COL, 4), "ab  ");
    // Once the edit ends, the reversed colours are gone and the cells have the plain attribute
    // again.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(test::cell_attr(ROW, COL + c), ATTR) << c;
    EXPECT_EQ(hw.shape, CursorShape::Hidden);
}

TEST_F(Editors, EveryEndingKeyEndsTheEditAndKeepsTheTyping) {
    for (int key : {K_TAB, K_ENTER, K_ESC, K_SHIFT_TAB, K_F1, K_F2, K_F10, K_HOME, K_END, K_UP, K_DOWN, K_PGUP,
                    K_PGDN}) {
        SCOPED_TRACE(key);
        keys({'x', key});
        // Two cells and the terminating zero. The same buffer is source and destination, so the
        // editor must work in place; the form fields are edited this way too.
        char buf[3] = "ab";
        EXPECT_EQ(inpstr(buf, buf, ROW, COL, 2, ATTR), key);
        EXPECT_STREQ(buf, "xb");
        // An empty queue proves that the key under test was read, and that nothing after the x was
        // left over.
        EXPECT_TRUE(term.script.empty());
    }
}

TEST_F(Editors, DeletionLeavesTheBlankMarkAndFieldcpyStopsThere) {
    // The two Rights reach the first of the two spaces, and the two Dels then pull "cdef" left
    // over them. The two cells freed at the end receive blank marks, while a typed space would
    // have stayed a space.
    keys({K_RIGHT, K_RIGHT, K_DEL, K_DEL, K_ENTER});
    char dest[9];
    inpstr(dest, "ab  cdef", ROW, COL, 8, ATTR);
    EXPECT_EQ(std::string(dest), "abcdef" + B + B);
    EXPECT_EQ(test::row_bytes(ROW, COL, 8), "abcdef" + B + B);
    char name[21];
    fieldcpy(name, dest);
    EXPECT_STREQ(name, "abcdef");
}

// Selects the editor in run(), so that one table of cases can be applied to several numeric
// editors.
enum class editor { num, days, hours };

// The three editors take the same arguments and differ in the unit letters they understand.
// Position and colour are fixed here; dest needs width + 1 characters.
int run(editor e, char* dest, const char* src, int width, double min, double max, const char* format) {
    switch (e) {
    case editor::num: return inpnum(dest, src, ROW, COL, width, ATTR, min, max, format);
    case editor::days: return inpdays(dest, src, ROW, COL, width, ATTR, min, max, format);
    case editor::hours: return inphours(dest, src, ROW, COL, width, ATTR, min, max, format);
    }
    // Not reached for the three enumerators; it gives the function a value on the path after the
    // switch.
    return 0;
}

// In days a week counts 7, a month 30 and a quarter 90; in hours a day counts 8, a week 40 and a
// month 160, so "2m" gives 320. A letter the editor does not know is dropped, as in "1q" for
// hours. A unit is not applied to a number with a fraction: "2.5w" stays 2.5 rather than 17.5.
// Text without a leading number reads as 0.
TEST_F(Editors, NumbersAndUnitLetters) {
    struct Case {
        editor e;
        const char* typed;
        const char* dest;
    };
    const Case cases[] = {
        {editor::days, "2w", "14"},   {editor::days, "1q", "90"},    {editor::days, "3m", "90"},
        {editor::days, "2W", "14"},   {editor::days, "2.5w", "2.5"}, {editor::days, "2x", "2"},
        {editor::days, "12", "12"},   {editor::hours, "3d", "24"},   {editor::hours, "2m", "320"},
        {editor::hours, "1w", "40"},  {editor::hours, "1q", "1"},    {editor::num, "2w", "2"},
        {editor::num, "-1.5", "-1.5"}, {editor::num, "1e2", "100"},  {editor::num, "0x10", "0"},
        {editor::num, "abc", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        keys({K_TAB});
        char dest[7];
        // The limits are wide enough for the values in the table, so a case that fails does so
        // because of the conversion, not the range.
        EXPECT_EQ(run(c.e, dest, "", 6, -1000, 1000, "%g"), K_TAB);
        EXPECT_STREQ(dest, c.dest);
        EXPECT_TRUE(term.script.empty()) << "accepted at the first attempt";
    }
}

TEST_F(Editors, OutOfRangeReopensOnTheInitialText) {
    for (editor e : {editor::num, editor::days, editor::hours}) {
        SCOPED_TRACE(static_cast<int>(e));
        // 0 is below the minimum; Tab cannot leave it; the field opens again on "5".
        char buf[4] = "5";
        // Del removes the 5 and the 0 is typed in its place. Tab is refused, as 0 is below 1, and
        // Enter then accepts the restored 5.
        keys({K_DEL, '0', K_TAB, K_ENTER});
        EXPECT_EQ(run(e, buf, buf, 3, 1, 50, "%-3.0f"), K_ENTER);
        // The screen kept by the terminal is the one shown for the Enter, which belongs to the
        // second attempt.
        EXPECT_EQ(shown_field(3), "5  ") << "second attempt starts on the initial text";
        EXPECT_STREQ(buf, "5  ");
    }
}

// Esc and F2 leave a value out of range, typed or there from the start (a file's 0), with the
// initial text in dest; every other key is refused, each refusal told to the caller. A value in
// range is taken with Esc as with any key.
TEST_F(Editors, EscAndF2LeaveAValueOutOfRangeWithTheInitialText) {
    struct Case {
        const char* src;
        const char* typed;
        const char* dest;
    } cases[] = {
        {"0", "", "0"},     // the initial value itself out of range
        {"5", "0", "5"},    // a value typed out of range
        {"0", "7", "7"},    // a value typed in range is taken
    };
    for (editor e : {editor::num, editor::days, editor::hours}) {
        for (int leave : {K_ESC, K_F2}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.src) + " " + c.typed + " key " + std::to_string(leave) + " editor " +
                             std::to_string(static_cast<int>(e)));
                // Keys left by a case that failed would otherwise be read as the start of the next
                // one.
                term.script.clear();
                type(c.typed);
                keys({leave});
                char dest[2];
                // One cell with limits 1 to 9: the typed digit overwrites the initial one, so "5"
                // followed by 0 becomes the value 0, which is out of range.
                EXPECT_EQ(run(e, dest, c.src, 1, 1, 9, "%1.0f"), leave);
                EXPECT_STREQ(dest, c.dest);
            }
        }
    }
    // The callback runs once for each refused key. Tab, Shift-Tab, F10, Up and Enter make five;
    // Esc then leaves the field without a call, although the value is still 0.
    int refusals = 0;
    keys({K_TAB, K_SHIFT_TAB, K_F10, K_UP, K_ENTER, K_ESC});
    char dest[2];
    EXPECT_EQ(inpnum(dest, "0", ROW, COL, 1, ATTR, 1, 9, "%1.0f", [&] { ++refusals; }), K_ESC);
    EXPECT_EQ(refusals, 5);
    EXPECT_STREQ(dest, "0");
}

// A number that does not fit a double is refused, whether too large or too small: the standard
// conversion would read 1e-400 as 0, a value the user never typed. Zero written with any
// exponent is still zero, and a number a double holds only with less precision is kept.
TEST_F(Editors, NumbersADoubleCannotHoldAreRefused) {
    struct Case {
        const char* typed;
        const char* accepted;  // nullptr: refused, the field opens again
    } cases[] = {
        {"1e-400", nullptr},     {"-1e-400", nullptr},   {"1e-330", nullptr},
        {"0.001e-321", nullptr}, {"1e400", nullptr},     {"-1e400", nullptr},
        {"0e-400", "0"},         {"0.000e-999", "0"},    {"1e-310", "1e-310"},
        {"1000e-310", "1e-307"}, {"1e-5", "1e-05"},
    };
    // The limits include 0, so the range test alone would let 1e-400 through as 0; the refusal has
    // to come from the conversion. 1e-310 is a subnormal double, not zero, and is accepted.
    for (editor e : {editor::num, editor::days, editor::hours}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " editor " + std::to_string(static_cast<int>(e)));
            term.script.clear();
            type(c.typed);
            keys({K_ENTER});
            char dest[13];
            if (c.accepted) {
                EXPECT_EQ(run(e, dest, "", 12, -1000, 1000, "%g"), K_ENTER);
                EXPECT_STREQ(dest, c.accepted);
            } else {
                // A refusal shows as a request for another key after Enter, which the empty script
                // answers with the exception.
                EXPECT_THROW(run(e, dest, "", 12, -1000, 1000, "%g"), test::script_exhausted);
            }
        }
    }
}

// A duration may change its value on acceptance, "2w" becoming 14, so its cells are drawn again. A
// plain number is formatted in dest alone, and the screen keeps "7.0" as it was typed.
TEST_F(Editors, AnAcceptedDurationIsRedrawnFormattedANumberIsNot) {
    type("2w");
    keys({K_ENTER});
    char dest[6];
    inpdays(dest, "", ROW, COL, 5, ATTR, 0, 999, "%-5.0f");
    EXPECT_STREQ(dest, "14   ");
    EXPECT_EQ(test::row_bytes(ROW, COL, 5), "14   ");

    type("7.0");
    keys({K_ENTER});
    inpnum(dest, "", ROW, COL, 5, ATTR, 0, 999, "%-5.0f");
    EXPECT_STREQ(dest, "7    ");
    EXPECT_EQ(test::row_bytes(ROW, COL, 5), "7.0  ");
}

// The format yields ten characters, "   1234.00". The first four are kept, which also keeps the
// result within dest.
TEST_F(Editors, AFormattedValueWiderThanTheFieldIsCutToIt) {
    type("1234");
    keys({K_ENTER});
    char dest[5];
    inpnum(dest, "", ROW, COL, 4, ATTR, 0, 1e6, "%10.2f");
    EXPECT_STREQ(dest, "   1");
}

// Month, day and year are read from cells 0-1, 3-4 and 6-7, whatever stands between them, so
// "10-19-90" passes. A leading space counts as a zero, but "7/04/89 " fails because its first two
// cells hold "7/". The day is tested against 1 to 31 without regard to the month, hence 02/30/89
// is accepted.
TEST_F(Editors, DatesByPosition) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* dest;
    };
    const Case cases[] = {
        {" 7/ 4/89", true, "07/04/89"}, {"7/04/89 ", false, ""},      {"07/04/79", true, "07/04/79"},
        {"02/30/89", true, "02/30/89"}, {"12/31/99", true, "12/31/99"}, {"13/01/89", false, ""},
        {"00/10/89", false, ""},       {"10/00/89", false, ""},       {"01/32/89", false, ""},
        {"01/29/80", true, "01/29/80"}, {"10-19-90", true, "10-19-90"}, {"01/1 /89", false, ""},
        {"12/22/26", true, "12/22/26"}, {"01/01/00", true, "01/01/00"}, {"01/01/8x", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        keys({K_ENTER});
        // The second Enter accepts the initial date on which the refused field reopened; without
        // it the script would run out.
        if (!c.accepted) keys({K_ENTER});  // the field reopens on the initial date
        char dest[9];
        EXPECT_EQ(inpdate(dest, "06/15/90", ROW, COL, ATTR), K_ENTER);
        EXPECT_STREQ(dest, c.accepted ? c.dest : "06/15/90");
        EXPECT_TRUE(term.script.empty());
    }
}

// A capital is stored in lower case, and a field emptied with Del or Backspace is a valid answer
// that returns the blank mark. Another letter is refused and the initial answer comes back.
TEST_F(Editors, YesNoAnswers) {
    struct Case {
        std::vector<int> keys;
        std::string dest;
    };
    const Case cases[] = {
        {{'Y', K_ENTER}, "y"},
        {{'n', K_ENTER}, "n"},
        {{K_DEL, K_ENTER}, B},
        {{K_BS, K_ENTER}, B},
        {{'x', K_ENTER, K_ENTER}, "n"},  // refused; the field reopens on "n"
    };
    for (const Case& c : cases) {
        script(c.keys);
        char buf[2] = "n";
        EXPECT_EQ(inpyn(buf, buf, ROW, COL, ATTR), K_ENTER);
        EXPECT_EQ(buf, c.dest);
        EXPECT_TRUE(term.script.empty());
    }
}

// Movement wraps round, Down from field 5 going to 0 and Up from 0 going to 5. PgUp, PgDn and F1
// stay on the field without ending the form; F10, F2 and Esc end it and leave the index unchanged.
TEST(Nextfield, MovesAndEnds) {
    struct Case {
        int field, key, last;
        int moved, ends;
    };
    const Case cases[] = {
        {2, K_TAB, 5, 3, 0},     {2, K_ENTER, 5, 3, 0},  {5, K_DOWN, 5, 0, 0},      {0, K_UP, 5, 5, 0},
        {3, K_SHIFT_TAB, 5, 2, 0}, {4, K_HOME, 5, 0, 0}, {1, K_END, 5, 5, 0},       {3, K_PGUP, 5, 3, 0},
        {3, K_PGDN, 5, 3, 0},    {3, K_F1, 5, 3, 0},     {3, K_F10, 5, 3, 1},       {3, K_F2, 5, 3, 1},
        {3, K_ESC, 5, 3, 1},
    };
    for (const Case& c : cases) {
        // A copy, since nextfield writes the new index through the pointer.
        int field = c.field;
        EXPECT_EQ(nextfield(&field, c.key, c.last), c.ends) << c.key;
        EXPECT_EQ(field, c.moved) << c.key;
    }
}

// The copy ends at the first blank mark, loses its trailing spaces and is cut to the destination
// array: "a b " + B + "x" gives "a b", and eight letters into six characters give five and the
// terminating zero.
TEST(TextUtilities, Fieldcpy) {
    struct Case {
        std::string src;
        std::string dst;
    };
    const Case cases[] = {
        {"abc" + B + B, "abc"}, {"ab  ", "ab"}, {"  " + B + " ", ""}, {"a b " + B + "x", "a b"}, {"abcdefgh", "abcde"},
    };
    for (const Case& c : cases) {
        char dst[6];
        fieldcpy(dst, c.src.c_str());
        EXPECT_EQ(dst, c.dst) << c.src;
    }
}

// The first letter of a word stays; later lower-case vowels are dropped, doubled letters become
// one and the result is cut to ten characters. "Install Software" reduces to "Instl Sftwr", eleven
// characters, and so ends as "Instl Sftw". Capital vowels, as in "OBOE", and repeated digits, dots
// and spaces are kept.
TEST(TextUtilities, Shorten) {
    struct Case {
        const char* src;
        const char* dst;
    };
    const Case cases[] = {
        {"Design review", "Dsgn rvw"}, {"Install Software", "Instl Sftw"}, {"Bookkeeping", "Bkpng"},
        {"OBOE", "OBOE"},              {"Aardvark", "Ardvrk"},             {"1100 ..", "1100 .."},
        {"a  b", "a  b"},              {"an egg", "an eg"},                {"Bcdfghjklmnp", "Bcdfghjklm"},
        {"Plan   ", "Pln   "},         {"", ""},
    };
    for (const Case& c : cases) {
        char dst[11];
        shorten(c.src, dst);
        EXPECT_STREQ(dst, c.dst) << c.src;
    }
}

// Commas are set in groups of three from the right and trailing spaces are dropped. A text with a
// minus sign comes back without commas. The longest result here has 13 characters and fits the
// buffer with its terminating zero.
TEST(TextUtilities, Dollars) {
    struct Case {
        const char* src;
        const char* dst;
    };
    const Case cases[] = {
        {"12345", "12,345"}, {"1000", "1,000"}, {"123", "123"},         {"1", "1"},
        {"-1234", "-1234"},  {"1234567   ", "1,234,567"}, {"2147483647", "2,147,483,647"}, {"", ""},
    };
    for (const Case& c : cases) {
        char dst[16];
        dollars(c.src, dst);
        EXPECT_STREQ(dst, c.dst) << c.src;
    }
}

}  // namespace
}  // namespace qv
