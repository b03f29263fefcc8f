// The timesheet and expense screens on the headless screen: the frame, the entry display, the
// fields with their limits, the project name carried to a free entry, and F10 against F2 and
// Esc.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "model/globals.h"
#include "model/stores.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/entries.h"
#include "support/fixture.h"
#include "track/entry.h"

namespace qv {
namespace {

using test::file_bytes;
using test::row_bytes;
using test::script_exhausted;

// A key script written as it is typed: texts and key codes in order.
using test::step;

class Entry : public test::QvTest {
  protected:
    void script(const std::vector<step>& steps) {
        term.script.clear();
        for (const step& s : steps)
            s.text.empty() ? keys({s.key}) : type(s.text);
    }
    // Runs a screen on the script until the script runs out inside a field, the screen left
    // open on the live buffer.
    void run_open(void (*screen)(), const std::vector<step>& steps) {
        script(steps);
        EXPECT_THROW(screen(), script_exhausted);
    }
    static void timesheet(int n, int emp, const char* proj, int chrg, int worked, int billed) {
        ts[n] = {static_cast<int16_t>(emp),
                 {},
                 static_cast<int16_t>(chrg),
                 static_cast<int16_t>(worked),
                 static_cast<int16_t>(billed)};
        set_text(ts[n].proj, proj);
    }
    static void expense(int n, int sup, const char* proj, int chrg, int amount) {
        ex[n] = {static_cast<int16_t>(sup),
                 {},
                 static_cast<int16_t>(chrg),
                 static_cast<int16_t>(amount)};
        set_text(ex[n].proj, proj);
    }
    static std::string padded(std::string text, std::size_t width) {
        text.resize(width, ' ');
        return text;
    }
};

TEST_F(Entry, FrameAndLabels) {
    struct Label {
        int row, col;
        const char* text;
    };
    struct Case {
        void (*screen)();
        std::vector<Label> labels;
    } cases[] = {
        {timesheets,
         {{10, 31, "Enter Timesheet"},
          {12, 7, "Entry Number: 0"},
          {13, 7, "Employee Number:"},
          {13, 29, "Name:"},
          {15, 7, "Proj:"},
          {15, 22, "Chrg:"},
          {15, 33, "Hours Worked:"},
          {15, 52, "Hours Billed:"}}},
        {expenses,
         {{10, 31, "Enter Expenses"},
          {12, 7, "Entry Number: 0"},
          {13, 7, "Supplier Number:"},
          {13, 29, "Name:"},
          {15, 7, "Proj:"},
          {15, 22, "Chrg:"},
          {15, 33, "Dollars Charged:"}}},
    };
    for (const Case& c : cases) {
        run_open(c.screen, {});
        for (const Label& l : c.labels)
            EXPECT_EQ(row_bytes(l.row, l.col, static_cast<int>(std::strlen(l.text))), l.text)
                << l.text;
        EXPECT_EQ(test::cell_char(10, 5), 201) << "double-line frame";
        EXPECT_EQ(test::cell_char(19, 74), 188);
        EXPECT_EQ(test::cell_attr(14, 40), s.icolor);
        EXPECT_EQ(row_bytes(15, 52, 13) == "Hours Billed:", c.screen == timesheets);
    }
}

// Entry 0 is shown on opening; typing another number shows that entry and changes none.
TEST_F(Entry, EntryNumberShowsAnotherEntry) {
    timesheet(0, 3, "ALPHA", 1, 125, 100);
    timesheet(7, 5, "BETA", 12, -35, 0);
    const tsentry zero = ts[0];
    run_open(timesheets, {});
    EXPECT_EQ(row_bytes(13, 24, 3), "3  ");
    EXPECT_EQ(row_bytes(13, 35, 20), padded("Engineer", 20));
    EXPECT_EQ(row_bytes(15, 13, 8), padded("ALPHA", 8));
    EXPECT_EQ(row_bytes(15, 28, 4), "1   ");
    EXPECT_EQ(row_bytes(15, 47, 4), "12.5");
    EXPECT_EQ(row_bytes(15, 66, 4), "10.0");

    run_open(timesheets, {"7", K_ENTER});
    EXPECT_EQ(row_bytes(13, 35, 20), padded("Designer", 20));
    EXPECT_EQ(row_bytes(15, 13, 8), padded("BETA", 8));
    EXPECT_EQ(row_bytes(15, 28, 4), "12  ");
    EXPECT_EQ(row_bytes(15, 47, 5), "-3.5 ");
    EXPECT_EQ(row_bytes(15, 66, 4), "0.0 ");
    EXPECT_EQ(std::memcmp(&ts[0], &zero, sizeof zero), 0) << "entry 0 untouched";
}

// The entry number stays within the store: a number past it reopens the field.
TEST_F(Entry, EntryNumberLimits) {
    struct Case {
        void (*screen)();
        const char* typed;
        bool accepted;
    } cases[] = {
        {timesheets, "499", true},
        {timesheets, "500", false},
        {expenses, "99 ", true},
        {expenses, "100", false},
    };
    for (const Case& c : cases) {
        timesheet(499, 4, "LAST", 0, 10, 10);
        expense(99, 4, "LAST", 0, 10);
        run_open(c.screen, {c.typed, K_ENTER});
        EXPECT_EQ(row_bytes(15, 13, 4) == "LAST", c.accepted) << c.typed;
    }
}

// A free entry (999) and a number from a file outside its table show no name; a name without
// its terminator is cut to the name's width.
TEST_F(Entry, NamesOfTheTables) {
    std::memset(sp.employees[7].ename, 'X', sizeof sp.employees[7].ename);
    struct Case {
        void (*screen)();
        int who;
        const char* number;
        std::string name;
    } cases[] = {
        {timesheets, 3, "3  ", "Engineer"},
        {timesheets, 999, "999", ""},
        {timesheets, 250, "250", ""},
        {timesheets, -1, "-1 ", ""},
        {timesheets, 7, "7  ", std::string(20, 'X')},
        {expenses, 2, "2  ", "Hardware Wholesale"},
        {expenses, 999, "999", ""},
        {expenses, 100, "100", ""},
    };
    for (const Case& c : cases) {
        timesheet(0, c.who, "ALPHA", 1, 10, 10);
        expense(0, c.who, "ALPHA", 1, 10);
        run_open(c.screen, {});
        EXPECT_EQ(row_bytes(13, 24, 3), c.number) << c.who;
        EXPECT_EQ(row_bytes(13, 35, 21), padded(c.name, 21)) << c.who;
    }
}

// The project typed on entry 3 is offered on free entry 4, reached without passing its
// employee field (999 is out of range there).
TEST_F(Entry, ProjectCarriedToAFreeEntry) {
    run_open(timesheets, {"3", K_ENTER, K_DEL, K_DEL, K_DEL, "1", K_ENTER, "ALPHA", K_ENTER, K_HOME,
                          "4", K_UP, K_SHIFT_TAB, K_SHIFT_TAB, K_SHIFT_TAB});
    EXPECT_EQ(row_bytes(15, 13, 8), padded("ALPHA", 8)) << "offered while the field is edited";
    EXPECT_EQ(test::cell_attr(15, 13), revattr(s.icolor));
    EXPECT_EQ(text_of(ts[4].proj), "") << "not stored before the field is left";

    run_open(timesheets, {"3", K_ENTER, K_DEL, K_DEL, K_DEL, "1", K_ENTER, "ALPHA", K_ENTER, K_HOME,
                          "4", K_UP, K_SHIFT_TAB, K_SHIFT_TAB, K_SHIFT_TAB, K_ENTER});
    EXPECT_EQ(+ts[3].emp, 1);
    EXPECT_EQ(text_of(ts[3].proj), "ALPHA");
    EXPECT_EQ(text_of(ts[4].proj), "ALPHA");
    EXPECT_EQ(+ts[4].emp, FREE_ENTRY);
}

// A deleted project name is stored up to the blank mark the deletion leaves.
TEST_F(Entry, ProjectStoredUpToTheBlankMark) {
    timesheet(0, 1, "ALPHAX", 1, 10, 10);
    run_open(timesheets,
             {K_TAB, K_TAB, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_DEL, K_ENTER});
    EXPECT_EQ(text_of(ts[0].proj), "ALPHA");
}

// Hours are stored in tenths, truncated toward zero; dollars whole. A value out of range
// reopens the field and stores nothing.
TEST_F(Entry, AmountsStored) {
    struct Case {
        void (*screen)();
        int field;
        const char* typed;
        std::function<int()> stored;
        int expected;
    } cases[] = {
        {timesheets, 4, "12.5", [] { return +ts[0].worked; }, 125},
        {timesheets, 4, "-3.5", [] { return +ts[0].worked; }, -35},
        {timesheets, 4, "-0.7", [] { return +ts[0].worked; }, -7},
        {timesheets, 5, "10  ", [] { return +ts[0].billed; }, 100},
        {timesheets, 5, "99.0", [] { return +ts[0].billed; }, 990},
        {timesheets, 4, "99.9", [] { return +ts[0].worked; }, 20},
        {timesheets, 5, "-100", [] { return +ts[0].billed; }, 20},
        {expenses, 4, "-75  ", [] { return +ex[0].amount; }, -75},
        {expenses, 4, "32000", [] { return +ex[0].amount; }, 32000},
        {expenses, 4, "32001", [] { return +ex[0].amount; }, 2},
        {expenses, 3, "9999", [] { return +ex[0].chrg; }, 9999},
    };
    for (const Case& c : cases) {
        timesheet(0, 1, "ALPHA", 1, 20, 20);
        expense(0, 1, "ALPHA", 1, 2);
        std::vector<step> steps(static_cast<std::size_t>(c.field), step(K_TAB));
        steps.push_back(c.typed);
        steps.push_back(K_ENTER);
        run_open(c.screen, steps);
        EXPECT_EQ(c.stored(), c.expected) << c.typed;
    }
}

// Whole dollars are shown with one decimal, and edited without it.
TEST_F(Entry, DollarsShownAndEdited) {
    expense(0, 1, "ALPHA", 1, 150);
    run_open(expenses, {});
    EXPECT_EQ(row_bytes(15, 50, 6), "150.0 ");
    run_open(expenses, {K_TAB, K_TAB, K_TAB, K_TAB});
    EXPECT_EQ(row_bytes(15, 50, 6), "150   ");
    EXPECT_EQ(test::cell_attr(15, 50), revattr(s.icolor));
}

// A shorter value shown after a longer one leaves nothing of it.
TEST_F(Entry, ShorterValueClearsItsCells) {
    timesheet(3, 1, "ALPHA", 1, -125, -125);
    timesheet(4, 1, "ALPHA", 1, 10, 10);
    run_open(timesheets, {"3", K_ENTER, K_HOME, "4", K_ENTER});
    EXPECT_EQ(row_bytes(15, 47, 5), "1.0  ");
    EXPECT_EQ(row_bytes(15, 66, 5), "1.0  ");
}

// F2 and Esc keep the changes in memory only; a later F10 writes them all.
TEST_F(Entry, LeaveKeysAndTheStoreFile) {
    for (int leave : {K_F2, K_ESC}) {
        std::remove(TIMESHEET_FILE);
        free_timesheets();
        timesheet(0, 1, "ALPHA", 1, 10, 10);
        script({K_TAB, K_TAB, K_TAB, K_TAB, "12.5", leave});
        timesheets();
        EXPECT_EQ(+ts[0].worked, 125);
        EXPECT_FALSE(file_exists(TIMESHEET_FILE)) << "no file after " << leave;
        EXPECT_EQ(row_bytes(12, 7, 15), std::string(15, '\0')) << "the screen under it is back";

        // Entry 9 is free: its 999 is cleared before an employee is typed, and the name carried
        // from entry 0 is typed over to its end.
        script({"9", K_ENTER, K_DEL, K_DEL, K_DEL, "2", K_ENTER, "BETA    ", K_F10});
        timesheets();
        EXPECT_EQ(+ts[9].emp, 2);
        EXPECT_EQ(text_of(ts[9].proj), "BETA");
        EXPECT_EQ(file_bytes(TIMESHEET_FILE), std::string(image(ts)));
        EXPECT_EQ(file_bytes(TIMESHEET_FILE).substr(13, 2), std::string("\x7d\x00", 2)) << "125";
    }
    expense(0, 1, "ALPHA", 1, 10);
    script({K_TAB, "3", K_F10});
    expenses();
    EXPECT_EQ(file_bytes(EXPENSE_FILE).size(), 1500u);
    EXPECT_EQ(file_bytes(EXPENSE_FILE).substr(0, 2), std::string("\x03\x00", 2));
}

// A number refused shows what its field takes on the row below the fields, until the field
// takes a number.
TEST_F(Entry, ARefusedNumberShowsItsHelpUntilTaken) {
    struct Case {
        void (*screen)();
        std::vector<step> refused; // ends with the field open again
        std::vector<step> taken;
        const char* help;
    } cases[] = {
        {timesheets, {K_TAB, K_TAB}, {K_DEL, K_DEL, K_DEL, "3", K_TAB}, "Enter the number for this employee (0-249)."},
        {expenses, {"100", K_TAB}, {"7  ", K_UP}, "Enter the entry number (0-99)."},
        {timesheets, {K_UP, "100", K_TAB}, {"10 ", K_TAB}, "Enter the hours billed (-99 to 99)."},
        {expenses, {K_UP, "40000", K_TAB}, {"1    ", K_TAB}, "Enter the dollars charged (-32000 to 32000)."},
    };
    for (const Case& c : cases) {
        free_timesheets();
        free_expenses();
        run_open(c.screen, c.refused);
        EXPECT_EQ(row_bytes(17, 7, 66), padded(c.help, 66));
        std::vector<step> steps = c.refused;
        steps.insert(steps.end(), c.taken.begin(), c.taken.end());
        run_open(c.screen, steps);
        EXPECT_EQ(row_bytes(17, 7, 66), std::string(66, ' ')) << c.help;
    }
}

// An entry given hours or dollars without an employee or supplier (its field passed by moving
// Up from the entry number) cannot be left for another entry or with F10: the message, then its
// employee or supplier field. F2 and Esc leave the screen and give the entry back free.
TEST_F(Entry, AnEntryWithAmountsButNobodyIsNotLeft) {
    struct Case {
        void (*screen)();
        std::vector<step> leave;
        const char* message;
    } cases[] = {
        {timesheets, {"5", K_ENTER}, "Enter the employee number."},
        {timesheets, {K_F10}, "Enter the employee number."},
        {expenses, {"5", K_ENTER}, "Enter the supplier number."},
        {expenses, {K_F10}, "Enter the supplier number."},
    };
    // Entry 4, free, gets 8 in its last field (hours billed, dollars charged).
    const std::vector<step> fill = {"4", K_UP, "8", K_HOME};
    auto amount = [](void (*screen)()) { return screen == timesheets ? +ts[4].billed : +ex[4].amount; };
    auto who = [](void (*screen)()) { return screen == timesheets ? +ts[4].emp : +ex[4].sup; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message) + (c.leave.size() == 1 ? " F10" : " another entry"));
        std::vector<step> steps = fill;
        steps.insert(steps.end(), c.leave.begin(), c.leave.end());
        free_timesheets();
        free_expenses();
        run_open(c.screen, steps);
        EXPECT_EQ(row_bytes(1, 1, 26), c.message) << "the message box waits";

        free_timesheets();
        free_expenses();
        steps.push_back(K_ENTER);
        run_open(c.screen, steps);
        EXPECT_EQ(term.shown_row, 13) << "the employee or supplier field is edited next";
        EXPECT_EQ(term.shown_col, 24);
        EXPECT_EQ(row_bytes(12, 21, 3), "4  ") << "still on entry 4";
        EXPECT_EQ(amount(c.screen), c.screen == timesheets ? 80 : 8);
        EXPECT_FALSE(file_exists(TIMESHEET_FILE) || file_exists(EXPENSE_FILE));

        // Given a number there, the entry is left as the key says.
        free_timesheets();
        free_expenses();
        steps.insert(steps.end(), {K_DEL, K_DEL, K_DEL, "3", K_HOME});
        steps.insert(steps.end(), c.leave.begin(), c.leave.end());
        script(steps);
        if (c.leave.size() == 1) {
            EXPECT_NO_THROW(c.screen());
            EXPECT_TRUE(file_exists(c.screen == timesheets ? TIMESHEET_FILE : EXPENSE_FILE));
        } else {
            EXPECT_THROW(c.screen(), script_exhausted);
            EXPECT_EQ(row_bytes(12, 21, 3), "5  ");
        }
        EXPECT_EQ(who(c.screen), 3);
        std::remove(TIMESHEET_FILE);
        std::remove(EXPENSE_FILE);
    }
    for (void (*screen)() : {timesheets, expenses}) {
        for (int leave : {K_ESC, K_F2}) {
            free_timesheets();
            free_expenses();
            std::vector<step> steps = fill;
            steps.push_back(leave);
            script(steps);
            EXPECT_NO_THROW(screen()) << leave;
            EXPECT_TRUE(screen == timesheets ? test::is_free(ts[4]) : test::is_free(ex[4])) << leave;
            EXPECT_EQ(amount(screen), 0);
        }
    }
}

// A store file that cannot be written: the message, the entries kept in memory, the old file.
TEST_F(Entry, StoreFileNotWritten) {
    timesheet(0, 1, "ALPHA", 1, 10, 10);
    ASSERT_TRUE(save_timesheets());
    const std::string before = file_bytes(TIMESHEET_FILE);
    set_replace_fault(true);
    script({K_TAB, K_TAB, K_TAB, K_TAB, "12.5", K_F10, K_ENTER});
    timesheets();
    EXPECT_EQ(term.text(1, 1, 19), "File opening error.");
    EXPECT_EQ(+ts[0].worked, 125);
    EXPECT_EQ(file_bytes(TIMESHEET_FILE), before);
}

} // namespace
} // namespace qv
