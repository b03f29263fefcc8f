#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "host/host.h"
#include "model/globals.h"
#include "model/stores.h"
#include "screen/keys.h"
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
};

TEST_F(Stores, DeliveredFileLoads) {
    EXPECT_EQ(file_bytes("xxxx0001").size(), 9278u);
    EXPECT_EQ(reload(), "");
    EXPECT_GE(+sp.opt1, 1.0);
    EXPECT_LE(+sp.opt1, 50.0);
    EXPECT_GE(+sp.opt2, 0.1);
    EXPECT_LE(+sp.opt2, 0.9);
    EXPECT_EQ(std::memcmp(&s.scolor, s.palette, 15), 0) << "colour mode uses the palette";
    EXPECT_FALSE(is_blank(sp.employees[0].ename));
    EXPECT_TRUE(is_blank(sp.employees[249].ename));
    EXPECT_TRUE(is_blank(sp.suppliers[99]));
    for (int i = 0; i < 6; ++i) EXPECT_GT(+sp.burden[i], 0.0) << i;
}

TEST_F(Stores, SettingsFileSizeAndMissing) {
    std::string good = file_bytes("xxxx0001");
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
    bytes[328] = 0;
    bytes[329] = 1;
    write_bytes("xxxx0001", bytes);
    ASSERT_EQ(reload(), "");
    EXPECT_EQ(s.dest, 1);
    EXPECT_EQ(s.queue, 0);
}

TEST_F(Stores, ReadOnlySettingsFileStillLoads) {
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
    for (int i = 0; i < 122; ++i) bytes[164 + i] = char(i * 7 + 1);
    write_bytes("xxxx0001", bytes);
    ASSERT_EQ(reload(), "");
    set_text(s.company, "Changed Inc.");
    ASSERT_TRUE(save_settings());
    std::string after = file_bytes("xxxx0001");
    ASSERT_EQ(after.size(), 9278u);
    EXPECT_EQ(after.substr(164, 122), bytes.substr(164, 122));
    EXPECT_EQ(after.substr(330), bytes.substr(330)) << "sp written behind s";
    EXPECT_EQ(after.substr(0, 13), std::string("Changed Inc.\0", 13));

    ts[4].emp = 2;
    ex[9].amount = 55;
    ASSERT_TRUE(save_timesheets());
    ASSERT_TRUE(save_expenses());
    EXPECT_EQ(file_bytes("xxxx0002").size(), 8500u);
    EXPECT_EQ(file_bytes("xxxx0003").size(), 1500u);
    ASSERT_EQ(reload(), "");
    EXPECT_EQ(+(ts[4].emp), 2);
    EXPECT_EQ(+(ex[9].amount), 55);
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
    EXPECT_TRUE(test::file_bytes("xxxx0001.tmp~").empty()) << "no temporary left behind";
}

}  // namespace
}  // namespace qv
