// The consistency check: the passes each screen runs, fillers for level gaps, totals, resource
// sums, link targets, the schedule fit and the risk figures.
#include "model/colours.h"
#include "model/cleanup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
    cleanup(0);
    EXPECT_EQ(+t[3]->dep[0].pred, 1);
    EXPECT_EQ(+t[3]->dep[1].pred, -1);
    EXPECT_EQ(+t[3]->dep[1].predchrg, 77) << "the link itself stays";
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
