// The project files: sizes, the round trip, refused and damaged files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <set>

#include "model/project_file.h"
#include "files/file_commands.h"
#include "host/host.h"
#include "model/globals.h"
#include "model/outline.h"
#include "model/project.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/fixture.h"

namespace qv {
namespace {

using test::file_bytes;
using test::write_bytes;

constexpr std::size_t HEAD = 16; // the version text in front of the header
constexpr std::size_t REC = sizeof(task);

// A project "demo" of n tasks (n - 1 below the root), every record filled with a byte pattern
// so that a lost or shifted byte shows, its indices inside the table.
void build(int n) {
    freetasks();
    for (int i = 0; i <= n; ++i)
        t[i] = newtask();
    initproj();
    for (int i = 1; i < n; ++i) {
        task& k = *t[i];
        std::memset(&k, 0x40 + i, sizeof k);
        k.chrg = static_cast<int16_t>(i);
        k.level = static_cast<uint8_t>(i % 2 ? 1 : 2);
        for (linkslot& l : k.dep)
            l = {static_cast<int16_t>(i - 1), static_cast<int16_t>(i - 1), 9, 100};
        for (resslot& r : k.res)
            r.emp = static_cast<uint8_t>(i);
        k.bcat = k.mcat = static_cast<uint8_t>(i % 6);
    }
    p.ntasks = static_cast<int16_t>(n);
    p.nextchrg = static_cast<int16_t>(n);
    p.changed = 0;
    p.maxtasks = 1200;
    set_text(p.fname, "demo");
    set_text(p.manager, "R. Kowalski");
    for (int r = 0; r < 17; ++r)
        d.row[r] = static_cast<int16_t>(r < n ? r : -1);
    d.crow = static_cast<uint8_t>(n - 1);
    d.flag1 = 1;
    d.flag2 = static_cast<int16_t>(n - 1);
    d.gstart = -16;
    d.gscale = 30;
    d.gend = 224;
    d.gdays = 6.0;
    // The WBS numbers as the program keeps them.
    renumber(0);
}

// Overwrites bytes of a saved file.
template <typename T> void patch(const std::string& name, std::size_t at, T value) {
    std::string bytes = file_bytes(name);
    ASSERT_LE(at + sizeof value, bytes.size());
    std::memcpy(bytes.data() + at, &value, sizeof value);
    write_bytes(name, bytes);
}

std::size_t task_at(int i, std::size_t field) {
    return i * REC + field;
}

const std::set<std::string> THE_FILES = {"xxxx0001", "demo.ppp", "demo.ddd", "demo.ttt"};

// The names in the working directory: what a save or a load left behind.
std::set<std::string> files_here() {
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator("."))
        names.insert(e.path().filename().string());
    return names;
}

class ProjectFile : public test::QvTest {
  protected:
    void SetUp() override {
        QvTest::SetUp();
        build(4);
        ASSERT_EQ(save_project(), 0);
    }
    // Loads "demo" from a fresh state; an error message, if any, is answered with a key.
    void reload(bool expect_message) {
        freetasks();
        std::memset(&p, 0, sizeof p);
        std::memset(&d, 0, sizeof d);
        if (expect_message) keys({K_ENTER});
        load_new("demo                ");
        EXPECT_TRUE(term.script.empty()) << "the message was not shown";
        term.script.clear();
    }
    std::string message() const { return term.text(1, 1, 28); }
};

TEST_F(ProjectFile, SizesOfTheThreeFiles) {
    EXPECT_EQ(file_bytes("demo.ppp").size(), 74u);
    EXPECT_EQ(file_bytes("demo.ppp").substr(0, 16), "Quorvanteria 1.0");
    EXPECT_EQ(file_bytes("demo.ddd").size(), 58u);
    EXPECT_EQ(file_bytes("demo.ttt").size(), 5 * REC) << "four tasks and the spare";
    build(3);
    ASSERT_EQ(save_project(), 0);
    EXPECT_EQ(file_bytes("demo.ttt").size(), 1108u);
}

TEST_F(ProjectFile, SaveAndLoadGiveBackEveryByte) {
    projhdr saved_p = p;
    viewstate saved_d = d;
    task saved_t[4];
    for (int i = 0; i < 4; ++i)
        saved_t[i] = *t[i];

    reload(false);
    ASSERT_EQ(+p.ntasks, 4);
    EXPECT_EQ(std::memcmp(&p, &saved_p, sizeof p), 0);
    EXPECT_EQ(std::memcmp(&d, &saved_d, sizeof d), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(t[i], &saved_t[i], REC), 0) << "task " << i;
    ASSERT_NE(t[4], nullptr) << "a fresh spare record";
    EXPECT_EQ(t[4]->level, 0);
    EXPECT_EQ(t[5], nullptr);
}

TEST_F(ProjectFile, TaskFileWithoutTheSpareLoads) {
    build(3);
    ASSERT_EQ(save_project(), 0);
    write_bytes("demo.ttt", file_bytes("demo.ttt").substr(0, 831));
    reload(false);
    EXPECT_EQ(+p.ntasks, 3);
}

TEST_F(ProjectFile, OtherVersionsAreRefused) {
    std::string good = file_bytes("demo.ppp");
    for (const char* head : {"Quorvanteria 1.1", "quorvanteria 1.0", "Quorvanteria\n1.0", ""}) {
        std::string bytes = good;
        bytes.replace(0, 16, head);
        write_bytes("demo.ppp", bytes);
        reload(true);
        EXPECT_EQ(message(), "Invalid Version.            ") << head;
        EXPECT_EQ(+p.ntasks, 0) << head;
        EXPECT_EQ(text_of(p.fname), " ");
    }
}

TEST_F(ProjectFile, ShortFilesAreReadErrors) {
    struct Case {
        const char* file;
        std::size_t size;
    } cases[] = {{"demo.ppp", 73},          {"demo.ppp", 20}, {"demo.ddd", 57},
                 {"demo.ddd", 0},           {"demo.ttt", 0},  {"demo.ttt", 3 * REC},
                 {"demo.ttt", 4 * REC - 1}};
    for (const Case& c : cases) {
        std::string good = file_bytes(c.file);
        write_bytes(c.file, good.substr(0, c.size));
        reload(true);
        EXPECT_EQ(message(), "File read error.            ") << c.file << " " << c.size;
        EXPECT_EQ(+p.ntasks, 0) << c.file << " " << c.size;
        EXPECT_EQ(t[0], nullptr) << "no record left allocated";
        write_bytes(c.file, good);
    }
}

// The records are all allocated before the first is read; running out frees what was taken.
TEST_F(ProjectFile, TooLittleMemoryForTheRecords) {
    set_newtask_limit(4); // one short of four tasks and the spare
    reload(true);
    set_newtask_limit(std::nullopt);
    EXPECT_EQ(message(), "Insufficient memory.        ");
    EXPECT_EQ(+p.ntasks, 0);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(t[i], nullptr) << i;
}

TEST_F(ProjectFile, MissingFilesLeaveNoProjectSilently) {
    for (const char* ext : {".ppp", ".ddd", ".ttt"}) {
        std::string name = std::string("demo") + ext;
        std::string good = file_bytes(name);
        std::filesystem::remove(name);
        reload(false);
        EXPECT_EQ(+p.ntasks, 0) << ext;
        if (std::string(ext) != ".ppp") {
            EXPECT_EQ(+p.nextchrg, 4) << "the new header stays in p";
            EXPECT_EQ(text_of(p.fname), "demo");
        }
        write_bytes(name, good);
    }
}

TEST_F(ProjectFile, EmptyNameOnlyDiscards) {
    auto before = std::filesystem::last_write_time("demo.ppp");
    load_new("");
    EXPECT_EQ(+p.ntasks, 0);
    EXPECT_EQ(text_of(p.fname), " ");
    EXPECT_EQ(t[0], nullptr);
    load_new("     ");
    EXPECT_EQ(+p.ntasks, 0);
    EXPECT_EQ(std::filesystem::last_write_time("demo.ppp"), before);
}

TEST_F(ProjectFile, SaveWithoutProjectOrNameWritesNothing) {
    std::filesystem::remove("demo.ppp");
    std::filesystem::remove("demo.ddd");
    std::filesystem::remove("demo.ttt");
    set_text(p.fname, "   ");
    EXPECT_EQ(save_project(), 1) << "a nameless save could never be recalled";
    set_text(p.fname, "demo");
    freetasks();
    EXPECT_EQ(save_project(), 1);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator("."))
        files += e.path().filename() != "xxxx0001";
    EXPECT_EQ(files, 0);
}

// Whichever of the three files fails, in its writing or in its rename, none of them is
// replaced: they never disagree.
TEST_F(ProjectFile, FailedSaveKeepsTheOldFiles) {
    const std::string names[] = {"demo.ppp", "demo.ddd", "demo.ttt"};
    std::string before[3];
    for (int f = 0; f < 3; ++f) before[f] = file_bytes(names[f]);
    build(6);
    d.crow = 3;
    for (auto fault : {set_replace_fault, set_rename_fault}) {
        for (int failing = 0; failing < 3; ++failing) {
            fault(true, failing);
            EXPECT_EQ(save_project(), 1) << "fault in file " << failing;
            fault(false, 0);
            for (int f = 0; f < 3; ++f)
                EXPECT_EQ(file_bytes(names[f]), before[f])
                    << names[f] << ", fault in file " << failing;
            EXPECT_EQ(files_here(), THE_FILES) << "fault in file " << failing;
        }
    }
}

TEST_F(ProjectFile, MissingSpareIsWrittenEmpty) {
    delete t[4];
    t[4] = nullptr;
    ASSERT_EQ(save_project(), 0);
    EXPECT_EQ(file_bytes("demo.ttt").size(), 5 * REC);
    EXPECT_EQ(file_bytes("demo.ttt").substr(4 * REC), std::string(REC, '\0'));
}

TEST_F(ProjectFile, NameIsCutAtItsPadding) {
    EXPECT_EQ(project_name("demo                "), "demo");
    EXPECT_EQ(project_name("my plan  \xb0\xb0"), "my plan");
    EXPECT_EQ(project_name(std::string_view("dir/x\0junk", 10)), "dir/x");
    EXPECT_EQ(project_name("  \xb0"), "");
}

TEST_F(ProjectFile, TaskCountsOutsideTheTableAreRefused) {
    for (int16_t n : {int16_t(-1), int16_t(0), int16_t(1500), int16_t(32767)}) {
        patch("demo.ppp", HEAD + offsetof(projhdr, ntasks), n);
        reload(true);
        EXPECT_EQ(message(), "File read error.            ") << n;
        EXPECT_EQ(+p.ntasks, 0) << n;
        EXPECT_EQ(t[0], nullptr) << n;
    }
}

TEST_F(ProjectFile, DamagedTasksAreRepaired) {
    patch("demo.ttt", task_at(0, offsetof(task, level)), uint8_t(3));
    patch("demo.ttt", task_at(1, offsetof(task, level)), uint8_t(0));
    patch("demo.ttt", task_at(2, offsetof(task, level)), uint8_t(12));
    patch("demo.ttt", task_at(1, offsetof(task, dep) + offsetof(linkslot, pred)), int16_t(4));
    patch("demo.ttt", task_at(2, offsetof(task, dep) + 6 + offsetof(linkslot, pred)), int16_t(-7));
    patch("demo.ttt", task_at(3, offsetof(task, dep) + 42 + offsetof(linkslot, pred)), int16_t(2));
    patch("demo.ttt", task_at(3, offsetof(task, res) + 13 * 4), uint8_t(250));
    patch("demo.ttt", task_at(2, offsetof(task, bcat)), uint8_t(6));
    patch("demo.ttt", task_at(3, offsetof(task, mcat)), uint8_t(200));
    reload(false);
    ASSERT_EQ(+p.ntasks, 4);
    EXPECT_EQ(t[0]->level, 0);
    EXPECT_EQ(t[1]->level, 1);
    EXPECT_EQ(t[2]->level, 9);
    EXPECT_EQ(t[3]->level, 1) << "a sound level is kept";
    // A hint outside the table is never used: the link is found again by its charge number.
    EXPECT_EQ(+t[1]->dep[0].pred, 0) << "the task of charge number 0, not the spare record";
    EXPECT_EQ(+t[1]->dep[0].predchrg, 0) << "the charge number names the link";
    EXPECT_EQ(+t[2]->dep[1].pred, 1);
    EXPECT_EQ(+t[3]->dep[7].pred, 2) << "a sound link is kept";
    EXPECT_EQ(t[3]->res[4].emp, 0);
    EXPECT_EQ(t[3]->res[3].emp, 3);
    EXPECT_EQ(t[2]->bcat, 0);
    EXPECT_EQ(t[3]->mcat, 0);
    EXPECT_EQ(t[3]->bcat, 3);
}

TEST_F(ProjectFile, DamagedViewIsRefilledFromTaskZero) {
    struct Case {
        const char* what;
        std::size_t at;
        int16_t value;
        bool byte;
    } cases[] = {
        {"row past the table", offsetof(viewstate, row) + 2 * 2, 4, false},
        {"negative row", offsetof(viewstate, row) + 2 * 16, -3, false},
        {"cursor past the window", offsetof(viewstate, crow), 17, true},
        {"cursor on an empty row", offsetof(viewstate, crow), 5, true},
        {"window top", offsetof(viewstate, wtop), 3, true},
        {"window bottom", offsetof(viewstate, wbot), 200, true},
        {"an empty row above a task", offsetof(viewstate, row) + 2 * 1, -1, false},
        {"rows out of order", offsetof(viewstate, row) + 2 * 1, 3, false},
    };
    std::string good = file_bytes("demo.ddd");
    for (const Case& c : cases) {
        if (c.byte)
            patch("demo.ddd", c.at, static_cast<uint8_t>(c.value));
        else
            patch("demo.ddd", c.at, c.value);
        reload(false);
        ASSERT_EQ(+p.ntasks, 4) << c.what;
        for (int r = 0; r < 17; ++r)
            EXPECT_EQ(+d.row[r], r < 4 ? r : -1) << c.what << " row " << r;
        EXPECT_EQ(d.crow, 0) << c.what;
        EXPECT_EQ(d.wtop, 0) << c.what;
        EXPECT_EQ(d.wbot, 16) << c.what;
        EXPECT_EQ(+d.gscale, 30) << "the Gantt window is not part of it";
        write_bytes("demo.ddd", good);
    }
}

TEST_F(ProjectFile, RefilledViewKeepsTheViewLevel) {
    patch("demo.ddd", offsetof(viewstate, view), uint8_t(1));
    patch("demo.ddd", offsetof(viewstate, crow), uint8_t(9));
    reload(false);
    EXPECT_EQ(d.view, 1);
    int16_t expect[] = {0, 1, 3, -1};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(+d.row[r], expect[r]) << r;
}

TEST_F(ProjectFile, SplitWindowsLoadAsSaved) {
    build(4);
    d.wtop = 9;
    d.wbot = 16;
    d.row[9] = 2;
    d.row[10] = 3;
    d.crow = 10;
    ASSERT_EQ(save_project(), 0);
    reload(false);
    EXPECT_EQ(d.wtop, 9);
    EXPECT_EQ(d.crow, 10);
    EXPECT_EQ(+d.row[9], 2);
}

// The other window of a split is what Jump makes active: it starts on a task and follows the
// outline from there, like the window it was copied from.
TEST_F(ProjectFile, BothWindowsOfASplitAreRepaired) {
    constexpr int E = -1;
    struct Case {
        const char* what;
        int n;       // tasks, levels 1, 2, 1, 2, ...
        int view;
        int wtop;    // 0: the upper window is active, 9: the lower one
        int16_t active[8], other[8], want[8];
    } cases[] = {
        {"the other window starts on an empty row", 6, 99, 0,
         {0, 1, 2, 3, 4, 5, E, E}, {E, E, E, E, E, E, E, E}, {0, 1, 2, 3, 4, 5, E, E}},
        {"the upper one starts on an empty row", 6, 99, 9,
         {3, 4, 5, E, E, E, E, E}, {E, 1, 2, E, E, E, E, E}, {3, 4, 5, E, E, E, E, E}},
        {"an empty row above a task", 6, 99, 0,
         {0, 1, 2, 3, 4, 5, E, E}, {2, E, 3, E, E, E, E, E}, {2, 3, 4, 5, E, E, E, E}},
        {"rows out of order", 6, 99, 0,
         {0, 1, 2, 3, 4, 5, E, E}, {4, 1, E, E, E, E, E, E}, {4, 5, E, E, E, E, E, E}},
        {"tasks the view hides", 6, 1, 0,
         {0, 1, 3, 5, E, E, E, E}, {1, 2, 3, 4, E, E, E, E}, {1, 3, 5, E, E, E, E, E}},
        {"a sound window is kept", 6, 99, 0,
         {0, 1, 2, 3, 4, 5, E, E}, {2, 3, 4, 5, E, E, E, E}, {2, 3, 4, 5, E, E, E, E}},
        // Go-to may start a window on a hidden task, page down may end one on the last task.
        {"a hidden start and the last task are kept", 5, 1, 0,
         {0, 1, 3, 4, E, E, E, E}, {2, 3, 4, E, E, E, E, E}, {2, 3, 4, E, E, E, E, E}},
    };
    for (const Case& c : cases) {
        build(c.n);
        d.view = static_cast<uint8_t>(c.view);
        d.wtop = static_cast<uint8_t>(c.wtop);
        d.wbot = static_cast<uint8_t>(c.wtop == 0 ? 7 : 16);
        d.crow = d.wtop;
        const int other = c.wtop == 0 ? 9 : 0;
        for (int r = 0; r < 8; ++r) {
            d.row[c.wtop + r] = c.active[r];
            d.row[other + r] = c.other[r];
        }
        d.row[8] = E;
        ASSERT_EQ(save_project(), 0);
        reload(false);
        ASSERT_EQ(+p.ntasks, c.n) << c.what;
        EXPECT_EQ(d.wtop, c.wtop) << c.what << ": the split stays";
        EXPECT_EQ(d.crow, c.wtop) << c.what;
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(+d.row[c.wtop + r], c.active[r]) << c.what << ": active row " << r;
            EXPECT_EQ(+d.row[other + r], c.want[r]) << c.what << ": other row " << r;
        }
    }
}

// The cursor bar and the level scale start at the name column and span its width; the program
// never holds other values than those of a new project.
TEST_F(ProjectFile, NameColumnAndWidthAreThoseOfTheOutline) {
    patch("demo.ddd", offsetof(viewstate, namecol), uint8_t(200));
    patch("demo.ddd", offsetof(viewstate, namewidth), uint8_t(255));
    reload(false);
    EXPECT_EQ(d.namecol, 8);
    EXPECT_EQ(d.namewidth, 30);
    EXPECT_EQ(d.crow, 3) << "the rest of the view is sound and stays";
}

// A capacity below the task count, or past the table, is computed afresh from free memory.
TEST_F(ProjectFile, TaskCapacityIsAtLeastTheTaskCount) {
    struct Case {
        int16_t maxtasks, want;
    } cases[] = {{2, 7}, {-5, 7}, {0, 7}, {3, 7}, {1500, 7}, {4, 4}, {1200, 1200}, {1499, 1499}};
    set_host_free_memory(75000 + 3 * 277L);  // room for three tasks more than the four
    for (const Case& c : cases) {
        patch("demo.ppp", HEAD + offsetof(projhdr, maxtasks), c.maxtasks);
        reload(false);
        ASSERT_EQ(+p.ntasks, 4) << c.maxtasks;
        EXPECT_EQ(+p.maxtasks, c.want) << c.maxtasks;
    }
}

// Charge numbers are handed out upward in the unsigned order they are shown in; the next one
// lies above every one in use, so none is given twice.
TEST_F(ProjectFile, NextChargeNumberLiesAboveThoseInUse) {
    struct Case {
        const char* what;
        int16_t chrg3;     // the charge number of task 3 (tasks 1 and 2 hold 1 and 2)
        int16_t nextchrg;
        int16_t want;
    } cases[] = {
        {"below", 3, 2, 4},
        {"equal to the highest", 3, 3, 4},
        {"zero, the root's", 3, 0, 4},
        {"above, kept", 3, 9, 9},
        {"above as 65535, kept", 3, -1, -1},
        {"a high number in use", 30000, 40, 30001},
        {"past 32767, shown unsigned", -3, 5, -2},
        {"65535, never handed out, replaced: the counter stays", -1, 7, 7},
    };
    for (const Case& c : cases) {
        patch("demo.ttt", task_at(3, offsetof(task, chrg)), c.chrg3);
        patch("demo.ppp", HEAD + offsetof(projhdr, nextchrg), c.nextchrg);
        reload(false);
        ASSERT_EQ(+p.ntasks, 4) << c.what;
        EXPECT_EQ(+p.nextchrg, c.want) << c.what;
    }
}

// A range runs forward from a task below the root; anything else a file says is no range.
TEST_F(ProjectFile, FlagsThatMakeNoRangeAreCleared) {
    struct Case {
        int16_t flag1, flag2;
        bool kept;
    } cases[] = {{2, 0, false}, {0, 2, false}, {3, 1, false}, {3, -1, false}, {-1, 2, false},
                 {1, 3, true},  {2, 2, true},  {-1, -1, true}};
    for (const Case& c : cases) {
        patch("demo.ddd", offsetof(viewstate, flag1), c.flag1);
        patch("demo.ddd", offsetof(viewstate, flag2), c.flag2);
        reload(false);
        ASSERT_EQ(+p.ntasks, 4);
        EXPECT_EQ(+d.flag1, c.kept ? c.flag1 : -1) << c.flag1 << " " << c.flag2;
        EXPECT_EQ(+d.flag2, c.kept ? c.flag2 : -1) << c.flag1 << " " << c.flag2;
    }
}

// The WBS numbers follow the levels (1, 2, 1 below the root), whatever the records say.
TEST_F(ProjectFile, WbsNumbersFollowTheLevels) {
    const char stale[21] = "9.9.9.";
    patch("demo.ttt", task_at(0, offsetof(task, wbs)), stale);
    patch("demo.ttt", task_at(2, offsetof(task, wbs)), stale);
    std::string bytes = file_bytes("demo.ttt");
    std::memset(bytes.data() + task_at(3, offsetof(task, wbs)), '7', sizeof t[0]->wbs);
    write_bytes("demo.ttt", bytes);
    reload(false);
    ASSERT_EQ(+p.ntasks, 4);
    EXPECT_EQ(text_of(t[0]->wbs), "");
    const char* want[] = {"", "0.", "0.0.", "1."};
    for (int i = 1; i < 4; ++i) EXPECT_EQ(text_of(t[i]->wbs), want[i]) << i;
}

// A load that fails after the header leaves the capacity of no project, not the header's.
TEST_F(ProjectFile, FailedLoadLeavesTheCapacityOfNoProject) {
    set_host_free_memory(75000 + 3 * 277L);
    patch("demo.ppp", HEAD + offsetof(projhdr, maxtasks), int16_t(-20304));
    std::filesystem::remove("demo.ddd");
    reload(false);
    EXPECT_EQ(+p.ntasks, 0);
    EXPECT_EQ(+p.maxtasks, 3);
}

// A charge number that a file gives to two tasks stays with the first; the second gets one
// above all in use, as does a task holding 65535, and the counter stays above them all.
TEST_F(ProjectFile, RepeatedChargeNumbersAreMadeUnique) {
    struct Case {
        int16_t chrg2, chrg3, nextchrg;  // tasks 1 to 3 hold 1, 2 and 3
        int16_t want2, want3, next;
    } cases[] = {{1, 1, 4, 2, 3, 4},  {2, 1, 4, 2, 3, 4},   {0, 3, 4, 4, 3, 5},
                 {3, 3, 4, 3, 4, 5},  {1, 1, -1, 2, 3, -1}, {-1, -1, 5, 2, 3, 5}};
    for (const Case& c : cases) {
        patch("demo.ttt", task_at(2, offsetof(task, chrg)), c.chrg2);
        patch("demo.ttt", task_at(3, offsetof(task, chrg)), c.chrg3);
        patch("demo.ppp", HEAD + offsetof(projhdr, nextchrg), c.nextchrg);
        reload(false);
        ASSERT_EQ(+p.ntasks, 4);
        EXPECT_EQ(+t[1]->chrg, 1);
        EXPECT_EQ(+t[2]->chrg, c.want2) << c.chrg2 << " " << c.chrg3;
        EXPECT_EQ(+t[3]->chrg, c.want3) << c.chrg2 << " " << c.chrg3;
        EXPECT_EQ(+p.nextchrg, c.next) << c.chrg2 << " " << c.chrg3;
    }
}

TEST_F(ProjectFile, DamagedFlagsAndGanttAreReset) {
    patch("demo.ddd", offsetof(viewstate, flag2), int16_t(900));
    patch("demo.ddd", offsetof(viewstate, gscale), int16_t(45));
    reload(false);
    EXPECT_EQ(+d.flag1, -1);
    EXPECT_EQ(+d.flag2, -1);
    EXPECT_EQ(+d.gscale, 7);
    EXPECT_EQ(+d.gdays, 1.4);
    EXPECT_EQ(+d.gstart, -16);
    EXPECT_EQ(+d.gend, 40);

    ASSERT_EQ(save_project(), 0);
    patch("demo.ddd", offsetof(viewstate, gdays), std::numeric_limits<double>::quiet_NaN());
    reload(false);
    EXPECT_EQ(+d.gdays, 1.4) << "days per column follow the scale";
    EXPECT_EQ(+d.gend, 40);
}


// Two versions of "demo" that differ in every record and in their task counts, so that a load
// of any mixture of their files shows.
struct project_image {
    std::string head, view, tasks;
    bool operator==(const project_image&) const = default;
};

project_image in_memory() {
    project_image m{std::string(image(p)), std::string(image(d)), ""};
    for (int i = 0; i < p.ntasks; ++i) m.tasks += image(*t[i]);
    return m;
}

void version(char tag, int n) {
    test::open_project(test::sample_outline(n - 1));
    set_text(p.fname, "demo");
    for (int i = 0; i < p.ntasks; ++i)
        set_text(t[i]->name, std::string(1, tag) + " " + std::to_string(i));
    d.crow = tag == 'A' ? 2 : 5;
}

class InterruptedSave : public ProjectFile {
  protected:
    void SetUp() override {
        ProjectFile::SetUp();
        versions(4, 6);
    }
    // The old version saved as "demo", the new one only known.
    void versions(int old_n, int new_n) {
        old_tasks = old_n;
        new_tasks = new_n;
        version('B', new_tasks);
        new_version = in_memory();
        save_old();
    }
    void save_old() {
        version('A', old_tasks);
        old_version = in_memory();
        ASSERT_EQ(save_project(), 0);
    }
    // Loads "demo"; what it gives is the old version, the new one, or neither.
    std::string load_demo() {
        freetasks();
        load_new("demo");
        if (p.ntasks == 0) return "no project";
        project_image got = in_memory();
        return got == old_version ? "old" : got == new_version ? "new" : "a mixture";
    }
    int old_tasks = 0, new_tasks = 0;
    project_image old_version, new_version;
};

// The save stopped after each of its steps, as a kill there would stop it: the next load, or
// the next save in the directory, finds the old project until the intent record is durable and
// the new one from then on, and nothing of the save is left.
TEST_F(InterruptedSave, StoppedAfterEachStep) {
    struct Case {
        int step;
        const char* loads;
    } cases[] = {{1, "old"}, {2, "old"}, {3, "old"}, {4, "old"}, {5, "new"},
                 {6, "new"}, {7, "new"}, {8, "new"}, {9, "new"}};
    for (const Case& c : cases) {
        for (bool other_save_first : {false, true}) {
            save_old();
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                set_replace_stop([&c](int step) {
                    if (step == c.step) ::_exit(0);
                });
                version('B', new_tasks);
                save_project();
                ::_exit(1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "stopped at " << c.step;
            std::set<std::string> expect = THE_FILES;
            if (other_save_first) {
                set_text(p.fname, "other");
                ASSERT_EQ(save_project(), 0);
                EXPECT_FALSE(std::filesystem::exists(helper_name("demo.ppp", replace_helper::intent, child)))
                    << "settled: " << c.step;
                expect.insert({"other.ppp", "other.ddd", "other.ttt"});
            }
            EXPECT_EQ(load_demo(), c.loads)
                << "stopped at " << c.step << (other_save_first ? ", then another save" : "");
            EXPECT_EQ(files_here(), expect) << "stopped at " << c.step;
            for (const char* ext : {".ppp", ".ddd", ".ttt"})
                std::filesystem::remove(std::string("other") + ext);
        }
    }
}

// A project purged after an interrupted save stays purged: the save's record goes with it, so
// the next save in the folder has nothing to complete.
TEST_F(InterruptedSave, PurgeSettlesTheInterruptedSaveFirst) {
    for (int step : {2, 5, 8}) {
        save_old();
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            set_replace_stop([step](int at) {
                if (at == step) ::_exit(0);
            });
            version('B', new_tasks);
            save_project();
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "stopped at " << step;
        set_text(p.fname, "demo");
        EXPECT_EQ(purge_project(), 0) << "stopped at " << step;
        set_text(p.fname, "other");
        ASSERT_EQ(save_project(), 0);
        EXPECT_EQ(load_demo(), "no project") << "stopped at " << step;
        EXPECT_EQ(files_here(), (std::set<std::string>{"xxxx0001", "other.ppp", "other.ddd", "other.ttt"}))
            << "stopped at " << step;
        for (const char* ext : {".ppp", ".ddd", ".ttt"}) std::filesystem::remove(std::string("other") + ext);
    }
}

// Real kills at seeded random moments of a child that saves the two versions in turn: every
// load afterwards gives one of them whole and leaves no file of the save behind.
TEST_F(InterruptedSave, KilledAtRandomMoments) {
    versions(300, 350);
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> moment_us(0, 3000);
    int interrupted = 0;
    for (int kill = 0; kill < 200; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Told once it runs, so that the moments fall in its saves, not in its start.
            if (::write(ready[1], "r", 1) != 1) ::_exit(1);
            for (;;)
                for (char tag : {'B', 'A'}) {
                    version(tag, tag == 'A' ? old_tasks : new_tasks);
                    save_project();
                }
        }
        ::close(ready[1]);
        char r;
        ASSERT_EQ(::read(ready[0], &r, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(moment_us(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        interrupted += files_here() != THE_FILES;
        std::string got = load_demo();
        ASSERT_TRUE(got == "old" || got == "new") << "kill " << kill << ": " << got;
        ASSERT_EQ(files_here(), THE_FILES) << "kill " << kill;
    }
    EXPECT_GT(interrupted, 0) << "no kill came in the middle of a save";
}

} // namespace
} // namespace qv
