// The names a project's kept copies take, the one the next copy takes and the newest of them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "files/kept_copies.h"
#include "support/fixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(KeptCopyNames, TheNameCutSoThatFolderNameAndSuffixFitTheField) {
    struct Case {
        const char* project;
        const char* first;  // the ".sav" copy; the others differ only in the suffix
    } cases[] = {
        {"Apollo", "Apollo.sav"},
        {"Apollo      ", "Apollo.sav"},
        {"A twenty char name!", "A twenty char na.sav"},
        {"exactly16charsxx", "exactly16charsxx.sav"},
        {"", "noname.sav"},
        {" ", "noname.sav"},
        {"\xb0\xb0\xb0\xb0", "noname.sav"},
        {"old/Apollo", "old/Apollo.sav"},
        {"old/a longer name here", "old/a longer nam.sav"},
        {"plans/abcdefghijklmn", "plans/abcdefghij.sav"},
        {"a/b/Apollo", "a/b/Apollo.sav"},
        {"old/", "old/noname.sav"},
        // A cut that ends in blanks loses them, as a typed name does.
        {"old/Mars base   moon", "old/Mars base.sav"},
        // A folder of 15 characters leaves room for one.
        {"abcdefghijklmn/xyz", "abcdefghijklmn/x.sav"},
        {"abcdefghijklmn/", "abcdefghijklmn/n.sav"},
        // One of 16 leaves none: the copies go to the working directory.
        {"abcdefghijklmno/xy", "xy.sav"},
        {"projects/2024/q3/A", "A.sav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        const std::vector<std::string> names = kept_copy_names(c.project);
        ASSERT_EQ(names.size(), 10u);
        const std::string first = c.first;
        const std::string base = first.substr(0, first.size() - 4);
        EXPECT_EQ(names[0], first);
        EXPECT_EQ(names[1], base + ".sa1");
        EXPECT_EQ(names[9], base + ".sa9");
        EXPECT_LE(names[9].size(), 20u) << "what the project's name field and Recall's hold";
    }
}

class KeptCopies : public test::QvTest {
protected:
    // Stands for a project's three files, written `at` seconds after a day ago.
    void put(const std::string& base, int at) {
        for (const char* ext : {".ppp", ".ddd", ".ttt"}) {
            test::write_bytes(base + ext, "");
            fs::last_write_time(base + ext, day_ago + std::chrono::seconds(at));
        }
    }
    const fs::file_time_type day_ago = fs::file_time_type::clock::now() - std::chrono::hours(24);
};

// Each case in a folder of its own, so that the files of one do not meet the next.
using Copies = std::vector<std::pair<const char*, int>>;  // suffix, written at

TEST_F(KeptCopies, TheNextCopyTakesTheFirstFreeNameThenTheOldest) {
    struct Case {
        const char* what;
        Copies copies;
        const char* next;
    } cases[] = {
        {"none yet", {}, ".sav"},
        {"a first copy", {{".sav", 1}}, ".sa1"},
        {"a gap", {{".sav", 1}, {".sa1", 2}, {".sa3", 3}}, ".sa2"},
        {"a gap first", {{".sa1", 2}}, ".sav"},
        {"all ten, the first oldest",
         {{".sav", 1}, {".sa1", 2}, {".sa2", 3}, {".sa3", 4}, {".sa4", 5}, {".sa5", 6}, {".sa6", 7},
          {".sa7", 8}, {".sa8", 9}, {".sa9", 10}},
         ".sav"},
        {"all ten, one in the middle oldest",
         {{".sav", 11}, {".sa1", 12}, {".sa2", 13}, {".sa3", 14}, {".sa4", 5}, {".sa5", 16},
          {".sa6", 17}, {".sa7", 18}, {".sa8", 19}, {".sa9", 20}},
         ".sa4"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "case" + std::to_string(n++) + "/";
        fs::create_directory(folder);
        for (const auto& [suffix, at] : c.copies) put(folder + "Apollo" + suffix, at);
        EXPECT_EQ(next_kept_copy(folder + "Apollo"), folder + "Apollo" + c.next);
    }
}

TEST_F(KeptCopies, ACopyWithOneFileLeftIsStillTaken) {
    test::write_bytes("Apollo.sav.ttt", "");
    EXPECT_EQ(next_kept_copy("Apollo"), "Apollo.sa1");
}

TEST_F(KeptCopies, TheNewestCopyIsToldWhenNewerThanTheProjectsOwnFiles) {
    constexpr int NONE = -1;
    struct Case {
        const char* what;
        int own;  // when the project's own files were written
        Copies copies;
        const char* told;  // "" for nothing
    } cases[] = {
        {"no copy", 10, {}, ""},
        {"an older copy", 10, {{".sav", 5}}, ""},
        {"written at the same time", 10, {{".sav", 10}}, ""},
        {"a newer copy", 10, {{".sav", 20}}, ".sav"},
        {"the newest of two newer", 10, {{".sav", 20}, {".sa1", 30}}, ".sa1"},
        {"the newest, not the last", 10, {{".sav", 30}, {".sa1", 20}}, ".sav"},
        {"one newer of two", 10, {{".sav", 5}, {".sa3", 15}}, ".sa3"},
        {"no own files", NONE, {{".sav", 5}}, ".sav"},
        {"nothing at all", NONE, {}, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "case" + std::to_string(n++) + "/";
        fs::create_directory(folder);
        if (c.own != NONE) put(folder + "Apollo", c.own);
        for (const auto& [suffix, at] : c.copies) put(folder + "Apollo" + suffix, at);
        const std::string told = *c.told ? folder + "Apollo" + c.told : "";
        EXPECT_EQ(newer_kept_copy(folder + "Apollo"), told);
        EXPECT_EQ(newer_kept_copy(folder + "Apollo    "), told) << "as Recall's field pads it";
    }
}

TEST_F(KeptCopies, NoNameHasNoCopyToTell) {
    put("noname.sav", 5);
    EXPECT_EQ(newer_kept_copy(""), "");
    EXPECT_EQ(newer_kept_copy("noname"), "noname.sav");
}

}  // namespace
}  // namespace qv
