// Posting on saved projects in a temporary directory: the order of the projects, the spreading
// of a charge over a subtree and up to the root, the entries kept as bad ones, the two store
// files, and the refusals that keep posted entries from being charged twice.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"
#include "model/globals.h"
#include "model/project_file.h"
#include "model/stores.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/entries.h"
#include "support/fixture.h"
#include "track/posting.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::expense;
using test::file_bytes;
using test::is_free;
using test::timesheet;

const std::string ANY_KEY = "***** Any Key to Continue. *****";

std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(std::string(" \0", 2)) + 1);
    return text;
}

// The script terminal that also notes, at every key it is asked for, the message box's text or
// the page end of the listing of entries not posted, and the screen's rows: posting only waits
// for keys in its messages and at the listing's pages.
class RecordingTerminal : public test::ScriptTerminal {
  public:
    int key() override {
        const bool page_end = text(24, 25, 32) == ANY_KEY;
        messages.push_back(page_end ? ANY_KEY : trimmed(text(1, 1, 28)));
        std::vector<std::string> rows;
        for (int r = 0; r < ROWS; ++r)
            rows.push_back(text(r));
        screens.push_back(rows);
        return ScriptTerminal::key();
    }
    std::vector<std::string> messages;
    std::vector<std::vector<std::string>> screens;
};

// The text at (row, col) of the screen shown at the last message before the listing: posting's
// box with its counts.
std::string box_text(const RecordingTerminal& rec, int row, int col, int width) {
    std::size_t k = rec.messages.size() - 1;
    while (k > 0 && rec.messages[k] == ANY_KEY)
        --k;
    return rec.screens[k][static_cast<std::size_t>(row)].substr(static_cast<std::size_t>(col),
                                                                 static_cast<std::size_t>(width));
}

// A page of the listing as shown at a key, from its first row on (a first page's come after the
// company heading), without the page end's row and the empty rows above it.
std::vector<std::string> page_at(const RecordingTerminal& rec, std::size_t key, int first_row = 0) {
    const std::vector<std::string>& rows = rec.screens[key];
    std::vector<std::string> page;
    for (auto row = rows.begin() + first_row; row != rows.end() - 1; ++row)
        page.push_back(trimmed(*row));
    while (!page.empty() && page.back().empty())
        page.pop_back();
    return page;
}
// The listing's only page, shown at the last key.
std::vector<std::string> last_page(const RecordingTerminal& rec) {
    return page_at(rec, rec.screens.size() - 1, 5);
}

struct totals {
    int chrg;
    int32_t hworked, hbilled, dcharged;
    bool operator==(const totals&) const = default;
};

std::ostream& operator<<(std::ostream& os, const totals& t) {
    return os << "{chrg " << t.chrg << ": " << t.hworked << " " << t.hbilled << " " << t.dcharged
              << "}";
}

bool same(const tsentry& a, const tsentry& b) {
    return a.emp == b.emp && text_of(a.proj) == text_of(b.proj) && a.chrg == b.chrg &&
           a.worked == b.worked && a.billed == b.billed;
}
bool same(const exentry& a, const exentry& b) {
    return a.sup == b.sup && text_of(a.proj) == text_of(b.proj) && a.chrg == b.chrg &&
           a.amount == b.amount;
}

class Posting : public test::QvTest {
  protected:
    void SetUp() override {
        QvTest::SetUp();
        set_terminal(&rec);
        free_timesheets();
        free_expenses();
        sp.employees[3].rate = 500;
    }

    // Saves a project of the given levels below its root under name; charge numbers follow
    // the order, so task k has charge number k.
    static void saved(const char* name, const std::vector<int>& levels) {
        std::vector<test::taskdef> defs;
        for (int level : levels)
            defs.push_back({level});
        test::open_project(defs);
        set_text(p.fname, name);
        p.changed = 0;
        ASSERT_EQ(save_project(), 0);
        load_new("");
    }

    // What posting left on the tasks of a saved project.
    static std::vector<totals> posted(const char* name) {
        load_new(name);
        std::vector<totals> v;
        for (int i = 0; i < p.ntasks; ++i)
            v.push_back({t[i]->chrg, t[i]->hworked, t[i]->hbilled, t[i]->dcharged});
        load_new("");
        return v;
    }

    static std::string files_of(const std::string& name) {
        return file_bytes(name + ".ppp") + file_bytes(name + ".ddd") + file_bytes(name + ".ttt");
    }

    // Posts with a key for each message posting shows.
    void run_post(int messages = 1) {
        rec.script.assign(static_cast<std::size_t>(messages), K_ENTER);
        rec.messages.clear();
        rec.screens.clear();
        post();
    }

    RecordingTerminal rec;
};

// A project of ALPHA's shape in memory, for charge on its own: 1 with children 2, 3 (whose
// children are 4 and 5) and 6, then 7 beside 1.
constexpr int family[] = {1, 2, 2, 3, 3, 2, 1};

TEST_F(Posting, ChargeSpreadsOverTheSubtree) {
    struct Case {
        int i;
        int16_t w, b;
        int32_t m;
        std::vector<totals> expected; // tasks 0-7
    } cases[] = {
        {1,
         0,
         0,
         10,
         {{0, 0, 0, 0},
          {1, 0, 0, 10},
          {2, 0, 0, 3},
          {3, 0, 0, 3},
          {4, 0, 0, 1},
          {5, 0, 0, 1},
          {6, 0, 0, 3},
          {7, 0, 0, 0}}},
        {1,
         100,
         7,
         -10,
         {{0, 0, 0, 0},
          {1, 100, 7, -10},
          {2, 33, 2, -3},
          {3, 33, 2, -3},
          {4, 16, 1, -1},
          {5, 16, 1, -1},
          {6, 33, 2, -3},
          {7, 0, 0, 0}}},
        {0,
         20,
         0,
         9,
         {{0, 20, 0, 9},
          {1, 10, 0, 4},
          {2, 3, 0, 1},
          {3, 3, 0, 1},
          {4, 1, 0, 0},
          {5, 1, 0, 0},
          {6, 3, 0, 1},
          {7, 10, 0, 4}}},
        {4,
         5,
         5,
         5,
         {{0, 0, 0, 0},
          {1, 0, 0, 0},
          {2, 0, 0, 0},
          {3, 0, 0, 0},
          {4, 5, 5, 5},
          {5, 0, 0, 0},
          {6, 0, 0, 0},
          {7, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<test::taskdef> defs;
        for (int level : family)
            defs.push_back({level});
        test::open_project(defs);
        charge(c.i, c.w, c.b, c.m);
        for (int k = 0; k < p.ntasks; ++k)
            EXPECT_EQ((totals{t[k]->chrg, t[k]->hworked, t[k]->hbilled, t[k]->dcharged}),
                      c.expected[k])
                << "charge to " << c.i << ", task " << k;
    }
}

// 12.5 hours worked and 10 billed at 5.00 an hour: 125, 100 and 50 on the task and on every
// task above it; 10 dollars on task 1 spread below it; task 7 beside them untouched.
TEST_F(Posting, TaskAndAncestorsGetTheFullAmounts) {
    saved("ALPHA", {1, 2, 2, 3, 3, 2, 1});
    ts[0] = timesheet(3, "ALPHA", 4, 125, 100);
    ex[0] = expense(1, "ALPHA", 1, 10);
    run_post();
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Posting complete."});
    const std::vector<totals> expected = {{0, 125, 100, 60}, {1, 125, 100, 60}, {2, 0, 0, 3},
                                          {3, 125, 100, 53}, {4, 125, 100, 51}, {5, 0, 0, 1},
                                          {6, 0, 0, 3},      {7, 0, 0, 0}};
    EXPECT_EQ(posted("ALPHA"), expected);
    EXPECT_EQ(p.ntasks, 0) << "no project in memory";
    EXPECT_TRUE(
        std::all_of(std::begin(ts), std::end(ts), [](const tsentry& e) { return is_free(e); }));
    EXPECT_TRUE(
        std::all_of(std::begin(ex), std::end(ex), [](const exentry& e) { return is_free(e); }));
}

// Charge number 0 books on the root and spreads over the level-1 tasks; the root has no
// ancestors to add it to a second time.
TEST_F(Posting, ChargeNumberZero) {
    saved("ALPHA", {1, 2, 1});
    ex[0] = expense(1, "ALPHA", 0, 10);
    run_post();
    const std::vector<totals> expected = {{0, 0, 0, 10}, {1, 0, 0, 5}, {2, 0, 0, 5}, {3, 0, 0, 5}};
    EXPECT_EQ(posted("ALPHA"), expected);
}

// Which single entries are charged, which are dropped unposted, which stay for the next posting;
// each one kept is listed after the count box with the reason posting found.
TEST_F(Posting, WhatStaysAndWhatGoes) {
    // Each case fills one store; the other gets an entry that posting frees.
    struct Case {
        const char* what;
        bool expense;
        tsentry ts;
        exentry ex;
        int32_t charged;             // dcharged of task 1
        std::vector<std::string> messages; // up to "Posting complete."
        const char* reason;          // nullptr: not kept, so not listed
    } cases[] = {
        {"a good timesheet", false, timesheet(3, "ALPHA", 1, 10, 20), expense(1, "", 0, 0), 10,
         {"Posting complete."}, nullptr},
        {"a good expense", true, timesheet(3, "", 0, 0, 0), expense(4, "ALPHA", 1, 7), 7,
         {"Posting complete."}, nullptr},
        {"zero hours", false, timesheet(3, "ALPHA", 1, 0, 0), expense(1, "", 0, 0), 0,
         {"Posting complete."}, nullptr},
        {"zero dollars", true, timesheet(3, "", 0, 0, 0), expense(4, "ALPHA", 1, 0), 0,
         {"Posting complete."}, nullptr},
        {"no project name", false, timesheet(3, "", 1, 10, 10), expense(1, "", 0, 0), 0,
         {"Posting complete."}, nullptr},
        {"employee 999", false, timesheet(999, "ALPHA", 1, 10, 10), expense(1, "", 0, 0), 0,
         {"Posting complete."}, "No employee."},
        {"supplier 999", true, timesheet(3, "", 0, 0, 0), expense(999, "ALPHA", 1, 5), 0,
         {"Posting complete."}, "No supplier."},
        {"an unknown charge number", false, timesheet(3, "ALPHA", 99, 10, 10), expense(1, "", 0, 0), 0,
         {"Posting complete."}, "Charge number not in project."},
        {"an expense's unknown charge number", true, timesheet(3, "", 0, 0, 0), expense(4, "ALPHA", 99, 5), 0,
         {"Posting complete."}, "Charge number not in project."},
        {"employee 250", false, timesheet(250, "ALPHA", 1, 10, 10), expense(1, "", 0, 0), 0,
         {"Posting complete."}, "Employee not in the table."},
        {"employee -1", false, timesheet(-1, "ALPHA", 1, 10, 10), expense(1, "", 0, 0), 0,
         {"Posting complete."}, "Employee not in the table."},
        {"supplier 100", true, timesheet(3, "", 0, 0, 0), expense(100, "ALPHA", 1, 5), 0,
         {"Posting complete."}, "Supplier not in the table."},
        {"a project that is not there", false, timesheet(3, "NOSUCH", 1, 10, 10), expense(1, "", 0, 0), 0,
         {"Posting complete."}, "Project not found."},
        {"a project of another version", false, timesheet(3, "OLD", 1, 10, 10), expense(1, "", 0, 0), 0,
         {"Invalid Version.", "Posting complete."}, "Project cannot be loaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saved("ALPHA", {1});
        test::write_bytes("OLD.ppp", "Quorvanteria 0.9" + std::string(58, '\0'));
        free_timesheets();
        free_expenses();
        ts[0] = c.ts;
        ex[0] = c.ex;
        std::vector<std::string> messages = c.messages;
        if (c.reason) messages.insert(messages.end(), {ANY_KEY, ANY_KEY}); // the listing's start and end
        run_post(static_cast<int>(messages.size()));
        EXPECT_EQ(rec.messages, messages);
        EXPECT_EQ(posted("ALPHA")[1].dcharged, c.charged);
        const bool kept = c.expense ? same(ex[0], c.ex) : same(ts[0], c.ts);
        EXPECT_EQ(kept, c.reason != nullptr);
        if (!kept) {
            EXPECT_TRUE(c.expense ? is_free(ex[0]) : is_free(ts[0]));
        } else {
            const std::vector<std::string> page = last_page(rec);
            ASSERT_EQ(page.size(), 3u);
            EXPECT_EQ(page[0], c.expense ? "     Expense entries not posted:" : "     Timesheet entries not posted:");
            EXPECT_EQ(page[2].substr(0, 6), "     0") << "its entry number now";
            EXPECT_EQ(page[2].substr(49), c.reason);
        }
        EXPECT_TRUE(c.expense ? is_free(ts[0]) : is_free(ex[0]));
        EXPECT_TRUE(is_free(ts[1]) && is_free(ex[1]));
    }
}

// Bad entries gather at the front in their sorted order, the rest of the store is free, and
// the file holds what memory holds.
TEST_F(Posting, BadEntriesAtTheFront) {
    saved("ALPHA", {1, 1});
    saved("BETA", {1});
    ts[0] = timesheet(3, "ZED", 1, 10, 10);
    ts[5] = timesheet(3, "BETA", 1, 10, 10);
    ts[9] = timesheet(3, "BETA", 98, 10, 10);
    ts[20] = timesheet(3, "ALPHA", 2, 10, 10);
    ts[30] = timesheet(3, "ALPHA", 97, 10, 10);
    ts[499] = timesheet(3, "ALPHA", 1, 10, 10);
    run_post(3);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Posting complete.", ANY_KEY, ANY_KEY}));
    EXPECT_EQ(last_page(rec),
              (std::vector<std::string>{
                  "     Timesheet entries not posted:",
                  "     Entry Emp  Project   Charge Worked  Billed  Reason",
                  "     0     3    ALPHA     97     1.0     1.0     Charge number not in project.",
                  "     1     3    BETA      98     1.0     1.0     Charge number not in project.",
                  "     2     3    ZED       1      1.0     1.0     Project not found.",
              }));
    EXPECT_TRUE(same(ts[0], timesheet(3, "ALPHA", 97, 10, 10)));
    EXPECT_TRUE(same(ts[1], timesheet(3, "BETA", 98, 10, 10)));
    EXPECT_TRUE(same(ts[2], timesheet(3, "ZED", 1, 10, 10)));
    EXPECT_TRUE(std::all_of(ts + 3, std::end(ts), [](const tsentry& e) { return is_free(e); }));
    EXPECT_EQ(file_bytes(TIMESHEET_FILE), std::string(image(ts)));
    EXPECT_EQ(file_bytes(EXPENSE_FILE), std::string(image(ex)));
    EXPECT_EQ(box_text(rec, 14, 21, 30), "3 bad timesheet entries found.");
    EXPECT_EQ(box_text(rec, 16, 21, 28), "0 bad expense entries found.");
    EXPECT_EQ(box_text(rec, 11, 21, 31), "Posting Timesheets and Expenses");
    EXPECT_EQ(box_text(rec, 13, 21, 28), "Posting Timesheet entry: 6  ");
    EXPECT_EQ(box_text(rec, 15, 21, 25), "Posting expense entry: 0 ");
    const std::vector<totals> alpha = posted("ALPHA"), beta = posted("BETA");
    EXPECT_EQ(alpha[0], (totals{0, 20, 20, 10}));
    EXPECT_EQ(beta[0], (totals{0, 10, 10, 5}));
}

// The listing runs over pages like a report on the screen, the expenses under their own heading
// after the timesheets, and goes to the screen whatever the destination of reports; Esc at a
// page end leaves it.
TEST_F(Posting, TheListingOfEntriesNotPostedRunsOverPages) {
    saved("ALPHA", {1});
    auto fill = [] {
        free_timesheets();
        free_expenses();
        for (int i = 0; i < 20; ++i) {
            char name[4];
            std::snprintf(name, sizeof name, "P%02d", i);
            ts[i] = timesheet(3, name, 1, 10, 10);
        }
        for (int i = 0; i < 3; ++i)
            ex[i] = expense(4, "ALPHA", 99, 5);
    };
    fill();
    s.dest = 0; // the printer
    run_post(4);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Posting complete.", ANY_KEY, ANY_KEY, ANY_KEY}));
    EXPECT_EQ(+s.dest, 0) << "the destination as it was";
    const std::vector<std::string> first = page_at(rec, 2, 5);
    ASSERT_EQ(first.size(), 18u);
    EXPECT_EQ(first[0], "     Timesheet entries not posted:");
    EXPECT_EQ(first[17], "     15    3    P15       1      1.0     1.0     Project not found.");
    EXPECT_EQ(page_at(rec, 3), (std::vector<std::string>{
                                   "     Timesheet entries not posted:",
                                   "     Entry Emp  Project   Charge Worked  Billed  Reason",
                                   "     16    3    P16       1      1.0     1.0     Project not found.",
                                   "     17    3    P17       1      1.0     1.0     Project not found.",
                                   "     18    3    P18       1      1.0     1.0     Project not found.",
                                   "     19    3    P19       1      1.0     1.0     Project not found.",
                                   "",
                                   "     Expense entries not posted:",
                                   "     Entry Sup  Project   Charge Dollars         Reason",
                                   "     0     4    ALPHA     99     5               Charge number not in project.",
                                   "     1     4    ALPHA     99     5               Charge number not in project.",
                                   "     2     4    ALPHA     99     5               Charge number not in project.",
                               }));

    // With no room left for the expenses' heading and an entry below it, or none at all, they
    // start a page.
    for (int timesheets : {14, 16}) {
        free_timesheets();
        free_expenses();
        for (int i = 0; i < timesheets; ++i)
            ts[i] = timesheet(3, "NOSUCH", 1, 10, 10);
        ex[0] = expense(4, "ALPHA", 99, 5);
        run_post(4);
        EXPECT_EQ(rec.messages, (std::vector<std::string>{"Posting complete.", ANY_KEY, ANY_KEY, ANY_KEY}));
        EXPECT_EQ(page_at(rec, 2, 5).size(), 2u + timesheets);
        EXPECT_EQ(page_at(rec, 3), (std::vector<std::string>{
                                       "     Expense entries not posted:",
                                       "     Entry Sup  Project   Charge Dollars         Reason",
                                       "     0     4    ALPHA     99     5               Charge number not in project.",
                                   }))
            << timesheets;
    }

    fill();
    rec.script = {K_ENTER, K_ENTER, K_ESC};
    rec.messages.clear();
    EXPECT_NO_THROW(post());
    EXPECT_EQ(rec.messages.size(), 3u) << "Esc at the first page end";
}

// With nothing pending posting still runs through, rewrites both files and leaves no project.
TEST_F(Posting, EmptyStoresRunThrough) {
    test::open_project(test::sample_outline(3));
    run_post();
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Posting complete."});
    EXPECT_EQ(rec.text(14, 21, 30), "0 bad timesheet entries found.");
    EXPECT_EQ(rec.text(16, 21, 28), "0 bad expense entries found.");
    EXPECT_EQ(p.ntasks, 0);
    ASSERT_EQ(file_bytes(TIMESHEET_FILE).size(), 8500u);
    ASSERT_EQ(file_bytes(EXPENSE_FILE).size(), 1500u);
    EXPECT_EQ(file_bytes(TIMESHEET_FILE).substr(17, 2), std::string("\xe7\x03", 2))
        << "entry 1 free";
}

TEST_F(Posting, SortByProject) {
    const char* names[] = {"BETA", "", "ALPHA", "}X", "\x80X", "a"};
    for (int k = 0; k < 6; ++k) {
        ts[10 * k + 3] = timesheet(1, names[k], k, 1, 1);
        ex[10 * k + 3] = expense(1, names[k], k, 1);
    }
    // Employee or supplier 999 with a project is not a free entry: it sorts with its project.
    ts[70] = timesheet(999, "ALPHA", 9, 9, 9);
    ex[70] = expense(999, "ALPHA", 9, 9);
    sort_by_proj();
    const char* order[] = {"ALPHA", "ALPHA", "BETA", "a", "}X", "\x80X"};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(text_of(ts[k].proj), order[k]) << k;
        EXPECT_EQ(text_of(ex[k].proj), order[k]) << k;
    }
    EXPECT_TRUE(ts[0].emp == FREE_ENTRY || ts[1].emp == FREE_ENTRY);
    EXPECT_TRUE(ex[0].sup == FREE_ENTRY || ex[1].sup == FREE_ENTRY);
    EXPECT_TRUE(std::all_of(ts + 6, std::end(ts), [](const tsentry& e) { return is_free(e); }));
    EXPECT_TRUE(std::all_of(ex + 6, std::end(ex), [](const exentry& e) { return is_free(e); }));
}

// A project whose name sorts after the mark of free entries is still posted.
TEST_F(Posting, NameAfterTheFreeMark) {
    saved("}X", {1});
    ts[0] = timesheet(3, "}X", 1, 10, 10);
    run_post();
    EXPECT_EQ(posted("}X")[1], (totals{1, 10, 10, 5}));
    EXPECT_TRUE(is_free(ts[0]));
}

// A project name that fills its field without a terminator ends at the field: the charge number
// behind it is not read as part of the name.
TEST_F(Posting, UnterminatedProjectName) {
    saved("ABCDEFGHI", {1});
    ts[0] = timesheet(3, "", 1, 10, 10);
    std::memcpy(ts[0].proj, "ABCDEFGHI", sizeof ts[0].proj);
    run_post();
    EXPECT_EQ(posted("ABCDEFGHI")[1], (totals{1, 10, 10, 5}));
    EXPECT_TRUE(is_free(ts[0]));
}

// A project whose files were copied under another name is saved under the name it was loaded
// by: the original's files stay as they were.
TEST_F(Posting, CopiedProjectSavedUnderItsOwnName) {
    saved("ALPHA", {1});
    for (const char* ext : {".ppp", ".ddd", ".ttt"})
        fs::copy_file(std::string("ALPHA") + ext, std::string("GAMMA") + ext);
    const std::string alpha = files_of("ALPHA");
    ts[0] = timesheet(3, "GAMMA", 1, 10, 10);
    run_post();
    EXPECT_EQ(files_of("ALPHA"), alpha);
    EXPECT_EQ(posted("GAMMA")[1], (totals{1, 10, 10, 5}));
    load_new("GAMMA");
    EXPECT_EQ(project_name(text_of(p.fname)), "GAMMA");
}

// How many file writes a project's save takes, found by letting the fault come later each time.
int writes_per_save() {
    test::open_project(test::sample_outline(1));
    set_text(p.fname, "PROBE");
    int k = 0;
    for (; k < 20; ++k) {
        set_replace_fault(true, k);
        if (save_project() == 0) break;
    }
    set_replace_fault(false);
    load_new("");
    for (const char* ext : {".ppp", ".ddd", ".ttt"})
        fs::remove(std::string("PROBE") + ext);
    return k;
}

// ALPHA is posted before BETA, each saved once, each save between a write of the posting record
// naming it and one marking it saved: the fault after the writes of ALPHA hits BETA's record or
// BETA's save; the fault after both hits the first store file. BETA, whose save failed or was
// not begun, keeps all its entries, the charged one too, and its files are as they were; the
// listing tells why.
TEST_F(Posting, OneSavePerProjectInOrder) {
    const int w = writes_per_save() + 2;
    ASSERT_GT(w, 2);
    struct Case {
        int skip;
        std::vector<std::string> messages;
        std::vector<tsentry> beta_kept; // in any order: equal names may change places
    } cases[] = {
        {w,
         {"File saving error.", "File opening error."},
         {timesheet(3, "BETA", 1, 10, 10), timesheet(3, "BETA", 99, 10, 10)}},
        {w + 1,
         {"File saving error.", "File opening error."},
         {timesheet(3, "BETA", 1, 10, 10), timesheet(3, "BETA", 99, 10, 10)}},
        {2 * w, {"File opening error."}, {timesheet(3, "BETA", 99, 10, 10)}},
    };
    for (const Case& c : cases) {
        saved("ALPHA", {1});
        saved("BETA", {1});
        const std::string beta = files_of("BETA");
        free_timesheets();
        ts[0] = timesheet(3, "BETA", 1, 10, 10);
        ts[1] = timesheet(3, "ALPHA", 1, 10, 10);
        ts[2] = timesheet(3, "BETA", 99, 10, 10);
        ts[3] = timesheet(3, "ALPHA", 98, 10, 10);
        ts[4] = timesheet(3, "ALPHA", 1, 10, 10);
        ASSERT_TRUE(save_timesheets() && save_expenses()) << "so that posting need not write them first";
        set_replace_fault(true, c.skip);
        std::vector<std::string> messages = c.messages;
        messages.insert(messages.end(), {ANY_KEY, ANY_KEY});
        run_post(static_cast<int>(messages.size()));
        set_replace_fault(false);
        EXPECT_EQ(rec.messages, messages) << c.skip;
        EXPECT_EQ(posted("ALPHA")[1], (totals{1, 20, 20, 10})) << c.skip;
        const int bad = 1 + static_cast<int>(c.beta_kept.size());
        const bool beta_failed = bad == 3;
        EXPECT_EQ(files_of("BETA") == beta, beta_failed) << c.skip;
        EXPECT_EQ(box_text(rec, 14, 21, 30), std::to_string(bad) + " bad timesheet entries found.");
        const std::vector<std::string> page = last_page(rec);
        ASSERT_EQ(page.size(), 2u + bad) << c.skip;
        for (int i = 0; i < bad; ++i)
            EXPECT_EQ(page[2 + i].substr(49), ts[i].chrg == 1 ? "Project could not be saved."
                                                              : "Charge number not in project.")
                << c.skip << " entry " << i;
        EXPECT_TRUE(same(ts[0], timesheet(3, "ALPHA", 98, 10, 10))) << c.skip;
        EXPECT_TRUE(
            std::is_permutation(ts + 1, ts + bad, c.beta_kept.begin(), c.beta_kept.end(),
                                [](const tsentry& a, const tsentry& b) { return same(a, b); }))
            << c.skip;
        EXPECT_TRUE(
            std::all_of(ts + bad, std::end(ts), [](const tsentry& e) { return is_free(e); }));
    }
}

// Runs posting as an unprivileged user, since root may write anything: 0 when posting refused
// with "File opening error." and left the stores in memory as they were, 1 when it did not,
// -1 when the test cannot drop to such a user.
int post_as_user(RecordingTerminal& rec) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const std::string before = std::string(image(ts)) + std::string(image(ex));
        try {
            post();
        } catch (...) {
            ::_exit(1);
        }
        bool refused = rec.messages == std::vector<std::string>{"File opening error."};
        bool kept = before == std::string(image(ts)) + std::string(image(ex));
        ::_exit(refused && kept ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    return code == 3 ? -1 : code;
}

// A store file that could not be rewritten: nothing is posted, both store files and the
// project's files stay as they were.
TEST_F(Posting, RefusedWhenAStoreCannotBeRewritten) {
    struct Case {
        const char* what;
        const char* path;
        fs::perms perms;
    } cases[] = {
        {"timesheet store write-protected", TIMESHEET_FILE, fs::perms(0444)},
        {"expense store write-protected", EXPENSE_FILE, fs::perms(0444)},
        {"directory write-protected", ".", fs::perms(0555)},
    };
    for (const Case& c : cases) {
        fs::permissions(".", fs::perms(0777));
        saved("ALPHA", {1});
        free_timesheets();
        free_expenses();
        ts[0] = timesheet(3, "ALPHA", 1, 10, 10);
        ex[0] = expense(1, "ALPHA", 1, 10);
        ASSERT_TRUE(save_timesheets());
        ASSERT_TRUE(save_expenses());
        const std::string before =
            files_of("ALPHA") + file_bytes(TIMESHEET_FILE) + file_bytes(EXPENSE_FILE);
        fs::permissions(c.path, c.perms);
        rec.script.assign(1, K_ENTER);
        rec.messages.clear();
        int got = post_as_user(rec);
        fs::permissions(".", fs::perms(0777));
        fs::permissions(TIMESHEET_FILE, fs::perms(0666));
        fs::permissions(EXPENSE_FILE, fs::perms(0666));
        if (got < 0) GTEST_SKIP() << "cannot drop privileges";
        EXPECT_EQ(got, 0) << c.what;
        EXPECT_EQ(files_of("ALPHA") + file_bytes(TIMESHEET_FILE) + file_bytes(EXPENSE_FILE), before)
            << c.what;
    }
}

} // namespace
} // namespace qv
