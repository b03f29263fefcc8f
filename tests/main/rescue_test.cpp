// Unsaved work kept at the end by a signal or a hang-up: the name it is kept under, and the
// files written, which load back as the project in memory was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "main/rescue.h"
#include "model/globals.h"
#include "model/project.h"
#include "model/project_file.h"
#include "screen/keys.h"
#include "support/builders.h"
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

TEST(RescueName, TheFileNameCutTo16WithSav) {
    struct Case {
        const char* fname;
        const char* kept;
    } cases[] = {
        {"Apollo", "Apollo.sav"},
        {"Apollo      ", "Apollo.sav"},
        {"A twenty char name!", "A twenty char na.sav"},
        {"exactly16charsxx", "exactly16charsxx.sav"},
        {"", "noname.sav"},
        {" ", "noname.sav"},
        {"\xb0\xb0\xb0\xb0", "noname.sav"},
        {"old/Apollo", "old/Apollo.sav"},
        {"old/a longer name here", "old/a longer name he.sav"},
        {"old/", "old/noname.sav"},
    };
    // The cut counts only the part after the last slash: "old/a longer name here" keeps its folder
    // and the 16 characters "a longer name he". Trailing blanks go before .sav is added, and a
    // part that is empty or blank becomes noname.
    for (const Case& c : cases) {
        set_text(p.fname, c.fname);
        EXPECT_EQ(rescue_name(), c.kept) << c.fname;
    }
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

}  // namespace
}  // namespace qv
