// The financial evaluation: what each kind of leaf task books in which month, the month caps
// and the payment delays, the progress box, and the month-end figures of the reports. Every
// expected amount is worked by hand in the case's comment.
#include "model/evaluation.h"

#include <gtest/gtest.h>

#include <chrono>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"

namespace qv {
namespace {

// One task of a case's project, in outline order below task 0.
struct job {
    int level;
    char type;  // 'L' or 'S'
    char lease;
    int sdate, edate, dur;
    int32_t price, bcost, ncost, cost;
};

// An amount expected in one month of one array; every amount not listed must be 0.
struct booked {
    monthly evaluation::*array;
    int month;
    int32_t value;
};

struct Case {
    const char* name;
    std::vector<job> jobs;
    int paytype, ninstall, ar, ap;
    std::vector<booked> want;
    std::vector<std::pair<int, leaseentry>> lease = {};  // lease table entries set for the case
};

constexpr monthly evaluation::*S = &evaluation::sales;
constexpr monthly evaluation::*COS = &evaluation::cos;
constexpr monthly evaluation::*DEP = &evaluation::deprexp;
constexpr monthly evaluation::*CASH = &evaluation::cash;
constexpr monthly evaluation::*AR = &evaluation::acntrcv;
constexpr monthly evaluation::*AP = &evaluation::acntpay;
constexpr monthly evaluation::*INV = &evaluation::inventory;

const std::pair<const char*, monthly evaluation::*> arrays[] = {
    {"sales", S}, {"cos", COS}, {"deprexp", DEP}, {"cash", CASH},
    {"acntrcv", AR}, {"acntpay", AP}, {"inventory", INV},
};

class Evaluation : public test::QvTest {
protected:
    // Builds the case's project and settings and evaluates it into arrays that held garbage.
    evaluation run(const Case& c) {
        std::vector<test::taskdef> defs;
        for (const job& j : c.jobs) defs.push_back({j.level, j.type});
        test::open_project(defs);
        // Task 0 carries the project's totals, which are never evaluated again.
        task& root = *t[0];
        root.price = 900000, root.bcost = 800000, root.ncost = 700000, root.cost = 600000;
        root.edate = root.dur = 90;
        for (std::size_t n = 0; n < c.jobs.size(); ++n) {
            const job& j = c.jobs[n];
            task& k = *t[n + 1];
            k.lease = j.lease;
            k.sdate = int16_t(j.sdate), k.edate = int16_t(j.edate), k.dur = int16_t(j.dur);
            k.price = j.price, k.bcost = j.bcost, k.ncost = j.ncost, k.cost = j.cost;
        }
        p.paytype = uint8_t(c.paytype);
        p.ninstall = uint8_t(c.ninstall);
        sp.ardelay = uint8_t(c.ar);
        sp.apdelay = uint8_t(c.ap);
        for (const auto& [n, entry] : c.lease) sp.leasetab[n] = entry;
        evaluation e;
        for (const auto& a : arrays) (e.*a.second).fill(-77);
        model_project(e);
        return e;
    }

    void check(const Case& c) {
        const evaluation got = run(c);
        evaluation want{};
        for (const booked& b : c.want) (want.*b.array)[b.month] = b.value;
        for (const auto& [name, array] : arrays)
            for (int m = 0; m < MONTHS; ++m)
                EXPECT_EQ((got.*array)[m], (want.*array)[m]) << c.name << ": " << name << "[" << m << "]";
    }
};

// The task of 60 days from day 0 with price 6000, bcost 3000, ncost 2000: half of its work
// in month 0, half in month 1; its end day 60 lies in month 2.
constexpr job task60 = {1, 'L', 'n', 0, 60, 60, 6000, 3000, 2000, 0};
constexpr job child60 = {2, 'L', 'n', 0, 60, 60, 6000, 3000, 2000, 0};

TEST_F(Evaluation, LaborTasksByPaymentType) {
    const Case cases[] = {
        // Each month: price/2 = 3000 sold and invoiced, bcost/2 = 1500 cost of sales, ncost/2 =
        // 1000 paid; the invoice is paid a month later.
        {"type 2", {task60}, 2, 0, 1, 0,
         {{S, 0, 3000}, {COS, 0, 1500}, {CASH, 0, -1000}, {AR, 0, 3000},
          {S, 1, 3000}, {COS, 1, 1500}, {CASH, 1, -1000 + 3000}, {AR, 1, 3000 - 3000},
          {CASH, 2, 3000}, {AR, 2, -3000}}},
        // Sales at cost 1500 a month; the margin 3000 and the invoice of 6000 on delivery in
        // month 2, paid in month 3.
        {"type 1", {task60}, 1, 0, 1, 0,
         {{S, 0, 1500}, {COS, 0, 1500}, {CASH, 0, -1000},
          {S, 1, 1500}, {COS, 1, 1500}, {CASH, 1, -1000},
          {S, 2, 3000}, {AR, 2, 6000}, {CASH, 3, 6000}, {AR, 3, -6000}}},
        // Invoiced monthly at cost 1500; the fee (the margin 3000) invoiced on delivery.
        {"type 3", {task60}, 3, 0, 1, 0,
         {{S, 0, 1500}, {COS, 0, 1500}, {CASH, 0, -1000}, {AR, 0, 1500},
          {S, 1, 1500}, {COS, 1, 1500}, {CASH, 1, -1000 + 1500}, {AR, 1, 1500 - 1500},
          {S, 2, 3000}, {CASH, 2, 1500}, {AR, 2, -1500 + 3000},
          {CASH, 3, 3000}, {AR, 3, -3000}}},
        // 90 days from day 0, price 9000, bcost 6001, ncost 3001: a third of the work in each of
        // months 0-2 (6001/3 = 2000.3, 3001/3 = 1000.3); the last month is 3, step (90/30)/3 = 1,
        // installments in months 3, 2, 1 of margin 2999/3 = 999 and price 9000/3 = 3000, each
        // paid a month later.
        {"type 4, 3 installments", {{1, 'L', 'n', 0, 90, 90, 9000, 6001, 3001, 0}}, 4, 3, 1, 0,
         {{S, 0, 2000}, {COS, 0, 2000}, {CASH, 0, -1000},
          {S, 1, 2000 + 999}, {COS, 1, 2000}, {CASH, 1, -1000}, {AR, 1, 3000},
          {S, 2, 2000 + 999}, {COS, 2, 2000}, {CASH, 2, -1000 + 3000}, {AR, 2, 3000 - 3000},
          {S, 3, 999}, {CASH, 3, 3000}, {AR, 3, 3000 - 3000},
          {CASH, 4, 3000}, {AR, 4, -3000}}},
        // Days 3000-3449 (months 100-114), the last month lowered to 107 by AR 7 and AP 5;
        // 30 of the 450 days a month: 15010/15 = 1000.7. Step (450/30)/3 = 5 puts the
        // installments in months 107, 102 and 97, the last raised to the first month 100; each
        // of margin 14990/3 = 4996 and price 30000/3 = 10000, paid 7 months later.
        {"type 4, installments not before the first month", {{1, 'L', 'n', 3000, 3450, 450, 30000, 15010, 0, 0}},
         4, 3, 7, 5,
         {{S, 100, 1000 + 4996}, {COS, 100, 1000}, {AR, 100, 10000},
          {S, 101, 1000}, {COS, 101, 1000},
          {S, 102, 1000 + 4996}, {COS, 102, 1000}, {AR, 102, 10000},
          {S, 103, 1000}, {COS, 103, 1000}, {S, 104, 1000}, {COS, 104, 1000},
          {S, 105, 1000}, {COS, 105, 1000}, {S, 106, 1000}, {COS, 106, 1000},
          {S, 107, 1000 + 4996}, {COS, 107, 1000}, {CASH, 107, 10000}, {AR, 107, 10000 - 10000},
          {CASH, 109, 10000}, {AR, 109, -10000}, {CASH, 114, 10000}, {AR, 114, -10000}}},
        // No installments count as one: the whole price in the last month, as on delivery.
        {"type 4, 0 installments", {task60}, 4, 0, 1, 0,
         {{S, 0, 1500}, {COS, 0, 1500}, {CASH, 0, -1000},
          {S, 1, 1500}, {COS, 1, 1500}, {CASH, 1, -1000},
          {S, 2, 3000}, {AR, 2, 6000}, {CASH, 3, 6000}, {AR, 3, -6000}}},
        // Beside task60 (one installment, as above), a task of days 3600-3659 lies wholly in
        // months 120-121, after the evaluated months: its installment of margin 3000 and price
        // 6000 would fall in month 120 and is not recorded, nor moved into month 119.
        {"type 4, a task after the evaluated months", {task60, {1, 'L', 'n', 3600, 3660, 60, 6000, 3000, 2000, 0}},
         4, 1, 1, 0,
         {{S, 0, 1500}, {COS, 0, 1500}, {CASH, 0, -1000},
          {S, 1, 1500}, {COS, 1, 1500}, {CASH, 1, -1000},
          {S, 2, 3000}, {AR, 2, 6000}, {CASH, 3, 6000}, {AR, 3, -6000}}},
        // No days, no monthly shares; the delivery on day 30, in month 1.
        {"zero-day task, type 1", {{1, 'L', 'n', 30, 30, 0, 6000, 3000, 2000, 0}}, 1, 0, 1, 0,
         {{S, 1, 3000}, {AR, 1, 6000}, {CASH, 2, 6000}, {AR, 2, -6000}}},
        // No duration, no step: all three installments of 2000 (margin 1000) in month 1.
        {"zero-day task, type 4", {{1, 'L', 'n', 30, 30, 0, 6000, 3000, 2000, 0}}, 4, 3, 1, 0,
         {{S, 1, 3 * 1000}, {AR, 1, 3 * 2000}, {CASH, 2, 3 * 2000}, {AR, 2, -3 * 2000}}},
        // A negative duration (a damaged file) gives no shares either.
        {"negative duration, type 2", {{1, 'L', 'n', 0, 60, -30, 6000, 3000, 2000, 0}}, 2, 0, 1, 0, {}},
        // Days 3180-3459 lie in months 106-115; with AR 7 and AP 5 the last month is lowered to
        // 119 - 12 = 107. Months 106 and 107 each hold 30 of the 280 days: 28010 x 30/280 =
        // 3001.07, 14010 x 30/280 = 1501.07. The margin 50000 - 28010 = 21990 and the invoice in
        // month 107, paid in month 114.
        {"last month lowered to 107", {{1, 'L', 'n', 3180, 3460, 280, 50000, 28010, 14010, 0}}, 1, 0, 7, 5,
         {{S, 106, 3001}, {COS, 106, 3001}, {CASH, 106, -1501},
          {S, 107, 3001 + 21990}, {COS, 107, 3001}, {CASH, 107, -1501}, {AR, 107, 50000},
          {CASH, 114, 50000}, {AR, 114, -50000}}},
        // Days -45 to 14 (before the project start): month -1 (days -30 to -1) holds 30 of the
        // 60 days and month 0 holds 15. Only what falls in month 0 on is booked: month -1's
        // payment 3000 in month 0, month 0's share (1500, 750, 750) and its payment in month 1.
        {"task before the project start", {{1, 'L', 'n', -45, 15, 60, 6000, 3000, 3000, 0}}, 2, 0, 1, 0,
         {{S, 0, 1500}, {COS, 0, 750}, {CASH, 0, 3000 - 750}, {AR, 0, -3000 + 1500},
          {CASH, 1, 1500}, {AR, 1, -1500}}},
        {"unknown payment type", {task60}, 7, 0, 1, 0, {}},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(Evaluation, StandardProducts) {
    const Case cases[] = {
        // Day 45 lies in month 1: everything booked there; the supplier (cost 3000) paid in
        // month 2, the customer (price 5000) in month 3. The payment type does not apply.
        {"day 45, AR 2, AP 1", {{1, 'S', 'n', 45, 46, 1, 5000, 4000, 4000, 3000}}, 4, 2, 2, 1,
         {{S, 1, 5000}, {COS, 1, 4000}, {AR, 1, 5000}, {AP, 1, 3000},
          {AP, 2, -3000}, {CASH, 2, -3000}, {AR, 3, -5000}, {CASH, 3, 5000}}},
        // Day 3450 lies in month 115, lowered to 107; paid 5 and 7 months later.
        {"month lowered to 107", {{1, 'S', 'n', 3450, 3451, 1, 5000, 4000, 4000, 3000}}, 1, 0, 7, 5,
         {{S, 107, 5000}, {COS, 107, 4000}, {AR, 107, 5000}, {AP, 107, 3000},
          {AP, 112, -3000}, {CASH, 112, -3000}, {AR, 114, -5000}, {CASH, 114, 5000}}},
        // Two prices of 2^31 - 1 wrap in 32 bits: 2 x (2^31 - 1) - 2^32 = -2.
        {"sums wrap", {{1, 'S', 'n', 0, 1, 1, INT32_MAX, 0, 0, 0}, {1, 'S', 'n', 0, 1, 1, INT32_MAX, 0, 0, 0}},
         1, 0, 0, 0,
         {{S, 0, -2}, {CASH, 0, -2}}},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(Evaluation, LeasedProducts) {
    constexpr leaseentry empty = {0, 0};
    const Case cases[] = {
        // Price 5000, bcost 4000 from day 0, AR 1, AP 1: the equipment is bought into inventory
        // and its bill paid in month 1; lease months 1-3 each depreciate 4000 x 0.10 = 400 and
        // invoice 5000 x 0.10 = 500, paid a month later. Entry 0 is never used; entry 4 ends it.
        {"0.10 three times", {{1, 'S', 'y', 0, 1, 1, 5000, 4000, 4000, 3000}}, 1, 0, 1, 1,
         {{AP, 0, 4000}, {INV, 0, 4000}, {DEP, 0, 400}, {S, 0, 500}, {AR, 0, 500},
          {AP, 1, -4000}, {CASH, 1, -4000 + 500}, {DEP, 1, 400}, {S, 1, 500}, {AR, 1, 500 - 500},
          {DEP, 2, 400}, {S, 2, 500}, {CASH, 2, 500}, {AR, 2, 500 - 500},
          {CASH, 3, 500}, {AR, 3, -500}},
         {{0, {5, 5}}, {1, {0.10f, 0.10f}}, {2, {0.10f, 0.10f}}, {3, {0.10f, 0.10f}}, {4, empty}}},
        // The stored values are the multipliers: ten times the price and the cost each month.
        {"10 three times", {{1, 'S', 'y', 0, 1, 1, 5000, 4000, 4000, 3000}}, 1, 0, 1, 1,
         {{AP, 0, 4000}, {INV, 0, 4000}, {DEP, 0, 40000}, {S, 0, 50000}, {AR, 0, 50000},
          {AP, 1, -4000}, {CASH, 1, -4000 + 50000}, {DEP, 1, 40000}, {S, 1, 50000}, {AR, 1, 0},
          {DEP, 2, 40000}, {S, 2, 50000}, {CASH, 2, 50000}, {AR, 2, 0},
          {CASH, 3, 50000}, {AR, 3, -50000}},
         {{1, {10, 10}}, {2, {10, 10}}, {3, {10, 10}}, {4, empty}}},
        // Delivered in month 116, not lowered: with AR + AP = 2 the lease stops before month
        // 118, after two of its three months.
        {"lease near the end", {{1, 'S', 'y', 3480, 3481, 1, 5000, 4000, 4000, 3000}}, 1, 0, 1, 1,
         {{AP, 116, 4000}, {INV, 116, 4000}, {DEP, 116, 400}, {S, 116, 500}, {AR, 116, 500},
          {AP, 117, -4000}, {CASH, 117, -4000 + 500}, {DEP, 117, 400}, {S, 117, 500}, {AR, 117, 0},
          {CASH, 118, 500}, {AR, 118, -500}},
         {{1, {0.10f, 0.10f}}, {2, {0.10f, 0.10f}}, {3, {0.10f, 0.10f}}, {4, empty}}},
        // Delivered in month 119: the bill's payment would fall in month 120 and is not booked.
        {"lease in the last month", {{1, 'S', 'y', 3570, 3571, 1, 5000, 4000, 4000, 3000}}, 1, 0, 0, 1,
         {{AP, 119, 4000}, {INV, 119, 4000}}},
        // 10 x 10^9 does not fit in 32 bits: the invoice holds the largest amount there is.
        {"invoice beyond 32 bits", {{1, 'S', 'y', 0, 1, 1, 1000000000, 0, 0, 0}}, 1, 0, 0, 0,
         {{S, 0, INT32_MAX}, {CASH, 0, INT32_MAX}},
         {{1, {10, 0}}, {2, empty}}},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(Evaluation, OnlyLeavesContribute) {
    const Case cases[] = {
        // Task 0 alone: its own figures are the project's, never evaluated.
        {"empty project", {}, 1, 0, 1, 1, {}},
        // A standard product with children contributes nothing; its two children do, and their
        // amounts add up. The labor child (type 2, AR 2): 3000 sold and invoiced in months 0 and
        // 1, paid in months 2 and 3. The product child on day 45 as in the product table.
        {"non-leaf product",
         {{1, 'S', 'n', 0, 90, 90, 900000, 800000, 800000, 700000}, child60,
          {2, 'S', 'n', 45, 46, 1, 5000, 4000, 4000, 3000}},
         2, 0, 2, 1,
         {{S, 0, 3000}, {COS, 0, 1500}, {CASH, 0, -1000}, {AR, 0, 3000},
          {S, 1, 3000 + 5000}, {COS, 1, 1500 + 4000}, {CASH, 1, -1000}, {AR, 1, 3000 + 5000}, {AP, 1, 3000},
          {CASH, 2, 3000 - 3000}, {AR, 2, -3000}, {AP, 2, -3000},
          {CASH, 3, 3000 + 5000}, {AR, 3, -3000 - 5000}}},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(Evaluation, ProgressBoxAbove200Tasks) {
    for (int n : {199, 200}) {  // 200 and 201 tasks with task 0
        test::open_project(test::sample_outline(n));
        term.shows = 0;
        evaluation e;
        const auto start = std::chrono::steady_clock::now();
        model_project(e);
        const auto took = std::chrono::steady_clock::now() - start;
        if (n == 199) {
            EXPECT_EQ(term.shows, 0) << "no progress box at 200 tasks";
            continue;
        }
        // The box is shown at once with the first percentage, and a later one no sooner than a
        // fiftieth of a second after the last shown: not a frame for each of the hundred.
        ASSERT_GE(term.shows, 1);
        EXPECT_LE(term.shows, 1 + took / std::chrono::milliseconds(20));
        if (term.shows == 1) {
            EXPECT_EQ(term.text(12, 21, 21), "Percent Complete: 0  ");
        }
        EXPECT_EQ(term.text(12, 21, 18), "Percent Complete: ");
        EXPECT_EQ(term.text(10, 20, 1), "\xc9") << "framed in box style 1";
        EXPECT_EQ(term.text(14, 59, 1), "\xbc");
        EXPECT_EQ(term.shown[(12 * COLS + 39) * 2 + 1], s.pcolor);
        EXPECT_EQ(test::cell_char(10, 20), 0) << "the screen under the box is restored";
    }
}

// The months the reports print run to the last month in which any array is not zero.
TEST(MonthFigures, RunToTheLastMonthWithAnAmount) {
    struct Row {
        const char* name;
        std::vector<booked> amounts;
        int last;
    } rows[] = {
        {"all zero", {}, -1},
        {"payables last", {{S, 3, 10}, {COS, 3, 10}, {AP, 14, 5}}, 14},
        {"a negative amount", {{INV, 2, -1}}, 2},
        {"the last month", {{S, 0, 1}, {CASH, 119, 1}}, 119},
    };
    for (const Row& r : rows) {
        evaluation e{};
        for (const booked& b : r.amounts) (e.*b.array)[b.month] = b.value;
        EXPECT_EQ(last_month(e), r.last) << r.name;
        EXPECT_EQ(int(monthly_figures(e).size()), r.last + 1) << r.name;
    }
}

TEST(MonthFigures, BalancesAverageAssetsAndRatios) {
    struct Row {
        const char* name;
        std::vector<booked> amounts;
        int month;  // the month checked
        int32_t nibt, cash, acntrcv, inventory, cummdepr, acntpay, assets, avgassets;
        bool ratios;
        double roi, ato;
    } rows[] = {
        // Receivables of 1000 in month 0: average assets (0 + 1000) / 2 = 500; NIBT 50 gives a
        // return of 50 / 500 = 0.1, and sales of 50 a turnover of 0.1.
        {"first month", {{AR, 0, 1000}, {S, 0, 50}}, 0, 50, 0, 1000, 0, 0, 0, 1000, 500, true, 0.1, 0.1},
        // Cash of 3 and nothing else: assets -3, average -3 / 2 = -1 toward zero.
        {"average toward zero", {{CASH, 0, 3}}, 0, 0, 3, 0, 0, 0, 0, -3, -1, true, 0.0, 0.0},
        // Sales without assets: no ratios, the NIBT still there.
        {"no average assets", {{S, 0, 70}}, 0, 70, 0, 0, 0, 0, 0, 0, 0, false, 0.0, 0.0},
        // The lease of ten times the price: month 0 assets 50000 + 4000 + 4000 - 40000 = 18000,
        // month 1: receivables 50000, cash 42000, inventory 4000, depreciation 80000 give
        // -68000; average (18000 - 68000) / 2 = -25000; NIBT 50000 - 40000 = 10000.
        {"second month",
         {{CASH, 0, -4000}, {AR, 0, 50000}, {INV, 0, 4000}, {DEP, 0, 40000}, {AP, 0, 4000}, {S, 0, 50000},
          {CASH, 1, 46000}, {DEP, 1, 40000}, {AP, 1, -4000}, {S, 1, 50000}},
         1, 10000, 42000, 50000, 4000, 80000, 0, -68000, -25000, true, -0.4, -2.0},
        // The balances wrap in 32 bits: cash (2^31 - 1) + 1 is -2^31, and so are the assets
        // 0 - (-2^31); with month 0's assets -(2^31 - 1) the sum -2^32 + 1 wraps to 1: average 0.
        {"balances wrap", {{CASH, 0, INT32_MAX}, {CASH, 1, 1}}, 1, 0, INT32_MIN, 0, 0, 0, 0, INT32_MIN, 0,
         false, 0.0, 0.0},
    };
    for (const Row& r : rows) {
        evaluation e{};
        for (const booked& b : r.amounts) (e.*b.array)[b.month] = b.value;
        const std::vector<monthfigures> months = monthly_figures(e);
        ASSERT_GT(int(months.size()), r.month) << r.name;
        const monthfigures& f = months[r.month];
        EXPECT_EQ(f.nibt, r.nibt) << r.name;
        EXPECT_EQ(f.cash, r.cash) << r.name;
        EXPECT_EQ(f.acntrcv, r.acntrcv) << r.name;
        EXPECT_EQ(f.inventory, r.inventory) << r.name;
        EXPECT_EQ(f.cummdepr, r.cummdepr) << r.name;
        EXPECT_EQ(f.acntpay, r.acntpay) << r.name;
        EXPECT_EQ(f.assets, r.assets) << r.name;
        EXPECT_EQ(f.avgassets, r.avgassets) << r.name;
        EXPECT_EQ(f.ratios, r.ratios) << r.name;
        if (!r.ratios) continue;
        EXPECT_DOUBLE_EQ(f.roi, r.roi) << r.name;
        EXPECT_DOUBLE_EQ(f.ato, r.ato) << r.name;
    }
}

}  // namespace
}  // namespace qv
