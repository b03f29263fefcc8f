// Range operations and task files on the headless screen, damaged task files included.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "model/globals.h"
#include "model/invariants.h"
#include "model/project.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "wbs/navigation.h"
#include "model/outline.h"
#include "wbs/outline_check.h"
#include "wbs/outline_view.h"
#include "wbs/range.h"

namespace qv {
namespace {

using test::cell_char;

// Runs the range operations on small projects and then checks the task table, the marked range,
// the WBS numbers and the screen. A test opens a project, puts the cursor on a task, marks a range
// in d.flag1 and d.flag2, queues keys and calls the operation; the keys come first because the
// operation reads them while it runs. Charge numbers identify the tasks when their order is
// checked. A task file is 16 bytes of version text followed by raw task records, which the file
// tests compare or build byte by byte.
constexpr std::size_t HEAD = 16;
constexpr std::size_t RECORD = sizeof(task);

// Task 0 comes first with charge number 0, and a newly opened project numbers the others from 1 in
// order, so a list such as 0, 1, 5, 6 shows which tasks have gone or moved.
std::vector<int> chrgs() {
    std::vector<int> v;
    for (int i = 0; i < p.ntasks; ++i) v.push_back(t[i]->chrg);
    return v;
}

// Both ends count, so levels(2, 4) gives three values.
std::vector<int> levels(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(t[i]->level);
    return v;
}

// Takes the record's memory as it stands, because extract writes records to the file without
// converting them.
std::string record_bytes(int i) { return std::string(reinterpret_cast<const char*>(t[i]), RECORD); }

// The helpers cursor_on and mark set fields of d without drawing, so a test that looks at the
// screen must redraw the rows itself or rely on the operation to do so.
class Range : public test::QvTest {
protected:
    void TearDown() override {
        // The limit is not part of the fixture, so a test that lowers it has to have it lifted
        // here before another test creates tasks.
        set_newtask_limit(std::nullopt);
        test::QvTest::TearDown();
    }

    // The project on the WBS screen, rows filled from task 0, the capacity from free memory.
    void open(const std::vector<test::taskdef>& list) {
        test::open_project(list);
        // Sets p.maxtasks, so a test that wants a smaller capacity has to write it after open, not
        // before.
        setmaxtasks();
        const colset& c = colsets[WBS_SCREEN];
        planscreen(c.ncols, c.headings, c.widths);
        for (int r = 0; r <= 16; ++r) drawrow(WBS_SCREEN, r);
    }
    void open_flat(int n) { open(std::vector<test::taskdef>(n, {1})); }

    // Puts the cursor on the row showing task i.
    void cursor_on(int i) {
        // d.crow is a window row and not a task index, so the task must be on screen in the active
        // window. FAIL leaves this helper only: the calling test carries on with the old cursor.
        for (int r = d.wtop; r <= d.wbot; ++r)
            if (d.row[r] == i) {
                d.crow = static_cast<uint8_t>(r);
                return;
            }
        FAIL() << "task " << i << " is not in the window";
    }
    // Unlike flag, it takes both ends unchecked, so a test can set a range that reaches task 0 or
    // runs backwards.
    void mark(int first, int last) {
        d.flag1 = static_cast<int16_t>(first);
        d.flag2 = static_cast<int16_t>(last);
    }

    // The text of the message box on the last shown screen.
    std::string message() {
        std::string text = term.text(1, 1, 28);
        // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
        // an empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // Runs an operation that must refuse with a message, answered with one key.
    void expect_refusal(const std::function<void()>& op, const std::string& text) {
        // An operation that shows no message leaves this key in the script, and the last check
        // then fails.
        keys({K_ENTER});
        op();
        EXPECT_EQ(message(), text);
        EXPECT_TRUE(term.script.empty());
    }

    // The marker column of the outline rows, one character per row up to the first empty one.
    std::string markers() {
        std::string out;
        for (int r = 0; r <= 16 && d.row[r] != -1; ++r) out += static_cast<char>(cell_char(r + 6, 6));
        return out;
    }

    void extract_to(const char* name, int first, int last) {
        mark(first, last);
        type(name);
        keys({K_ENTER});
        extract();
    }
    // The keys after the name answer the messages on the way.
    void import_from(const char* name, int after, std::initializer_list<int> answers = {}) {
        cursor_on(after);
        type(name);
        keys({K_ENTER});
        keys(answers);
        import_();
    }
};

// ---- the range ----

TEST_F(Range, FlaggingExtendsBeforeTheRangeAndCutsItsEndOtherwise) {
    open_flat(12);
    struct Step {
        int task, first, last;
    };
    // A task before the range becomes its first task; any later one becomes its last. So 5 gives 5
    // to 5, 9 extends it to 5 to 9, 3 lies before it and gives 3 to 9, and 6 lies inside and cuts
    // it to 3 to 6.
    const Step steps[] = {{5, 5, 5}, {9, 5, 9}, {3, 3, 9}, {6, 3, 6}};
    for (const Step& step : steps) {
        cursor_on(step.task);
        flag(WBS_SCREEN);
        EXPECT_EQ(+d.flag1, step.first) << "after flagging " << step.task;
        EXPECT_EQ(+d.flag2, step.last) << "after flagging " << step.task;
    }
    EXPECT_EQ(markers(), "PLL" + std::string(4, '\xb0') + "LLLLLL");
}

TEST_F(Range, UnflagShowsTheTypeLettersAgain) {
    open({{1, 'S'}, {1}, {1, 'S'}});
    mark(1, 3);
    // Draws the shaded markers first; without them the letters would already be there before
    // unflag runs.
    for (int r = 0; r <= 3; ++r) drawrow(WBS_SCREEN, r);
    unflag(WBS_SCREEN);
    EXPECT_EQ(+d.flag1, -1);
    EXPECT_EQ(+d.flag2, -1);
    EXPECT_EQ(markers(), "PSLS");
}

TEST_F(Range, PickMakesTheCursorTaskTheOnlyMarkedOne) {
    open_flat(6);
    mark(2, 5);
    // Tasks 2 to 5 start out shaded, so pick has to turn 2, 3 and 5 back to their letters as well
    // as keep 4 marked.
    for (int r = 0; r <= 6; ++r) drawrow(DEP_SCREEN, r);
    cursor_on(4);
    pick();
    EXPECT_EQ(+d.flag1, 4);
    EXPECT_EQ(+d.flag2, 4);
    EXPECT_EQ(markers(), "PLLL\xb0LL");
}

TEST_F(Range, TaskZeroCannotBeFlaggedOrPicked) {
    open_flat(4);
    mark(2, 3);
    cursor_on(0);
    expect_refusal([] { flag(WBS_SCREEN); }, "Can't include task zero!");
    expect_refusal(pick, "Invalid Task.");
    EXPECT_EQ(+d.flag1, 2);
    EXPECT_EQ(+d.flag2, 3);
}

TEST_F(Range, OperationsWithoutARangeRefuse) {
    struct Case {
        const char* name;
        void (*op)();
        const char* text;
    };
    const Case cases[] = {
        {"move", [] { qv::move(); }, "Range not marked."},
        {"copy", [] { qv::copy(); }, "Range not marked."},
        {"delete", delete_, "Range not marked."},
        {"shift", shift, "Range not marked."},
        {"extract", extract, "Range not flagged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_flat(5);
        cursor_on(2);
        const std::vector<int> before = chrgs();
        expect_refusal(c.op, c.text);
        EXPECT_EQ(chrgs(), before);
        EXPECT_EQ(levels(1, 5), std::vector<int>(5, 1));
        EXPECT_EQ(+p.nextchrg, 6);
    }
    // An extract refused for want of a range must not have created a file.
    EXPECT_TRUE(find_files("*.act").empty());
}

// A view state from a damaged file may hold a range that reaches task 0 or runs backwards.
TEST_F(Range, ADamagedRangeNeverTakesTaskZero) {
    open_flat(5);
    // The range is cut to tasks 1 and 2, so six tasks become four and the project row stays.
    mark(0, 2);
    cursor_on(4);
    keys({'y', K_ENTER});
    delete_();
    EXPECT_EQ(+p.ntasks, 4);
    EXPECT_EQ(t[0]->type, 'P');
    EXPECT_EQ(chrgs(), (std::vector<int>{0, 3, 4, 5}));

    // A first task behind the last one counts as no range at all.
    mark(3, 1);
    expect_refusal(delete_, "Range not marked.");
    EXPECT_EQ(+p.ntasks, 4);
}

// ---- move and copy ----

TEST_F(Range, MoveTakesTheRangeOutAndPutsItAfterTheCursorTask) {
    struct Case {
        int first, last, cursor;
        std::vector<int> order;
    };
    // The cursor is named by its task before the move. In the first case 2 and 3 leave, 4 to 6
    // close up and the pair follows 6. Cursor 0 puts the range ahead of the other tasks, cursor 8
    // at the end.
    const Case cases[] = {
        {2, 3, 6, {0, 1, 4, 5, 6, 2, 3, 7, 8}},
        {5, 6, 1, {0, 1, 5, 6, 2, 3, 4, 7, 8}},
        {3, 4, 0, {0, 3, 4, 1, 2, 5, 6, 7, 8}},
        {1, 2, 8, {0, 3, 4, 5, 6, 7, 8, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        open_flat(8);
        // The table keeps one unused record behind the last task. A move changes the order but not
        // the count, so that record must stay in its slot.
        task* spare = t[p.ntasks];
        mark(c.first, c.last);
        cursor_on(c.cursor);
        qv::move();
        EXPECT_EQ(chrgs(), c.order);
        EXPECT_EQ(t[p.ntasks], spare);
        EXPECT_EQ(+d.flag1, -1);
        EXPECT_EQ(+p.nextchrg, 9);
        // Charge numbers stay, WBS numbers follow the new order.
        for (int i = 1; i < p.ntasks; ++i) EXPECT_EQ(text_of(t[i]->wbs), std::string(1, char('0' + i - 1)) + ".");
        EXPECT_EQ(test::row_bytes(7, 8, 7), " Task " + std::to_string(c.order[1])) << "the window is redrawn";
    }
}

TEST_F(Range, MoveOrCopyIntoTheRangeIsRefused) {
    struct Case {
        bool copying;
        int cursor;
        bool refused;
    };
    // The range is 2 to 4. After task 4 a copy lies outside the range and is accepted, giving 7 +
    // 3 = 10 tasks; a move is refused there, because task 4 is itself one of the tasks being taken
    // out.
    const Case cases[] = {
        {false, 2, true}, {false, 3, true}, {false, 4, true},
        {true, 2, true},  {true, 3, true},  {true, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.copying ? "copy" : "move") << " after " << c.cursor);
        open_flat(6);
        mark(2, 4);
        cursor_on(c.cursor);
        const std::vector<int> before = chrgs();
        if (!c.refused) {
            qv::copy();
            EXPECT_EQ(+p.ntasks, 10);
            continue;
        }
        // The unary plus turns each lambda into a plain function pointer; two lambdas have
        // different types, and the conditional needs a common one.
        expect_refusal(c.copying ? +[] { qv::copy(); } : +[] { qv::move(); }, "Invalid new location.");
        EXPECT_EQ(chrgs(), before);
        EXPECT_EQ(+d.flag1, 2);
        EXPECT_EQ(+d.flag2, 4);
    }
}

TEST_F(Range, CopyAfterItsOwnLastTaskInsertsAndFlagsTheCopies) {
    open({{1, 'L', "Design"}, {2, 'S', "Board"}, {2, 'L', "Code"}, {1, 'L', "Test"}});
    mark(1, 3);
    cursor_on(3);
    qv::copy();
    ASSERT_EQ(+p.ntasks, 8);
    // The copies take the next free numbers, 5 to 7, and push Test, which keeps its 4, from index
    // 4 to index 7.
    EXPECT_EQ(chrgs(), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 4}));
    EXPECT_EQ(+p.nextchrg, 8);
    // The range moves from the originals to the copies, so a following range operation acts on the
    // copies.
    EXPECT_EQ(+d.flag1, 4);
    EXPECT_EQ(+d.flag2, 6);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(text_of(t[4 + k]->name), text_of(t[1 + k]->name));
        EXPECT_EQ(t[4 + k]->level, t[1 + k]->level);
        EXPECT_EQ(t[4 + k]->type, t[1 + k]->type);
    }
    EXPECT_EQ(text_of(t[4]->wbs), "1.");
    EXPECT_EQ(text_of(t[6]->wbs), "1.1.");
    EXPECT_EQ(text_of(t[7]->wbs), "2.");
    EXPECT_EQ(markers(), "PLSL\xb0\xb0\xb0L") << "the copies are drawn flagged";
}

TEST_F(Range, ACopyKeepsHoursWorkedButNotWhatWasPostedOrDone) {
    open({{1}, {1}});
    task& k = *t[1];
    k.hworked = 50;
    k.hbilled = 30;
    k.dcharged = 700;
    k.pct = 40;
    k.cost = 1234;
    k.sdate = 5;
    k.dep[0].predchrg = 2;
    mark(1, 1);
    cursor_on(2);
    qv::copy();
    ASSERT_EQ(+p.ntasks, 4);
    const task& c = *t[3];
    EXPECT_EQ(+c.chrg, 3);
    EXPECT_EQ(+c.hworked, 50);
    EXPECT_EQ(+c.hbilled, 0);
    EXPECT_EQ(+c.dcharged, 0);
    EXPECT_EQ(+c.pct, 0);
    EXPECT_EQ(+c.cost, 1234);
    EXPECT_EQ(+c.sdate, 5);
    EXPECT_EQ(+c.dep[0].predchrg, 2);
    EXPECT_EQ(+t[1]->dcharged, 700) << "the original keeps its charges";
    // The test puts no charge on task 0, so the 700 comes from adding up its tasks. A copy that
    // kept its charge would make it 1400.
    EXPECT_EQ(+t[0]->dcharged, 700) << "the copy adds nothing to the project's charges";
}

TEST_F(Range, CopyMustLeaveTheCountBelowTheCapacity) {
    struct Case {
        int room;
        bool copied;
    };
    // Six tasks plus three copies make nine. With room 3 the capacity is 9 and nine is not below
    // it; with room 4 it is 10 and the copy goes ahead.
    for (const Case& c : {Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.room);
        open_flat(5);
        p.maxtasks = static_cast<int16_t>(p.ntasks + c.room);
        mark(1, 3);
        cursor_on(5);
        if (c.copied) {
            qv::copy();
            EXPECT_EQ(+p.ntasks, 9);
        } else {
            expect_refusal([] { qv::copy(); }, "Too many tasks.");
            EXPECT_EQ(+p.ntasks, 6);
        }
    }
}

TEST_F(Range, CopyWithoutMemoryLeavesTheTableAsItWas) {
    open_flat(5);
    mark(1, 3);
    cursor_on(5);
    const std::vector<int> before = chrgs();
    // Three copies need three new records and the limit allows two, so the operation fails part
    // way. What it had begun must be undone: the order, the next charge number and the empty slot
    // behind the spare record.
    set_newtask_limit(2);
    expect_refusal([] { qv::copy(); }, "Out of memory.");
    EXPECT_EQ(chrgs(), before);
    EXPECT_EQ(+p.nextchrg, 6);
    EXPECT_EQ(t[p.ntasks + 1], nullptr);
}

// ---- delete ----

TEST_F(Range, DeleteAsksWithTheCountAndKeepsTheTasksByDefault) {
    open_flat(8);
    mark(3, 6);
    cursor_on(1);
    // Saved before the dialog covers it. Enter alone then accepts the default answer, n.
    const std::string under = test::row_bytes(15, 25, 30);
    keys({K_ENTER});
    delete_();
    EXPECT_EQ(term.text(14, 27, 17), "Deleting 4 tasks.");
    EXPECT_EQ(term.text(15, 27, 14), "Confirm (y/n)?");
    EXPECT_EQ(term.text(15, 42, 1), "n");
    EXPECT_EQ(+p.ntasks, 9);
    EXPECT_EQ(+d.flag1, 3);
    EXPECT_EQ(test::row_bytes(15, 25, 30), under) << "the dialog's area is restored";
}

TEST_F(Range, DeleteFreesTheRangeAndClosesTheGap) {
    open({{1}, {1}, {2}, {2}, {1}, {1}});
    task* spare = t[p.ntasks];
    mark(2, 4);
    cursor_on(1);
    keys({'y', K_ENTER});
    delete_();
    EXPECT_EQ(chrgs(), (std::vector<int>{0, 1, 5, 6}));
    // Seven tasks less three leave four, so the spare record moves down from t[7] to t[4], right
    // behind the last task, and the slot after it is cleared.
    EXPECT_EQ(t[4], spare);
    EXPECT_EQ(t[5], nullptr);
    EXPECT_EQ(+d.flag1, -1);
    EXPECT_EQ(text_of(t[2]->wbs), "1.");
    EXPECT_EQ(text_of(t[3]->wbs), "2.");
    EXPECT_EQ(d.row[4], -1);
}

TEST_F(Range, DeleteRefillsFromTheTaskBeforeTheRangeWhenTheTopTaskGoes) {
    open_flat(10);
    // Rows 0 to 5 show tasks 5 to 10. Deleting 4 to 8 takes the top task away, so the window
    // starts again at task 3; the old 9 and 10 become 4 and 5 on rows 1 and 2, and row 5, where
    // the cursor was, has no task left.
    fillrows(WBS_SCREEN, 0, 5);
    d.crow = 5;  // task 10
    mark(4, 8);
    keys({'y', K_ENTER});
    delete_();
    EXPECT_EQ(+p.ntasks, 6);
    EXPECT_EQ(d.row[0], 3);
    EXPECT_EQ(d.row[2], 5);
    EXPECT_EQ(d.row[3], -1);
    EXPECT_EQ(d.crow, 0) << "the cursor row came out empty";
}

TEST_F(Range, DeleteRefusesARangeWithPostedCharges) {
    struct Case {
        int32_t hbilled, dcharged;
    };
    // Either amount alone is enough to refuse. Task 3 is in the middle of the range, so looking at
    // its two ends would not find the charge.
    for (const Case& c : {Case{10, 0}, Case{0, 25}}) {
        open_flat(5);
        t[3]->hbilled = c.hbilled;
        t[3]->dcharged = c.dcharged;
        mark(2, 4);
        expect_refusal(delete_, "Charges to task in range.");
        EXPECT_EQ(+p.ntasks, 6);
    }
}

// ---- shift ----

TEST_F(Range, ShiftMovesEveryLevelOrNone) {
    struct Case {
        std::vector<int> range;
        int key;
        std::vector<int> after;
    };
    // Levels of tasks run from 1 to 9. One task at 9 stops the whole range from going right, one
    // at 1 stops it from going left, and a key other than the two arrows changes nothing.
    const Case cases[] = {
        {{1, 2, 2}, K_RIGHT, {2, 3, 3}},
        {{2, 3, 3}, K_LEFT, {1, 2, 2}},
        {{2, 9, 3}, K_RIGHT, {2, 9, 3}},
        {{1, 2, 2}, K_LEFT, {1, 2, 2}},
        {{1, 2, 2}, K_UP, {1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " on level " << c.range[1]);
        open({{1}, {1}, {1}, {1}, {1}});
        for (int k = 0; k < 3; ++k) t[2 + k]->level = static_cast<uint8_t>(c.range[k]);
        mark(2, 4);
        cursor_on(2);
        keys({c.key, K_ESC});
        shift();
        EXPECT_EQ(levels(2, 4), c.after);
        EXPECT_EQ(+d.flag1, 2) << "the range stays marked";
    }
}

TEST_F(Range, ShiftRenumbersAndRedrawsTheRangeUnderThePromptWindow) {
    open({{1, 'L', "Spec"}, {1, 'L', "Build"}, {1, 'L', "Ship"}});
    mark(2, 2);
    cursor_on(2);
    const std::string before = test::row_bytes(0, 50, 30);
    // Both presses act before F10 ends the prompt, taking the level from 1 to 3; the name then
    // stands after three cells of indent.
    keys({K_RIGHT, K_RIGHT, K_F10});
    shift();
    EXPECT_NE(term.text(1, 51, 27).find("Use arrow keys to shift,"), std::string::npos);
    EXPECT_EQ(test::row_bytes(0, 50, 30), before) << "the prompt window is restored";
    EXPECT_EQ(+t[2]->level, 3);
    EXPECT_EQ(text_of(t[2]->wbs), "0.") << "too deep to take a pair of its own";
    EXPECT_EQ(test::row_bytes(8, 8, 10), "   Build  ");
}

// A shift renumbers every task after the range and changes which tasks the view level shows;
// the rows under the prompt window must come back as they are now, not as they were.
TEST_F(Range, AfterAShiftEveryRowShowsItsCurrentText) {
    struct Case {
        const char* what;
        std::vector<test::taskdef> tasks;
        int view;
        int top;           // the task on the window's top row
        int first, last;   // the range
        int cursor;
        std::vector<int> keys;
    } cases[] = {
        {"the rows below the range renumbered", {{1}, {1}, {1}, {1}, {1}}, 99, 0, 2, 2, 2, {K_RIGHT, K_ESC}},
        {"a range row under the prompt window", {{1}, {1}, {1}, {1}}, 99, 2, 3, 3, 3, {K_RIGHT, K_ESC}},
        {"shifted out of the view level", {{1}, {1}, {1}, {1}}, 1, 0, 2, 3, 2, {K_RIGHT, K_F10}},
        {"shifted into the view level", {{1}, {2}, {2}, {1}}, 1, 0, 2, 3, 4, {K_LEFT, K_ESC}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.tasks);
        // Set before fillrows, which chooses the tasks to show by the view level. In the last case
        // tasks 2 and 3 are hidden at level 2 until the shift brings them to level 1.
        d.view = static_cast<uint8_t>(c.view);
        fillrows(WBS_SCREEN, 0, c.top);
        mark(c.first, c.last);
        // The range was marked after fillrows had drawn, so the rows are drawn again with their
        // shade.
        for (int r = 0; r <= 16; ++r) drawrow(WBS_SCREEN, r);
        // The bar comes off the old row while d.crow still names it, and goes on the new row once
        // d.crow has changed; otherwise the old row would keep its bar.
        normcursor(d.crow);
        for (int r = 0; r <= 16; ++r)
            if (d.row[r] == c.cursor) d.crow = static_cast<uint8_t>(r);
        revcursor(d.crow);
        // Keeps the record's address rather than its row, since the shift can hide or show tasks
        // above the cursor and so move it to another row.
        const task* cursor = t[c.cursor];
        for (int key : c.keys) keys({key});
        shift();
        EXPECT_EQ(t[d.row[d.crow]], cursor) << "the cursor stays on its task";
        EXPECT_EQ(test::stale_rows(WBS_SCREEN), "");
        EXPECT_EQ(check_invariants(), "");
    }
}

TEST_F(Range, FlagMarksShowInBothWindowsOfASplit) {
    open_flat(10);
    cursor_on(3);
    split(WBS_SCREEN);  // the upper window active, the lower one a copy of it
    flag(WBS_SCREEN);
    jump();
    // The lower window begins at outline row 9 and shows task 3 on its fourth row, which is screen
    // row 18. The flag was set from the upper window, so both had to be redrawn.
    EXPECT_EQ(cell_char(9 + 3 + 6, 6), 176) << "the window jumped to shows the range";
    EXPECT_EQ(test::stale_rows(WBS_SCREEN), "");
    unflag(WBS_SCREEN);
    jump();
    EXPECT_EQ(cell_char(3 + 6, 6), 'L');
    EXPECT_EQ(test::stale_rows(WBS_SCREEN), "");
}

// Charge numbers are 16-bit and never given twice; 65535 would read as an empty link slot.
TEST_F(Range, CopyAndImportNeedAChargeNumberForEachNewTask) {
    open_flat(3);
    extract_to("three", 1, 3);
    // Read unsigned, -4 is 65532, which leaves 65532 to 65534, three numbers; -3 leaves two, and
    // -1 is 65535 itself and leaves none. A copy that lacks numbers is refused whole and the count
    // stays at 4, while an import keeps the two records it can number and ends at 6.
    struct Case {
        const char* what;
        int16_t nextchrg;
        bool copying;
        int ntasks;  // afterwards
    } cases[] = {
        {"a copy of three with three numbers left", -4, true, 7},
        {"a copy of three with two left", -3, true, 4},
        {"an import of three with two left", -3, false, 6},
        {"an import with none left", -1, false, 4},
    };
    for (const Case& c : cases) {
        // The copy that succeeds reads no key, so its Enter would otherwise be waiting for the
        // next case.
        term.script.clear();
        open_flat(3);
        p.nextchrg = c.nextchrg;
        if (c.copying) {
            mark(1, 3);
            cursor_on(3);
            keys({K_ENTER});
            copy();
        } else {
            import_from("three", 3, {K_ENTER});
        }
        EXPECT_EQ(+p.ntasks, c.ntasks) << c.what;
        // A count of 7 belongs to the one case that succeeds and so shows no message.
        if (c.ntasks < 7) {
            EXPECT_EQ(message(), "Too many tasks.") << c.what;
        }
        EXPECT_EQ(check_invariants(), "") << c.what;
    }
}

// ---- task files ----

TEST_F(Range, ExtractWritesTheVersionTextThenTheRecords) {
    open_flat(5);
    extract_to("branch", 2, 4);
    const std::string bytes = test::file_bytes("branch.act");
    ASSERT_EQ(bytes.size(), HEAD + 3 * RECORD);
    EXPECT_EQ(bytes.substr(0, HEAD), version);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(bytes.substr(HEAD + k * RECORD, RECORD), record_bytes(2 + k));
    EXPECT_EQ(term.text(14, 27, 20), "Enter the file name.");
    EXPECT_EQ(+d.flag1, 2) << "extracting keeps the range";
}

TEST_F(Range, ExtractFromTaskZeroStartsAtTaskOne) {
    open_flat(3);
    extract_to("all", 0, 3);
    EXPECT_EQ(test::file_bytes("all.act").size(), HEAD + 3 * RECORD);
    EXPECT_EQ(test::file_bytes("all.act").substr(HEAD, RECORD), record_bytes(1));
    // The start is corrected in the marked range itself, not just for the file.
    EXPECT_EQ(+d.flag1, 1);
}

TEST_F(Range, ExtractOverAnExistingFileAsks) {
    struct Case {
        std::vector<int> answer;
        bool replaced;
    };
    // Enter alone takes the default and leaves the old 3 bytes; y replaces them with the version
    // text and two records.
    const Case cases[] = {{{K_ENTER}, false}, {{'y', K_ENTER}, true}};
    for (const Case& c : cases) {
        open_flat(2);
        test::write_bytes("old.act", "old");
        mark(1, 2);
        type("old");
        keys({K_ENTER});
        for (int k : c.answer) keys({k});
        extract();
        EXPECT_EQ(term.text(16, 27, 19), "Delete file? (y/n):");
        EXPECT_EQ(test::file_bytes("old.act").size(), c.replaced ? HEAD + 2 * RECORD : 3);
    }
}

TEST_F(Range, ExtractLeftWithEscapeWritesNothing) {
    open_flat(2);
    mark(1, 2);
    type("gone");
    keys({K_ESC});
    extract();
    EXPECT_FALSE(file_exists("gone.act"));
}

TEST_F(Range, ExtractFailuresAreReported) {
    open_flat(2);
    mark(1, 2);
    type("nodir/x");
    // The first Enter ends the name, the second answers the error message.
    keys({K_ENTER, K_ENTER});
    extract();
    EXPECT_EQ(message(), "File opening error.");

    // With this fault the write fails after the name was accepted, and no file may be left under
    // that name.
    set_replace_fault(true);
    type("part");
    keys({K_ENTER, K_ENTER});
    extract();
    EXPECT_EQ(message(), "File write error.");
    EXPECT_FALSE(file_exists("part.act"));
}

TEST_F(Range, ATaskFileCarriesABranchIntoAnotherProject) {
    open({{1, 'L', "Frame"}, {2, 'S', "Steel"}, {3, 'L', "Weld"}, {1, 'L', "Paint"}});
    t[2]->cost = 900;
    t[2]->hbilled = 70;
    t[3]->dep[0].predchrg = 2;
    // Opening the second project replaces the tasks in t, so the names are copied while they can
    // still be read.
    std::vector<std::string> names;
    for (int i = 1; i <= 3; ++i) names.emplace_back(text_of(t[i]->name));
    extract_to("frame", 1, 3);

    open({{1, 'L', "Plan"}, {1, 'L', "Order"}, {2, 'L', "Pay"}});
    mark(1, 1);
    // The records go in between Order and Pay and take the charge numbers 4 to 6. Pay, at level 2,
    // now follows Frame's branch, so it becomes Frame's second child: 2.1. after Steel's 2.0.
    import_from("frame", 2);
    ASSERT_EQ(+p.ntasks, 7);
    EXPECT_EQ(chrgs(), (std::vector<int>{0, 1, 2, 4, 5, 6, 3}));
    EXPECT_EQ(+p.nextchrg, 7);
    EXPECT_EQ(levels(3, 5), (std::vector<int>{1, 2, 3}));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(text_of(t[3 + k]->name), names[k]);
    EXPECT_EQ(t[4]->type, 'S');
    EXPECT_EQ(+t[4]->cost, 900);
    EXPECT_EQ(+t[4]->hbilled, 0);
    // Number 2 was Steel in the first project and is Order in this one; the import does not
    // translate it.
    EXPECT_EQ(+t[5]->dep[0].predchrg, 2) << "links keep the charge numbers of their project";
    EXPECT_EQ(text_of(t[3]->wbs), "2.");
    EXPECT_EQ(text_of(t[5]->wbs), "2.0.0.");
    EXPECT_EQ(text_of(t[6]->wbs), "2.1.") << "the task after the insertion is renumbered";
    EXPECT_EQ(+d.flag1, -1);
    EXPECT_EQ(test::row_bytes(6 + 4, 8, 10), "  Steel   ");
}

TEST_F(Range, ImportRefusesAMissingOrForeignFile) {
    struct Case {
        const char* contents;  // nullptr: no file
        const char* text;
    };
    // The third text has 12 bytes and is too short for the 16-byte version text. The last one is
    // long enough, but has a line break as its 16th byte.
    const Case cases[] = {
        {nullptr, "File not found."},
        {"Quorvanteria 0.9 and more", "Invalid file format."},
        {"Quorvanteria", "Invalid file format."},
        {"Quorvanteria 1.\n0", "Invalid file format."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        open_flat(3);
        mark(1, 2);
        // A file written by an earlier case would hide the missing-file message, so it is removed
        // before each case.
        std::remove("in.act");
        if (c.contents) test::write_bytes("in.act", c.contents);
        import_from("in", 1, {K_ENTER});
        EXPECT_EQ(message(), c.text);
        EXPECT_EQ(+p.ntasks, 4);
        EXPECT_EQ(+d.flag1, 1) << "nothing changes";
    }
}

TEST_F(Range, ImportStopsAtTheCapacity) {
    open_flat(10);
    extract_to("ten", 1, 10);
    open_flat(2);
    // Three tasks and room for four give a capacity of 7, and the import fills it exactly, where a
    // copy has to end below it. The first four of the ten records stay in and the rest are left
    // out.
    p.maxtasks = static_cast<int16_t>(p.ntasks + 4);
    import_from("ten", 1, {K_ENTER});
    EXPECT_EQ(message(), "Too many tasks.");
    EXPECT_EQ(+p.ntasks, 7);
    EXPECT_EQ(chrgs(), (std::vector<int>{0, 1, 3, 4, 5, 6, 2}));
    EXPECT_NE(t[p.ntasks], nullptr) << "the spare record stays behind the last task";
}

TEST_F(Range, ImportWithoutMemoryInsertsWhatItGot) {
    open_flat(4);
    extract_to("four", 1, 4);
    open_flat(1);
    // Two of the four records get memory and are kept, so the count goes from 2 to 4.
    set_newtask_limit(2);
    import_from("four", 1, {K_ENTER});
    EXPECT_EQ(message(), "Out of memory.");
    EXPECT_EQ(+p.ntasks, 4);
    EXPECT_EQ(levels(1, 3), (std::vector<int>{1, 1, 1}));
}

// A task file from elsewhere: each kind of damage is repaired or ignored, never followed.
TEST_F(Range, ADamagedTaskFileCannotBreakTheOutline) {
    struct Case {
        const char* kind;
        std::function<void(task&)> damage;
        std::function<void(const task&)> check;
        std::size_t tail = 0;  // bytes of a partial record after the whole ones
    };
    const Case cases[] = {
        {"level 0", [](task& k) { k.level = 0; }, [](const task& k) { EXPECT_EQ(k.level, 1); }},
        {"level 12", [](task& k) { k.level = 12; }, [](const task& k) { EXPECT_EQ(k.level, 9); }},
        {"level 255", [](task& k) { k.level = 255; }, [](const task& k) { EXPECT_EQ(k.level, 9); }},
        {"link index past the table", [](task& k) { k.dep[0].pred = 1400; },
         [](const task& k) { EXPECT_EQ(+k.dep[0].pred, -1); }},
        {"employee and categories out of range",
         [](task& k) {
             k.res[0].emp = 251;
             k.bcat = 40;
             k.mcat = 7;
         },
         [](const task& k) {
             EXPECT_LT(k.res[0].emp, 250);
             EXPECT_LT(k.bcat, 6);
             EXPECT_LT(k.mcat, 6);
         }},
        {"texts without terminators",
         [](task& k) {
             std::memset(k.name, 'N', sizeof k.name);
             std::memset(k.wbs, '9', sizeof k.wbs);
             std::memset(k.cat, 'C', sizeof k.cat);
         },
         [](const task& k) {
             EXPECT_EQ(text_of(k.name), std::string(21, 'N'));
             EXPECT_EQ(text_of(k.wbs), "1.");
         }},
        {"trailing partial record", [](task&) {}, [](const task&) {}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        open_flat(2);
        // Starts from a record of the open project, so a case differs from it just in the fields
        // it damages.
        task k = *t[1];
        c.damage(k);
        std::string bytes(version, HEAD);
        bytes.append(reinterpret_cast<const char*>(&k), RECORD);
        // The tail is shorter than a record, so the import must stop there and not insert a second
        // task from it.
        bytes.append(std::string(c.tail, '\x7f'));
        test::write_bytes("bad.act", bytes);
        import_from("bad", 1);
        // Stops here on a wrong count, because t[2] might then be the project's own second task
        // and the checks below would say nothing about the import.
        ASSERT_EQ(+p.ntasks, 4) << "one whole record inserted";
        c.check(*t[2]);
        for (int i = 1; i < p.ntasks; ++i) {
            EXPECT_GE(t[i]->level, 1);
            EXPECT_LE(t[i]->level, 9);
        }
        // The record in the file carries number 1, which task 1 already has; the import gives it
        // the next free one instead.
        EXPECT_EQ(+t[2]->chrg, 3);
        EXPECT_LE(text_of(t[2]->wbs).size(), 18u);
        EXPECT_NE(t[p.ntasks], nullptr);
    }
}

}  // namespace
}  // namespace qv
