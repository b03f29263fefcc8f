// Posting stopped anywhere and done again: a child process posting timesheets and expenses for
// three saved projects (one of 1499 tasks) is killed before a change Post makes to a file, then
// the program starts again and posts; or a disk fills at a write of a Post, which is then done
// again. Every time each project's hours and dollars are those of one clean Post, and the stores
// keep exactly the entries that cannot be posted.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <map>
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
#include "track/posting_record.h"

namespace qv {
namespace {

using test::expense;
using test::timesheet;

// Answers every message and page end with Enter, so that any course of a posting runs through.
class Answering : public test::ScriptTerminal {
  public:
    int key() override { return K_ENTER; }
    bool key_waiting() override { return false; }
};

// What a posting left: per project the hours worked and billed and the dollars of each task,
// the entries the stores' files keep (raw bytes, in order: equal names may change places), and
// whether a posting record is left.
struct outcome {
    std::map<std::string, std::vector<std::array<int32_t, 3>>> charges;
    std::vector<std::string> timesheets, expenses;
    bool record = false;
};

template <typename E, std::size_t N> std::vector<std::string> kept(const E (&store)[N]) {
    std::vector<std::string> entries;
    for (const E& e : store)
        if (!test::is_free(e)) entries.emplace_back(image(e));
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Where got differs from want, in words; empty when it does not.
std::string difference(const outcome& want, const outcome& got) {
    for (const auto& [name, tasks] : want.charges) {
        const auto& other = got.charges.at(name);
        if (other.size() != tasks.size()) return name + " has another number of tasks";
        for (std::size_t k = 0; k < tasks.size(); ++k)
            if (other[k] != tasks[k])
                return name + " task " + std::to_string(k) + ": " + std::to_string(other[k][0]) +
                       " " + std::to_string(other[k][1]) + " " + std::to_string(other[k][2]) +
                       " instead of " + std::to_string(tasks[k][0]) + " " +
                       std::to_string(tasks[k][1]) + " " + std::to_string(tasks[k][2]);
    }
    if (got.timesheets != want.timesheets)
        return std::to_string(got.timesheets.size()) + " timesheet entries kept instead of " +
               std::to_string(want.timesheets.size());
    if (got.expenses != want.expenses)
        return std::to_string(got.expenses.size()) + " expense entries kept instead of " +
               std::to_string(want.expenses.size());
    if (got.record != want.record) return "a posting record left";
    return "";
}

const char* const PROJECTS[] = {"ALPHA", "BETA", "BIG"};

class KilledPost : public test::QvTest {
  protected:
    void SetUp() override {
        QvTest::SetUp();
        set_terminal(&answers);
        sp.employees[3].rate = 500;
        sp.employees[4].rate = 1250;
        ASSERT_TRUE(save_settings());
        saved("ALPHA", {{1}, {2}, {2}, {1}});
        saved("BETA", {{1}, {1}});
        saved("BIG", test::sample_outline(MAXTASKS - 1));
        // Charges for each project in both stores, and entries no posting can charge: a
        // charge number not in the project, a project not there, an employee not in the table.
        const tsentry timesheets[] = {
            timesheet(3, "BIG", 1, 80, 75),    timesheet(3, "ALPHA", 2, 125, 100),
            timesheet(4, "BETA", 1, 40, 40),   timesheet(3, "ALPHA", 99, 10, 10),
            timesheet(4, "BIG", 1497, 35, 30), timesheet(3, "ALPHA", 2, 125, 100),
            timesheet(3, "NOSUCH", 1, 10, 10), timesheet(4, "ALPHA", 0, 60, 60),
            timesheet(250, "BETA", 2, 10, 10), timesheet(3, "BIG", 0, 20, 20),
        };
        const exentry expenses[] = {
            expense(1, "BETA", 2, 300), expense(2, "BIG", 700, 45), expense(1, "ALPHA", 1, -20),
            expense(1, "BIG", 98, 5),   expense(5, "ALPHA", 4, 17), expense(1, "NOSUCH", 1, 9),
        };
        free_timesheets();
        free_expenses();
        std::copy(std::begin(timesheets), std::end(timesheets), ts + 7);
        std::copy(std::begin(expenses), std::end(expenses), ex + 3);
        ASSERT_TRUE(save_timesheets() && save_expenses());
        start = test::folder_files();
    }

    void TearDown() override {
        set_file_change_seam(nullptr);
        QvTest::TearDown();
    }

    static void saved(const char* name, const std::vector<test::taskdef>& tasks) {
        test::open_project(tasks);
        set_text(p.fname, name);
        ASSERT_EQ(save_project(), 0);
        load_new("");
    }

    // What the program does when it starts, before its first command.
    static void start_program() {
        if (startup_load() != "") throw std::runtime_error("the settings did not load");
        settle_posting();
    }

    // The posting's outcome as the program finds it at its next start.
    static outcome now() {
        outcome o;
        for (const char* name : PROJECTS) {
            load_new(name);
            for (int k = 0; k < p.ntasks; ++k)
                o.charges[name].push_back({t[k]->hworked, t[k]->hbilled, t[k]->dcharged});
            load_new("");
        }
        o.record = file_exists(POSTING_RECORD);
        start_program();
        o.timesheets = kept(ts);
        o.expenses = kept(ex);
        return o;
    }

    // Starts the program and posts, counting the changes the posting makes to files.
    static long counted_post() {
        start_program();
        long changes = 0;
        set_file_change_seam([&](long count) { changes = count; });
        post();
        set_file_change_seam(nullptr);
        return changes;
    }

    // Starts the program in a child process and posts there, killed before the posting's n-th
    // change to a file; false when the child was not killed.
    static bool post_killed_at(long n) {
        const pid_t child = ::fork();
        if (child == 0) {
            start_program();
            set_file_change_seam([n](long count) {
                if (count == n) ::raise(SIGKILL);
            });
            post();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    Answering answers;
    test::folder start;
};

// The clean posting charges every project and keeps the four entries it cannot charge.
TEST_F(KilledPost, TheCleanPostingChargesEachProject) {
    counted_post();
    const outcome clean = now();
    for (const char* name : PROJECTS) {
        ASSERT_FALSE(clean.charges.at(name).empty()) << name;
        EXPECT_NE(clean.charges.at(name)[0][2], 0) << name << " charged";
    }
    EXPECT_EQ(clean.timesheets.size(), 3u);
    EXPECT_EQ(clean.expenses.size(), 1u);
    EXPECT_FALSE(clean.record);
}

// Killed before each change a posting makes to a file, from the first to the last, then
// started again and posted again: before every change made while a small project or none is in
// memory, and, to keep the run short, before every seventh made while the 1499-task project is
// (QV_BIG_KILL_STEP=1 kills before every one).
TEST_F(KilledPost, EveryKillLeavesEachEntryChargedOnce) {
    std::vector<bool> big; // by change, from 1: whether the big project was in memory
    start_program();
    set_file_change_seam([&](long) { big.push_back(p.ntasks == MAXTASKS); });
    post();
    set_file_change_seam(nullptr);
    const long total = static_cast<long>(big.size());
    const outcome clean = now();
    ASSERT_GT(total, 100);
    const long sample = test::from_environment("QV_BIG_KILL_STEP", 7);
    int kills = 0;
    for (long n = 1; n <= total; ++n) {
        if (big[static_cast<std::size_t>(n - 1)] && n % sample != 0) continue;
        test::restore_folder(start);
        ASSERT_TRUE(post_killed_at(n)) << "change " << n << " of " << total;
        ++kills;
        start_program();
        post();
        ASSERT_EQ(difference(clean, now()), "") << "killed before change " << n << " of " << total;
    }
    std::printf("%d kills among %ld changes of a posting\n", kills, total);
}

// A disk that fills at one write of a posting, every one in turn: the posting fails there, the
// disk is given room, and posting again, in the same run or after a new start, charges each
// entry once.
TEST_F(KilledPost, ADiskThatFillsAtEachWrite) {
    const long clean_changes = counted_post();
    const outcome clean = now();
    int writes = 0;
    for (;; ++writes) {
        ASSERT_LT(writes, 100) << "the fault never missed";
        bool past_the_last = false;
        for (bool restart : {false, true}) {
            test::restore_folder(start);
            set_replace_fault(true, writes);
            const long changes = counted_post();
            set_replace_fault(false);
            // A fault after the last write leaves the posting as it is without one.
            past_the_last = changes == clean_changes;
            if (past_the_last) break;
            if (restart) start_program();
            post();
            ASSERT_EQ(difference(clean, now()), "")
                << "the disk full at write " << writes << (restart ? ", started again" : "");
        }
        if (past_the_last) break;
    }
    EXPECT_GT(writes, 12) << "a write of every project's save and of both stores";
    std::printf("%d writes of a posting\n", writes);
}

} // namespace
} // namespace qv
