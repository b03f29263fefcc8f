// The outline structure: categories, WBS numbers, parents, visibility, leaves, the level choice
// and link resolution.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/globals.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "model/outline.h"
#include "wbs/level_window.h"

namespace qv {
namespace {

using test::open_project;

TEST(Categories, ClassAndReportIndex) {
    struct Case {
        const char* cat;
        int cls;
        int index;
    } cases[] = {
        {"system", 1, -1},        {"hardware", 2, 0},       {"installation", 2, 1},
        {"training", 2, 2},       {"support", 2, 3},        {"maintenance", 2, 4},
        {"other", 2, 5},          {"software", 3, 6},       {"system design", 4, 7},
        {"detail design", 4, 8},  {"code", 4, 9},           {"unit testing", 4, 10},
        {"integration", 4, 11},   {"system test", 4, 12},   {"user doc", 4, 13},
        {"Code", 0, -1},          {"code ", 0, -1},         {"", 0, -1},
        {"std. product", 0, -1},  {"hardwar", 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(testcat(c.cat), c.cls) << c.cat;
        EXPECT_EQ(find_cat(c.cat), c.index) << c.cat;
    }
}

std::string wbs_after(const char* prev, int level) {
    char prevtext[21] = {};
    set_text(prevtext, prev);
    char text[21];
    std::memset(text, 'x', sizeof text);
    nextwbs(text, level, prevtext);
    return std::string(text_of(text));
}

TEST(Nextwbs, DigitsAndPairs) {
    struct Case {
        const char* prev;
        int level;
        const char* text;
    } cases[] = {
        {"", 1, "0."},               // first task of a new project
        {"0.", 1, "1."},             // its next sibling
        {"0.", 2, "0.0."},           // its first child
        {"9.", 1, "A."},             // the 11th sibling
        {"Z.", 1, "a."},             // the 37th
        {"z.", 1, "{."},             // past z the codes run on
        {"2.3.1.", 2, "2.4."},       // after a deeper subtree
        {"2.3.1.", 1, "3."},
        {"1.2.3.4.5.6.7.8.", 9, "1.2.3.4.5.6.7.8.0."},
        {"1.2.3.4.5.6.7.8.8.", 9, "1.2.3.4.5.6.7.8.9."},
        {"1.", 3, "1."},             // two levels deeper: keeps the text before it
        {"1.", 0, "1."},             // levels outside 1-9 have no pair
        {"1.2.3.4.5.6.7.8.9.", 10, "1.2.3.4.5.6.7.8.9."},
    };
    for (const Case& c : cases) EXPECT_EQ(wbs_after(c.prev, c.level), c.text) << c.prev << " at " << c.level;
}

TEST(Nextwbs, UnterminatedPreviousTextIsReadWithinItsField) {
    char prevtext[21];
    std::memset(prevtext, '1', sizeof prevtext);
    char text[21];
    nextwbs(text, 1, prevtext);
    EXPECT_EQ(text_of(text), "2.");
}

class Outline : public test::QvTest {};

std::string wbs(int i) { return std::string(text_of(t[i]->wbs)); }

TEST_F(Outline, SiblingsCountThroughLettersAndChildrenAppendAPair) {
    std::vector<test::taskdef> tasks(40, {1});
    tasks.insert(tasks.begin() + 1, {2});
    open_project(tasks);
    EXPECT_EQ(wbs(0), "");
    EXPECT_EQ(wbs(1), "0.");
    EXPECT_EQ(wbs(2), "0.0.");
    EXPECT_EQ(wbs(3), "1.");
    EXPECT_EQ(wbs(12), "A.") << "11th sibling";
    EXPECT_EQ(wbs(38), "a.") << "37th sibling";
}

void delete_slot(int a) {
    delete t[a];
    for (int j = a; j < p.ntasks; ++j) t[j] = t[j + 1];
    t[p.ntasks] = nullptr;
    --p.ntasks;
}

TEST_F(Outline, RenumberClosesTheGapOfADeletedTask) {
    open_project({{1}, {1}, {2}, {2}, {1}});
    ASSERT_EQ(wbs(2), "1.");
    delete_slot(2);
    renumber(1);
    EXPECT_EQ(wbs(1), "0.");
    EXPECT_EQ(wbs(2), "0.0.") << "the deleted task's children now follow task 1";
    EXPECT_EQ(wbs(3), "0.1.");
    EXPECT_EQ(wbs(4), "1.") << "the later sibling moves down one digit";
}

TEST_F(Outline, ParentsAndLeaves) {
    open_project({{1}, {2}, {3}, {2}, {1}});
    struct Case {
        int i, parent, node;
    } cases[] = {{0, -1, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {4, 1, 1}, {5, 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(findparent(c.i), c.parent) << c.i;
        EXPECT_EQ(isnode(c.i), c.node) << c.i;
    }
}

// Random levels, gaps and levels a damaged file may hold included: every task's parent as
// findparent finds it.
TEST_F(Outline, FindparentsAgreesWithFindparent) {
    std::mt19937 rng(3);
    for (int round = 0; round < 200; ++round) {
        std::vector<test::taskdef> tasks(1 + rng() % 60, {1});
        for (test::taskdef& k : tasks) k.level = int(rng() % 11);
        open_project(tasks);
        const std::vector<int16_t> parents = findparents();
        ASSERT_EQ(parents.size(), std::size_t(p.ntasks));
        for (int i = 0; i < p.ntasks; ++i) ASSERT_EQ(parents[i], findparent(i)) << "round " << round << ", task " << i;
    }
    open_project({{1}, {2}, {3}, {2}, {1}});
    EXPECT_EQ(findparents(), (std::vector<int16_t>{-1, 0, 1, 2, 1, 0}));
}

TEST_F(Outline, IsnodeOfTheLastTaskResetsTheSpareSentinel) {
    open_project({{1}, {2}});
    t[p.ntasks]->level = 7;
    EXPECT_EQ(isnode(2), 1);
    EXPECT_EQ(t[p.ntasks]->level, 0);
}

TEST_F(Outline, IsnodeWithoutASpareRecord) {
    open_project({{1}});
    delete t[p.ntasks];  // as after "Out of memory." on an addition
    t[p.ntasks] = nullptr;
    EXPECT_EQ(isnode(1), 1);
    EXPECT_EQ(isnode(0), 0);
}

TEST_F(Outline, VisibleTasksFollowTheViewLevel) {
    open_project({{1}, {2}, {3}, {1}, {2}});
    struct Case {
        int view, i, next, prev;
    } cases[] = {
        {99, 0, 1, -1}, {99, 4, 5, 3},  {99, 5, -1, 4}, {99, -1, -1, -1},
        {1, 0, 1, -1},  {1, 1, 4, 0},   {1, 4, -1, 1},  {1, 3, 4, 1},
        {2, 1, 2, 0},   {2, 2, 4, 1},   {1, 6, -1, 4},  // 6 = p.ntasks: the last visible task
    };
    for (const Case& c : cases) {
        d.view = static_cast<uint8_t>(c.view);
        EXPECT_EQ(nexttask(c.i), c.next) << "view " << c.view << " after " << c.i;
        EXPECT_EQ(prevtask(c.i), c.prev) << "view " << c.view << " before " << c.i;
    }
}

void link(int i, int slot, int16_t chrg, int16_t pred) { t[i]->dep[slot] = {chrg, pred, 9, 100}; }

TEST_F(Outline, FindpredSearchesOutwardFromTheCachedIndex) {
    open_project(std::vector<test::taskdef>(10, {1}));  // tasks 0-10, spare at 11
    t[3]->chrg = 99;
    t[7]->chrg = 99;
    struct Case {
        int16_t pred;
        int found;
        const char* why;
    } cases[] = {
        {3, 3, "the cached index still matches"},
        {4, 3, "the nearer candidate"},
        {6, 7, "the nearer candidate"},
        {5, 7, "equal distance: the later index"},
        {-1, 3, "no cached index: the whole range upward"},
        {12, 3, "cached index past the spare: the whole range upward"},
        {10, 3, "upper side exhausted: the rest below in increasing order"},
    };
    for (const Case& c : cases) {
        link(1, 2, 99, c.pred);
        EXPECT_EQ(findpred(1, 2), c.found) << "pred " << c.pred << ": " << c.why;
    }
}

// The spare record's charge number is left over (0 in a fresh record, as the project row's):
// a link never resolves to it, whether it names the project or a deleted task.
TEST_F(Outline, FindpredNeverAnswersTheSpareRecord) {
    struct Case {
        int16_t spare_chrg, chrg, pred;
        int found;
    } cases[] = {
        {0, 0, 4, 0},    // the search from task 4 meets the spare first
        {0, 0, 5, 0},    // the hint is the spare itself
        {77, 77, 5, -1},
        {77, 77, 4, -1},
        {77, 77, -1, -1},
    };
    for (const Case& c : cases) {
        open_project(std::vector<test::taskdef>(4, {1}));  // tasks 0-4, spare at 5
        t[p.ntasks]->chrg = c.spare_chrg;
        link(2, 0, c.chrg, c.pred);
        EXPECT_EQ(findpred(2, 0), c.found) << c.chrg << " from " << c.pred;
        EXPECT_EQ(chrgindex().find(c.chrg, c.pred), c.found) << c.chrg << " from " << c.pred;
    }
}

// Tables whose charge numbers repeat (a damaged file may hold such), the spare record's among
// them, and hints anywhere: the index answers every link as findpred does.
TEST_F(Outline, ChargeIndexAnswersAsFindpred) {
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        const int n = round < 190 ? 1 + int(rng() % 50) : 1400 + int(rng() % 99);
        open_project(std::vector<test::taskdef>(n, {1}));
        const int spread = 1 + int(rng() % (round % 2 ? n + 2 : n / 4 + 2));
        const int low = round % 3 == 0 ? -3 : round % 3 == 1 ? 0 : 32767 - spread;
        for (int i = 0; i <= p.ntasks; ++i) t[i]->chrg = int16_t(low + int(rng() % spread));
        const chrgindex index;
        for (int q = 0; q < 1000; ++q) {
            const auto chrg = int16_t(low - 1 + int(rng() % (spread + 2)));
            const auto pred = int16_t(int(rng() % (p.ntasks + 5)) - 2);
            link(1, 3, chrg, pred);
            ASSERT_EQ(index.find(chrg, pred), findpred(1, 3))
                << "round " << round << ": charge number " << chrg << " from " << pred;
        }
    }
}

TEST_F(Outline, FindpredOfADeletedPredecessorIsMinusOne) {
    open_project(std::vector<test::taskdef>(4, {1}));
    link(4, 0, 2, 2);
    delete_slot(2);
    EXPECT_EQ(findpred(3, 0), -1);
    EXPECT_EQ(+t[3]->dep[0].predchrg, 2) << "the link keeps its charge number";
}

class Getlevel : public test::QvTest {
protected:
    // Opens a project whose last task has the given level and puts the cursor on row 3.
    int cursor_on_level(int level) {
        std::vector<test::taskdef> tasks;
        for (int l = 1; l <= level; ++l) tasks.push_back({l});
        open_project(tasks);
        d.crow = 3;
        return p.ntasks - 1;
    }
    int shown_char(int col) const { return term.shown[(d.crow + 6) * 160 + col * 2]; }
    int shown_attr(int col) const { return term.shown[(d.crow + 6) * 160 + col * 2 + 1]; }
};

TEST_F(Getlevel, UnderTaskZeroNoChoice) {
    open_project({});
    int level = 0;
    EXPECT_EQ(getlevel(level, 0), K_ENTER);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(term.shows, 0) << "no key was read";
}

TEST_F(Getlevel, UnderLevelNineOffersOneToTenAndStoresNine) {
    int i = cursor_on_level(9);
    keys({K_RIGHT, K_RIGHT});
    int level = 0;
    EXPECT_THROW(getlevel(level, i), test::script_exhausted);
    // Waiting for the third key: the scale has ten cells and the mark sits on the tenth.
    for (int g = 1; g <= 10; ++g) {
        bool mark = g == 10;
        EXPECT_EQ(shown_char(d.namecol + g), mark ? ' ' : 176) << g;
        EXPECT_EQ(shown_attr(d.namecol + g), mark ? 112 : 7) << g;
    }
    EXPECT_EQ(term.text(1, 51, 27), "Use indentation (arrow     ");

    keys({K_RIGHT, K_RIGHT, K_RIGHT, K_ENTER});
    EXPECT_EQ(getlevel(level, i), K_ENTER);
    EXPECT_EQ(level, 9) << "10 chosen, 9 stored";
}

TEST_F(Getlevel, KeysMoveTheChoiceWithinItsRange) {
    struct Case {
        int base;
        std::vector<int> script;
        int key, level;
    } cases[] = {
        {3, {K_ENTER}, K_ENTER, 3},
        {3, {K_RIGHT, K_F10}, K_F10, 4},
        {3, {K_SPACE, K_SPACE, K_ENTER}, K_ENTER, 4},
        {3, {K_LEFT, K_BS, K_LEFT, K_LEFT, K_ENTER}, K_ENTER, 1},
        {3, {'x', K_UP, K_ENTER}, K_ENTER, 3},
        {3, {K_LEFT, K_ESC}, K_ESC, 2},
        {1, {K_RIGHT, K_F2}, K_F2, 2},
    };
    for (const Case& c : cases) {
        int i = cursor_on_level(c.base);
        term.script.assign(c.script.begin(), c.script.end());
        int level = 0;
        EXPECT_EQ(getlevel(level, i), c.key) << "base " << c.base << ", case level " << c.level;
        EXPECT_EQ(level, c.level) << "base " << c.base;
    }
}

TEST_F(Getlevel, RestoresThePromptWindowAndRemovesTheMark) {
    int i = cursor_on_level(2);
    for (int r = 0; r < 8; ++r) putstra(r, 50, "..............................", 5);
    keys({K_RIGHT, K_ENTER});
    int level = 0;
    getlevel(level, i);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(test::row_bytes(r, 50, 30), std::string(30, '.')) << r;
    EXPECT_EQ(test::cell_attr(0, 50), 5);
    EXPECT_EQ(test::row_bytes(d.crow + 6, d.namecol + 1, 3), std::string(3, '\xb0'));
    EXPECT_EQ(test::cell_attr(d.crow + 6, d.namecol + 3), 7);
}

}  // namespace
}  // namespace qv
