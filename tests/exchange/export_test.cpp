// The exports as other programs read them: the real program writes them, xmllint checks the XML,
// GNOME Planner's own stylesheet imports it, and Python's csv module reads the CSV back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/calendar.h"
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

// An absolute path on the machine running the tests. The import test checks that it exists before
// it runs xsltproc, so that an absent stylesheet is reported by name and not as a failed
// transformation.
constexpr const char* PLANNER_STYLESHEET = "/usr/share/planner/stylesheets/msp2planner.xsl";

// A name with a comma, quotes and two code page 437 letters (u and e with accents).
constexpr const char* TRICKY_NAME = "M\x81ller, \"Q\" caf\x82";
// The same name as the readers must print it: byte 81 becomes c3 bc and byte 82 becomes c3 a9.
// Change it together with TRICKY_NAME. A hex escape takes in every hex digit that follows it, so a
// letter from a to f right after one would become part of the byte.
constexpr const char* TRICKY_UTF8 = "M\xc3\xbcller, \"Q\" caf\xc3\xa9";

// The plan the exports are read back from: the manual's example, with Build split into Frame
// and Wire, the manual renamed, charge numbers ten times the row, costs, posted charges,
// resource estimates and a link to the project itself (at 1 percent, a lag of 0 days). The
// floats, by hand (end day 30): Wire ends with Build (day 25) and holds Frame by their link;
// Build's link holds it to Test; the manual and Print have 10 days, the manual none free.
void open_shared_plan() {
    // Row 0 is the project, so the first entry here becomes row 1: Design 1, Build 2, Frame 3,
    // Wire 4, the manual 5, Print 6, Test 7. The days, links and estimates below go by these rows,
    // and inserting an entry shifts them all.
    test::open_project({{1, 'L', "Design"},
                        {1, 'L', "Build"},
                        {2, 'L', "Frame"},
                        {2, 'L', "Wire"},
                        {1, 'S', TRICKY_NAME},
                        {1, 'L', "Print"},
                        {1, 'L', "Test"}});
    // Keeps charge number and row apart, so that an export that mixes them up fails: MSPDI has
    // Design as UID 10 and ID 1. The loop starts at 1 because the project row is expected with UID
    // 0.
    for (int i = 1; i < p.ntasks; ++i) t[i]->chrg = static_cast<int16_t>(10 * i);
    // With eight rows this is 80, one step past Test's 70, so the next number to be given collides
    // with none of those above.
    p.nextchrg = 10 * p.ntasks;
    set_text(t[0]->name, "Launch");
    // The name that the tests pass to --export, so the two must agree.
    set_text(p.fname, "launch");
    // The ampersand has to be escaped in the XML and come back as a plain one from the parser; the
    // apostrophe must pass through unchanged.
    set_text(p.manager, "Ann O'Hara & Co");
    // Day, month, year. The day numbers below count from here: day 10 is 13 March and day 30 is 2
    // April.
    p.start = dton(3, 3, 2025);
    // Start day and length of each row, the project first. Frame's {10, 8} runs from 13 to 21
    // March. The loop below reads one pair for each row, so a new task needs its pair here too.
    const int days[][2] = {{0, 30}, {0, 10}, {10, 15}, {10, 8}, {18, 7}, {5, 7}, {12, 3}, {25, 5}};
    for (int i = 0; i < p.ntasks; ++i) test::schedule(i, days[i][0], days[i][1]);
    // Successor, predecessor, then the lag as a percentage of the predecessor's length, counted
    // from the predecessor's start. Build may start 100 percent of Design's 10 days after Design
    // starts, on day 10.
    test::link(2, 1, 100);
    test::link(4, 3, 100);
    // Half of Design's 10 days, so the manual starts on day 5 while Design is still running. MSPDI
    // gives the lag as 5 x 14400 = 72000.
    test::link(5, 1, 50);
    test::link(6, 5, 100);
    test::link(7, 2, 100);
    test::link(7, 6, 100);
    // One percent of 30 days is less than a day. The expected texts of the three readers list only
    // Build and Print as Test's predecessors, so this link must not turn up in them.
    test::link(7, 0, 1);
    task& design = *t[1];
    set_text(design.cat, "system design");
    // Amounts are in whole dollars. The CSV shows them as they are, MSPDI in cents: 3100 becomes
    // 310000. Cost, burdened cost and price differ from one another, so columns that are swapped
    // show up in the comparison.
    design.cost = design.ncost = 3100;
    design.bcost = 4650;
    design.price = 5580;
    design.pct = 100;
    // Hours are kept in tenths: 312 is read back as 31.2 and the 300 below as 30.0. The charged
    // dollars are whole, and MSPDI's ActualCost has them as 200000 cents.
    design.hworked = 312;
    design.hbilled = 300;
    design.dcharged = 2000;
    // The resource's number, then the low, likely and high hours. The likely figure weighs four
    // times: (20 + 4 x 30 + 46) / 6 = 31. MSPDI gives this resource UID 2 but ID 1.
    design.res[0] = {2, 20, 30, 46};  // a mean of 31 hours
    t[3]->pct = 50;
    // Frame has two resources, to show that the task's work is their sum, 60 + 17 = 77 hours,
    // while each still gets an assignment of its own.
    t[3]->res[0] = {2, 40, 60, 80};  // 60 hours
    t[3]->res[1] = {4, 10, 16, 28};  // 17 hours
    t[4]->res[0] = {3, 30, 42, 60};  // 43 hours
    task& manual = *t[5];
    // The comma makes the CSV writer quote a field other than the name; unquoted, it would push
    // the columns after it one to the right.
    set_text(manual.cat, "docs, print");
    manual.cost = manual.ncost = 1200;
    manual.bcost = 1800;
    manual.price = 2160;
}

// Leaves the shared plan saved on disk before each test. The tests start the program as a separate
// process, which cannot see the plan in this process's memory and has to read the saved file.
class Export : public test::QvTest {
protected:
    void SetUp() override {
        test::QvTest::SetUp();
        open_shared_plan();
        // A fatal failure in SetUp keeps the test body from running, so a failed save is reported
        // here and not as an export that cannot find its project.
        ASSERT_EQ(save_project(), 0);
    }

};

// Each element's children, by ElementTree, against the sequences of the schema (mspdi_pj12):
// every child named there, in that order. Then the figures of the tasks, resources and
// assignments, one line each.
constexpr const char* MSPDI_CHECK = R"(
import sys, xml.etree.ElementTree as ET
ns = '{http://schemas.microsoft.com/project}'
schema = {
  'Project': ['SaveVersion', 'UID', 'Name', 'Title', 'Subject', 'Category', 'Company',
    'Manager', 'Author', 'CreationDate', 'Revision', 'LastSaved', 'ScheduleFromStart',
    'StartDate', 'FinishDate', 'FYStartDate', 'CriticalSlackLimit', 'CurrencyDigits',
    'CurrencySymbol', 'CurrencyCode', 'CurrencySymbolPosition', 'CalendarUID',
    'DefaultStartTime', 'DefaultFinishTime', 'MinutesPerDay', 'MinutesPerWeek',
    'DaysPerMonth', 'OutlineCodes', 'WBSMasks', 'ExtendedAttributes', 'Calendars', 'Tasks',
    'Resources', 'Assignments'],
  'ExtendedAttributes': ['ExtendedAttribute'],
  'Calendars': ['Calendar'],
  'Calendar': ['UID', 'Name', 'IsBaseCalendar', 'BaseCalendarUID', 'WeekDays'],
  'WeekDays': ['WeekDay'],
  'WeekDay': ['DayType', 'DayWorking', 'TimePeriod', 'WorkingTimes'],
  'WorkingTimes': ['WorkingTime'],
  'WorkingTime': ['FromTime', 'ToTime'],
  'Tasks': ['Task'],
  'Task': ['UID', 'ID', 'Name', 'Type', 'IsNull', 'CreateDate', 'Contact', 'WBS', 'WBSLevel',
    'OutlineNumber', 'OutlineLevel', 'Priority', 'Start', 'Finish', 'Duration',
    'DurationFormat', 'Work', 'Stop', 'Resume', 'ResumeValid', 'EffortDriven', 'Recurring',
    'OverAllocated', 'Estimated', 'Milestone', 'Summary', 'Critical', 'IsSubproject',
    'IsSubprojectReadOnly', 'SubprojectName', 'ExternalTask', 'ExternalTaskProject',
    'EarlyStart', 'EarlyFinish', 'LateStart', 'LateFinish', 'StartVariance',
    'FinishVariance', 'WorkVariance', 'FreeSlack', 'TotalSlack', 'FixedCost',
    'FixedCostAccrual', 'PercentComplete', 'PercentWorkComplete', 'Cost', 'OvertimeCost',
    'OvertimeWork', 'ActualStart', 'ActualFinish', 'ActualDuration', 'ActualCost',
    'ActualOvertimeCost', 'ActualWork', 'ActualOvertimeWork', 'RegularWork',
    'RemainingDuration', 'RemainingCost', 'RemainingWork', 'RemainingOvertimeCost',
    'RemainingOvertimeWork', 'ACWP', 'CV', 'ConstraintType', 'CalendarUID', 'ConstraintDate',
    'Deadline', 'LevelAssignments', 'LevelingCanSplit', 'LevelingDelay',
    'LevelingDelayFormat', 'PreLeveledStart', 'PreLeveledFinish', 'Hyperlink',
    'HyperlinkAddress', 'HyperlinkSubAddress', 'IgnoreResourceCalendar', 'Notes', 'HideBar',
    'Rollup', 'BCWS', 'BCWP', 'PhysicalPercentComplete', 'EarnedValueMethod',
    'PredecessorLink', 'ActualWorkProtected', 'ActualOvertimeWorkProtected',
    'ExtendedAttribute'],
  'PredecessorLink': ['PredecessorUID', 'Type', 'CrossProject', 'CrossProjectName', 'LinkLag',
    'LagFormat'],
  'Resources': ['Resource'],
  'Resource': ['UID', 'ID', 'Name', 'Type', 'IsNull', 'Initials', 'Phonetics', 'NTAccount',
    'MaterialLabel', 'Code', 'Group', 'WorkGroup', 'EmailAddress', 'Hyperlink',
    'HyperlinkAddress', 'HyperlinkSubAddress', 'MaxUnits', 'PeakUnits', 'OverAllocated',
    'AvailableFrom', 'AvailableTo', 'Start', 'Finish', 'CanLevel', 'AccrueAt', 'Work',
    'RegularWork', 'OvertimeWork', 'ActualWork', 'RemainingWork', 'ActualOvertimeWork',
    'RemainingOvertimeWork', 'PercentWorkComplete', 'StandardRate', 'StandardRateFormat'],
  'Assignments': ['Assignment'],
  'Assignment': ['UID', 'TaskUID', 'ResourceUID', 'PercentWorkComplete', 'ActualCost',
    'ActualFinish', 'ActualOvertimeCost', 'ActualOvertimeWork', 'ActualStart', 'ActualWork',
    'ACWP', 'Confirmed', 'Cost', 'CostRateTable', 'CostVariance', 'CV', 'Delay', 'Finish',
    'FinishVariance', 'Hyperlink', 'HyperlinkAddress', 'HyperlinkSubAddress', 'WorkVariance',
    'HasFixedRateUnits', 'FixedMaterial', 'LevelingDelay', 'LevelingDelayFormat',
    'LinkedFields', 'Milestone', 'Notes', 'Overallocated', 'OvertimeCost', 'OvertimeWork',
    'PeakUnits', 'RegularWork', 'RemainingCost', 'RemainingOvertimeCost',
    'RemainingOvertimeWork', 'RemainingWork', 'ResponsePending', 'Start', 'Stop', 'Resume',
    'StartVariance', 'Summary', 'SV', 'Units', 'UpdateNeeded', 'VAC', 'Work'],
}
extended = {'ExtendedAttribute': (['FieldID', 'FieldName', 'CFType', 'Guid', 'ElemType',
    'MaxMultiValues', 'UserDef', 'Alias'], ['FieldID', 'Value'])}
root = ET.parse(sys.argv[1]).getroot()
def check(e, parent):
    tag = e.tag[len(ns):]
    order = schema.get(tag)
    if tag in extended:
        order = extended[tag][0 if parent == 'ExtendedAttributes' else 1]
    if order is not None:
        at = 0
        for c in e:
            name = c.tag[len(ns):]
            if name not in order[at:]:
                print('out of order: %s in %s' % (name, tag))
                return
            at = order.index(name, at)
    for c in e:
        check(c, tag)
check(root, '')
def get(e, name):
    c = e.find(ns + name)
    return '' if c is None else (c.text or '')
print('|'.join(get(root, n) for n in ['Name', 'Title', 'Manager', 'StartDate', 'FinishDate']))
for t in root.iter(ns + 'Task'):
    links = ','.join(get(l, 'PredecessorUID') + ':' + get(l, 'Type') + ':' + get(l, 'LinkLag')
                     for l in t.findall(ns + 'PredecessorLink'))
    costs = ','.join(get(x, 'FieldID') + '=' + get(x, 'Value')
                     for x in t.findall(ns + 'ExtendedAttribute'))
    print('|'.join(get(t, n) for n in ['UID', 'ID', 'Name', 'WBS', 'OutlineNumber',
        'OutlineLevel', 'Start', 'Finish', 'Duration', 'Work', 'Milestone', 'Summary',
        'Critical', 'FreeSlack', 'TotalSlack', 'PercentComplete', 'Cost', 'ActualCost'])
        + '|' + links + '|' + costs)
for r in root.iter(ns + 'Resource'):
    print('|'.join(get(r, n) for n in ['UID', 'ID', 'Name', 'Type', 'StandardRate']))
for a in root.iter(ns + 'Assignment'):
    print('|'.join(get(a, n) for n in ['UID', 'TaskUID', 'ResourceUID', 'Units', 'Work']))
)";

// Checks one file in two passes: xmllint for well-formed XML, then MSPDI_CHECK for the order of
// the elements and the figures. The figures are compared as one text, so an extra, lost or
// reordered line fails as well.
TEST_F(Export, MicrosoftProjectXmlIsWellFormedInTheSchemasOrderWithTheRecordsFigures) {
    // With --output the document goes to the file, so both standard output and standard error must
    // stay empty.
    const auto exported = run_command(test::program() +
                                      " --export launch --format mspdi --output launch.xml");
    // Fatal, because the steps after it read launch.xml, and without the file their failures would
    // hide the real cause.
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "");
    EXPECT_EQ(exported.err, "");
    // Given no schema, xmllint judges only whether the XML is well formed; --noout keeps it from
    // printing the document. The order of elements is left to the script below.
    const auto lint = run_command("xmllint --noout launch.xml");
    EXPECT_EQ(lint.status, 0) << "xmllint (libxml2-utils) on the export: " << lint.err;

    // The script exits with 0 even when an element is out of order. It prints a line about it
    // ahead of the figures, so the fault shows in the comparison of the output and not in the
    // status. An element may repeat, since the search resumes at the name last found.
    const auto read = run_python(MSPDI_CHECK, "launch.xml");
    ASSERT_EQ(read.status, 0) << read.err;
    // Days are of 24 hours: slack and lag in tenths of a minute, 14400 a day; money in cents.
    const std::string want = std::string("launch|Launch|Ann O'Hara & Co|2025-03-03T00:00:00|") +
                             "2025-04-02T00:00:00\n"
                             "0|0|Launch||0|0|2025-03-03T00:00:00|2025-04-02T00:00:00|PT720H0M0S|"
                             "PT0H0M0S|0|1|1|0|0|0|0|0||"
                             "188743786=0,188743787=0,188743788=0\n"
                             "10|1|Design|0.|1|1|2025-03-03T00:00:00|2025-03-13T00:00:00|"
                             "PT240H0M0S|PT31H0M0S|0|0|1|0|0|100|310000|200000||"
                             "188743786=310000,188743787=465000,188743788=558000\n"
                             "20|2|Build|1.|2|1|2025-03-13T00:00:00|2025-03-28T00:00:00|"
                             "PT360H0M0S|PT0H0M0S|0|1|1|0|0|0|0|0|10:3:144000|"
                             "188743786=0,188743787=0,188743788=0\n"
                             "30|3|Frame|1.0.|2.1|2|2025-03-13T00:00:00|2025-03-21T00:00:00|"
                             "PT192H0M0S|PT77H0M0S|0|0|1|0|0|50|0|0||"
                             "188743786=0,188743787=0,188743788=0\n"
                             "40|4|Wire|1.1.|2.2|2|2025-03-21T00:00:00|2025-03-28T00:00:00|"
                             "PT168H0M0S|PT43H0M0S|0|0|1|0|0|0|0|0|30:3:115200|"
                             "188743786=0,188743787=0,188743788=0\n" +
                             "50|5|" + TRICKY_UTF8 +
                             "|2.|3|1|2025-03-08T00:00:00|2025-03-15T00:00:00|"
                             "PT168H0M0S|PT0H0M0S|0|0|0|0|144000|0|120000|0|10:3:72000|"
                             "188743786=120000,188743787=180000,188743788=216000\n"
                             "60|6|Print|3.|4|1|2025-03-15T00:00:00|2025-03-18T00:00:00|"
                             "PT72H0M0S|PT0H0M0S|0|0|0|144000|144000|0|0|0|50:3:100800|"
                             "188743786=0,188743787=0,188743788=0\n"
                             "70|7|Test|4.|5|1|2025-03-28T00:00:00|2025-04-02T00:00:00|"
                             "PT120H0M0S|PT0H0M0S|0|0|1|0|0|0|0|0|20:3:216000,60:3:43200|"
                             "188743786=0,188743787=0,188743788=0\n"
                             "2|1|Senior Engineer|1|55.00\n"
                             "3|2|Engineer|1|42.50\n"
                             "4|3|Technician|1|28.00\n"
                             "1|10|2|1|PT31H0M0S\n"
                             "2|30|2|1|PT60H0M0S\n"
                             "3|30|4|1|PT17H0M0S\n"
                             "4|40|3|1|PT43H0M0S\n";
    // Traced for Print: days 12 to 15 are 15 to 18 March, 3 x 24 = 72 hours; the lag after the
    // manual is 7 x 14400 = 100800; its 10 days of float are 144000, both free and total. The
    // manual has the same total but no free slack, because Print starts as soon as their link
    // allows.
    EXPECT_EQ(read.out, want);
}

// Planner's import turned into one line a task, in the order and nesting it builds: its id,
// name, depth in the outline, start, end, kind and predecessors (id, type, lag in seconds);
// then the resources and the allocations.
constexpr const char* PLANNER_READ = R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(root.get('name') + '|' + root.get('manager') + '|' + root.get('project-start'))
def walk(parent, depth):
    for t in parent.findall('task'):
        preds = ','.join(p.get('predecessor-id') + ':' + p.get('type') + ':' + p.get('lag')
                         for p in t.findall('predecessors/predecessor'))
        print('|'.join([t.get('id'), t.get('name'), str(depth), t.get('start'), t.get('end'),
                        t.get('type'), preds]))
        walk(t, depth + 1)
walk(root.find('tasks'), 1)
for r in root.findall('resources/resource'):
    print('|'.join([r.get('id'), r.get('name'), r.get('std-rate')]))
for a in root.findall('allocations/allocation'):
    print('|'.join([a.get('task-id'), a.get('resource-id'), a.get('units')]))
)";

// Runs the export through a second program's import, which shows that the levels, links and
// resources can be rebuilt from it and not merely that the XML is in order.
TEST_F(Export, GnomePlannerImportsEveryTaskWithItsLevelDatesAndLinks) {
    // A missing stylesheet fails the test instead of skipping it.
    ASSERT_TRUE(std::filesystem::exists(PLANNER_STYLESHEET))
        << PLANNER_STYLESHEET << " is missing: scripts/install-deps test installs planner-data";
    const auto exported =
        run_command(test::program() + " --export launch --format mspdi --output launch.xml");
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The shell sends the transformed document to launch.planner, and messages on standard error
    // stay available for the failure text below.
    const auto imported =
        run_command(std::string("xsltproc ") + PLANNER_STYLESHEET + " launch.xml >launch.planner");
    ASSERT_EQ(imported.status, 0) << "xsltproc: " << imported.err;

    // Planner nests a subtask's element inside its parent's. The script walks down that nesting,
    // so the depth it prints is the structure that was built and not a level number copied from
    // the export.
    const auto read = run_python(PLANNER_READ, "launch.planner");
    ASSERT_EQ(read.status, 0) << read.err;
    // Task ids are the rows; the project row is the project itself, not a task.
    const std::string want = std::string("Launch|Ann O'Hara & Co|20250303T000000Z\n") +
                             "1|Design|1|20250303T000000Z|20250313T000000Z|normal|\n"
                             "2|Build|1|20250313T000000Z|20250328T000000Z|normal|1:SS:864000\n"
                             "3|Frame|2|20250313T000000Z|20250321T000000Z|normal|\n"
                             "4|Wire|2|20250321T000000Z|20250328T000000Z|normal|3:SS:691200\n" +
                             "5|" + TRICKY_UTF8 +
                             "|1|20250308T000000Z|20250315T000000Z|normal|1:SS:432000\n"
                             "6|Print|1|20250315T000000Z|20250318T000000Z|normal|5:SS:604800\n"
                             "7|Test|1|20250328T000000Z|20250402T000000Z|normal|"
                             "2:SS:1296000,6:SS:259200\n"
                             "1|Senior Engineer|55.00\n"
                             "2|Engineer|42.50\n"
                             "3|Technician|28.00\n"
                             "1|1|100\n"
                             "3|1|100\n"
                             "3|3|100\n"
                             "4|2|100\n";
    // The link from Design to Build has a lag of 10 x 86400 = 864000 seconds here, against 144000
    // tenths of a minute in the MSPDI file, and its type 3 is read as SS. Resources go by ID and
    // not by UID, so the Technician is 3 and not 4, and one whole unit becomes 100.
    EXPECT_EQ(read.out, want);
}

// Takes the CSV from standard output, as no --output is given, and compares the fields after a
// real reader has undone the quoting. The line ends are then counted in the raw bytes.
TEST_F(Export, PythonsCsvReaderReadsEveryRowBack) {
    const auto exported = run_command(test::program() + " --export launch --format csv");
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.err, "");
    // The reader gets the very bytes the program printed, with their line ends and UTF-8
    // sequences.
    test::write_bytes("launch.csv", exported.out);
    const auto read = run_python(test::CSV_READ, "launch.csv");
    ASSERT_EQ(read.status, 0) << read.err;
    // Predecessors are given by WBS number, separated by a space: Test's "1. 3." stands for Build
    // and Print. Floats are in whole days here, so the manual and Print show 10 where MSPDI has
    // 144000.
    const std::string want =
        csv_row({"WBS", "Name", "Type", "Level", "Category", "Start", "End", "Duration", "Cost",
                 "Burdened cost", "Price", "Percent complete", "Hours worked", "Hours billed",
                 "Dollars charged", "Predecessors", "Total float", "Critical"}) +
        csv_row({"", "Launch", "P", "0", "system", "2025-03-03", "2025-04-02", "30", "0", "0", "0",
                 "0", "0.0", "0.0", "0", "", "0", "yes"}) +
        csv_row({"0.", "Design", "L", "1", "system design", "2025-03-03", "2025-03-13", "10",
                 "3100", "4650", "5580", "100", "31.2", "30.0", "2000", "", "0", "yes"}) +
        csv_row({"1.", "Build", "L", "1", "", "2025-03-13", "2025-03-28", "15", "0", "0", "0", "0",
                 "0.0", "0.0", "0", "0.", "0", "yes"}) +
        csv_row({"1.0.", "Frame", "L", "2", "", "2025-03-13", "2025-03-21", "8", "0", "0", "0",
                 "50", "0.0", "0.0", "0", "", "0", "yes"}) +
        csv_row({"1.1.", "Wire", "L", "2", "", "2025-03-21", "2025-03-28", "7", "0", "0", "0", "0",
                 "0.0", "0.0", "0", "1.0.", "0", "yes"}) +
        csv_row({"2.", TRICKY_UTF8, "S", "1", "docs, print", "2025-03-08", "2025-03-15", "7",
                 "1200", "1800", "2160", "0", "0.0", "0.0", "0", "0.", "10", "no"}) +
        csv_row({"3.", "Print", "L", "1", "", "2025-03-15", "2025-03-18", "3", "0", "0", "0", "0",
                 "0.0", "0.0", "0", "2.", "10", "no"}) +
        csv_row({"4.", "Test", "L", "1", "", "2025-03-28", "2025-04-02", "5", "0", "0", "0", "0",
                 "0.0", "0.0", "0", "1. 3.", "0", "yes"});
    EXPECT_EQ(read.out, want);
    // RFC 4180 ends every line with CR LF.
    size_t lines = 0, crlf = 0;
    // The search moves the position to the next line feed, and the increment steps past it;
    // without that step the same one would be found for ever.
    for (size_t at = 0; (at = exported.out.find('\n', at)) != std::string::npos; ++at) {
        ++lines;
        // The test for a position above 0 comes first because the index is unsigned and would wrap
        // around if the text began with a line feed. The comparison counts as 1 or 0.
        crlf += at > 0 && exported.out[at - 1] == '\r';
    }
    // The heading, the project and seven tasks. The fixed count also keeps the next check from
    // passing on output that has no lines at all.
    EXPECT_EQ(lines, 9u);
    EXPECT_EQ(crlf, lines);
}

// A project whose tasks end later than its optimum: task 0 lasts 21 days, its dates run from
// 1 February 2027 to day 24, the end of Report. Each format's project row, between the marks
// that bound it, gives the 24 days between those dates, and MSPDI no milestone.
TEST_F(Export, TheProjectRowLastsFromItsStartToItsEndInEveryFormat) {
    // Replaces the plan that SetUp opened. It is saved under a name of its own, so the launch
    // project on disk is not the one exported here.
    test::open_project({{1, 'L', "Survey"}, {1, 'L', "Report"}});
    set_text(t[0]->name, "Site");
    set_text(p.fname, "site");
    p.start = dton(1, 2, 2027);
    test::schedule(0, 0, 21);
    // Moves the end alone and leaves the length at 21. A format that printed the stored length
    // would show 21, and one that goes by the dates shows 24. Report's days, 10 + 14, give the
    // same end.
    t[0]->edate = 24;
    test::schedule(1, 0, 21);
    test::schedule(2, 10, 14);
    ASSERT_EQ(save_project(), 0);

    // One entry for each kind of output, with the marks its project row lies between and the texts
    // that row must hold. The MSPDI duration is 24 days x 24 hours = 576 hours.
    struct Case {
        const char* args;
        const char* after;  // what ends the line before the project row
        const char* until;  // what ends the project row
        std::vector<std::string> want;
    } cases[] = {
        {"--critical site", "Free\n", "\n", {"  2027-02-01  2027-02-25      24  "}},
        {"--export site --format csv", "Critical\r\n", "\r\n", {",2027-02-01,2027-02-25,24,"}},
        {"--export site --format mspdi",
         "<Task>",
         "</Task>",
         {"<Start>2027-02-01T00:00:00</Start>", "<Finish>2027-02-25T00:00:00</Finish>",
          "<Duration>PT576H0M0S</Duration>", "<Milestone>0</Milestone>"}},
    };
    for (const Case& c : cases) {
        const auto exported = run_command(test::program() + " " + c.args);
        ASSERT_EQ(exported.status, 0) << c.args << ": " << exported.err;
        const std::string& out = exported.out;
        // The first match is enough, since the project row comes before the tasks. "<Task>" does
        // not match the enclosing "<Tasks>", as the closing bracket is part of the mark.
        const size_t from = out.find(c.after);
        ASSERT_NE(from, std::string::npos) << c.args << ": " << out;
        const size_t start = from + std::string_view(c.after).size();
        // The search is confined to the project row because Report ends on the same 25 February,
        // so a match anywhere in the output could come from the wrong row. If the end mark is not
        // found, the length is huge and substr stops at the end of the text.
        const std::string project_row = out.substr(start, out.find(c.until, start) - start);
        // These checks are not fatal, so one run names each text that is missing and still goes on
        // to the remaining formats.
        for (const std::string& w : c.want)
            EXPECT_NE(project_row.find(w), std::string::npos)
                << c.args << ": " << w << " in the project row:\n" << project_row;
    }
}

}  // namespace
}  // namespace qv
