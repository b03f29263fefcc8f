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

// The script terminal that also notes the message box's text at every key it is asked for:
// posting only waits for keys in its messages.
class RecordingTerminal : public test::ScriptTerminal {
  public:
    int key() override {
        std::string text = this->text(1, 1, 28);
        text.erase(text.find_last_not_of(' ') + 1);
        messages.push_back(text);
        return ScriptTerminal::key();
    }
    std::vector<std::string> messages;
};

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

// Which single entries are charged, which are dropped unposted, which stay for the next posting.
TEST_F(Posting, WhatStaysAndWhatGoes) {
    // Each case fills one store; the other gets an entry that posting frees.
    struct Case {
        const char* what;
        bool expense;
        tsentry ts;
        exentry ex;
        bool kept;
        int32_t charged; // dcharged of task 1
        std::vector<std::string> messages;
    } cases[] = {
        {"a good timesheet",
         false,
         timesheet(3, "ALPHA", 1, 10, 20),
         expense(1, "", 0, 0),
         false,
         10,
         {"Posting complete."}},
        {"a good expense",
         true,
         timesheet(3, "", 0, 0, 0),
         expense(4, "ALPHA", 1, 7),
         false,
         7,
         {"Posting complete."}},
        {"zero hours",
         false,
         timesheet(3, "ALPHA", 1, 0, 0),
         expense(1, "", 0, 0),
         false,
         0,
         {"Posting complete."}},
        {"zero dollars",
         true,
         timesheet(3, "", 0, 0, 0),
         expense(4, "ALPHA", 1, 0),
         false,
         0,
         {"Posting complete."}},
        {"no project name",
         false,
         timesheet(3, "", 1, 10, 10),
         expense(1, "", 0, 0),
         false,
         0,
         {"Posting complete."}},
        {"employee 999",
         false,
         timesheet(999, "ALPHA", 1, 10, 10),
         expense(1, "", 0, 0),
         false,
         0,
         {"Posting complete."}},
        {"supplier 999",
         true,
         timesheet(3, "", 0, 0, 0),
         expense(999, "ALPHA", 1, 5),
         false,
         0,
         {"Posting complete."}},
        {"an unknown charge number",
         false,
         timesheet(3, "ALPHA", 99, 10, 10),
         expense(1, "", 0, 0),
         true,
         0,
         {"Posting complete."}},
        {"an expense's unknown charge number",
         true,
         timesheet(3, "", 0, 0, 0),
         expense(4, "ALPHA", 99, 5),
         true,
         0,
         {"Posting complete."}},
        {"employee 250",
         false,
         timesheet(250, "ALPHA", 1, 10, 10),
         expense(1, "", 0, 0),
         true,
         0,
         {"Posting complete."}},
        {"employee -1",
         false,
         timesheet(-1, "ALPHA", 1, 10, 10),
         expense(1, "", 0, 0),
         true,
         0,
         {"Posting complete."}},
        {"supplier 100",
         true,
         timesheet(3, "", 0, 0, 0),
         expense(100, "ALPHA", 1, 5),
         true,
         0,
         {"Posting complete."}},
        {"a project that is not there",
         false,
         timesheet(3, "NOSUCH", 1, 10, 10),
         expense(1, "", 0, 0),
         true,
         0,
         {"Posting complete."}},
        {"a project of another version",
         false,
         timesheet(3, "OLD", 1, 10, 10),
         expense(1, "", 0, 0),
         true,
         0,
         {"Invalid Version.", "Posting complete."}},
    };
    for (const Case& c : cases) {
        saved("ALPHA", {1});
        test::write_bytes("OLD.ppp", "Quorvanteria 0.9" + std::string(58, '\0'));
        free_timesheets();
        free_expenses();
        ts[0] = c.ts;
        ex[0] = c.ex;
        run_post(static_cast<int>(c.messages.size()));
        EXPECT_EQ(rec.messages, c.messages) << c.what;
        EXPECT_EQ(posted("ALPHA")[1].dcharged, c.charged) << c.what;
        const bool kept = c.expense ? same(ex[0], c.ex) : same(ts[0], c.ts);
        EXPECT_EQ(kept, c.kept) << c.what;
        if (!c.kept) {
            EXPECT_TRUE(c.expense ? is_free(ex[0]) : is_free(ts[0])) << c.what;
        }
        EXPECT_TRUE(c.expense ? is_free(ts[0]) : is_free(ex[0])) << c.what;
        EXPECT_TRUE(is_free(ts[1]) && is_free(ex[1])) << c.what;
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
    run_post();
    EXPECT_TRUE(same(ts[0], timesheet(3, "ALPHA", 97, 10, 10)));
    EXPECT_TRUE(same(ts[1], timesheet(3, "BETA", 98, 10, 10)));
    EXPECT_TRUE(same(ts[2], timesheet(3, "ZED", 1, 10, 10)));
    EXPECT_TRUE(std::all_of(ts + 3, std::end(ts), [](const tsentry& e) { return is_free(e); }));
    EXPECT_EQ(file_bytes(TIMESHEET_FILE), std::string(image(ts)));
    EXPECT_EQ(file_bytes(EXPENSE_FILE), std::string(image(ex)));
    EXPECT_EQ(rec.text(14, 21, 30), "3 bad timesheet entries found.");
    EXPECT_EQ(rec.text(16, 21, 28), "0 bad expense entries found.");
    EXPECT_EQ(rec.text(11, 21, 31), "Posting Timesheets and Expenses");
    EXPECT_EQ(rec.text(13, 21, 28), "Posting Timesheet entry: 6  ");
    EXPECT_EQ(rec.text(15, 21, 25), "Posting expense entry: 0 ");
    const std::vector<totals> alpha = posted("ALPHA"), beta = posted("BETA");
    EXPECT_EQ(alpha[0], (totals{0, 20, 20, 10}));
    EXPECT_EQ(beta[0], (totals{0, 10, 10, 5}));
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
    ts[70] = timesheet(999, "ALPHA", 9, 9, 9);
    ex[70] = expense(999, "ALPHA", 9, 9);
    sort_by_proj();
    const char* order[] = {"ALPHA", "BETA", "a", "}X", "\x80X"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(text_of(ts[k].proj), order[k]) << k;
        EXPECT_EQ(text_of(ex[k].proj), order[k]) << k;
    }
    EXPECT_TRUE(std::all_of(ts + 5, std::end(ts), [](const tsentry& e) { return is_free(e); }));
    EXPECT_TRUE(std::all_of(ex + 5, std::end(ex), [](const exentry& e) { return is_free(e); }));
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

// ALPHA is posted before BETA, each saved once: the fault after the writes of one save hits
// BETA; the fault after two saves hits the first store file. BETA, whose save failed, keeps all
// its entries, the charged one too, and its files are as they were.
TEST_F(Posting, OneSavePerProjectInOrder) {
    const int w = writes_per_save();
    ASSERT_GT(w, 0);
    struct Case {
        int skip;
        std::vector<std::string> messages;
        std::vector<tsentry> beta_kept; // in any order: equal names may change places
    } cases[] = {
        {w,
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
        set_replace_fault(true, c.skip);
        run_post(static_cast<int>(c.messages.size()));
        set_replace_fault(false);
        EXPECT_EQ(rec.messages, c.messages) << c.skip;
        EXPECT_EQ(posted("ALPHA")[1], (totals{1, 20, 20, 10})) << c.skip;
        const int bad = 1 + static_cast<int>(c.beta_kept.size());
        const bool beta_failed = bad == 3;
        EXPECT_EQ(files_of("BETA") == beta, beta_failed) << c.skip;
        EXPECT_EQ(rec.text(14, 21, 30), std::to_string(bad) + " bad timesheet entries found.");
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
