// Tests of the host layer's file services.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "host/append.h"
#include "host/host.h"
#include "support/planted.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Runs body in a child as an unprivileged user, since root may write anything, and returns the
// child's exit status; -1 when the test cannot drop to one.
int as_user(const std::function<int()>& body) {
    if (::geteuid() != 0) return body();
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 3;
    return code == 3 ? -1 : code;
}

int may_replace_as_user(const std::string& name) {
    return as_user([&] { return may_replace(name) ? 1 : 0; });
}

// The child stopped_after ran last, whose number the helpers of its replacement carry.
pid_t stopped_child = 0;

// Runs a replacement in a child that stops after the given step of replace_files, as a kill
// there would; false when the replacement ended before reaching that step.
bool stopped_after(int step, const std::function<void()>& replace) {
    pid_t pid = stopped_child = ::fork();
    if (pid == 0) {
        set_replace_stop([step](int reached) {
            if (reached == step) ::_exit(0);
        });
        replace();
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string contents(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void write(const fs::path& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

// A fresh folder that an unprivileged user may enter and fill; removed at the end.
class HostFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qv_host_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::all);
    }
    void TearDown() override {
        set_rename_fault(false);
        set_replace_fault(false);
        set_replace_stop(nullptr);
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(dir, ec))
            if (!e.is_symlink()) fs::permissions(e.path(), fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    // The names in the folder (and its subfolders), to show what a replacement left behind.
    std::set<std::string> left() const {
        std::set<std::string> names;
        for (auto& e : fs::recursive_directory_iterator(dir))
            names.insert(e.path().lexically_relative(dir).string());
        return names;
    }
    // The set a.ppp, a.ddd, a.ttt holding `tag` in each file.
    std::vector<std::pair<std::string, std::string_view>> set_of(const std::string& tag) {
        held = {"ppp " + tag, "ddd " + tag, "ttt " + tag};
        return {{at("a.ppp"), held[0]}, {at("a.ddd"), held[1]}, {at("a.ttt"), held[2]}};
    }
    void old_set() {
        for (const char* ext : {"ppp", "ddd", "ttt"})
            write(dir / (std::string("a.") + ext), std::string(ext) + " old");
    }
    std::vector<std::string> set_names() const { return {at("a.ppp"), at("a.ddd"), at("a.ttt")}; }
    // What the set holds now: "old", "new", or the mixture file by file.
    std::string set_state() const {
        std::string state;
        for (const char* ext : {"ppp", "ddd", "ttt"}) {
            std::string bytes = contents(dir / (std::string("a.") + ext));
            state += bytes.empty() ? std::string("none") : bytes.substr(4);
            state += ext[0] == 't' ? "" : ",";
        }
        if (state == "old,old,old") return "old";
        if (state == "new,new,new") return "new";
        return state;
    }
    fs::path dir;
    std::array<std::string, 3> held;
};

const std::set<std::string> THE_SET = {"a.ppp", "a.ddd", "a.ttt"};

// A fingerprint tells bytes apart that differ in one byte anywhere (in each of the four lanes,
// in the eight-byte words after them and in the last bytes) or in their length alone, and is the
// same for the same bytes.
TEST(Fingerprint, OneByteOrTheLengthChangesIt) {
    std::string bytes(1000 + 13, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    const std::uint64_t print = fingerprint(bytes);
    EXPECT_EQ(fingerprint(std::string(bytes)), print);
    for (std::size_t at : {std::size_t{0}, std::size_t{9}, std::size_t{17}, std::size_t{31},
                           std::size_t{500}, std::size_t{992}, std::size_t{1000}, std::size_t{1012}}) {
        for (unsigned char flip : {0x01, 0x80}) {
            std::string changed = bytes;
            changed[at] = static_cast<char>(changed[at] ^ flip);
            EXPECT_NE(fingerprint(changed), print) << "byte " << at << " xor " << int(flip);
        }
    }
    EXPECT_NE(fingerprint(bytes + '\0'), print);
    EXPECT_NE(fingerprint(bytes.substr(0, bytes.size() - 1)), print);
    EXPECT_NE(fingerprint(std::string(64, '\0')), fingerprint(std::string(65, '\0')));
    EXPECT_NE(fingerprint(""), fingerprint(std::string(1, '\0')));
}

// The wildcards of the listings and of what a start-up looks for beside the files.
TEST(WildcardMatch, StarsQuestionMarksAndALeadingDot) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.ppp", "office.ppp", true},
        {"*.ppp", "office.ppp.old", false},
        {"*.ppp", "v1.2.ppp", true},
        {"*.ppp", ".ppp", false},          // a leading dot only by a dot
        {".*", ".ppp", true},
        {"*.lck", "xxxx0002.lck", true},
        {"*.lck", "xxxx0002.lckx", false},
        {"o*e.ppp", "office.ppp", true},   // the star backtracks past an early "e"
        {"o*e.ppp", "offic.ppp", false},
        {"a*b*c", "abxbxc", true},
        {"a*b*c", "abxbx", false},
        {"?.ppp", "a.ppp", true},
        {"?.ppp", "\xc3\xa9.ppp", true},  // one character of two bytes
        {"??.ppp", "\xc3\xa9.ppp", false},
        {"[ab].ppp", "a.ppp", false},     // a bracket is itself
        {"[ab].ppp", "[ab].ppp", true},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"P.*.qvnew", "P.123-4.qvnew", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
}

TEST(MayReplace, FollowsWhatAnOpenForWritingWouldAccept) {
    fs::path dir = fs::temp_directory_path() / ("qv_host_" + std::to_string(::getpid()));
    fs::create_directories(dir / "locked");
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "plain") << "x";
    std::ofstream(dir / "protected") << "x";
    fs::permissions(dir, fs::perms::all);  // the unprivileged user may enter and create
    fs::permissions(dir / "plain", fs::perms(0666));
    fs::permissions(dir / "protected", fs::perms(0444));
    fs::permissions(dir / "locked", fs::perms(0555));
    fs::permissions(dir / "folder", fs::perms::all);
    struct Case {
        const char* name;
        int expected;
    } cases[] = {
        {"plain", 1},
        {"new", 1},
        {"protected", 0},
        {"folder", 0},
        {"locked/new", 0},
        {"missing/new", 0},
    };
    for (const Case& c : cases) {
        int got = may_replace_as_user((dir / c.name).string());
        if (got < 0) GTEST_SKIP() << "cannot drop privileges";
        EXPECT_EQ(got, c.expected) << c.name;
    }
    fs::permissions(dir / "locked", fs::perms::all);
    fs::remove_all(dir);
}

// A write-protected file, or a set holding one, is refused as "wb" would refuse it, and stays.
TEST_F(HostFiles, WriteProtectedFilesAreNotReplaced) {
    old_set();
    write(dir / "single", "ppp old");
    // The user owns the files, so only their permission bits refuse him.
    for (const char* name : {"single", "a.ppp", "a.ddd", "a.ttt"}) {
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(at(name).c_str(), 65534, 65534), 0);
        }
        fs::permissions(dir / name, fs::perms(0644));
    }
    fs::permissions(dir / "single", fs::perms(0444));
    fs::permissions(dir / "a.ddd", fs::perms(0444));
    fs::create_symlink("single", dir / "link");
    struct Case {
        const char* what;
        std::function<bool()> replace;
    } cases[] = {
        {"a protected file", [&] { return replace_file(at("single"), "new"); }},
        {"a link to one", [&] { return replace_file(at("link"), "new"); }},
        {"a set holding one", [&] { return replace_files(set_of("new")); }},
    };
    for (const Case& c : cases) {
        int got = as_user([&] { return c.replace() ? 1 : 0; });
        if (got < 0) GTEST_SKIP() << "cannot drop privileges";
        EXPECT_EQ(got, 0) << c.what << ": the save must fail";
        EXPECT_EQ(contents(dir / "single"), "ppp old") << c.what;
        EXPECT_EQ(fs::status(dir / "single").permissions(), fs::perms(0444)) << c.what;
        EXPECT_EQ(set_state(), "old") << c.what;
        EXPECT_EQ(left(), (std::set<std::string>{"single", "link", "a.ppp", "a.ddd", "a.ttt"}))
            << c.what;
    }
}

TEST_F(HostFiles, ReplacedFilesKeepTheirModeAndOwner) {
    bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> replace;
    } ways[] = {
        {"replace_file", [](const std::string& n) { return replace_file(n, "new"); }},
        {"replace_files", [](const std::string& n) { return replace_files({{n, "new"}}); }},
    };
    for (const Case& way : ways) {
        for (unsigned mode : {0640u, 0604u, 02750u}) {
            fs::path file = dir / "kept";
            write(file, "old");
            if (root) {
                ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
            }
            ASSERT_EQ(::chmod(file.c_str(), mode), 0); // after chown, which clears set-ID bits
            ASSERT_TRUE(way.replace(file.string())) << way.what;
            struct stat st;
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            EXPECT_EQ(contents(file), "new");
            EXPECT_EQ(st.st_mode & 07777, mode) << way.what << " " << std::oct << mode;
            if (root) {
                EXPECT_EQ(st.st_uid, 65534u) << way.what;
                EXPECT_EQ(st.st_gid, 65534u) << way.what;
            }
        }
        // A new file is made as an open for writing makes it: 0666 less the umask.
        fs::remove(dir / "fresh");
        mode_t was = ::umask(027);
        bool made = way.replace(at("fresh"));
        ::umask(was);
        ASSERT_TRUE(made);
        EXPECT_EQ(fs::status(dir / "fresh").permissions(), fs::perms(0640)) << way.what;
        EXPECT_EQ(left(), (std::set<std::string>{"kept", "fresh"})) << way.what;
    }
}

// The link stays and the file it names (through any number of links, or not yet there) gets
// the new bytes; its temporary file was beside that file, and none is left anywhere.
TEST_F(HostFiles, ALinkReplacesTheFileItNames) {
    fs::create_directories(dir / "real");
    struct Case {
        const char* what;
        const char* link_to;  // as the link says it
        const char* real;     // the file that takes the bytes, from the folder
        bool exists;
    } cases[] = {
        {"a relative link", "real/file", "real/file", true},
        {"an absolute link", nullptr, "real/file", true},
        {"a link to a link", "hop", "real/file", true},
        {"a link to a file not there yet", "real/later", "real/later", false},
    };
    fs::create_symlink("real/file", dir / "hop");
    for (bool set : {false, true}) {
        for (const Case& c : cases) {
            fs::remove(dir / "real/later");
            write(dir / "real/file", "old");
            std::string to = c.link_to ? c.link_to : (dir / "real/file").string();
            fs::remove(dir / "link");
            fs::create_symlink(to, dir / "link");
            bool ok = set ? replace_files({{at("link"), "new"}}) : replace_file(at("link"), "new");
            ASSERT_TRUE(ok) << c.what;
            EXPECT_TRUE(fs::is_symlink(dir / "link")) << c.what;
            EXPECT_EQ(fs::read_symlink(dir / "link").string(), to) << c.what;
            EXPECT_EQ(contents(dir / c.real), "new") << c.what;
            if (std::string(c.real) != "real/file") {
                EXPECT_EQ(contents(dir / "real/file"), "old");
            }
            std::set<std::string> expect = {"real", "real/file", "hop", "link"};
            if (!c.exists) expect.insert("real/later");
            EXPECT_EQ(left(), expect) << c.what << (set ? " (a set)" : "");
        }
    }
}

// A rename that fails puts back the files renamed before it; a file that was not there before
// is not there after.
TEST_F(HostFiles, AFailedRenamePutsTheOldFilesBack) {
    for (int skip = 0; skip < 3; ++skip) {
        for (bool third_is_new : {false, true}) {
            old_set();
            if (third_is_new) fs::remove(dir / "a.ttt");
            set_rename_fault(true, skip);
            EXPECT_FALSE(replace_files(set_of("new"))) << skip;
            set_rename_fault(false);
            EXPECT_EQ(set_state(), third_is_new ? "old,old,none" : "old") << skip;
            std::set<std::string> expect = {"a.ppp", "a.ddd"};
            if (!third_is_new) expect.insert("a.ttt");
            EXPECT_EQ(left(), expect) << skip;
        }
    }
    // A single file is renamed once: its rename failing leaves it.
    set_rename_fault(true);
    EXPECT_EQ(replace_file_status(at("a.ppp"), "x"), replace_status::not_written);
    set_rename_fault(false);
    EXPECT_EQ(contents(dir / "a.ppp"), "ppp old");
    EXPECT_FALSE(fs::exists(dir / helper_name("a.ppp", replace_helper::temporary)));
}

// The record or the second link of an old file cannot be made (something is in the way): the
// save fails before any rename.
TEST_F(HostFiles, ASetThatCannotBeRecordedStaysOld) {
    for (const std::string& blocker :
         {helper_name("a.ppp", replace_helper::intent), helper_name("a.ttt", replace_helper::old_link)}) {
        old_set();
        fs::create_directories(dir / blocker / "x");
        EXPECT_FALSE(replace_files(set_of("new"))) << blocker;
        EXPECT_EQ(set_state(), "old") << blocker;
        std::set<std::string> expect = THE_SET;
        expect.insert({blocker, blocker + "/x"});
        EXPECT_EQ(left(), expect) << blocker;
        fs::remove_all(dir / blocker);
    }
}

// A replacement stopped after each of its steps, then settled: wholly old until the record is
// durable, wholly new from then on, nothing of the replacement left.
TEST_F(HostFiles, AStoppedReplacementSettlesWhollyOldOrNew) {
    struct Case {
        int step;
        const char* what;
        const char* settles_to;
    } cases[] = {
        {1, "first temporary file written", "old"}, {2, "second", "old"},
        {3, "third", "old"},                        {4, "old files linked", "old"},
        {5, "record durable", "new"},               {6, "first rename", "new"},
        {7, "second rename", "new"},                {8, "third rename", "new"},
        {9, "record removed", "new"},
    };
    for (const Case& c : cases) {
        for (bool by_load : {true, false}) {
            old_set();
            ASSERT_TRUE(stopped_after(c.step, [&] { replace_files(set_of("new")); })) << c.what;
            if (by_load) {
                settle_files(set_names());
            } else {
                // The next replacement in the folder, of another file, settles the record.
                ASSERT_TRUE(replace_files({{at("other"), "x"}}));
                EXPECT_FALSE(fs::exists(dir / helper_name("a.ppp", replace_helper::intent, stopped_child)))
                    << c.what;
                EXPECT_EQ(set_state(), c.settles_to) << c.what << " (a save)";
                settle_files(set_names());
                fs::remove(dir / "other");
            }
            EXPECT_EQ(set_state(), c.settles_to) << c.what;
            EXPECT_EQ(left(), THE_SET) << c.what << (by_load ? "" : " (a save)");
        }
    }
    EXPECT_FALSE(stopped_after(10, [&] { replace_files(set_of("new")); })) << "there are 9 steps";
}

// A record that is not whole, or a file it names damaged before it was renamed, is discarded:
// the files renamed get their old files back.
TEST_F(HostFiles, ARecordThatCannotBeCompletedIsDiscarded) {
    // The helpers of the stopped child's replacement.
    const auto helper = [&](const char* file, replace_helper kind) {
        return dir / helper_name(file, kind, stopped_child);
    };
    const auto record = [&] { return helper("a.ppp", replace_helper::intent); };
    struct Case {
        const char* what;
        int step;
        std::function<void()> damage;
    } cases[] = {
        {"a torn record", 5, [&] { fs::resize_file(record(), fs::file_size(record()) - 3); }},
        {"a record's sum", 5,
         [&] {
             std::string r = contents(record());
             r[r.find("ttt")] = 'x';
             write(record(), r);
         }},
        {"a short temporary file", 6, [&] { write(helper("a.ddd", replace_helper::temporary), "ddd ne"); }},
        {"a lost temporary file", 7, [&] { fs::remove(helper("a.ttt", replace_helper::temporary)); }},
    };
    for (const Case& c : cases) {
        old_set();
        ASSERT_TRUE(stopped_after(c.step, [&] { replace_files(set_of("new")); })) << c.what;
        ASSERT_TRUE(fs::exists(record()));
        c.damage();
        settle_files(set_names());
        EXPECT_EQ(set_state(), "old") << c.what;
        EXPECT_EQ(left(), THE_SET) << c.what;
    }
}

// A folder open to all ("shared", 1777) beside a folder of the user's own ("home", 755) that
// holds his file "important.txt". Only root can plant a link as another user.
class PlantedLinks : public HostFiles {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << test::NEEDS_ROOT;
        HostFiles::SetUp();
        fs::create_directories(dir / "shared");
        fs::create_directories(dir / "home");
        fs::permissions(dir / "shared", fs::perms(01777));
        fs::permissions(dir / "home", fs::perms(0755));
        write(dir / "home/important.txt", "important");
    }
    std::string victim() const { return at("home/important.txt"); }
};

// A link another user planted in the shared folder leads nowhere: no save writes the file it
// names or makes one there, no read reads it, an append opens nothing, and the links stay.
TEST_F(PlantedLinks, AreFollowedByNoSaveAndNoRead) {
    for (const char* ext : {"ppp", "ttt"}) write(dir / (std::string("shared/a.") + ext), "old");
    ASSERT_TRUE(test::plant_link(victim(), at("shared/a.ddd")));
    ASSERT_TRUE(test::plant_link(at("home/later.txt"), at("shared/later")));
    fs::create_symlink("a.ddd", dir / "shared/mine");
    const char* links[] = {"a.ddd", "later", "mine"};  // "mine" is the user's own, to a planted one
    struct Use {
        const char* what;
        std::function<bool(const std::string&)> took;  // whether it went through the link
    } uses[] = {
        {"replace_file", [](const std::string& n) { return replace_file(n, "new"); }},
        {"replace_file_status",
         [](const std::string& n) {
             return replace_file_status(n, "new") != replace_status::not_created;
         }},
        {"replace_files",
         [&](const std::string& n) {
             return replace_files(
                 {{at("shared/a.ppp"), "new"}, {n, "new"}, {at("shared/a.ttt"), "new"}});
         }},
        {"write_output", [](const std::string& n) { return write_output(n, "new"); }},
        {"may_replace", [](const std::string& n) { return may_replace(n); }},
        {"append_file", [](const std::string& n) { return append_file(n, "new"); }},
        {"appender", [](const std::string& n) { return appender(n).is_open(); }},
        {"read_file",
         [](const std::string& n) {
             std::string bytes;
             return read_file(n, bytes);
         }},
    };
    const std::set<std::string> before = left();
    for (const char* link : links) {
        for (const Use& use : uses) {
            EXPECT_FALSE(use.took(at(std::string("shared/") + link))) << use.what << " " << link;
            EXPECT_EQ(contents(victim()), "important") << use.what << " " << link;
            EXPECT_EQ(contents(dir / "shared/a.ppp"), "old") << use.what << " " << link;
            EXPECT_EQ(left(), before) << use.what << " " << link;
        }
    }
    EXPECT_EQ(fs::read_symlink(dir / "shared/a.ddd").string(), victim());
}

// A link is followed unless it lies in a folder others may write to and was made by neither the
// user nor the folder's owner.
TEST_F(PlantedLinks, AreFollowedWhereTheKernelsRuleFollowsThem) {
    struct Case {
        const char* what;
        unsigned folder_mode;
        bool folder_theirs;  // the folder belongs to the other user
        bool link_theirs;    // the other user made the link
        bool followed;
    } cases[] = {
        {"the user's own link in a folder open to all", 01777, false, false, true},
        {"another's link in a folder open to all", 01777, false, true, false},
        {"another's link in a folder open to all, not sticky", 0777, false, true, false},
        {"another's link in a folder its group may write to", 0775, false, true, false},
        {"another's link in a folder only its owner writes to", 0755, false, true, true},
        {"the folder owner's link in a folder open to all", 01777, true, true, true},
    };
    const fs::path folder = dir / "f";
    for (const Case& c : cases) {
        write(victim(), "important");
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::all);  // the other user may make his link
        if (c.link_theirs) {
            ASSERT_TRUE(test::plant_link(victim(), (folder / "link").string())) << c.what;
        } else {
            fs::create_symlink(victim(), folder / "link");
        }
        if (c.folder_theirs) {
            ASSERT_EQ(::chown(folder.c_str(), test::OTHER_USER, test::OTHER_USER), 0);
        }
        ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
        std::string bytes;
        EXPECT_EQ(read_file((folder / "link").string(), bytes), c.followed) << c.what;
        EXPECT_EQ(bytes, c.followed ? "important" : "") << c.what;
        EXPECT_EQ(replace_file((folder / "link").string(), "new"), c.followed) << c.what;
        EXPECT_EQ(contents(victim()), c.followed ? "new" : "important") << c.what;
        EXPECT_TRUE(fs::is_symlink(folder / "link")) << c.what;
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace qv
