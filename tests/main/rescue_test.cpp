// Unsaved work kept at the end by a signal or a hang-up: the name it is kept under, and the
// files written, which load back as the project in memory was.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/file_commands.h"
#include "main/rescue.h"
#include "model/globals.h"
#include "model/project.h"
#include "model/project_file.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/copies.h"
#include "support/fixture.h"
#include "wbs/wbs_screen.h"

namespace qv {
namespace {

// Compares the project in memory, its own files and the second set written for unsaved work. The
// fixture saves Apollo and then changes one task in memory only, so the two sets can be told
// apart. The tests call rescue_project and then list the directory or free the tasks and load the
// kept name back. Its two results belong together: an empty name with failed false means there was
// nothing to keep, and with failed true that the files could not be written.
std::set<std::string> files_here() {
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
}

class Rescue : public test::QvTest {
protected:
    void SetUp() override {
        QvTest::SetUp();
        test::open_project(test::sample_outline(12));
        set_text(p.fname, "Apollo");
        // The mark is saved with the header, so it is cleared first: the tests that load Apollo
        // again need it to come back as unchanged.
        p.changed = 0;
        ASSERT_EQ(save_project(), 0);
        own = test::file_bytes("Apollo.ttt");
        set_text(t[3]->name, "Changed since");
        p.changed = 1;
    }
    std::string own;
};

TEST_F(Rescue, AChangedProjectIsKeptBesideItsOwnFiles) {
    const projhdr before = p;
    // Starts as true, so the check below passes only if the call itself sets it to false.
    bool failed = true;
    EXPECT_EQ(rescue_project(failed), "Apollo.sav");
    EXPECT_FALSE(failed);
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << "nothing in memory changes";
    EXPECT_EQ(test::file_bytes("Apollo.ttt"), own) << "the project's own files stay";
    EXPECT_EQ(files_here(), (std::set<std::string>{"xxxx0001", "Apollo.ppp", "Apollo.ddd", "Apollo.ttt",
                                                   "Apollo.sav.ppp", "Apollo.sav.ddd", "Apollo.sav.ttt"}));
    freetasks();
    load_new("Apollo.sav");
    ASSERT_EQ(+p.ntasks, 13);
    EXPECT_EQ(text_of(t[3]->name), "Changed since");
    EXPECT_EQ(text_of(p.fname), "Apollo.sav") << "the header names the files it is in";
    EXPECT_EQ(+p.changed, 0) << "as every project file holds it";
}

// Two copies of the program with the changed project end at the same moment: each keeps it
// under a name of its own, neither replacing the other's copy.
TEST_F(Rescue, TwoCopiesKeptAtOnceTakeTwoNames) {
    for (int round = 0; round < 5; ++round) {
        for (const char* ext : {".ppp", ".ddd", ".ttt"})
            for (const char* kept : {"Apollo.sav", "Apollo.sa1"}) std::filesystem::remove(std::string(kept) + ext);
        std::vector<std::unique_ptr<test::other_copy>> copies;
        for (const char* task : {"first copy", "second copy"})
            copies.push_back(std::make_unique<test::other_copy>([task](test::other_copy& me) {
                set_text(t[3]->name, task);
                me.tell_and_wait();
                bool failed = false;
                const std::string name = rescue_project(failed);
                return failed ? 1 : name == "Apollo.sav" ? 10 : name == "Apollo.sa1" ? 11 : 2;
            }));
        for (auto& c : copies) ASSERT_TRUE(c->heard());
        for (auto& c : copies) c->go();
        const int first = copies[0]->result(), second = copies[1]->result();
        EXPECT_EQ(first + second, 21) << "round " << round << ": the names kept under (10 .sav, 11 .sa1)";
        for (const char* kept : {"Apollo.sav", "Apollo.sa1"}) {
            freetasks();
            load_new(kept);
            ASSERT_EQ(+p.ntasks, 13) << kept;
            const std::string task(text_of(t[3]->name));
            EXPECT_TRUE(task == "first copy" || task == "second copy") << kept << ": " << task;
        }
        load_new("Apollo");
        set_text(t[3]->name, "Changed since");
        p.changed = 1;
    }
}

TEST_F(Rescue, NothingIsWrittenWithoutChanges) {
    bool failed = true;
    freetasks();
    load_new("Apollo");
    ASSERT_EQ(+p.ntasks, 13);
    EXPECT_EQ(rescue_project(failed), "");
    EXPECT_FALSE(failed);
    freetasks();
    p.changed = 1;  // no project, whatever the flag says
    EXPECT_EQ(rescue_project(failed), "");
    EXPECT_FALSE(failed);
    EXPECT_EQ(files_here(), (std::set<std::string>{"xxxx0001", "Apollo.ppp", "Apollo.ddd", "Apollo.ttt"}));
}

// The program may have to end while a command waits for a key: in the middle of a long
// insertion, the tasks entered so far are kept.
TEST_F(Rescue, WorkInsideACommandIsKept) {
    freetasks();
    load_new("Apollo");
    ASSERT_EQ(+p.changed, 0);
    ASSERT_TRUE(enterwbs());
    wbscommand(K_END);
    keys({K_LEFT, K_ENTER});  // level 1, where "hardware" is a category
    type("Half done");
    keys({K_F10});
    type("hardware");
    keys({K_F10});
    // The exception leaves wbscommand at its wait for a key, so nothing after that wait has run.
    // The finished task must therefore already be in t and counted in p.ntasks, which goes from 13
    // to 14.
    EXPECT_THROW(wbscommand(K_INS), test::script_exhausted) << "the next task's form waits";
    bool failed = true;
    EXPECT_EQ(rescue_project(failed), "Apollo.sav");
    freetasks();
    load_new("Apollo.sav");
    ASSERT_EQ(+p.ntasks, 14);
    EXPECT_EQ(text_of(t[13]->name), "Half done");
}

TEST_F(Rescue, AProjectInAFolderIsKeptThereAndAFailureIsTold) {
    std::filesystem::create_directory("old");
    set_text(p.fname, "old/Apollo");
    bool failed = true;
    EXPECT_EQ(rescue_project(failed), "old/Apollo.sav");
    EXPECT_TRUE(std::filesystem::exists("old/Apollo.sav.ttt"));
    set_text(p.fname, "none/Apollo");
    EXPECT_EQ(rescue_project(failed), "");
    EXPECT_TRUE(failed) << "a folder that is not there takes no files";
    EXPECT_FALSE(std::filesystem::exists("none"));
}

// Each hang-up keeps its own copy: the work of an earlier one may never have been recalled.
TEST_F(Rescue, TwoInARowKeepBoth) {
    bool failed = true;
    ASSERT_EQ(rescue_project(failed), "Apollo.sav");
    set_text(t[3]->name, "Changed again");
    EXPECT_EQ(rescue_project(failed), "Apollo.sa1");
    EXPECT_FALSE(failed);
    for (auto [kept, name] : {std::pair{"Apollo.sav", "Changed since"}, {"Apollo.sa1", "Changed again"}}) {
        freetasks();
        load_new(kept);
        ASSERT_EQ(+p.ntasks, 13) << kept;
        EXPECT_EQ(text_of(t[3]->name), name) << kept;
        EXPECT_EQ(text_of(p.fname), kept) << "the header names the files it is in";
    }
    EXPECT_EQ(test::file_bytes("Apollo.ttt"), own) << "the project's own files stay";
}

TEST_F(Rescue, WhenAllTenAreTakenTheOldestIsReplaced) {
    namespace fs = std::filesystem;
    bool failed = true;
    std::vector<std::string> kept;
    for (int i = 0; i < 10; ++i) {
        set_text(t[3]->name, "Copy " + std::to_string(i));
        kept.push_back(rescue_project(failed));
        ASSERT_FALSE(failed);
    }
    EXPECT_EQ(kept.front(), "Apollo.sav");
    EXPECT_EQ(kept.back(), "Apollo.sa9");
    // Written one after another in the same instant or so: the times are set apart, with
    // Apollo.sa3 the oldest.
    const fs::file_time_type day_ago = fs::file_time_type::clock::now() - std::chrono::hours(24);
    std::map<std::string, std::string> before;
    for (int i = 0; i < 10; ++i) {
        for (const char* ext : {".ppp", ".ddd", ".ttt"})
            fs::last_write_time(kept[i] + ext, day_ago + std::chrono::minutes(i == 3 ? 0 : 10 + i));
        before[kept[i]] = test::file_bytes(kept[i] + ".ttt");
    }
    set_text(t[3]->name, "Copy 10");
    EXPECT_EQ(rescue_project(failed), "Apollo.sa3");
    for (int i = 0; i < 10; ++i) {
        if (i == 3) continue;
        EXPECT_EQ(test::file_bytes(kept[i] + ".ttt"), before[kept[i]]) << kept[i] << " stays";
    }
    freetasks();
    load_new("Apollo.sa3");
    ASSERT_EQ(+p.ntasks, 13);
    EXPECT_EQ(text_of(t[3]->name), "Copy 10");
}

// The name SIGTERM tells is the one on disk, and Recall's field takes it whole.
TEST_F(Rescue, AFolderAndALongNameAreRecalledByTheNameTold) {
    std::filesystem::create_directory("plans");
    set_text(p.fname, "plans/abcdefghijklmn");
    testing::internal::CaptureStderr();
    keep_unsaved_work(SIGTERM);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string lead = "quorvanteria: the changed project was kept as ";
    ASSERT_EQ(said.rfind(lead, 0), 0u) << said;
    const std::string told = said.substr(lead.size(), said.find(".\n") - lead.size());
    EXPECT_LE(told.size(), 21u) << told;
    EXPECT_NE(said.find("File, Recall " + told + " brings it back."), std::string::npos) << said;
    freetasks();
    type(told);
    keys({K_ENTER});
    restore();
    ASSERT_EQ(+p.ntasks, 13) << told;
    EXPECT_EQ(text_of(t[3]->name), "Changed since");
    EXPECT_EQ(text_of(p.fname), told);
}

}  // namespace
}  // namespace qv
