// Earned value by hand-worked numbers: one task before, during and after its baseline span, the
// rounding, the manual's example with its summary, its new and removed tasks and the project,
// and the months for a chart.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "model/baseline.h"
#include "model/calendar.h"
#include "model/earned_value.h"
#include "model/globals.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "support/plans.h"

namespace qv {
namespace {

using std::nullopt;

class EarnedValue : public test::QvTest {};

// One labor task, charge number 1, and a baseline of it over days [from, to) of the project's
// start with the budget bac.
baseline one_task(int from, int to, int32_t bac) {
    test::open_project({{1, 'L', "Only"}});
    p.start = dton(1, 6, 2026);
    return {p.start,
            p.start,
            {{1, static_cast<int16_t>(from), static_cast<int16_t>(to), bac, "0.", "Only"}}};
}

TEST_F(EarnedValue, PlannedValueBeforeDuringAndAfterTheBaselineSpan) {
    struct Case {
        const char* what;
        int from, to, bac, day;  // day from the project start
        int64_t pv;
    } cases[] = {
        {"the day before it starts", 10, 20, 1000, 9, 0},
        {"the day it starts: no day gone by yet", 10, 20, 1000, 10, 0},
        {"one day of ten", 10, 20, 1000, 11, 100},
        {"the last day of it", 10, 20, 1000, 19, 900},
        {"the day after its last", 10, 20, 1000, 20, 1000},
        {"long after", 10, 20, 1000, 400, 1000},
        {"a third of 100 is 33.33", 0, 3, 100, 1, 33},
        {"two thirds of 100 is 66.67", 0, 3, 100, 2, 67},
        {"half of 3 is 1.5, away from zero", 0, 2, 3, 1, 2},
        {"half of -3 is -1.5, away from zero", 0, 2, -3, 1, -2},
        {"no span, the day before", 15, 15, 500, 14, 0},
        {"no span, counted whole from its start", 15, 15, 500, 15, 500},
    };
    for (const Case& c : cases) {
        const baseline kept = one_task(c.from, c.to, c.bac);
        const earned_value ev = earned_value_of(kept, p.start + c.day);
        ASSERT_EQ(ev.tasks.size(), 1u) << c.what;
        EXPECT_EQ(ev.tasks[0].sums.bac, c.bac) << c.what;
        EXPECT_EQ(ev.tasks[0].sums.pv, c.pv) << c.what;
        EXPECT_EQ(ev.project.pv, c.pv) << c.what;
    }
}

// EV = BAC x percent / 100 with the percent held to 0-100; AC the dollars charged, and what the
// four give, down to the figures left empty.
TEST_F(EarnedValue, EarnedValueActualCostAndTheMeasures) {
    struct Case {
        const char* what;
        int pct, charged;
        int64_t ev;
        std::optional<int64_t> cpi, eac, vac;
    } cases[] = {
        {"0 percent, nothing charged: EAC is BAC", 0, 0, 0, nullopt, 1000, 0},
        {"0 percent with money spent: CPI 0, no EAC", 0, 250, 0, 0, nullopt, nullopt},
        {"half done for 400", 50, 400, 500, 125, 800, 200},
        {"100 percent for 1200", 100, 1200, 1000, 83, 1200, -200},
        {"100 percent, AC 0: no CPI, EAC is BAC", 100, 0, 1000, nullopt, 1000, 0},
        {"a percent above 100 counts as 100", 150, 1000, 1000, 100, 1000, 0},
        {"a percent below 0 counts as 0", -20, 0, 0, nullopt, 1000, 0},
        {"1 percent of 1000 is 10", 1, 0, 10, nullopt, 1000, 0},
    };
    for (const Case& c : cases) {
        const baseline kept = one_task(0, 10, 1000);
        t[1]->pct = c.pct;
        t[1]->dcharged = c.charged;
        const earned_value ev = earned_value_of(kept, p.start + 5);  // PV 500
        const ev_sums& s = ev.tasks[0].sums;
        EXPECT_EQ(s.ev, c.ev) << c.what;
        EXPECT_EQ(s.ac, c.charged) << c.what;
        const ev_measures m = measures_of(s);
        EXPECT_EQ(m.sv, c.ev - 500) << c.what;
        EXPECT_EQ(m.cv, c.ev - c.charged) << c.what;
        EXPECT_EQ(m.spi, c.ev * 100 / 500) << c.what;  // whole hundredths here
        EXPECT_EQ(m.cpi, c.cpi) << c.what;
        EXPECT_EQ(m.eac, c.eac) << c.what;
        EXPECT_EQ(m.vac, c.vac) << c.what;
    }
}

TEST_F(EarnedValue, IndicesRoundHalfAwayFromZeroAndEmptyWhereTheDivisorIsZero) {
    struct Case {
        ev_sums s;
        std::optional<int64_t> spi, cpi, eac;
    } cases[] = {
        {{6500, 2500, 1800, 1600}, 72, 113, 5778},  // CPI 1.125, EAC 5777.78
        {{100, 8, 1, 8}, 13, 13, 800},              // 0.125 both
        {{100, -8, 1, -8}, -13, -13, -800},         // a refund: -0.125
        {{100, 0, 0, 0}, nullopt, nullopt, 100},
        {{0, 0, 0, 0}, nullopt, nullopt, 0},
        {{3, 0, 2, 3}, nullopt, 67, 5},             // EAC 4.5
    };
    for (const Case& c : cases) {
        const ev_measures m = measures_of(c.s);
        EXPECT_EQ(m.spi, c.spi) << c.s.pv;
        EXPECT_EQ(m.cpi, c.cpi) << c.s.ac;
        EXPECT_EQ(m.eac, c.eac) << c.s.bac;
        EXPECT_EQ(m.vac, c.eac ? std::optional<int64_t>(c.s.bac - *c.eac) : nullopt);
    }
}

// The manual's example on 18 March: each row by hand.
TEST_F(EarnedValue, TheManualsExampleTaskByTask) {
    const baseline kept = test::open_earned_value_example();
    const earned_value ev = earned_value_of(kept, p.start + test::EARNED_VALUE_STATUS_DAY);
    struct Want {
        int row, kept;
        bool summary;
        ev_sums s;
    } want[] = {
        {1, 1, false, {1000, 1000, 1000, 1200}},  // Design: after its span, done
        {2, 2, true, {5000, 1000, 800, 0}},       // Build: Frame and Wire, not its own 9999
        {3, 3, false, {2000, 1000, 800, 0}},      // Frame: 5 of its 10 days, 40 percent
        {4, 4, false, {3000, 0, 0, 0}},           // Wire: before its span
        {5, 5, false, {500, 500, 0, 300}},        // Print: no span, from day 15
        {6, -1, false, {0, 0, 0, 100}},           // Review: new, no budget to earn
        {-1, 6, false, {700, 0, 0, 0}},           // Old: removed, its budget alone
    };
    ASSERT_EQ(ev.tasks.size(), std::size(want));
    for (size_t k = 0; k < std::size(want); ++k) {
        const ev_task& got = ev.tasks[k];
        const Want& w = want[k];
        EXPECT_EQ(got.row, w.row) << k;
        EXPECT_EQ(got.kept, w.kept) << k;
        EXPECT_EQ(got.summary, w.summary) << k;
        EXPECT_EQ(got.sums.bac, w.s.bac) << k;
        EXPECT_EQ(got.sums.pv, w.s.pv) << k;
        EXPECT_EQ(got.sums.ev, w.s.ev) << k;
        EXPECT_EQ(got.sums.ac, w.s.ac) << k;
    }
    // The project: its leaves, the removed task in no sum and the project's own record unused.
    EXPECT_EQ(ev.project.bac, 6500);
    EXPECT_EQ(ev.project.pv, 2500);
    EXPECT_EQ(ev.project.ev, 1800);
    EXPECT_EQ(ev.project.ac, 1600);
}

// A baseline taken when the project started elsewhere counts its days from that start.
TEST_F(EarnedValue, BaselineDaysCountFromTheBaselinesOwnStart) {
    baseline kept = one_task(0, 10, 1000);
    kept.start = p.start - 5;  // the project's start moved 5 days later since
    EXPECT_EQ(earned_value_of(kept, p.start).tasks[0].sums.pv, 500);
}

// Months of 30 days from the project start: PV at each month's end from the baseline; EV and
// AC spread over the task's current days up to the status date, and after the status date's
// month only kept as they were.
TEST_F(EarnedValue, MonthByMonth) {
    test::open_project({{1, 'L', "Early"}, {1, 'L', "Late"}});
    p.start = dton(1, 6, 2026);
    test::schedule(1, 20, 20);  // now days 20-40
    test::schedule(2, 100, 10);
    t[1]->pct = 50;
    t[1]->dcharged = 900;
    t[2]->dcharged = 60;  // charged before its dates
    const baseline kept{p.start, p.start,
                        {{1, 0, 60, 1200, "0.", "Early"}, {2, 90, 100, 600, "1.", "Late"}}};
    const std::vector<ev_month> months = earned_value_by_month(kept, p.start + 35);
    // Early: PV 600 by day 30, 1200 by 60; EV 600 and AC 900 over days 20-35, 10 of 15 by
    // day 30. Late: PV whole by day 100; its last baseline day, 99, makes month 3 the last
    // shown; its AC counts on the status date.
    const ev_month want[] = {
        {600, 400, 600, true},
        {1200, 600, 960, true},
        {1200, 600, 960, false},
        {1800, 600, 960, false},
    };
    ASSERT_EQ(months.size(), std::size(want));
    for (size_t m = 0; m < months.size(); ++m) {
        EXPECT_EQ(months[m].pv, want[m].pv) << m;
        EXPECT_EQ(months[m].ev, want[m].ev) << m;
        EXPECT_EQ(months[m].ac, want[m].ac) << m;
        EXPECT_EQ(months[m].actual, want[m].actual) << m;
    }
}

}  // namespace
}  // namespace qv
