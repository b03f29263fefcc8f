// The hierarchy chart, detail, dollars, hours and loading reports of a saved project, to the
// disk file unless a test says otherwise: the chart's bars by level and its pages, the detail
// report's description lines, the costs and shares of the category tables, planned hours, the
// monthly loading, and a project that does not load.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "reports/output.h"
#include "reports/wbs_reports.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/report_fixture.h"

namespace qv {
namespace {

using test::crlf_lines;
using test::pages_of;

// A report line: 79 blanks with each text at its column.
std::string line_of(std::initializer_list<std::pair<int, std::string_view>> fields) {
    std::string line(79, ' ');
    for (auto [col, text] : fields) line.replace(static_cast<std::size_t>(col), text.size(), text);
    return line;
}

const std::string BLANK_LINE(79, ' ');

using report_start = int (*)(std::string_view);

class WbsReports : public test::DiskReportTest {
protected:
    std::vector<std::vector<std::string>> report(report_start start, const char* project) {
        return pages_of(disk_report(start, project));
    }
};

void costs(int i, int32_t cost, int32_t ncost, int32_t bcost, int32_t price) {
    t[i]->cost = cost;
    t[i]->ncost = ncost;
    t[i]->bcost = bcost;
    t[i]->price = price;
}

void category(int i, const char* cat) { set_text(t[i]->cat, cat); }

void estimate(int i, int slot, int emp, int32_t low, int32_t exp, int32_t high) {
    t[i]->res[slot] = {static_cast<uint8_t>(emp), low, exp, high};
}

// ---- Hierarchy chart

// A task on level L: a double bar with a tee (199) at columns 5, 10, ..., 5L, a bar (196) at
// 5L + 1 and the name behind it. No column heading: the project's name follows the company's.
TEST_F(WbsReports, ChartLineOfEachLevel) {
    test::open_project({{1, 'L', "One"}, {2, 'L', "Two"}, {3, 'L', "Three"}, {4}, {5}, {6}, {7}, {8}, {9, 'L', "Nine"}});
    save("chart");
    auto pages = report(hierarchy_report_start, "chart");
    ASSERT_EQ(pages.size(), 1u);
    const auto& lines = pages[0];
    ASSERT_EQ(lines.size(), 5u + 1 + 9);
    EXPECT_EQ(lines[4], BLANK_LINE);
    EXPECT_EQ(lines[5], line_of({{5, "Test project"}}));
    struct Case {
        std::size_t line;
        std::string start;
    };
    const Case cases[] = {
        {6, "     \xc7\xc4One"},
        {7, "     \xc7    \xc7\xc4Two"},
        {8, "     \xc7    \xc7    \xc7\xc4Three"},
        {14, "     \xc7    \xc7    \xc7    \xc7    \xc7    \xc7    \xc7    \xc7    \xc7\xc4Nine"},
    };
    for (const Case& c : cases) EXPECT_EQ(lines[c.line], line_of({{0, c.start}})) << "line " << c.line;
}

// On the screen a page holds 24 lines: the company heading, the project and 18 tasks, then 24
// tasks a page. A key is asked for before the first page.
TEST_F(WbsReports, ChartPagesOnTheScreen) {
    test::open_project(std::vector<test::taskdef>(50, {1}));
    save("fifty");
    s.dest = DEST_SCREEN;
    keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER});
    EXPECT_EQ(print_job([] { return hierarchy_report_start("fifty"); }), K_ENTER);
    ASSERT_EQ(rec.screens.size(), 4u);
    EXPECT_EQ(rec.text_at(1, 5, 5, 12), "Test project");
    EXPECT_EQ(rec.text_at(1, 6, 7, 6), "Task 1");
    EXPECT_EQ(rec.text_at(1, 23, 7, 7), "Task 18");
    EXPECT_EQ(rec.text_at(1, 24, 25, 32), "***** Any Key to Continue. *****");
    EXPECT_EQ(rec.text_at(2, 0, 7, 7), "Task 19");
    EXPECT_EQ(rec.text_at(2, 23, 7, 7), "Task 42");
    EXPECT_EQ(rec.text_at(3, 0, 7, 7), "Task 43");
    EXPECT_EQ(rec.text_at(3, 7, 7, 7), "Task 50");
    EXPECT_EQ(rec.text_at(3, 8, 0, 79), BLANK_LINE);
}

TEST_F(WbsReports, EscapeStopsTheChartOnTheScreen) {
    test::open_project(std::vector<test::taskdef>(50, {1}));
    save("fifty");
    s.dest = DEST_SCREEN;
    keys({K_ENTER, K_ESC});
    EXPECT_EQ(print_job([] { return hierarchy_report_start("fifty"); }), K_ESC);
    EXPECT_EQ(rec.screens.size(), 2u);
}

// On the printer and the disk the chart is one page, however long, ended by one form feed.
TEST_F(WbsReports, ChartIsOnePageOnPaper) {
    test::open_project(std::vector<test::taskdef>(60, {1}));
    save("sixty");
    auto pages = report(hierarchy_report_start, "sixty");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].size(), 5u + 1 + 60);

    s.dest = DEST_PRINTER;
    EXPECT_EQ(print_job([] { return hierarchy_report_start("sixty"); }), 0);
    ASSERT_EQ(lp->jobs().size(), 1u);
    const std::string job = lp->jobs()[0];
    EXPECT_EQ(std::count(job.begin(), job.end(), '\f'), 1);
    EXPECT_EQ(job.substr(job.size() - 5), "\r\n\n\r\f");
    EXPECT_EQ(crlf_lines(job).size(), 5u + 1 + 60 + 1);
}

// Nothing is printed, not even the company heading.
TEST_F(WbsReports, ChartOfAProjectThatDoesNotLoad) {
    keys({K_ENTER});
    EXPECT_EQ(print_job([] { return hierarchy_report_start("missing"); }), 0);
    EXPECT_EQ(shown("File loading error."), 1);
    EXPECT_FALSE(std::filesystem::exists(REPORT_FILE));
    EXPECT_EQ(p.ntasks, 0);
}

// The other four print their headings and no task lines; the dollars report its two category
// tables, every sum 0.
TEST_F(WbsReports, OtherReportsOfAProjectThatDoesNotLoad) {
    struct Case {
        report_start start;
        std::vector<std::size_t> page_lines;
    };
    const Case cases[] = {
        {detail_report_start, {6}},
        {resources_dollars_report_start, {6, 22, 22}},
        {resources_hours_report_start, {6}},
        {resources_loading_report_start, {5}},
    };
    for (const Case& c : cases) {
        auto pages = report(c.start, "missing");
        std::vector<std::size_t> sizes;
        for (const auto& page : pages) sizes.push_back(page.size());
        EXPECT_EQ(sizes, c.page_lines);
    }
    EXPECT_TRUE(rec.screens.empty()) << "no message";
}

// ---- Task detail

// A description takes a line of its own unless it is empty or starts with a blank; one never
// filled in shows its blank marks.
TEST_F(WbsReports, DetailDescriptionLines) {
    test::open_project({{1, 'L', "Design"}, {1, 'L', "Build"}, {1, 'L', "Test"}, {1, 'L', "Ship"}});
    set_text(t[1]->desc, "Boards and racks");
    set_text(t[2]->desc, "");
    set_text(t[3]->desc, " indented");
    category(1, "hardware");
    t[1]->priority = 7;
    t[1]->milestone = 'y';
    save("detail");
    auto pages = report(detail_report_start, "detail");
    ASSERT_EQ(pages.size(), 1u);
    const auto& lines = pages[0];
    const std::string marks(30, static_cast<char>(BLANK_MARK));
    const std::vector<std::string> expected = {
        line_of({{5, "WBS Number"}, {27, "Name"}, {50, "Category"}, {67, "P"}, {70, "M"}, {72, "Chrg"}}),
        line_of({{27, "Test project"}, {50, "system"}, {67, "50"}, {70, "y"}, {72, "0"}}),
        line_of({{32, "--"}, {34, marks}}),
        line_of({{5, "0."}, {27, "Design"}, {50, "hardware"}, {67, "7 "}, {70, "y"}, {72, "1"}}),
        line_of({{32, "--"}, {34, "Boards and racks"}}),
        line_of({{5, "1."}, {27, "Build"}, {50, std::string(15, static_cast<char>(BLANK_MARK))}, {67, "50"}, {70, "n"}, {72, "2"}}),
        line_of({{5, "2."}, {27, "Test"}, {50, std::string(15, static_cast<char>(BLANK_MARK))}, {67, "50"}, {70, "n"}, {72, "3"}}),
        line_of({{5, "3."}, {27, "Ship"}, {50, std::string(15, static_cast<char>(BLANK_MARK))}, {67, "50"}, {70, "n"}, {72, "4"}}),
        line_of({{32, "--"}, {34, marks}}),
    };
    ASSERT_EQ(lines.size(), 5u + expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(lines[5 + n], expected[n]) << "line " << 5 + n;
}

// A page ends once counter + 1 reaches 50 after a task; the column heading starts the next.
// The project's two lines and then one line a task: 41 tasks fill page 1 to 49 lines.
TEST_F(WbsReports, DetailPageRule) {
    test::open_project(std::vector<test::taskdef>(60, {1}));
    for (int i = 1; i <= 60; ++i) set_text(t[i]->desc, "");
    save("sixty");
    auto pages = report(detail_report_start, "sixty");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 49u);
    EXPECT_EQ(pages[0][48].substr(27, 7), "Task 41");
    EXPECT_EQ(pages[1][0].substr(0, 15), "     WBS Number");
    EXPECT_EQ(pages[1][1].substr(27, 7), "Task 42");
    EXPECT_EQ(pages[1].size(), 1u + 19);
}

// ---- Dollars report

// A task's four lines: its figures grouped by thousands, its WBS number, its charges with what
// is left and the predicted cost to complete, which needs a percent complete and labor.
TEST_F(WbsReports, DollarsTaskLines) {
    test::open_project({{1, 'L', "Racks"}, {1, 'L', "Cabling"}, {1, 'S', "Servers"}});
    costs(1, 1000, 1000, 1500, 1875);
    t[1]->dcharged = 1200;
    t[1]->pct = 50;
    costs(2, 1000, 1000, 1500, 1875);
    t[2]->dcharged = 1200;
    costs(3, 1234567, 1234567, 2000000, 2500000);
    t[3]->dcharged = 34567;
    t[3]->pct = 50;
    save("dollars");
    auto pages = report(resources_dollars_report_start, "dollars");
    ASSERT_EQ(pages.size(), 3u);
    const auto& lines = pages[0];
    ASSERT_EQ(lines.size(), 6u + 4 * 4);
    EXPECT_EQ(lines[5], line_of({{5, "#"}, {10, "Name"}, {31, "Cost"}, {43, "Pcost"}, {55, "Bcost"}, {67, "Price"}}));
    EXPECT_EQ(lines[6], line_of({{5, "0   "}, {10, "Test project"}, {31, "0"}, {43, "0"}, {55, "0"}, {67, "0"}}));
    EXPECT_EQ(lines[7], BLANK_LINE) << "the project has no WBS number";
    EXPECT_EQ(lines[10], line_of({{5, "1   "}, {10, "Racks"}, {31, "1,000"}, {43, "1,000"}, {55, "1,500"}, {67, "1,875"}}));
    EXPECT_EQ(lines[11], line_of({{5, "0."}}));
    EXPECT_EQ(lines[12], line_of({{15, "Charged:"}, {24, "1,200"}, {36, "Avail:"}, {43, "-200     "},
                                  {55, "Prd to cmp:"}, {67, "1,200"}}));
    EXPECT_EQ(lines[13], BLANK_LINE);
    EXPECT_EQ(lines[16], line_of({{15, "Charged:"}, {24, "1,200"}, {36, "Avail:"}, {43, "-200     "},
                                  {55, "Prd to cmp:"}, {67, "*********"}}))
        << "no percent complete";
    EXPECT_EQ(lines[18], line_of({{5, "3   "}, {10, "Servers"}, {31, "1,234,567"}, {43, "1,234,567"},
                                  {55, "2,000,000"}, {67, "2,500,000"}}));
    EXPECT_EQ(lines[20], line_of({{15, "Charged:"}, {24, "34,567"}, {36, "Avail:"}, {43, "1,200,000"},
                                  {55, "Prd to cmp:"}, {67, "*********"}}))
        << "a standard product";
}

// The largest amounts run past the line's end at column 67: cut there, the line still 79
// characters.
TEST_F(WbsReports, DollarsFigureTooWideIsCutAtTheLineEnd) {
    test::open_project({{1, 'L', "Racks"}});
    costs(1, 0, 0, 0, 2147483647);
    t[1]->dcharged = 2147483647;
    t[1]->pct = 1;
    save("wide");
    auto pages = report(resources_dollars_report_start, "wide");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0][10].substr(55), "0           2,147,483,64");
    // 2147483647 / 0.01 - 2147483647, grouped: 212,600,881,053.
    EXPECT_EQ(pages[0][12].substr(55), "Prd to cmp: 212,600,881,");
}

// A page ends after the group that leaves counter + 5 above 50: ten tasks under the company
// heading (46 lines), twelve under the column heading (49 lines).
TEST_F(WbsReports, DollarsPageRule) {
    test::open_project(std::vector<test::taskdef>(24, {1}));
    save("groups");
    auto pages = report(resources_dollars_report_start, "groups");
    ASSERT_EQ(pages.size(), 3u + 2);
    EXPECT_EQ(pages[0].size(), 6u + 4 * 10);
    EXPECT_EQ(pages[1].size(), 1u + 4 * 12);
    EXPECT_EQ(pages[1][1].substr(5, 16), "10   Task 10    ");
    EXPECT_EQ(pages[2].size(), 1u + 4 * 3);
}

// The first table shares each level-1 category's cost of the table's total, in whole percent,
// with no 32-bit overflow of cost x 100 for large costs; a total of 0 divides as 1.
TEST_F(WbsReports, CategoryShares) {
    struct Case {
        int32_t hardware, software;
        const char *hardware_cost, *software_cost;
    };
    const Case cases[] = {
        {1000, 3000, "1000      /(25)", "3000      /(75)"},
        {30000000, 90000000, "30000000  /(25)", "90000000  /(75)"},
        {0, 0, "0         /(0)", "0         /(0)"},
    };
    for (const Case& c : cases) {
        test::open_project({{1, 'L', "Racks"}, {1, 'L', "Programs"}, {1, 'S', "Servers"}, {2, 'L', "Cabling"}});
        category(1, "hardware");
        costs(1, c.hardware, 0, 0, 0);
        category(2, "software");
        costs(2, c.software, 0, 0, 0);
        category(3, "hardware");
        costs(3, 5000, 0, 0, 0);  // a standard product: not in the tables
        category(4, "hardware");
        costs(4, 7000, 0, 0, 0);  // level 2: its parent's figures hold it
        save("shares");
        auto pages = report(resources_dollars_report_start, "shares");
        ASSERT_EQ(pages.size(), 3u);
        const auto& table = pages[1];
        ASSERT_EQ(table.size(), 1u + 7 * 3);
        EXPECT_EQ(table[0], line_of({{5, "Category"}, {22, "Cost(%)"}, {40, "Pcost"}, {52, "Bcost"}, {64, "Price"}}));
        EXPECT_EQ(table[1], line_of({{5, "Hardware"}, {22, c.hardware_cost}, {40, "0"}, {52, "0"}, {64, "0"}}));
        EXPECT_EQ(table[4].substr(0, 30), line_of({{5, "Installation"}, {22, "0"}}).substr(0, 30));
        EXPECT_EQ(table[19], line_of({{5, "Software"}, {22, c.software_cost}, {40, "0"}, {52, "0"}, {64, "0"}}));
        EXPECT_EQ(table[21], BLANK_LINE);
    }
}

// The spent, available and predicted sums: a task half done with 1200 charged is predicted
// to need 1200 more; one without a percent complete counts what is available, or 0 when it
// has been charged more than its crashed cost.
TEST_F(WbsReports, CategoryChargesAndPrediction) {
    test::open_project({{1, 'L', "Racks"}, {1, 'L', "Wiring"}, {1, 'L', "Courses"}});
    category(1, "hardware");
    costs(1, 1000, 1000, 0, 0);
    t[1]->dcharged = 1200;
    t[1]->pct = 50;
    category(2, "hardware");
    costs(2, 1000, 1000, 0, 0);
    t[2]->dcharged = 1200;
    category(3, "training");
    costs(3, 1000, 1500, 0, 0);
    t[3]->dcharged = 500;
    save("charges");
    auto pages = report(resources_dollars_report_start, "charges");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1][1], line_of({{5, "Hardware"}, {22, "2000      /(66)"}, {40, "2000"}, {52, "0"}, {64, "0"}}));
    EXPECT_EQ(pages[1][2], line_of({{10, "Spent: 2400"}, {27, "Avail: -400"}, {45, "Pred to Cmp: 1200"}}));
    EXPECT_EQ(pages[1][8], line_of({{10, "Spent: 500"}, {27, "Avail: 1000"}, {45, "Pred to Cmp: 1000"}}));
}

// The second table counts the topmost task of each software-phase branch, with its own
// figures: a "code" task with two "code" sub-tasks counts once; its sibling after the branch
// still counts.
TEST_F(WbsReports, SoftwarePhaseCountedOnce) {
    test::open_project({{1, 'L', "Programs"}, {2, 'L', "Coding"}, {3, 'L', "Parser"}, {3, 'L', "Printer"},
                        {2, 'L', "Tests"}});
    category(1, "software");
    costs(1, 4000, 4000, 0, 0);
    category(2, "code");
    costs(2, 1000, 1000, 0, 0);
    t[2]->dcharged = 100;
    category(3, "code");
    costs(3, 400, 400, 0, 0);
    category(4, "code");
    costs(4, 600, 600, 0, 0);
    category(5, "unit testing");
    costs(5, 3000, 3000, 0, 0);
    save("phases");
    auto pages = report(resources_dollars_report_start, "phases");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1][19], line_of({{5, "Software"}, {22, "4000      /(100)"}, {40, "4000"}, {52, "0"}, {64, "0"}}));
    const auto& table = pages[2];
    ASSERT_EQ(table.size(), 1u + 7 * 3);
    EXPECT_EQ(table[1].substr(0, 22), line_of({{5, "System Design"}}).substr(0, 22));
    EXPECT_EQ(table[7], line_of({{5, "Code"}, {22, "1000      /(25)"}, {40, "1000"}, {52, "0"}, {64, "0"}}));
    EXPECT_EQ(table[8], line_of({{10, "Spent: 100"}, {27, "Avail: 900"}, {45, "Pred to Cmp: 900"}}));
    EXPECT_EQ(table[10], line_of({{5, "Unit Testing"}, {22, "3000      /(75)"}, {40, "3000"}, {52, "0"}, {64, "0"}}));
}

// ---- Hours report

// A leaf plans the means of its slots, with a line for each employee whose mean is not 0; a
// task with sub-tasks plans what its first slot holds of theirs. Standard products are left
// out. Hours are held in tenths.
TEST_F(WbsReports, HoursPlannedAndEmployeeLines) {
    test::open_project({{1, 'L', "Design"}, {2, 'L', "Drawings"}, {1, 'S', "Servers"}});
    set_text(sp.employees[3].ename, "Ada Lovelace");
    estimate(0, 0, 0, 10, 20, 30);
    estimate(1, 0, 0, 10, 20, 30);
    estimate(2, 1, 3, 10, 20, 30);
    t[2]->hworked = 125;
    t[2]->hbilled = 55;
    save("hours");
    auto pages = report(resources_hours_report_start, "hours");
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<std::string> expected = {
        line_of({{5, "#"}, {10, "Name"}, {31, "Hours Planned"}, {45, "Worked"}, {52, "Billed"}, {59, "Remaining"}}),
        line_of({{5, "0   "}, {10, "Test project"}, {37, "20"}, {45, "0"}, {52, "0"}, {59, "20"}}),
        BLANK_LINE,
        line_of({{5, "1   "}, {10, "Design"}, {37, "20"}, {45, "0"}, {52, "0"}, {59, "20"}}),
        BLANK_LINE,
        line_of({{5, "2   "}, {10, "Drawings"}, {37, "20"}, {45, "12"}, {52, "5"}, {59, "15"}}),
        line_of({{15, "Ada Lovelace"}, {37, "20"}}),
        BLANK_LINE,
    };
    const auto& lines = pages[0];
    ASSERT_EQ(lines.size(), 5u + expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(lines[5 + n], expected[n]) << "line " << 5 + n;
}

// ---- Loading report

// 160 hours for employee 3 over days 0 to 44 are one person-month of a 40-hour week: 30 / 45
// of it in month 0, 15 / 45 in month 1. A week of 0 hours counts as 40.
TEST_F(WbsReports, LoadingByMonth) {
    struct Case {
        int hpw;
        const char *month0, *month1;
    };
    const Case cases[] = {{40, "0.7 ", "0.3 "}, {0, "0.7 ", "0.3 "}, {20, "1.3 ", "0.7 "}};
    for (const Case& c : cases) {
        test::open_project({{1, 'L', "Design"}});
        p.hpw = static_cast<uint8_t>(c.hpw);
        set_text(sp.employees[3].ename, "Ada Lovelace");
        t[1]->sdate = 0;
        t[1]->edate = 45;
        t[1]->dur = 45;
        estimate(1, 2, 3, 160, 160, 160);
        save("loading");
        auto pages = report(resources_loading_report_start, "loading");
        ASSERT_EQ(pages.size(), 1u);
        const auto& lines = pages[0];
        ASSERT_EQ(lines.size(), 5u + 3) << "employee 0 of the other slots is never reported";
        EXPECT_EQ(lines[5], line_of({{5, "Employee:"}, {15, "(#3) Ada Lovelace"}}));
        std::string months = line_of({{5, "1)"}, {10, c.month0}, {15, c.month1}});
        for (int m = 2; m < 12; ++m) months.replace(10 + 5 * m, 4, "0.0 ");
        EXPECT_EQ(lines[6], months) << "hpw " << c.hpw;
        EXPECT_EQ(lines[7], BLANK_LINE);
    }
}

// A row for every twelve months up to the last with a load; a task without a duration loads
// nothing; employees in increasing order, each named once.
TEST_F(WbsReports, LoadingRowsAndEmployees) {
    test::open_project({{1, 'L', "Design"}, {1, 'L', "Build"}, {1, 'L', "Idle"}});
    set_text(sp.employees[4].ename, "Grace Hopper");
    set_text(sp.employees[5].ename, "Alan Turing");
    t[1]->sdate = 0;
    t[1]->edate = 400;
    t[1]->dur = 400;
    estimate(1, 0, 5, 400, 400, 400);  // 2.5 person-months over 400 days
    t[2]->sdate = 390;
    t[2]->edate = 400;
    t[2]->dur = 10;
    estimate(2, 0, 5, 160, 160, 160);  // 1 person-month in month 13
    t[3]->dur = 0;
    estimate(3, 1, 4, 160, 160, 160);
    save("rows");
    auto pages = report(resources_loading_report_start, "rows");
    ASSERT_EQ(pages.size(), 1u);
    const auto& lines = pages[0];
    ASSERT_EQ(lines.size(), 5u + 3 + 5);
    EXPECT_EQ(lines[5].substr(15, 17), "(#4) Grace Hopper");
    EXPECT_EQ(lines[6].substr(5, 10), "1)   0.0  ");
    EXPECT_EQ(lines[8].substr(15, 16), "(#5) Alan Turing");
    // 30 days of 2.5 / 400 a day: 0.1875.
    EXPECT_EQ(lines[9].substr(5, 65), "1)   0.2  0.2  0.2  0.2  0.2  0.2  0.2  0.2  0.2  0.2  0.2  0.2  ");
    EXPECT_EQ(lines[10], BLANK_LINE);
    // Month 12 is whole, month 13 has ten days of it and all of "Build": 0.0625 + 1.
    EXPECT_EQ(lines[11].substr(5, 25), "13)  0.2  1.1  0.0  0.0  ");
    EXPECT_EQ(lines[12], BLANK_LINE);
}

// On the screen a long loading ends its page above the prompt row and goes on on the next.
TEST_F(WbsReports, LoadingOnTheScreenStaysAboveThePrompt) {
    test::open_project({{1, 'L', "Design"}});
    t[1]->sdate = 0;
    t[1]->edate = 3600;
    t[1]->dur = 3600;
    estimate(1, 0, 3, 160, 160, 160);
    save("decade");
    s.dest = DEST_SCREEN;
    keys({K_ENTER, K_ENTER, K_ENTER});
    EXPECT_EQ(print_job([] { return resources_loading_report_start("decade"); }), K_ENTER);
    ASSERT_EQ(rec.screens.size(), 3u);
    EXPECT_EQ(rec.text_at(1, 5, 5, 9), "Employee:");
    EXPECT_EQ(rec.text_at(1, 22, 5, 4), "97) ");
    EXPECT_EQ(rec.text_at(1, 24, 25, 32), "***** Any Key to Continue. *****");
    EXPECT_EQ(rec.text_at(2, 0, 5, 4), "109)");
}

// On the disk a long loading ends its page too, where the next row and its blank line would
// pass 50 lines: eleven employees of one row take the page to 38 lines, the twelfth's line and
// five of its ten rows to 49, and its other five rows (months 61 on) start the next page.
TEST_F(WbsReports, LoadingPagesOfFiftyLinesOnTheDisk) {
    test::open_project(std::vector<test::taskdef>(12, {1}));
    for (int i = 1; i <= 12; ++i) {
        t[i]->sdate = 0;
        t[i]->edate = t[i]->dur = i < 12 ? 30 : 3600;
        estimate(i, 0, i, 160, 160, 160);
    }
    save("decade");
    auto pages = report(resources_loading_report_start, "decade");
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].size(), 49u);
    EXPECT_EQ(pages[0][38].substr(5, 9), "Employee:");
    EXPECT_EQ(pages[0][47].substr(5, 4), "49) ");
    ASSERT_EQ(pages[1].size(), 10u);
    EXPECT_EQ(pages[1][0].substr(5, 4), "61) ");
    EXPECT_EQ(pages[1][8].substr(5, 4), "109)");
}

}  // namespace
}  // namespace qv
