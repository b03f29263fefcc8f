// Timesheet entry and posting in copies of the program that share a folder, each a forked child
// typing on the timesheet screen: a copy started before another copy's posting never posts its
// entries again, a posting holds the stores (an entry saved meanwhile waits at most two seconds,
// is refused and kept), and the soak: four copies entering and posting at random for
// QV_SOAK_SHARING_SECONDS (5 unless set), after which every entry ever entered is pending or
// posted exactly once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "model/globals.h"
#include "model/project_file.h"
#include "model/stores.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/copies.h"
#include "support/fixture.h"
#include "track/entry.h"
#include "track/posting.h"
#include "track/posting_record.h"

namespace qv {
namespace {

using test::other_copy;
using clock_type = std::chrono::steady_clock;

// Plays its script, then answers every message and page end with Enter.
class Answering : public test::ScriptTerminal {
public:
    int key() override { return script.empty() ? K_ENTER : ScriptTerminal::key(); }
};

std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string hours(int tenths) {
    char text[8];
    std::snprintf(text, sizeof text, "%-4.1f", tenths / 10.0);
    return text;
}

// What one timesheet entry charges: its project (of one task, charge number 1), hours billed.
struct charged {
    std::string project;
    int billed;
};

// Employee 3 types an entry into entry n of the timesheet screen: 1.0 hour worked, so that the
// hours worked count the entries, and the hours billed given; F10 saves the store.
void enter_timesheet(test::ScriptTerminal& term, int n, const charged& e) {
    term.script.clear();
    for (const std::string& field : {padded(std::to_string(n), 3), std::string("3  "), padded(e.project, 8),
                                     std::string("1   "), hours(10)}) {
        term.type(field);
        term.keys({K_ENTER});
    }
    term.type(hours(e.billed));
    term.keys({K_F10});
    timesheets();
}

bool is_free_place(int n) { return ts[n].emp == FREE_ENTRY && text_of(ts[n].proj).empty(); }

// The hours worked (tenths) and billed posted onto a project's task.
std::pair<long, long> posted(const std::string& project) {
    load_new(project);
    const std::pair<long, long> got = p.ntasks > 1 ? std::pair<long, long>{+t[1]->hworked, +t[1]->hbilled}
                                                   : std::pair<long, long>{-1, -1};
    load_new("");
    return got;
}

// The entries of a project pending in the store file: their count and hours billed.
std::pair<long, long> pending(const std::string& project) {
    std::pair<long, long> got{0, 0};
    if (startup_load() != "") return {-1, -1};
    for (const tsentry& e : ts)
        if (text_of(e.proj) == project) {
            ++got.first;
            got.second += e.billed;
        }
    return got;
}

class SharedTracking : public test::QvTest {
protected:
    void SetUp() override {
        QvTest::SetUp();
        set_terminal(&answers);
        for (const char* name : PROJECTS) {
            test::open_project({{1}});
            set_text(p.fname, name);
            p.changed = 0;
            ASSERT_EQ(save_project(), 0);
            load_new("");
        }
    }

    static constexpr const char* PROJECTS[] = {"ALPHA", "BETA"};
    Answering answers;
};

// A copy that read the store before another copy posted enters a new entry and posts in turn:
// the entries the first posting charged are not charged again, and the new one is charged once.
TEST_F(SharedTracking, ACopyStartedBeforeAPostingNeverPostsItsEntriesAgain) {
    enter_timesheet(answers, 0, {"ALPHA", 20});
    enter_timesheet(answers, 1, {"BETA", 30});
    other_copy later([this](other_copy& me) {
        me.tell_and_wait();
        enter_timesheet(answers, 2, {"ALPHA", 40});
        post();
        return 0;
    });
    ASSERT_TRUE(later.heard());
    post();
    later.go();
    ASSERT_EQ(later.result(), 0);
    EXPECT_EQ(posted("ALPHA"), (std::pair<long, long>{20, 60})) << "hours worked: one hour an entry";
    EXPECT_EQ(posted("BETA"), (std::pair<long, long>{10, 30}));
    EXPECT_EQ(pending("ALPHA"), (std::pair<long, long>{0, 0}));
    EXPECT_EQ(pending("BETA"), (std::pair<long, long>{0, 0}));
}

// A posting holds both stores: an entry saved meanwhile in another copy waits at most two
// seconds, is refused with "File opening error." and stays in that copy's memory; saved after
// the posting, it is pending, not posted; the next posting charges it once.
TEST_F(SharedTracking, AnEntrySavedDuringAPostingWaitsIsRefusedAndKept) {
    enter_timesheet(answers, 0, {"ALPHA", 20});
    other_copy posting([](other_copy& me) {
        bool told = false;
        // Held in the middle of the posting, while the project is in memory.
        set_file_change_seam([&](long) {
            if (told || p.ntasks == 0) return;
            told = true;
            me.tell_and_wait();
        });
        post();
        set_file_change_seam(nullptr);
        return told ? 0 : 1;
    });
    ASSERT_TRUE(posting.heard());
    const clock_type::time_point start = clock_type::now();
    enter_timesheet(answers, 5, {"BETA", 30});
    const double waited = std::chrono::duration<double>(clock_type::now() - start).count();
    EXPECT_EQ(answers.text(1, 1, 19), "File opening error.");
    EXPECT_GE(waited, 1.9);
    EXPECT_LE(waited, 3.0) << "a lock is waited for at most two seconds";
    EXPECT_EQ(text_of(ts[5].proj), "BETA") << "the entry stays in memory";
    posting.go();
    ASSERT_EQ(posting.result(), 0);

    EXPECT_TRUE(save_settled(save_timesheets));
    EXPECT_EQ(posted("ALPHA"), (std::pair<long, long>{10, 20}));
    EXPECT_EQ(posted("BETA"), (std::pair<long, long>{0, 0}));
    EXPECT_EQ(pending("BETA"), (std::pair<long, long>{1, 30}));
    post();
    EXPECT_EQ(posted("BETA"), (std::pair<long, long>{10, 30}));
    EXPECT_EQ(posted("ALPHA"), (std::pair<long, long>{10, 20}));
}

// Four copies for QV_SOAK_SHARING_SECONDS enter timesheets at random free places of the store as
// they see it and post at random; each logs what it entered. At the end every entry ever
// entered is pending in the store or posted onto its task exactly once: for each project the
// count of entries (the hours worked) and the hours billed add up.
TEST_F(SharedTracking, SharedFolderSoak) {
    const long seconds = test::from_environment("QV_SOAK_SHARING_SECONDS", 5);
    constexpr int COPIES = 4;
    std::vector<std::unique_ptr<other_copy>> copies;
    for (int c = 0; c < COPIES; ++c)
        copies.push_back(std::make_unique<other_copy>([this, c, seconds](other_copy&) {
            std::mt19937 random(20260101u + static_cast<unsigned>(c));
            std::ofstream log("entered." + std::to_string(c));
            const clock_type::time_point end = clock_type::now() + std::chrono::seconds(seconds);
            while (clock_type::now() < end) {
                if (random() % 5 == 0) {
                    post();
                    continue;
                }
                int n = static_cast<int>(random() % std::size(ts));
                for (int tries = 0; tries < 500 && !is_free_place(n); ++tries) n = (n + 1) % 500;
                if (!is_free_place(n)) {
                    post();
                    continue;
                }
                const charged e{PROJECTS[random() % 2], 1 + static_cast<int>(random() % 99)};
                enter_timesheet(answers, n, e);
                log << e.project << ' ' << e.billed << std::endl;
            }
            // What is still only in memory goes to the store.
            for (int tries = 0; tries < 200; ++tries) {
                if (save_settled(save_timesheets)) return 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return 1;
        }));
    for (auto& c : copies) EXPECT_EQ(c->result(), 0) << "a copy could not save its entries";
    std::map<std::string, std::pair<long, long>> entered;
    long entries = 0;
    for (int c = 0; c < COPIES; ++c) {
        std::ifstream log("entered." + std::to_string(c));
        std::string project;
        int billed;
        while (log >> project >> billed) {
            ++entered[project].first;
            entered[project].second += billed;
            ++entries;
        }
    }
    EXPECT_GT(entries, 0);
    long posted_entries = 0;
    for (const char* name : PROJECTS) {
        const auto [worked, billed] = posted(name);
        const auto [waiting, waiting_billed] = pending(name);
        posted_entries += worked / 10;
        EXPECT_EQ(worked / 10 + waiting, entered[name].first) << name << ": entries posted and pending";
        EXPECT_EQ(billed + waiting_billed, entered[name].second) << name << ": hours billed";
        EXPECT_EQ(worked % 10, 0) << name;
    }
    std::printf("%d copies, %ld s: %ld entries entered, %ld of them posted\n", COPIES, seconds, entries,
                posted_entries);
    EXPECT_GT(posted_entries, 0);
}

}  // namespace
}  // namespace qv
