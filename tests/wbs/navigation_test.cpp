// Navigation in the outline view, on the headless screen: every step must leave the row map,
// the cursor and the drawn rows in agreement.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/invariants.h"
#include "model/project.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "wbs/navigation.h"
#include "model/outline.h"
#include "wbs/outline_check.h"
#include "wbs/outline_view.h"

namespace qv {
namespace {

using test::row_bytes;

// Tasks first..last, then -1 up to count rows.
std::vector<int> tasks(int first, int last, int count = 17) {
    // The result pads with -1, the mark of an empty row, so that it compares with a whole row map:
    // tasks(0, 3) is 0, 1, 2, 3 and thirteen times -1.
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    while (static_cast<int>(v.size()) < count) v.push_back(-1);
    return v;
}

// The defaults take in the whole map of 17 rows. Under a split the tests ask for rows 0-7 and 9-16
// separately, because row 8 is then the divider.
std::vector<int> rows(int first = 0, int last = 16) {
    std::vector<int> v;
    for (int r = first; r <= last; ++r) v.push_back(d.row[r]);
    return v;
}

// The fixture sets up and reads the global view state d directly, so a test can place the window
// and cursor without going through the commands it checks.
class Navigation : public test::QvTest {
protected:
    // Opens the project on the WBS screen with the rows filled from task 0 at the view level.
    void open(const std::vector<test::taskdef>& list, int view = 99) {
        test::open_project(list);
        // The view level must be set before the rows are filled: nexttask takes only a task
        // number, and the tasks it passes over depend on d.view.
        d.view = static_cast<uint8_t>(view);
        int task = 0;
        for (int r = 0; r <= 16; ++r) {
            // Once the tasks run out, nexttask gives -1 and keeps giving it, so the remaining rows
            // are stored as empty.
            d.row[r] = static_cast<int16_t>(task);
            task = nexttask(task);
        }
        const colset& c = colsets[WBS_SCREEN];
        planscreen(c.ncols, c.headings, c.widths);
        for (int r = 0; r <= 16; ++r) drawrow(WBS_SCREEN, r);
        revcursor(d.crow);
    }
    // Task 0 comes on top of the n tasks of level 1, so open_flat(30) gives the 31 visible tasks
    // 0-30, more than the 17 rows can hold.
    void open_flat(int n) { open(std::vector<test::taskdef>(n, {1})); }
    void cursor_to(int row) {
        // The bar has to come off the old row before d.crow changes; otherwise two rows would
        // carry it and expect_screen would fail.
        normcursor(d.crow);
        d.crow = static_cast<uint8_t>(row);
        revcursor(d.crow);
    }
    // Every row shows the task of the row map, and only the cursor row carries the bar.
    void expect_screen() {
        // An undivided window spans rows 0-16; any other bounds mean a split, whose divider on row
        // 8 shows no task.
        bool split = d.wtop != 0 || d.wbot != 16;
        for (int r = 0; r <= 16; ++r) {
            if (split && r == 8) continue;
            int task = d.row[r];
            // Map row r is drawn on screen row r + 6. The number is left-justified in four
            // columns, so task 7 reads as 7 and three blanks, and an empty row must show four
            // blanks.
            char number[8] = "    ";
            if (task >= 0) std::snprintf(number, sizeof number, "%-4d", task);
            EXPECT_EQ(row_bytes(r + 6, 1, 4), number) << "row " << r;
            // A task row takes the colour of its level. An empty row takes the plain screen colour
            // and is expected without the bar even when the cursor is on it.
            int colour = task >= 0 ? s.lcolor[t[task]->level] : s.scolor;
            int want = task >= 0 && r == d.crow ? revattr(colour) : colour;
            EXPECT_EQ(test::cell_attr(r + 6, d.namecol), want) << "bar on row " << r;
        }
    }
};

TEST_F(Navigation, DownMovesTheCursorAndScrollsOnTheLastRow) {
    open_flat(30);
    // Sixteen steps take the cursor from row 0 to row 16 without scrolling; the seventeenth finds
    // no row below and moves the window by one task.
    for (int k = 0; k < 16; ++k) arrowdown(WBS_SCREEN);
    EXPECT_EQ(d.crow, 16);
    EXPECT_EQ(rows(), tasks(0, 16));
    expect_screen();
    arrowdown(WBS_SCREEN);
    EXPECT_EQ(d.crow, 16);
    EXPECT_EQ(rows(), tasks(1, 17));
    expect_screen();
}

TEST_F(Navigation, DownOnTheLastTaskOrBeforeAnEmptyRowDoesNothing) {
    open_flat(3);
    cursor_to(3);
    arrowdown(WBS_SCREEN);
    EXPECT_EQ(d.crow, 3);
    EXPECT_EQ(rows(), tasks(0, 3));

    open({{1}, {2}}, 1);  // task 2 is hidden: the row below task 1 is empty
    cursor_to(1);
    arrowdown(WBS_SCREEN);
    EXPECT_EQ(d.crow, 1);
    expect_screen();
}

TEST_F(Navigation, UpMovesTheCursorAndScrollsThePreviousVisibleTaskIn) {
    open_flat(30);
    arrowup(WBS_SCREEN);
    EXPECT_EQ(d.crow, 0) << "up on task 0";
    EXPECT_EQ(rows(), tasks(0, 16));

    // The window now starts at task 5 with the cursor on row 1, so the first step up only moves
    // the cursor and the second has to bring in task 4.
    fillrows(WBS_SCREEN, 0, 5);
    cursor_to(1);
    arrowup(WBS_SCREEN);
    EXPECT_EQ(d.crow, 0);
    EXPECT_EQ(rows(), tasks(5, 21));
    arrowup(WBS_SCREEN);
    EXPECT_EQ(d.crow, 0);
    EXPECT_EQ(rows(), tasks(4, 20));
    expect_screen();

    // Tasks 2 and 3 are hidden at view level 1, so the step up from task 4 must bring in task 1.
    open({{1}, {2}, {2}, {1}}, 1);
    fillrows(WBS_SCREEN, 0, 4);
    cursor_to(0);
    arrowup(WBS_SCREEN);
    EXPECT_EQ(rows(), (std::vector<int>{1, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    expect_screen();
}

TEST_F(Navigation, HomeAndEnd) {
    open_flat(4);
    end(WBS_SCREEN);
    EXPECT_EQ(rows(), tasks(0, 4)) << "five visible tasks on rows 0-4";
    EXPECT_EQ(d.crow, 4);
    expect_screen();

    open_flat(30);
    // The last of 17 rows holds task 30, so the first holds 30 - 16 = 14.
    end(WBS_SCREEN);
    EXPECT_EQ(rows(), tasks(14, 30));
    EXPECT_EQ(d.crow, 16);
    expect_screen();
    home(WBS_SCREEN);
    EXPECT_EQ(rows(), tasks(0, 16));
    EXPECT_EQ(d.crow, 0);
    expect_screen();
}

TEST_F(Navigation, Paging) {
    // Three full pages of 17 rows hold these 51 tasks exactly. Paging down leaves the cursor on
    // the bottom row, paging up on the top row, and a further page at either end changes nothing.
    open_flat(50);  // tasks 0-50
    struct Step {
        void (*op)(int);
        int first, last, crow;
    } steps[] = {
        {pagedown, 17, 33, 16}, {pagedown, 34, 50, 16}, {pagedown, 34, 50, 16},
        {pageup, 17, 33, 0},    {pageup, 0, 16, 0},     {pageup, 0, 16, 0},
    };
    int n = 0;
    for (const Step& st : steps) {
        st.op(WBS_SCREEN);
        EXPECT_EQ(rows(), tasks(st.first, st.last)) << "step " << n;
        EXPECT_EQ(d.crow, st.crow) << "step " << n;
        expect_screen();
        ++n;
    }
}

TEST_F(Navigation, PageDownPastTheEndShowsTheLastTask) {
    open_flat(4);
    pagedown(WBS_SCREEN);
    EXPECT_EQ(rows(), tasks(0, 4)) << "empty rows at the bottom";
    EXPECT_EQ(d.crow, 4);

    // Only tasks 0, 1 and 3 are visible at level 1. Task 5, of level 3, is added after them as the
    // last task, while the hidden task 4 stays out.
    open({{1}, {2}, {1}, {2}, {3}}, 1);
    pagedown(WBS_SCREEN);
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 3, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}))
        << "the last task shows although its level is deeper than the view";
    EXPECT_EQ(d.crow, 3);
    expect_screen();
}

TEST_F(Navigation, SiblingsOnScreen) {
    // Tasks 1 and 4 are siblings, and so are 2 and 3. Task 5 has the level of task 3, but task 4
    // of a higher rank stands between them, so going back from 5 stays put.
    struct Case {
        int from;
        bool forward;
        int to;
    } cases[] = {
        {1, true, 4},  {4, true, 4},  {2, true, 3},  {3, true, 3},  {0, true, 0},
        {3, false, 2}, {2, false, 2}, {4, false, 1}, {5, false, 5}, {0, false, 0},
    };
    for (const Case& c : cases) {
        open({{1}, {2}, {2}, {1}, {2}});  // row r shows task r
        cursor_to(c.from);
        (c.forward ? nextsibling : prevsibling)(WBS_SCREEN);
        EXPECT_EQ(d.crow, c.to) << (c.forward ? "next" : "prev") << " sibling of " << c.from;
        EXPECT_EQ(rows(), tasks(0, 5));
        expect_screen();
    }
}

TEST_F(Navigation, SiblingsOffScreenFillTheWindow) {
    // Task 1 is followed by tasks 2-21 one level deeper, which puts its sibling, task 22, below
    // the 17 rows. Each jump must therefore refill the window from the sibling found.
    std::vector<test::taskdef> list{{1}};
    for (int k = 0; k < 20; ++k) list.push_back({2});
    list.push_back({1});
    open(list);
    cursor_to(1);
    nextsibling(WBS_SCREEN);
    EXPECT_EQ(rows(), tasks(22, 22));
    EXPECT_EQ(d.crow, 0);
    expect_screen();
    prevsibling(WBS_SCREEN);
    EXPECT_EQ(rows(), tasks(1, 17));
    EXPECT_EQ(d.crow, 0);
    expect_screen();
}

TEST_F(Navigation, ViewLevelSteps) {
    open({{1}, {2}, {3}, {1}, {2}});
    struct Step {
        void (*op)(int);
        int view;
        const char* status;
    } steps[] = {
        {increaseview, 99, nullptr}, {decreaseview, 10, "View: 10"}, {decreaseview, 9, "View: 9 "},
        {increaseview, 10, "View: 10"}, {increaseview, 99, "View: 99"},
    };
    for (const Step& st : steps) {
        // The dashes tell a step that writes no status from one that writes the same text again:
        // raising the level at 99 must leave them alone.
        putstr(24, 71, "--------");
        st.op(WBS_SCREEN);
        EXPECT_EQ(d.view, st.view);
        EXPECT_EQ(row_bytes(24, 71, 8), st.status ? st.status : "--------") << st.view;
    }
    // Ten steps lead from 99 by way of 10 down to 1; the two extra ones must not go below 1.
    for (int k = 0; k < 12; ++k) decreaseview(WBS_SCREEN);
    EXPECT_EQ(d.view, 1) << "stops at 1";
    EXPECT_EQ(rows(), (std::vector<int>{0, 1, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(d.crow, 0);
    expect_screen();
}

TEST_F(Navigation, ViewChangeStartsTheWindowAtTheCursorTask) {
    struct Case {
        int cursor, view;
        std::vector<int> top;
        const char* why;
    } cases[] = {
        {4, 1, {4, -1}, "the cursor task stays visible"},
        {3, 2, {4, 5}, "a hidden cursor task: the next visible after the one before it"},
        {5, 1, {4, -1}, "no visible task follows: the last visible before it"},
        {0, 1, {0, 1, 4}, "task 0 stays on top"},
    };
    for (const Case& c : cases) {
        open({{1}, {2}, {3}, {1}, {2}});
        // The level starts one above the wanted one, for decreaseview to reach it. The rows stay
        // as filled at level 99, so row r still holds task r and the cursor can be set by task
        // number.
        d.view = static_cast<uint8_t>(c.view + 1);
        cursor_to(c.cursor);
        decreaseview(WBS_SCREEN);
        EXPECT_EQ(rows(0, static_cast<int>(c.top.size()) - 1), c.top) << c.why;
        EXPECT_EQ(d.crow, 0) << c.why;
        expect_screen();
    }
}

TEST_F(Navigation, ViewChangeWithAKeyWaitingSkipsTheRedraw) {
    open({{1}, {2}, {3}, {1}, {2}});
    cursor_to(2);
    // The waiting key is what suppresses the redraw. With a redraw the window would start at task
    // 2 with the cursor on row 0; instead the map and cursor stay, and only the level and its
    // status change.
    keys({K_DOWN});
    decreaseview(WBS_SCREEN);
    EXPECT_EQ(d.view, 10);
    EXPECT_EQ(row_bytes(24, 71, 8), "View: 10");
    EXPECT_EQ(rows(), tasks(0, 5));
    EXPECT_EQ(d.crow, 2);
    EXPECT_EQ(term.script.size(), 1u) << "the key stays for the next command";
}

TEST_F(Navigation, ViewAllFillsFromTheTopRow) {
    open({{1}, {2}, {3}, {1}, {2}}, 1);  // rows 0, 1, 4
    // The cursor is on task 4, yet the refill must start from task 0 on the top row, unlike the
    // steps of the view level, which start at the cursor task.
    cursor_to(2);
    viewall(WBS_SCREEN);
    EXPECT_EQ(d.view, 99);
    EXPECT_EQ(rows(), tasks(0, 5));
    EXPECT_EQ(d.crow, 0);
    EXPECT_EQ(row_bytes(24, 71, 8), "View: 99");
    expect_screen();
}

TEST_F(Navigation, GotoFillsTheWindowFromTheTask) {
    open_flat(30);
    cursor_to(3);
    type("12");
    keys({K_ENTER});
    gototask(WBS_SCREEN);
    EXPECT_EQ(rows(), tasks(12, 28));
    EXPECT_EQ(d.crow, 0);
    expect_screen();

    // The blanks fill the four-character field, so that no digit of the 12 it starts with can
    // remain.
    type("0   ");
    keys({K_ENTER});
    gototask(WBS_SCREEN);
    EXPECT_EQ(rows(), tasks(0, 16));
}

TEST_F(Navigation, GotoDialogAndEsc) {
    open_flat(30);
    cursor_to(5);
    // No keys are scripted, so the dialog's first wait for one throws and leaves the dialog on the
    // screen to be read.
    EXPECT_THROW(gototask(WBS_SCREEN), test::script_exhausted);
    EXPECT_EQ(term.text(14, 7, 22), "Enter the task number.");
    EXPECT_EQ(term.text(15, 7, 9), "[0 - 30].");
    EXPECT_EQ(term.text(16, 7, 4), "0   ") << "starts from the task on the top row";

    open_flat(30);
    cursor_to(5);
    // This copy holds the whole video memory with the cursor bar in place, so the later comparison
    // covers every byte that the dialog overwrote.
    std::string screen(reinterpret_cast<const char*>(video), sizeof video);
    type("7");
    keys({K_ESC});
    gototask(WBS_SCREEN);
    EXPECT_EQ(rows(), tasks(0, 16));
    EXPECT_EQ(d.crow, 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(video), sizeof video), screen) << "the dialog is restored";
}

TEST_F(Navigation, SplitFromRowEightAndJump) {
    open_flat(30);
    cursor_to(8);
    split(WBS_SCREEN);
    // Row 8 becomes the divider, so a cursor standing there moves up to row 7 and the upper window
    // is the active one.
    EXPECT_EQ(d.crow, 7);
    EXPECT_EQ(d.wtop, 0);
    EXPECT_EQ(d.wbot, 7);
    std::string divider(COLS, '\xcd');
    for (int col : {0, 5, 7, 38, 59, 64}) divider[col] = '\xd8';
    EXPECT_EQ(row_bytes(14), divider);
    EXPECT_EQ(rows(9, 16), tasks(0, 7, 8)) << "the lower window copies the upper";
    expect_screen();

    jump();
    // A jump puts the cursor on the first row of the other window; the way back lands on row 0,
    // not on row 7 where the cursor was before.
    EXPECT_EQ(d.crow, 9);
    EXPECT_EQ(d.wtop, 9);
    EXPECT_EQ(d.wbot, 16);
    expect_screen();
    jump();
    EXPECT_EQ(d.crow, 0);
    EXPECT_EQ(d.wbot, 7);
    expect_screen();
}

TEST_F(Navigation, SplitBelowTheDividerActivatesTheLowerWindow) {
    open_flat(30);
    cursor_to(12);
    split(WBS_SCREEN);
    EXPECT_EQ(d.wtop, 9);
    EXPECT_EQ(d.wbot, 16);
    EXPECT_EQ(d.crow, 12);
    EXPECT_EQ(rows(0, 7), tasks(9, 16, 8)) << "the upper window copies the lower";
    expect_screen();

    // Four steps bring the cursor from row 12 to row 16, and the fifth scrolls rows 9-16 on to
    // tasks 10-17.
    arrowdown(WBS_SCREEN);
    arrowdown(WBS_SCREEN);
    arrowdown(WBS_SCREEN);
    arrowdown(WBS_SCREEN);
    arrowdown(WBS_SCREEN);
    EXPECT_EQ(rows(9, 16), tasks(10, 17, 8)) << "the active window scrolls alone";
    EXPECT_EQ(rows(0, 7), tasks(9, 16, 8));
    expect_screen();

    clearw(WBS_SCREEN);
    EXPECT_EQ(d.wtop, 0);
    EXPECT_EQ(d.wbot, 16);
    EXPECT_EQ(rows(), tasks(10, 26));
    // The cursor was on task 17 on row 16. The lower window's first task, 10, moves to row 0,
    // which puts task 17 on row 17 - 10 = 7.
    EXPECT_EQ(d.crow, 7) << "the cursor keeps its task";
    expect_screen();
}

TEST_F(Navigation, WindowCommandsRefusedInTheWrongState) {
    struct Case {
        bool split_first;
        void (*op)();
        const char* message;
    } cases[] = {
        {true, [] { split(WBS_SCREEN); }, "Windows already active."},
        {false, [] { clearw(WBS_SCREEN); }, "Windows not active."},
        {false, [] { jump(); }, "Windows not active."},
    };
    for (const Case& c : cases) {
        open_flat(30);
        cursor_to(3);
        if (c.split_first) split(WBS_SCREEN);
        // The copy is taken after any split, so the comparison shows that the refused command
        // itself left the whole view state unchanged.
        viewstate before = d;
        keys({K_ESC});
        c.op();
        EXPECT_EQ(term.text(1, 1, static_cast<int>(std::strlen(c.message))), c.message);
        EXPECT_EQ(std::memcmp(&before, &d, sizeof d), 0) << c.message;
    }
}

TEST_F(Navigation, JoiningKeepsTheCursorOnItsTask) {
    std::vector<test::taskdef> list(20, {1});
    list.push_back({2});
    open(list, 1);  // the last task, 21, is deeper than the view
    cursor_to(12);
    split(WBS_SCREEN);
    pagedown(WBS_SCREEN);
    // The rest of the test needs the cursor on the task hidden by the view level, since a refill
    // that went by the level alone would lose it.
    ASSERT_EQ(d.row[d.crow], 21);
    std::string screen(reinterpret_cast<const char*>(video), sizeof video);
    // joinw changes the bounds and the row map but draws nothing, so the screen still shows the
    // split. Tasks 14-21 now stand on rows 0-7, with the cursor's task on row 7.
    joinw();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(video), sizeof video), screen) << "nothing drawn";
    EXPECT_EQ(d.wtop, 0);
    EXPECT_EQ(d.wbot, 16);
    EXPECT_EQ(d.row[d.crow], 21);
    EXPECT_EQ(rows(), tasks(14, 21));
}

// The other window of a split follows a change of the view level too, so that a Jump there
// never lands on rows that leave out tasks now shown, or show tasks now hidden.
TEST_F(Navigation, AViewChangeUnderASplitReachesTheOtherWindow) {
    const std::vector<test::taskdef> list = {{1}, {2}, {2}, {1}, {2}, {1}};
    for (void (*change)(int) : {increaseview, decreaseview, viewall}) {
        // Tasks 2, 3 and 5 are of level 2. Starting at 1, increaseview brings them in; starting at
        // 2, decreaseview takes them out, so either change makes the rows of both windows out of
        // date.
        open(list, change == increaseview ? 1 : 2);
        setmaxtasks();
        split(WBS_SCREEN);
        change(WBS_SCREEN);
        // The jump makes the window that was inactive during the change the active one before the
        // checks run.
        jump();
        EXPECT_EQ(check_invariants(), "");
        EXPECT_EQ(test::stale_rows(WBS_SCREEN), "");
    }
}

}  // namespace
}  // namespace qv
