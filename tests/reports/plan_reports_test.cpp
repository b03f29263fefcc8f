// The dependency, risk, task schedule and Gantt reports of a saved project, to the disk file:
// the line of each task and link, the page rules, the project row first, the dates from the
// project's start, the Gantt chart at the saved window and scale, and a project that does not
// load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/calendar.h"
#include "model/globals.h"
#include "plan/gantt.h"
#include "reports/output.h"
#include "reports/plan_reports.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/report_fixture.h"
#include "wbs/outline_view.h"

namespace qv {
namespace {

using test::at_col;
using test::crlf_lines;
using test::pages_of;

class PlanReports : public test::DiskReportTest {
protected:
    std::vector<std::vector<std::string>> report(int (*start)(std::string_view), const char* project) {
        return pages_of(disk_report(start, project));
    }
};

void link(int task, int slot, int pred, int rigid, int dpct) {
    linkslot& l = t[task]->dep[slot];
    l.predchrg = t[pred]->chrg;
    l.pred = static_cast<int16_t>(pred);
    l.rigid = static_cast<uint8_t>(rigid);
    l.dpct = static_cast<uint8_t>(dpct);
}

// The task's line, then one line per link in slot order, the empty slots between skipped.
TEST_F(PlanReports, DependencyLines) {
    test::open_project({{1, 'L', "Design"}, {1, 'L', "Build"}, {1, 'L', "Test"}});
    link(3, 0, 1, 9, 100);
    link(3, 2, 2, 4, 50);
    link(3, 5, 1, 1, 5);
    const std::string wbs(text_of(t[3]->wbs));
    save("deps");
    auto pages = report(dep_def_report_start, "deps");
    ASSERT_EQ(pages.size(), 1u);
    const auto& lines = pages[0];
    ASSERT_EQ(lines.size(), 6u + 4 + 3);
    EXPECT_EQ(lines[5], at_col(4, "WBS Number").replace(25, 4, "Name").replace(55, 4, "Task").replace(60, 1, "R").replace(65, 1, "%"));
    EXPECT_EQ(lines[6], at_col(25, "Test project")) << "the project row, without a WBS number";
    EXPECT_EQ(lines[9], at_col(4, wbs).replace(25, 4, "Test"));
    EXPECT_EQ(lines[10], at_col(30, "Design").replace(55, 4, "1   ").replace(60, 1, "9").replace(65, 3, "100"));
    EXPECT_EQ(lines[11], at_col(30, "Build").replace(55, 4, "2   ").replace(60, 1, "4").replace(65, 2, "50"));
    EXPECT_EQ(lines[12], at_col(30, "Design").replace(55, 4, "1   ").replace(60, 1, "1").replace(65, 2, "5 "));
}

// A page ends after the group that leaves counter + 8 above 50, links or none: 37 tasks under
// the company heading (43 lines), then 42 under the column heading, then the rest.
TEST_F(PlanReports, DependencyPageRule) {
    test::open_project(std::vector<test::taskdef>(100, {1}));
    link(80, 0, 1, 9, 100);
    save("long");
    auto pages = report(dep_def_report_start, "long");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].size(), 43u);
    EXPECT_EQ(pages[1].size(), 43u);
    EXPECT_EQ(pages[1][0].substr(0, 14), "    WBS Number");
    EXPECT_EQ(pages[1][1].substr(25, 7), "Task 37") << "task 37 opens page 2";
    // Tasks 79 to 100 and the link of task 80.
    EXPECT_EQ(pages[2].size(), 1u + 22 + 1);
}

// The project row first; the ratings in their order, "CR" the cost/schedule risk and "TOT"
// the cumulative one.
TEST_F(PlanReports, RiskLines) {
    test::open_project({{1, 'L', "Design"}});
    uint8_t* ratings = &t[0]->nlof;
    for (int i = 0; i < 8; ++i) ratings[i] = static_cast<uint8_t>(11 + i);
    const std::string wbs(text_of(t[1]->wbs));
    save("risky");
    auto pages = report(risk_report_start, "risky");
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 8u);
    EXPECT_EQ(pages[0][5], "    WBS Number           Name                 NLF NCF NR  TLF TCF TR  CR  TOT  ");
    EXPECT_EQ(pages[0][6], "                         Test project         11  12  13  14  15  16  17  18   ");
    EXPECT_EQ(pages[0][7], at_col(4, wbs).replace(25, 6, "Design").replace(46, 31, "1   1   1   50  50  50  50  50 "));
}

TEST_F(PlanReports, RiskPagesEndAtFiftyLines) {
    test::open_project(std::vector<test::taskdef>(60, {1}));
    save("sixty");
    auto pages = report(risk_report_start, "sixty");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 50u);
    EXPECT_EQ(pages[1].size(), 1u + 61 - 44);
}

// Days count from the project start: from 1 March, day 0 is 1 March and day 10 is 11 March.
// A day before the calendar's first shows no date, and no message.
TEST_F(PlanReports, ScheduleDates) {
    test::open_project({{1, 'L', "Design"}, {1, 'L', "Early"}});
    p.start = dton(1, 3, 1990);
    t[1]->sdate = 0;
    t[1]->edate = 10;
    t[1]->dur = 10;
    t[2]->sdate = -32768;
    const std::string wbs(text_of(t[1]->wbs));
    save("dates");
    auto pages = report(task_schedule_report_start, "dates");
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 9u);
    EXPECT_EQ(pages[0][5], at_col(5, "WBS Number").replace(27, 4, "Name").replace(50, 6, "S-Date").replace(62, 6, "E-Date").replace(72, 3, "Dur"));
    EXPECT_EQ(pages[0][7], at_col(5, wbs).replace(27, 6, "Design").replace(50, 8, "03/01/90").replace(62, 8, "03/11/90").replace(72, 3, "10 "));
    EXPECT_EQ(pages[0][8].substr(50, 8), "        ");
    EXPECT_EQ(pages[0][8].substr(62, 8), "03/02/90");
    EXPECT_TRUE(rec.screens.empty());
}

// The scale saved with the project, whatever the one in memory was.
TEST_F(PlanReports, GanttHeadingAtTheSavedScale) {
    test::open_project({{1, 'L', "Design"}});
    d.gscale = 30;
    d.gend = 8 * 30;
    d.gdays = 6;
    save("chart");
    d.gscale = 7;
    auto pages = report(gantt_schedule_report_start, "chart");
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_GE(pages[0].size(), 8u);
    EXPECT_EQ(pages[0][6].substr(33, 5), "MONTH");
    EXPECT_EQ(pages[0][6].substr(8, 4), "NAME");
}

// The chart at the window saved with the project: the period names in the heading, and each
// task's row as the schedule screen shows it, its bar from the Gantt view (registered as the
// program's start-up does), its dependency mark in the type column; the heading again on
// every page.
TEST_F(PlanReports, GanttChartAtTheSavedWindow) {
    set_gantt_text(gengantt);
    std::vector<test::taskdef> tasks = {{1, 'L', "Design"}, {2, 'L', "Draw"}, {1, 'S', "Cable"}};
    tasks.resize(60, {1, 'L', "Spare"});
    test::open_project(tasks);
    p.start = dton(1, 1, 1990);
    auto days = [](int i, int sdate, int edate) {
        t[i]->sdate = static_cast<int16_t>(sdate);
        t[i]->edate = static_cast<int16_t>(edate);
        t[i]->dur = static_cast<int16_t>(edate - sdate);
    };
    days(1, 0, 60);
    days(2, 30, 90);
    days(3, 45, 45);
    link(3, 0, 1, 9, 100);  // Cable is due before Design ends
    d.gscale = 30;
    d.gdays = 6;
    d.gstart = 30;
    d.gend = 270;
    save("chart");
    d.gscale = 7;
    d.gstart = 0;
    auto pages = report(gantt_schedule_report_start, "chart");
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].size(), 50u) << "5 heading lines, 3 of the chart's heading and 42 tasks";
    ASSERT_EQ(pages[1].size(), 3u + 19) << "the chart's heading again and the other 19 tasks";
    const std::string periods = "FEB :MAR :APR :MAY :JUN :JUL :AUG :SEP \xb3";  // Feb 15, Mar 17, ...
    EXPECT_EQ(pages[0][6].substr(39, 40), periods);
    EXPECT_EQ(pages[0][6].substr(33, 5), "MONTH");
    EXPECT_EQ(pages[1][1], pages[0][6]);
    // "|n   |T|name ... |bar", the bars before each column.
    auto row = [](const char* n, char type, const char* name, std::string bar) {
        std::string line = at_col(1, n).replace(6, 1, 1, type).replace(8, std::string(name).size(), name);
        for (int col : {0, 5, 7, 38}) line[col] = '\xb3';
        return line.replace(39, 40, bar);
    };
    std::string empty = std::string("    :    :    :    :    :    :    :    ") + "\xb3";
    EXPECT_EQ(pages[0][8], row("0", 'P', "Test project", empty));
    EXPECT_EQ(pages[0][9], row("1", 'L', " Design", std::string(empty).replace(0, 5, 5, '\xdf'))) << "to day 60";
    EXPECT_EQ(pages[0][10], row("2", 'L', "  Draw", std::string(empty).replace(0, 10, 10, '\xf0'))) << "to day 90";
    EXPECT_EQ(pages[0][11], row("3", '\xaf', " Cable", std::string(empty).replace(2, 1, "*"))) << "day 45";
    EXPECT_EQ(pages[1][3].substr(0, 6), "\xb3" "42  \xb3");
}

TEST_F(PlanReports, ProjectThatDoesNotLoadGivesTheHeadings) {
    for (auto start : {dep_def_report_start, risk_report_start, task_schedule_report_start}) {
        std::filesystem::remove(REPORT_FILE);
        auto pages = report(start, "missing");
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].size(), 6u);
    }
    EXPECT_EQ(p.ntasks, 0);
    EXPECT_TRUE(rec.screens.empty());
}

// On the screen ESC at a page end stops the report at once.
TEST_F(PlanReports, EscapeStopsAScreenReport) {
    test::open_project(std::vector<test::taskdef>(30, {1}));
    save("thirty");
    s.dest = DEST_SCREEN;
    keys({K_ENTER, K_ESC});
    EXPECT_EQ(print_job([] { return risk_report_start("thirty"); }), K_ESC);
    EXPECT_EQ(rec.screens.size(), 2u);
}

}  // namespace
}  // namespace qv
