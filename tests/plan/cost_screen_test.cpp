// The cost screen on the headless screen: opening and refusing, the resource forms with the
// totals, resource sums, categories and lease flag they keep current, the redraw rules, the
// bottom line, the labor loading line and the way out.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/stores.h"
#include "plan/cost_screen.h"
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

// A key script written as it is typed: texts and key codes in order.
using test::step;

struct figures {
    int32_t cost, ncost, bcost, price;
    bool operator==(const figures&) const = default;
};

figures of(int i) { return {t[i]->cost, t[i]->ncost, t[i]->bcost, t[i]->price}; }

std::ostream& operator<<(std::ostream& out, const figures& f) {
    return out << "{" << f.cost << ", " << f.ncost << ", " << f.bcost << ", " << f.price << "}";
}

class CostScreen : public test::QvTest {
protected:
    // Rates exact in binary, so that every worked figure below is exact before truncation.
    // 0 Project, 1 Design (L, level 1), 2 Board (L, 2), 3 Chip (L, 3, a leaf), 4 Cable (S, 2),
    // 5 Test (L, level 1, a leaf). Task 0 holds the sums of the level-1 tasks.
    void SetUp() override {
        QvTest::SetUp();
        build();
    }
    void build() {
        sp.burden[0] = 1.0;
        sp.burden[2] = 1.5;
        sp.burden[3] = 1.75;
        sp.markup[0] = 1.0;
        sp.markup[1] = 1.5;
        sp.markup[4] = 1.25;
        test::open_project(
            {{1, 'L', "Design"}, {2, 'L', "Board"}, {3, 'L', "Chip"}, {2, 'S', "Cable"}, {1, 'L', "Test"}});
        set(1, {1000, 1000, 1500, 1875}, 2, 4);
        // A crashed cost that is not cost x penalty: only a spread that leaves it alone keeps it.
        set(2, {400, 640, 960, 1200}, 2, 4);
        t[2]->penalty = 1.5;
        set(3, {100, 100, 150, 187}, 2, 4);
        set(4, {200, 200, 300, 375}, 2, 4);
        set(5, {300, 300, 300, 300}, 0, 0);
        set(0, {1300, 1300, 1800, 2175}, 0, 0);
    }
    static void set(int i, figures f, int bcat, int mcat) {
        task& k = *t[i];
        k.cost = f.cost;
        k.ncost = f.ncost;
        k.bcost = f.bcost;
        k.price = f.price;
        k.bcat = static_cast<uint8_t>(bcat);
        k.mcat = static_cast<uint8_t>(mcat);
    }
    // The screen as plancost opens it, the cursor on outline row `row`.
    void open(int row = 0) {
        d.crow = static_cast<uint8_t>(row);
        ASSERT_TRUE(openscreen(costscreen));
    }
    void modify(int row, const std::vector<step>& steps) {
        open(row);
        script(steps);
        modifycost();
        EXPECT_TRUE(term.script.empty()) << "the form took every key";
    }
};

// The bottom line of row 24, columns 0-69, laid out by hand.
std::string bottom(const char* cost, const char* bcost, const char* price) {
    std::string line(70, ' ');
    auto put = [&line](int col, std::string text) { line.replace(col, text.size(), text); };
    put(0, "Direct Cost: $");
    put(14, cost);
    put(25, "Burdened Cost: $");
    put(41, bcost);
    put(52, "Price: $");
    put(60, price);
    return line;
}

TEST_F(CostScreen, WithoutAProjectItSaysInvalidWbsAndDrawsNothing) {
    test::reset_globals();
    ASSERT_EQ(startup_load(), "");
    keys({K_ENTER});
    plancost();
    bool said = false;
    for (int r = 0; r < ROWS; ++r) said |= term.text(r).find("Invalid WBS.") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_NE(cell_char(3, 0), 205) << "no frame";
    EXPECT_TRUE(term.script.empty());
}

TEST_F(CostScreen, OpensWithItsColumnsRowsBottomLineAndCursor) {
    d.view = 99;
    open(1);
    // Separators after widths 4, 1, 30, 15, 10, 1, 1: columns 0, 5, 7, 38, 54, 65, 67, 69.
    const int seps[] = {0, 5, 7, 38, 54, 65, 67, 69};
    const char* headings[] = {"#", "T", "NAME", "CATEGORY", "COST", "B", "M", "PRICE"};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(cell_char(3, seps[k]), 209) << k;
        EXPECT_EQ(cell_char(7, seps[k]), 179) << k;
        const int width = static_cast<int>(std::strlen(headings[k]));
        EXPECT_EQ(row_bytes(4, seps[k] + 1, width), headings[k]);
    }
    EXPECT_EQ(cell_char(3, 1), 205);
    EXPECT_EQ(row_bytes(7, 1, 4), "1   ");
    EXPECT_EQ(row_bytes(7, 6, 1), "L");
    EXPECT_EQ(row_bytes(7, 8, 7), " Design");
    EXPECT_EQ(row_bytes(7, 55, 10), "1000      ");
    EXPECT_EQ(row_bytes(7, 66, 1), "2");
    EXPECT_EQ(row_bytes(7, 68, 1), "4");
    EXPECT_EQ(row_bytes(7, 70, 10), "1875      ");
    EXPECT_EQ(row_bytes(11, 8, 5), " Test");
    EXPECT_EQ(row_bytes(12, 1, 4), "    ") << "no task after the last";
    EXPECT_EQ(row_bytes(24, 0, 70), bottom("1,300", "1,800", "2,175"));
    EXPECT_EQ(row_bytes(24, 71, 8), "View: 99");
    EXPECT_EQ(cell_attr(7, d.namecol), revattr(s.lcolor[1])) << "the cursor bar on row 1";
}

TEST_F(CostScreen, OnlyALevelOneChangeMovesTheTotalsAtOnce) {
    struct Case {
        const char* what;
        int row;
        const char* cost;
        figures task, root;
        std::string line;
    };
    const Case cases[] = {
        {"level 2: task 0 and the bottom line wait for the check", 2, "500", {500, 750, 1125, 1406},
         {1300, 1300, 1800, 2175}, bottom("1,300", "1,800", "2,175")},
        {"level 1: task 0 and the bottom line at once", 1, "3000", {3000, 3000, 4500, 5625},
         {3300, 3300, 4800, 5925}, bottom("3,300", "4,800", "5,925")},
    };
    for (const Case& c : cases) {
        build();
        modify(c.row, {c.cost, K_F10});
        EXPECT_EQ(of(c.row), c.task) << c.what;
        EXPECT_EQ(of(0), c.root) << c.what;
        EXPECT_EQ(row_bytes(24, 0, 70), c.line) << c.what;
    }
}

TEST_F(CostScreen, TheCheckOnQuitCountsOnlyLevelOneTasks) {
    d.crow = 2;
    script({'M', "500", K_F10, 'Q'});
    plancost();
    EXPECT_EQ(+t[2]->cost, 500);
    EXPECT_EQ(of(0), (figures{1300, 1300, 1800, 2175}));
    EXPECT_EQ(+p.changed, 1);
}

TEST_F(CostScreen, NewCategoriesOnALevelOneTaskSpreadOverItsSubtree) {
    struct Case {
        const char* what;
        std::vector<step> keys;
        int bcat, mcat;
        figures design, board, chip, cable, root;
    };
    const Case cases[] = {
        {"burden category 3", {K_TAB, "3", K_F10}, 3, 4,
         {1000, 1000, 1750, 2187}, {400, 640, 1120, 1400}, {100, 100, 175, 218},
         {200, 200, 350, 437}, {1300, 1300, 2050, 2487}},
        {"markup category 1", {K_TAB, K_TAB, "1", K_F10}, 2, 1,
         {1000, 1000, 1500, 2250}, {400, 640, 960, 1440}, {100, 100, 150, 225},
         {200, 200, 300, 450}, {1300, 1300, 1800, 2550}},
    };
    for (const Case& c : cases) {
        build();
        modify(1, c.keys);
        for (int i : {1, 2, 3, 4}) {
            EXPECT_EQ(+t[i]->bcat, c.bcat) << c.what << ", task " << i;
            EXPECT_EQ(+t[i]->mcat, c.mcat) << c.what << ", task " << i;
        }
        EXPECT_EQ(of(1), c.design) << c.what;
        EXPECT_EQ(of(2), c.board) << c.what;
        EXPECT_EQ(of(3), c.chip) << c.what;
        EXPECT_EQ(of(4), c.cable) << c.what;
        EXPECT_EQ(of(5), (figures{300, 300, 300, 300})) << c.what << ": the next level-1 task";
        EXPECT_EQ(+t[5]->bcat, 0) << c.what;
        EXPECT_EQ(of(0), c.root) << c.what;
    }
}

TEST_F(CostScreen, ALevelOneLeaseFlagSpreadsOverItsSubtree) {
    test::open_project({{1, 'S', "Rack"}, {2, 'S', "Shelf"}, {3, 'S', "Bolt"}, {1, 'S', "Desk"}});
    // Unit cost, then bcat and mcat (the quantity is passed over above a sub-task), then lease.
    modify(1, {K_TAB, K_TAB, K_TAB, "y", K_F10});
    EXPECT_EQ(t[1]->lease, 'y');
    EXPECT_EQ(t[2]->lease, 'y');
    EXPECT_EQ(t[3]->lease, 'y');
    EXPECT_EQ(t[4]->lease, 'n');
}

TEST_F(CostScreen, LeavingTheFormWithoutStoringKeepsTaskZerosTotalsExactly) {
    // Totals near the ends of their range: taking the task out and putting it back wraps.
    const figures root{INT32_MAX, INT32_MIN, -7, 123456789};
    for (int leave : {K_ESC, K_F2}) {
        set(0, root, 0, 0);
        t[1]->cost = INT32_MAX;
        const task before = *t[1];
        modify(1, {"42", K_TAB, "3", K_TAB, "1", leave});
        EXPECT_EQ(of(0), root) << leave;
        EXPECT_EQ(std::memcmp(t[1], &before, sizeof before), 0) << leave;
    }
}

TEST_F(CostScreen, ChangedEstimatesReSumTheResourcesAtOnce) {
    struct Case {
        const char* what;
        std::vector<step> keys;
        int32_t low, exp, high;  // slot 0 of Board and Design afterwards
    };
    const Case cases[] = {
        // Chip's first slot: employee 1, then 8, 16 and 40 hours.
        {"new estimates", {K_TAB, "1", K_TAB, "8", K_TAB, "16", K_TAB, "40", K_F10}, 8, 16, 40},
        {"a new cost alone sums nothing", {"900", K_F10}, 999, 999, 999},
    };
    for (const Case& c : cases) {
        build();
        t[1]->res[0] = t[2]->res[0] = {0, 999, 999, 999};  // stale sums
        modify(3, c.keys);
        for (int i : {1, 2}) {
            const resslot& r = t[i]->res[0];
            EXPECT_EQ(+r.low, c.low) << c.what << ", task " << i;
            EXPECT_EQ(+r.exp, c.exp) << c.what << ", task " << i;
            EXPECT_EQ(+r.high, c.high) << c.what << ", task " << i;
        }
    }
}

TEST_F(CostScreen, ARowBelowLevelOneRedrawsAloneTheProjectAndLevelOneRedrawTheWindow) {
    struct Case {
        const char* what;
        int row;
        std::vector<step> keys;
        bool whole;
    };
    const Case cases[] = {
        {"level 2", 2, {"500", K_F10}, false},
        {"level 1", 1, {"3000", K_F10}, true},
        {"the project's payment terms", 0, {"2", K_F10}, true},
    };
    for (const Case& c : cases) {
        build();
        open(c.row);
        // Marks where nothing else would change: a row away from the cursor, the bottom line
        // and the view level.
        putstr(11, 8, "XXXX");
        putstr(24, 0, "YYYY");
        putstr(24, 71, "ZZZZ");
        script(c.keys);
        modifycost();
        EXPECT_EQ(row_bytes(11, 8, 4) != "XXXX", c.whole) << c.what;
        EXPECT_EQ(row_bytes(24, 0, 4) != "YYYY", c.whole) << c.what;
        EXPECT_EQ(row_bytes(24, 71, 4) != "ZZZZ", c.whole) << c.what;
        const int level = t[d.row[c.row]]->level;
        EXPECT_EQ(cell_attr(6 + c.row, d.namecol), revattr(s.lcolor[level])) << c.what;
        if (c.row == 2) {
            EXPECT_EQ(row_bytes(8, 55, 10), "500       ") << c.what;
        }
    }
}

TEST_F(CostScreen, TheBottomLineGroupsEachAmountWithCommas) {
    putcost(0, 1500, 2147483647);
    EXPECT_EQ(row_bytes(24, 0, 73), bottom("0", "1,500", "").substr(0, 60) + "2,147,483,647");
}

TEST_F(CostScreen, ModifyMarksTheProjectChangedEvenWhenAbandonedAndMovingDoesNot) {
    struct Case {
        std::vector<step> keys;
        int changed;
    };
    const Case cases[] = {
        {{'M', K_ESC, 'Q'}, 1},
        {{K_DOWN, K_DOWN, K_CTRL_PGDN, K_END, K_HOME, 'Q'}, 0},
        {{'G', "3", K_ENTER, 'V', 'I', 'Q', 'Q'}, 0},
    };
    for (const Case& c : cases) {
        build();
        p.changed = 0;
        script(c.keys);
        plancost();
        EXPECT_EQ(+p.changed, c.changed);
        EXPECT_TRUE(term.script.empty());
    }
}

TEST_F(CostScreen, QuitJoinsASplitWindowAndRunsTheCheckForTheCostScreen) {
    set(0, {0, 0, 0, 0}, 0, 0);  // stale totals, recomputed by the check
    d.flag1 = 1;
    d.flag2 = 2;
    // Split with the cursor on Test (row 5, the upper window), Jump to the lower window, Down.
    d.crow = 5;
    script({'V', 'W', 'S', 'J', K_DOWN, 'Q', 'Q', 'Q'});
    plancost();
    EXPECT_EQ(+d.wtop, 0);
    EXPECT_EQ(+d.wbot, 16);
    EXPECT_EQ(d.row[d.crow], 1) << "the cursor keeps its task: row 10 of the copy showed Design";
    EXPECT_EQ(d.row[0], 0) << "the lower window's top task on row 0";
    EXPECT_EQ(d.flag1, -1);
    EXPECT_EQ(d.flag2, -1);
    EXPECT_EQ(of(0), (figures{1300, 1300, 1800, 2175}));
}

// ---- The labor loading line ----------------------------------------------------------------

class LoadingLine : public test::QvTest {
protected:
    // Leaf tasks over days 0 to dur - 1, each with `days` person-days of effort (E = 48 x days).
    void leaves(int n, int days, int dur) {
        std::vector<test::taskdef> tasks(n, {1});
        tasks.push_back({1});  // a parent: its summed estimates count only through its leaves
        tasks.push_back({2});
        test::open_project(tasks);
        for (int i = 1; i <= n; ++i) {
            task& k = *t[i];
            k.res[0] = {1, 0, 12 * days, 0};
            k.sdate = 0;
            k.edate = static_cast<int16_t>(dur);
            k.dur = static_cast<int16_t>(dur);
        }
        t[n + 1]->res[0] = {1, 0, 12 * 9999, 0};
        t[n + 1]->edate = t[n + 1]->dur = static_cast<int16_t>(dur);
        d.gstart = 0;
    }
    static std::string line(const char* first, const char* rest = "0   ") {
        std::string s = "Labor  \xB3";
        s += first;
        s += ':';
        for (int k = 1; k < 8; ++k) s += std::string(rest) + ':';
        return s + "\xB3";
    }
};

TEST_F(LoadingLine, EachPeriodShowsItsPeopleWithinFourCells) {
    struct Case {
        const char* what;
        int leaves, days, dur, scale;
        std::string shown;
    };
    const Case cases[] = {
        {"quarters: 128 person-days over 64 working days", 2, 64, 90, 90, line("2   ")},
        {"months: 21 working days", 1, 105, 30, 30, line("5   ")},
        {"weeks: 40000 person-days, beyond 16 bits", 4, 10000, 7, 7, line("8000")},
        {"a figure of five digits", 6, 10000, 7, 7, line("****")},
        {"a scale of no days from a damaged file", 1, 5, 7, 0, line("0   ")},
    };
    for (const Case& c : cases) {
        leaves(c.leaves, c.days, c.dur);
        d.gscale = static_cast<int16_t>(c.scale);
        resources();
        EXPECT_EQ(row_bytes(24, 31, 49), c.shown) << c.what;
    }
}

TEST_F(LoadingLine, AWaitingKeyLeavesTheOldLine) {
    leaves(2, 64, 90);
    d.gscale = 90;
    resources();
    const std::string old = row_bytes(24, 31, 49);
    ASSERT_EQ(old, line("2   "));
    t[1]->res[0].exp *= 2;
    keys({K_RIGHT});
    resources();
    EXPECT_EQ(row_bytes(24, 31, 49), old);
    EXPECT_EQ(term.script.size(), 1u) << "the key stays for the shift";
    term.script.clear();
    resources();
    EXPECT_EQ(row_bytes(24, 31, 49), line("3   "));
}

// A key typed while the line of a full project is being summed: the line gives way at its next
// look for a key, leaving the old line. It looks before the first leaf and then every 256
// leaves, not after each leaf of each period: on a real terminal each look is a system call.
TEST_F(LoadingLine, AKeyTypedDuringALongLineLeavesTheOldLine) {
    // A terminal on which a key is typed once the line has looked for one `quiet` times.
    struct typing_later : test::ScriptTerminal {
        int looks = 0, quiet = 0;
        bool key_waiting() override { return ++looks > quiet; }
    } later;
    leaves(MAXTASKS - 3, 64, 90);  // 1497 leaves: looks before leaves 1, 257, ..., 1281
    d.gscale = 90;
    resources();
    const std::string old = row_bytes(24, 31, 49);
    t[1]->res[0].exp *= 2;
    set_terminal(&later);
    struct Case {
        int quiet;
        bool redrawn;
        int looks;
    } cases[] = {{3, false, 4}, {1000000, true, 6}};
    for (const Case& c : cases) {
        later.looks = 0;
        later.quiet = c.quiet;
        resources();
        EXPECT_EQ(row_bytes(24, 31, 49) != old, c.redrawn) << c.quiet;
        EXPECT_EQ(later.looks, c.looks) << c.quiet;
    }
    set_terminal(&term);
}

}  // namespace
}  // namespace qv
