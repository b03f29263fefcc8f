// Two or more copies of the program in one folder, each a forked child: saves of one project at
// the same moment never mix or lose its files, a save tells when another copy changed the files
// since this copy loaded them, and the tracking stores keep what every copy entered.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "model/globals.h"
#include "model/on_disk.h"
#include "model/project.h"
#include "model/project_file.h"
#include "model/stores.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/copies.h"
#include "support/entries.h"
#include "support/fixture.h"

namespace qv {
namespace {

using test::other_copy;
using test::timesheet;

// Project P of 300 tasks below its root, every task named by a version's letter and its number.
void version(char tag) {
    test::open_project(test::sample_outline(300));
    set_text(p.fname, "P");
    p.changed = 0;
    for (int i = 1; i < p.ntasks; ++i) set_text(t[i]->name, std::string(1, tag) + std::to_string(i));
}

// What P on disk is: the letter of the one version every task has, or what is wrong.
std::string loaded_version() {
    load_new("P");
    if (p.ntasks != 301) return "P does not load";
    const std::string tag(text_of(t[1]->name).substr(0, 1));
    for (int i = 1; i < p.ntasks; ++i)
        if (text_of(t[i]->name) != tag + std::to_string(i)) return "a mixed project";
    return tag;
}

bool no_helpers_left() {
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().back() == '~') return false;
    return true;
}

using Sharing = test::QvTest;

// Three copies save P at the same moment, twenty times each: after every round P loads whole as
// the version of one of them, and nothing of a save is left.
TEST_F(Sharing, SavesOfOneProjectAtTheSameMomentNeverMix) {
    version('A');
    ASSERT_EQ(save_project(), 0);
    constexpr int COPIES = 3, ROUNDS = 20;
    std::vector<std::unique_ptr<other_copy>> copies;
    for (int c = 0; c < COPIES; ++c)
        copies.push_back(std::make_unique<other_copy>([c](other_copy& me) {
            for (int round = 0; round < ROUNDS; ++round) {
                version(static_cast<char>('B' + c));
                me.tell_and_wait();
                if (save_images(project_images("P")) != 0) return 1;
            }
            return 0;
        }));
    std::vector<std::string> found;
    for (int round = 0; round < ROUNDS; ++round) {
        for (auto& c : copies) ASSERT_TRUE(c->heard()) << "round " << round;
        for (auto& c : copies) c->go();
        if (round > 0) found.push_back(loaded_version());
    }
    for (auto& c : copies) EXPECT_EQ(c->result(), 0) << "a save failed";
    found.push_back(loaded_version());
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_TRUE(found[i] == "B" || found[i] == "C" || found[i] == "D") << "after round " << i << ": " << found[i];
    EXPECT_TRUE(no_helpers_left());
}

// Two copies load P; one adds a task and saves. The other's save is refused as changed on disk,
// P keeping the first one's task; told to overwrite, it saves its own. A save of the files as
// this copy last saved them needs no word.
TEST_F(Sharing, ASaveOverAnotherCopysSaveIsToldFirst) {
    version('A');
    ASSERT_EQ(save_project(), 0);
    load_new("P");
    other_copy first([](other_copy& me) {
        load_new("P");
        set_text(t[5]->name, "first copy's");
        me.tell_and_wait();
        return save_project_checked("P", false) == save_result::saved ? 0 : 1;
    });
    ASSERT_TRUE(first.heard());
    first.go();
    ASSERT_EQ(first.result(), 0);
    set_text(t[7]->name, "second copy's");
    EXPECT_EQ(save_project_checked("P", false), save_result::changed);
    EXPECT_EQ(text_of(t[7]->name), "second copy's") << "the project stays in memory";
    {
        const std::string mine(text_of(t[7]->name));
        load_new("P");
        EXPECT_EQ(text_of(t[5]->name), "first copy's");
        EXPECT_EQ(text_of(t[7]->name), "A7");
        set_text(t[7]->name, mine);
    }
    // Loaded again: the files are as this copy knows them.
    EXPECT_EQ(save_project_checked("P", false), save_result::saved);
    set_text(t[9]->name, "again");
    EXPECT_EQ(save_project_checked("P", false), save_result::saved) << "its own save needs no word";

    // Overwriting the files the question found.
    other_copy third([](other_copy&) {
        load_new("P");
        set_text(t[5]->name, "third copy's");
        return save_project_checked("P", false) == save_result::saved ? 0 : 1;
    });
    ASSERT_EQ(third.result(), 0);
    ASSERT_EQ(save_project_checked("P", false), save_result::changed);
    EXPECT_EQ(save_project_checked("P", true), save_result::saved);
    load_new("P");
    EXPECT_EQ(text_of(t[5]->name), "first copy's");
    EXPECT_EQ(text_of(t[9]->name), "again");
}

// Entries of the tracking stores, by place.
template <typename E, std::size_t N> int count_of(const E (&store)[N], const E& e) {
    int n = 0;
    for (const E& x : store) n += std::memcmp(&x, &e, sizeof e) == 0;
    return n;
}

// Two copies started on the same stores enter timesheets and expenses, some in the same
// places, and save in turn: every entry of both is in the files, once.
TEST_F(Sharing, EntriesOfTwoCopiesAreBothKept) {
    ts[0] = timesheet(3, "OLD", 1, 10, 10);
    ASSERT_TRUE(save_timesheets());
    const tsentry theirs[] = {timesheet(3, "A1", 1, 10, 10), timesheet(4, "A2", 2, 20, 20)};
    const tsentry mine[] = {timesheet(5, "B1", 3, 30, 30), timesheet(6, "B2", 4, 40, 40)};
    const exentry their_expense = test::expense(1, "A1", 1, 50), my_expense = test::expense(2, "B1", 1, 60);
    other_copy other([&](other_copy& me) {
        me.tell_and_wait();
        ts[1] = theirs[0];
        ts[2] = theirs[1];
        ex[0] = their_expense;
        return save_timesheets() && save_expenses() ? 0 : 1;
    });
    ASSERT_TRUE(other.heard());
    // Both started before either saved.
    ts[1] = mine[0];
    ts[3] = mine[1];
    ex[0] = my_expense;
    other.go();
    ASSERT_EQ(other.result(), 0);
    ASSERT_TRUE(save_timesheets());
    ASSERT_TRUE(save_expenses());
    for (const tsentry& e : {ts[0], theirs[0], theirs[1], mine[0], mine[1]}) EXPECT_EQ(count_of(ts, e), 1);
    EXPECT_EQ(count_of(ex, their_expense), 1);
    EXPECT_EQ(count_of(ex, my_expense), 1);
    EXPECT_EQ(test::file_bytes(TIMESHEET_FILE), std::string(image(ts)));
    EXPECT_EQ(test::file_bytes(EXPENSE_FILE), std::string(image(ex)));
    EXPECT_EQ(count_of(ts, timesheet(3, "OLD", 1, 10, 10)), 1) << "an entry neither changed stays";
}

// A store another copy filled leaves no free entry for this copy's new one: the save fails with
// "File opening error.", the file keeps the other copy's entries and memory keeps this copy's.
TEST_F(Sharing, AStoreTheOtherCopyFilledRefusesTheSave) {
    other_copy other([](other_copy&) {
        for (int i = 0; i < static_cast<int>(std::size(ex)); ++i) ex[i] = test::expense(1, "FULL", i, 1);
        return save_expenses() ? 0 : 1;
    });
    ASSERT_EQ(other.result(), 0);
    const std::string full = test::file_bytes(EXPENSE_FILE);
    ex[4] = test::expense(2, "MINE", 1, 7);
    keys({K_ENTER});
    EXPECT_FALSE(save_expenses());
    EXPECT_EQ(term.text(1, 1, 19), "File opening error.");
    EXPECT_EQ(test::file_bytes(EXPENSE_FILE), full);
    EXPECT_EQ(count_of(ex, test::expense(2, "MINE", 1, 7)), 1);
}

}  // namespace
}  // namespace qv
