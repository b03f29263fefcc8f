// The Gantt view: the bar text of a task by its days, type and level; the period heading; the
// time scales with the month switch; the dependency mark of a bar row; the window moved on the
// schedule screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/calendar.h"
#include "model/days.h"
#include "model/globals.h"
#include "plan/gantt.h"
#include "plan/schedule_screen.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "wbs/navigation.h"
#include "wbs/outline_view.h"
#include "wbs/shell.h"

namespace qv {
namespace {

using test::cell_attr;
using test::cell_char;
using test::row_bytes;

const std::string EMPTY = std::string("    :    :    :    :    :    :    :    ") + "\xb3";

// The template with `ch` over columns first to last - 1.
std::string bar(int first, int last, char ch) {
    std::string b = EMPTY;
    for (int c = first; c < last; ++c) b[c] = ch;
    return b;
}

class Gantt : public test::QvTest {
protected:
    void SetUp() override {
        QvTest::SetUp();
        set_gantt_text(gengantt);  // as start-up does
    }
    static void days(int i, int sdate, int edate) {
        t[i]->sdate = static_cast<int16_t>(sdate);
        t[i]->edate = static_cast<int16_t>(edate);
        t[i]->dur = static_cast<int16_t>(edate - sdate);
    }
    static std::string text(int i) {
        char buf[GANTT_WIDTH + 1];
        gengantt(buf, i);
        return std::string(buf, GANTT_WIDTH);
    }
};

constexpr char UPPER = '\xdf', TRIPLE = '\xf0', DOUBLE = '\xcd', SINGLE = '\xc4';

TEST_F(Gantt, BarTextByDaysTypeAndLevel) {
    struct Case {
        const char* what;
        int gstart;      // weeks: the window is gstart to gstart + 56
        int task;        // of the outline below
        int sdate, edate;
        std::string bar;
    } cases[] = {
        {"one day within one column shows one character", 0, 1, 3, 4, bar(2, 3, UPPER)},
        {"days 0-14 fill columns 0-9", 0, 1, 0, 14, bar(0, 10, UPPER)},
        {"a task ending at the window's start draws nothing", 14, 1, 0, 14, EMPTY},
        {"a task starting at the window's end draws nothing", 0, 1, 56, 60, EMPTY},
        {"one starting before the window starts at column 0", 14, 1, 7, 21, bar(0, 5, UPPER)},
        {"a bar past the window stops before the frame", 0, 1, 50, 100, bar(35, 39, UPPER)},
        {"level 2", 0, 2, 0, 7, bar(0, 5, TRIPLE)},
        {"level 3", 0, 3, 0, 7, bar(0, 5, DOUBLE)},
        {"level 5", 0, 5, 0, 7, bar(0, 5, SINGLE)},
        {"a standard product without parts: * on its day", 0, 6, 10, 10, bar(7, 8, '*')},
        {"one at column 38", 0, 6, 54, 54, bar(38, 39, '*')},
        {"one at column 39 draws nothing", 0, 6, 55, 55, EMPTY},
        {"one before the window shows at column 0", 7, 6, 3, 9, bar(0, 1, '*')},
        {"a standard product with parts draws nothing", 0, 7, 0, 20, EMPTY},
        {"the project row draws nothing", 0, 0, 0, 20, EMPTY},
    };
    for (const Case& c : cases) {
        test::open_project({{1}, {2}, {3}, {4}, {5}, {1, 'S'}, {1, 'S'}, {2}});
        d.gstart = static_cast<int16_t>(c.gstart);
        d.gend = static_cast<int16_t>(c.gstart + 56);
        days(c.task, c.sdate, c.edate);
        EXPECT_EQ(text(c.task), c.bar) << c.what;
    }
}

TEST_F(Gantt, QuartersAndMonthsMapDaysByTheirPeriod) {
    test::open_project({{1}});
    days(1, 0, 90);
    d.gscale = 90;
    setwindow(0);
    EXPECT_EQ(text(1), bar(0, 5, UPPER)) << "one quarter is five columns";
    EXPECT_EQ(+d.gend, 720);
    d.gscale = 30;
    setwindow(0);
    days(1, 12, 13);  // column 2; one day still shows
    EXPECT_EQ(text(1), bar(2, 3, UPPER));
}

// The heading names the month of each period's middle day.
TEST_F(Gantt, PeriodHeading) {
    test::open_project({{1}});
    p.start = dton(1, 1, 1990);
    EXPECT_EQ(std::string(scale()), "JAN :JAN :JAN :JAN :FEB :FEB :FEB :FEB \xb3") << "Jan 4 to Feb 22";
    d.gscale = 90;
    setwindow(0);
    EXPECT_EQ(std::string(scale()), "FEB :MAY :AUG :NOV :FEB :MAY :AUG :NOV \xb3") << "Feb 15, May 16, ...";
}

TEST_F(Gantt, ScaleCommandsSetTheScaleAndRedraw) {
    struct Case {
        void (*command)();
        int start_day;  // of March, the month the project starts in
        int gstart, gend, gscale;
        double gdays;
        const char* bottom;
    } cases[] = {
        {ganttw, 17, 0, 56, 7, 1.4, "Scale: Weeks   "},
        {ganttm, 17, -16, 224, 30, 6.0, "Scale: Months  "},
        {ganttm, 1, 0, 240, 30, 6.0, "Scale: Months  "},
        {ganttq, 17, 0, 720, 90, 18.0, "Scale: Quarters"},
    };
    for (const Case& c : cases) {
        test::open_project({{1}});
        p.start = dton(c.start_day, 3, 1990);
        d.gscale = 30;  // a scale none of them keeps
        d.gdays = 6.0;
        ASSERT_TRUE(openscreen(skdscreen));
        movecur(24, 0);
        fillrow('x', s.scolor, 40);
        c.command();
        EXPECT_EQ(+d.gstart, c.gstart) << c.bottom << " " << c.start_day;
        EXPECT_EQ(+d.gend, c.gend) << c.bottom;
        EXPECT_EQ(+d.gscale, c.gscale) << c.bottom;
        EXPECT_EQ(+d.gdays, c.gdays) << c.bottom;
        EXPECT_EQ(row_bytes(24, 0, 40), c.bottom + std::string(25, ' ')) << c.bottom;
        EXPECT_EQ(row_bytes(4, 39, 40), scale()) << c.bottom;
    }
}

// Months from a window starting on the 17th: 16 days back to the 1st, and the heading names the
// month of each period's middle day, March 16, April 15, ..., October 12.
TEST_F(Gantt, MonthsFromThe17th) {
    test::open_project({{1}});
    p.start = dton(17, 3, 1990);
    days(1, 0, 30);
    ASSERT_TRUE(openscreen(skdscreen));
    ganttm();
    EXPECT_EQ(+d.gstart, -16);
    EXPECT_EQ(+d.gend, 224);
    EXPECT_EQ(row_bytes(4, 39, 40), "MAR :APR :MAY :JUN :JUL :AUG :SEP :OCT \xb3");
    EXPECT_EQ(row_bytes(7, 39, 40), bar(2, 7, UPPER)) << "the bar of the active window at the new scale";
}

// The mark of the type column: the type in the screen colour, the range mark, and the dependency
// mark in the error colour when a link of the first five slots is not met.
TEST_F(Gantt, TypeMarkAndDependencyMark) {
    struct Case {
        const char* what;
        int slot;
        int pred;        // task 1 labor (days 0-10), 3 a product at day 8, 4 a product with parts
        int dpct;
        int sdate;       // of task 2
        bool flagged;
        int mark, attr;  // 0: the screen colour, 1: the error colour
    } cases[] = {
        {"no link", -1, 0, 100, 5, false, 'L', 0},
        {"before the predecessor ends", 0, 1, 100, 5, false, 175, 1},
        {"in the fifth slot", 4, 1, 100, 5, false, 175, 1},
        {"in the sixth slot: not looked at", 5, 1, 100, 5, false, 'L', 0},
        {"in the eighth slot", 7, 1, 100, 5, false, 'L', 0},
        {"at the required percent", 0, 1, 50, 5, false, 'L', 0},
        {"before the required percent", 0, 1, 60, 5, false, 175, 1},
        {"before a product's delivery", 0, 3, 100, 7, false, 175, 1},
        {"on a product's delivery day", 0, 3, 100, 8, false, 'L', 0},
        {"a product with parts is no predecessor", 0, 4, 100, 0, false, 'L', 0},
        {"flagged", -1, 0, 100, 5, true, 176, 0},
        {"flagged and early: the dependency mark", 0, 1, 100, 5, true, 175, 1},
    };
    for (const Case& c : cases) {
        test::open_project({{1}, {1}, {1, 'S'}, {1, 'S'}, {2}});
        days(1, 0, 10);
        days(3, 8, 8);
        days(4, 20, 20);
        days(2, c.sdate, c.sdate + 3);
        if (c.slot >= 0) t[2]->dep[c.slot] = {t[c.pred]->chrg, static_cast<int16_t>(c.pred), 9, static_cast<uint8_t>(c.dpct)};
        if (c.flagged) d.flag1 = d.flag2 = 2;
        char buf[GANTT_WIDTH + 1];
        gengantt(buf, 2);
        putgantt(2, 5, buf);
        EXPECT_EQ(cell_char(11, 6), c.mark) << c.what;
        EXPECT_EQ(cell_attr(11, 6), c.attr ? s.ecolor : s.scolor) << c.what;
        EXPECT_EQ(row_bytes(11, 39, 40), buf) << c.what;
    }
}

// Ctrl-Right moves the window a period later, Ctrl-Left a period earlier but not from day 0;
// both redraw the heading and the bars of both windows of a split over what was there.
TEST_F(Gantt, CtrlArrowsMoveTheWindow) {
    struct Case {
        const char* what;
        int gstart;
        int key;
        int gstart_after;
    } cases[] = {
        {"Ctrl-Right", 0, K_CTRL_RIGHT, 7},
        {"Ctrl-Left", 14, K_CTRL_LEFT, 7},
        {"Ctrl-Left at 0 redraws in place", 0, K_CTRL_LEFT, 0},
        {"Ctrl-Right at the last day stays", LASTDAY - 56, K_CTRL_RIGHT, LASTDAY - 56},
    };
    for (const Case& c : cases) {
        test::open_project({{1}, {1}});
        p.start = dton(1, 1, 1990);
        days(1, c.gstart + 7, c.gstart + 21);  // columns 5-14 before the move
        d.gstart = static_cast<int16_t>(c.gstart);
        d.gend = static_cast<int16_t>(c.gstart + 56);
        d.crow = 1;
        ASSERT_TRUE(openscreen(skdscreen));
        split(SKD_SCREEN);  // the upper window active, the lower one a copy of it
        for (int line : {4, 6, 7, 15, 16}) putstr(line, 39, "x");
        runcommand(skdscreen, c.key);
        EXPECT_EQ(+d.gstart, c.gstart_after) << c.what;
        EXPECT_EQ(+d.gend, c.gstart_after + 56) << c.what;
        const int moved = (c.gstart_after - c.gstart) * 5 / 7;
        EXPECT_EQ(row_bytes(4, 39, 40), scale()) << c.what;
        for (int r : {1, 10}) EXPECT_EQ(row_bytes(r + 6, 39, 40), bar(5 - moved, 15 - moved, UPPER)) << c.what << r;
        for (int r : {0, 9}) EXPECT_EQ(row_bytes(r + 6, 39, 40), EMPTY) << c.what << r;
        EXPECT_EQ(row_bytes(14, 39, 1), "\xcd") << "the divider is left alone";
    }
}

}  // namespace
}  // namespace qv
