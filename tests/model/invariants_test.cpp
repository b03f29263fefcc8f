// The invariants check: a sound project passes, and each small broken state is caught and named.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/cost_model.h"
#include "model/globals.h"
#include "model/invariants.h"
#include "model/outline.h"
#include "model/project.h"
#include "support/builders.h"
#include "support/fixture.h"

namespace qv {
namespace {

class Invariants : public test::QvTest {
protected:
    // Project, A, A1, A2, B, C on levels 0, 1, 2, 2, 1, 1; charges posted on A1 and A2 and
    // rolled up; a link from B to A1.
    void open() {
        test::open_project({{1, 'L', "A"}, {2, 'L', "A1"}, {2, 'L', "A2"}, {1, 'L', "B"}, {1, 'L', "C"}});
        setmaxtasks();
        t[2]->dcharged = 100;
        t[2]->hbilled = 30;
        t[3]->dcharged = 50;
        t[4]->dep[0] = {t[2]->chrg, 2, 9, 100};
        rollup();
    }
};

TEST_F(Invariants, ASoundProjectPasses) {
    struct Case {
        const char* what;
        std::function<void()> setup;
    } cases[] = {
        {"as built", [] {}},
        {"no project", [] { freetasks(); }},
        {"a task below the view level on the top row, as go-to leaves it",
         [] {
             d.view = 1;
             for (int r = 0; r < 17; ++r) d.row[r] = -1;
             d.row[0] = 3, d.row[1] = 4, d.row[2] = 5;
         }},
        {"the last task below the view level on the lowest row, as Page Down leaves it",
         [] {
             t[5]->level = 2;
             renumber(0);
             d.view = 1;
             for (int r = 0; r < 17; ++r) d.row[r] = -1;
             d.row[0] = 0, d.row[1] = 1, d.row[2] = 4, d.row[3] = 5;
             d.crow = 3;
         }},
        {"a split screen, the lower window active",
         [] {
             d.wtop = 9;
             d.row[8] = 1400;  // the divider row belongs to neither window
             for (int r = 9; r <= 16; ++r) d.row[r] = static_cast<int16_t>(r - 9 <= 5 ? r - 9 : -1);
             d.crow = 10;
         }},
        {"a flagged range", [] { d.flag1 = 2, d.flag2 = 4; }},
        {"stale charges inside a level gap, which the roll-up does not reach",
         [] {
             t[2]->level = 3;  // A1 and A2 two levels below A until the check fills the gap
             t[3]->level = 4;
             renumber(0);
             rollup();
             t[2]->dcharged = 7;
         }},
    };
    for (const Case& c : cases) {
        open();
        c.setup();
        EXPECT_EQ(check_invariants(), "") << c.what;
    }
}

TEST_F(Invariants, EachBrokenStateIsCaught) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* named;               // a part of the description
        std::function<void()> undo = {};  // what the fixture must not free twice
    };
    task* kept = nullptr;
    const Case cases[] = {
        {"count above the capacity", [] { p.maxtasks = 5; }, "above the capacity"},
        {"capacity past the table", [] { p.maxtasks = 1500; }, "capacity 1500"},
        {"no spare record", [] { delete t[6]; t[6] = nullptr; }, "no spare record"},
        {"a record past the spare", [] { t[7] = newtask(); }, "past the spare"},
        {"one record in two slots", [&] { kept = t[3], t[3] = t[2]; }, "two slots hold the same record",
         [&] { t[3] = kept; }},
        {"task 0 below the root", [] { t[0]->level = 1; }, "task 0 on level 1"},
        {"a task on level 0", [] { t[5]->level = 0; }, "task 5 on level 0"},
        {"a task on level 10", [] { t[5]->level = 10; }, "task 5 on level 10"},
        {"a repeated charge number", [] { t[5]->chrg = t[1]->chrg; }, "repeats charge number"},
        {"the next charge number in use", [] { p.nextchrg = 5; }, "not below the next one"},
        {"a charge number past the next one, compared unsigned", [] { t[5]->chrg = -2; },
         "charge number 65534"},
        {"a link hint on the spare record", [] { t[4]->dep[0].pred = 6; }, "link 0 names task 6"},
        {"a link hint below -1", [] { t[4]->dep[1].pred = -2; }, "link 1 names task -2"},
        {"a stale WBS number", [] { set_text(t[4]->wbs, "2."); }, "task 4 numbered \"2.\", not \"1.\""},
        {"a WBS number on task 0", [] { set_text(t[0]->wbs, "0."); }, "task 0 has a WBS number"},
        {"dollars not rolled up", [] { t[3]->dcharged = 60; }, "task 1 holds 150 dollars"},
        {"hours not rolled up to the root", [] { t[1]->hbilled = 0; }, "task 0 holds"},
        {"a window that is not one", [] { d.wtop = 3; }, "window rows 3-16"},
        {"the cursor outside the window", [] { d.wbot = 7, d.crow = 12; }, "outside the window"},
        {"the cursor on an empty row", [] { d.crow = 9; }, "cursor row 9 shows no task"},
        {"a row past the table", [] { d.row[6] = 6; }, "shows task 6"},
        {"rows out of order", [] { d.row[3] = 1; }, "row 3 shows task 1 after task 2"},
        {"a visible task left out", [] { d.row[3] = 4, d.row[4] = 5, d.row[5] = -1; }, "leave out task 3"},
        {"an empty row before the last task",
         [] { d.row[5] = -1; }, "row 5 is empty, but task 5 follows"},
        {"a task after an empty row", [] { d.row[7] = 3; }, "row 7 shows task 3 after an empty row"},
        {"the other window of a split on no task",
         [] {
             d.wbot = 7;
             for (int r = 9; r <= 16; ++r) d.row[r] = -1;
         },
         "row 9, the top of a window"},
        {"a range that takes task 0", [] { d.flag1 = 0, d.flag2 = 2; }, "flagged range 0-2"},
        {"a range past the table", [] { d.flag1 = 4, d.flag2 = 6; }, "flagged range 4-6"},
        {"a range that runs backwards", [] { d.flag1 = 4, d.flag2 = 3; }, "flagged range 4-3"},
        {"a cursor bar past the row", [] { d.namecol = 60; }, "cursor bar from column 60"},
        {"a record in slot 0 without a project", [] { p.ntasks = 0; }, "slot 0 past the spare"},
    };
    for (const Case& c : cases) {
        open();
        c.damage();
        const std::string broken = check_invariants();
        EXPECT_NE(broken.find(c.named), std::string::npos) << c.what << ": " << broken;
        if (c.undo) c.undo();
    }
}

// Posting shares a charge out below its task in whole dollars (11 dollars posted on A give A1
// and A2 5 each), so a parent may hold more than its children. A loaded project is held to
// every invariant but the roll-up; the rest is still checked.
TEST_F(Invariants, LoadedProjectsNeedNotBeRolledUp) {
    open();
    t[1]->dcharged += 1;
    t[0]->dcharged += 1;
    EXPECT_EQ(check_loaded_invariants(), "");
    EXPECT_NE(check_invariants().find("task 1 holds 151 dollars"), std::string::npos) << check_invariants();
    d.crow = 9;
    EXPECT_NE(check_loaded_invariants().find("cursor row 9 shows no task"), std::string::npos);
}

}  // namespace
}  // namespace qv
