#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "host/host.h"
#include "model/cleanup.h"
#include "model/globals.h"
#include "model/project_file.h"
#include "model/stores.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/fixture.h"

namespace qv {
namespace {

using test::file_bytes;
using test::write_bytes;

class Stores : public test::QvTest {
protected:
    std::string reload() {
        test::reset_globals();
        return startup_load();
    }
    // The names in the working directory and what each holds.
    static std::map<std::string, std::string> files_here() {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator("."))
            files[e.path().filename().string()] = file_bytes(e.path().filename().string());
        return files;
    }
};

TEST_F(Stores, DeliveredFileLoads) {
    // 330 bytes of s plus 8948 of sp.
    EXPECT_EQ(file_bytes("xxxx0001").size(), 9278u);
    EXPECT_EQ(reload(), "");
    EXPECT_GE(+sp.opt1, 1.0);
    EXPECT_LE(+sp.opt1, 50.0);
    EXPECT_GE(+sp.opt2, 0.1);
    EXPECT_LE(+sp.opt2, 0.9);
    // The comparison runs past scolor on purpose: the five single colours and the ten of lcolor
    // lie next to each other, 15 bytes in all, in palette order.
    EXPECT_EQ(std::memcmp(&s.scolor, s.palette, 15), 0) << "colour mode uses the palette";
    EXPECT_FALSE(is_blank(sp.employees[0].ename));
    EXPECT_TRUE(is_blank(sp.employees[249].ename));
    EXPECT_TRUE(is_blank(sp.suppliers[99]));
    for (int i = 0; i < 6; ++i) EXPECT_GT(+sp.burden[i], 0.0) << i;
}

TEST_F(Stores, SettingsFileSizeAndMissing) {
    std::string good = file_bytes("xxxx0001");
    // One byte too few is already an error. Settings are not accepted in part, unlike the two
    // entry stores.
    write_bytes("xxxx0001", good.substr(0, 9277));
    EXPECT_EQ(reload(), "Error reading xxxx0001.");
    write_bytes("xxxx0001", good.substr(0, 100));
    EXPECT_EQ(reload(), "Error reading xxxx0001.");
    ::unlink("xxxx0001");
    EXPECT_EQ(reload(), "Can't find xxxx0001.");
    write_bytes("xxxx0001", good);
    EXPECT_EQ(reload(), "");
}

TEST_F(Stores, DestinationAndQueueResetAtStart) {
    std::string bytes = file_bytes("xxxx0001");
    // Offsets 328 and 329 are dest and queue. Both get the opposite of what loading must leave, so
    // the test fails if the stored values are used.
    bytes[328] = 0;
    bytes[329] = 1;
    write_bytes("xxxx0001", bytes);
    ASSERT_EQ(reload(), "");
    EXPECT_EQ(s.dest, 1);
    EXPECT_EQ(s.queue, 0);
}

TEST_F(Stores, ReadOnlySettingsFileStillLoads) {
    // Loading must therefore not ask for write access. Root ignores the mode, so the check only
    // bites for an ordinary user.
    ASSERT_EQ(::chmod("xxxx0001", 0444), 0);
    EXPECT_EQ(reload(), "");
}

TEST_F(Stores, MonochromeColours) {
    term.colour_mode = false;
    ASSERT_EQ(reload(), "");
    EXPECT_EQ(s.scolor, 7);
    EXPECT_EQ(s.rcolor, 112);
    EXPECT_EQ(s.icolor, 112);
    EXPECT_EQ(s.pcolor, 112);
    EXPECT_EQ(s.ecolor, 112);
    for (uint8_t c : s.lcolor) EXPECT_EQ(c, 7);
    std::string before = file_bytes("xxxx0001");
    ASSERT_TRUE(save_settings());
    // Offset 301 is the palette. The monochrome values replace the working colours only, so saving
    // in this mode must not lose the colour set.
    EXPECT_EQ(file_bytes("xxxx0001").substr(301, 15), before.substr(301, 15)) << "palette kept";
}

TEST_F(Stores, MissingStoresStartFree) {
    for (const tsentry& e : ts) {
        ASSERT_EQ(+(e.emp), FREE_ENTRY);
        ASSERT_EQ(text_of(e.proj), "");
        ASSERT_EQ(+(e.chrg | e.worked | e.billed), 0);
    }
    for (const exentry& e : ex) {
        ASSERT_EQ(+(e.sup), FREE_ENTRY);
        ASSERT_EQ(+(e.chrg | e.amount), 0);
    }
}

// A short entry store is accepted: the entries present are loaded and the others become zero,
// checked against a literal 0 and not FREE_ENTRY as for a missing file.
TEST_F(Stores, ShortStoresLeaveTheRestZero) {
    tsentry one{3, "JOB", 7, 125, 100};
    exentry two[2] = {{1, "JOB", 7, -40}, {2, "JOB", 8, 15}};
    write_bytes("xxxx0002", std::string(reinterpret_cast<char*>(&one), sizeof one));
    write_bytes("xxxx0003", std::string(reinterpret_cast<char*>(two), sizeof two));
    ASSERT_EQ(reload(), "");
    EXPECT_EQ(+(ts[0].emp), 3);
    EXPECT_EQ(+(ts[0].worked), 125);
    EXPECT_EQ(+(ex[1].amount), 15);
    for (int i = 1; i < NTS; ++i) ASSERT_EQ(+(ts[i].emp), 0) << i;
    for (int i = 2; i < NEX; ++i) ASSERT_EQ(+(ex[i].sup), 0) << i;
}

TEST_F(Stores, SavesRewriteWholeFilesKeepingReservedBytes) {
    std::string bytes = file_bytes("xxxx0001");
    // The step of 7 gives 122 different byte values, so reserved bytes that were cleared, shifted
    // or reordered would be noticed.
    for (int i = 0; i < 122; ++i) bytes[164 + i] = char(i * 7 + 1);
    write_bytes("xxxx0001", bytes);
    ASSERT_EQ(reload(), "");
    set_text(s.company, "Changed Inc.");
    ASSERT_TRUE(save_settings());
    std::string after = file_bytes("xxxx0001");
    ASSERT_EQ(after.size(), 9278u);
    EXPECT_EQ(after.substr(164, 122), bytes.substr(164, 122));
    // This also shows that holding constants to their ranges changed nothing in the delivered
    // file.
    EXPECT_EQ(after.substr(330), bytes.substr(330)) << "sp written behind s";
    // The explicit length keeps the terminating zero in the expected string, which would otherwise
    // end before it.
    EXPECT_EQ(after.substr(0, 13), std::string("Changed Inc.\0", 13));

    ts[4].emp = 2;
    ex[9].amount = 55;
    ASSERT_TRUE(save_timesheets());
    ASSERT_TRUE(save_expenses());
    // The whole table is written although one entry changed: 500 entries of 17 bytes here, and 100
    // of 15 bytes for the expenses.
    EXPECT_EQ(file_bytes("xxxx0002").size(), 8500u);
    EXPECT_EQ(file_bytes("xxxx0003").size(), 1500u);
    ASSERT_EQ(reload(), "");
    EXPECT_EQ(+(ts[4].emp), 2);
    EXPECT_EQ(+(ex[9].amount), 55);
}

// A constant or rate the organization screen could not have stored comes to the nearest limit
// of its field's range, and one that is not a number to its lower limit, so that the cost model
// never converts a double beyond an integer's range. A value within its range, its limits
// included, is kept.
TEST_F(Stores, ConstantsAndRatesAreHeldToTheirRanges) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::string bytes = file_bytes("xxxx0001");
    syspar file;
    // sp starts right behind s in the file. Copying out and back with memcpy avoids using a
    // misaligned pointer into the string.
    std::memcpy(&file, bytes.data() + sizeof s, sizeof file);
    file.opt1 = -1e300;
    file.opt2 = 5;
    file.pen1 = inf;
    // NaN needs its own case, since every ordering comparison with it is false and a plain clamp
    // would let it through.
    file.pen2 = nan;
    file.discount = -inf;
    file.apdelay = 200;
    file.ardelay = 12;
    const double burden[6] = {1e300, nan, 1.9, 9.99, 0, -0.5};
    const double markup[6] = {-inf, 10, 1.1, nan, 9.991, 0.5};
    for (int k = 0; k < 6; ++k) {
        file.burden[k] = burden[k];
        file.markup[k] = markup[k];
    }
    file.leasetab[0] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    file.leasetab[7] = {-1, 99.5f};
    file.leasetab[119] = {50.25f, 99};
    std::memcpy(bytes.data() + sizeof s, &file, sizeof file);
    write_bytes("xxxx0001", bytes);
    ASSERT_EQ(reload(), "");

    // Storing got as a double copies the packed fields before they are compared. The delays need a
    // cast because braces refuse an integer variable as a double; the lease floats widen without
    // one. Equality is exact, so a value in range must come back unchanged.
    struct Case {
        const char* what;
        double got, want;
    } cases[] = {
        {"opt1 -1e300", sp.opt1, 1},        {"opt2 5", sp.opt2, 0.9},
        {"pen1 +inf", sp.pen1, 9},          {"pen2 NaN", sp.pen2, 0.5},
        {"discount -inf", sp.discount, 0},  {"apdelay 200", static_cast<double>(sp.apdelay), 12},
        {"ardelay 12", static_cast<double>(sp.ardelay), 12},    {"burden 0 1e300", sp.burden[0], 9.99},
        {"burden 1 NaN", sp.burden[1], 0},  {"burden 2 1.9", sp.burden[2], 1.9},
        {"burden 3 9.99", sp.burden[3], 9.99}, {"burden 4 0", sp.burden[4], 0},
        {"burden 5 -0.5", sp.burden[5], 0}, {"markup 0 -inf", sp.markup[0], 0},
        {"markup 1 10", sp.markup[1], 9.99}, {"markup 2 1.1", sp.markup[2], 1.1},
        {"markup 3 NaN", sp.markup[3], 0},  {"markup 4 9.991", sp.markup[4], 9.99},
        {"markup 5 0.5", sp.markup[5], 0.5},
        {"lease 0 pay +inf", sp.leasetab[0].lpay, 99}, {"lease 0 depreciation NaN", sp.leasetab[0].ldep, 0},
        {"lease 7 pay -1", sp.leasetab[7].lpay, 0},    {"lease 7 depreciation 99.5", sp.leasetab[7].ldep, 99},
        {"lease 119 pay 50.25", sp.leasetab[119].lpay, 50.25}, {"lease 119 depreciation 99", sp.leasetab[119].ldep, 99},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    // The cost model over a project, as leaving the WBS screen runs it. 2400 hours of every
    // estimate are 300 days: the optimum is 1 x 300^0.9 = 169.6, 169 days at 40 hours a week;
    // 100 days instead give 169^9 / 100^0.5 x 300 / 100, beyond the largest penalty, 10.
    test::open_project({{1, 'L', "Build"}, {1, 'L', "Rush"}});
    // The limits applied above feed this calculation: opt1 is 1, opt2 0.9, pen1 9 and pen2 0.5.
    // Unlimited, they would have been infinite, NaN or far too large.
    p.esttype = 'o';
    for (int i : {1, 2}) t[i]->res[0] = resslot{1, 2400, 2400, 2400};
    t[2]->dur = 100;
    cleanup(0);
    // Task 1 was given no duration, so it takes the optimum with its fraction dropped and has no
    // penalty. Task 2 keeps its own 100 days and pays for the haste.
    EXPECT_EQ(+t[1]->dur, 169);
    EXPECT_EQ(+t[1]->penalty, 1.0);
    EXPECT_EQ(+t[2]->dur, 100);
    EXPECT_EQ(+t[2]->penalty, 10.0);
}

// A save that cannot complete leaves the old file as it was and says so.
TEST_F(Stores, FailedSavesKeepTheOldFile) {
    using save_fn = bool (*)();
    struct Case {
        const char* file;
        save_fn save;
    } cases[] = {{"xxxx0001", save_settings}, {"xxxx0002", save_timesheets}, {"xxxx0003", save_expenses}};
    for (const Case& c : cases) {
        if (std::string(c.file) != "xxxx0001") {
            ASSERT_TRUE(c.save());
        }
        std::string before = file_bytes(c.file);
        set_text(s.company, "Not saved");
        ts[0].emp = 42;
        ex[0].sup = 42;

        set_replace_fault(true);
        keys({K_ENTER});
        EXPECT_FALSE(c.save()) << c.file;
        EXPECT_EQ(term.text(1, 1, 19), "File opening error.");
        set_replace_fault(false);
        EXPECT_EQ(file_bytes(c.file), before) << c.file;
    }
    // A read-only directory: the temporary file cannot be created. Root passes permission
    // checks, so the save then runs in a child that has given up root.
    std::string before = file_bytes("xxxx0001");
    ASSERT_EQ(::chmod(".", 0555), 0);
    keys({K_ENTER});
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(save_settings() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(::chmod(".", 0755), 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save must fail";
    EXPECT_EQ(file_bytes("xxxx0001"), before);
    EXPECT_TRUE(test::file_bytes(helper_name("xxxx0001", replace_helper::temporary, child)).empty())
        << "no temporary left behind";
}

// What a kill left of a single file's save, a temporary file or an old link, is gone after the
// next start or the next save of that file, and the file holds what its last whole save gave
// it. A name of the same shape that the program does not write stays.
TEST_F(Stores, LeftoversOfAKilledSaveGoAtTheNextStartOrSave) {
    test::open_project(test::sample_outline(3));
    set_text(p.fname, "demo");
    ASSERT_EQ(save_project(), 0);
    ASSERT_TRUE(save_settings());
    ASSERT_TRUE(save_timesheets());
    ASSERT_TRUE(save_expenses());
    write_bytes("tasks.act", "a task file");
    write_bytes("queu.rpt", "risk_report\ndemo\n");
    write_bytes("notes.tmp~", "not the program's");
    const std::map<std::string, std::string> before = files_here();
    const std::function<void()> next_start = [this] { ASSERT_EQ(reload(), ""); };
    constexpr replace_helper temporary = replace_helper::temporary;
    struct Case {
        const char* file;
        replace_helper helper;
        const char* next;
        std::function<void()> then;
    } cases[] = {
        {"xxxx0001", temporary, "start", next_start},
        {"xxxx0002", temporary, "start", next_start},
        {"xxxx0003", temporary, "start", next_start},
        {"tasks.act", temporary, "start", next_start},
        {"queu.rpt", temporary, "start", next_start},
        {"demo.ttt", temporary, "start", next_start},
        {"demo.ppp", replace_helper::old_link, "start", next_start},
        {"xxxx0001", temporary, "save", [] { ASSERT_TRUE(save_settings()); }},
        {"xxxx0002", temporary, "save", [] { ASSERT_TRUE(save_timesheets()); }},
        {"xxxx0003", temporary, "save", [] { ASSERT_TRUE(save_expenses()); }},
    };
    for (const Case& c : cases) {
        // Left by a killed copy that had the number of this one.
        const std::string left = helper_name(c.file, c.helper);
        const std::string file = c.file;
        // As a kill leaves them: part of the new contents, or a second link to the old file.
        if (c.helper == replace_helper::old_link)
            std::filesystem::create_hard_link(file, left);
        else
            write_bytes(left, before.at(file).substr(0, before.at(file).size() / 2) + "part");
        c.then();
        EXPECT_EQ(files_here(), before) << left << ", then the next " << c.next;
        std::filesystem::remove(left);
    }
}

// A project's save killed after each of its steps, then the next start: the project is wholly
// old until the save's intent record was durable and wholly new from then on, and nothing of
// the save is left.
TEST_F(Stores, TheNextStartSettlesAKilledSaveOfAProject) {
    const auto version = [](char tag) {
        test::open_project(test::sample_outline(3));
        set_text(p.fname, "demo");
        for (int i = 1; i < p.ntasks; ++i)
            set_text(t[i]->name, std::string(1, tag) + std::to_string(i));
    };
    version('B');
    ASSERT_EQ(save_project(), 0);
    const std::map<std::string, std::string> saved_new = files_here();
    version('A');
    ASSERT_EQ(save_project(), 0);
    const std::map<std::string, std::string> saved_old = files_here();
    ASSERT_NE(saved_old, saved_new);
    for (int step = 1; step <= 9; ++step) {
        for (const auto& [name, bytes] : saved_old) write_bytes(name, bytes);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            set_replace_stop([step](int at) {
                if (at == step) ::_exit(0);
            });
            version('B');
            save_project();
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "stopped at " << step;
        ASSERT_EQ(reload(), "");
        EXPECT_EQ(files_here(), step < 5 ? saved_old : saved_new) << "stopped at " << step;
    }
}

}  // namespace
}  // namespace qv
