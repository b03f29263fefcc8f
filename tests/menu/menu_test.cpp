// The bar menu and the tree walkers on a small tree: layout, highlight, letters, Esc, F2 and the
// place each walker keeps between calls.
#include "menu/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/globals.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/fixture.h"

namespace qv {
namespace {

// Runs menu() and the two tree walkers on key scripts and small word tables, then checks the
// result, the highlight and the menu's three rows on the fake terminal. A script that ends in a
// choosing key makes the call return, while one that runs out throws script_exhausted and leaves
// the menu up to be read. The highlight goes in and out through a pointer, so tests set it before
// a call whose start matters. The walkers keep their place between calls: 1 starts at the top and
// 0 resumes.
class Menu : public test::QvTest {
protected:
    void script(const std::vector<int>& codes) { term.script.insert(term.script.end(), codes.begin(), codes.end()); }
    int shown_attr(int row, int col) const { return term.shown[(row * 80 + col) * 2 + 1]; }
    // The text may have at most 80 characters; beyond that the unsigned difference wraps round and
    // the string constructor throws.
    std::string padded(const std::string& text) const { return text + std::string(80 - text.size(), ' '); }
};

// Alpha and Apex share a letter to test which match wins, and delta is in lower case to test
// matching by case. With two blanks between them the words start at columns 0, 7, 13, 19 and 26.
const char* const words[] = {"Alpha", "Beta", "Apex", "delta", "Quit"};
const char* const descriptions[] = {"First.", "Second.", "Third.", "Fourth.", "Leave."};
constexpr int COUNT = 5;

TEST_F(Menu, KeysChooseAndMoveTheHighlight) {
    struct Case {
        const char* what;
        int start;
        std::vector<int> keys;
        // The result is the item or key that ended the call; the highlight is what menu() leaves
        // for the next one. In these cases it is the moved-to item after an arrow, otherwise 0,
        // except that undo and redo keep it.
        int result, highlight;
    };
    // Two traces: from 2, Right moves to 3 and b chooses Beta, giving result 1 and highlight 3.
    // From 2 without a move, 7 sends the highlight to 0, so Enter chooses 0.
    const Case cases[] = {
        {"Enter chooses the highlighted item; the next position is 0", 2, {K_ENTER}, 2, 0},
        {"Right moves on", 2, {K_RIGHT, K_ENTER}, 3, 3},
        {"Space moves on", 2, {K_SPACE, K_ENTER}, 3, 3},
        {"Right on the last item wraps", 4, {K_RIGHT, K_ENTER}, 0, 0},
        {"Left on the first item wraps", 0, {K_LEFT, K_ENTER}, 4, 4},
        {"a letter in upper case", 2, {'B'}, 1, 0},
        {"a letter in lower case", 2, {'b'}, 1, 0},
        {"the last match wins", 0, {'a'}, 2, 0},
        {"a lower-case word matches only its own letter", 0, {'D', 'd'}, 3, 0},
        {"a letter after moving keeps the moved-to place", 2, {K_RIGHT, 'b'}, 1, 3},
        {"a key that does nothing moves the highlight to the first item", 2, {'7', K_ENTER}, 0, 0},
        {"after moving, such a key leaves the highlight", 2, {K_RIGHT, '7', K_ENTER}, 3, 3},
        {"q chooses Quit", 1, {'q'}, 4, 0},
        {"Esc chooses the last item", 1, {K_ESC}, 4, 0},
        {"F2", 1, {K_F2}, K_F2, 0},
        {"an extended key comes back", 1, {K_UP}, K_UP, 0},
        {"an extended key after moving", 1, {K_RIGHT, K_F10}, K_F10, 2},
        {"Ctrl-Z comes back as the undo code, the highlight kept", 2, {K_CTRL_Z}, UNDO, 2},
        {"Ctrl-Y as the redo code, after moving", 1, {K_RIGHT, K_CTRL_Y}, REDO, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script(c.keys);
        int highlight = c.start;
        EXPECT_EQ(menu(&highlight, COUNT, words, descriptions), c.result);
        EXPECT_EQ(highlight, c.highlight);
        // An empty script shows that the call read all its keys, such as the D that chooses
        // nothing before the d.
        EXPECT_TRUE(term.script.empty());
    }
}

// The line a step of the history leaves shows instead of the description until the next key.
TEST_F(Menu, AHistoryNoteStandsOnTheDescriptionLineUntilTheNextKey) {
    menunote("Undone: Delete task Two.");
    int highlight = 1;
    EXPECT_THROW(menu(&highlight, COUNT, words, descriptions), test::script_exhausted);
    EXPECT_EQ(term.text(2), padded("Undone: Delete task Two."));
    // The highlight is still 1, so Right reaches item 2 and its description, Third.
    keys({K_RIGHT});
    EXPECT_THROW(menu(&highlight, COUNT, words, descriptions), test::script_exhausted);
    EXPECT_EQ(term.text(2), padded("Third.")) << "the next key brings the description back";
}

TEST_F(Menu, HighlightAndDescription) {
    keys({K_RIGHT});
    int highlight = 2;
    EXPECT_THROW(menu(&highlight, COUNT, words, descriptions), test::script_exhausted);
    EXPECT_EQ(term.text(0), padded("Alpha  Beta  Apex  delta  Quit"));
    EXPECT_EQ(term.text(1), padded(""));
    EXPECT_EQ(term.text(2), padded("Fourth."));
    // Right moved from item 2 at column 13 to item 3 at column 19, so the first must have lost the
    // reversed colour that the second gained.
    EXPECT_EQ(shown_attr(0, 19), revattr(s.scolor)) << "delta highlighted";
    EXPECT_EQ(shown_attr(0, 13), s.scolor) << "Apex back in the menu colour";
    // Column 79 lies beyond the last word, which shows that the menu colour fills the rows to
    // their end.
    for (int row = 0; row < 3; ++row) EXPECT_EQ(shown_attr(row, 79), s.scolor);

    keys({K_ENTER});
    highlight = 0;
    menu(&highlight, COUNT, words, descriptions);
    EXPECT_EQ(test::cell_attr(0, 0), s.scolor) << "no highlight left behind";
}

// A note takes the description line of the next menu shown, cut to the row, until a key.
TEST_F(Menu, ANoteShowsUntilTheNextKey) {
    menunote("Done.");
    int highlight = 2;
    EXPECT_THROW(menu(&highlight, COUNT, words, descriptions), test::script_exhausted);
    EXPECT_EQ(term.text(2), padded("Done."));
    keys({K_RIGHT});
    EXPECT_THROW(menu(&highlight, COUNT, words, descriptions), test::script_exhausted);
    EXPECT_EQ(term.text(2), padded("Fourth."));

    // The note has 82 characters for a row of 80: c fits at column 79, and u would be the first to
    // spill onto row 3.
    menunote(std::string(79, 'n') + "cut");
    EXPECT_THROW(menu(&highlight, COUNT, words, descriptions), test::script_exhausted);
    EXPECT_EQ(term.text(2), std::string(79, 'n') + "c");
    EXPECT_NE(term.text(3, 0, 1), "u") << "nothing runs onto row 3";
}

// A menu shown again on rows that still hold it is not drawn again; whatever changed its rows
// or its colour since, it is shown whole again.
TEST_F(Menu, ShownAgainAfterItsRowsOrColourChanged) {
    struct Case {
        const char* what;
        // Runs between two calls of the menu. The colour case flips the low four bits of s.scolor,
        // so the new value is sure to differ, and the checks read the changed value.
        void (*change)();
    } cases[] = {
        {"nothing changed", [] {}},
        {"a word written over", [] { putstr(0, 7, "XY"); }},
        {"a cell's colour changed", [] { putattr(1, 40, 0x4e, 1); }},
        {"the description row blanked", [] { clearb(2, 0, 1, COLS, s.scolor); }},
        {"the menu colour changed", [] { s.scolor = static_cast<uint8_t>(s.scolor ^ 0x0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Enter lets the first call draw the menu and return; the second has no keys and stops
        // with its picture up.
        keys({K_ENTER});
        int highlight = 0;
        menu(&highlight, COUNT, words, descriptions);
        c.change();
        highlight = 0;
        EXPECT_THROW(menu(&highlight, COUNT, words, descriptions), test::script_exhausted);
        EXPECT_EQ(term.text(0), padded("Alpha  Beta  Apex  delta  Quit"));
        EXPECT_EQ(term.text(1), padded(""));
        EXPECT_EQ(term.text(2), padded("First."));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < COLS; ++col) {
                // The highlight covers just the five letters of Alpha, not the blanks after it.
                const bool alpha = row == 0 && col < 5;
                ASSERT_EQ(shown_attr(row, col), alpha ? revattr(s.scolor) : s.scolor) << row << "," << col;
            }
        EXPECT_EQ(term.shown_row, 2);
        EXPECT_EQ(term.shown_col, 0);
    }
    // A note is drawn on rows that still hold the menu, and so is a second one after it.
    for (const char* text : {"Noted.", "Noted again."}) {
        keys({K_ENTER});
        int highlight = 0;
        menu(&highlight, COUNT, words, descriptions);
        menunote(text);
        EXPECT_THROW(menu(&highlight, COUNT, words, descriptions), test::script_exhausted);
        EXPECT_EQ(term.text(2), padded(text));
    }
}

TEST_F(Menu, AWordPastColumn79StartsRowOne) {
    // The lengths sit on the limit: after 68 letters and two blanks the next word starts at column
    // 70. Nine letters end at column 78 and stay; ten would reach column 79, so that word moves to
    // row 1.
    const std::string w68(68, 'A'), w9(9, 'B'), w10(10, 'C'), w5(5, 'D');
    struct Case {
        std::vector<const char*> words;
        std::string row0, row1;
    };
    const Case cases[] = {
        {{w68.c_str(), w9.c_str()}, w68 + "  " + w9, ""},
        {{w68.c_str(), w10.c_str(), w5.c_str()}, w68, w10 + "  " + w5},
    };
    for (const Case& c : cases) {
        // One description for each word, as menu() is given a single count for both tables.
        std::vector<const char*> descs(c.words.size(), "Text.");
        keys({K_ESC});
        int highlight = 0;
        menu(&highlight, static_cast<int>(c.words.size()), c.words.data(), descs.data());
        EXPECT_EQ(term.text(0), padded(c.row0));
        EXPECT_EQ(term.text(1), padded(c.row1));
        EXPECT_EQ(term.text(2), padded("Text."));
    }
}

// A tree with a gap of item numbers between its menus: top 0-2, File 4-6, Save 8-9.
const char* const tree_words[] = {"File", "Edit", "Quit", "", "Open", "Save", "Quit", "", "Disk", "Quit"};
const char* const tree_descriptions[] = {"Files.", "Edit.", "Leave.", "", "Open a file.", "Save a file.",
                                         "Back.", "", "To disk.", "Back."};
// A menu's size stands at the index of its first item, here 0, 4 and 8; the other entries are 0.
const int tree_counts[] = {3, 0, 0, 0, 3, 0, 0, 0, 2, 0};
// Values from 1000 up are commands to return; smaller ones are the index where the next menu
// starts. Save leads to 8, its Quit back to 4, and the Quit there to 0, the top.
const int tree_codes[] = {4, 1001, 1000, 0, 1002, 8, 0, 0, 1003, 4};

// Binds the tables, so that both walkers can be called through the same pointer type.
int planning(int reset) { return getchoice(reset, tree_words, tree_descriptions, tree_counts, tree_codes); }
int main_tree(int reset) { return maingetchoice(reset, tree_words, tree_descriptions, tree_counts, tree_codes); }

TEST_F(Menu, WalkerFollowsTheTree) {
    struct Case {
        std::vector<int> keys;
        int result;
    };
    // In the fourth case f and s lead to index 8, the first Esc takes Quit back to 4, the second
    // goes to 0, and e then gives 1001. F2 makes the same way in one step.
    const Case cases[] = {
        {{'e'}, 1001},
        {{'f', 'o'}, 1002},
        {{'f', 's', 'd'}, 1003},
        {{'f', 's', K_ESC, K_ESC, 'e'}, 1001},
        {{K_ESC}, 1000},
        {{'f', 's', K_F2, 'e'}, 1001},
        {{'f', K_DOWN}, K_DOWN},
    };
    for (int (*walk)(int) : {planning, main_tree}) {
        for (const Case& c : cases) {
            script(c.keys);
            EXPECT_EQ(walk(1), c.result);
            EXPECT_TRUE(term.script.empty());
        }
    }
}

TEST_F(Menu, F2ShowsTheTopMenuWithItsFirstItem) {
    keys({'f', K_RIGHT, K_F2});
    EXPECT_THROW(planning(1), test::script_exhausted);
    EXPECT_EQ(term.text(0), padded("File  Edit  Quit"));
    EXPECT_EQ(shown_attr(0, 0), revattr(s.scolor));
    EXPECT_EQ(term.text(2), padded("Files."));
}

TEST_F(Menu, TheWalkerResumesWhereItEnded) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int result;
        std::string row0;
        // Save and Edit both start at column 6, after a four-letter word and two blanks.
        int highlight_col;
    };
    const Case cases[] = {
        {"a key hands back the menu with its first item", {'f', K_UP}, K_UP, "Open  Save  Quit", 0},
        {"a key after moving keeps the item moved to", {'f', K_RIGHT, K_UP}, K_UP, "Open  Save  Quit", 6},
        {"a command leaves its menu on screen", {K_RIGHT, K_ENTER}, 1001, "File  Edit  Quit", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script(c.keys);
        EXPECT_EQ(planning(1), c.result);
        EXPECT_THROW(planning(0), test::script_exhausted);
        EXPECT_EQ(term.text(0), padded(c.row0));
        EXPECT_EQ(shown_attr(0, c.highlight_col), revattr(s.scolor));
    }
    // The first call ends inside the File menu, which has no word with e; getting 1001 therefore
    // proves that the top menu was in use.
    keys({'f', K_UP});
    planning(1);
    keys({'e'});
    EXPECT_EQ(planning(1), 1001) << "reset starts at the top";
}

// Both are left at different depths before either resumes, so a shared place would show the same
// menu twice.
TEST_F(Menu, TheTwoWalkersKeepTheirOwnPlaces) {
    keys({'f', K_UP});
    EXPECT_EQ(planning(1), K_UP);
    keys({'f', 's', K_UP});
    EXPECT_EQ(main_tree(1), K_UP);

    EXPECT_THROW(planning(0), test::script_exhausted);
    EXPECT_EQ(term.text(0), padded("Open  Save  Quit"));
    EXPECT_THROW(main_tree(0), test::script_exhausted);
    EXPECT_EQ(term.text(0), padded("Disk  Quit"));
}

}  // namespace
}  // namespace qv
