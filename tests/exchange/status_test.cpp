// The status table and CSV of the manual's example of earned value: the table's layout by hand,
// its columns widened by an amount too wide for them, the CSV as Python's csv module reads it
// back from the real program, and the MSPDI export's Baseline elements.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/status.h"
#include "model/baseline.h"
#include "model/earned_value.h"
#include "model/globals.h"
#include "model/project_file.h"
#include "support/builders.h"
#include "support/command.h"
#include "support/fixture.h"
#include "support/plans.h"

namespace qv {
namespace {

using test::csv_row;
using test::run_command;
using test::run_python;

class Status : public test::QvTest {
protected:
    void SetUp() override {
        test::QvTest::SetUp();
        kept = test::open_earned_value_example();
    }
    std::string table() {
        const int day = p.start + test::EARNED_VALUE_STATUS_DAY;
        return status_table(earned_value_of(kept, day), kept, day);
    }
    // Saves the project and its baseline, runs the real program on them with args.
    test::command_result program(const std::string& args) {
        EXPECT_EQ(save_project(), 0);
        EXPECT_TRUE(save_baseline("launch", kept));
        return run_command(test::program() + " " + args);
    }
    baseline kept;
};

// Every line of the text at most 80 characters.
void fits_80_columns(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// The figures by hand in the model's test of the same example; here where each one stands.
TEST_F(Status, TheTableOfTheManualsExample) {
    const std::string want =
        "Earned value on 2025-03-18 against the baseline taken 2025-03-03\n"
        "WBS      Task                BAC       PV       EV       AC   SPI   CPI      EAC\n"
        "0.       Design             1000     1000     1000     1200  1.00  0.83     1200\n"
        "1.       Build              5000     1000      800        0  0.80           5000\n"
        "1.0.     Frame              2000     1000      800        0  0.80           2000\n"
        "1.1.     Wire               3000        0        0        0                 3000\n"
        "2.       Print               500      500        0      300  0.00  0.00\n"
        "3.       Review              new        0        0      100        0.00\n"
        "3.       Old                 700  removed\n"
        "         Launch             6500     2500     1800     1600  0.72  1.13     5778\n";
    const std::string got = table();
    EXPECT_EQ(got, want);
    fits_80_columns(got);
}

// The manual's worked example is this table, as the program prints it.
TEST_F(Status, TheManualShowsTheTable) {
    const auto manual =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "docs" /
        "MANUAL.md";
    std::ifstream in(manual);
    std::string line, shown;
    while (std::getline(in, line) && line != "<!-- example status -->") {}
    ASSERT_TRUE(std::getline(in, line) && line == "```text") << "no example in " << manual;
    while (std::getline(in, line) && line != "```") shown += line + "\n";
    EXPECT_EQ(shown, table());
}

// The WBS and the name are cut to their columns, counted in characters (a code page 437 letter
// is two bytes of UTF-8); an amount wider than its column widens it on every line.
TEST_F(Status, LongTextsAreCutAndAWideAmountWidensItsColumn) {
    set_text(t[1]->name, "Design and r\x82view of it");  // 22 letters, cut to 20 by the field
    set_text(t[3]->wbs, "1.0.0.0.0.");
    kept.tasks[1].ncost = 123456789;  // Design's budget, and the project's with it
    t[1]->pct = 0;
    const std::string got = table();
    const std::string want_lines[] = {
        "WBS      Task                 BAC        PV       EV       AC   SPI   CPI       EAC\n",
        "0.       Design and r\xc3\xa9v 123456789 123456789        0     1200  0.00  0.00\n",
        "1.0.0.0. Frame               2000      1000      800        0  0.80            2000\n",
        "         Launch         123462289 123458289      800     1600  0.00  0.50 246924578\n",
    };
    for (const std::string& line : want_lines)
        EXPECT_NE(got.find(line), std::string::npos) << line << "in\n" << got;
}

// A task added over tasks of the baseline has their budget: the table shows it, and only a new
// task's budget of 0 is the word "new"; the CSV marks both.
TEST_F(Status, ANewTaskOverTasksOfTheBaselineShowsTheirBudget) {
    test::open_project({{1, 'L', "Phase"}, {2, 'L', "Dig"}, {1, 'L', "Extra"}});
    t[1]->chrg = 9;
    t[2]->chrg = 1;
    t[3]->chrg = 8;
    const baseline dig{p.start, p.start, {{1, 0, 10, 400, "0.", "Dig"}}};
    const earned_value ev = earned_value_of(dig, p.start + 5);
    const std::string got = status_table(ev, dig, p.start + 5);
    EXPECT_NE(got.find("\n0.       Phase               400      200        0        0  0.00"
                       "            400\n"),
              std::string::npos)
        << got;
    EXPECT_NE(got.find("\n1.       Extra               new        0        0        0"
                       "                    0\n"),
              std::string::npos)
        << got;
    const std::string csv = status_csv(ev, dig);
    EXPECT_NE(csv.find("\r\n0.,Phase,400,200,0,0,-200,0,0.00,,400,0,new\r\n"), std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n1.,Extra,0,0,0,0,0,0,,,0,0,new\r\n"), std::string::npos) << csv;
}

TEST_F(Status, PythonsCsvReaderReadsTheStatusBack) {
    set_text(t[6]->name, "M\x81ller, \"Q\" caf\x82");  // Review: a comma, quotes, two letters
    const auto status = program("--status launch --date 2025-03-18 --format csv --output s.csv");
    ASSERT_EQ(status.status, 0) << status.err;
    EXPECT_EQ(status.out, "");
    EXPECT_EQ(status.err, "");
    const auto read = run_python(test::CSV_READ, "s.csv");
    ASSERT_EQ(read.status, 0) << read.err;
    const std::string want =
        csv_row({"WBS", "Name", "BAC", "PV", "EV", "AC", "SV", "CV", "SPI", "CPI", "EAC", "VAC",
                 "Status"}) +
        csv_row({"0.", "Design", "1000", "1000", "1000", "1200", "0", "-200", "1.00", "0.83",
                 "1200", "-200", ""}) +
        csv_row({"1.", "Build", "5000", "1000", "800", "0", "-200", "800", "0.80", "", "5000", "0",
                 ""}) +
        csv_row({"1.0.", "Frame", "2000", "1000", "800", "0", "-200", "800", "0.80", "", "2000",
                 "0", ""}) +
        csv_row({"1.1.", "Wire", "3000", "0", "0", "0", "0", "0", "", "", "3000", "0", ""}) +
        csv_row(
            {"2.", "Print", "500", "500", "0", "300", "-500", "-300", "0.00", "0.00", "", "", ""}) +
        csv_row({"3.", "M\xc3\xbcller, \"Q\" caf\xc3\xa9", "0", "0", "0", "100", "0", "-100", "",
                 "0.00", "", "", "new"}) +
        csv_row({"3.", "Old", "700", "", "", "", "", "", "", "", "", "", "removed"}) +
        csv_row({"", "Launch", "6500", "2500", "1800", "1600", "-700", "200", "0.72", "1.13",
                 "5778", "722", ""});
    EXPECT_EQ(read.out, want);
    const std::string bytes = test::file_bytes("s.csv");
    size_t lines = 0, crlf = 0;
    for (size_t at = 0; (at = bytes.find('\n', at)) != std::string::npos; ++at) {
        ++lines;
        crlf += at > 0 && bytes[at - 1] == '\r';
    }
    EXPECT_EQ(lines, 9u);
    EXPECT_EQ(crlf, lines);
}

// Each task's Baseline as ElementTree reads it: its place among the task's children (after the
// extended attributes, as the schema orders them), then its own children in the schema's order.
constexpr const char* BASELINE_READ = R"(
import sys, xml.etree.ElementTree as ET
ns = '{http://schemas.microsoft.com/project}'
order = ['TimephasedData', 'Number', 'Interim', 'Start', 'Finish', 'Duration', 'DurationFormat',
         'EstimatedDuration', 'Work', 'Cost', 'BCWS', 'BCWP', 'FixedCost']
for t in ET.parse(sys.argv[1]).getroot().iter(ns + 'Task'):
    tags = [c.tag[len(ns):] for c in t]
    if 'Baseline' in tags and set(tags[tags.index('Baseline'):]) != {'Baseline'}:
        print('Baseline before ' + tags[-1])
    for b in t.findall(ns + 'Baseline'):
        names = [c.tag[len(ns):] for c in b]
        if names != sorted(names, key=order.index):
            print('out of order: ' + ','.join(names))
        print(t.find(ns + 'UID').text + '|' + '|'.join(c.text for c in b))
)";

TEST_F(Status, TheMspdiExportWritesTheBaseline) {
    const auto exported = program("--export launch --format mspdi --output launch.xml");
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.err, "");
    const auto lint = run_command("xmllint --noout launch.xml");
    EXPECT_EQ(lint.status, 0) << lint.err;
    const auto read = run_python(BASELINE_READ, "launch.xml");
    ASSERT_EQ(read.status, 0) << read.err;
    // Number 0, start, finish, duration in hours of days of 24, its format (days), the crashed
    // cost in cents; Review (7), added since, has none, and Old is no task to carry one.
    EXPECT_EQ(read.out,
              "0|0|2025-03-03T00:00:00|2025-04-02T00:00:00|PT720H0M0S|7|720000\n"
              "1|0|2025-03-03T00:00:00|2025-03-13T00:00:00|PT240H0M0S|7|100000\n"
              "2|0|2025-03-13T00:00:00|2025-04-02T00:00:00|PT480H0M0S|7|999900\n"
              "3|0|2025-03-13T00:00:00|2025-03-23T00:00:00|PT240H0M0S|7|200000\n"
              "4|0|2025-03-23T00:00:00|2025-04-02T00:00:00|PT240H0M0S|7|300000\n"
              "5|0|2025-03-18T00:00:00|2025-03-18T00:00:00|PT0H0M0S|7|50000\n");

    // Other planners take the document with its baselines: our own import, and GNOME
    // Planner's import stylesheet.
    const auto imported = program("--import launch.xml --name back");
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_TRUE(std::filesystem::exists("back.ppp"));
    const auto planner = run_command(
        "xsltproc /usr/share/planner/stylesheets/msp2planner.xsl launch.xml >launch.planner");
    EXPECT_EQ(planner.status, 0) << "xsltproc: " << planner.err;
}

}  // namespace
}  // namespace qv
