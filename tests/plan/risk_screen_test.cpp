// The risk screen on the headless screen: its columns, the task risk form of the cursor task
// and its refusal for a standard product, the columns after the form, and the way out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/globals.h"
#include "model/project.h"
#include "model/stores.h"
#include "plan/dep_screen.h"
#include "plan/risk_screen.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "wbs/navigation.h"
#include "wbs/outline_view.h"
#include "wbs/shell.h"

namespace qv {
namespace {

using test::cell_char;
using test::row_bytes;

// The NR, TR, SR and OR columns: separators after 4, 1, 30, 20, 3, 3, 3.
constexpr int NR_COL = 60, TR_COL = 64, SR_COL = 68, OR_COL = 72;

class RiskScreen : public test::QvTest {
protected:
    // 1 Design (L), 2 Board (L, level 2), 3 Cable (S), 4 Test (L).
    void SetUp() override {
        QvTest::SetUp();
        test::open_project({{1, 'L', "Design"}, {2, 'L', "Board"}, {1, 'S', "Cable"}, {1, 'L', "Test"}});
        task& k = *t[1];
        k.nrisk = 1;
        k.tlof = 50;
        k.tcof = 50;
        k.trisk = 50;
        k.srisk = 50;
        k.crisk = 33;
        p.changed = 0;
    }
    void open(int row = 0) {
        d.crow = static_cast<uint8_t>(row);
        ASSERT_TRUE(openscreen(riskscreen));
    }
    std::string column(int row, int col) const { return row_bytes(row + 6, col, 3); }
};

TEST_F(RiskScreen, OpensWithItsColumns) {
    t[4]->nrisk = 7;
    t[4]->trisk = 12;
    t[4]->srisk = 99;
    t[4]->crisk = 39;
    open(1);
    const int seps[] = {0, 5, 7, 38, 59, 63, 67, 71};
    const char* headings[] = {"#", "T", "NAME", "WBS", "NR", "TR", "SR", "OR"};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(cell_char(3, seps[k]), 209) << k;
        EXPECT_EQ(cell_char(10, seps[k]), 179) << k;
        EXPECT_EQ(row_bytes(4, seps[k] + 1, static_cast<int>(std::strlen(headings[k]))), headings[k]);
    }
    EXPECT_EQ(row_bytes(10, 39, 20), "2.                  ") << "task 4's WBS number";
    EXPECT_EQ(column(4, NR_COL), "7  ");
    EXPECT_EQ(column(4, TR_COL), "12 ");
    EXPECT_EQ(column(4, SR_COL), "99 ");
    EXPECT_EQ(column(4, OR_COL), "39 ");
    EXPECT_EQ(row_bytes(24, 71, 8), "View: 99");
}

TEST_F(RiskScreen, WithoutAProjectItSaysInvalidWbs) {
    test::reset_globals();
    ASSERT_EQ(startup_load(), "");
    keys({K_ENTER});
    planrisk();
    EXPECT_EQ(term.text(1, 1, 12), "Invalid WBS.");
    EXPECT_NE(cell_char(3, 0), 205) << "no frame";
    EXPECT_TRUE(term.script.empty());
}

TEST_F(RiskScreen, AStandardProductHasNoRiskForm) {
    open(3);
    const task before = *t[3];
    keys({K_ENTER});
    modifyrisk();
    EXPECT_TRUE(term.script.empty());
    EXPECT_EQ(term.text(1, 1, 21), "Labor intensive only!");
    EXPECT_EQ(std::memcmp(t[3], &before, sizeof before), 0);
}

TEST_F(RiskScreen, TheProjectAndALaborTaskOpenTheForm) {
    for (int row : {0, 1, 2}) {
        open(row);
        EXPECT_THROW(modifyrisk(), test::script_exhausted) << row;
        EXPECT_EQ(term.text(13, 26, 20), "Enter Task Risk Data") << row;
    }
}

// New factors show in TR and OR as soon as the form is left; NR waits for the dependency
// screen.
TEST_F(RiskScreen, TheFormsRatingsShowAtOnce) {
    open(1);
    // (10 + 20 + 30 + 41 + 0.5) / 4 = 25; (25 + 60) / 2 = 42; (1 + 42 + 50) / 3 = 31.
    keys({'1', '0', K_TAB, '2', '0', K_TAB, '3', '0', K_TAB, '4', '1', K_TAB, '6', '0', K_F10});
    modifyrisk();
    EXPECT_TRUE(term.script.empty());
    EXPECT_EQ(column(1, NR_COL), "1  ");
    EXPECT_EQ(column(1, TR_COL), "42 ");
    EXPECT_EQ(column(1, OR_COL), "31 ");
    EXPECT_EQ(test::cell_attr(7, d.namecol), revattr(s.lcolor[1])) << "the cursor bar again";
}

TEST_F(RiskScreen, ModifyMarksTheProjectChangedAndQuitKeepsNetworkFigures) {
    t[1]->nlof = 25;  // as the dependency screen left them
    t[1]->ncof = 11;
    t[1]->nrisk = 18;
    d.crow = 1;
    keys({'M', K_F10, 'Q'});
    planrisk();
    EXPECT_TRUE(term.script.empty());
    EXPECT_EQ(+p.changed, 1);
    EXPECT_EQ(+t[1]->nlof, 25);
    EXPECT_EQ(+t[1]->ncof, 11);
    EXPECT_EQ(+t[1]->nrisk, 18);
}

TEST_F(RiskScreen, QuittingASplitScreenKeepsTheActiveWindowsFirstTask) {
    test::open_project(std::vector<test::taskdef>(30, {1}));
    // Split with the cursor on task 10: the lower window (rows 9-16, tasks 9-16) is active.
    // Six Downs reach its bottom row, six more scroll it to tasks 15-22, the cursor on 22.
    d.crow = 10;
    keys({'V', 'W', 'S'});
    for (int i = 0; i < 12; ++i) keys({K_DOWN});
    keys({'Q', 'Q', 'Q'});
    planrisk();
    EXPECT_TRUE(term.script.empty());
    EXPECT_EQ(+d.wtop, 0);
    EXPECT_EQ(+d.wbot, 16);
    EXPECT_EQ(+d.row[0], 15);
    EXPECT_EQ(+d.crow, 7);
    EXPECT_EQ(+d.row[7], 22);
    EXPECT_EQ(+d.row[15], 30);
    EXPECT_EQ(+d.row[16], -1);
}

}  // namespace
}  // namespace qv
