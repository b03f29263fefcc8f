// The income, balance-sheet and ROI reports of a saved project: the month lines at their
// columns up to the last month with any amount, the ratios and their "******", the 23-line
// pages of the screen, and a project without amounts. Every figure is worked by hand in the
// case's comment.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/globals.h"
#include "reports/financial_reports.h"
#include "reports/output.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/report_fixture.h"

namespace qv {
namespace {

using test::crlf_lines;

// A level-1 task of the project: labor-intensive ('L') or a standard product ('S'), from
// sdate to edate; its cost is its crashed cost.
struct job {
    char type;
    int sdate, edate;
    int32_t price, bcost, ncost;
    char lease = 'n';
};

// A report line: each text at its column (column, text, column, text, ...).
struct cell {
    int col;
    std::string text;
};
std::string line_of(const std::vector<cell>& cells) {
    std::string line(79, ' ');
    for (const cell& c : cells) line.replace(static_cast<std::size_t>(c.col), c.text.size(), c.text);
    return line;
}

// Money as the reports print it: left-aligned in 10 characters.
std::string money(const char* digits) {
    std::string text(digits);
    text.resize(10, ' ');
    return text;
}

const std::string income_heading =
    line_of({{5, "Month"}, {11, "Sales"}, {23, "COS"}, {35, "Depr Exp"}, {47, "NIBT"}});
const std::string asset_heading =
    line_of({{5, "Month"}, {11, "Cash"}, {23, "Acnt Rcv"}, {35, "Inventory"}, {47, "Cumm Depr"}, {59, "Acnt Pay"}});
const std::string roi_heading =
    line_of({{5, "Month"}, {11, "NIBT"}, {23, "Avg. Assets"}, {40, "Month ROI"}, {57, "Month ATO"}});

std::string income(const char* m, const char* sales, const char* cos, const char* depr, const char* nibt) {
    return line_of({{5, m}, {11, money(sales)}, {23, money(cos)}, {35, money(depr)}, {47, money(nibt)}});
}
std::string asset(const char* m, const char* cash, const char* rcv, const char* inv, const char* depr,
                  const char* pay) {
    return line_of({{5, m}, {11, money(cash)}, {23, money(rcv)}, {35, money(inv)}, {47, money(depr)},
                    {59, money(pay)}});
}
std::string roi(const char* m, const char* nibt, const char* avg, const char* ratio, const char* turnover) {
    return line_of({{5, m}, {11, money(nibt)}, {23, money(avg)}, {40, ratio}, {57, turnover}});
}

using report_start = int (*)(std::string_view);

class FinancialReports : public test::DiskReportTest {
protected:
    // Saves a project of payment type 1 (invoice on delivery) under the delays and the lease
    // table's entries from 1 on, the entry behind them empty.
    void save(const char* name, const std::vector<job>& jobs, int ar, int ap, const std::vector<leaseentry>& lease) {
        std::vector<test::taskdef> defs;
        for (const job& j : jobs) defs.push_back({1, j.type});
        test::open_project(defs);
        for (std::size_t n = 0; n < jobs.size(); ++n) {
            task& k = *t[n + 1];
            const job& j = jobs[n];
            k.sdate = static_cast<int16_t>(j.sdate);
            k.edate = static_cast<int16_t>(j.edate);
            k.dur = static_cast<int16_t>(j.edate - j.sdate);
            k.price = j.price, k.bcost = j.bcost, k.ncost = k.cost = j.ncost;
            k.lease = j.lease;
        }
        p.paytype = 1;
        sp.ardelay = static_cast<uint8_t>(ar);
        sp.apdelay = static_cast<uint8_t>(ap);
        for (std::size_t n = 0; n < lease.size(); ++n) sp.leasetab[n + 1] = lease[n];
        sp.leasetab[lease.size() + 1] = {0, 0};
        DiskReportTest::save(name);
        test::open_project({});  // the report loads the project from its files
    }
    // The lines of a report to the disk file, which must be one page.
    std::vector<std::string> report(report_start start, const char* project) {
        const std::string bytes = disk_report(start, project);
        EXPECT_EQ(bytes.find('\f'), bytes.size() - 1) << "one page, ended by a form feed";
        std::vector<std::string> lines = crlf_lines(bytes.substr(0, bytes.size() - 1));
        EXPECT_EQ(lines.back(), "");
        lines.pop_back();
        return lines;
    }

    // Each report's lines: the headings and the months 0 to last, the lines of the months given.
    struct report_lines {
        const char* name;
        report_start start;
        const std::string& heading;
        std::vector<std::pair<int, std::string>> months;
    };
    void check(const char* project, std::size_t last, const std::vector<report_lines>& reports) {
        for (const report_lines& r : reports) {
            const std::vector<std::string> lines = report(r.start, project);
            ASSERT_EQ(lines.size(), 6 + last + 1) << r.name << ": the headings and months 0 to " << last;
            EXPECT_EQ(lines[5], r.heading) << r.name;
            for (const auto& [m, want] : r.months) EXPECT_EQ(lines[6 + m], want) << r.name << ", month " << m;
        }
        EXPECT_TRUE(rec.screens.empty()) << "no key is asked for on the disk";
    }
};

// A product leased from day 0 (price 5000, bcost 4000) for two months at 0.10, and a labor
// task from day 300 to day 360 (price 6000, bcost 3000, ncost 2000), with AR 2 and AP 1:
//   month 0: the equipment (4000) into inventory and payables; the lease's first month
//            depreciates 4000 x 0.10 = 400 and invoices 5000 x 0.10 = 500;
//   month 1: the equipment paid (cash -4000); the second month depreciated and invoiced;
//   months 2, 3: the two invoices received: cash +500, receivables -500;
//   months 10, 11: half of the work each: sales and cost of sales 1500, cash -1000;
//   month 12 (day 360): the margin 3000 sold, the price 6000 invoiced;
//   month 14: the price received: cash +6000, receivables -6000.
// Month 14 holds no sales and no cost of sales, and still prints. The ROI report's assets
// (receivables - cash + inventory - depreciation) are 4100, 8200, 7200, 6200 (months 3 to 9),
// 7200, 8200, 14200 (months 12, 13) and 2200.
const std::vector<leaseentry> two_months = {{0.10f, 0.10f}, {0.10f, 0.10f}};

TEST_F(FinancialReports, MonthLinesToTheLastMonthWithAnAmount) {
    save("fin", {{'S', 0, 1, 5000, 4000, 4000, 'y'}, {'L', 300, 360, 6000, 3000, 2000}}, 2, 1, two_months);
    check("fin", 14,
          {{"income", income_report_start, income_heading,
            {{0, income("0", "500", "0", "400", "100")},
             {1, income("1", "500", "0", "400", "100")},
             {2, income("2", "0", "0", "0", "0")},
             {10, income("10", "1500", "1500", "0", "0")},
             {12, income("12", "3000", "0", "0", "3000")},
             {14, income("14", "0", "0", "0", "0")}}},
           {"balance sheet", asset_report_start, asset_heading,
            {{0, asset("0", "0", "500", "4000", "400", "4000")},
             {1, asset("1", "-4000", "1000", "4000", "800", "0")},
             {2, asset("2", "-3500", "500", "4000", "800", "0")},
             {9, asset("9", "-3000", "0", "4000", "800", "0")},
             {11, asset("11", "-5000", "0", "4000", "800", "0")},
             {12, asset("12", "-5000", "6000", "4000", "800", "0")},
             {14, asset("14", "1000", "0", "4000", "800", "0")}}},
           // Month 0: 100 / 2050 = 0.04878, turnover 500 / 2050 = 0.24390; month 1: average
           // (4100 + 8200) / 2 = 6150, 100 / 6150 = 0.01626, 500 / 6150 = 0.08130; month 10:
           // 1500 / ((6200 + 7200) / 2) = 0.22388; month 12: 3000 / ((8200 + 14200) / 2) = 0.26786.
           {"ROI", roi_report_start, roi_heading,
            {{0, roi("0", "100", "2050", "0.0488", "0.2439")},
             {1, roi("1", "100", "6150", "0.0163", "0.0813")},
             {2, roi("2", "0", "7700", "0.0000", "0.0000")},
             {9, roi("9", "0", "6200", "0.0000", "0.0000")},
             {10, roi("10", "0", "6700", "0.0000", "0.2239")},
             {12, roi("12", "3000", "11200", "0.2679", "0.2679")},
             {14, roi("14", "0", "8200", "0.0000", "0.0000")}}}});
}

// The project of the end-to-end journey, under the delivered settings (AR 2, AP 1, a lease of
// ten months at 0.09 of the price and 0.08 of the cost, then two at 0.09 and 0.10): a labor
// task of 60 days from day 0 (cost 2000, burdened 3000, price 4050) and a product leased from
// day 0 (cost and burdened cost 4010, price 5012). The table's values are floats: 0.08 is
// 0.0799999982, so each depreciation is 4010 x 0.08 = 320.79 truncated, 320, then 401.00 at
// 0.10; each invoice 5012 x 0.09 = 451.08, 451, paid two months later.
//   months 0, 1: half of the work each: sales 1500 + 451, cost of sales 1500, cash -1000;
//                the equipment (4010) into inventory and payables in month 0, paid in month 1;
//   month 2 (day 60): the margin 1050 sold and the price 4050 invoiced, paid in month 4;
//   months 2-11: the lease invoices 451 a month; months 12, 13: the last two received.
// The assets (receivables - cash + inventory - depreciation) run 5141, 10282, 13561, 12790,
// 3919, 3148, 2377, 1606, 835, 64, -788, -1640, -2542, -3444.
const std::vector<leaseentry> delivered_lease = {
    {0.09f, 0.08f}, {0.09f, 0.08f}, {0.09f, 0.08f}, {0.09f, 0.08f}, {0.09f, 0.08f}, {0.09f, 0.08f},
    {0.09f, 0.08f}, {0.09f, 0.08f}, {0.09f, 0.08f}, {0.09f, 0.08f}, {0.09f, 0.10f}, {0.09f, 0.10f}};

TEST_F(FinancialReports, LaborTaskAndLeasedProductUnderTheDeliveredLease) {
    save("ledger", {{'L', 0, 60, 4050, 3000, 2000}, {'S', 0, 1, 5012, 4010, 4010, 'y'}}, 2, 1, delivered_lease);
    check("ledger", 13,
          {{"income", income_report_start, income_heading,
            {{0, income("0", "1951", "1500", "320", "131")},
             {2, income("2", "1501", "0", "320", "1181")},
             {3, income("3", "451", "0", "320", "131")},
             {10, income("10", "451", "0", "401", "50")},
             {13, income("13", "0", "0", "0", "0")}}},
           {"balance sheet", asset_report_start, asset_heading,
            {{0, asset("0", "-1000", "451", "4010", "320", "4010")},
             {1, asset("1", "-6010", "902", "4010", "640", "0")},
             {2, asset("2", "-5559", "4952", "4010", "960", "0")},
             {4, asset("4", "-607", "902", "4010", "1600", "0")},
             {10, asset("10", "2099", "902", "4010", "3601", "0")},
             {13, asset("13", "3452", "0", "4010", "4002", "0")}}},
           // Month 0: average 5141 / 2 = 2570, 131 / 2570 = 0.05097, 1951 / 2570 = 0.75914;
           // month 2: (10282 + 13561) / 2 = 11921, 1181 / 11921 = 0.09907, 1501 / 11921 =
           // 0.12591; month 9: (835 + 64) / 2 = 449, 131 / 449 = 0.29176, 451 / 449 = 1.00445;
           // month 10: (64 - 788) / 2 = -362, 50 / -362 = -0.13812, 451 / -362 = -1.24586;
           // month 13: (-2542 - 3444) / 2 = -2993, and 0 / -2993 prints as 0.0000, not -0.0000.
           {"ROI", roi_report_start, roi_heading,
            {{0, roi("0", "131", "2570", "0.0510", "0.7591")},
             {2, roi("2", "1181", "11921", "0.0991", "0.1259")},
             {9, roi("9", "131", "449", "0.2918", "1.0045")},
             {10, roi("10", "50", "-362", "-0.1381", "-1.2459")},
             {13, roi("13", "0", "-2993", "0.0000", "0.0000")}}}});
}

TEST_F(FinancialReports, ReturnAndTurnover) {
    struct Case {
        const char* name;
        job sold;  // a product delivered on day 0
        int ar, ap;
        std::vector<std::string> months;
    } cases[] = {
        // Receivables of 1000 at the end of month 0: average (0 + 1000) / 2 = 500; NIBT
        // 1000 - 950 = 50 gives 50 / 500 = 0.1000 and sales 1000 / 500 = 2.0000. Month 1: paid,
        // the cash 1000 makes the assets -1000 and the average (1000 - 1000) / 2 = 0.
        {"first month", {'S', 0, 1, 1000, 950, 0}, 1, 0,
         {roi("0", "50", "500", "0.1000", "2.0000"), roi("1", "0", "0", "******", "******")}},
        // Paid at once: cash 3, assets 0 - 3 = -3, average -3 / 2 = -1 toward zero (not -2): the
        // NIBT and sales of 3 give 3 / -1 = -3.0000 (not -1.5000).
        {"average toward zero", {'S', 0, 1, 3, 0, 0}, 0, 0, {roi("0", "3", "-1", "-3.0000", "-3.0000")}},
        // Cost and price of 70 paid at once: no assets, the NIBT 70 still shown beside "******".
        {"no average assets", {'S', 0, 1, 70, 0, 70}, 0, 0, {roi("0", "70", "0", "******", "******")}},
    };
    for (const Case& c : cases) {
        save("roi", {c.sold}, c.ar, c.ap, {});
        const std::vector<std::string> lines = report(roi_report_start, "roi");
        ASSERT_EQ(lines.size(), 6 + c.months.size()) << c.name;
        for (std::size_t m = 0; m < c.months.size(); ++m) EXPECT_EQ(lines[6 + m], c.months[m]) << c.name;
    }
}

// A project with no amount in any month, and one that does not load, print their headings.
TEST_F(FinancialReports, NoAmountsGiveTheHeadings) {
    save("empty", {}, 1, 1, {});
    for (const char* project : {"empty", "missing"})
        for (report_start start : {income_report_start, asset_report_start, roi_report_start}) {
            const std::vector<std::string> lines = report(start, project);
            EXPECT_EQ(lines.size(), 6u) << project;
        }
}

// On the screen a page holds 23 lines: the 5 heading lines, the column heading and months 0 to
// 16; the next page repeats the column heading and goes on with month 17. A product sold on
// day 600 and paid at once puts its amounts in month 20, so months 0 to 20 print.
TEST_F(FinancialReports, ScreenPagesOfTwentyThreeLines) {
    save("pages", {{'S', 600, 601, 100, 0, 0}}, 0, 0, {});
    s.dest = DEST_SCREEN;
    struct Case {
        const char* name;
        report_start start;
        const std::string& heading;
        std::string month20;
    } cases[] = {
        {"income", income_report_start, income_heading, income("20", "100", "0", "0", "100")},
        {"balance sheet", asset_report_start, asset_heading, asset("20", "100", "0", "0", "0", "0")},
        // Assets 0 - 100: average (0 - 100) / 2 = -50; 100 / -50 = -2.
        {"ROI", roi_report_start, roi_heading, roi("20", "100", "-50", "-2.0000", "-2.0000")},
    };
    for (const Case& c : cases) {
        rec.screens.clear();
        keys({K_ENTER, K_ENTER, K_ENTER});
        EXPECT_EQ(print_job([&] { return c.start("pages"); }), K_ENTER) << c.name;
        // The screen before the report, then its two pages.
        ASSERT_EQ(rec.screens.size(), 3u) << c.name;
        EXPECT_EQ(rec.text_at(1, 5, 0, 79), c.heading) << c.name;
        EXPECT_EQ(rec.text_at(1, 6, 0, 79).substr(0, 11), "     0     ") << c.name;
        EXPECT_EQ(rec.text_at(1, 22, 0, 79).substr(0, 11), "     16    ") << c.name;
        EXPECT_EQ(rec.text_at(1, 24, 25, 32), "***** Any Key to Continue. *****") << c.name;
        EXPECT_EQ(rec.text_at(2, 0, 0, 79), c.heading) << c.name;
        EXPECT_EQ(rec.text_at(2, 1, 0, 79).substr(0, 11), "     17    ") << c.name;
        EXPECT_EQ(rec.text_at(2, 4, 0, 79), c.month20) << c.name;
        EXPECT_EQ(rec.text_at(2, 5, 0, 79), std::string(79, ' ')) << c.name;
    }
}

// ESC at the first page end stops the report: no second page.
TEST_F(FinancialReports, EscapeStopsAScreenReport) {
    save("pages", {{'S', 600, 601, 100, 0, 0}}, 0, 0, {});
    s.dest = DEST_SCREEN;
    for (report_start start : {income_report_start, asset_report_start, roi_report_start}) {
        rec.screens.clear();
        keys({K_ENTER, K_ESC});
        EXPECT_EQ(print_job([&] { return start("pages"); }), K_ESC);
        EXPECT_EQ(rec.screens.size(), 2u);
    }
}

}  // namespace
}  // namespace qv
