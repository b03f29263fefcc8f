// Lock files between copies of the program, each copy a forked child: a write lock keeps out
// every other copy, read locks and sessions share, a lock kept past the wait is given up, one
// copy's nested holds count, and a lock file goes with its last holder or, left by a killed copy,
// at the next start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "host/lock.h"
#include "support/copies.h"
#include "support/fixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::other_copy;

using Locks = test::QvTest;

// A copy that takes a lock of a kind, tells, and holds it until told to go on; 0 when held.
std::unique_ptr<other_copy> holding(lock_kind kind) {
    return std::make_unique<other_copy>([kind](other_copy& me) {
        const file_lock lock("P", kind);
        me.tell_and_wait();
        return lock.result() == lock_result::held ? 0 : 1;
    });
}

// What a lock of each kind here finds beside another copy's: held, or busy after the wait.
TEST_F(Locks, WriteLocksKeepOutEveryOtherCopy) {
    struct Case {
        lock_kind theirs, mine;
        lock_result got;
    } cases[] = {
        {lock_kind::write, lock_kind::write, lock_result::busy},
        {lock_kind::write, lock_kind::read, lock_result::busy},
        {lock_kind::read, lock_kind::write, lock_result::busy},
        {lock_kind::read, lock_kind::read, lock_result::held},
        {lock_kind::session, lock_kind::write, lock_result::held},
        {lock_kind::session, lock_kind::session, lock_result::held},
        {lock_kind::write, lock_kind::session, lock_result::held},
    };
    for (const Case& c : cases) {
        auto other = holding(c.theirs);
        ASSERT_TRUE(other->heard());
        const auto start = std::chrono::steady_clock::now();
        file_lock mine("P", c.mine, 200);
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(mine.result(), c.got);
        if (c.got == lock_result::busy) {
            EXPECT_GE(waited, std::chrono::milliseconds(200));
        }
        mine.release();
        other->go();
        EXPECT_EQ(other->result(), 0);
    }
}

// A lock let go within the wait is taken.
TEST_F(Locks, ALockLetGoWithinTheWaitIsTaken) {
    other_copy other([](other_copy& me) {
        const file_lock lock("P", lock_kind::write);
        me.tell();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return 0;
    });
    ASSERT_TRUE(other.heard());
    EXPECT_EQ(file_lock("P", lock_kind::write).result(), lock_result::held);
    EXPECT_EQ(other.result(), 0);
}

// Copies that each add to a count in a file, read and rewritten under the write lock, lose none.
TEST_F(Locks, ReadModifyWritesUnderTheLockLoseNothing) {
    constexpr int COPIES = 3, TIMES = 60;
    test::write_bytes("count", "0");
    std::vector<std::unique_ptr<other_copy>> copies;
    for (int c = 0; c < COPIES; ++c)
        copies.push_back(std::make_unique<other_copy>([](other_copy& me) {
            me.tell_and_wait();
            for (int i = 0; i < TIMES; ++i) {
                const file_lock lock("count", lock_kind::write);
                if (lock.result() != lock_result::held) return 1;
                std::string n;
                read_file("count", n);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                if (!replace_file("count", std::to_string(std::stoi(n) + 1))) return 1;
            }
            return 0;
        }));
    for (auto& c : copies) ASSERT_TRUE(c->heard());
    for (auto& c : copies) c->go();
    for (auto& c : copies) EXPECT_EQ(c->result(), 0);
    EXPECT_EQ(test::file_bytes("count"), std::to_string(COPIES * TIMES));
}

// A lock this copy takes again while it holds it counts: let go once, it is still held against
// another copy; let go twice, it is free.
TEST_F(Locks, NestedHoldsCount) {
    file_lock outer("P", lock_kind::write);
    auto inner = std::make_unique<file_lock>("P", lock_kind::write, 0);
    ASSERT_EQ(inner->result(), lock_result::held) << "taken again at once";
    file_lock read("P", lock_kind::read, 0);
    EXPECT_EQ(read.result(), lock_result::held) << "a write hold covers a read";
    inner.reset();
    read.release();
    const auto tries = [] {
        other_copy other([](other_copy&) { return file_lock("P", lock_kind::write, 0).busy() ? 0 : 1; });
        return other.result();
    };
    EXPECT_EQ(tries(), 0) << "still held";
    outer.release();
    EXPECT_EQ(tries(), 1) << "free";
}

// Another copy's session shows; this copy's own does not.
TEST_F(Locks, ASessionElsewhereShows) {
    EXPECT_FALSE(session_elsewhere("P"));
    file_lock mine("P", lock_kind::session);
    EXPECT_FALSE(session_elsewhere("P"));
    auto other = holding(lock_kind::session);
    ASSERT_TRUE(other->heard());
    EXPECT_TRUE(session_elsewhere("P"));
    other->go();
    EXPECT_EQ(other->result(), 0);
    EXPECT_FALSE(session_elsewhere("P"));
}

// The lock file stays while any copy holds it and goes with the last; the first session signs
// it with its process, user and host.
TEST_F(Locks, TheLockFileGoesWithItsLastHolder) {
    auto mine = std::make_unique<file_lock>("P", lock_kind::session);
    const std::string signature = test::file_bytes("P.lck");
    EXPECT_EQ(signature.substr(0, std::to_string(::getpid()).size() + 1), std::to_string(::getpid()) + " ");
    EXPECT_EQ(signature.back(), '\n');
    auto other = holding(lock_kind::session);
    ASSERT_TRUE(other->heard());
    mine.reset();
    EXPECT_TRUE(fs::exists("P.lck")) << "the other copy holds it";
    EXPECT_EQ(test::file_bytes("P.lck"), signature) << "a second session signs nothing";
    other->go();
    EXPECT_EQ(other->result(), 0);
    EXPECT_FALSE(fs::exists("P.lck")) << "the other copy was the last";
}

// The signature's user is the session's login name, else USER, else the user's number; a name
// that would break the line's words is not taken.
TEST_F(Locks, TheSignatureNamesTheUser) {
    struct Case {
        const char* logname;  // nullptr: unset
        const char* user;
        std::string expected;
    };
    const std::string uid = std::to_string(::geteuid());
    const Case cases[] = {
        {"ann", "bob", "ann"},
        {nullptr, "bob", "bob"},
        {"", "bob", "bob"},
        {nullptr, nullptr, uid},
        {"two words", nullptr, uid},
    };
    const char* saved_logname = std::getenv("LOGNAME");
    const char* saved_user = std::getenv("USER");
    const std::string logname_before = saved_logname ? saved_logname : "";
    const std::string user_before = saved_user ? saved_user : "";
    auto put = [](const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    };
    for (const Case& c : cases) {
        put("LOGNAME", c.logname);
        put("USER", c.user);
        {
            const file_lock mine("P", lock_kind::session);
            const std::string signature = test::file_bytes("P.lck");
            const std::string expected = std::to_string(::getpid()) + " " + c.expected + " ";
            EXPECT_EQ(signature.substr(0, expected.size()), expected)
                << "LOGNAME " << (c.logname ? c.logname : "unset") << ", USER " << (c.user ? c.user : "unset");
        }
    }
    put("LOGNAME", saved_logname ? logname_before.c_str() : nullptr);
    put("USER", saved_user ? user_before.c_str() : nullptr);
}

// A start removes the lock files no copy holds, and keeps one a copy holds and a file of that
// name that is no lock file.
TEST_F(Locks, AStartRemovesTheLockFilesKilledCopiesLeft) {
    auto killed = holding(lock_kind::session);
    ASSERT_TRUE(killed->heard());
    killed->kill_now();
    ASSERT_TRUE(fs::exists("P.lck"));
    test::write_bytes("empty.lck", "");
    test::write_bytes("notes.lck", "my own notes\n");
    auto live = std::make_unique<other_copy>([](other_copy& me) {
        const file_lock lock("Q", lock_kind::session);
        me.tell_and_wait();
        return 0;
    });
    ASSERT_TRUE(live->heard());
    remove_stale_locks("");
    EXPECT_FALSE(fs::exists("P.lck"));
    EXPECT_FALSE(fs::exists("empty.lck"));
    EXPECT_TRUE(fs::exists("notes.lck"));
    EXPECT_TRUE(fs::exists("Q.lck")) << "held";
    live->go();
    EXPECT_EQ(live->result(), 0);
}

// A folder where no lock file can be made: no lock, and no wait. Run as an unprivileged user,
// since root may write anywhere.
TEST_F(Locks, AReadOnlyFolderHasNoLocks) {
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(".", fs::perms(0555));
    other_copy user([](other_copy&) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
        return file_lock("P", lock_kind::write).result() == lock_result::none && !fs::exists("P.lck") ? 0 : 1;
    });
    const int got = user.result();
    fs::permissions(".", fs::perms(0755));
    ASSERT_NE(got, 3) << "cannot drop privileges";
    EXPECT_EQ(got, 0);
}

}  // namespace
}  // namespace qv
