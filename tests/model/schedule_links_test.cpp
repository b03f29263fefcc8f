// Scheduling from the links: hand-worked plans (chains, forks, joins, percents, rigidity, the
// hold of a parent, parents widened, cycles, standard products), the words of what it did, and
// the float of a plan so scheduled, whose critical tasks then run from the start to the end.
#include "model/schedule_links.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/float.h"
#include "model/globals.h"
#include "model/outline.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "support/plans.h"

namespace qv {
namespace {

// A plan as the cases give it: each task's level, type, start and length (its end the start
// plus the length, its duration the length), and its links.
struct planned {
    int level;
    char type;
    int start, dur;
};
struct linked {
    int succ, pred, pct;
    int rigid = 9;
};
// A task after the scheduling.
struct days {
    int start, end, dur;
    bool operator==(const days&) const = default;
};

void open_plan(const std::vector<planned>& tasks, const std::vector<linked>& links) {
    std::vector<test::taskdef> defs;
    for (const planned& k : tasks) defs.push_back({k.level, k.type});
    test::open_project(defs);
    for (size_t i = 0; i < tasks.size(); ++i)
        test::schedule(static_cast<int>(i) + 1, tasks[i].start, tasks[i].dur);
    for (const linked& l : links) {
        test::link(l.succ, l.pred, l.pct);
        for (linkslot& slot : t[l.succ]->dep)
            if (slot.predchrg == t[l.pred]->chrg) slot.rigid = static_cast<uint8_t>(l.rigid);
    }
}

days days_of(int i) { return {+t[i]->sdate, +t[i]->edate, +t[i]->dur}; }

std::ostream& operator<<(std::ostream& out, const days& k) {
    return out << "[" << k.start << ", " << k.end << ") dur " << k.dur;
}

class ScheduleLinks : public test::QvTest {};

TEST_F(ScheduleLinks, HandWorkedPlans) {
    struct Case {
        const char* what;
        std::vector<planned> tasks;  // tasks 1 on
        std::vector<linked> links;
        std::vector<days> after;  // tasks 1 on
        int end;                  // the project's end day after
        int moved;
        std::vector<std::vector<int>> cycles;
    };
    const Case cases[] = {
        // A chain 1 -> 2 -> 3, each after the one before ends.
        {"chain",
         {{1, 'L', 0, 5}, {1, 'L', 0, 3}, {1, 'L', 0, 4}},
         {{2, 1, 100}, {3, 2, 100}},
         {{0, 5, 5}, {5, 8, 3}, {8, 12, 4}},
         12, 2, {}},
        // A fork 1 -> 2, 1 -> 3: both start when 1 ends.
        {"fork",
         {{1, 'L', 0, 4}, {1, 'L', 0, 6}, {1, 'L', 0, 2}},
         {{2, 1, 100}, {3, 1, 100}},
         {{0, 4, 4}, {4, 10, 6}, {4, 6, 2}},
         10, 2, {}},
        // A join 1 -> 3, 2 -> 3: 3 waits for the later, 2, which ends on day 5.
        {"join",
         {{1, 'L', 0, 3}, {1, 'L', 0, 5}, {1, 'L', 0, 5}},
         {{3, 1, 100}, {3, 2, 100}},
         {{0, 3, 3}, {0, 5, 5}, {5, 10, 5}},
         10, 1, {}},
        // At 50 percent of 7 days, 2 may start floor(3.5) = 3 days after 1 starts.
        {"link at 50 percent",
         {{1, 'L', 0, 7}, {1, 'L', 0, 6}},
         {{2, 1, 50}},
         {{0, 7, 7}, {3, 9, 6}},
         9, 1, {}},
        // A rigid link pins its successor to the earliest day, earlier than it stood.
        {"rigid link pulls earlier",
         {{1, 'L', 0, 4}, {1, 'L', 10, 3}},
         {{2, 1, 100, 9}},
         {{0, 4, 4}, {4, 7, 3}},
         7, 1, {}},
        // A loose link only pushes later: 2 stays on day 10, 3 is pushed from day 2 to 4.
        {"loose links push later only",
         {{1, 'L', 0, 4}, {1, 'L', 10, 3}, {1, 'L', 2, 3}},
         {{2, 1, 100, 5}, {3, 1, 100, 1}},
         {{0, 4, 4}, {10, 13, 3}, {4, 7, 3}},
         13, 1, {}},
        // With a loose and a rigid link, the task is pinned to the later bound of the two.
        {"a loose and a rigid link",
         {{1, 'L', 0, 4}, {1, 'L', 0, 6}, {1, 'L', 20, 2}},
         {{3, 1, 100, 1}, {3, 2, 100, 9}},
         {{0, 4, 4}, {0, 6, 6}, {6, 8, 2}},
         8, 1, {}},
        // 2 follows 1 and moves to day 6; its children start no earlier: 3 (no link) is pushed
        // to day 6, 4 (no link, day 8) stays, 5's link would let it start on day 3 but its
        // parent holds it to day 6.
        {"held by the parent",
         {{1, 'L', 0, 6}, {1, 'L', 0, 10}, {2, 'L', 0, 3}, {2, 'L', 8, 4}, {2, 'L', 0, 2}},
         {{2, 1, 100}, {5, 1, 50}},
         {{0, 6, 6}, {6, 16, 10}, {6, 9, 3}, {8, 12, 4}, {6, 8, 2}},
         16, 3, {}},
        // 4 on level 3 follows 1 to days 10-14, past its parent 3 and grandparent 2, both
        // ending on day 8: 3 is widened first, then 2 over it, each to 14 days.
        {"parents widened deepest first",
         {{1, 'L', 0, 10}, {1, 'L', 0, 8}, {2, 'L', 0, 8}, {3, 'L', 0, 4}},
         {{4, 1, 100}},
         {{0, 10, 10}, {0, 14, 14}, {0, 14, 14}, {10, 14, 4}},
         14, 3, {}},
        // 4 follows parent 1, which its children 2 and 3 widen from 2 days to 10 first: a link
        // from a parent waits for its whole length.
        {"link from a parent",
         {{1, 'L', 0, 2}, {2, 'L', 0, 4}, {2, 'L', 0, 6}, {1, 'L', 0, 3}},
         {{3, 2, 100}, {4, 1, 100}},
         {{0, 10, 10}, {0, 4, 4}, {4, 10, 6}, {10, 13, 3}},
         13, 3, {}},
        // 1 -> 2 -> 3 -> 1: named, left where they stand, and the links from them still hold
        // others: 4 follows 3 as it stands.
        {"cycle of links",
         {{1, 'L', 0, 5}, {1, 'L', 0, 5}, {1, 'L', 0, 5}, {1, 'L', 0, 3}},
         {{2, 1, 100}, {3, 2, 100}, {1, 3, 100}, {4, 3, 100}},
         {{0, 5, 5}, {0, 5, 5}, {0, 5, 5}, {5, 8, 3}},
         8, 1, {{1, 2, 3}}},
        // A task after itself, a parent after its own child, a child after its own parent
        // (which cannot finish before its child does): all cycles, nothing moves.
        {"cycles of one task and through the outline",
         {{1, 'L', 2, 4}, {1, 'L', 0, 10}, {2, 'L', 3, 4}, {1, 'L', 0, 10}, {2, 'L', 0, 4}},
         {{1, 1, 100}, {2, 3, 100}, {5, 4, 50}},
         {{2, 6, 4}, {0, 10, 10}, {3, 7, 4}, {0, 10, 10}, {0, 4, 4}},
         10, 0, {{1}, {2, 3}, {4, 5}}},
        // A standard product is delivered on the day its link allows; a task after it waits the
        // product's duration, 1 day, as the float reads it.
        {"standard product",
         {{1, 'L', 0, 6}, {1, 'S', 2, 1}, {1, 'L', 0, 4}},
         {{2, 1, 100}, {3, 2, 100}},
         {{0, 6, 6}, {6, 7, 1}, {7, 11, 4}},
         11, 2, {}},
        // The float's worked example with every task on day 0: the plan the float works on.
        {"the manual's example",
         {{1, 'L', 0, 10}, {1, 'L', 0, 15}, {1, 'L', 0, 7}, {1, 'L', 0, 3}, {1, 'L', 0, 5}},
         {{2, 1, 100}, {3, 1, 50}, {4, 3, 100}, {5, 2, 100}, {5, 4, 100}},
         {{0, 10, 10}, {10, 25, 15}, {5, 12, 7}, {12, 15, 3}, {25, 30, 5}},
         30, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_plan(c.tasks, c.links);
        const links_schedule done = schedule_from_links();
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(days_of(static_cast<int>(i) + 1), c.after[i]) << "task " << i + 1;
        EXPECT_EQ(+t[0]->sdate, 0);
        EXPECT_EQ(+t[0]->edate, c.end);
        EXPECT_EQ(done.moved, c.moved);
        EXPECT_EQ(done.cycles, c.cycles);
        // Scheduled again, the plan stays as it is.
        const links_schedule again = schedule_from_links();
        EXPECT_EQ(again.moved, 0);
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(days_of(static_cast<int>(i) + 1), c.after[i]) << "again, task " << i + 1;
    }
}

// A task never scheduled is scheduled at its optimum before it is placed, so that the check
// that follows finds its days as the pass left them and its successor after its whole length;
// that first duration is not counted as a move.
TEST_F(ScheduleLinks, ATaskNeverScheduledTakesItsOptimumFirst) {
    sp.opt1 = 1.0;
    sp.opt2 = 0.5;
    open_plan({{1, 'L', 0, 1}, {1, 'L', 0, 2}}, {{2, 1, 100}});
    t[1]->res[0] = {1, 0, 36 * 12, 0};  // an optimum of sqrt(36) = 6 days
    EXPECT_EQ(schedule_from_links().moved, 1) << "task 1 took its first duration, not a move";
    EXPECT_EQ(days_of(1), (days{0, 6, 6}));
    EXPECT_EQ(days_of(2), (days{6, 8, 2}));
}

// Days stop at the last one a day field holds: an end runs into it, a start too.
TEST_F(ScheduleLinks, DaysStopAtTheLastDay) {
    open_plan({{1, 'L', 31985, 10}, {1, 'L', 0, 10}, {1, 'L', 0, 5}}, {{2, 1, 100}, {3, 2, 100}});
    schedule_from_links();
    EXPECT_EQ(days_of(2), (days{31995, 32000, 10})) << "its end held";
    EXPECT_EQ(days_of(3), (days{32000, 32000, 5})) << "its start held, not 32005";
}

TEST_F(ScheduleLinks, WhatItSays) {
    struct Case {
        int moved;
        std::vector<std::vector<int>> cycles;
        const char* text;
    } cases[] = {
        {14, {}, "Scheduled from links: 14 tasks moved."},
        {1, {}, "Scheduled from links: 1 task moved."},
        {0, {}, "Nothing to move."},
        {0, {{5, 6}, {7}}, "Links form a cycle at task 1.0. Nothing moved."},
        {3, {{6}}, "Links form a cycle at task 1.1. 3 tasks moved."},
        {0, {{0, 1}}, "Links form a cycle at task #0. Nothing moved."},
    };
    // WBS numbers 0. 0.0. 0.1. 1. 1.0. 1.1. 2.
    test::open_project({{1}, {2}, {2}, {1}, {2}, {2}, {1}});
    for (const Case& c : cases) {
        const links_schedule done{c.moved, c.cycles};
        EXPECT_EQ(schedule_message(done), c.text);
        if (c.cycles.empty()) {
            EXPECT_EQ(moved_line(c.moved), c.text);
        }
    }
}

// After the scheduling the float agrees with the chart: on plans of level-1 tasks with rigid
// links drawn at random, every link holds, and each critical task (total float 0) starts on
// day 0 or right after a critical predecessor, and ends on the project's end day or right
// before a critical successor starts: the critical tasks run from the start to the end.
TEST_F(ScheduleLinks, AfterSchedulingTheCriticalTasksRunFromStartToEnd) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const int n = 60;
        std::vector<planned> tasks;
        std::vector<linked> links;
        for (int i = 1; i <= n; ++i) {
            tasks.push_back({1, 'L', 0, 2 + static_cast<int>(rng() % 9)});
            for (int k = 0; k < 3 && i > 1; ++k) {
                const int pred = 1 + static_cast<int>(rng() % (i - 1));
                links.push_back({i, pred, 1 + static_cast<int>(rng() % 100)});
            }
        }
        open_plan(tasks, links);
        ASSERT_TRUE(schedule_from_links().cycles.empty());
        const std::vector<plan_link> found = plan_links();
        const plan_float f = float_of_plan(found);
        const int end = t[0]->edate;
        std::vector<char> starts_right(n + 1, 0), ends_right(n + 1, 0);
        bool at_end = false;
        for (const plan_link& l : found) {
            const int earliest = t[l.pred]->sdate + l.lag;
            EXPECT_GE(+t[l.succ]->sdate, earliest) << l.pred << " -> " << l.succ;
            if (t[l.succ]->sdate != earliest) continue;
            if (f.tasks[l.pred].critical() && f.tasks[l.succ].critical()) {
                starts_right[l.succ] = 1;
                ends_right[l.pred] = 1;
            }
        }
        for (int i = 1; i <= n; ++i) {
            if (!f.tasks[i].critical()) continue;
            EXPECT_EQ(f.tasks[i].total, 0) << i;
            EXPECT_TRUE(t[i]->sdate == 0 || starts_right[i]) << i;
            EXPECT_TRUE(t[i]->edate == end || ends_right[i]) << i;
            at_end = at_end || t[i]->edate == end;
        }
        EXPECT_TRUE(at_end) << "a critical task ends with the project";
    }
}

// On outlines with links drawn at random between tasks neither of which holds the other, at
// random percents and rigidities, from random days: afterwards every link holds as the float
// reads it, every task lies inside its parent, and scheduling again moves nothing.
TEST_F(ScheduleLinks, AfterSchedulingEveryLinkAndParentHolds) {
    for (unsigned seed : {7u, 8u, 9u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        test::open_project(test::sample_outline(300));
        const int n = p.ntasks;
        const std::vector<int16_t> parent = findparents();
        const auto holds = [&](int a, int i) {  // a is i or one of its ancestors
            for (; i > 0; i = parent[i])
                if (i == a) return true;
            return false;
        };
        for (int i = 1; i < n; ++i) {
            test::schedule(i, static_cast<int>(rng() % 50), 2 + static_cast<int>(rng() % 12));
            for (int k = 0, used = 0; k < 4 && i > 1; ++k) {
                const int pred = 1 + static_cast<int>(rng() % (i - 1));
                if (holds(pred, i)) continue;
                test::link(i, pred, 1 + static_cast<int>(rng() % 100));
                t[i]->dep[used++].rigid = static_cast<uint8_t>(1 + rng() % 9);
            }
        }
        ASSERT_TRUE(schedule_from_links().cycles.empty());
        for (const plan_link& l : plan_links())
            EXPECT_GE(+t[l.succ]->sdate, t[l.pred]->sdate + l.lag) << l.pred << " -> " << l.succ;
        for (int i = 1; i < n; ++i) {
            EXPECT_GE(+t[i]->sdate, +t[parent[i]]->sdate) << i;
            EXPECT_LE(+t[i]->edate, +t[parent[i]]->edate) << i;
        }
        EXPECT_EQ(schedule_from_links().moved, 0);
    }
}

// The float's worked example, all on day 0 and then scheduled: Design, Build and Test are the
// critical path, from day 0 to the end on day 30.
TEST_F(ScheduleLinks, TheManualsExampleThenHasItsCriticalPath) {
    test::open_worked_example();
    for (int i = 1; i <= 5; ++i) test::schedule(i, 0, t[i]->dur);
    schedule_from_links();
    const plan_float f = float_of_plan(plan_links());
    std::vector<int> critical;
    for (int i = 1; i <= 5; ++i)
        if (f.tasks[i].critical()) critical.push_back(i);
    EXPECT_EQ(critical, (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(+t[0]->edate, 30);
}

}  // namespace
}  // namespace qv
