// The dependency screen on the headless screen: its columns, the pointing commands with every
// message of their failures, Disconnect in both directions, the link form, the save question
// after link changes, and links that follow their predecessors through the consistency check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/cleanup.h"
#include "model/globals.h"
#include "model/invariants.h"
#include "model/project.h"
#include "model/project_file.h"
#include "model/stores.h"
#include "plan/dep_screen.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "wbs/navigation.h"
#include "wbs/outline_view.h"
#include "wbs/range.h"
#include "wbs/shell.h"

namespace qv {
namespace {

using test::cell_char;
using test::row_bytes;

constexpr int DEPS_COL = 65;  // the DEPENDENCIES column: separators after 4, 1, 30, 20, 4

// The preds of task i's eight slots.
std::vector<int> preds(int i) {
    std::vector<int> v;
    for (const linkslot& l : t[i]->dep) v.push_back(l.pred);
    return v;
}
std::vector<int> chrgs(int i) {
    std::vector<int> v;
    for (const linkslot& l : t[i]->dep) v.push_back(l.predchrg);
    return v;
}
const std::vector<int> NONE(8, -1);

class DepScreen : public test::QvTest {
protected:
    // Tasks 1-9, all visible; charge numbers 1-9 as the builder gives them.
    void SetUp() override {
        QvTest::SetUp();
        build();
    }
    void build() {
        test::open_project({{1, 'L', "Design"}, {2, 'L', "Board"}, {2, 'L', "Chip"}, {1, 'S', "Cable"},
                            {1, 'L', "Test"}, {1, 'L', "Ship"}, {1, 'L', "Train"}, {1, 'L', "Install"},
                            {1, 'L', "Support"}});
        p.changed = 0;
    }
    void open(int row = 0) {
        d.crow = static_cast<uint8_t>(row);
        ASSERT_TRUE(openscreen(depscreen));
    }
    // Puts the cursor on the row of task i; the builder fills the rows from task 0.
    void cursor_on(int i) {
        normcursor(d.crow);
        d.crow = static_cast<uint8_t>(i);
        revcursor(d.crow);
    }
    void designate(int i) {
        cursor_on(i);
        pick();
    }
    // The text of the message box of the last shown screen.
    std::string message() const {
        std::string text = term.text(1, 1, 28);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // Runs a command that must refuse with a message, answered with one key.
    void refused(void (*command)(), const char* text) {
        std::memset(term.shown, 0, sizeof term.shown);
        term.script.clear();
        keys({K_ENTER});
        command();
        EXPECT_TRUE(term.script.empty()) << text;
        EXPECT_EQ(message(), text);
    }
    std::string deps_shown(int row) const { return row_bytes(row + 6, DEPS_COL, 8); }
};

TEST_F(DepScreen, OpensWithItsColumnsAndOneMarkPerSlotInUse) {
    t[7]->dep[0] = {3, 3, 9, 100};
    t[7]->dep[2] = {77, -1, 9, 100};  // a link to a deleted task is still a link
    open(1);
    const int seps[] = {0, 5, 7, 38, 59, 64};
    const char* headings[] = {"#", "T", "NAME", "WBS", "CHRG", "DEPENDENCIES"};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(cell_char(3, seps[k]), 209) << k;
        EXPECT_EQ(cell_char(9, seps[k]), 179) << k;
        EXPECT_EQ(row_bytes(4, seps[k] + 1, static_cast<int>(std::strlen(headings[k]))), headings[k]);
    }
    EXPECT_EQ(row_bytes(13, 39, 20), "4.                  ") << "task 7's WBS number";
    EXPECT_EQ(row_bytes(13, 60, 4), "7   ") << "its charge number";
    EXPECT_EQ(deps_shown(7), "X X     ");
    EXPECT_EQ(deps_shown(6), "        ");
    EXPECT_EQ(row_bytes(24, 71, 8), "View: 99");
}

TEST_F(DepScreen, WithoutAProjectItSaysInvalidWbs) {
    test::reset_globals();
    ASSERT_EQ(startup_load(), "");
    keys({K_ENTER});
    plandep();
    EXPECT_EQ(message(), "Invalid WBS.");
    EXPECT_NE(cell_char(3, 0), 205) << "no frame";
    EXPECT_TRUE(term.script.empty());
}

// Both windows of a split show the designation: a task shown twice carries the mark twice, and
// the task designated before carries it in neither.
TEST_F(DepScreen, TheDesignationIsMarkedInBothWindowsOfASplit) {
    keys({K_DOWN, K_DOWN, 'd', 's', 'q', 'v', 'w', 's', 'j', K_DOWN, K_DOWN, K_DOWN, 'q', 'd', 's'});
    EXPECT_THROW(plandep(), test::script_exhausted);
    ASSERT_EQ(+d.wtop, 9) << "the lower window is active";
    ASSERT_EQ(+d.flag1, 3);
    for (int r : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16}) {
        const int mark = d.row[r] == 3 ? 176 : t[d.row[r]]->type;
        EXPECT_EQ(cell_char(r + 6, MARK_COL), mark) << "row " << r << ", task " << d.row[r];
    }
    EXPECT_EQ(row_bytes(9, 0, 14), "\xb3" "3   \xb3\xb0\xb3  Chip") << "the upper window";
    EXPECT_EQ(row_bytes(18, 0, 14), "\xb3" "3   \xb3\xb0\xb3  Chip") << "the lower window";
}

TEST_F(DepScreen, AddLinkFillsTheFreeSlotsInOrderUpToEight) {
    open();
    designate(7);
    cursor_on(3);
    addlink();
    EXPECT_EQ(deps_shown(7), "X       ") << "the designated row is redrawn at once";
    EXPECT_EQ(chrgs(7), std::vector<int>({3, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(t[7]->dep[0].rigid, 9);
    EXPECT_EQ(t[7]->dep[0].dpct, 100);
    addlink();  // the same predecessor again takes the second slot
    EXPECT_EQ(deps_shown(7), "XX      ");
    EXPECT_EQ(preds(7), std::vector<int>({3, 3, -1, -1, -1, -1, -1, -1}));
    // A free slot between used ones is the next one filled.
    t[7]->dep[1] = {-1, -1, 2, 50};
    cursor_on(0);  // the project itself may be a predecessor
    addlink();
    EXPECT_EQ(preds(7), std::vector<int>({3, 0, -1, -1, -1, -1, -1, -1}));
    for (int b : {1, 2, 4, 5, 6, 8}) {
        cursor_on(b);
        addlink();
    }
    EXPECT_EQ(preds(7), std::vector<int>({3, 0, 1, 2, 4, 5, 6, 8}));
    EXPECT_EQ(deps_shown(7), "XXXXXXXX");
    cursor_on(9);
    refused(addlink, "Eight dependencies defined!");
    EXPECT_EQ(preds(7), std::vector<int>({3, 0, 1, 2, 4, 5, 6, 8})) << "the ninth changes nothing";
}

TEST_F(DepScreen, EveryRefusalLeavesTheLinksAsTheyWere) {
    struct Case {
        const char* what;
        int designated;  // -1: none
        int cursor;
        void (*command)();
        const char* message;
    };
    const Case cases[] = {
        {"Add-Link with no task picked", -1, 3, addlink, "No task picked!"},
        {"Remove-Link with no task picked", -1, 3, removelink, "No task picked!"},
        {"Add-Link on the designated task", 7, 7, addlink, "Circular link."},
        {"Remove-Link without a link to the cursor task", 7, 4, removelink, "No link defined!"},
        {"Disconnect on the project", 7, 0, disconnect, "Invalid task."},
        {"Modify on the project", -1, 0, modifydep, "Illegal task."},
    };
    for (const Case& c : cases) {
        build();
        t[7]->dep[0] = {3, 3, 9, 100};
        t[5]->dep[0] = {7, 7, 9, 100};
        open();
        if (c.designated >= 0) designate(c.designated);
        cursor_on(c.cursor);
        refused(c.command, c.message);
        EXPECT_EQ(preds(7), std::vector<int>({3, -1, -1, -1, -1, -1, -1, -1})) << c.what;
        EXPECT_EQ(preds(5), std::vector<int>({7, -1, -1, -1, -1, -1, -1, -1})) << c.what;
    }
}

TEST_F(DepScreen, RemoveLinkFreesOnlyTheFirstSlotNamingTheCursorTask) {
    t[7]->dep[0] = {1, 1, 9, 100};
    t[7]->dep[1] = {3, 3, 4, 60};
    t[7]->dep[2] = {3, 3, 9, 100};
    open();
    designate(7);
    cursor_on(3);
    removelink();
    EXPECT_EQ(preds(7), std::vector<int>({1, -1, 3, -1, -1, -1, -1, -1}));
    EXPECT_EQ(chrgs(7), std::vector<int>({1, -1, 3, -1, -1, -1, -1, -1}));
    EXPECT_EQ(t[7]->dep[1].rigid, 4) << "rigidity and percent stay";
    EXPECT_EQ(t[7]->dep[1].dpct, 60);
    EXPECT_EQ(deps_shown(7), "X X     ");
}

TEST_F(DepScreen, DisconnectFreesTheTasksLinksAndEveryLinkNamingIt) {
    t[3]->dep[0] = {1, 1, 9, 100};
    t[3]->dep[5] = {2, 2, 9, 100};
    t[7]->dep[0] = {3, 3, 9, 100};
    t[7]->dep[1] = {1, 1, 9, 100};
    t[7]->dep[2] = {3, 3, 9, 100};
    t[9]->dep[7] = {3, 3, 9, 100};
    t[2]->dep[0] = {1, 1, 9, 100};
    open();
    cursor_on(3);
    disconnect();
    EXPECT_EQ(preds(3), NONE);
    EXPECT_EQ(chrgs(3), NONE);
    EXPECT_EQ(preds(7), std::vector<int>({-1, 1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(chrgs(7), std::vector<int>({-1, 1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(preds(9), NONE);
    EXPECT_EQ(preds(2), std::vector<int>({1, -1, -1, -1, -1, -1, -1, -1})) << "links elsewhere stay";
    EXPECT_EQ(deps_shown(3), "        ");
    EXPECT_EQ(deps_shown(7), " X      ");
    EXPECT_EQ(deps_shown(9), "        ");
    EXPECT_EQ(test::cell_attr(9, d.namecol), revattr(s.lcolor[2])) << "the cursor bar on task 3, of level 2";
}

TEST_F(DepScreen, ModifyOpensTheLinkFormAndRedrawsTheRow) {
    set_text(t[4]->sname, "Cbl");
    open();
    cursor_on(7);
    keys({'4', ' ', ' ', ' '});
    keys({K_F10});
    modifydep();
    EXPECT_TRUE(term.script.empty());
    EXPECT_EQ(chrgs(7), std::vector<int>({4, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(deps_shown(7), "X       ");
    EXPECT_EQ(test::cell_attr(13, d.namecol), revattr(s.lcolor[1]));
}

// The designated task stays marked while links are made; the marks and its designation go when
// the screen is left.
TEST_F(DepScreen, PointingThroughTheMenuMarksTheProjectChanged) {
    struct Case {
        const char* what;
        std::vector<int> keys;  // after Designate, Select on task 7
        std::vector<int> preds7;
    };
    const Case cases[] = {
        {"Add-Link", {K_UP, K_UP, K_UP, K_UP, 'A'}, {3, -1, -1, -1, -1, -1, -1, -1}},
        {"Remove-Link", {K_UP, K_UP, K_UP, K_UP, 'R'}, NONE},
        {"Disconnect", {K_UP, K_UP, K_UP, K_UP, 'D'}, NONE},
    };
    for (const Case& c : cases) {
        build();
        if (std::string(c.what) != "Add-Link") t[7]->dep[0] = {3, 3, 9, 100};
        d.crow = 7;
        term.script.clear();
        keys({'D', 'S'});
        for (int k : c.keys) keys({k});
        keys({'Q', 'Q'});
        plandep();
        EXPECT_TRUE(term.script.empty()) << c.what;
        EXPECT_EQ(preds(7), c.preds7) << c.what;
        EXPECT_EQ(+p.changed, 1) << c.what;
        EXPECT_EQ(+d.flag1, -1) << c.what << ": the designation ends with the screen";
    }
}

TEST_F(DepScreen, MovingAroundChangesNothing) {
    d.crow = 3;
    keys({K_DOWN, 'D', 'S', K_UP, 'Q', 'V', 'A', 'Q', 'Q'});
    plandep();
    EXPECT_TRUE(term.script.empty());
    EXPECT_EQ(+p.changed, 0);
}

TEST_F(DepScreen, LeavingTheScreenComputesTheNetworkRisk) {
    d.crow = 7;
    // Task 7 takes tasks 3, 4 and 5 as predecessors: nlof 1 + 3 x 12 = 37.
    keys({'D', 'S', K_UP, K_UP, K_UP, K_UP, 'A', K_DOWN, 'A', K_DOWN, 'A', 'Q', 'Q'});
    plandep();
    EXPECT_TRUE(term.script.empty());
    EXPECT_EQ(preds(7), std::vector<int>({3, 4, 5, -1, -1, -1, -1, -1}));
    EXPECT_EQ(+t[7]->nlof, 37);
    EXPECT_EQ(+t[3]->ncof, 11);
    EXPECT_EQ(+t[7]->nrisk, (37 + 1) / 2);
}

// A link typed into the form may close a cycle or name its own task: the check on the way out
// and the screen's rows still come to an end.
TEST_F(DepScreen, CyclesOfLinksDoNotHoldUpTheCheckOrTheRows) {
    t[1]->dep[0] = {2, 2, 9, 100};
    t[2]->dep[0] = {1, 1, 9, 100};
    t[3]->dep[0] = {3, 3, 9, 100};
    for (int screen = 0; screen < 5; ++screen) cleanup(screen);
    EXPECT_EQ(+t[1]->nlof, 13);
    EXPECT_EQ(+t[3]->ncof, 11);
    open();
    EXPECT_EQ(deps_shown(3), "X       ");
}

// Hints saved stale, as a file may hold them: the load resolves them by charge number, so that
// leaving the dependency screen counts each link toward its own predecessor and none toward
// a deleted one.
TEST_F(DepScreen, LinksSavedWithStaleHintsCountTowardTheirOwnPredecessors) {
    t[7]->dep[0] = {1, 5, 9, 100};   // Design, hinted at Test
    t[7]->dep[1] = {4, 2, 9, 100};   // Cable, hinted at Board
    t[8]->dep[0] = {4, 9, 9, 100};   // Cable, hinted at Support
    t[9]->dep[0] = {77, 3, 9, 100};  // a deleted task, hinted at Chip
    t[6]->dep[3] = {-1, 2, 9, 100};  // a free slot that kept a hint
    set_text(p.fname, "stale");
    ASSERT_EQ(save_project(), 0);
    load_new("stale");
    ASSERT_EQ(+p.ntasks, 10);
    EXPECT_EQ(check_loaded_invariants(), "");
    EXPECT_EQ(preds(7), std::vector<int>({1, 4, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(preds(8), std::vector<int>({4, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(preds(9), NONE) << "no task holds charge number 77";
    EXPECT_EQ(chrgs(9), std::vector<int>({77, -1, -1, -1, -1, -1, -1, -1})) << "the link stays";
    EXPECT_EQ(preds(6), NONE);
    keys({'Q'});
    plandep();
    EXPECT_TRUE(term.script.empty());
    const struct {
        int task, nlof, ncof;
    } want[] = {{1, 1, 11}, {2, 1, 1}, {3, 1, 1}, {4, 1, 21}, {5, 1, 1},
                {6, 1, 1},  {7, 25, 1}, {8, 13, 1}, {9, 1, 1}};
    for (const auto& w : want) {
        EXPECT_EQ(+t[w.task]->nlof, w.nlof) << "task " << w.task;
        EXPECT_EQ(+t[w.task]->ncof, w.ncof) << "task " << w.task;
    }
}

// The charge number names the predecessor: after the WBS screen has moved it the link follows,
// after it was deleted the link resolves to none.
TEST_F(DepScreen, LinksFollowTheirPredecessorThroughTheWbsScreensCheck) {
    open();
    designate(7);
    cursor_on(5);  // Test, charge 5
    addlink();
    ASSERT_EQ(preds(7)[0], 5);
    // Move Test (5) behind Chip (3): it becomes task 4 and Cable task 5.
    d.flag1 = d.flag2 = 5;
    cursor_on(3);
    move();
    ASSERT_EQ(t[4]->chrg, 5);
    cleanup(WBS_SCREEN);
    EXPECT_EQ(+t[7]->dep[0].pred, 4);
    EXPECT_EQ(+t[7]->dep[0].predchrg, 5);
    // Delete it.
    d.flag1 = d.flag2 = 4;
    cursor_on(4);
    keys({'y', K_ENTER});
    delete_();
    term.script.clear();
    cleanup(WBS_SCREEN);
    EXPECT_EQ(+t[6]->dep[0].pred, -1) << "task 7 is now task 6";
    EXPECT_EQ(+t[6]->dep[0].predchrg, 5) << "the link itself stays";
    // The link form shows it as deleted and, passed over, keeps it: the X stays.
    cursor_on(6);
    keys({K_TAB, K_F10});
    modifydep();
    EXPECT_TRUE(term.script.empty());
    EXPECT_EQ(+t[6]->dep[0].predchrg, 5);
    EXPECT_EQ(deps_shown(6), "X       ");
}

}  // namespace
}  // namespace qv
