// The WBS screen on the headless screen: creating and abandoning a project, adding tasks with
// the level choice and continuous entry, deleting tasks, the dispatch table and leaving.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/file_commands.h"
#include "host/host.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "model/invariants.h"
#include "model/project.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "wbs/navigation.h"
#include "wbs/outline_check.h"
#include "wbs/outline_view.h"
#include "wbs/range.h"
#include "wbs/wbs_screen.h"

namespace qv {
namespace {

using test::row_bytes;

// A key script written as it is typed: texts and key codes in order.
using test::step;

// Runs the screen's commands on a headless terminal and checks what they leave behind in the
// global project p, the task table t, the display state d and the screen cells. A test usually
// builds a project with open(), queues keys with script() and calls one command directly, or
// planwbs() for the whole key loop. A command that waits after the queued keys are used up throws
// test::script_exhausted, which some tests use to stop inside an unfinished form. Because p, t and
// d are global, loops over cases open a new project on each pass before changing anything.
class WbsScreen : public test::QvTest {
protected:
    // A project drawn as the WBS screen shows it, the cursor on `row`.
    void open(const std::vector<test::taskdef>& tasks, int row = 0) {
        test::open_project(tasks);
        // The capacity is worked out from the host's free memory, so a test that changes that
        // memory after open() has to call setmaxtasks() again.
        setmaxtasks();
        const colset& c = colsets[WBS_SCREEN];
        planscreen(c.ncols, c.headings, c.widths);
        // Rows 0 to 16 are the whole window of an unsplit screen. The cursor bar is put on last,
        // over a row already drawn.
        for (int r = 0; r <= 16; ++r) drawrow(WBS_SCREEN, r);
        d.crow = static_cast<uint8_t>(row);
        revcursor(d.crow);
    }
    static std::string name(int i) { return std::string(text_of(t[i]->name)); }
    static std::string wbs(int i) { return std::string(text_of(t[i]->wbs)); }
    static std::string cat(int i) { return std::string(text_of(t[i]->cat)); }
    // Starts at 1 because task 0 is the project itself; numbers() does the same, so the two lists
    // line up.
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (int i = 1; i < p.ntasks; ++i) v.push_back(name(i));
        return v;
    }
    std::vector<std::string> numbers() const {
        std::vector<std::string> v;
        for (int i = 1; i < p.ntasks; ++i) v.push_back(wbs(i));
        return v;
    }
};

TEST_F(WbsScreen, WithoutAProjectTheProjectFormOpensAndAnUnnamedProjectIsAbandoned) {
    script({"Apollo", K_TAB, K_ESC});  // typed, then dropped
    planwbs();
    EXPECT_EQ(term.text(13, 30, 20), "Update WBS - Project");
    EXPECT_EQ(p.ntasks, 0);
    EXPECT_EQ(p.changed, 0);
    EXPECT_EQ(t[0], nullptr);
    EXPECT_EQ(t[1], nullptr);
    EXPECT_NO_THROW(check_project_status()) << "no save question: it would wait for a key";
}

TEST_F(WbsScreen, ANamedProjectStaysWithItsSpareRecord) {
    // This gives 102700 bytes: (102700 - 75000) / 277 = 100, the maximum the status line is
    // expected to show.
    set_host_free_memory(75000 + 100 * 277);
    d.view = 99;  // as start-up leaves it
    script({"Apollo", K_F10, 'q'});
    planwbs();
    // The project's own record counts, so a project without tasks has ntasks 1 and its spare
    // record in t[1].
    EXPECT_EQ(p.ntasks, 1);
    EXPECT_EQ(name(0), "Apollo");
    EXPECT_NE(t[1], nullptr);
    EXPECT_EQ(p.changed, 1);
    EXPECT_EQ(term.text(24, 0, 19), "Maximum tasks: 100 ");
    EXPECT_EQ(term.text(24, 71, 8), "View: 99");
}

TEST_F(WbsScreen, InsOnTaskZeroAsksNoLevelAndStartsWithABlankCategory) {
    open({});
    // With no keys queued, the first wait throws. The screen then still shows the untouched form,
    // which is what the next two checks read.
    EXPECT_THROW(addli(), test::script_exhausted);
    EXPECT_EQ(term.text(13, 32, 17), "Update WBS - Task") << "straight into the task form";
    EXPECT_EQ(term.text(17, 17, 15), std::string(15, BLANK_MARK)) << "not \"system\"";

    open({});
    // The first F10 finds the category blank, so the form asks for it and the second F10 finishes
    // the task. Esc then leaves the form that opens for a further task.
    script({"Design", K_F10, "hardware", K_F10, K_ESC});
    addli();
    ASSERT_EQ(p.ntasks, 2);
    EXPECT_EQ(+t[1]->level, 1);
    EXPECT_EQ(t[1]->type, 'L');
    EXPECT_EQ(name(1), "Design");
    EXPECT_EQ(cat(1), "hardware");
    EXPECT_EQ(wbs(1), "0.");
    EXPECT_EQ(+t[1]->chrg, 1);
    EXPECT_EQ(p.nextchrg, 2);
    EXPECT_NE(t[2], nullptr) << "a fresh spare record";
}

TEST_F(WbsScreen, AStandardProductStartsAsStdProduct) {
    open({});
    // One F10 is enough here, unlike with addli() on task 0, because the category is already
    // filled in.
    script({"Cable", K_F10, K_ESC});
    addsp();
    ASSERT_EQ(p.ntasks, 2);
    EXPECT_EQ(t[1]->type, 'S');
    EXPECT_EQ(cat(1), "std. product");
}

TEST_F(WbsScreen, UnderALevelThreeTaskTheLevelRunsFromOneToFour) {
    // The choice starts at the cursor task's level, 3. Right stops at 4, one level below that
    // task, and Left stops at 1, so surplus presses change nothing. Only the level 1 case types a
    // category, since its parent is the project, which has none to pass on.
    struct Case {
        std::vector<step> choice;
        int level;
    } cases[] = {
        {{K_ENTER, "New", K_F10}, 3},
        {{K_RIGHT, K_ENTER, "New", K_F10}, 4},
        {{K_RIGHT, K_RIGHT, K_RIGHT, K_ENTER, "New", K_F10}, 4},
        {{K_LEFT, K_ENTER, "New", K_F10}, 2},
        {{K_LEFT, K_LEFT, K_LEFT, K_ENTER, "New", K_F10, "training", K_F10}, 1},
    };
    for (const Case& c : cases) {
        open({{1, 'L', "A"}, {2, 'L', "B"}, {3, 'L', "C"}}, 3);
        set_text(t[1]->cat, "software");
        set_text(t[2]->cat, "code");
        set_text(t[3]->cat, "unit testing");
        // View level 3 just shows the cursor task, so only a new task on level 4 has to raise it.
        d.view = 3;
        std::vector<step> steps = c.choice;
        steps.push_back(K_ESC);
        script(steps);
        addli();
        ASSERT_EQ(p.ntasks, 5) << c.level;
        EXPECT_EQ(name(4), "New") << c.level;
        EXPECT_EQ(+t[4]->level, c.level);
        EXPECT_EQ(+d.view, c.level > 3 ? c.level : 3) << "raised to show the new task";
        // Indexed by the new task's level: level 2 inherits from A, level 3 from B and level 4
        // from C. The entry for level 1 is the text the script typed.
        const char* parentcat[] = {"", "training", "software", "code", "unit testing"};
        EXPECT_EQ(cat(4), parentcat[c.level]) << "the parent's category is the default";
    }
}

TEST_F(WbsScreen, UnderAHardwareTaskTheCategoryIsNotAsked) {
    open({{1, 'L', "Box"}}, 1);
    set_text(t[1]->cat, "hardware");
    script({K_RIGHT, K_ENTER, "Board", K_TAB, K_TAB});
    EXPECT_THROW(addli(), test::script_exhausted);
    // Row and column are packed into one number, 1756 for row 17 and column 56, so one check names
    // the field where the form was waiting when the keys ran out.
    EXPECT_EQ(term.shown_row * 100 + term.shown_col, 17 * 100 + 56) << "from the short name on to the priority";

    open({{1, 'L', "Box"}}, 1);
    set_text(t[1]->cat, "hardware");
    script({K_RIGHT, K_ENTER, "Board", K_F10, K_ESC});
    addli();
    ASSERT_EQ(p.ntasks, 3);
    EXPECT_EQ(cat(2), "hardware");
}

TEST_F(WbsScreen, EntryGoesOnBelowTheNewTaskUntilAFormIsLeftWithoutAName) {
    open({{1, 'L', "A"}, {1, 'L', "Z"}}, 1);
    set_text(t[1]->cat, "hardware");
    set_text(t[2]->cat, "other");
    // The level is chosen once, by the first Enter; the later forms open directly on the same
    // level. These are level 1 tasks with no category to inherit, so each takes two F10s. The
    // final Esc leaves a form without a name and ends the entry.
    script({K_ENTER, "B", K_F10, "support", K_F10, "C", K_F10, "training", K_F10, "D", K_F10, "other", K_F10, K_ESC});
    addli();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "D", "Z"}));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"0.", "1.", "2.", "3.", "4."}));
    EXPECT_EQ(cat(2), "support");
    // A and Z hold 1 and 2 from the setup, B takes 3 and C takes 4, so D in slot 4 gets 5 although
    // Z below it has 2.
    EXPECT_EQ(+t[4]->chrg, 5) << "charge numbers in the order of creation";
    // The unary plus turns the byte-wide value into an int, so a failure prints a number and not a
    // character.
    EXPECT_EQ(+d.crow, 1) << "the cursor row keeps its place";
    EXPECT_EQ(+d.row[d.crow], 4) << "and shows the last task added";
    EXPECT_EQ(row_bytes(7, 9, 1), "D");
    EXPECT_EQ(row_bytes(6, 9, 1), "C");
    EXPECT_EQ(row_bytes(8, 9, 1), "Z");
}

TEST_F(WbsScreen, AddingFromRowTwelveFirstBringsTheCursorTaskToRowSix) {
    // Task 12 on row 12 moves up six rows, which leaves task 6 at the top of the window.
    open(test::sample_outline(30), 12);
    d.flag1 = 2;
    d.flag2 = 3;
    EXPECT_THROW(addli(), test::script_exhausted);  // waiting in the level choice
    EXPECT_EQ(+d.crow, 6);
    EXPECT_EQ(+d.row[6], 12);
    EXPECT_EQ(+d.row[0], 6);
    // The range is dropped here, whereas the additions from rows 1 and 3 in the flagged range test
    // further down keep it.
    EXPECT_EQ(d.flag1, -1);
    EXPECT_EQ(d.flag2, -1);
    const std::string shown = term.text(11, 0, 40);
    EXPECT_NE(shown.find(name(12)), std::string::npos) << "one line up, above the gap: " << shown;
}

TEST_F(WbsScreen, AnAbandonedAdditionRestoresTheScreenAndChangesNoTask) {
    struct Case {
        const char* what;
        int row;
        std::vector<step> script;
    } cases[] = {
        {"Esc at the level choice", 3, {K_ESC}},
        {"F2 at the level choice", 3, {K_F2}},
        {"a form left without a name", 3, {K_ENTER, K_ESC}},
        {"on row 0", 0, {K_ESC}},
    };
    for (const Case& c : cases) {
        open({{1}, {2}, {2}, {1}}, c.row);
        // The whole screen buffer is kept for a byte by byte comparison, so a remnant of the form
        // or a missing cursor bar fails the case.
        uint8_t before[VIDEO_BYTES];
        std::memcpy(before, video, sizeof before);
        // An abandoned addition must not use up a charge number, so the next number is noted
        // before the keys run.
        const int nextchrg = p.nextchrg;
        script(c.script);
        addli();
        EXPECT_EQ(p.ntasks, 5) << c.what;
        EXPECT_EQ(p.nextchrg, nextchrg) << c.what;
        EXPECT_EQ(std::memcmp(before, video, sizeof before), 0) << c.what;
    }
}

TEST_F(WbsScreen, TooManyTasksAtTheCapacity) {
    open({{1}, {1}});
    set_host_free_memory(0);
    // open() worked out the capacity from the earlier memory; without this second call the zero
    // would have no effect on the addition.
    setmaxtasks();
    script({K_ENTER});
    addli();
    EXPECT_EQ(term.text(1, 1, 15), "Too many tasks.");
    EXPECT_EQ(p.ntasks, 3);
}

TEST_F(WbsScreen, ContinuousEntryStopsAtTheCapacity) {
    open({});
    // This leaves room for two tasks besides the project already open, so A and B fit and the
    // third is refused with ntasks at 3.
    set_host_free_memory(75000 + 2 * 277);
    setmaxtasks();
    script({"A", K_F10, "hardware", K_F10, "B", K_F10, "support", K_F10, K_ENTER});
    addli();
    EXPECT_EQ(term.text(1, 1, 15), "Too many tasks.");
    EXPECT_EQ(p.ntasks, 3);
    // The last Enter answers the message. Had a third form opened instead, it would have gone on
    // waiting and thrown.
    EXPECT_TRUE(term.script.empty());
}

TEST_F(WbsScreen, TheLastSlotOfTheTableIsNeverWrittenPast) {
    // With the project this makes MAXTASKS - 1 records, so exactly one more fits. Afterwards the
    // tasks fill slots 0 to MAXTASKS - 1 and the spare needs slot MAXTASKS, so the table must have
    // one slot more than MAXTASKS.
    open(std::vector<test::taskdef>(MAXTASKS - 2, {1}));
    ASSERT_EQ(p.maxtasks, MAXTASKS);
    script({"Last", K_F10, "other", K_F10, K_ENTER});
    addli();
    EXPECT_EQ(p.ntasks, MAXTASKS);
    EXPECT_NE(t[MAXTASKS], nullptr) << "the spare record in the table's last slot";
    EXPECT_EQ(term.text(1, 1, 15), "Too many tasks.");
}

TEST_F(WbsScreen, DeletingATaskKeepsItsChildrenAndRenumbersThem) {
    open({{1, 'L', "A"}, {2, 'L', "A1"}, {1, 'L', "B"}, {2, 'L', "B1"}, {2, 'L', "B2"}}, 3);
    // Six records fill slots 0 to 5, so slot 6 holds the spare. The deletion moves that same
    // record down to slot 5 and leaves slot 6 null.
    task* spare = t[6];
    deletetask();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "A1", "B1", "B2"}));
    // B had the number 1. and its children 1.0. and 1.1.; with B gone they follow A1 under A, as
    // 0.1. and 0.2.
    EXPECT_EQ(numbers(), (std::vector<std::string>{"0.", "0.0.", "0.1.", "0.2."}));
    EXPECT_EQ(+t[3]->chrg, 4) << "charge numbers stay";
    EXPECT_EQ(t[5], spare);
    EXPECT_EQ(t[6], nullptr);
    // The cursor stays on row 3, where B1 now stands after moving from slot 4 to slot 3.
    EXPECT_EQ(+d.row[3], 3);
    EXPECT_EQ(row_bytes(9, 10, 2), "B1");
}

TEST_F(WbsScreen, DeletionIsRefusedForTaskZeroAndForChargedTasks) {
    struct Case {
        int row;
        int32_t charged;
        const char* message;
    } cases[] = {
        {0, 0, "Can't delete task 0."},
        {2, 150, "Dollars charged to task."},
    };
    for (const Case& c : cases) {
        open({{1}, {1}, {1}}, c.row);
        t[c.row]->dcharged = c.charged;
        // Enter answers the message; without it the refusal would wait for a key and throw.
        script({K_ENTER});
        deletetask();
        EXPECT_EQ(term.text(1, 1, static_cast<int>(std::strlen(c.message))), c.message);
        EXPECT_EQ(p.ntasks, 4);
    }
}

TEST_F(WbsScreen, DeletingTheLastTaskMovesTheCursorOntoATask) {
    open({{1}, {1}, {1}}, 3);
    deletetask();
    // Row 3 has no task left to show, so the cursor goes up to row 2. The second half covers the
    // case where there is no row above to go to.
    EXPECT_EQ(+d.crow, 2);
    EXPECT_EQ(+d.row[2], 2);

    open({{1}, {1}, {1}});
    fillrows(WBS_SCREEN, 0, 3);  // the last task alone on the window's top row
    deletetask();
    EXPECT_EQ(+d.crow, 0);
    EXPECT_EQ(+d.row[0], 2) << "the previous task scrolls in";
}

TEST_F(WbsScreen, DeletingInsideTheFlaggedRangeClearsIt) {
    open({{1}, {1}, {1}, {1}}, 3);
    d.flag1 = 1;
    d.flag2 = 3;
    // The flags were set after open() had drawn the rows, so the rows are drawn again to put the
    // marks on the screen that the deletion must remove.
    for (int r = 0; r <= 4; ++r) drawrow(WBS_SCREEN, r);
    deletetask();
    EXPECT_EQ(d.flag1, -1);
    EXPECT_EQ(d.flag2, -1);
    EXPECT_EQ(test::cell_char(7, 6), 'L') << "the flag mark gone from the rows above";
    EXPECT_EQ(test::cell_char(8, 6), 'L');
}

TEST_F(WbsScreen, ModifyRedrawsTheCursorRow) {
    open({{1, 'L', "Alpha"}}, 1);
    set_text(t[1]->cat, "other");
    script({"Beta ", K_F10});
    modifywbs();
    EXPECT_EQ(name(1), "Beta");
    // The typed trailing blank is not kept in the name, yet five cells are compared so that the
    // last letter of "Alpha" would be noticed if it stayed.
    EXPECT_EQ(row_bytes(7, 9, 5), "Beta ");
}

TEST_F(WbsScreen, MarkedCommandsSetChangedEvenWhenAbandoned) {
    // The flag follows the command chosen and not its outcome: m followed by Esc alters no task
    // and still gives 1, while moving the cursor or changing the view gives 0.
    struct Case {
        const char* what;
        std::vector<step> script;
        int changed;
    } cases[] = {
        {"cursor keys", {K_DOWN, K_UP, K_END, K_HOME, 'q'}, 0},
        {"view increase", {'v', 'i', 'q', 'q'}, 0},
        {"modify, abandoned", {'m', K_ESC, 'q'}, 1},
        {"Del on task 0, refused", {K_DEL, K_ENTER, 'q'}, 1},
        {"Ins, abandoned", {K_INS, K_ESC, 'q'}, 1},
        {"level shift without a range", {'r', 's', K_ENTER, 'q', 'q'}, 1},
    };
    for (const Case& c : cases) {
        test::open_project({{1}, {2}});
        // Cleared after the project is built, so that only the scripted keys can set it.
        p.changed = 0;
        script(c.script);
        planwbs();
        EXPECT_EQ(p.changed, c.changed) << c.what;
        EXPECT_TRUE(term.script.empty()) << c.what;
    }
}

TEST_F(WbsScreen, QuitClearsTheRangeJoinsTheWindowsAndChecksTheOutline) {
    test::open_project({{1, 'L', "A"}, {3, 'L', "C"}, {1}});
    d.flag1 = 1;
    d.flag2 = 2;
    d.wtop = 9;  // the lower window of a split screen, showing tasks 2 and 3
    d.wbot = 16;
    d.row[9] = 2;
    d.row[10] = 3;
    d.crow = 10;
    script({'q'});
    planwbs();
    EXPECT_EQ(d.flag1, -1);
    EXPECT_EQ(d.flag2, -1);
    EXPECT_EQ(+d.wtop, 0);
    EXPECT_EQ(+d.wbot, 16);
    // The project and three tasks make four records, and the filler for level 2 between A and C
    // makes five.
    ASSERT_EQ(p.ntasks, 5);
    // The window's top row named task 2. The filler went in before C, so the row must now name
    // task 3 to go on showing C.
    EXPECT_EQ(name(d.row[0]), "C") << "the active window's top task on row 0";
    EXPECT_EQ(name(2), "@@@@@@@@@@@@@@@@@@@@") << "the consistency check filled the level gap";
}

// Deleting in one window of a split screen must not leave the other window naming tasks that
// are gone: a Jump there and a deletion would otherwise work on a missing task.
TEST_F(WbsScreen, DeletionsUnderASplitScreenKeepTheOtherWindowInsideTheTable) {
    open(std::vector<test::taskdef>(20, {1}), 10);
    std::vector<step> steps = {'v', 'w', 's'};  // split: the lower window is active
    steps.insert(steps.end(), 13, step(K_DEL));  // from task 9 on, down to 9 tasks
    steps.insert(steps.end(), {'j', K_DOWN, K_DEL, K_ESC, K_ESC, 'q'});
    script(steps);
    planwbs();
    // Twenty tasks and the project are 21 records; thirteen deletions in the lower window and one
    // after the jump leave 7.
    EXPECT_EQ(p.ntasks, 7);
    // An unused row holds -1 and passes too; what must not appear in either window is a number
    // past the end of the table.
    for (int r = 0; r <= 16; ++r) EXPECT_LT(d.row[r], p.ntasks) << "row " << r;
    EXPECT_EQ(names(), (std::vector<std::string>{"Task 1", "Task 2", "Task 3", "Task 4", "Task 5", "Task 6"}));
}

// Page Down may show the last task of the table below the view level; the commands after it
// must still find a task on the cursor row.
TEST_F(WbsScreen, ATaskShownBelowTheViewLevelStaysUnderTheCursor) {
    std::vector<test::taskdef> list(8, {1});
    list.push_back({2, 'L', "Deep"});
    test::open_project(list);
    std::vector<step> steps = {'v'};
    steps.insert(steps.end(), 10, step('d'));  // 99, 10, 9, ..., 1
    // q leaves the view menu, then Page Down from the top brings Deep under the cursor. Ins with
    // Esc must find it there and change nothing, and Del must take it.
    steps.insert(steps.end(), {'q', K_HOME, K_PGDN, K_INS, K_ESC, K_DEL, 'q'});
    script(steps);
    planwbs();
    EXPECT_EQ(+d.view, 1);
    EXPECT_EQ(p.ntasks, 9);
    EXPECT_EQ(name(8), "Task 8") << "Del took the level-2 task";
    EXPECT_EQ(check_invariants(), "");
}

TEST_F(WbsScreen, AddingAfterATaskBelowTheViewLevel) {
    struct Case {
        const char* what;
        std::vector<step> keys;
        int cursor_task;
        int view;
    } cases[] = {
        {"waiting in the level choice", {}, 9, 1},
        {"Esc at the level choice", {K_ESC}, 9, 1},
        {"a task added on the level-2 task's level", {K_ENTER, "New", K_F10, "misc", K_F10, K_ESC}, 10, 2},
        {"a level-1 task added", {K_LEFT, K_ENTER, "New", K_F10, "other", K_F10, K_ESC}, 10, 1},
    };
    for (const Case& c : cases) {
        std::vector<test::taskdef> list(8, {1});
        list.push_back({2, 'L', "Deep"});
        open(list);
        d.view = 1;
        home(WBS_SCREEN);
        pagedown(WBS_SCREEN);
        ASSERT_EQ(+d.row[d.crow], 9) << "Page Down shows the level-2 task on the cursor row";
        script(c.keys);
        // Only the case without keys runs out of script; the others end with Esc and return
        // normally.
        try {
            addli();
        } catch (const test::script_exhausted&) {
            EXPECT_TRUE(c.keys.empty()) << c.what;
            EXPECT_EQ(+d.crow, 6) << "lifted above the form";
        }
        EXPECT_EQ(+d.row[d.crow], c.cursor_task) << c.what;
        EXPECT_EQ(+d.view, c.view) << c.what;
        // That case stopped with the form still on the screen, so the checks of a finished screen
        // do not apply to it.
        if (c.keys.empty()) continue;
        EXPECT_EQ(check_invariants(), "") << c.what;
        EXPECT_EQ(test::stale_rows(WBS_SCREEN), "") << c.what;
    }
}

// Keys typed ahead act one after another without the screens between them being drawn: the
// screen is drawn once, at the wait on an empty input, and it is the screen the same keys leave
// when they are typed one at a time.
TEST_F(WbsScreen, KeysTypedAheadActInOrderAndAreDrawnAsOneFrame) {
    // A terminal that has read every key of its script already.
    struct holding : test::ScriptTerminal {
        bool key_held() override { return !script.empty(); }
    };
    const std::vector<int> typed = {K_DOWN, K_DOWN, K_PGDN, K_DOWN, K_UP, K_DOWN, 'v', 'd'};
    struct outcome {
        std::string screen;
        int shows, task;
    };
    auto run = [&typed](test::ScriptTerminal& keyboard) {
        set_terminal(&keyboard);
        test::open_project(test::sample_outline(60));
        keyboard.script.assign(typed.begin(), typed.end());
        EXPECT_THROW(planwbs(), test::script_exhausted) << "waits after the last key";
        // The screen is copied by length, because its bytes may include zeros that would end a C
        // string early.
        return outcome{std::string(reinterpret_cast<const char*>(keyboard.shown), VIDEO_BYTES),
                       keyboard.shows, cursor_task()};
    };
    holding ahead;
    const outcome at_once = run(ahead);
    test::ScriptTerminal one_by_one;
    const outcome apart = run(one_by_one);
    // Puts the fixture's terminal back before the two local ones go out of scope.
    set_terminal(&term);
    EXPECT_EQ(at_once.shows, 1);
    // Eight keys typed one at a time give nine frames: one at the wait before each key and one at
    // the wait that finds no key.
    EXPECT_EQ(apart.shows, static_cast<int>(typed.size()) + 1);
    EXPECT_EQ(at_once.task, apart.task);
    EXPECT_NE(at_once.task, 0) << "the keys moved the cursor";
    // Compared inside EXPECT_TRUE so that a failure does not print two whole screens of raw bytes.
    EXPECT_TRUE(at_once.screen == apart.screen) << "the same screen after the last key";
}

TEST_F(WbsScreen, AfterTheCheckInsertsFillersTheRowsFollowTheTable) {
    test::open_project({{1, 'L', "A"}, {1, 'L', "B"}});
    set_text(t[0]->name, "R");
    // Flag B, shift it right twice, leave: the check fills the level gap before B.
    script({K_DOWN, K_DOWN, 'r', 'f', 's', K_RIGHT, K_RIGHT, K_ESC, 'q', 'q'});
    planwbs();
    ASSERT_EQ(p.ntasks, 4);
    // Collects the names on the rows from the top down to the first unused row, marked -1, so both
    // the order and the end of the list are checked.
    auto shown = [] {
        std::vector<std::string> v;
        for (int r = 0; r <= 16 && d.row[r] != -1; ++r) v.push_back(name(d.row[r]));
        return v;
    };
    const std::vector<std::string> all = {"R", "A", "@@@@@@@@@@@@@@@@@@@@", "B"};
    EXPECT_EQ(shown(), all);
    EXPECT_EQ(name(d.row[d.crow]), "B") << "the cursor stays on its task";
    EXPECT_EQ(check_invariants(), "");

    script({K_DOWN, 'q'});  // the screen again: B is the last task, Down stays on it
    planwbs();
    EXPECT_EQ(shown(), all);
    EXPECT_EQ(name(d.row[d.crow]), "B");
    EXPECT_EQ(row_bytes(9, 11, 1), "B") << "drawn on its row";
}

// The range names tasks by number; the numbers move with the tasks when a task is added or
// deleted before (or inside) the range and the range is not cleared.
TEST_F(WbsScreen, AFlaggedRangeKeepsItsTasksWhenTasksComeAndGoBeforeIt) {
    // Deleting task 1 turns the range 3 to 4 into 2 to 3, and adding after task 1 turns it into 4
    // to 5. An addition inside 2 to 4 widens it to 2 to 5, so the new task becomes part of it.
    struct Case {
        const char* what;
        int first, last;  // the flagged range
        int cursor;       // the row of the task deleted or added after
        std::vector<step> add;  // empty: the cursor task is deleted
        const char* flagged_first;
        const char* flagged_last;
    } cases[] = {
        {"a task deleted before", 3, 4, 1, {}, "Task 3", "Task 4"},
        {"a task deleted after", 2, 3, 5, {}, "Task 2", "Task 3"},
        {"a task added before", 3, 4, 1, {K_ENTER, "New", K_F10, "other", K_F10, K_ESC}, "Task 3", "Task 4"},
        {"a task added inside", 2, 4, 3, {K_ENTER, "New", K_F10, "other", K_F10, K_ESC}, "Task 2", "Task 4"},
    };
    for (const Case& c : cases) {
        open(std::vector<test::taskdef>(6, {1}), c.cursor);
        d.flag1 = static_cast<int16_t>(c.first);
        d.flag2 = static_cast<int16_t>(c.last);
        for (int r = 0; r <= 16; ++r) drawrow(WBS_SCREEN, r);
        revcursor(d.crow);
        script(c.add);
        if (c.add.empty())
            deletetask();
        else
            addli();
        // Stops here if the range was cleared, since -1 would otherwise be used as an index into
        // the table.
        ASSERT_NE(d.flag1, -1) << c.what;
        EXPECT_EQ(name(d.flag1), c.flagged_first) << c.what;
        EXPECT_EQ(name(d.flag2), c.flagged_last) << c.what;
        EXPECT_EQ(test::stale_rows(WBS_SCREEN), "") << c.what << ": the marks show on the same tasks";
        EXPECT_EQ(check_invariants(), "") << c.what;
    }

    // Range Delete then takes the tasks the user flagged.
    open(std::vector<test::taskdef>(6, {1}), 1);
    // Deleting Task 1 moves this range to 2 to 3. With the old numbers the range deletion would
    // take Task 4 and Task 5 instead.
    d.flag1 = 3;
    d.flag2 = 4;
    deletetask();
    script({'y', K_ENTER});
    delete_();
    EXPECT_EQ(names(), (std::vector<std::string>{"Task 2", "Task 5", "Task 6"}));
}

// A new task becomes a real one only once it has a name: a form accepted with the name left
// untouched, emptied or blank abandons the addition, as Esc does.
TEST_F(WbsScreen, AFormAcceptedWithoutANameAbandonsTheAddition) {
    struct Case {
        const char* what;
        int row;
        std::vector<step> script;
        // Cases that name no command use addli; only the last one replaces it.
        void (*add)() = addli;
    } cases[] = {
        {"F10 at once", 1, {K_ENTER, K_F10}},
        {"F10 held", 1, {K_ENTER, K_F10, K_F10, K_F10, K_F10}},
        {"the name typed and erased", 1, {K_ENTER, "Pump", K_BS, K_BS, K_BS, K_BS, K_F10}},
        {"a name of blanks", 1, {K_ENTER, "   ", K_F10}},
        {"F10 at once under the project, whose category must be asked", 0, {K_F10}},
        {"a standard product", 1, {K_ENTER, K_F10}, addsp},
    };
    for (const Case& c : cases) {
        open({{1, 'L', "Box"}}, c.row);
        set_text(t[1]->cat, "hardware");
        const int nextchrg = p.nextchrg;
        script(c.script);
        // A form that refused to close without a name would wait for more keys and throw, so
        // returning at all is part of the check.
        EXPECT_NO_THROW(c.add()) << c.what;
        EXPECT_EQ(p.ntasks, 2) << c.what;
        EXPECT_EQ(p.nextchrg, nextchrg) << c.what;
        EXPECT_EQ(check_invariants(), "") << c.what;
    }
}

TEST_F(WbsScreen, ANewProjectLeftWithoutANameIsAbandoned) {
    const std::vector<step> scripts[] = {{K_F10}, {"Apollo", K_BS, K_BS, K_BS, K_BS, K_BS, K_BS, K_F10}};
    for (const auto& keys : scripts) {
        script(keys);
        planwbs();
        EXPECT_EQ(p.ntasks, 0);
        EXPECT_EQ(p.changed, 0);
        EXPECT_EQ(t[0], nullptr);
        EXPECT_TRUE(term.script.empty()) << "the WBS screen was left at once";
    }
}

TEST_F(WbsScreen, AnAdditionAbandonedInTheFormLeavesTheViewLevel) {
    open({{1, 'L', "A"}, {2, 'L', "B"}, {3, 'L', "C"}, {1, 'L', "D"}});
    d.view = 2;
    // Refills the rows for the lower view level: C on level 3 is hidden, which leaves the project,
    // A, B and D on rows 0 to 3 and B on row 2.
    fillrows(WBS_SCREEN, 0, 0);
    d.crow = 2;  // on B
    revcursor(d.crow);
    script({K_RIGHT, K_ENTER, "New", K_ESC});  // level 3, deeper than the view, then dropped
    addli();
    EXPECT_EQ(+d.view, 2);
    EXPECT_EQ(check_invariants(), "");

    script({K_RIGHT, K_ENTER, "New", K_F10, "misc", K_F10, K_ESC});
    addli();
    EXPECT_EQ(+d.view, 3) << "raised with the task that needs it";
    // Eight cells are read so that a digit left over from a longer number would show.
    EXPECT_EQ(term.text(24, 71, 8), "View: 3 ");
    EXPECT_EQ(check_invariants(), "");
    EXPECT_EQ(test::stale_rows(WBS_SCREEN), "");
}

TEST_F(WbsScreen, ANewProjectShowsItsOwnViewLevel) {
    d.view = 3;  // left by the project before it
    script({"Apollo", K_F10, 'q'});
    planwbs();
    EXPECT_EQ(term.text(24, 71, 8), "View: 99");
}

// A level shift can leave charged tasks in a level gap, out of the roll-up's reach; the fillers
// the check puts in the gap carry their sums up to the project.
TEST_F(WbsScreen, ChargesUnderFillersAreRolledUp) {
    test::open_project({{1, 'L', "A"}, {2, 'L', "C"}, {1, 'L', "B"}});
    t[2]->dcharged = 100;
    t[2]->hbilled = 40;
    script({K_DOWN, K_DOWN, 'r', 'f', 's', K_RIGHT, K_ESC, 'q', 'q'});
    planwbs();
    ASSERT_EQ(name(2), "@@@@@@@@@@@@@@@@@@@@");
    // Slot 2 is the filler now, C having moved to slot 3. C's 100 must appear in the filler, in A
    // and in the project.
    EXPECT_EQ(+t[2]->dcharged, 100);
    EXPECT_EQ(+t[1]->dcharged, 100);
    EXPECT_EQ(+t[0]->dcharged, 100);
    EXPECT_EQ(+t[0]->hbilled, 40);
    EXPECT_EQ(check_invariants(), "");
}

// The next number is held in 16 signed bits, so -3 stands for 65533. From there B gets 65533 and C
// gets 65534, and D is refused because 65535 is not given out.
TEST_F(WbsScreen, AdditionsStopWhenChargeNumbersRunOut) {
    struct Case {
        int16_t nextchrg;
        int added;
    } cases[] = {{-3, 2}, {-2, 1}, {-1, 0}};  // 65533, 65534, 65535
    for (const Case& c : cases) {
        open({{1, 'L', "A"}}, 1);
        set_text(t[1]->cat, "other");
        p.nextchrg = c.nextchrg;
        // One script serves the three cases. A's category is inherited, so one F10 finishes each
        // task, and keys left over where entry stops early are not checked.
        script({K_RIGHT, K_ENTER, "B", K_F10, "C", K_F10, "D", K_F10, K_ENTER, K_ESC});  // under A
        addli();
        EXPECT_EQ(p.ntasks, 2 + c.added) << c.nextchrg;
        EXPECT_EQ(term.text(1, 1, 15), "Too many tasks.") << c.nextchrg;
        EXPECT_EQ(check_invariants(), "") << c.nextchrg;
    }
}

// A link keeps the charge number of its predecessor and, as a hint, its place in the table; the
// hint moves with the predecessor when tasks come and go before it.
TEST_F(WbsScreen, LinkHintsMoveWithTheirTasks) {
    struct Case {
        const char* what;
        int cursor;  // the row of the task deleted, or added after
        bool adding;
        int hint;    // Task 5's link to Task 3 afterwards
    } cases[] = {
        {"a task deleted before the predecessor", 1, false, 2},
        {"the predecessor deleted", 3, false, -1},
        {"a task deleted after it", 4, false, 3},
        {"a task added before it", 1, true, 4},
    };
    for (const Case& c : cases) {
        open(std::vector<test::taskdef>(5, {1}), c.cursor);
        // Task 5 is linked to Task 3 by its charge number, with 3 as the hint to its slot.
        t[5]->dep[0] = {t[3]->chrg, 3, 9, 100};
        if (c.adding) {
            script({K_ENTER, "New", K_F10, "other", K_F10, K_ESC});
            addli();
        } else {
            deletetask();
        }
        // Task 5 is last in every case, in slot 4 after a deletion and slot 6 after an addition,
        // so it is found from ntasks.
        const task& linked = *t[p.ntasks - 1];
        ASSERT_EQ(text_of(linked.name), "Task 5") << c.what;
        EXPECT_EQ(+linked.dep[0].pred, c.hint) << c.what;
        // A deleted predecessor leaves the hint at -1, which names no task to look up.
        if (c.hint >= 0) {
            EXPECT_EQ(name(c.hint), "Task 3") << c.what;
        }
        EXPECT_EQ(check_invariants(), "") << c.what;
    }
}

}  // namespace
}  // namespace qv
