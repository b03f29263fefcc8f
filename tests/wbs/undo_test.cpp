// Undo and redo on the planning screens: every kind of step (additions, deletions, each form,
// each range operation, shifts, a new project, the check's fillers) taken back and done again
// byte for byte with the screen drawn from what was restored; the keys at the menus and the
// description line; the commands that begin a history of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/file_commands.h"
#include "main/startup.h"
#include "menu/menu.h"
#include "menu/tree.h"
#include "model/globals.h"
#include "model/history.h"
#include "model/invariants.h"
#include "model/project.h"
#include "model/project_file.h"
#include "plan/cost_screen.h"
#include "plan/dep_screen.h"
#include "plan/gantt.h"
#include "plan/risk_screen.h"
#include "plan/schedule_screen.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "support/saved.h"
#include "wbs/navigation.h"
#include "wbs/outline_check.h"
#include "wbs/outline_view.h"
#include "wbs/shell.h"
#include "wbs/wbs_screen.h"

namespace qv {
namespace {

using test::saved_difference;
using test::saved_files;
using test::saved_now;
using test::step;

// The planning screens by number: their menus, and their commands as the shell runs them.
int (*const menus[])(int) = {planwbsmenu, planresmenu, plandepmenu, planriskmenu, planskdmenu};
const planning* const screens[] = {nullptr, &costscreen, &depscreen, &riskscreen, &skdscreen};

bool enter(int screen) { return screen == WBS_SCREEN ? enterwbs() : openscreen(*screens[screen]); }
void command(int screen, int code) {
    if (screen == WBS_SCREEN)
        wbscommand(code);
    else
        runcommand(*screens[screen], code);
}

class Undo : public test::QvTest {
protected:
    // 0 Test project, 1 Design (L, 1), 2 Two (L, 2), 3 Board (L, 2), 4 Cable (S, 2), 5 Test
    // (L, 1), 6 Ship (S, 1); every task of category "hardware", Test after Design.
    void SetUp() override {
        QvTest::SetUp();
        set_gantt_text(gengantt);
        build();
    }
    static void build() {
        test::open_project({{1, 'L', "Design"}, {2, 'L', "Two"}, {2, 'L', "Board"}, {2, 'S', "Cable"},
                            {1, 'L', "Test"}, {1, 'S', "Ship"}});
        for (int i = 1; i < p.ntasks; ++i) set_text(t[i]->cat, "hardware");
        t[5]->dep[0] = {t[1]->chrg, 1, 9, 100};
        p.changed = 0;
        clear_history();  // the history begins with the project as built
    }
    // Empty when rows 3-24 show what entering the screen now would draw; else the first cell
    // that differs. The screen is left as it was.
    static std::string drawn_afresh(int screen) {
        static uint8_t shown[VIDEO_BYTES];
        std::memcpy(shown, video, sizeof shown);
        enter(screen);
        std::string broken;
        for (int at = 3 * COLS * 2; at < VIDEO_BYTES && broken.empty(); ++at)
            if (shown[at] != video[at])
                broken = "row " + std::to_string(at / 2 / COLS) + " column " + std::to_string(at / 2 % COLS);
        std::memcpy(video, shown, sizeof shown);
        return broken;
    }
    // The description line as the screen's menu shows it next.
    std::string described(int screen) {
        term.script.clear();
        EXPECT_THROW(menus[screen](1), test::script_exhausted);
        const std::string line = term.text(2);
        return line.substr(0, line.find_last_not_of(' ') + 1);
    }
};

TEST_F(Undo, EveryKindOfStepIsUndoneAndRedoneWithTheScreenDrawnAgain) {
    struct Case {
        const char* what;
        int screen;
        int cursor;         // the outline row of the cursor (every task shows, row = task)
        int flag1, flag2;   // the range, -1 for none
        std::vector<step> keys;
        int code;
        const char* description;
    };
    const Case cases[] = {
        {"a labor task added", WBS_SCREEN, 1, -1, -1, {K_RIGHT, K_ENTER, "Added", K_F10, K_ESC}, K_INS,
         "Labor-Intensive"},
        {"a standard product added", WBS_SCREEN, 1, -1, -1, {K_ENTER, "Bolt", K_F10, K_ESC}, 1105,
         "Standard-Product"},
        {"a task deleted", WBS_SCREEN, 2, -1, -1, {}, K_DEL, "Delete task Two"},
        {"the task form", WBS_SCREEN, 3, -1, -1, {"Renamed", K_F10}, 1100, "Modify task Board"},
        {"the project form", WBS_SCREEN, 0, -1, -1, {"Apollo", K_F10}, 1100, "Modify task Test project"},
        {"a range moved", WBS_SCREEN, 5, 2, 3, {}, 1108, "Move"},
        {"a range copied", WBS_SCREEN, 5, 2, 3, {}, 1109, "Copy"},
        {"a range deleted", WBS_SCREEN, 1, 2, 3, {'y', K_ENTER}, 1110, "Delete"},
        {"a task file inserted", WBS_SCREEN, 6, -1, -1, {"branch", K_ENTER}, 1111, "Insert"},
        {"a range's levels shifted", WBS_SCREEN, 1, 3, 4, {K_RIGHT, K_F10}, 1120, "Shift"},
        {"the labor form", COST_SCREEN, 5, -1, -1, {"900", K_F10}, 1200, "Modify task Test"},
        {"the product form", COST_SCREEN, 6, -1, -1, {"50", K_F10}, 1200, "Modify task Ship"},
        {"the payment form", COST_SCREEN, 0, -1, -1, {"2", K_F10}, 1200, "Modify task Test project"},
        {"the link form", DEP_SCREEN, 3, -1, -1, {'1', ' ', ' ', ' ', K_F10}, 1300, "Modify task Board"},
        {"a link added", DEP_SCREEN, 2, 5, 5, {}, 1304, "Add-Link"},
        {"a link removed", DEP_SCREEN, 1, 5, 5, {}, 1305, "Remove-Link"},
        {"a task disconnected", DEP_SCREEN, 1, -1, -1, {}, 1306, "Disconnect task Design"},
        {"the risk form", RISK_SCREEN, 5, -1, -1, {'1', '0', K_F10}, 1400, "Modify task Test"},
        {"the project's schedule form", SKD_SCREEN, 0, -1, -1, {K_TAB, "20", K_F10}, 1500,
         "Modify task Test project"},
        {"a labor task's schedule form", SKD_SCREEN, 5, -1, -1, {"20   ", K_F10}, 1500, "Modify task Test"},
        {"a delivery form", SKD_SCREEN, 6, -1, -1, {"25   ", K_F10}, 1500, "Modify task Ship"},
        {"a task shifted", SKD_SCREEN, 5, -1, -1, {K_RIGHT, K_ESC}, 1501, "Shift task Test"},
        {"a range shifted", SKD_SCREEN, 1, 1, 3, {K_RIGHT, K_ESC}, 1505, "Shift"},
        {"the plan scheduled from its links", SKD_SCREEN, 1, -1, -1, {}, K_F9, "Schedule from links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        if (c.code == 1111) {
            std::string file(version);
            for (int i : {2, 3}) file.append(image(*t[i]));
            test::write_bytes("branch.act", file);
        }
        d.crow = static_cast<uint8_t>(c.cursor);
        d.flag1 = static_cast<int16_t>(c.flag1);
        d.flag2 = static_cast<int16_t>(c.flag2);
        ASSERT_TRUE(enter(c.screen));
        const saved_files before = saved_now();
        script(c.keys);
        command(c.screen, c.code);
        EXPECT_TRUE(term.script.empty()) << "the command took every key";
        const saved_files after = saved_now();
        ASSERT_NE(saved_difference(before, after), "") << "the command changed the project";
        ASSERT_EQ(undo_count(), 1u);

        command(c.screen, UNDO);
        EXPECT_EQ(saved_difference(before, saved_now()), "");
        EXPECT_EQ(check_invariants(), "");
        EXPECT_EQ(drawn_afresh(c.screen), "");
        EXPECT_EQ(described(c.screen), std::string("Undone: ") + c.description + ".");

        command(c.screen, REDO);
        EXPECT_EQ(saved_difference(after, saved_now()), "");
        EXPECT_EQ(check_invariants(), "");
        EXPECT_EQ(drawn_afresh(c.screen), "");
        EXPECT_EQ(described(c.screen), std::string("Redone: ") + c.description + ".");
    }
}

TEST_F(Undo, TheChecksFillersOnLeavingAScreenAreAStep) {
    test::open_project({{1, 'L', "Top"}, {3, 'L', "Deep"}});  // a gap of one level
    ASSERT_TRUE(enterwbs());
    const saved_files before = saved_now();
    leaveplan(WBS_SCREEN);
    ASSERT_EQ(p.ntasks, 4) << "a filler between Top and Deep";
    const saved_files after = saved_now();

    ASSERT_TRUE(step_history(UNDO, true));
    EXPECT_EQ(saved_difference(before, saved_now()), "");
    EXPECT_EQ(described(WBS_SCREEN), "Undone: Check.");
    ASSERT_TRUE(step_history(REDO, true));
    EXPECT_EQ(saved_difference(after, saved_now()), "");
}

TEST_F(Undo, ANewProjectBeginsItsOwnHistoryAndIsUndoneOnlyAtTheMainMenu) {
    set_text(t[1]->name, "Old");
    leaveplan(WBS_SCREEN);  // a step of the old project's history, if the check changes anything
    freetasks();
    const saved_files none = saved_now();
    script({"Apollo", K_F10});
    ASSERT_TRUE(enterwbs());
    const saved_files made = saved_now();
    EXPECT_EQ(undo_count(), 1u) << "the project's making alone";

    wbscommand(UNDO);
    EXPECT_EQ(described(WBS_SCREEN), "Nothing to undo.") << "a planning screen always shows a project";
    EXPECT_EQ(saved_difference(made, saved_now()), "");

    dispatch(UNDO);
    EXPECT_EQ(p.ntasks, 0);
    EXPECT_EQ(saved_difference(none, saved_now()), "");
    EXPECT_EQ(check_loaded_invariants(), "");
    dispatch(REDO);
    EXPECT_EQ(saved_difference(made, saved_now()), "");
    EXPECT_EQ(described(WBS_SCREEN), "Redone: New project.");
}

// Through the menus as a person presses the keys: the line says what was done until the next
// key, the highlight stays, and the screen shows the project as it now is.
TEST_F(Undo, CtrlZAndCtrlYAtTheMenuSayWhatTheyDidUntilTheNextKey) {
    struct Case {
        std::vector<int> keys;  // after Delete on Two and Right to Modify
        const char* line;
        bool two_shown;
    } cases[] = {
        {{K_CTRL_Z}, "Undone: Delete task Two.", true},
        {{K_CTRL_Z, K_CTRL_Y}, "Redone: Delete task Two.", false},
        {{K_CTRL_Z, K_CTRL_Y, K_CTRL_Y}, "Nothing to redo.", false},
        {{K_CTRL_Z, K_CTRL_Z}, "Nothing to undo.", true},
        {{K_CTRL_Z, K_RIGHT}, "Delete highlighted task in WBS.", true},
        {{K_CTRL_Y}, "Nothing to redo.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        build();
        d.crow = 2;
        setmaxtasks();  // as the screen's opening computes it, before the command begins
        const saved_files before = saved_now();
        term.script = {K_DEL, K_RIGHT};
        term.script.insert(term.script.end(), c.keys.begin(), c.keys.end());
        EXPECT_THROW(planwbs(), test::script_exhausted);
        const std::string line = term.text(2);
        EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), c.line);
        EXPECT_EQ(term.text(8).find("Two") != std::string::npos, c.two_shown) << term.text(8);
        if (c.two_shown) {
            EXPECT_EQ(saved_difference(before, saved_now()), "");
        }
        const int highlighted = c.keys.back() == K_RIGHT ? 13 : 5;  // Delete, or still Modify
        EXPECT_EQ(test::cell_attr(0, highlighted), revattr(s.scolor));
    }
}

// A step made on one screen is undone from another, which draws itself from what came back.
TEST_F(Undo, AStepOfTheWbsScreenIsUndoneFromTheScheduleScreen) {
    d.crow = 2;
    setmaxtasks();
    const saved_files before = saved_now();
    script({K_DEL, 'q'});
    planwbs();
    ASSERT_EQ(p.ntasks, 6);
    std::vector<int> keys(undo_count(), K_CTRL_Z);  // the deletion, and the check's changes if any
    term.script.assign(keys.begin(), keys.end());
    EXPECT_THROW(planskd(), test::script_exhausted);
    EXPECT_EQ(saved_difference(before, saved_now()), "");
    EXPECT_EQ(term.text(2, 0, 24), "Undone: Delete task Two.");
    EXPECT_NE(term.text(8).find("Two"), std::string::npos);
    EXPECT_EQ(drawn_afresh(SKD_SCREEN), "");
}

// The view comes back with the step: here a split the user cleared after the command.
TEST_F(Undo, AnUndoneStepBringsBackTheSplitItWasMadeInWithTheLineBetweenTheWindows) {
    ASSERT_TRUE(enterwbs());
    d.crow = 2;
    wbscommand(1117);  // Split: the cursor in the upper window
    const saved_files before = saved_now();
    wbscommand(K_DEL);
    wbscommand(1118);  // Clear
    ASSERT_FALSE(is_split());
    wbscommand(UNDO);
    EXPECT_EQ(saved_difference(before, saved_now()), "");
    ASSERT_TRUE(is_split());
    EXPECT_EQ(test::stale_rows(WBS_SCREEN), "") << "both windows drawn";
    EXPECT_EQ(test::row_bytes(14, 10, 20), std::string(20, '\xcd')) << "the line between them";
}

// A form, a prompt or a message box takes the keys as it always has: nothing is undone there.
TEST_F(Undo, InsideAFormAPromptOrAMessageBoxNothingIsUndone) {
    struct Case {
        const char* what;
        int cursor;
        int flag1, flag2;
        std::vector<step> keys;
        int code;
        std::size_t steps;  // after the command
    } cases[] = {
        {"the task form", 3, -1, -1, {K_CTRL_Z, "Renamed", K_CTRL_Y, K_F10}, 1100, 2},
        {"the range deletion's question", 1, 2, 3, {K_CTRL_Z, 'y', K_ENTER}, 1110, 2},
        {"a message box closes as with any key", 0, -1, -1, {K_CTRL_Z}, K_DEL, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        ASSERT_TRUE(enterwbs());
        script({"Sketch", K_F10});
        d.crow = 1;
        wbscommand(1100);  // one step already made
        ASSERT_EQ(undo_count(), 1u);
        d.crow = static_cast<uint8_t>(c.cursor);
        d.flag1 = static_cast<int16_t>(c.flag1);
        d.flag2 = static_cast<int16_t>(c.flag2);
        script(c.keys);
        wbscommand(c.code);
        EXPECT_TRUE(term.script.empty());
        EXPECT_EQ(undo_count(), c.steps);
        EXPECT_EQ(std::string(text_of(t[1]->name)), "Sketch");
    }
    EXPECT_EQ(std::string(text_of(t[3]->name)), "Board") << "the last case renamed nothing";
}

// Recall, a failed load and Purge begin a new history; Save keeps it.
TEST_F(Undo, TheFileCommandsThatReplaceOrPurgeTheProjectBeginANewHistory) {
    struct Case {
        const char* what;
        bool files;  // the project's files are there
        void (*command)();
        std::vector<step> keys;
        std::size_t steps;
    } cases[] = {
        {"Save", false, save, {"plan", K_ENTER}, 1},
        {"Save over the files", true, save, {"plan", K_ENTER, 'y', K_ENTER}, 1},
        {"Recall", true, restore, {"plan", K_ENTER}, 0},
        {"Recall left with Esc", true, restore, {K_ESC}, 1},
        {"a failed Recall", true, restore, {"nothing", K_ENTER, K_ENTER}, 0},
        {"Purge", true, purge, {"plan", K_ENTER, 'y', K_ENTER}, 0},
        {"Purge left with Esc", true, purge, {K_ESC}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        set_text(p.fname, "plan");
        if (c.files) {
            ASSERT_EQ(save_project(), 0);
        } else {
            purge_project();
        }
        begin_step("Edit");
        t[1]->pct = 5;
        end_step();
        script(c.keys);
        c.command();
        EXPECT_TRUE(term.script.empty());
        EXPECT_EQ(undo_count(), c.steps);
    }
}

}  // namespace
}  // namespace qv
