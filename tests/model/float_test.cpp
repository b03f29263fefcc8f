#include <gtest/gtest.h>

#include <vector>

#include "model/float.h"
#include "model/globals.h"
#include "model/project.h"
#include "support/builders.h"
#include "support/plans.h"

namespace qv {
namespace {

// A small plan: its tasks (task 0 the project, ending on day `end`), its links, and the floats
// worked by hand from the rule: LS_i = min(E_i - d_i, LS_j - floor(q d_i / 100)),
// TF = LS - s, FF = min(E_i - s_i - d_i, s_j - s_i - floor(q d_i / 100)).
struct planned {
    int level, start, dur;
};
struct linked {
    int succ, pred, pct;
};
struct expected {
    bool known;
    int total, free;
};
struct Case {
    const char* what;
    int end;
    std::vector<planned> tasks;
    std::vector<linked> links;
    std::vector<expected> floats;  // task 0 first
    std::vector<std::vector<int>> cycles;
};

void open_case(const Case& c) {
    std::vector<test::taskdef> defs;
    for (const planned& k : c.tasks) defs.push_back({k.level});
    test::open_project(defs);
    test::schedule(0, 0, c.end);
    for (size_t i = 0; i < c.tasks.size(); ++i)
        test::schedule(static_cast<int>(i) + 1, c.tasks[i].start, c.tasks[i].dur);
    for (const linked& l : c.links) test::link(l.succ, l.pred, l.pct);
}

class Float : public ::testing::Test {
protected:
    void TearDown() override { freetasks(); }
};

TEST_F(Float, WorkedPlans) {
    const Case cases[] = {
        // A chain 1 -> 2 -> 3: task 3 ends with the project; 2 can slip 2 days before it holds
        // 3 back, and 1 shares those 2 days but frees none of them alone.
        {"chain",
         15,
         {{1, 0, 5}, {1, 5, 3}, {1, 10, 5}},
         {{2, 1, 100}, {3, 2, 100}},
         {{true, 0, 0}, {true, 2, 0}, {true, 2, 2}, {true, 0, 0}},
         {}},
        // A fork 1 -> 2, 1 -> 3: the longer branch 2 holds 1 to its start; 3 has 4 days.
        {"fork",
         10,
         {{1, 0, 4}, {1, 4, 6}, {1, 4, 2}},
         {{2, 1, 100}, {3, 1, 100}},
         {{true, 0, 0}, {true, 0, 0}, {true, 0, 0}, {true, 4, 4}},
         {}},
        // A join 1 -> 3, 2 -> 3: 2 ends when 3 starts, 1 two days before.
        {"join",
         10,
         {{1, 0, 3}, {1, 0, 5}, {1, 5, 5}},
         {{3, 1, 100}, {3, 2, 100}},
         {{true, 0, 0}, {true, 2, 2}, {true, 0, 0}, {true, 0, 0}},
         {}},
        // At 50 percent of 7 days task 2 may start 3 days (floor of 3.5) after task 1 starts,
        // as it does: both critical, although 1 ends 2 days before the project.
        {"link at 50 percent",
         9,
         {{1, 0, 7}, {1, 3, 6}},
         {{2, 1, 50}},
         {{true, 0, 0}, {true, 0, 0}, {true, 0, 0}},
         {}},
        // The same plan at 100 percent: task 2 starts 4 days before 1 ends, a float of -4.
        {"link at 100 percent, violated",
         9,
         {{1, 0, 7}, {1, 3, 6}},
         {{2, 1, 100}},
         {{true, -4, -4}, {true, -4, -4}, {true, 0, 0}},
         {}},
        // At 1 percent the lag is 0 days: only the project's end holds task 1.
        {"link at 1 percent",
         9,
         {{1, 0, 7}, {1, 3, 6}},
         {{2, 1, 1}},
         {{true, 0, 0}, {true, 2, 2}, {true, 0, 0}},
         {}},
        // Tasks 2 and 3 are held by their parent's end on day 10, not the project's on day 20;
        // the parent takes its children's least float, whatever room its own bar has.
        {"held by the parent's end",
         20,
         {{1, 0, 10}, {2, 0, 4}, {2, 0, 6}, {1, 0, 20}},
         {},
         {{true, 0, 0}, {true, 4, 4}, {true, 6, 6}, {true, 4, 4}, {true, 0, 0}},
         {}},
        // A parent whose own link holds it: task 1 must be done before task 3 starts on day
        // 10, so it has no float although its child 2 may slip 6 days inside it.
        {"parent with a link of its own",
         20,
         {{1, 0, 10}, {2, 0, 4}, {1, 10, 10}},
         {{3, 1, 100}},
         {{true, 0, 0}, {true, 0, 0}, {true, 6, 6}, {true, 0, 0}},
         {}},
        // A predecessor of a parent is held by the parent's critical child: 1 -> 2, and 2's
        // child 3 ends with 2 on day 10.
        {"predecessor of a parent",
         10,
         {{1, 0, 2}, {1, 2, 8}, {2, 2, 8}},
         {{2, 1, 100}},
         {{true, 0, 0}, {true, 0, 0}, {true, 0, 0}, {true, 0, 0}},
         {}},
        // A cycle 1 -> 2 -> 3 -> 1: named, no float. Task 4, a predecessor of 1, keeps the
        // total float its parent's end gives it; its free float still sees that 1 starts
        // before the lag is over. Task 5 outside the cycle keeps its own.
        {"cycle of links",
         20,
         {{1, 0, 5}, {1, 5, 5}, {1, 10, 5}, {1, 0, 2}, {1, 0, 8}},
         {{2, 1, 100}, {3, 2, 100}, {1, 3, 100}, {1, 4, 100}},
         {{true, 12, -2}, {false, 0, 0}, {false, 0, 0}, {false, 0, 0}, {true, 18, -2},
          {true, 12, 12}},
         {{1, 2, 3}}},
        // A task linked to itself, and a task that waits for its own child: both cycles.
        {"cycles of one task and through the outline",
         10,
         {{1, 0, 10}, {1, 0, 4}, {2, 0, 4}},
         {{1, 1, 100}, {2, 3, 100}},
         {{false, 0, 0}, {false, 0, 0}, {false, 0, 0}, {false, 0, 0}},
         {{1}, {2, 3}}},
    };
    for (const Case& c : cases) {
        open_case(c);
        const plan_float f = float_of_plan(plan_links());
        ASSERT_EQ(f.tasks.size(), c.floats.size()) << c.what;
        for (size_t i = 0; i < c.floats.size(); ++i) {
            const expected& want = c.floats[i];
            EXPECT_EQ(f.tasks[i].known, want.known) << c.what << ", task " << i;
            if (!want.known) continue;
            EXPECT_EQ(f.tasks[i].total, want.total) << c.what << ", task " << i;
            EXPECT_EQ(f.tasks[i].free, want.free) << c.what << ", task " << i;
            EXPECT_EQ(f.tasks[i].critical(), want.total <= 0) << c.what << ", task " << i;
        }
        EXPECT_EQ(f.cycles, c.cycles) << c.what;
    }
}

// The manual's example: Design, Build and Test are critical; Manual may slip 10 days but any
// slip delays Print, which has 10 days of its own.
TEST_F(Float, TheManualsExample) {
    test::open_worked_example();
    const plan_float f = float_of_plan(plan_links());
    const expected want[] = {{true, 0, 0},   {true, 0, 0},   {true, 0, 0},
                             {true, 10, 0}, {true, 10, 10}, {true, 0, 0}};
    ASSERT_EQ(f.tasks.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(f.tasks[i].total, want[i].total) << i;
        EXPECT_EQ(f.tasks[i].free, want[i].free) << i;
    }
    EXPECT_TRUE(f.cycles.empty());
}

// Links are resolved by charge number: a link whose predecessor was deleted is no link, and
// the lag is floored for negative durations a file may hold, never rounded toward zero.
TEST_F(Float, LinksAsTheTableHoldsThem) {
    test::open_project({{1}, {1}, {1}});
    test::schedule(1, 0, -3);
    test::schedule(2, 0, 4);
    test::link(3, 1, 50);  // floor(50 x -3 / 100) = floor(-1.5) = -2
    test::link(3, 2, 100);
    t[3]->dep[2] = {99, 7, 9, 100};  // no task has charge number 99
    t[3]->dep[1].pred = 1;           // a stale hint: the link names task 2 by its charge number
    const std::vector<plan_link> links = plan_links();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].pred, 1);
    EXPECT_EQ(links[0].lag, -2);
    EXPECT_EQ(links[1].pred, 2);
    EXPECT_EQ(links[1].lag, 4);
}

// A full table, each task linked to the eight before it and the last ending with the project:
// the whole chain is critical.
TEST_F(Float, AFullTableOfChainedTasks) {
    test::open_project(std::vector<test::taskdef>(MAXTASKS - 1, {1}));
    const int n = p.ntasks;
    test::schedule(0, 0, n - 1);
    for (int i = 1; i < n; ++i) {
        test::schedule(i, i - 1, 1);
        for (int k = 1; k <= 8 && i - k >= 1; ++k) test::link(i, i - k, 100);
    }
    const plan_float f = float_of_plan(plan_links());
    for (int i = 1; i < n; ++i) {
        ASSERT_TRUE(f.tasks[i].critical()) << i;
        ASSERT_EQ(f.tasks[i].free, 0) << i;
    }
}

}  // namespace
}  // namespace qv
