// Every save of the program on a hostile disk: a file system that is full (a small tmpfs, where
// this test may mount one) and a folder of files the user may only read (as an unprivileged
// user: run as root, a forked child gives up root for uid 65534). Each save shows its own
// message, leaves the old files as they were and nothing else behind, and a project that was not
// saved stays marked changed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "files/file_commands.h"
#include "host/host.h"
#include "main/cli.h"
#include "model/globals.h"
#include "model/project.h"
#include "model/project_file.h"
#include "model/stores.h"
#include "reports/output.h"
#include "reports/queue.h"
#include "reports/report_table.h"
#include "screen/keys.h"
#include "setup/display.h"
#include "setup/organization.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "track/entry.h"
#include "track/posting.h"
#include "wbs/range.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The script terminal, noting whether a text was ever on the screen it was shown.
struct watching_terminal : test::ScriptTerminal {
    std::string wanted;
    bool seen = false;
    std::string told;  // what a run from the command line wrote to standard error
    void show(const uint8_t* cells, int row, int col, CursorShape shape) override {
        test::ScriptTerminal::show(cells, row, col, shape);
        for (int r = 0; r < ROWS && !seen; ++r) seen = text(r).find(wanted) != std::string::npos;
    }
};

struct save_case {
    const char* name;
    void (*run)(watching_terminal& term);  // queues the command's keys and runs it
    const char* read_only_message;
    const char* full_message;  // nullptr: the save needs no room, and a full disk takes it
    bool project_changed;  // a project save: the project must stay marked changed
};

void keys(watching_terminal& term, std::initializer_list<int> codes) { term.keys(codes); }
void answers(watching_terminal& term) {
    for (int i = 0; i < 12; ++i) term.keys({K_ENTER});
}

const save_case cases[] = {
    {"File, Save", [](watching_terminal& term) {
         keys(term, {K_ENTER, 'y', K_ENTER});
         answers(term);
         save();
     }, "File saving error.", "File saving error.", true},
    {"the save offer", [](watching_terminal& term) {
         keys(term, {K_ENTER, K_ENTER});
         answers(term);
         check_project_status();
     }, "File saving error.", "File saving error.", true},
    {"Setup, Organization", [](watching_terminal& term) {
         keys(term, {K_F10});
         answers(term);
         organization();
     }, "File opening error.", "File opening error.", false},
    {"Setup, Display", [](watching_terminal& term) {
         keys(term, {K_F10});
         answers(term);
         display();
     }, "File opening error.", "File opening error.", false},
    {"Track, Timesheets", [](watching_terminal& term) {
         keys(term, {K_F10});
         answers(term);
         timesheets();
     }, "File opening error.", "File opening error.", false},
    {"Track, Expenses", [](watching_terminal& term) {
         keys(term, {K_F10});
         answers(term);
         expenses();
     }, "File opening error.", "File opening error.", false},
    {"Track, Post", [](watching_terminal& term) {
         answers(term);
         post();
     }, "File opening error.", "File saving error.", false},
    {"Range, Extract", [](watching_terminal& term) {
         term.type("tasks");
         keys(term, {K_ENTER, 'y', K_ENTER});
         answers(term);
         extract();
     }, "File opening error.", "File write error.", false},
    // Emptying the queue takes no room: on a full disk it is done.
    {"Print-Queue, Activate", [](watching_terminal& term) {
         answers(term);
         activate_queu();
     }, "File opening error.", nullptr, false},
    {"a report queued", [](watching_terminal& term) {
         s.queue = 1;
         answers(term);
         risk_report();
     }, "File write error.", "File write error.", false},
    {"Print-Queue, Print", [](watching_terminal& term) {
         keys(term, {K_ENTER});
         for (int i = 0; i < 12; ++i) keys(term, {K_ESC});
         print_queu();
     }, "File opening error.", nullptr, false},
    {"a report to the disk file", [](watching_terminal& term) {
         s.dest = DEST_DISK;
         answers(term);
         run_report(*report_named("risk_report"), "old");
     }, "File write error.", "File write error.", false},
    {"an export from the command line", [](watching_terminal& term) {
         std::ostringstream out, err;
         command_line({"--export", "old", "--format", "csv", "--output", "old.csv"}, out, err);
         term.told = err.str();
     }, "old.csv: File saving error.", "old.csv: File saving error.", false},
};

// The size of a block of the working directory's file system.
std::size_t block_size() {
    struct statvfs fs_info;
    return ::statvfs(".", &fs_info) == 0 ? fs_info.f_bsize : 4096;
}

// An earlier disk report; whole blocks of it when a full disk must refuse a line more (the
// last block of a file has room for a few bytes otherwise).
bool earlier_report(bool whole_blocks) {
    std::string text = "An earlier report\r\n\f";
    if (whole_blocks) text.insert(0, block_size() - text.size(), '-');
    std::FILE* f = std::fopen(REPORT_FILE, "ab");
    if (!f) return false;
    std::fputs(text.c_str(), f);
    return std::fclose(f) == 0;
}

// The old files, each written by the program: a project, the settings, the stores with an
// entry on the project, a task file, a queued request, a disk report and an export. Then the
// project in memory is changed.
void old_files(test::ScriptTerminal& term, bool whole_blocks) {
    ASSERT_TRUE(fs::copy_file(QV_SETTINGS_FILE, SETTINGS_FILE));
    ASSERT_EQ(startup_load(), "");
    test::open_project(test::sample_outline(6));
    set_text(p.fname, "old");
    p.changed = 0;
    ASSERT_EQ(save_project(), 0);
    // The export loads the project it writes: before the range is flagged.
    std::ostringstream out, err;
    ASSERT_EQ(command_line({"--export", "old", "--format", "csv", "--output", "old.csv"}, out, err), 0);
    free_timesheets();
    free_expenses();
    ts[0] = {3, "old", 2, 125, 100};
    ex[0] = {1, "old", 3, 40};
    ASSERT_TRUE(save_timesheets());
    ASSERT_TRUE(save_expenses());
    d.flag1 = 1;
    d.flag2 = 3;
    term.type("tasks");
    term.keys({K_ENTER});
    extract();
    term.script.clear();
    // Requests of 16 bytes, to fill a block where needed.
    for (std::size_t at = 0; at < (whole_blocks ? block_size() : 1); at += 16) queue_request("risk_report", "abc");
    ASSERT_TRUE(earlier_report(whole_blocks));
    set_text(t[1]->name, "Changed");
    p.changed = 1;
}

// Every file of the folder with its bytes, but the one that fills the disk.
std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator("."))
        if (e.path().filename() != "filler") files[e.path().filename().string()] = test::file_bytes(e.path().string());
    return files;
}

// The files added, removed or changed between two snapshots.
std::string differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after) {
    std::string out;
    for (const auto& [name, bytes] : before) {
        auto now = after.find(name);
        if (now == after.end()) out += " " + name + " removed;";
        else if (now->second != bytes) out += " " + name + " changed;";
    }
    for (const auto& [name, bytes] : after)
        if (!before.count(name)) out += " " + name + " left behind;";
    return out;
}

// Fills the file system of the working directory to its last byte.
void fill_disk() {
    int fd = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

// What the child saw: the message, and whether the project was still marked changed.
struct outcome {
    bool message_seen;
    bool changed;
    bool ran;  // the command ran to its end on the keys given
};

class HostileDisk : public test::QvTest {
protected:
    // Runs the case in a child, as uid 65534 when unprivileged is asked and this is root.
    outcome run_in_child(const save_case& c, const char* message, bool unprivileged) {
        int report[2];
        EXPECT_EQ(::pipe(report), 0);
        pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            outcome o{false, false, false};
            if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(2);
            watching_terminal watcher;
            watcher.wanted = message;
            set_terminal(&watcher);
            try {
                c.run(watcher);
                o.ran = true;
            } catch (const test::script_exhausted&) {
            }
            o.message_seen = watcher.seen || watcher.told.find(message) != std::string::npos;
            o.changed = p.changed == 1;
            if (::write(report[1], &o, sizeof o) != sizeof o) ::_exit(3);
            ::_exit(0);
        }
        ::close(report[1]);
        outcome o{false, false, false};
        EXPECT_EQ(::read(report[0], &o, sizeof o), static_cast<ssize_t>(sizeof o)) << c.name;
        ::close(report[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": the child failed";
        return o;
    }

    void check(const save_case& c, const char* message, bool unprivileged, const char* where) {
        const std::map<std::string, std::string> before = snapshot();
        const outcome o = run_in_child(c, message, unprivileged);
        EXPECT_TRUE(o.ran) << where << ", " << c.name << ": the command asked for more keys";
        EXPECT_TRUE(o.message_seen) << where << ", " << c.name << ": \"" << message << "\" not shown";
        if (c.project_changed) {
            EXPECT_TRUE(o.changed) << where << ", " << c.name << ": marked saved";
        }
        EXPECT_EQ(differences(before, snapshot()), "") << where << ", " << c.name;
    }
};

TEST_F(HostileDisk, ReadOnlyFolderAsAnUnprivilegedUser) {
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    for (const save_case& c : cases) {
        const fs::path folder = dir / "ro";
        fs::create_directory(folder);
        fs::current_path(folder);
        old_files(term, false);
        // Read-only files too: a user who is not root owns them and could otherwise append.
        for (const fs::directory_entry& e : fs::directory_iterator("."))
            fs::permissions(e.path(),
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        check(c, c.read_only_message, true, "read-only folder");
        fs::current_path(dir);
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
        freetasks();
    }
}

TEST_F(HostileDisk, FullFileSystem) {
    const fs::path folder = dir / "full";
    fs::create_directory(folder);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0)
        GTEST_SKIP() << "a tmpfs cannot be mounted here (" << std::strerror(errno)
                     << (::geteuid() != 0 ? "; mounting needs root" : "")
                     << "): the full file system is not tested";
    struct unmount {
        const fs::path& at;
        const fs::path& home;
        ~unmount() {
            fs::current_path(home);
            EXPECT_EQ(::umount(at.c_str()), 0);
        }
    } mounted{folder, dir};
    for (const save_case& c : cases) {
        if (!c.full_message) continue;
        fs::current_path(folder);
        old_files(term, true);
        fill_disk();
        check(c, c.full_message, false, "full file system");
        for (const fs::directory_entry& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        freetasks();
    }
}

}  // namespace
}  // namespace qv
