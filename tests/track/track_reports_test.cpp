// The tracking reports on the disk file, the screen and the printer: the groups with their
// totals lines, the pages (one line longer for the supplier report on the screen), the stores
// left sorted, the lists of the table entries in use, and the commands that run them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "main/startup.h"
#include "model/globals.h"
#include "model/stores.h"
#include "model/text.h"
#include "reports/output.h"
#include "screen/keys.h"
#include "support/entries.h"
#include "support/report_fixture.h"
#include "track/track_reports.h"

namespace qv {
namespace {

using test::at_col;
using test::expense;
using test::file_bytes;
using test::timesheet;

// A report line of texts at their columns.
std::string line(std::initializer_list<field> fields) {
    std::string out(79, ' ');
    for (const field& f : fields)
        out.replace(static_cast<std::size_t>(f.col), f.text.size(), f.text);
    return out;
}
const std::string blank(79, ' ');

std::string hours_total(const char* worked, const char* billed) {
    return line({{20, "Total Worked: "}, {34, worked}, {45, "Total Billed: "}, {59, billed}});
}
std::string dollar_total(const char* amount) {
    return line({{20, "Total Billed: "}, {34, amount}});
}

class TrackReports : public test::ReportTest {
  protected:
    void SetUp() override {
        ReportTest::SetUp();
        free_timesheets();
        free_expenses();
        s.dest = DEST_DISK;
    }
    // The lines of report.asc after the company heading, the last page's form feed checked and
    // dropped.
    static std::vector<std::string> body() {
        auto lines = test::crlf_lines(file_bytes(REPORT_FILE));
        EXPECT_EQ(lines.back(), "\f") << "the report ends with a page end";
        lines.pop_back();
        return lines.size() < 5 ? lines : std::vector<std::string>(lines.begin() + 5, lines.end());
    }
};

const std::string employee_heading = line(
    {{5, "Emp"}, {10, "Name"}, {35, "Project"}, {45, "Charge"}, {53, "Worked"}, {61, "Billed"}});
const std::string expense_heading =
    line({{5, "Sup"}, {10, "Name"}, {35, "Project"}, {45, "Charge"}, {52, "Billed"}});

// Employees 7, 3 and 7: the entry of employee 3 and its totals, a blank line, both entries of
// employee 7 (12.5 and 7.5 hours worked: 20.0) and their totals.
TEST_F(TrackReports, EmployeeGroupsWithTheirTotals) {
    ts[0] = timesheet(7, "ALPHA", 1, 125, 100);
    ts[1] = timesheet(3, "BETA", 12, 40, 35);
    ts[2] = timesheet(7, "ALPHA", 3, 75, 50);
    employee_timesheet_report();
    auto lines = body();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], employee_heading);
    EXPECT_EQ(
        lines[1],
        line({{5, "3"}, {10, "Engineer"}, {35, "BETA"}, {45, "12"}, {53, "4.0"}, {61, "3.5"}}));
    EXPECT_EQ(lines[2], hours_total("4.0", "3.5"));
    EXPECT_EQ(lines[3], blank);
    // Entries of one employee may come in either order.
    std::vector<std::string> sevens(lines.begin() + 4, lines.begin() + 6);
    std::vector<std::string> expected = {
        line({{5, "7"},
              {10, "Administrator"},
              {35, "ALPHA"},
              {45, "1"},
              {53, "12.5"},
              {61, "10.0"}}),
        line(
            {{5, "7"}, {10, "Administrator"}, {35, "ALPHA"}, {45, "3"}, {53, "7.5"}, {61, "5.0"}})};
    EXPECT_TRUE(std::is_permutation(sevens.begin(), sevens.end(), expected.begin())) << sevens[0];
    EXPECT_EQ(lines[6], hours_total("20.0", "15.0"));
    EXPECT_EQ(lines[7], blank);
}

// Groups by name, byte by byte; names above "}" are still listed, and the store is left in that
// order with the free entries last.
TEST_F(TrackReports, ProjectGroupsAndTheOrderLeftInMemory) {
    ts[0] = timesheet(1, "BETA", 1, 10, 10);
    ts[3] = timesheet(2, "~LAB", 2, 20, 0);
    ts[4] = timesheet(3, "ALPHA", 3, 30, 0);
    ts[7] = timesheet(4, "}", 4, 40, 0);
    ts[9] = timesheet(5, "ALPHA", 5, -5, 0);
    project_timesheet_report();
    auto lines = body();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], line({{5, "Emp"},
                              {10, "Name"},
                              {35, "Project"},
                              {45, "Charge"},
                              {52, "Worked"},
                              {59, "Billed"}}));
    EXPECT_EQ(lines[3], hours_total("2.5", "0.0"));
    EXPECT_EQ(lines[5], line({{5, "1"},
                              {10, "Project Manager"},
                              {35, "BETA"},
                              {45, "1"},
                              {53, "1.0"},
                              {61, "1.0"}}));
    EXPECT_EQ(lines[8].substr(35, 4), "}   ");
    EXPECT_EQ(lines[11].substr(35, 4), "~LAB");
    EXPECT_EQ(lines[12], hours_total("2.0", "0.0"));

    const char* order[] = {"ALPHA", "ALPHA", "BETA", "}", "~LAB"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(text_of(ts[i].proj), order[i]) << i;
    EXPECT_TRUE(
        std::all_of(ts + 5, std::end(ts), [](const tsentry& e) { return test::is_free(e); }));
}

// What each sort leaves in the store: its order, and the free entries marked as the report
// marks them.
TEST_F(TrackReports, SortsMarkTheFreeEntries) {
    ts[0] = timesheet(7, "A", 1, 10, 0);
    ts[1] = timesheet(5, "", 2, 10, 0);
    ts[2] = timesheet(3, "B", 3, 10, 0);
    sort_ts_by_emp();
    EXPECT_EQ(+ts[0].emp, 3);
    EXPECT_EQ(+ts[1].emp, 7);
    EXPECT_TRUE(std::all_of(ts + 2, std::end(ts), [](const tsentry& e) {
        return e.emp == FREE_ENTRY && text_of(e.proj).empty();
    })) << "an entry without a project is free";

    ex[0] = expense(4, "", 1, 10);
    ex[1] = expense(2, "A", 2, 10);
    ex[2] = expense(999, "B", 3, 10);
    sort_exp_by_sup();
    EXPECT_EQ(+ex[0].sup, 2);
    EXPECT_TRUE(
        std::all_of(ex + 1, std::end(ex), [](const exentry& e) { return e.sup == FREE_ENTRY; }));

    free_expenses();
    ex[0] = expense(999, "ALPHA", 1, 10);
    ex[1] = expense(2, "BETA", 2, 10);
    ex[2] = expense(1, "AARDVARK", 3, 10);
    sort_exp_by_proj();
    EXPECT_EQ(text_of(ex[0].proj), "AARDVARK");
    EXPECT_EQ(text_of(ex[1].proj), "BETA");
    EXPECT_TRUE(std::all_of(ex + 2, std::end(ex), [](const exentry& e) {
        return text_of(e.proj).empty();
    })) << "supplier 999 loses its project";
}

// Supplier 999 ends the supplier report; the project report of the same store lists the
// entries by name, dollars in whole numbers.
TEST_F(TrackReports, ExpenseGroups) {
    struct Case {
        void (*report)();
        std::vector<std::string> lines;
    } cases[] = {
        {supplier_expenses,
         {expense_heading,
          line({{5, "1"}, {10, "Office Supplies Co."}, {35, "ZED"}, {45, "4"}, {52, "-20"}}),
          dollar_total("-20"), blank,
          line({{5, "3"}, {10, "Software House"}, {35, "ALPHA"}, {45, "9"}, {52, "32000"}}),
          dollar_total("32000"), blank}},
        {project_expense_report,
         {expense_heading,
          line({{5, "3"}, {10, "Software House"}, {35, "ALPHA"}, {45, "9"}, {52, "32000"}}),
          dollar_total("32000"), blank,
          line({{5, "1"}, {10, "Office Supplies Co."}, {35, "ZED"}, {45, "4"}, {52, "-20"}}),
          dollar_total("-20"), blank}},
    };
    for (const Case& c : cases) {
        free_expenses();
        ex[0] = expense(999, "BETA", 2, 10);
        ex[1] = expense(3, "ALPHA", 9, 32000);
        ex[2] = expense(1, "ZED", 4, -20);
        std::filesystem::remove(REPORT_FILE);
        c.report();
        EXPECT_EQ(body(), c.lines);
    }
}

// Numbers a store file brought from outside the tables are listed without a name, before the
// free entries.
TEST_F(TrackReports, NumbersOutsideTheTables) {
    ts[0] = timesheet(1000, "ALPHA", 1, 10, 10);
    ts[1] = timesheet(2, "ALPHA", 1, 20, 20);
    employee_timesheet_report();
    auto lines = body();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], line({{5, "1000"}, {35, "ALPHA"}, {45, "1"}, {53, "1.0"}, {61, "1.0"}}));

    std::filesystem::remove(REPORT_FILE);
    ex[0] = expense(150, "ALPHA", 1, 5);
    supplier_expenses();
    lines = body();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], line({{5, "150"}, {35, "ALPHA"}, {45, "1"}, {52, "5"}}));
}

// An empty store gives the headings only; a full one still totals its last group.
TEST_F(TrackReports, EmptyAndFullStores) {
    for (void (*report)() : {employee_timesheet_report, project_timesheet_report, supplier_expenses,
                             project_expense_report}) {
        std::filesystem::remove(REPORT_FILE);
        report();
        EXPECT_EQ(body().size(), 1u);
    }
    for (exentry& e : ex)
        e = expense(2, "FULL", 1, 3);
    std::filesystem::remove(REPORT_FILE);
    supplier_expenses();
    auto lines = body();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], dollar_total("300"));
    EXPECT_EQ(lines.back(), blank);
}

// 40 entries of one employee or supplier on the screen: the first page holds the company and
// column headings and 17 entries, the supplier report's 18; ESC at its end stops the report.
TEST_F(TrackReports, ScreenPages) {
    struct Case {
        void (*report)();
        int entries;
    } cases[] = {{employee_timesheet_report, 17},
                 {project_timesheet_report, 17},
                 {supplier_expenses, 18},
                 {project_expense_report, 17}};
    for (int i = 0; i < 40; ++i) {
        ts[i] = timesheet(1, "ALPHA", i, 10, 10);
        ex[i] = expense(1, "ALPHA", i, 10);
    }
    s.dest = DEST_SCREEN;
    for (const Case& c : cases) {
        rec.screens.clear();
        keys({K_ENTER, K_ESC});
        c.report();
        ASSERT_EQ(rec.screens.size(), 2u);
        int rows = 0;
        for (int row = 6; row < 24; ++row)
            rows += rec.text_at(1, row, 5, 1) == "1";
        EXPECT_EQ(rows, c.entries);
        EXPECT_EQ(rec.text_at(1, 24, 25, 32), "***** Any Key to Continue. *****");
    }
}

// A page ends only after an entry line: a totals line that fills a page leaves no room for the
// blank line, and the next entry goes on the same page.
TEST_F(TrackReports, TotalsLineLengthensAPage) {
    for (int i = 0; i < 16; ++i)
        ts[i] = timesheet(1, "ALPHA", i, 10, 10);
    ts[16] = timesheet(2, "ALPHA", 16, 10, 10);
    s.dest = DEST_SCREEN;
    keys({K_ENTER, K_ENTER, K_ENTER});
    employee_timesheet_report();
    ASSERT_EQ(rec.screens.size(), 3u);
    EXPECT_EQ(rec.text_at(1, 22, 0, 79), hours_total("16.0", "16.0"));
    EXPECT_EQ(rec.text_at(1, 23, 0, 79), line({{5, "2"},
                                               {10, "Senior Engineer"},
                                               {35, "ALPHA"},
                                               {45, "16"},
                                               {53, "1.0"},
                                               {61, "1.0"}}));
    EXPECT_EQ(rec.text_at(2, 0, 0, 79), employee_heading);
    EXPECT_EQ(rec.text_at(2, 1, 0, 79), hours_total("1.0", "1.0"));
}

// The employees and suppliers whose names do not start with the blank mark, by number, a rate
// of 950 cents shown as 9.50.
TEST_F(TrackReports, ListsSkipBlankMarkedNames) {
    set_blank(sp.employees[5].ename);
    set_text(sp.employees[9].ename, "Nine");
    sp.employees[9].rate = 950;
    set_blank(sp.suppliers[2]);
    set_text(sp.suppliers[99], "Last Supplier");
    struct Case {
        void (*report)();
        std::vector<std::string> numbers;
        std::string heading, last;
    } cases[] = {
        {list_employee_report,
         {"0", "1", "2", "3", "4", "6", "7", "9"},
         line({{5, "Emp"}, {10, "Name"}, {35, "Hourly rate"}}),
         line({{5, "9"}, {10, "Nine"}, {35, "  9.50"}})},
        {list_supplier_report,
         {"0", "1", "3", "4", "99"},
         line({{5, "Sup"}, {10, "Name"}}),
         line({{5, "99"}, {10, "Last Supplier"}})},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(REPORT_FILE);
        c.report();
        auto lines = body();
        ASSERT_EQ(lines.size(), c.numbers.size() + 1);
        EXPECT_EQ(lines[0], c.heading);
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            std::string n = lines[i + 1].substr(5, 3);
            EXPECT_EQ(n.substr(0, n.find(' ')), c.numbers[i]);
        }
        EXPECT_EQ(lines.back(), c.last);
    }
}

// On the printer a report is one job.
TEST_F(TrackReports, PrinterJob) {
    s.dest = DEST_PRINTER;
    list_supplier_report();
    auto jobs = lp->jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NE(jobs[0].find("Software House"), std::string::npos);
    EXPECT_EQ(jobs[0].substr(jobs[0].size() - 3), "\n\r\f");
}

// The main menu's codes reach their reports.
TEST_F(TrackReports, Commands) {
    ex[0] = expense(1, "ZED", 1, 5);
    ex[1] = expense(2, "ALPHA", 1, 5);
    struct Case {
        int code;
        std::size_t line;
        int col;
        std::string text;
    } cases[] = {{1008, 0, 53, "Worked"},      {1009, 0, 52, "Worked"},
                 {1010, 1, 35, "ZED"},         {1011, 1, 35, "ALPHA"},
                 {1022, 0, 35, "Hourly rate"}, {1027, 3, 10, "Hardware Wholesale"}};
    for (const Case& c : cases) {
        std::filesystem::remove(REPORT_FILE);
        EXPECT_TRUE(dispatch(c.code));
        auto lines = body();
        ASSERT_GT(lines.size(), c.line) << c.code;
        EXPECT_EQ(lines[c.line].substr(static_cast<std::size_t>(c.col), c.text.size()), c.text)
            << c.code;
    }
}

} // namespace
} // namespace qv
