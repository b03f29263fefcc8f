// The cost model: optimum duration, penalty, schedule risk, the day-range effort, the cost
// chain, the roll-ups and the two displays beside the resource forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/project.h"
#include "model/cost_model.h"
#include "forms/cost_display.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"

namespace qv {
namespace {

using test::row_bytes;

// Each test works on k, a copy of task 1 of a one-task project, and sets the rates and options it
// needs in the globals sp and p. Estimates reach the model as E = low + 4 exp + high. E / 48 gives
// D, the effort in 8-hour days, from which the optimum, penalty, risk and allocated effort are all
// worked out.
class CostModel : public test::QvTest {
protected:
    void SetUp() override {
        // The base set-up runs first, then the project is opened, because t[1] must exist before
        // it is copied.
        test::QvTest::SetUp();
        test::open_project({{1}});
        k = *t[1];
    }
    // Estimates in slot 0 only.
    void estimate(int32_t low, int32_t exp, int32_t high) { k.res[0] = {1, low, exp, high}; }
    task k;
};

// The optimum is opt1 x D^opt2, held to at most D, then scaled by 40 / hpw and cut to whole days
// from 1 to 32767. Scaling comes before the cut: 3.16 days in a 20-hour week is 6.3, so 6, where
// cutting first would still give 6 but a 50-hour week shows 2.53, so 2.
TEST_F(CostModel, OptimumDuration) {
    struct Case {
        int32_t low, exp, high;  // E = low + 4 exp + high
        double opt1, opt2;
        int hpw;
        int optimum;
        const char* why;
    } cases[] = {
        {47, 0, 0, 1, 0.5, 40, 1, "E 47: D is 0"},
        {0, 0, 0, 1, 0.5, 40, 1, "no estimates"},
        {0, 120, 0, 1, 0.5, 40, 3, "E 480: D 10, r 3.16"},
        {0, 120, 0, 1, 0.5, 20, 6, "a 20-hour week doubles the days"},
        {0, 120, 0, 1, 0.5, 50, 2, "a 50-hour week"},
        {100, 80, 60, 1, 0.5, 40, 3, "low and high count too"},
        {0, 120, 0, 5, 0.9, 40, 10, "r above D: D itself"},
        {0, 120, 0, 5, 0.9, 20, 20, "D scaled by the week"},
        {0, 12, 0, 1, 0.5, 50, 1, "D 1 in a 50-hour week rounds down to 0: at least 1"},
        {0, 120, 0, 1, 0.5, 0, 3, "a 0-hour week from a damaged file counts as 40"},
        {0, 30000000, 0, 1, 1, 10, 32767, "more days than a duration holds: the longest one"},
    };
    // hpw is set in every pass, since the case before leaves its own value in the global p.
    for (const Case& c : cases) {
        estimate(c.low, c.exp, c.high);
        sp.opt1 = c.opt1;
        sp.opt2 = c.opt2;
        p.hpw = static_cast<uint8_t>(c.hpw);
        EXPECT_EQ(optimum(k), c.optimum) << c.why;
    }
}

// Slot 3 alone carries E 480, so D 10 and the optimum of 3 appear only if the sum runs past slot 0
// and takes in slots whose employee is 0.
TEST_F(CostModel, EveryComputationCountsAllFiveSlots) {
    k.res[3] = {0, 0, 120, 0};  // no employee
    sp.opt1 = 1;
    sp.opt2 = 0.5;
    EXPECT_EQ(optimum(k), 3);
    k.sdate = 0;
    k.edate = 10;
    k.dur = 10;
    EXPECT_EQ(allocate(0, 10, k), 10);
}

// Below the optimum the penalty is optimum^pen1 / dur^pen2 x D / dur, held between 1 and 10. For
// one day that is 3^1.5 x 10 = 51.96, so 10. With pen1 0.5 and pen2 5 at two days it is 1.73 / 32
// x 5 = 0.27, so 1, a case that also tells the two exponents apart.
TEST_F(CostModel, PenaltyFactor) {
    // E 480 gives D 10 and, with opt1 1 and opt2 0.5, an optimum of 3 days.
    estimate(0, 120, 0);
    sp.opt1 = 1;
    sp.opt2 = 0.5;
    struct Case {
        char esttype;
        int dur;
        double pen1, pen2;
        double penalty;
        const char* why;
    } cases[] = {
        {'f', 1, 1.5, 1.5, 1.0, "fixed estimates"},
        {'o', 3, 1.5, 1.5, 1.0, "at the optimum"},
        {'o', 30, 1.5, 1.5, 1.0, "longer than the optimum"},
        {'o', 2, 1.5, 1.5, 9.185587, "3^1.5 / 2^1.5 x 10 / 2"},
        {'o', 1, 1.5, 1.5, 10.0, "capped at 10"},
        {'o', 2, 0.5, 5.0, 1.0, "a formula below 1 is raised to 1"},
        {'o', 0, 1.5, 1.5, 1.0, "no duration"},
    };
    for (const Case& c : cases) {
        p.esttype = c.esttype;
        k.dur = static_cast<int16_t>(c.dur);
        sp.pen1 = c.pen1;
        sp.pen2 = c.pen2;
        EXPECT_NEAR(calcpen(k), c.penalty, 1e-6) << c.why;
    }
}

// The risk is 50 at the optimum and moves by a table value looked up by z, ten times the distance
// from the optimum over sd. Longer durations subtract it and shorter ones add it: at z 20, 50 - 47
// = 3 and 50 + 47 = 97. With esttype 'o' a shorter duration stays at 50 until z passes 22, where
// it is 99 as with 'f'.
TEST_F(CostModel, ScheduleRisk) {
    // With the delivered opt1 3 and opt2 0.5, E 480 (D 10) gives an optimum of 9 days.
    sp.opt1 = 3;
    sp.opt2 = 0.5;
    struct Case {
        int32_t low, exp, high;
        char esttype;
        int dur;
        int risk;
        const char* why;
    } cases[] = {
        {80, 80, 80, 'f', 9, 50, "at the optimum"},
        {80, 80, 80, 'f', 10, 16, "equal estimates: sd 1, one day longer is z 10"},
        {80, 80, 80, 'f', 200, 1, "far longer: z capped at 22"},
        {80, 80, 80, 'f', 8, 84, "one day shorter"},
        {80, 80, 80, 'f', 11, 3, "two days longer: z 20, where the table holds 47"},
        {80, 80, 80, 'f', 7, 97, "two days shorter: z 20"},
        {80, 80, 80, 'o', 8, 50, "shorter under optimal estimates"},
        {80, 80, 80, 'f', 6, 99, "z above 22"},
        {80, 80, 80, 'o', 6, 99, "z above 22 under optimal estimates"},
        {0, 70, 200, 'f', 16, 16, "spread estimates: sd 7, seven days longer is z 10"},
        {0, 70, 200, 'f', 2, 84, "seven days shorter"},
        {0, 0, 0, 'f', 9, 0, "no estimates"},
        {5, 0, 0, 'f', 9, 0, "a mean below one hour"},
    };
    for (const Case& c : cases) {
        estimate(c.low, c.exp, c.high);
        p.esttype = c.esttype;
        k.dur = static_cast<int16_t>(c.dur);
        EXPECT_EQ(pofs(k), c.risk) << c.why;
    }
}

// The effort is D / dur for each day the range shares with the task, and edate is the first day
// after it. From 15 for 10 covers days 15-24, of which 15-19 count, so 5.
TEST_F(CostModel, EffortInADayRange) {
    estimate(0, 120, 0);  // D 10 over days 10-19
    k.sdate = 10;
    k.edate = 20;
    k.dur = 10;
    struct Case {
        int from, n;
        int effort;
    } cases[] = {{0, 5, 0}, {0, 10, 0}, {20, 5, 0}, {10, 10, 10}, {0, 100, 10}, {15, 10, 5}, {19, 1, 1}, {12, 3, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(allocate(static_cast<int16_t>(c.from), static_cast<int16_t>(c.n), k), c.effort)
            << c.from << " for " << c.n;
    // The daily share divides by dur, not by the span of the dates, which still is 10 days: 10 / 3
    // = 3.33, cut to 3.
    k.dur = 3;  // a stretched schedule spreads the same effort thinner or thicker
    EXPECT_EQ(allocate(10, 1, k), 3);
    k.dur = 0;
    // A duration of 0 gives no effort instead of a division by zero.
    EXPECT_EQ(allocate(10, 10, k), 0);
}

// The effort over consecutive periods, each added to what its sum held (wrapping at 32 bits).
TEST_F(CostModel, EffortInConsecutivePeriods) {
    // From 8 in periods of 4, the task has 2, 4 and 4 days in days 8-11, 12-15 and 16-19. Added to
    // the held 1, 2 and 3 they make 3, 6 and 7.
    estimate(0, 120, 0);  // D 10 over days 10-19
    k.sdate = 10;
    k.edate = 20;
    k.dur = 10;
    struct Case {
        int from, n;
        std::vector<uint32_t> held, sums;
    } cases[] = {
        {0, 5, {0, 0, 0, 0, 0}, {0, 0, 5, 5, 0}},
        {8, 4, {1, 2, 3}, {3, 6, 7}},
        {12, 3, {0xFFFFFFFFu, 0}, {2, 3}},
    };
    for (const Case& c : cases) {
        // The sums start from a copy of the held values because allocate_periods adds in place.
        std::vector<uint32_t> sums = c.held;
        allocate_periods(static_cast<int16_t>(c.from), static_cast<int16_t>(c.n), static_cast<int>(sums.size()), k,
                         sums.data());
        EXPECT_EQ(sums, c.sums) << c.from << " for " << c.n;
    }
}

// The chain runs cost x penalty = ncost, x burden = bcost, x markup = price, and each step is cut
// to a whole number: 150 x 1.5 = 225, then 225 x 1.25 = 281.25, so 281. The penalty touches type
// 'L' here, not 'S'. Results too large for 32 bits stop at INT32_MAX.
TEST_F(CostModel, CostChain) {
    sp.burden[1] = 1.5;
    sp.markup[2] = 1.25;
    struct Case {
        char type;
        int32_t cost, ncost;
        double penalty;
        int from;
        int32_t want_ncost, want_bcost, want_price;
    } cases[] = {
        {'L', 100, 0, 1.5, CHAIN_NCOST, 150, 225, 281},
        {'L', 99, 0, 1.01, CHAIN_NCOST, 99, 148, 185},  // 99.99 truncated
        {'S', 100, 0, 1.5, CHAIN_NCOST, 100, 150, 187},
        {'L', 100, 200, 1.5, CHAIN_BCOST, 200, 300, 375},
        {'L', 100, 200, 1.5, CHAIN_PRICE, 200, 7, 8},
        {'L', 2000000000, 0, 10.0, CHAIN_NCOST, INT32_MAX, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        k.type = c.type;
        k.cost = c.cost;
        k.ncost = c.ncost;
        // A bcost of 7 that fits no other figure shows where the chain starts: from CHAIN_PRICE it
        // is kept and priced at 7 x 1.25 = 8.75, so 8, while the earlier starts overwrite it.
        k.bcost = 7;
        k.penalty = c.penalty;
        k.bcat = 1;
        k.mcat = 2;
        costchain(k, c.from);
        EXPECT_EQ(+k.ncost, c.want_ncost) << c.type << c.cost << " from " << c.from;
        EXPECT_EQ(+k.bcost, c.want_bcost) << c.type << c.cost << " from " << c.from;
        EXPECT_EQ(+k.price, c.want_price) << c.type << c.cost << " from " << c.from;
        EXPECT_EQ(+k.cost, c.cost);
    }
}

// The unit cost is the old cost over the old quantity in whole numbers, 100 / 3 = 33, so the
// remainder is lost and 6 units cost 198. setqty also runs the cost chain on to the price.
TEST_F(CostModel, NewQuantityKeepsTheUnitCost) {
    k.type = 'S';
    k.cost = 100;
    k.qty = 3;
    k.penalty = 2.0;
    setqty(k, 6);
    EXPECT_EQ(+k.cost, 198) << "unit cost 33";
    EXPECT_EQ(k.qty, 6);
    EXPECT_EQ(+k.ncost, 198) << "no penalty on a standard product";
    EXPECT_EQ(+k.price, 198) << "the delivered rates of category 0 are 1.00";
    // The cost is still 198 here, so with the quantity taken as 1 the unit cost is 198 and two
    // units cost 396.
    k.qty = 0;
    setqty(k, 2);
    EXPECT_EQ(+k.cost, 396) << "a quantity of 0 counts as 1";
}

class Rollup : public test::QvTest {};

TEST_F(Rollup, ResourceSumsOfTheLeavesGoIntoSlotZeroOfEveryParent) {
    // Tasks 2 and 3 are children of task 1, and tasks 1, 4 and 5 are at the top. Task 0 stands
    // above them all and receives the project's totals.
    test::open_project({{1}, {2}, {2}, {1}, {1}, {3}});
    t[2]->res[0] = {1, 10, 20, 30};
    t[2]->res[1] = {0, 5, 5, 5};  // no employee: left out of the sums
    t[3]->res[4] = {2, 1, 2, 3};
    t[4]->res[0] = {3, 100, 200, 300};
    // The 999s are stale figures that the roll-up must replace with 11, 22 and 33, while the
    // parent's employee 7 stays.
    t[1]->res[0] = {7, 999, 999, 999};
    t[5]->res[0] = {0, 4, 4, 4};  // a level jump: task 6 is no direct child of task 5
    t[6]->res[0] = {4, 50, 50, 50};
    int32_t low, exp, high;
    // The leaves give 10 + 1 + 100 = 111 for low. Task 6's 50 goes into no sum, and task 5, which
    // still counts as a parent, has its own 4 replaced by 0.
    updateres(0, low, exp, high);
    EXPECT_EQ(low, 111);
    EXPECT_EQ(exp, 222);
    EXPECT_EQ(high, 333);
    struct Case {
        int i;
        int emp, low, exp, high;
    } cases[] = {
        {0, 0, 111, 222, 333}, {1, 7, 11, 22, 33}, {2, 1, 10, 20, 30}, {4, 3, 100, 200, 300}, {5, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const resslot r = t[c.i]->res[0];
        EXPECT_EQ(r.emp, c.emp) << c.i;
        EXPECT_EQ(+r.low, c.low) << c.i;
        EXPECT_EQ(+r.exp, c.exp) << c.i;
        EXPECT_EQ(+r.high, c.high) << c.i;
    }
    EXPECT_EQ(+t[2]->res[1].low, 5) << "leaves are not changed";
}

TEST_F(Rollup, ChargesAddUpToEveryAncestor) {
    // Task 3 lies under 2 and 1, task 4 under 1, and task 6 under 5, so a charge on task 3 must
    // climb two levels before it reaches task 0.
    test::open_project({{1}, {2}, {3}, {2}, {1}, {2}});
    t[3]->hbilled = 100;
    t[3]->dcharged = 30;
    t[4]->hbilled = 40;
    t[4]->dcharged = 7;
    t[5]->dcharged = 999;  // a parent whose child carries nothing
    t[5]->hbilled = 999;
    int32_t dollars, hours;
    update_charges(0, dollars, hours);
    EXPECT_EQ(dollars, 37);
    EXPECT_EQ(hours, 140);
    EXPECT_EQ(+t[5]->dcharged, 0);
    EXPECT_EQ(+t[5]->hbilled, 0);

    // Taken after the first roll-up, so that the ancestors already hold sums. A second run must
    // rebuild them, not add to them, for the difference to be exactly 100.
    int32_t before[4];
    for (int i = 0; i < 4; ++i) before[i] = t[i]->hbilled;
    // hbilled counts tenths of an hour, so 10 hours are 100.
    t[3]->hbilled += 100;  // 10 billed hours posted to the leaf
    update_charges(0, dollars, hours);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(+t[i]->hbilled, before[i] + 100) << "ancestor " << i;
    EXPECT_EQ(+t[4]->hbilled, 40) << "the leaf's sibling";
    EXPECT_EQ(hours, 240);
}

class Displays : public test::QvTest {};

// Each slot's mean hours, E / 6, are shown on its own row from row 17. Rates are in cents an hour:
// 390 + 90 = 480, and the penalty of 1.5 makes the second total 720.
TEST_F(Displays, ExpectedResourceCosts) {
    test::open_project({{1}});
    task k = *t[1];
    sp.employees[0].rate = 1000;  // a slot without an employee counts at employee 0's rate
    sp.employees[1].rate = 6500;
    k.res[0] = {1, 6, 6, 6};
    k.res[1] = {0, 0, 12, 6};  // mean (48 + 6) / 6 = 9
    k.penalty = 1.5;
    fixresources(k);
    EXPECT_EQ(row_bytes(17, 58, 8), "6.0     ");
    EXPECT_EQ(row_bytes(18, 58, 8), "9.0     ");
    EXPECT_EQ(row_bytes(19, 58, 8), "0.0     ");
    EXPECT_EQ(row_bytes(22, 32, 10), "480       ") << "6 x 65.00 + 9 x 10.00";
    EXPECT_EQ(row_bytes(22, 61, 10), "720       ");
}

TEST_F(Displays, CostComparisonBox) {
    // Task 1 holds 2 and 5, task 2 holds 3 and 4, and tasks 6 and 7 are at the top beside task 1.
    test::open_project({{1}, {2}, {3}, {3}, {2}, {1}, {1}});
    int32_t costs[] = {0, 1000, 400, 150, 50, 2500, 12345, 7};
    // Sibling costs include the task itself: 1000 + 12345 + 7 = 13352 at level one. Children costs
    // take direct children alone, so task 1 has 400 + 2500 = 2900, without the 150 and 50 below
    // task 2.
    for (int i = 0; i <= 7; ++i) t[i]->cost = costs[i];
    struct Case {
        int i;
        const char* node;
        std::string parent, siblings, children;
    } cases[] = {
        {1, "Task is not a node.", "Task is level one.", "Sibling cost is: $13,352", "Children cost is: $2,900"},
        {2, "Task is not a node.", "Parent cost is: $1,000", "Sibling cost is: $2,900", "Children cost is: $200"},
        {3, "Task is a node.", "Parent cost is: $400", "Sibling cost is: $200", "Children cost is: $0"},
        {6, "Task is a node.", "Task is level one.", "Sibling cost is: $13,352", "Children cost is: $0"},
    };
    for (const Case& c : cases) {
        // The fill is 36 columns wide, one more than the box, so it shows both a box drawn too
        // wide and whether the screen beneath comes back.
        for (int r = 0; r < 6; ++r) putstra(r, 0, "####################################", 5);
        dispcosts(c.i);
        // The whole inner width is compared, padded with blanks, so that no fill shows through
        // after the text.
        EXPECT_EQ(row_bytes(1, 1, 33), std::string(c.node) + std::string(33 - std::strlen(c.node), ' ')) << c.i;
        EXPECT_EQ(row_bytes(2, 1, static_cast<int>(c.parent.size())), c.parent) << c.i;
        EXPECT_EQ(row_bytes(3, 1, static_cast<int>(c.siblings.size())), c.siblings) << c.i;
        EXPECT_EQ(row_bytes(4, 1, static_cast<int>(c.children.size())), c.children) << c.i;
        // 218 and 217 are the top left and bottom right corners of a single-line frame in the PC
        // character set.
        EXPECT_EQ(test::cell_char(0, 0), 218);
        EXPECT_EQ(test::cell_char(5, 34), 217);
        EXPECT_EQ(test::cell_attr(3, 20), s.pcolor);
        EXPECT_EQ(test::cell_char(0, 35), '#') << "the box ends at column 34";
        // Puts back the 6 rows by 35 columns under the box, which also leaves the screen ready for
        // the next case.
        wind(1, 0, 0, 6, 35);
        EXPECT_EQ(row_bytes(2, 0, 36), std::string(36, '#')) << "the screen under the box was saved";
    }
}

}  // namespace
}  // namespace qv
