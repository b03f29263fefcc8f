// The undo history on the task table itself: every kind of change a command can make to the
// records, their order, the spare record, the header and the view, undone and redone byte for
// byte; which changes make a step; the bounds on steps and memory.
#include "model/history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/project.h"
#include "model/project_file.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "support/saved.h"
#include "wbs/table.h"

namespace qv {
namespace {

using test::saved_difference;
using test::saved_files;
using test::saved_now;

task* named(const char* name) {
    task* k = newtask();
    set_text(k->name, name);
    return k;
}

class History : public test::QvTest {
protected:
    void SetUp() override {
        QvTest::SetUp();
        test::open_project(test::sample_outline(12));  // tasks 1-12 and the spare, 13
    }
    // One command's changes as a step.
    static void as_step(const std::function<void()>& edit, const char* description = "Edit") {
        begin_step(description);
        edit();
        end_step();
    }
};

TEST_F(History, EveryKindOfTableChangeIsUndoneAndRedoneByteForByte) {
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"a task's bytes", [] { set_text(t[5]->name, "Renamed"); }},
        {"task 0's and the last task's bytes", [] { t[0]->cost = 7; t[12]->pct = 50; }},
        {"the header", [] { p.start = 4242; ++p.nextchrg; }},
        {"the header and the view with a task", [] { set_text(p.manager, "Lee"); d.crow = 3; t[2]->dur = 9; }},
        {"a task inserted after task 0", [] { inserttasks(0, {named("First")}); }},
        {"tasks inserted in the middle", [] { inserttasks(6, {named("A"), named("B"), named("C")}); }},
        {"a task added at the end", [] { inserttasks(12, {named("Last")}); }},
        {"the spare taken as a task and a new spare behind it", [] {
             task* k = t[p.ntasks];
             t[p.ntasks] = nullptr;
             inserttasks(4, {k});
             t[p.ntasks] = newtask();
             set_text(t[p.ntasks]->name, "New spare");
         }},
        {"a task removed", [] { removetasks(7, 7); }},
        {"the first tasks removed", [] { removetasks(1, 5); }},
        {"every task but task 0 removed", [] { removetasks(1, 12); }},
        {"a range moved down", [] { std::rotate(t + 2, t + 5, t + 10); }},
        {"a range moved up and changed", [] { std::rotate(t + 3, t + 9, t + 12); t[3]->level = 1; }},
        {"two tasks swapped", [] { std::swap(t[1], t[12]); }},
        {"a record replaced by another in its slot", [] {
             task* k = named("Replacement");
             delete t[6];
             t[6] = k;
         }},
        {"the spare record lost", [] {
             delete t[p.ntasks];
             t[p.ntasks] = nullptr;
         }},
        {"the spare record's bytes", [] { t[p.ntasks]->level = 4; }},
        {"removed, inserted and moved in one command", [] {
             removetasks(2, 3);
             inserttasks(8, {named("X")});
             std::rotate(t + 1, t + 4, t + 6);
             t[9]->hbilled = 3;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::open_project(test::sample_outline(12));
        p.changed = 0;
        const saved_files before = saved_now();
        as_step(c.edit);
        const saved_files after = saved_now();
        ASSERT_NE(saved_difference(before, after), "") << "the case changes nothing";
        ASSERT_EQ(undo_count(), 1u);

        EXPECT_EQ(undo(false).description, "Edit");
        EXPECT_EQ(saved_difference(before, saved_now()), "");
        EXPECT_EQ(p.changed, 1) << "an undone step counts as a change";
        for (int i = p.ntasks + 1; i < MAXSLOTS; ++i) ASSERT_EQ(t[i], nullptr) << "slot " << i;

        p.changed = 0;
        EXPECT_EQ(redo().description, "Edit");
        EXPECT_EQ(saved_difference(after, saved_now()), "");
        EXPECT_EQ(p.changed, 1);
        for (int i = p.ntasks + 1; i < MAXSLOTS; ++i) ASSERT_EQ(t[i], nullptr) << "slot " << i;

        EXPECT_FALSE(undo(false).description.empty()) << "and back once more";
        EXPECT_EQ(saved_difference(before, saved_now()), "");
    }
}

TEST_F(History, OnlyAChangeOfTheTasksOrTheHeaderMakesAStep) {
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::size_t steps;
    } cases[] = {
        {"nothing", [] {}, 0},
        {"the view alone", [] { d.crow = 4; d.flag1 = d.flag2 = 2; }, 0},
        {"the changed mark alone", [] { p.changed = 1; }, 0},
        {"a byte written with its own value", [] { t[3]->level = t[3]->level; }, 0},
        {"a task", [] { ++t[3]->pct; }, 1},
        {"the header", [] { p.hpw = 35; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_history();
        as_step(c.edit);
        EXPECT_EQ(undo_count(), c.steps);
    }
}

TEST_F(History, ANewStepAfterAnUndoDropsTheStepsThatCouldHaveBeenRedone) {
    as_step([] { t[1]->pct = 1; }, "One");
    as_step([] { t[2]->pct = 2; }, "Two");
    EXPECT_EQ(undo(false).description, "Two");
    EXPECT_EQ(redo_count(), 1u);
    as_step([] { d.crow = 2; }, "View");
    EXPECT_EQ(redo_count(), 1u) << "a command that changed only the view is no step";
    as_step([] { t[3]->pct = 3; }, "Three");
    EXPECT_EQ(redo_count(), 0u);
    EXPECT_EQ(redo().description, "");
    EXPECT_EQ(undo(false).description, "Three");
    EXPECT_EQ(undo(false).description, "One");
    EXPECT_EQ(undo(false).description, "") << "nothing left";
    EXPECT_EQ(+t[2]->pct, 0) << "Two was dropped, never redone";
}

TEST_F(History, UndoingReturnsToTheMomentTheCommandBeganRedoingToTheMomentTheNextBegan) {
    d.crow = 1;
    const saved_files start = saved_now();
    as_step([] { t[1]->pct = 10; d.crow = 5; });
    d.crow = 7;  // moving about between the commands
    set_text(p.fname, "renamed");  // a save under another name
    const saved_files before_second = saved_now();
    as_step([] { t[7]->pct = 20; });
    d.crow = 9;
    const saved_files end = saved_now();

    undo(false);
    EXPECT_EQ(saved_difference(before_second, saved_now()), "");
    undo(false);
    EXPECT_EQ(saved_difference(start, saved_now()), "");
    redo();
    EXPECT_EQ(saved_difference(before_second, saved_now()), "");
    redo();
    EXPECT_EQ(saved_difference(end, saved_now()), "") << "the last redo comes back to where undoing began";
}

TEST_F(History, StepsThatMoveAndChangeTheSameTasksUndoInTurn) {
    std::vector<saved_files> states{saved_now()};
    const std::function<void()> edits[] = {
        [] { inserttasks(3, {named("In")}); },
        [] { std::rotate(t + 1, t + 4, t + 9); },
        [] { set_text(t[4]->name, "Changed"); },
        [] { removetasks(2, 6); },
        [] { task* k = t[p.ntasks]; t[p.ntasks] = nullptr; inserttasks(1, {k}); t[p.ntasks] = newtask(); },
        [] { std::swap(t[1], t[2]); t[2]->pct = 99; },
    };
    for (const auto& edit : edits) {
        as_step(edit);
        states.push_back(saved_now());
    }
    for (std::size_t k = states.size() - 1; k > 0; --k) {
        undo(false);
        ASSERT_EQ(saved_difference(states[k - 1], saved_now()), "") << "after undoing step " << k;
    }
    for (std::size_t k = 1; k < states.size(); ++k) {
        redo();
        ASSERT_EQ(saved_difference(states[k], saved_now()), "") << "after redoing step " << k;
    }
}

TEST_F(History, ANewProjectsFirstStepIsUndoneToNoProjectOnlyWhereAskedFor) {
    freetasks();
    clear_history();
    as_step([] {
        t[0] = newtask();
        t[1] = newtask();
        initproj();
        set_text(t[0]->name, "Apollo");
    }, "New project");
    const saved_files made = saved_now();
    EXPECT_EQ(undo(true).description, "") << "the planning screens keep a project";
    EXPECT_EQ(saved_difference(made, saved_now()), "");
    EXPECT_EQ(undo(false).description, "New project");
    EXPECT_EQ(p.ntasks, 0);
    for (task* k : t) ASSERT_EQ(k, nullptr);
    EXPECT_EQ(redo().description, "New project");
    EXPECT_EQ(saved_difference(made, saved_now()), "");
}

TEST_F(History, RunningOutOfMemoryLeavesTheProjectAsItWas) {
    as_step([] { removetasks(2, 9); }, "Delete");
    const saved_files after = saved_now();
    set_newtask_limit(3);  // eight records wanted
    const stepped s = undo(false);
    set_newtask_limit(std::nullopt);
    EXPECT_TRUE(s.out_of_memory);
    EXPECT_EQ(saved_difference(after, saved_now()), "");
    EXPECT_EQ(undo_count(), 1u);
    EXPECT_EQ(undo(false).description, "Delete") << "with memory again";
    EXPECT_EQ(p.ntasks, 13);
}

TEST_F(History, AChangeMadeOutsideAnyStepLeavesNothingToUndo) {
    as_step([] { t[1]->pct = 1; });
    removetasks(3, 3);  // no command would do this
    const saved_files now = saved_now();
    EXPECT_EQ(undo(false).description, "");
    EXPECT_EQ(undo_count(), 0u);
    EXPECT_EQ(saved_difference(now, saved_now()), "");
}

TEST_F(History, ALoadBeginsAHistoryOfItsOwnAndASaveDoesNot) {
    set_text(p.fname, "kept");
    as_step([] { t[1]->pct = 1; });
    ASSERT_EQ(save_project(), 0);
    EXPECT_EQ(undo_count(), 1u) << "a save keeps the history";
    load_new("kept");
    EXPECT_EQ(undo_count(), 0u);
    as_step([] { t[1]->pct = 2; });
    load_new("missing");
    EXPECT_EQ(p.ntasks, 0);
    EXPECT_EQ(undo_count(), 0u) << "a failed load too";
}

// A 1499-task project: each step costs the records it touched, and the oldest steps go first.
TEST_F(History, StepsAreBoundedInNumberAndMemoryTheOldestDropped) {
    test::open_project(test::sample_outline(MAXTASKS - 1));
    saved_files at_thousand;
    for (int i = 0; i < 2000; ++i) {
        as_step([i] { t[1 + i % (MAXTASKS - 1)]->pct = i + 1; });
        if (i == 999) at_thousand = saved_now();
    }
    EXPECT_EQ(undo_count(), HISTORY_STEPS);
    EXPECT_LE(history_bytes(), HISTORY_BYTES);
    EXPECT_LT(history_bytes(), HISTORY_STEPS * 4 * sizeof(task)) << "two images a step, not the table";
    for (std::size_t k = 0; k < HISTORY_STEPS; ++k) ASSERT_FALSE(undo(false).description.empty());
    EXPECT_EQ(saved_difference(at_thousand, saved_now()), "") << "the first thousand steps were dropped";
    EXPECT_EQ(undo(false).description, "");

    // Steps of a thousand records each reach the memory bound long before the step bound.
    clear_history();
    for (int i = 0; i < 100; ++i)
        as_step([i] {
            for (int j = 1; j <= 1000; ++j) t[j]->pct = i;
        });
    EXPECT_LT(undo_count(), 100u);
    EXPECT_LE(history_bytes(), HISTORY_BYTES);
    EXPECT_GT(history_bytes() + 3 * 1000 * sizeof(task), HISTORY_BYTES) << "no more dropped than needed";
}

}  // namespace
}  // namespace qv
