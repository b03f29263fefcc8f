// The schedule screen on the headless screen: its frame with the period heading and the scale,
// the bars and dependency marks of its rows, Flag and Unflag with its own marks, the way out,
// and the schedule forms with what they carry through the plan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/calendar.h"
#include "model/days.h"
#include "model/cleanup.h"
#include "model/globals.h"
#include "model/project.h"
#include "model/project_file.h"
#include "model/stores.h"
#include "menu/tree.h"
#include "plan/gantt.h"
#include "plan/schedule_screen.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "wbs/outline_view.h"
#include "wbs/range.h"
#include "wbs/shell.h"

namespace qv {
namespace {

using test::cell_attr;
using test::cell_char;
using test::row_bytes;

// A key script written as it is typed: texts and key codes in order.
using test::step;

const std::string EMPTY = std::string("    :    :    :    :    :    :    :    ") + "\xb3";

class Schedule : public test::QvTest {
protected:
    // 0 project, 1 Build (L, level 1, days 7-21), 2 Test (L, 1, days 14-28, after Build),
    // 3 Crane (S, 1, day 10).
    void SetUp() override {
        QvTest::SetUp();
        set_gantt_text(gengantt);  // as start-up does
        plan();
    }
    static void plan() {
        test::open_project({{1, 'L', "Build"}, {1, 'L', "Test"}, {1, 'S', "Crane"}});
        p.start = dton(1, 1, 1990);
        set(1, 7, 21);
        set(2, 14, 28);
        set(3, 10, 10);
        t[2]->dep[0] = {t[1]->chrg, 1, 9, 100};  // Test starts before Build ends: marked
        p.changed = 0;
    }
    static void set(int i, int sdate, int edate) {
        t[i]->sdate = static_cast<int16_t>(sdate);
        t[i]->edate = static_cast<int16_t>(edate);
        t[i]->dur = static_cast<int16_t>(edate - sdate);
    }
    void open(int row = 0) {
        d.crow = static_cast<uint8_t>(row);
        ASSERT_TRUE(openscreen(skdscreen));
    }
    // modifyskd on the task of row `row` with the keys, all of which it takes.
    void modify(int row, const std::vector<step>& steps) {
        open(row);
        script(steps);
        modifyskd();
        EXPECT_TRUE(term.script.empty()) << "the form took every key";
    }
    std::string message() const {
        std::string text = term.text(1, 1, 28);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(Schedule, OpensWithThePeriodHeadingTheScaleAndTheBars) {
    open();
    const int seps[] = {0, 5, 7, 38};
    const char* headings[] = {"#", "T", "NAME"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(cell_char(3, seps[k]), 209) << k;
        EXPECT_EQ(cell_char(10, seps[k]), 179) << k;
    }
    for (int k = 0; k < 3; ++k) EXPECT_EQ(row_bytes(4, seps[k] + 1, 4).substr(0, std::string(headings[k]).size()), headings[k]);
    EXPECT_EQ(cell_char(3, 39), 205);
    EXPECT_EQ(row_bytes(4, 39, 40), "JAN :JAN :JAN :JAN :FEB :FEB :FEB :FEB \xb3") << "Jan 4 to Feb 22";
    EXPECT_EQ(row_bytes(24, 0, 13), "Scale: Weeks ");
    EXPECT_EQ(row_bytes(24, 71, 8), "View: 99");
    EXPECT_EQ(row_bytes(6, 39, 40), EMPTY) << "the project row";
    EXPECT_EQ(row_bytes(7, 39, 40).substr(0, 16), "    :" + std::string(10, '\xdf') + " ") << "days 7-21: columns 5-14";
    EXPECT_EQ(row_bytes(9, 39, 8), "    :  *") << "the product on day 10, column 7";
    EXPECT_EQ(cell_char(8, 6), 175) << "Test starts before Build ends";
    EXPECT_EQ(cell_attr(8, 6), s.ecolor);
    EXPECT_EQ(cell_char(7, 6), 'L');
    EXPECT_EQ(row_bytes(7, 8, 6), " Build");

    for (auto [scale, text] : {std::pair{30, "Scale: Months  "}, std::pair{90, "Scale: Quarters"}}) {
        d.gscale = static_cast<int16_t>(scale);
        open();
        EXPECT_EQ(row_bytes(24, 0, 15), text);
    }
}

// The type column takes the screen colour from the opening on, as every later redraw of a bar
// gives it; the dependency mark keeps the error colour.
TEST_F(Schedule, OpensWithTheTypeColumnInTheScreenColour) {
    s.lcolor[0] = 0x1e;  // the delivered settings draw the first levels in the screen colour
    s.lcolor[1] = 0x1a;
    open();
    for (int line : {6, 7, 9}) EXPECT_EQ(cell_attr(line, 6), s.scolor) << line;
    EXPECT_EQ(cell_attr(8, 6), s.ecolor);
    EXPECT_EQ(cell_attr(7, 8), s.lcolor[1]) << "the name keeps its level colour";
}

// Ctrl-Left stops at day 0 though the window starts off a period: Months on a project begun on
// the 4th moves it to day -3, Ctrl-Right to 27, Weeks keeps 27.
TEST_F(Schedule, CtrlLeftNeverTakesTheWindowBeforeDayZero) {
    p.start = dton(4, 1, 1990);
    open();
    ganttm();
    runcommand(skdscreen, K_CTRL_RIGHT);
    ganttw();
    ASSERT_EQ(+d.gstart, 27);
    for (int k = 0; k < 4; ++k) runcommand(skdscreen, K_CTRL_LEFT);
    EXPECT_EQ(+d.gstart, 0);
    EXPECT_EQ(+d.gend, 56);
    EXPECT_EQ(row_bytes(4, 39, 40), scale());
}

TEST_F(Schedule, WithoutAProjectItSaysInvalidWbs) {
    test::reset_globals();
    ASSERT_EQ(startup_load(), "");
    keys({K_ENTER});
    planskd();
    EXPECT_EQ(message(), "Invalid WBS.");
    EXPECT_NE(cell_char(3, 0), 205) << "no frame";
    EXPECT_TRUE(term.script.empty());
}

// Flag and Unflag redraw the marker column with this screen's marks: the range mark over the
// dependency mark while flagged, the dependency mark in the error colour again after.
TEST_F(Schedule, FlagAndUnflagKeepTheDependencyMark) {
    open(1);
    flag(SKD_SCREEN);
    d.crow = 2;
    flag(SKD_SCREEN);
    EXPECT_EQ(cell_char(7, 6), 176);
    EXPECT_EQ(cell_char(8, 6), 176);
    EXPECT_EQ(cell_attr(8, 6), s.lcolor[1]);
    unflag(SKD_SCREEN);
    EXPECT_EQ(cell_char(7, 6), 'L');
    EXPECT_EQ(cell_char(8, 6), 175);
    EXPECT_EQ(cell_attr(8, 6), s.ecolor);
    EXPECT_EQ(row_bytes(8, 39, 40), std::string(EMPTY).replace(10, 10, 10, '\xdf')) << "Test's bar stays";
}

// Through the menu: Range Flag, then Quit: the range is cleared and the consistency check for
// the schedule runs (a child starting before its parent moves to the parent's start).
TEST_F(Schedule, QuitClearsTheRangeAndChecksTheSchedule) {
    test::open_project({{1, 'L', "Build"}, {2, 'L', "Frame"}});
    set(1, 7, 21);
    set(2, 0, 10);  // starts before its parent
    d.crow = 1;
    keys({'R', 'F', 'Q', 'Q'});
    planskd();
    EXPECT_EQ(+d.flag1, -1);
    EXPECT_EQ(+d.flag2, -1);
    EXPECT_EQ(+t[2]->sdate, 7);
    EXPECT_EQ(+t[2]->edate, 17);
    EXPECT_EQ(+p.changed, 1) << "the builder's new project";
    EXPECT_TRUE(term.script.empty());
}

TEST_F(Schedule, ShiftModifyAndRangeShiftMarkTheProjectChanged) {
    for (auto keys_ : {std::vector<int>{'S', K_ESC, 'Q'}, std::vector<int>{'R', 'S', 'Q', 'Q'},
                       std::vector<int>{'M', K_ESC, 'Q'}}) {
        p.changed = 0;
        term.script.assign(keys_.begin(), keys_.end());
        planskd();
        EXPECT_EQ(+p.changed, 1) << keys_[0] << keys_[1];
    }
    p.changed = 0;
    keys({'V', 'F', 'M', 'Q', 'Q', 'Q'});  // Format Months changes no task
    planskd();
    EXPECT_EQ(+p.changed, 0);
    EXPECT_EQ(+d.gscale, 30);
}

// ---- F9: scheduling from the links ----------------------------------------------------------

// The description line of the menu, without its padding.
std::string description(const test::ScriptTerminal& term) {
    std::string text = term.text(2);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// F9 at the menu: Test follows Build to days 21-35, its bar is drawn there and its early mark
// goes; the description line says so until the next key, and the project is changed.
TEST_F(Schedule, F9SchedulesFromTheLinksAndSaysSo) {
    keys({K_F9});
    EXPECT_THROW(planskd(), test::script_exhausted);
    EXPECT_EQ(+t[2]->sdate, 21);
    EXPECT_EQ(+t[2]->edate, 35);
    EXPECT_EQ(description(term), "Scheduled from links: 1 task moved.");
    EXPECT_EQ(term.text(8, 39, 40), std::string(EMPTY).replace(15, 10, 10, '\xdf')) << "days 21-35: columns 15-24";
    EXPECT_EQ(term.text(7, 39, 40), std::string(EMPTY).replace(5, 10, 10, '\xdf')) << "Build stays";
    EXPECT_EQ(term.text(8, 6, 1), "L") << "no early mark";
    EXPECT_EQ(test::cell_attr(8, 6), s.scolor);
    EXPECT_EQ(+p.changed, 1);

    keys({'x'});  // a key the menu does nothing with
    EXPECT_THROW(planskdmenu(0), test::script_exhausted);
    EXPECT_EQ(description(term), "Modify highlighted task in WBS.");

    runcommand(skdscreen, K_F9);  // again: the plan is as its links want it
    EXPECT_THROW(planskdmenu(0), test::script_exhausted);
    EXPECT_EQ(description(term), "Nothing to move.");
}

// A cycle: named by the WBS number of its first task, nothing moved, the early mark kept.
TEST_F(Schedule, F9NamesACycleAndLeavesIt) {
    t[1]->dep[0] = {t[2]->chrg, 2, 9, 100};  // Build after Test, which is after Build
    keys({K_F9});
    EXPECT_THROW(planskd(), test::script_exhausted);
    EXPECT_EQ(description(term), "Links form a cycle at task 0. Nothing moved.");
    EXPECT_EQ(std::vector<int>({t[1]->sdate, t[2]->sdate}), std::vector<int>({7, 14}));
    EXPECT_EQ(cell_char(8, 6), 175);
}

// The flagged range is kept, its marks drawn again over the moved bars.
TEST_F(Schedule, F9KeepsTheFlaggedRange) {
    open(1);
    flag(SKD_SCREEN);
    d.crow = 2;
    flag(SKD_SCREEN);
    runcommand(skdscreen, K_F9);
    EXPECT_EQ(std::vector<int>({d.flag1, d.flag2}), std::vector<int>({1, 2}));
    EXPECT_EQ(cell_char(8, 6), 176);
    EXPECT_EQ(row_bytes(8, 39, 40), std::string(EMPTY).replace(15, 10, 10, '\xdf'));
}

// What a save writes after F9 is what it writes of the same plan given the worked days by hand
// (Test on days 21-35) and checked as on leaving the screen, the project marked changed.
TEST_F(Schedule, F9ThenTheSavedBytesAreTheWorkedOnes) {
    open();
    runcommand(skdscreen, K_F9);
    const file_images scheduled = project_images("plan");
    plan();
    set(2, 21, 35);
    cleanup(SKD_SCREEN);
    p.changed = 1;
    const file_images worked = project_images("plan");
    ASSERT_EQ(scheduled.size(), 3u);
    for (size_t k = 0; k < worked.size(); ++k)
        EXPECT_TRUE(scheduled[k] == worked[k]) << worked[k].first;
}

// ---- Modify --------------------------------------------------------------------------------

class ModifySchedule : public Schedule {
protected:
    // With opt1 = opt2 = 1 the optimum is the nominal days (a PERT sum of 48 hours a day) at
    // 40 hours a week; with pen1 = pen2 = 1 the penalty is (opt / dur)^2. Burden 1.5, markup 1.2.
    void SetUp() override {
        Schedule::SetUp();
        sp.opt1 = sp.opt2 = 1.0;
        sp.pen1 = sp.pen2 = 1.0;
        sp.burden[0] = 1.5;
        sp.markup[0] = 1.2;
        p.hpw = 40;
        p.esttype = 'f';
    }
    // 1 Build (L, 1: 40 nominal days, days 5-25), 2 Bolt (S, 2), 3 Weld (L, 2: 40 nominal
    // days, days 6-46), 4 Paint (L, 1: 20 nominal days, days 8-28).
    static void costed() {
        test::open_project({{1, 'L', "Build"}, {2, 'S', "Bolt"}, {2, 'L', "Weld"}, {1, 'L', "Paint"}});
        const int cost[] = {0, 1000, 300, 500, 100};
        const int exp[] = {0, 480, 0, 480, 240};
        const int from[] = {0, 5, 7, 6, 8}, to[] = {0, 25, 7, 46, 28};
        for (int i = 1; i <= 4; ++i) {
            task& k = *t[i];
            k.res[0] = {1, 0, exp[i], 0};
            k.cost = cost[i];
            k.penalty = 2.5;
            k.ncost = cost[i] * 5 / 2;
            k.srisk = 80;
            set(i, from[i], to[i]);
        }
    }
};

TEST_F(ModifySchedule, ANewWorkingWeekReschedulesEveryTaskAtItsOptimum) {
    costed();
    modify(0, {K_TAB, "20", K_F10});
    EXPECT_EQ(+p.hpw, 20);
    struct Expect {
        int task, dur, edate;
        int32_t ncost, bcost, price;
    } expected[] = {
        {1, 80, 85, 1000, 1500, 1800},
        {2, 1, 8, 300, 450, 540},  // no estimates: one day
        {3, 80, 86, 500, 750, 900},
        {4, 40, 48, 100, 150, 180},
    };
    for (const Expect& e : expected) {
        const task& k = *t[e.task];
        EXPECT_EQ(std::vector<int>({k.dur, k.edate, k.srisk}), std::vector<int>({e.dur, e.edate, 50})) << e.task;
        EXPECT_EQ(+k.penalty, 1.0) << e.task;
        EXPECT_EQ(std::vector<int32_t>({k.ncost, k.bcost, k.price}), std::vector<int32_t>({e.ncost, e.bcost, e.price}))
            << e.task;
    }
    EXPECT_EQ(term.text(24, 30, 18), "Updating schedule.") << "shown while it runs";
    EXPECT_EQ(test::cell_attr(24, 30), s.scolor) << "and blanked after";
    EXPECT_EQ(row_bytes(24, 30, 18), std::string(18, ' '));
    EXPECT_EQ(row_bytes(7, 39, 40).substr(3, 36), std::string(36, '\xdf')) << "Build's bar redrawn from day 5 on";
}

TEST_F(ModifySchedule, ANewStartDateRenamesThePeriods) {
    modify(0, {"06/01/90", K_F10});
    ASSERT_EQ(+p.start, dton(1, 6, 1990));
    EXPECT_EQ(row_bytes(4, 39, 40), "JUN :JUN :JUN :JUN :JUL :JUL :JUL :JUL \xb3") << "Jun 4 to Jul 23";
}

TEST_F(ModifySchedule, TheSameWorkingWeekReschedulesNothing) {
    costed();
    modify(0, {K_TAB, K_TAB, K_TAB, "40 ", K_F10});
    EXPECT_EQ(+t[0]->pct, 40);
    EXPECT_EQ(+t[1]->dur, 20);
    EXPECT_EQ(+t[1]->penalty, 2.5);
    EXPECT_EQ(+t[1]->srisk, 80);
}

// A new estimate type: each labor task's penalty; a level-1 labor task's costs, and those of
// its whole subtree at its penalty, whatever their type. A deeper labor task keeps those costs
// but stores its own penalty.
TEST_F(ModifySchedule, ANewEstimateTypeRepricesTheLevelOneSubtrees) {
    costed();
    modify(0, {K_TAB, K_TAB, "o", K_F10});
    ASSERT_EQ(p.esttype, 'o');
    struct Expect {
        int task;
        double penalty;
        int32_t ncost, bcost, price;
    } optimal[] = {
        {1, 4.0, 4000, 6000, 7200},  // (40 / 20)^2
        {2, 4.0, 1200, 1800, 2160},  // the product takes its level-1 task's penalty
        {3, 1.0, 2000, 3000, 3600},  // its own penalty 1.0 (40 days for 40), its costs at 4
        {4, 1.0, 100, 150, 180},     // 20 days for 20
    };
    for (const Expect& e : optimal) {
        const task& k = *t[e.task];
        EXPECT_EQ(+k.penalty, e.penalty) << e.task;
        EXPECT_EQ(std::vector<int32_t>({k.ncost, k.bcost, k.price}), std::vector<int32_t>({e.ncost, e.bcost, e.price}))
            << e.task;
    }
    modify(0, {K_TAB, K_TAB, "f", K_F10});
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(+t[i]->penalty, 1.0) << i;
    EXPECT_EQ(std::vector<int32_t>({t[2]->ncost, t[2]->bcost, t[2]->price}), std::vector<int32_t>({300, 450, 540}));
}

TEST_F(ModifySchedule, ANewDurationStretchesTheDescendants) {
    struct Case {
        const char* what;
        const char* dur;           // typed for Build, 10 days before
        int weld_start, weld_dur;  // before; Bolt is 1 day from day 7
        int bolt_after, weld_after, weld_end;
    } cases[] = {
        {"doubled", "20   ", 6, 7, 2, 14, 20},
        {"half as long again, truncated", "15   ", 6, 7, 1, 10, 16},
        {"halved, at least 1", "5    ", 6, 7, 1, 3, 9},
        {"held at the day limit", "100  ", 3000, 3000, 10, 30000, LASTDAY},
    };
    for (const Case& c : cases) {
        costed();
        set(1, 5, 15);
        set(2, 7, 8);
        set(3, c.weld_start, c.weld_start + c.weld_dur);
        modify(1, {c.dur, K_F10});
        EXPECT_EQ(std::vector<int>({t[2]->dur, t[3]->dur}), std::vector<int>({c.bolt_after, c.weld_after})) << c.what;
        EXPECT_EQ(std::vector<int>({t[2]->sdate, t[3]->sdate}), std::vector<int>({7, c.weld_start}))
            << c.what << ": starts stay";
        EXPECT_EQ(+t[2]->edate, 7 + c.bolt_after) << c.what;
        EXPECT_EQ(+t[3]->edate, c.weld_end) << c.what;
        EXPECT_EQ(+t[4]->dur, 20) << c.what << ": the next level-1 task stays";
        EXPECT_EQ(+t[3]->penalty, 2.5) << c.what << ": fixed estimates keep the penalty";
    }
}

TEST_F(ModifySchedule, UnderOptimalEstimatesTheStretchedDescendantsArePenalised) {
    costed();
    p.esttype = 'o';
    set(1, 5, 15);
    set(3, 6, 16);
    modify(1, {"20   ", K_F10});
    EXPECT_EQ(+t[3]->dur, 20);
    EXPECT_EQ(+t[3]->penalty, 4.0) << "(40 / 20)^2";
    EXPECT_EQ(std::vector<int32_t>({t[3]->ncost, t[3]->bcost, t[3]->price}), std::vector<int32_t>({2000, 3000, 3600}));
}

TEST_F(ModifySchedule, EscLeavesTheDescendantsAsTheyWere) {
    costed();
    modify(1, {"40   ", K_ESC});
    EXPECT_EQ(+t[1]->dur, 20);
    EXPECT_EQ(+t[3]->dur, 40);
}

TEST_F(ModifySchedule, AProductIsDeliveredOnItsDay) {
    modify(3, {"25   ", K_F10});
    EXPECT_EQ(+t[3]->sdate, 25);
    EXPECT_EQ(+t[3]->edate, 26) << "a day long";
    EXPECT_EQ(row_bytes(9, 39, 40), std::string(EMPTY).replace(17, 1, "*")) << "its bar redrawn: day 25, column 17";
    for (int gstart : {0, 7}) {
        d.gstart = static_cast<int16_t>(gstart);
        d.gend = static_cast<int16_t>(gstart + 56);
        modify(3, {std::to_string(gstart).append(4, ' ').c_str(), K_F10});
        EXPECT_EQ(row_bytes(9, 39, 40), std::string(EMPTY).replace(0, 1, "*")) << "at the window's start, day " << gstart;
    }

    costed();
    open(1);
    d.crow = 1;
    script({K_F10});
    t[1]->type = 'S';  // a product with a part: no form
    modifyskd();
    EXPECT_EQ(term.script.size(), 1u);
}

}  // namespace
}  // namespace qv
