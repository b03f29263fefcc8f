/*
 * These tests check how a blank task, a new project and the task limit are set up in the global
 * tables t, p and d. Each setup test first fills its target with marker bytes, runs one function,
 * then reads the fields back, so a field nobody wrote still shows the marker. The limit is tested
 * twice: as plain arithmetic in capacity_for, and through setmaxtasks with a substituted
 * free-memory figure.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/host.h"
#include "model/calendar.h"
#include "model/globals.h"
#include "model/project.h"
#include "support/fixture.h"

namespace qv {
namespace {

class Project : public test::QvTest {};

TEST_F(Project, CleartaskWritesTheDefaults) {
    t[0] = newtask();
    std::memset(t[0], 0x5a, sizeof(task));
    cleartask(0);
    const task& k = *t[0];
    // Unary plus makes a temporary copy. The test macros take their arguments by reference, which
    // a field packed without alignment cannot supply.
    EXPECT_EQ(+(k.chrg), 0x5a5a) << "chrg not touched";
    EXPECT_EQ(k.type, 0x5a) << "type not touched";
    EXPECT_EQ(text_of(k.name), std::string(20, BLANK_MARK));
    EXPECT_EQ(text_of(k.wbs), "");
    EXPECT_EQ(text_of(k.cat), std::string(15, BLANK_MARK));
    EXPECT_EQ(text_of(k.sname), std::string(10, BLANK_MARK));
    EXPECT_EQ(text_of(k.desc), std::string(30, BLANK_MARK));
    EXPECT_EQ(k.priority, 50);
    EXPECT_EQ(k.milestone, 'n');
    EXPECT_EQ(k.level, 0);
    // An OR of the fields is zero only if every one of them is zero.
    EXPECT_EQ(+(k.dcharged | k.cost | k.ncost | k.bcat | k.bcost | k.mcat | k.price), 0);
    EXPECT_EQ(+(k.penalty), 1.0);
    EXPECT_EQ(k.qty, 1);
    EXPECT_EQ(k.lease, 'n');
    for (const resslot& r : k.res) EXPECT_EQ(+(r.emp | r.low | r.exp | r.high), 0);
    EXPECT_EQ(+(k.hbilled | k.hworked | k.pct | k.sdate), 0);
    EXPECT_EQ(+(k.edate), 1);
    EXPECT_EQ(+(k.dur), 1);
    for (const linkslot& l : k.dep) {
        EXPECT_EQ(+(l.predchrg), -1);
        EXPECT_EQ(+(l.pred), -1);
        EXPECT_EQ(l.rigid, 9);
        EXPECT_EQ(l.dpct, 100);
    }
    EXPECT_EQ(k.nlof, 1);
    EXPECT_EQ(k.ncof, 1);
    EXPECT_EQ(k.nrisk, 1);
    for (uint8_t r : {k.tlof, k.tcof, k.trisk, k.srisk, k.crisk}) EXPECT_EQ(r, 50);
}

TEST_F(Project, InitprojStartsAnEmptyProject) {
    t[0] = newtask();
    // A marker value: initproj must not touch the limit, which setmaxtasks sets.
    p.maxtasks = 1234;
    std::memset(&d, 0x33, sizeof d);
    initproj();
    EXPECT_EQ(+(p.changed), 1);
    EXPECT_EQ(+(p.ntasks), 1);
    EXPECT_EQ(+(p.maxtasks), 1234) << "left alone";
    EXPECT_EQ(+(p.nextchrg), 1);
    EXPECT_EQ(text_of(p.fname), "");
    EXPECT_EQ(text_of(p.manager), std::string(20, BLANK_MARK));
    EXPECT_EQ(+(p.start), dton(15, 6, 1990));
    EXPECT_EQ(p.paytype, 1);
    EXPECT_EQ(p.ninstall, 0);
    EXPECT_EQ(p.esttype, 'f');
    EXPECT_EQ(p.hpw, 40);

    const task& root = *t[0];
    EXPECT_EQ(+(root.chrg), 0);
    EXPECT_EQ(root.type, 'P');
    EXPECT_EQ(text_of(root.cat), "system");
    EXPECT_EQ(root.milestone, 'y');
    EXPECT_EQ(root.level, 0);
    EXPECT_EQ(root.priority, 50);

    EXPECT_EQ(+(d.row[0]), 0);
    for (int r = 1; r < 17; ++r) EXPECT_EQ(+(d.row[r]), -1);
    EXPECT_EQ(d.crow, 0);
    EXPECT_EQ(d.wtop, 0);
    EXPECT_EQ(d.wbot, 16);
    EXPECT_EQ(d.namecol, 8);
    EXPECT_EQ(d.namewidth, 30);
    EXPECT_EQ(d.view, 99);
    EXPECT_EQ(+(d.flag1), -1);
    EXPECT_EQ(+(d.flag2), -1);
    EXPECT_EQ(+(d.gstart), 0);
    EXPECT_EQ(+(d.gend), 56);
    EXPECT_EQ(+(d.gscale), 7);
    EXPECT_EQ(+(d.gdays), 1.4);
}

TEST(Capacity, FromFreeMemory) {
    // The expected values keep 75000 bytes back and allow one more task per 277 bytes beyond that,
    // up to 1499. With 10 tasks, 276 spare bytes add none and 277 add one, giving 11. Too little
    // memory never takes the limit below the tasks already held.
    struct Case {
        int ntasks;
        long free;
        int cap;
    } cases[] = {{0, 64L << 20, 1499},  {10, 1L << 30, 1499},   {10, 74999, 10},
                 {10, 75000, 10},       {10, 75000 + 276, 10},  {10, 75000 + 277, 11},
                 {0, 75000 + 277 * 5, 5}, {1499, 0, 1499},      {3, 0, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(capacity_for(c.ntasks, c.free), c.cap) << c.ntasks << " tasks, " << c.free;
}

TEST_F(Project, MaxtasksThroughTheMemorySeam) {
    p.ntasks = 7;
    // 1000 bytes is below the 75000 kept back, so the limit stays at ntasks.
    set_host_free_memory(1000);
    setmaxtasks();
    EXPECT_EQ(+(p.maxtasks), 7);
    set_host_free_memory(std::nullopt);
    setmaxtasks();
    EXPECT_GT(p.maxtasks, 7) << "this machine has memory to spare";
}

}  // namespace
}  // namespace qv
