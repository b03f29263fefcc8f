// The consistency check: the passes each screen runs, fillers for level gaps, totals, resource
// sums, link targets, the schedule fit and the risk figures.
#include "ui/colours.h"
#include "model/cleanup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/globals.h"
#include "model/project.h"
#include "model/cost_model.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/fixture.h"

namespace qv {
namespace {

using test::open_project;

class Cleanup : public test::QvTest {
protected:
    void SetUp() override {
        QvTest::SetUp();
        sp.opt1 = 1.0;
        sp.opt2 = 0.5;
    }
    void TearDown() override {
        set_newtask_limit(std::nullopt);
        QvTest::TearDown();
    }
    void open(const std::vector<test::taskdef>& tasks) {
        open_project(tasks);
        setmaxtasks();
    }
    // Dates of a task, set directly.
    static void dates(int i, int sdate, int edate, int dur) {
        t[i]->sdate = int16_t(sdate), t[i]->edate = int16_t(edate), t[i]->dur = int16_t(dur);
    }
    // Gives task i estimates whose optimum is opt days (with opt1 1 and opt2 0.5: D = opt^2).
    static void estimates(int i, int opt) {
        t[i]->res[0] = {1, 0, opt * opt * 12, 0};
    }
};

TEST_F(Cleanup, LevelGapsGetFillers) {
    struct Case {
        std::vector<test::taskdef> tasks;
        std::vector<int> levels;  // after the check, tasks 1 on
        int fillers;              // inserted as tasks 2 on
    } cases[] = {
        {{{1, 'S'}, {3}}, {1, 2, 3}, 1},
        {{{1, 'S'}, {4}}, {1, 2, 3, 4}, 2},
        {{{1, 'S'}, {2}, {1}}, {1, 2, 1}, 0},
    };
    for (const Case& c : cases) {
        open(c.tasks);
        set_text(t[1]->cat, "hardware");
        int next = p.nextchrg;
        cleanup(0);
        ASSERT_EQ(p.ntasks, int(c.levels.size()) + 1);
        for (std::size_t i = 0; i < c.levels.size(); ++i) EXPECT_EQ(t[i + 1]->level, c.levels[i]) << i;
        for (int i = 2; i < 2 + c.fillers; ++i) {
            EXPECT_EQ(text_of(t[i]->name), "@@@@@@@@@@@@@@@@@@@@");
            EXPECT_EQ(text_of(t[i]->cat), "hardware");
            EXPECT_EQ(t[i]->type, 'S');
            EXPECT_EQ(+t[i]->chrg, next++);
        }
        EXPECT_EQ(+p.nextchrg, next);
        EXPECT_EQ(t[p.ntasks]->level, 0) << "a spare record stands behind the last task";
    }
    EXPECT_EQ(text_of(t[3]->wbs), "1.") << "renumbered";
    open({{1}, {3}});
    cleanup(0);
    EXPECT_EQ(text_of(t[2]->wbs), "0.0.");
    EXPECT_EQ(text_of(t[3]->wbs), "0.0.0.");
}

// Charge numbers end at 65534: with the counter at 65535, as a file may leave it, fillers take
// the lowest numbers no task holds and the counter stays; below it they count up to 65534.
TEST_F(Cleanup, FillersOnceTheChargeNumbersRunOut) {
    struct Case {
        int16_t nextchrg;
        int16_t first, second, next;  // the fillers' numbers, then the counter
    } cases[] = {{-1, 4, 5, -1}, {-2, -2, 4, -1}, {-3, -3, -2, -1}};
    for (const Case& c : cases) {
        open({{1}, {4}, {1}});  // tasks 1-3 hold 1-3; task 2 two levels too deep
        p.nextchrg = c.nextchrg;
        cleanup(0);
        ASSERT_EQ(+p.ntasks, 6);
        EXPECT_EQ(+t[2]->chrg, c.first) << c.nextchrg;
        EXPECT_EQ(+t[3]->chrg, c.second) << c.nextchrg;
        EXPECT_EQ(+p.nextchrg, c.next) << c.nextchrg;
    }
}

// Several gaps in one table: their fillers in table order, charge numbers in that order too,
// each gap's fillers like the task above the gap, every WBS number renumbered.
TEST_F(Cleanup, FillersForEveryGapInTableOrder) {
    open({{1, 'S'}, {3}, {1}, {4}, {2, 'S'}, {4}});  // charge numbers 1-6
    set_text(t[1]->cat, "hardware");
    set_text(t[3]->cat, "training");
    set_text(t[5]->cat, "support");
    cleanup(0);
    struct Row {
        int level, chrg;
        const char* wbs;
        const char* cat;  // of a filler
        char type;
    } rows[] = {
        {1, 1, "0.", nullptr, 0},          {2, 7, "0.0.", "hardware", 'S'},  {3, 2, "0.0.0.", nullptr, 0},
        {1, 3, "1.", nullptr, 0},          {2, 8, "1.0.", "training", 'L'},  {3, 9, "1.0.0.", "training", 'L'},
        {4, 4, "1.0.0.0.", nullptr, 0},    {2, 5, "1.1.", nullptr, 0},       {3, 10, "1.1.0.", "support", 'S'},
        {4, 6, "1.1.0.0.", nullptr, 0},
    };
    ASSERT_EQ(p.ntasks, int(std::size(rows)) + 1);
    for (int i = 1; i < p.ntasks; ++i) {
        const Row& r = rows[i - 1];
        EXPECT_EQ(t[i]->level, r.level) << i;
        EXPECT_EQ(+t[i]->chrg, r.chrg) << i;
        EXPECT_EQ(text_of(t[i]->wbs), std::string_view(r.wbs)) << i;
        if (!r.cat) continue;
        EXPECT_EQ(text_of(t[i]->name), "@@@@@@@@@@@@@@@@@@@@") << i;
        EXPECT_EQ(text_of(t[i]->cat), std::string_view(r.cat)) << i;
        EXPECT_EQ(t[i]->type, r.type) << i;
    }
    EXPECT_EQ(+p.nextchrg, 11);
    ASSERT_NE(t[p.ntasks], nullptr);
    EXPECT_EQ(t[p.ntasks]->level, 0);
}

// Room for two of the three fillers: the first gap gets its one, the second the first of its
// two, and the check ends there.
TEST_F(Cleanup, TableFilledByFillersStopsTheCheck) {
    open({{1}, {3}, {1}, {4}});
    t[1]->cost = 100;
    p.maxtasks = int16_t(p.ntasks + 2);
    keys({K_ENTER});
    cleanup(0);
    EXPECT_EQ(term.text(1, 1, 15), "Too many tasks.");
    ASSERT_EQ(+p.ntasks, 7);
    const int levels[] = {1, 2, 3, 1, 2, 4};
    for (int i = 1; i < 7; ++i) EXPECT_EQ(t[i]->level, levels[i - 1]) << i;
    EXPECT_EQ(text_of(t[5]->wbs), "1.0.");
    ASSERT_NE(t[p.ntasks], nullptr) << "the spare record stays";
    EXPECT_EQ(t[p.ntasks]->level, 0);
    EXPECT_EQ(+t[0]->cost, 0) << "the later passes did not run";
}

// Memory runs out as the spare record behind a filler is allocated: the fillers inserted so far
// stay, numbered, the table is left without a spare, and the later passes do not run.
TEST_F(Cleanup, OutOfMemoryKeepsTheFillersAndStopsTheCheck) {
    struct Case {
        int records;      // newtask gives this many, then runs out
        bool spare;       // the table has its spare record
        int fillers;      // of the two the gap calls for
    } cases[] = {
        {0, true, 1},
        {1, true, 2},
        {0, false, 0},
        {1, false, 1},
    };
    for (const Case& c : cases) {
        open({{1}, {4}});
        t[1]->cost = 100;
        if (!c.spare) {
            delete t[p.ntasks];
            t[p.ntasks] = nullptr;
        }
        set_newtask_limit(c.records);
        keys({K_ENTER});
        cleanup(0);
        set_newtask_limit(std::nullopt);
        const std::string why = std::to_string(c.records) + (c.spare ? " with a spare" : " without");
        EXPECT_EQ(term.text(1, 1, 14), "Out of memory.") << why;
        ASSERT_EQ(+p.ntasks, 3 + c.fillers) << why;
        EXPECT_EQ(t[p.ntasks], nullptr) << why;
        for (int f = 0; f < c.fillers; ++f) {
            EXPECT_EQ(t[2 + f]->level, 2 + f) << why;
            EXPECT_EQ(text_of(t[2 + f]->name), "@@@@@@@@@@@@@@@@@@@@") << why;
        }
        EXPECT_EQ(t[2 + c.fillers]->level, 4) << why;
        const std::string_view wbs[] = {"0.0.", "0.0.0."};
        for (int f = 0; f < c.fillers; ++f) EXPECT_EQ(text_of(t[2 + f]->wbs), wbs[f]) << why;
        EXPECT_EQ(+t[0]->cost, 0) << why << ": the later passes did not run";
    }
}

TEST_F(Cleanup, FullTableStopsTheCheck) {
    open({{1}, {3}});
    t[1]->cost = 100;
    p.maxtasks = p.ntasks;
    keys({K_ENTER});
    cleanup(0);
    EXPECT_EQ(term.text(1, 1, 15), "Too many tasks.");
    EXPECT_EQ(+p.ntasks, 3);
    EXPECT_EQ(+t[0]->cost, 0) << "the later passes did not run";
}

TEST_F(Cleanup, ProgressBoxAbove300Tasks) {
    for (int n : {299, 300}) {  // 300 and 301 tasks with task 0
        open(test::sample_outline(n));
        term.shows = 0;
        cleanup(0);
        if (n == 299) {
            EXPECT_EQ(term.shows, 0) << "no progress box at 300 tasks";
        } else {
            EXPECT_GT(term.shows, 0);
            EXPECT_EQ(term.text(16, 29, 19), "Checking risk data.");
            EXPECT_EQ(term.text(11, 29, 22), "Checking WBS hierarchy");
            EXPECT_EQ(test::cell_char(10, 20), 0) << "the screen under the box is restored";
        }
    }
}

// Each screen runs its own passes: the box shows the text of those that ran, on their rows.
TEST_F(Cleanup, ProgressTextsOfThePassesEachScreenRuns) {
    const char* texts[] = {"Checking WBS hierarchy", "Checking cost data.", "Checking resource data.",
                           "Checking dependency data.", "Checking schedule data.", "Checking risk data."};
    const std::string by_screen[] = {"123456", " 23 56", "     6", "     6", "    56"};
    for (int screen = 0; screen < 5; ++screen) {
        open(test::sample_outline(300));
        clear();
        cleanup(screen);
        std::string shown;
        for (int pass = 0; pass < 6; ++pass) {
            const std::string row = term.text(11 + pass, 29, 25);
            const bool written = row.find_first_not_of(' ') != std::string::npos;
            if (written) {
                EXPECT_EQ(row.substr(0, std::strlen(texts[pass])), texts[pass]) << screen;
            }
            shown += written ? char('1' + pass) : ' ';
        }
        EXPECT_EQ(shown, by_screen[screen]) << "screen " << screen;
    }
}

TEST_F(Cleanup, TotalsAndResourceSums) {
    open({{1}, {2}, {2}, {1}});
    t[1]->cost = 999;  // a parent's own figures are replaced by nothing: only level 1 counts
    t[2]->cost = 10, t[3]->cost = 20, t[4]->cost = 300;
    t[1]->res[1] = {2, 5, 5, 5};
    t[2]->res[0] = {1, 1, 2, 3};
    t[3]->res[0] = {2, 10, 20, 30};
    t[4]->dcharged = 7, t[4]->hworked = 8, t[4]->hbilled = 9, t[4]->price = 11;
    cleanup(1);
    EXPECT_EQ(+t[0]->cost, 999 + 300);
    EXPECT_EQ(+t[0]->dcharged, 7);
    EXPECT_EQ(+t[0]->hworked, 8);
    EXPECT_EQ(+t[0]->hbilled, 9);
    EXPECT_EQ(+t[0]->price, 11);
    EXPECT_EQ(t[1]->res[1].emp, 0) << "a parent loses its own estimates";
    EXPECT_EQ(+t[1]->res[0].low, 11);
    EXPECT_EQ(+t[1]->res[0].exp, 22);
    EXPECT_EQ(+t[1]->res[0].high, 33);
    EXPECT_EQ(+t[2]->res[0].exp, 2) << "leaves keep theirs";
}

TEST_F(Cleanup, TotalsOfCostWithPenaltyAndBurdenedCost) {
    open({{1}, {2}, {1}});
    t[0]->ncost = 5, t[0]->bcost = 6;  // stale totals are replaced
    t[1]->ncost = 100, t[1]->bcost = 1000;
    t[2]->ncost = 7, t[2]->bcost = 70;  // below level 1: already in its parent's figures
    t[3]->ncost = 20, t[3]->bcost = 200;
    cleanup(1);
    EXPECT_EQ(+t[0]->ncost, 120);
    EXPECT_EQ(+t[0]->bcost, 1200);
}

// Costs typed up to the field's limit: the totals wrap in 32 bits as the roll-ups of the cost
// screen do, instead of overflowing.
TEST_F(Cleanup, TotalsBeyondThirtyTwoBitsWrapLikeTheRollUps) {
    open({{1}, {1}});
    for (int i : {1, 2}) t[i]->cost = t[i]->price = t[i]->dcharged = INT32_MAX;
    cleanup(1);
    EXPECT_EQ(+t[0]->cost, -2);
    EXPECT_EQ(+t[0]->price, -2);
    EXPECT_EQ(+t[0]->dcharged, -2);
}

TEST_F(Cleanup, LinkTargetsFollowTheirChargeNumbers) {
    open({{1}, {1}, {1}});
    t[3]->dep[0].predchrg = t[1]->chrg;
    t[3]->dep[0].pred = 2;
    t[3]->dep[1].predchrg = 77;  // a deleted predecessor
    t[3]->dep[1].pred = 1;
    t[3]->dep[2] = {-1, 2, 9, 100};  // a free slot names no task, whatever its hint
    t[0]->dep[0] = {t[2]->chrg, 3, 9, 100};  // only a file puts links on the project row
    cleanup(0);
    EXPECT_EQ(+t[3]->dep[0].pred, 1);
    EXPECT_EQ(+t[3]->dep[1].pred, -1);
    EXPECT_EQ(+t[3]->dep[1].predchrg, 77) << "the link itself stays";
    EXPECT_EQ(+t[3]->dep[2].pred, -1);
    EXPECT_EQ(+t[0]->dep[0].pred, 2);
}

// Deletes task a as the WBS screen does: the tasks after it, the spare record's included, move
// down one slot; the links keep their hints.
void delete_slot(int a) {
    delete t[a];
    for (int j = a; j < p.ntasks; ++j) t[j] = t[j + 1];
    t[p.ntasks] = nullptr;
    --p.ntasks;
}

TEST_F(Cleanup, LinksStayOnTheirPredecessorsAfterADeletion) {
    open(std::vector<test::taskdef>(6, {1}));  // tasks 1-6 with charge numbers 1-6
    auto link = [](int task, int slot, int pred) { t[task]->dep[slot] = {t[pred]->chrg, int16_t(pred), 9, 100}; };
    link(6, 0, 4);
    link(6, 1, 2);
    link(6, 2, 3);
    link(6, 3, 0);
    t[6]->dep[3].pred = 6;  // a hint left on the last task, whose slot the spare record takes
    link(5, 0, 6);
    link(2, 0, 1);
    delete_slot(3);  // tasks 4-6 are now 3-5
    cleanup(0);
    struct Case {
        int task, slot, pred;
        const char* what;
    } cases[] = {
        {5, 0, 3, "a predecessor after the deleted task moves down with it"},
        {5, 1, 2, "one before it stays"},
        {5, 2, -1, "the deleted task"},
        {5, 3, 0, "the project row, not the spare record (charge number 0 too)"},
        {4, 0, 5, "a predecessor after its successor"},
        {2, 0, 1, "a link before the deletion"},
    };
    for (const Case& c : cases) EXPECT_EQ(+t[c.task]->dep[c.slot].pred, c.pred) << c.what;
    EXPECT_EQ(+t[5]->dep[2].predchrg, 3) << "the link to the deleted task stays";
}

TEST_F(Cleanup, ScheduleFitsTasksInsideTheirParents) {
    struct Case {
        const char* what;
        char type;
        int child[3];       // sdate, edate, dur of task 2 before
        int child_after[2]; // sdate, edate of task 2 after
        int parent_after[2];
    } cases[] = {
        {"labor task ending late is pulled back", 'L', {8, 13, 5}, {5, 10}, {2, 10}},
        {"standard product ending late extends its parent", 'S', {8, 13, 5}, {8, 13}, {2, 13}},
        {"labor task starting early moves to the parent's start", 'L', {0, 4, 4}, {2, 6}, {2, 10}},
        {"standard product starting early moves the parent's start", 'S', {0, 4, 4}, {0, 4}, {0, 10}},
        {"labor task moved to the start stretches its parent", 'L', {0, 9, 9}, {2, 11}, {2, 11}},
    };
    for (const Case& c : cases) {
        open({{1}, {2, c.type}});
        dates(1, 2, 10, 8);
        dates(2, c.child[0], c.child[1], c.child[2]);
        cleanup(4);
        EXPECT_EQ(+t[2]->sdate, c.child_after[0]) << c.what;
        EXPECT_EQ(+t[2]->edate, c.child_after[1]) << c.what;
        EXPECT_EQ(+t[1]->sdate, c.parent_after[0]) << c.what;
        EXPECT_EQ(+t[1]->edate, c.parent_after[1]) << c.what;
    }
}

TEST_F(Cleanup, ScheduleDurationsAndProjectEnd) {
    open({{1}, {1}});
    estimates(1, 6);
    estimates(2, 6);
    dates(1, 0, 1, 1);
    dates(2, 30, 32, 2);
    cleanup(4);
    EXPECT_EQ(+t[1]->dur, 6) << "an unscheduled task gets its optimum";
    EXPECT_EQ(+t[1]->edate, 6);
    EXPECT_EQ(+t[2]->dur, 2) << "a scheduled one keeps its duration";
    EXPECT_EQ(+t[0]->sdate, 0);
    EXPECT_EQ(+t[0]->edate, 32) << "the project end grows to the last level-1 end";
    EXPECT_EQ(+t[0]->dur, 1);
}

// End days are held at the last day the day fields take instead of wrapping.
TEST_F(Cleanup, ScheduleEndsStopAtTheLastDay) {
    sp.opt2 = 1.0;  // the optimum is the nominal days: 48 hours of PERT sum a day
    open({{1}, {1}, {2}});
    t[1]->res[0] = {1, 0, 16960 * 12, 0};
    dates(1, 20000, 20001, 1);  // unscheduled: it gets its optimum of 16960 days
    dates(2, 31000, 32000, 1000);
    dates(3, 0, 5000, 5000);   // starts before its parent: moved to the parent's start
    cleanup(4);
    EXPECT_EQ(+t[1]->dur, 16960);
    EXPECT_EQ(+t[1]->edate, 32000) << "not 20000 + 16960 wrapped to -28576";
    EXPECT_EQ(+t[0]->edate, 32000);
    EXPECT_EQ(+t[3]->sdate, 31000);
    EXPECT_EQ(+t[3]->edate, 32000) << "not 31000 + 5000 wrapped";
    EXPECT_EQ(+t[2]->edate, 32000);
}

TEST_F(Cleanup, NetworkRiskOnlyFromTheDependencyScreen) {
    open({{1}, {1}, {1}, {1}});
    auto link = [](int task, int slot, int pred) {
        t[task]->dep[slot].predchrg = t[pred]->chrg;
        t[task]->dep[slot].pred = int16_t(pred);
    };
    link(4, 0, 1), link(4, 1, 2), link(4, 2, 3);
    link(3, 0, 1);
    for (int i = 1; i <= 4; ++i) t[i]->trisk = 50;
    cleanup(2);
    EXPECT_EQ(t[4]->nlof, 37) << "three predecessors";
    EXPECT_EQ(t[1]->ncof, 21) << "predecessor of two others";
    EXPECT_EQ(t[2]->ncof, 11);
    EXPECT_EQ(t[2]->nrisk, (11 + 1) / 2);
    EXPECT_EQ(t[4]->crisk, (t[4]->nrisk + t[4]->trisk + t[4]->srisk) / 3);

    // Predecessor of ten others: the consequence stops at 99.
    std::vector<test::taskdef> many(12, {1});
    open(many);
    for (int i = 2; i <= 12; ++i) link(i, 0, 1);
    cleanup(2);
    EXPECT_EQ(t[1]->ncof, 99);

    // The risk screen keeps the stored likelihood and consequence.
    t[5]->nlof = 20, t[5]->ncof = 21, t[5]->trisk = 50;
    estimates(5, 6);
    dates(5, 0, 6, 6);  // scheduled at its optimum: schedule risk 50
    cleanup(3);
    EXPECT_EQ(t[5]->nlof, 20);
    EXPECT_EQ(t[5]->ncof, 21);
    EXPECT_EQ(t[5]->srisk, 50);
    EXPECT_EQ(t[5]->nrisk, 20);
    EXPECT_EQ(t[5]->crisk, 40);
}

// The risk summary divides in integers, truncating, and lowers a consequence above 99 first.
TEST_F(Cleanup, RiskSummaryTruncates) {
    struct Case {
        int nlof, ncof, trisk;
        int ncof_after, nrisk, crisk;
    } cases[] = {
        {37, 10, 51, 10, 23, 41},  // 47 / 2 and 124 / 3
        {2, 1, 49, 1, 1, 33},      // 3 / 2 and 100 / 3
        {1, 150, 50, 99, 50, 50},
    };
    for (const Case& c : cases) {
        open({{1}});
        estimates(1, 6);
        dates(1, 0, 6, 6);  // scheduled at its optimum: schedule risk 50
        t[1]->nlof = uint8_t(c.nlof), t[1]->ncof = uint8_t(c.ncof), t[1]->trisk = uint8_t(c.trisk);
        cleanup(3);
        ASSERT_EQ(t[1]->srisk, 50);
        EXPECT_EQ(t[1]->ncof, c.ncof_after) << c.nlof << ", " << c.ncof;
        EXPECT_EQ(t[1]->nrisk, c.nrisk) << c.nlof << ", " << c.ncof;
        EXPECT_EQ(t[1]->crisk, c.crisk) << c.nlof << ", " << c.ncof;
    }
}

TEST_F(Cleanup, PenaltyAndScheduleRiskOnEveryScreen) {
    open({{1}});
    p.esttype = 'o';
    estimates(1, 6);
    for (int screen = 0; screen < 5; ++screen) {
        dates(1, 0, 3, 3);
        t[1]->penalty = 1.0;
        t[1]->srisk = 0;
        cleanup(screen);
        EXPECT_EQ(+t[1]->penalty, calcpen(*t[1])) << screen;
        EXPECT_GT(+t[1]->penalty, 1.0) << screen;
        EXPECT_GE(t[1]->srisk, 1) << screen;
    }
    EXPECT_EQ(+d.flag1, -1);
    EXPECT_EQ(+d.flag2, -1);
}

}  // namespace
}  // namespace qv
