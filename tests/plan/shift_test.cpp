// Shifting on the schedule screen: the project row moving the window, a standard product alone,
// a labor task with its subtree held by its parent, the Home entry with its range, the day
// limit, the boxes while a shift runs, and the flagged range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/calendar.h"
#include "model/days.h"
#include "model/globals.h"
#include "plan/gantt.h"
#include "plan/schedule_screen.h"
#include "plan/shift.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "wbs/outline_view.h"
#include "wbs/shell.h"

namespace qv {
namespace {

using test::row_bytes;

// A key script written as it is typed: texts and key codes in order.
using test::step;

// The same triple serves two ways: as days to put on a task before a case runs, and as days
// expected of it afterwards. The duration is not part of it, since set() derives it.
struct days {
    int task, sdate, edate;
};

// The fixture's days are rebuilt by build(), which table-driven tests call at the top of each
// case, so that a case never starts from the days the one before it left.
class Shift : public test::QvTest {
protected:
    // 0 project (to day 40), 1 Build (L, level 1, days 7-35), 2 Frame (L, 2, 7-21), 3 Beam (L, 3,
    // 14-21), 4 Roof (L, 2, 21-35, ending with its parent), 5 Crane (S, 1, day 3), 6 Kit (S, 1,
    // with a part), 7 Part (L, 2).
    void SetUp() override {
        QvTest::SetUp();
        set_gantt_text(gengantt);  // as start-up does
        build();
    }
    // Static and apart from SetUp, so that a loop can restore the project without setting up the
    // whole test again. It also brings back the week scale: the project-row cases after the one by
    // months expect a window of 56 days, 8 periods of 7.
    static void build() {
        test::open_project({{1, 'L', "Build"}, {2, 'L', "Frame"}, {3, 'L', "Beam"}, {2, 'L', "Roof"},
                            {1, 'S', "Crane"}, {1, 'S', "Kit"}, {2, 'L', "Part"}});
        // Dates in the boxes count from here as day 0: day 8 reads 01/09/90 and day 36 reads
        // 02/06/90.
        p.start = dton(1, 1, 1990);
        set(0, 0, 40);
        set(1, 7, 35);
        set(2, 7, 21);
        set(3, 14, 21);
        set(4, 21, 35);
        set(5, 3, 3);
        set(6, 10, 10);
        set(7, 10, 20);
    }
    // Keeps the duration equal to end less start, the relation the labor cases check after a move.
    // Setting task 3 to days 7-27 therefore also makes it 20 days long, longer than the 14 days of
    // its parent.
    static void set(int i, int sdate, int edate) {
        t[i]->sdate = static_cast<int16_t>(sdate);
        t[i]->edate = static_cast<int16_t>(edate);
        t[i]->dur = static_cast<int16_t>(edate - sdate);
    }
    // Days per period 30 (months) or 90 (quarters), the window from day 0.
    static void scaled(int scale) {
        d.gscale = static_cast<int16_t>(scale);
        // Days per chart column, at five columns a period: 6 for months, 18 for quarters. Eight
        // periods so fill the 40 columns of the chart.
        d.gdays = scale / 5.0;
        setwindow(0);
    }
    static void months() { scaled(30); }
    // Places the window at the scale in force, so a change of scale has to come first: it would
    // put the window back at day 0, and the end here is worked from d.gscale. By weeks, a start of
    // 14 gives an end of 14 + 8 x 7 = 70.
    static void window(int gstart) {
        d.gstart = static_cast<int16_t>(gstart);
        d.gend = static_cast<int16_t>(gstart + 8 * d.gscale);
    }
    // The screen opened with the cursor on task i, then the command with the keys, all of which
    // it takes.
    void run(void (*command)(), int i, const std::vector<step>& steps) {
        // The command is given no task; it works on the row the cursor stands on, so the row is
        // set before anything runs.
        d.crow = static_cast<uint8_t>(i);
        ASSERT_TRUE(openscreen(skdscreen));
        script(steps);
        command();
        // Keys left over mean that the command ended too early, for instance on a key it should
        // have ignored. The opposite fault, asking for more keys than were typed, shows as a
        // script_exhausted exception.
        EXPECT_TRUE(term.script.empty()) << "the command took every key";
    }
    // The same, stopped while the command waits for a key beyond the steps.
    void run_until_waiting(void (*command)(), int i, const std::vector<step>& steps) {
        d.crow = static_cast<uint8_t>(i);
        ASSERT_TRUE(openscreen(skdscreen));
        script(steps);
        // The exception leaves the command in the middle of its wait, so the boxes it has drawn
        // are still on the screen for the caller to read.
        EXPECT_THROW(command(), test::script_exhausted);
    }
    // Flattens the expected days into start, end, start, end, so that one comparison covers a
    // whole case and a failure prints all its days together.
    static std::vector<int> of(const std::vector<days>& expected) {
        std::vector<int> v;
        for (const days& e : expected) v.insert(v.end(), {e.sdate, e.edate});
        return v;
    }
    // The counterpart of of(): takes only the task numbers from the list and reads the days those
    // tasks have now, in the same order. Tasks not listed are not compared.
    static std::vector<int> now(const std::vector<days>& expected) {
        std::vector<int> v;
        for (const days& e : expected) v.insert(v.end(), {t[e.task]->sdate, t[e.task]->edate});
        return v;
    }
};

TEST_F(Shift, TheProjectRowMovesTheWindow) {
    struct Case {
        const char* what;
        bool months;
        int gstart;
        std::vector<step> keys;
        int gstart_after, gend_after;
    } cases[] = {
        {"Ctrl-Left from 14 stops at 0", false, 14, {K_CTRL_LEFT, K_ESC}, 0, 56},
        {"Home 20 goes to the week's start", false, 0, {K_HOME, "20  ", K_ENTER, K_ESC}, 14, 70},
        {"Home left with Esc", false, 7, {K_HOME, "20  ", K_ESC, K_ESC}, 7, 63},
        {"Home left with Esc from a day past the last", false, 7, {K_HOME, "99999", K_ESC, K_ESC}, 7, 63},
        {"Home left with F2 from a day past the last", false, 7, {K_HOME, "99999", K_F2, K_ESC}, 7, 63},
        {"Right: a period", false, 0, {K_RIGHT, K_F10}, 7, 63},
        {"Left at 0 stays", false, 0, {K_LEFT, K_F2}, 0, 56},
        {"Left: a period", false, 14, {K_LEFT, K_ESC}, 7, 63},
        {"Ctrl-Right: eight periods", false, 0, {K_CTRL_RIGHT, K_ESC}, 56, 112},
        {"Right by months", true, 0, {K_RIGHT, K_RIGHT, K_ESC}, 60, 300},
        {"Right at the last day", false, LASTDAY - 60, {K_RIGHT, K_RIGHT, K_ESC}, LASTDAY - 56, LASTDAY},
        {"Left from a day short of a period stops at 0", false, 6, {K_LEFT, K_ESC}, 0, 56},
        {"Home on a five-digit day", false, 0, {K_HOME, "20000", K_ENTER, K_ESC}, 19999, 20055},
    };
    // Home rounds the typed day down to a whole period: 20 gives 14, and 20000 gives 2857 x 7 =
    // 19999. At the far end it is the window's end that is held: from LASTDAY - 60 a second Right
    // would end past LASTDAY, so the start stays at LASTDAY - 56.
    for (const Case& c : cases) {
        build();
        // Before window(), which needs the new scale and would otherwise be undone by the reset to
        // day 0.
        if (c.months) months();
        window(c.gstart);
        run(shifttask, 0, c.keys);
        EXPECT_EQ(+d.gstart, c.gstart_after) << c.what;
        EXPECT_EQ(+d.gend, c.gend_after) << c.what;
        // Compares the heading on the screen with one made afresh for the present window, which
        // catches a window that moved without being redrawn.
        EXPECT_EQ(row_bytes(4, 39, 40), scale()) << c.what << ": the heading of the new window";
        EXPECT_EQ(+t[1]->sdate, 7) << c.what << ": no task moves";
    }
}

TEST_F(Shift, AStandardProductMovesAloneOnItsDeliveryDay) {
    struct Case {
        const char* what;
        int sdate;
        std::vector<step> keys;
        int sdate_after, edate_after;
    } cases[] = {
        {"Left from day 3 by months lands on day 0", 3, {K_LEFT, K_ESC}, 0, 1},
        {"Right", 3, {K_RIGHT, K_ESC}, 9, 9},
        {"Ctrl-Right", 3, {K_CTRL_RIGHT, K_ESC}, 33, 33},
        {"Ctrl-Left", 40, {K_CTRL_LEFT, K_ESC}, 10, 10},
        {"Home", 3, {K_HOME, "40  ", K_ENTER, K_ESC}, 40, 41},
        {"Home on a five-digit day, taken as it stands", 20000, {K_HOME, K_ENTER, K_ESC}, 20000, 20001},
        {"Home to the last day", 3, {K_HOME, "32000", K_ENTER, K_ESC}, LASTDAY, LASTDAY},
        {"Right held at the last day", LASTDAY - 2, {K_RIGHT, K_RIGHT, K_ESC}, LASTDAY, LASTDAY},
    };
    // By months an arrow moves 6 days and Ctrl with an arrow 30, so day 3 goes to 9 or 33, and
    // Left is stopped at 0. The cases expect the end one day after the start when the product is
    // put on a day by Home or stopped at day 0, but on the start itself at LASTDAY, beyond which
    // no end may lie.
    for (const Case& c : cases) {
        build();
        months();
        set(5, c.sdate, c.sdate);
        run(shifttask, 5, c.keys);
        EXPECT_EQ(std::vector<int>({t[5]->sdate, t[5]->edate}), std::vector<int>({c.sdate_after, c.edate_after}))
            << c.what;
        EXPECT_EQ(+t[6]->sdate, 10) << c.what << ": the next product stays";
    }
}

TEST_F(Shift, AProductWithPartsDoesNotMove) {
    // The empty script is part of the check: the command must return without asking for a key, or
    // the test ends in script_exhausted.
    run(shifttask, 6, {});
    EXPECT_EQ(std::vector<int>({t[6]->sdate, t[7]->sdate}), std::vector<int>({10, 10}));
    EXPECT_EQ(row_bytes(1, 51, 24), std::string(24, ' ')) << "no box";
}

TEST_F(Shift, ALaborTaskMovesWithItsSubtreeWithinItsParent) {
    struct Case {
        const char* what;
        int task;
        std::vector<days> before;  // changed from the fixture's days
        std::vector<step> keys;
        std::vector<days> after;
        int project_end;
    } cases[] = {
        {"level 1 Right: the subtree alike", 1, {}, {K_RIGHT, K_ESC},
         {{1, 8, 36}, {2, 8, 22}, {3, 15, 22}, {4, 22, 36}, {5, 3, 3}}, 40},
        {"level 1 past the project's end extends it", 1, {}, {K_CTRL_RIGHT, K_ESC}, {{1, 14, 42}, {4, 28, 42}}, 42},
        {"level 2 Right: the tasks ending before the parent's end", 2, {}, {K_RIGHT, K_ESC},
         {{1, 7, 35}, {2, 8, 22}, {3, 15, 22}, {4, 21, 35}}, 40},
        {"ending with the parent: Right does nothing", 4, {}, {K_RIGHT, K_ESC}, {{4, 21, 35}}, 40},
        {"ending with the parent: Ctrl-Right holds it there", 4, {}, {K_CTRL_RIGHT, K_ESC}, {{4, 21, 35}}, 40},
        {"Left", 4, {}, {K_LEFT, K_ESC}, {{4, 20, 34}}, 40},
        {"Left at the parent's start does nothing", 3, {{3, 7, 14}}, {K_LEFT, K_ESC}, {{3, 7, 14}}, 40},
        {"Home on a five-digit day, taken as it stands", 1,
         {{0, 0, 12400}, {1, 12345, 12373}, {2, 12345, 12359}, {3, 12352, 12359}, {4, 12359, 12373}},
         {K_HOME, K_ENTER, K_ESC}, {{1, 12345, 12373}, {2, 12345, 12359}, {3, 12352, 12359}, {4, 12359, 12373}},
         12400},
        {"Ctrl-Left stops at the parent's start", 4, {}, {K_CTRL_LEFT, K_CTRL_LEFT, K_CTRL_LEFT, K_ESC},
         {{4, 7, 21}}, 40},
        {"Ctrl-Left at the parent's start pins it", 3, {{3, 7, 14}}, {K_CTRL_LEFT, K_ESC}, {{3, 7, 14}}, 40},
        {"Home: the subtree follows", 1, {}, {K_HOME, "20  ", K_ENTER, K_ESC},
         {{1, 20, 48}, {2, 20, 34}, {3, 27, 34}, {4, 34, 48}}, 48},
        {"Home left with Esc", 1, {}, {K_HOME, "20  ", K_ESC, K_ESC}, {{1, 7, 35}, {3, 14, 21}}, 40},
        {"Home left with F2", 1, {}, {K_HOME, "20  ", K_F2, K_ESC}, {{1, 7, 35}, {3, 14, 21}}, 40},
        {"Home refuses a day past the parent's end less the duration", 2, {},
         {K_HOME, "22  ", K_ENTER, "21  ", K_ENTER, K_ESC}, {{2, 21, 35}, {3, 28, 35}}, 40},
        {"Home refuses a day before the parent's start", 2, {}, {K_HOME, "6   ", K_ENTER, K_ENTER, K_ESC},
         {{2, 7, 21}}, 40},
        {"Home on a task longer than its parent: its start is the one day offered", 3, {{3, 7, 27}},
         {K_HOME, "8   ", K_ENTER, K_ENTER, K_ESC}, {{3, 7, 27}}, 40},
        {"Home on a task longer than its parent, left with Esc", 3, {{3, 2, 27}},
         {K_HOME, K_ESC, K_ESC}, {{3, 2, 27}}, 40},
        {"a move held at the day limit", 1,
         {{1, LASTDAY - 30, LASTDAY - 2}, {2, LASTDAY - 30, LASTDAY - 16}, {3, LASTDAY - 23, LASTDAY - 16},
          {4, LASTDAY - 16, LASTDAY - 2}},
         {K_CTRL_RIGHT, K_RIGHT, K_ESC},
         {{1, LASTDAY - 28, LASTDAY}, {2, LASTDAY - 28, LASTDAY - 14}, {4, LASTDAY - 14, LASTDAY}}, LASTDAY},
    };
    // The limits follow from the parent's days less the task's own duration. Task 2 lasts 14 days
    // in a parent ending on day 35, so 21 is the last start Home accepts and 22 is asked for
    // again. A level-1 task is not held by the project's end but pushes it out: Ctrl-Right takes
    // task 1 to days 14-42 and the project's end from 40 to 42.
    for (const Case& c : cases) {
        build();
        // Goes through set(), so a changed task also gets the duration that its new days imply.
        for (const days& b : c.before) set(b.task, b.sdate, b.edate);
        run(shifttask, c.task, c.keys);
        EXPECT_EQ(now(c.after), of(c.after)) << c.what;
        EXPECT_EQ(+t[0]->edate, c.project_end) << c.what;
        // Covers the tasks a case does not list as well: whatever moves must keep its length. Row
        // 0 is left out, as its end may grow and is checked by itself above.
        for (int i = 1; i <= 7; ++i) EXPECT_EQ(t[i]->edate - t[i]->sdate, +t[i]->dur) << c.what << " task " << i;
    }
}

// Left and Right step 6 days on months and 18 on quarters; a step that would take a task past
// its parent's start or end stops there (the project row's start for a level-1 task).
TEST_F(Shift, ASmallStepStopsAtTheParentsLimits) {
    // Each task of the subtree takes the full step and is stopped on its own, so the gaps inside
    // the subtree can shrink. By quarters, task 1 goes from 5 to 0, task 3 from 12 to 0 rather
    // than to -6, and task 4 from 19 to 1, the full 18 days.
    struct Case {
        const char* what;
        int scale;
        int task;
        std::vector<days> before;
        int key;
        std::vector<days> after;
    } cases[] = {
        {"months Left", 30, 2, {{2, 9, 23}, {3, 16, 23}}, K_LEFT, {{2, 7, 21}, {3, 10, 17}, {1, 7, 35}}},
        {"quarters Left", 90, 2, {{2, 9, 23}, {3, 16, 23}}, K_LEFT, {{2, 7, 21}, {3, 7, 14}, {1, 7, 35}}},
        {"quarters Left on level 1", 90, 1, {{1, 5, 33}, {2, 5, 19}, {3, 12, 19}, {4, 19, 33}}, K_LEFT,
         {{1, 0, 28}, {2, 0, 14}, {3, 0, 7}, {4, 1, 15}}},
        {"months Right", 30, 4, {{4, 19, 33}}, K_RIGHT, {{4, 21, 35}, {1, 7, 35}}},
        {"quarters Right", 90, 4, {{4, 19, 33}}, K_RIGHT, {{4, 21, 35}}},
        {"months Right on level 3", 30, 3, {{3, 14, 20}}, K_RIGHT, {{3, 15, 21}, {2, 7, 21}}},
        {"months Right, a step that fits", 30, 2, {}, K_RIGHT, {{2, 13, 27}, {3, 20, 27}}},
    };
    for (const Case& c : cases) {
        build();
        scaled(c.scale);
        for (const days& b : c.before) set(b.task, b.sdate, b.edate);
        run(shifttask, c.task, {c.key, K_ESC});
        EXPECT_EQ(now(c.after), of(c.after)) << c.what;
    }
}

// While a labor task moves: the key box, the data box with its days and stored figures, and
// the labor loading line under the chart; afterwards the screen as it was, and the bars where
// the tasks are now.
TEST_F(Shift, TheBoxesWhileALaborTaskMoves) {
    t[1]->srisk = 37;
    t[1]->penalty = 1.25;
    d.crow = 1;
    ASSERT_TRUE(openscreen(skdscreen));
    // The whole screen before any shift, kept to show later that the boxes are gone and the rows
    // under them restored.
    std::vector<std::string> before;
    for (int r = 0; r < 25; ++r) before.push_back(row_bytes(r));
    // One key and no Esc, so that the shift is still running when the screen is read.
    script({K_RIGHT});
    EXPECT_THROW(shifttask(), test::script_exhausted);
    EXPECT_EQ(term.text(1, 51, 27), "Arrow & ^Arrow to shift,   ");
    EXPECT_EQ(term.text(2, 51, 27), "HOME to enter, ESC to exit.");
    EXPECT_EQ(term.text(1, 1, 16), "Sdate: 01/09/90 ") << "day 8";
    EXPECT_EQ(term.text(2, 1, 16), "Edate: 02/06/90 ") << "day 36";
    EXPECT_EQ(term.text(3, 1, 13), "Skd Risk: 37 ");
    EXPECT_EQ(term.text(4, 1, 16), "Penalty: 1.2500 ");
    EXPECT_EQ(term.text(24, 31, 8), "Labor  \xb3");
    EXPECT_EQ(test::cell_attr(24, 30), s.pcolor);
    // At 1.4 days a column, day 8 falls in column 5, and the 28 days of the task take 20 columns.
    EXPECT_EQ(term.text(7, 39, 40).substr(5, 20), std::string(20, '\xdf')) << "days 8-36 in columns 5-24";

    // Right typed ahead of Esc: the redraw it skipped is made up for when the shift ends.
    SetUp();
    ASSERT_TRUE(openscreen(skdscreen));
    // Seven steps of a day each take the task from days 7-35 to 14-42, all typed before the first
    // can be drawn.
    script({K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_ESC});
    d.crow = 1;
    shifttask();
    // Only the columns left of the chart are compared, since the bars to their right have moved
    // with the tasks.
    for (int r : {6, 8, 9, 12, 13, 24}) EXPECT_EQ(row_bytes(r).substr(0, 39), before[r].substr(0, 39)) << r;
    for (int r = 0; r < 6; ++r) EXPECT_EQ(row_bytes(r), before[r]) << r;
    EXPECT_EQ(row_bytes(24), before[24]);
    EXPECT_EQ(row_bytes(7, 39, 40).substr(10, 20), std::string(20, '\xdf')) << "days 14-42 in columns 10-29";
    // Column 9 lay under the bar while the task began on day 7, in column 5; now it must show the
    // bare chart again.
    EXPECT_EQ(row_bytes(7, 39, 40).substr(9, 1), ":");
}

TEST_F(Shift, TheEntryBoxOfHome) {
    // No rebuild is needed between the waits below, as an entry left unfinished moves nothing and
    // the screen is opened anew each time.
    run_until_waiting(shifttask, 2, {K_HOME});
    EXPECT_EQ(term.text(1, 51, 27), "Enter task start date in   ");
    EXPECT_EQ(term.text(2, 51, 27), "days from project start.   ");
    EXPECT_EQ(term.text(16, 21, 11), "Start: 7   ") << "the task's start offered";
    EXPECT_EQ(test::cell_attr(16, 21), s.icolor);
    for (int col = 28; col <= 32; ++col) EXPECT_EQ(test::cell_attr(16, col), revattr(s.icolor)) << "field " << col;
    EXPECT_EQ(test::cell_attr(16, 33), s.icolor) << "five cells wide";
    run_until_waiting(shifttask, 5, {K_HOME});
    EXPECT_EQ(term.text(1, 51, 27), "Enter the delivery date in ");
    EXPECT_EQ(term.text(16, 21, 11), "Date:  3   ") << "the day at column 28";
    run_until_waiting(shifttask, 0, {K_HOME});
    EXPECT_EQ(term.text(16, 21, 11), "Start: 0   ");
    EXPECT_EQ(term.text(1, 51, 27), "Arrow & ^Arrow to shift,   ") << "the project row keeps the key box";
    set(5, 20000, 20001);
    run_until_waiting(shifttask, 5, {K_HOME});
    EXPECT_EQ(term.text(16, 21, 12), "Date:  20000") << "a five-digit day whole";
}

// A sub-task of a parent from day 12100 on: the box offers its start whole, and every key that
// ends the field leaves the box, Esc and F2 without a move.
TEST_F(Shift, TheEntryBoxOfHomeOnFiveDigitDays) {
    struct Case {
        const char* what;
        int key;
        int sdate_after;
    } cases[] = {
        {"Enter", K_ENTER, 12105}, {"F10", K_F10, 12105}, {"Up", K_UP, 12105},
        {"Tab", K_TAB, 12105},     {"Esc", K_ESC, 12110}, {"F2", K_F2, 12110},
    };
    // Task 2 lasts 14 days within days 12100-12128, so it may start from 12100 to 12114 and the
    // typed 12105 is accepted. Task 3 starts 7 days after it, before and after the move.
    for (const Case& c : cases) {
        build();
        set(0, 0, 12200);
        set(1, 12100, 12128);
        set(2, 12110, 12124);
        set(3, 12117, 12124);
        run(shifttask, 2, {K_HOME, "12105", c.key, K_ESC});
        EXPECT_EQ(+t[2]->sdate, c.sdate_after) << c.what;
        EXPECT_EQ(+t[3]->sdate, c.sdate_after + 7) << c.what << ": its sub-task with it";
    }
    // Relies on the last case, F2, having left the task on day 12110.
    run_until_waiting(shifttask, 2, {K_HOME});
    EXPECT_EQ(term.text(16, 21, 12), "Start: 12110");
}

TEST_F(Shift, UpAndDownEndTheShiftAndMoveTheCursor) {
    // No Esc follows: Down itself must end the shift, keep the day already moved and go on to the
    // next row.
    run(shifttask, 2, {K_RIGHT, K_DOWN});
    EXPECT_EQ(+d.crow, 3);
    EXPECT_EQ(+t[2]->sdate, 8);
    run(shifttask, 2, {K_UP});
    EXPECT_EQ(+d.crow, 1);
}

TEST_F(Shift, RangeShift) {
    struct Case {
        const char* what;
        int flag1, flag2;
        std::vector<days> before;
        std::vector<step> keys;
        std::vector<days> after;
    } cases[] = {
        {"nothing flagged changes nothing", -1, -1, {}, {}, {{1, 7, 35}, {5, 3, 3}}},
        {"the range Right", 5, 6, {}, {K_RIGHT, K_RIGHT, K_ESC}, {{5, 5, 5}, {6, 12, 12}, {7, 10, 20}, {4, 21, 35}}},
        {"Left not before day 0", 5, 6, {}, {K_CTRL_LEFT, K_ESC}, {{5, 0, 0}, {6, 3, 3}}},
        {"Home does nothing", 5, 6, {}, {K_HOME, K_LEFT, K_F10}, {{5, 2, 2}, {6, 9, 9}}},
        {"a last labor task takes its subtree", 1, 2, {}, {K_CTRL_RIGHT, K_ESC},
         {{1, 14, 42}, {2, 14, 28}, {3, 21, 28}, {4, 21, 35}, {0, 0, 40}}},
        {"a last product does not", 4, 6, {}, {K_CTRL_RIGHT, K_ESC}, {{4, 28, 42}, {6, 17, 17}, {7, 10, 20}}},
        {"held at the day limit", 5, 5, {{5, LASTDAY - 3, LASTDAY - 3}}, {K_CTRL_RIGHT, K_ESC},
         {{5, LASTDAY, LASTDAY}}},
    };
    // Each flagged task moves by itself and is stopped by itself: Ctrl-Left takes task 5 from 3 to
    // 0 but task 6 the full week from 10 to 3. Parts of a flagged product stay behind, and the
    // project's end is expected to stay at 40 even when task 1 ends on day 42, unlike in a shift
    // of that task alone.
    for (const Case& c : cases) {
        build();
        for (const days& b : c.before) set(b.task, b.sdate, b.edate);
        d.flag1 = static_cast<int16_t>(c.flag1);
        d.flag2 = static_cast<int16_t>(c.flag2);
        // The cursor stands on the project row throughout, so what moves is decided by the two
        // flags and not by the cursor. With nothing flagged the script is empty, and the command
        // must return without waiting for a key.
        run(shiftrange, 0, c.keys);
        EXPECT_EQ(now(c.after), of(c.after)) << c.what;
        EXPECT_EQ(row_bytes(1, 51, 24), std::string(24, ' ')) << c.what << ": the key box is gone";
    }
}

}  // namespace
}  // namespace qv
