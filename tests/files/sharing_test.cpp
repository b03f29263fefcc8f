// The File commands beside other copies of the program in the folder, each a forked child: a
// save over files another copy saved asks first, in the save's own window; Recall tells of a
// project another copy has open; a lock a killed copy left is taken over; a read-only folder
// goes without locks; a project lock kept too long gives "File opening error." within two
// seconds and loses nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "files/file_commands.h"
#include "host/lock.h"
#include "model/globals.h"
#include "model/project.h"
#include "model/project_file.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/copies.h"
#include "support/fixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::other_copy;

class SharedFiles : public test::QvTest {
protected:
    // Project alpha saved by this copy through File, Save, with task 1 named as given.
    void saved_here(const char* task_name) {
        test::open_project(test::sample_outline(3));
        set_text(p.fname, "alpha");
        set_text(t[1]->name, task_name);
        p.changed = 1;
        keys({K_ENTER});
        if (fs::exists("alpha.ppp")) keys({'y', K_ENTER});
        save();
        ASSERT_EQ(+p.changed, 0);
    }
    // Another copy loads alpha, names its task 2 and saves it.
    static void saved_elsewhere(const char* task_name) {
        other_copy other([task_name](other_copy&) {
            load_new("alpha");
            set_text(t[2]->name, task_name);
            return save_project() == 0 ? 0 : 1;
        });
        ASSERT_EQ(other.result(), 0);
    }
    static bool on_disk(const char* task_name) {
        return file_bytes("alpha.ttt").find(task_name) != std::string::npos;
    }
    std::string shown(int row, int col, int width) const { return term.text(row, col, width); }
};

// Save, the name taken and "Overwrite file?" answered y, finds the files another copy saved
// since: the question in the save's window; its default and n leave the other copy's files and
// keep the project in memory, changed; y saves.
TEST_F(SharedFiles, ASaveOverAnotherCopysSaveAsksFirst) {
    struct Case {
        const char* what;
        std::initializer_list<int> answer;
        bool overwrites;
    } cases[] = {
        {"the default", {K_ENTER}, false},
        {"n", {'n', K_ENTER}, false},
        {"y", {'y', K_ENTER}, true},
    };
    for (const Case& c : cases) {
        saved_here("first");
        saved_elsewhere("theirs");
        set_text(t[1]->name, "mine");
        p.changed = 1;
        keys({K_ENTER, 'y', K_ENTER});
        term.keys(c.answer);
        save();
        EXPECT_TRUE(term.script.empty()) << c.what;
        EXPECT_EQ(shown(14, 27, 23), "Project changed on disk") << c.what;
        EXPECT_EQ(shown(15, 27, 20), "since it was loaded.") << c.what;
        EXPECT_EQ(shown(16, 27, 17), "Overwrite? (y/n):") << c.what;
        EXPECT_EQ(on_disk("theirs"), !c.overwrites) << c.what;
        EXPECT_EQ(on_disk("mine"), c.overwrites) << c.what;
        EXPECT_EQ(+p.changed, c.overwrites ? 0 : 1) << c.what;
        EXPECT_EQ(text_of(t[1]->name).substr(0, 4), "mine") << c.what << ": the project stays in memory";
    }
}

// The save offered before a command that replaces the project asks too; n keeps the command
// from going on, the project in memory, changed.
TEST_F(SharedFiles, TheSaveOfferAsksToo) {
    saved_here("first");
    saved_elsewhere("theirs");
    p.changed = 1;
    keys({K_ENTER, K_ENTER, K_ENTER});
    EXPECT_FALSE(check_project_status());
    EXPECT_TRUE(term.script.empty());
    EXPECT_TRUE(on_disk("theirs"));
    EXPECT_EQ(+p.changed, 1);
    EXPECT_EQ(+p.ntasks, 4);
}

// Recall of a project another copy holds shows a message box after loading, and the project is
// there; once that copy has let it go, Recall says nothing.
TEST_F(SharedFiles, RecallTellsOfAProjectOpenInAnotherSession) {
    saved_here("first");
    freetasks();
    other_copy other([this](other_copy& me) {
        type("alpha");
        keys({K_ENTER});
        restore();
        me.tell_and_wait();
        return p.ntasks > 0 ? 0 : 1;
    });
    ASSERT_TRUE(other.heard());
    type("alpha");
    keys({K_ENTER, K_ENTER});
    restore();
    EXPECT_TRUE(term.script.empty());
    EXPECT_EQ(shown(1, 1, 35), "Project is open in another session.");
    EXPECT_EQ(+p.ntasks, 4) << "the project is loaded";
    other.go();
    ASSERT_EQ(other.result(), 0);
    type("alpha");
    keys({K_ENTER});
    restore();  // a message box would find no key left
    EXPECT_EQ(+p.ntasks, 4);
}

// A copy killed while it held the project leaves its lock file: the next Recall takes it over
// without a word, signs it, and the file goes when the project leaves memory.
TEST_F(SharedFiles, ALockAKilledCopyLeftIsTakenOver) {
    saved_here("first");
    freetasks();
    other_copy other([this](other_copy& me) {
        type("alpha");
        keys({K_ENTER});
        restore();
        me.tell_and_wait();
        return 0;
    });
    ASSERT_TRUE(other.heard());
    const std::string theirs = std::to_string(other.pid()) + " ";
    ASSERT_EQ(file_bytes("alpha.lck").substr(0, theirs.size()), theirs);
    other.kill_now();
    ASSERT_TRUE(fs::exists("alpha.lck"));
    type("alpha");
    keys({K_ENTER});
    restore();
    EXPECT_EQ(+p.ntasks, 4);
    const std::string mine = std::to_string(::getpid()) + " ";
    EXPECT_EQ(file_bytes("alpha.lck").substr(0, mine.size()), mine);
    freetasks();
    EXPECT_FALSE(fs::exists("alpha.lck"));
}

// In a folder that takes no new file, Recall loads without a lock and without a word. Run as
// an unprivileged user, since root may write anywhere.
TEST_F(SharedFiles, AReadOnlyFolderGoesWithoutLocks) {
    saved_here("first");
    freetasks();
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(".", fs::perms(0555));
    other_copy user([this](other_copy&) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
        type("alpha");
        keys({K_ENTER});
        restore();  // no message box
        const bool locked = file_lock("alpha", lock_kind::write).result() != lock_result::none;
        return p.ntasks == 4 && !fs::exists("alpha.lck") && !locked ? 0 : 1;
    });
    const int got = user.result();
    fs::permissions(".", fs::perms(0755));
    ASSERT_NE(got, 3) << "cannot drop privileges";
    EXPECT_EQ(got, 0);
}

// Another copy keeps the project's lock past the wait: the save gives "File opening error."
// within two seconds and writes nothing; the project stays changed, and once the lock is let
// go it saves.
TEST_F(SharedFiles, AProjectLockKeptTooLongLosesNothing) {
    saved_here("first");
    other_copy holder([](other_copy& me) {
        const file_lock lock("alpha", lock_kind::write);
        me.tell_and_wait();
        return lock.result() == lock_result::held ? 0 : 1;
    });
    ASSERT_TRUE(holder.heard());
    const std::string before = file_bytes("alpha.ttt");
    set_text(t[1]->name, "mine");
    p.changed = 1;
    keys({K_ENTER, 'y', K_ENTER, K_ENTER});
    const auto start = std::chrono::steady_clock::now();
    save();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(shown(1, 1, 19), "File opening error.");
    EXPECT_GE(waited, 1.9);
    EXPECT_LE(waited, 3.0);
    EXPECT_EQ(file_bytes("alpha.ttt"), before);
    EXPECT_EQ(+p.changed, 1);
    holder.go();
    ASSERT_EQ(holder.result(), 0);
    keys({K_ENTER, 'y', K_ENTER});
    save();
    EXPECT_TRUE(on_disk("mine"));
    EXPECT_EQ(+p.changed, 0);
}

}  // namespace
}  // namespace qv
