// The pages the reports share: a report whose lines fill its last page exactly ends with that
// page, on the disk for every report that pages there and on the screen, with no page of
// column headings alone behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/globals.h"
#include "model/text.h"
#include "reports/output.h"
#include "reports/report_table.h"
#include "reports/wbs_reports.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/report_fixture.h"

namespace qv {
namespace {

// Task 0 and n level-1 labor tasks.
void tasks(int n) { test::open_project(std::vector<test::taskdef>(static_cast<std::size_t>(n), {1})); }

// Each task's line of the detail report alone: no descriptions.
void no_descriptions(int n) {
    tasks(n);
    for (int i = 0; i <= n; ++i) set_text(t[i]->desc, "");
}

// Employees 1 to 12, each loading one task of month 0: a group of three lines each.
void twelve_employees() {
    tasks(12);
    for (int i = 1; i <= 12; ++i) {
        t[i]->sdate = 0, t[i]->edate = 30, t[i]->dur = 30;
        t[i]->res[0] = {static_cast<uint8_t>(i), 160, 160, 160};
    }
}

// One product sold on day 1290, in month 43, paid at once: months 0 to 43 each get a line.
void sale_in_month_43() {
    test::open_project({{1, 'S'}});
    task& k = *t[1];
    k.lease = 'n';
    k.sdate = 1290, k.edate = 1291, k.dur = 1;
    k.price = 1000, k.bcost = 500, k.cost = k.ncost = 400;
    sp.ardelay = sp.apdelay = 0;
}

class Paging : public test::DiskReportTest {};

// Each project is sized so that its last task's (or month's) lines end the first page by the
// report's own page rule, 50 lines on the disk: the report ends there. The dollars report's
// two category tables still stand on pages of their own.
TEST_F(Paging, ReportThatFillsItsLastPageEndsThere) {
    struct Case {
        const char* report;
        void (*fill)();
        std::vector<std::size_t> pages;  // the lines of each page
    };
    const Case cases[] = {
        // 5 heading lines, the column heading, 43 one-line tasks: counter + 1 reaches 50.
        {"detail_report", [] { no_descriptions(42); }, {49}},
        // 6 + 10 groups of 4 lines: 46 + 5 exceeds 50. Then the two tables of 1 + 7 x 3 lines.
        {"resources_dollars_report", [] { tasks(9); }, {46, 22, 22}},
        // 6 + 20 tasks of a line and a blank line (no estimates): 46 + 6 exceeds 50.
        {"resources_hours_report", [] { tasks(19); }, {46}},
        // No column heading: 5 + 12 employees of 3 lines: 41 + 10 exceeds 50.
        {"resources_loading_report", twelve_employees, {41}},
        // 6 + 37 tasks without links: 43 + 8 exceeds 50.
        {"dep_def_report", [] { tasks(36); }, {43}},
        // 6 + 44 tasks: the counter reaches 50.
        {"risk_report", [] { tasks(43); }, {50}},
        {"task_schedule_report", [] { tasks(43); }, {50}},
        // 5 + the chart's 3 heading lines + 42 tasks.
        {"gantt_schedule_report", [] { tasks(41); }, {50}},
        // 6 + months 0 to 43.
        {"income_report", sale_in_month_43, {50}},
        {"asset_report", sale_in_month_43, {50}},
        {"roi_report", sale_in_month_43, {50}},
    };
    for (const Case& c : cases) {
        c.fill();
        save("fill");
        const report_entry* r = report_named(c.report);
        ASSERT_NE(r, nullptr) << c.report;
        std::vector<std::size_t> pages;
        for (const auto& page : test::pages_of(disk_report(r->start, "fill"))) pages.push_back(page.size());
        EXPECT_EQ(pages, c.pages) << c.report;
    }
}

// On the screen the hierarchy chart's page holds 24 lines: the company heading, the project's
// line and 18 tasks fill the first. Its page end is the last key asked for, and the report
// gives that key.
TEST_F(Paging, ScreenPageThatFillsEndsTheReport) {
    tasks(18);
    save("fill");
    s.dest = DEST_SCREEN;
    keys({K_ENTER, K_SPACE, K_ENTER});
    EXPECT_EQ(print_job([] { return hierarchy_report_start("fill"); }), K_SPACE);
    ASSERT_EQ(rec.screens.size(), 2u) << "the key before the first page and the page's end";
    EXPECT_EQ(rec.text_at(1, 23, 7, 7), "Task 18");
    EXPECT_EQ(rec.text_at(1, 24, 25, 32), "***** Any Key to Continue. *****");
}

}  // namespace
}  // namespace qv
