// The import of Microsoft Project XML: small documents of our own for each rule (outline levels,
// dates, names, links, work), our own export brought back, and files that must be refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/mspdi.h"
#include "exchange/mspdi_import.h"
#include "model/calendar.h"
#include "model/cleanup.h"
#include "model/cost_model.h"
#include "model/days.h"
#include "model/float.h"
#include "model/globals.h"
#include "model/invariants.h"
#include "model/outline.h"
#include "model/project.h"
#include "model/project_file.h"
#include "main/cli.h"
#include "support/builders.h"
#include "support/command.h"
#include "support/fixture.h"

namespace qv {
namespace {

using test::file_bytes;
using test::run_command;
using test::write_bytes;

// A task of March 2025 in a document: from 08:00 on day `start` to `finish_time` on day
// `finish`, named "T<uid>" unless `more` names it.
std::string xtask(int uid, int level, int start, int finish, const std::string& more = "",
                 const char* finish_time = "17:00:00") {
    // The two elements come to 70 characters with the default finish time, so 128 bytes hold them
    // with room to spare. A much longer finish_time would be cut by snprintf without a word and
    // give a document that is no longer well-formed.
    char dates[128];
    std::snprintf(dates, sizeof dates,
                  "<Start>2025-03-%02dT08:00:00</Start><Finish>2025-03-%02dT%s</Finish>", start,
                  finish, finish_time);
    // The default name is left out when `more` brings one, so that the task does not carry two
    // Name elements.
    const std::string name = more.find("<Name>") == std::string::npos
                                 ? "<Name>T" + std::to_string(uid) + "</Name>"
                                 : "";
    // UID and ID are the same number here. The warnings name a task by its ID and the links refer
    // to it by its UID, so a test can use one number for both; the case about ID order writes a
    // task by hand to tell the two apart. `more` comes last in the task.
    return "<Task><UID>" + std::to_string(uid) + "</UID><ID>" + std::to_string(uid) + "</ID>" +
           name + "<OutlineLevel>" + std::to_string(level) + "</OutlineLevel>" + dates + more +
           "</Task>";
}

// The project summary task, as Microsoft Project writes it first.
const std::string SUMMARY = "<Task><UID>0</UID><ID>0</ID><Name>Plan</Name><OutlineLevel>0"
                            "</OutlineLevel><Start>2025-03-03T08:00:00</Start><Finish>2025-03-"
                            "28T17:00:00</Finish></Task>";

// A document starting on 3 March 2025: its tasks, and what follows them in the Project.
std::string document(const std::string& tasks, const std::string& rest = "",
                     const std::string& head = "<StartDate>2025-03-03T08:00:00</StartDate>") {
    // SUMMARY is put before the given tasks, so a document made here has a task of UID 0 that must
    // not show up in the table as a task of its own. `head` stands before the tasks and `rest`
    // after them, which is where the resources and assignments go.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<Project xmlns=\"http://schemas.microsoft.com/project\"><Title>Plan</Title>" +
           head + "<Tasks>" + SUMMARY + tasks + "</Tasks>" + rest + "</Project>\n";
}

// The lag is in tenths of a minute: a day of 24 hours is 24 * 60 * 10 = 14400. By the cases below,
// type 0 is finish-to-finish, 1 finish-to-start, 2 start-to-finish and 3 start-to-start. The
// defaults give the plain finish-to-start link without a lag.
std::string link(int uid, int type = 1, long long lag = 0) {
    return "<PredecessorLink><PredecessorUID>" + std::to_string(uid) + "</PredecessorUID><Type>" +
           std::to_string(type) + "</Type><LinkLag>" + std::to_string(lag) +
           "</LinkLag><LagFormat>7</LagFormat></PredecessorLink>";
}

// dton takes the day before the month: dton(1, 3, 2025) further down is 1 March, not 3 January.
const int MARCH_3 = dton(3, 3, 2025);
// The name a filler task gets. The tests below tell a filler from a task of the document by this
// name alone, so no task in their documents may bear it.
const std::string FILLER = "@@@@@@@@@@@@@@@@@@@@";

// Runs the import in the test's own process and looks at the global project `p` and task table `t`
// that it fills. Entry 0 of the table stands for the project itself and is counted in p.ntasks, so
// the helpers and the loops over tasks begin at 1.
class Import : public test::QvTest {
protected:
    // Returns what the import returns: an empty string when it worked, otherwise the reason it was
    // refused. The lines of an earlier import are cleared first, so that warnings() speaks of the
    // latest one, which matters to tests that import in a loop.
    std::string import(const std::string& doc) {
        told.clear();
        return import_mspdi(doc, "plan", [&](const std::string& line) { told.push_back(line); });
    }
    // For documents that must come in. A failed ASSERT leaves this function but not the test that
    // called it, so the callers wrap it in ASSERT_NO_FATAL_FAILURE; without that they would go on
    // to read tasks that may not be there.
    void imported(const std::string& doc) {
        ASSERT_EQ(import(doc), "");
        ASSERT_EQ(check_loaded_invariants(), "");
    }
    // Joins the lines with a newline after each, so one comparison checks both the text and the
    // number of warnings: no warning gives "", a single one gives its text and "\n".
    std::string warnings() const {
        std::string all;
        for (const std::string& line : told) all += line + "\n";
        return all;
    }
    // The outline levels in table order, fillers included, without entry 0.
    std::vector<int> levels() const {
        std::vector<int> got;
        for (int i = 1; i < p.ntasks; ++i) got.push_back(t[i]->level);
        return got;
    }
    // The names in table order as the table holds them, which is code page 437 and not UTF-8.
    std::vector<std::string> names() const {
        std::vector<std::string> got;
        for (int i = 1; i < p.ntasks; ++i) got.push_back(std::string(text_of(t[i]->name)));
        return got;
    }

    // The warnings of the latest import, in the order in which the import told them.
    std::vector<std::string> told;
};

// Each case gives the names and levels expected in table order, and the loop below adds what holds
// for them together: categories, charge numbers and the project's name. Leaving out a null task
// gives no warning, while moving a task to another level or filling a gap does.
TEST_F(Import, OutlineLevelsAndWhichTasksComeIn) {
    struct Case {
        const char* what;
        std::string tasks;
        std::vector<std::string> names;
        std::vector<int> levels;
        std::string warning;  // the one expected, or none
    } cases[] = {
        {"levels from OutlineNumber where OutlineLevel is missing",
         "<Task><UID>1</UID><ID>1</ID><Name>A</Name><OutlineNumber>1</OutlineNumber>"
         "<Start>2025-03-03T08:00:00</Start><Finish>2025-03-07T17:00:00</Finish></Task>"
         "<Task><UID>2</UID><ID>2</ID><Name>B</Name><OutlineNumber>1.1</OutlineNumber>"
         "<Start>2025-03-03T08:00:00</Start><Finish>2025-03-07T17:00:00</Finish></Task>"
         "<Task><UID>3</UID><ID>3</ID><Name>C</Name><OutlineNumber>1.1.1</OutlineNumber>"
         "<Start>2025-03-03T08:00:00</Start><Finish>2025-03-07T17:00:00</Finish></Task>"
         "<Task><UID>4</UID><ID>4</ID><Name>D</Name><OutlineNumber>2</OutlineNumber>"
         "<Start>2025-03-03T08:00:00</Start><Finish>2025-03-07T17:00:00</Finish></Task>",
         {"A", "B", "C", "D"},
         {1, 2, 3, 1},
         ""},
        {"a task on level 12 is put on level 9",
         xtask(1, 1, 3, 7) + xtask(2, 2, 3, 7) + xtask(3, 3, 3, 7) + xtask(4, 4, 3, 7) +
             xtask(5, 5, 3, 7) + xtask(6, 6, 3, 7) + xtask(7, 7, 3, 7) + xtask(8, 8, 3, 7) +
             xtask(9, 9, 3, 7) + xtask(10, 12, 3, 7),
         {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10"},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 9},
         "task 10 \"T10\": outline level 12 is put on level 9"},
        {"null tasks and the project summary task are left out",
         xtask(1, 1, 3, 7) + "<Task><UID>2</UID><ID>2</ID><IsNull>1</IsNull></Task>" +
             xtask(3, 1, 3, 7) + "<Task><UID>4</UID><ID>4</ID><IsNull>1</IsNull></Task>",
         {"T1", "T3"},
         {1, 1},
         ""},
        {"tasks in ID order, elements in any order",
         "<Task><Finish>2025-03-07T17:00:00</Finish><ID>3</ID><UID>30</UID><Name>C</Name>"
         "<OutlineLevel>1</OutlineLevel><Start>2025-03-03T08:00:00</Start><Unknown>x</Unknown>"
         "</Task>" +
             xtask(1, 1, 3, 7) + xtask(2, 2, 3, 7),
         {"T1", "T2", "C"},
         {1, 2, 1},
         ""},
        {"a gap in the levels gets a filler task, as the WBS screen's check makes it",
         xtask(1, 1, 3, 7) + xtask(2, 3, 3, 7),
         {"T1", FILLER, "T2"},
         {1, 2, 3},
         "task 2 \"T2\": on level 3 below level 1: filler tasks fill the gap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(imported(document(c.tasks)));
        EXPECT_EQ(names(), c.names);
        EXPECT_EQ(levels(), c.levels);
        EXPECT_EQ(warnings(), c.warning.empty() ? "" : c.warning + "\n");
        // Categories as the WBS screen gives them: hardware on level 1, the parent's below.
        for (int i = 1; i < p.ntasks; ++i) EXPECT_EQ(text_of(t[i]->cat), "hardware") << i;
        // Charge numbers in table order, a filler's after them, the next one after all.
        int charge = 0;
        // The document's tasks take the charge numbers from 1 up and the fillers come after them.
        // For T1, filler, T2 there are 4 entries and 1 filler: T1 gets 1, T2 gets 2, and the
        // filler must be above 4 - 1 - 1 = 2.
        const int fillers = static_cast<int>(std::count(c.names.begin(), c.names.end(), FILLER));
        for (int i = 1; i < p.ntasks; ++i)
            if (c.names[i - 1] == FILLER)
                EXPECT_GT(+t[i]->chrg, +p.ntasks - 1 - fillers) << i;
            else
                EXPECT_EQ(+t[i]->chrg, ++charge) << i;
        // With the tasks numbered from 1 to p.ntasks - 1, the next free number equals p.ntasks.
        // The unary plus here and elsewhere hands the macros a promoted copy of the field: they
        // take their arguments by reference, and a field of one byte would otherwise be printed as
        // a character.
        EXPECT_EQ(+p.nextchrg, +p.ntasks);
        EXPECT_EQ(text_of(t[0]->name), "Plan");
    }
}

// Days are counted from the project's start, and edate is the day after the last one, so dur is
// edate - sdate. 3 to 7 March at 17:00 with a start on 3 March gives 0, 5, 5; a finish at 00:00 on
// the 7th does not take that day and gives 0, 4, 4.
TEST_F(Import, EachTaskKeepsItsDays) {
    struct Case {
        const char* what;
        std::string tasks;
        bool start_date;  // the document has its StartDate
        // The start expected after the import. It is the StartDate unless a task begins earlier:
        // with a task on 1 March the project starts there, and the task of 3 to 7 March then has
        // the days 2 to 7 instead of 0 to 5.
        int project_start;
        // Three numbers for each task, in table order, with fillers among them. In the widened
        // summary the end 8 stands for 10 March as the last day, which is the date the warning
        // gives, since the warning counts the last day in and edate does not.
        std::vector<int> days;  // sdate, edate, dur of each task
        // One letter for each task, in table order. A task of no length lasts one day whether or
        // not it is a milestone; the letter follows the Milestone element and not the length.
        const char* milestones;
        std::string warning;
    } cases[] = {
        {"a finish at 17:00 ends with its day", xtask(1, 1, 3, 7), true, MARCH_3, {0, 5, 5}, "n",
         ""},
        {"a finish at midnight ends there", xtask(1, 1, 3, 7, "", "00:00:00"), true, MARCH_3,
         {0, 4, 4}, "n", ""},
        {"a milestone takes one day",
         "<Task><UID>1</UID><ID>1</ID><Name>M</Name><OutlineLevel>1</OutlineLevel>"
         "<Start>2025-03-05T17:00:00</Start><Finish>2025-03-05T17:00:00</Finish>"
         "<Milestone>1</Milestone></Task>",
         true, MARCH_3, {2, 3, 1}, "y", ""},
        {"so does a task of no length at midnight",
         "<Task><UID>1</UID><ID>1</ID><Name>Z</Name><OutlineLevel>1</OutlineLevel>"
         "<Start>2025-03-05T00:00:00</Start><Finish>2025-03-05T00:00:00</Finish></Task>",
         true, MARCH_3, {2, 3, 1}, "n", ""},
        {"a task before the StartDate moves the project's start to its own",
         xtask(1, 1, 3, 7) + xtask(2, 1, 1, 4), true, dton(1, 3, 2025), {2, 7, 5, 0, 4, 4}, "nn", ""},
        {"without a StartDate the project starts with its earliest task",
         xtask(1, 1, 5, 7) + xtask(2, 1, 4, 4), false, dton(4, 3, 2025),
         {1, 4, 3, 0, 1, 1}, "nn", ""},
        {"a summary keeps its own dates, and its sub-tasks theirs",
         xtask(1, 1, 3, 14) + xtask(2, 2, 3, 7) + xtask(3, 2, 10, 14), true, MARCH_3,
         {0, 12, 12, 0, 5, 5, 7, 12, 5}, "nnn", ""},
        {"a task below a level gap keeps its days, the filler above it takes them",
         xtask(1, 1, 3, 14) + xtask(2, 3, 10, 14), true, MARCH_3, {0, 12, 12, 7, 12, 5, 7, 12, 5},
         "nnn", "task 2 \"T2\": on level 3 below level 1: filler tasks fill the gap"},
        {"a summary that does not cover its sub-tasks is widened over them",
         xtask(1, 1, 4, 7) + xtask(2, 2, 3, 5) + xtask(3, 2, 6, 10), true, MARCH_3,
         {0, 8, 8, 0, 3, 3, 3, 8, 5}, "nnn",
         "task 1 \"T1\": widened to cover its sub-tasks, 2025-03-03 to 2025-03-10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string doc = document(c.tasks);
        // The text must match the default head of document() exactly. Should that head change,
        // find would give npos and erase would throw std::out_of_range, so the case could not go
        // on with a StartDate still in place.
        if (!c.start_date) {
            const std::string start = "<StartDate>2025-03-03T08:00:00</StartDate>";
            doc.erase(doc.find(start), start.size());
        }
        ASSERT_NO_FATAL_FAILURE(imported(doc));
        EXPECT_EQ(+p.start, c.project_start);
        std::vector<int> days;
        std::string milestones;
        for (int i = 1; i < p.ntasks; ++i) {
            days.insert(days.end(), {t[i]->sdate, t[i]->edate, t[i]->dur});
            milestones += t[i]->milestone;
        }
        EXPECT_EQ(days, c.days);
        EXPECT_EQ(milestones, c.milestones);
        EXPECT_EQ(warnings(), c.warning.empty() ? "" : c.warning + "\n");
        // The project lasts to its last task's end.
        int end = 0;
        // The latest end is searched over all tasks, since the last one in the table need not end
        // last: in the case that moves the start, the first task ends on day 7 and the second on
        // day 4.
        for (int i = 1; i < p.ntasks; ++i) end = std::max(end, static_cast<int>(t[i]->edate));
        EXPECT_EQ(+t[0]->edate, end);
    }
}

// A name of 40 characters: code page 437 has e with acute, n with tilde, o with acute and
// u with diaeresis; it lacks L with stroke, z with acute, O with double acute, the en dash, the
// euro sign and a Chinese character. Bytes that are no UTF-8 are no characters either, and
// the light shade, which code page 437 has, would end the name as the blank mark.
TEST_F(Import, NamesInCodePage437CutTo20Characters) {
    // The literals are split after some escapes because a hex escape takes in the hex digits that
    // follow it: "\xb3d" would be read as one escape, while "\xb3" "d" is a byte and a letter. The
    // cut counts characters and not UTF-8 bytes: 17 characters come before the run of x, so three
    // of those remain to make 20.
    const std::string forty = "\xc5\x81\xc3\xb3" "d\xc5\xba\xe2\x80\x93" "caf\xc3\xa9 \xc3\xb1\xc3\xbc "
                              "\xc5\x90\xe2\x82\xac\xe6\xbc\xa2 xxxxxxxxxxxxxxxxxxxxxxx";
    struct Case {
        std::string name;
        std::string kept;  // in code page 437
        // A name that goes into code page 437 whole gives no warning although its bytes change, as
        // with the one of 8 characters. For the bytes that are no UTF-8, each gives one question
        // mark.
        std::string told;  // what the warning says was kept, in UTF-8; none when it is the name
    } cases[] = {
        {forty, "L\xa2" "dz-caf\x82 \xa4\x81 O?? xxx",
         "L\xc3\xb3" "dz-caf\xc3\xa9 \xc3\xb1\xc3\xbc O?? xxx"},
        {"Caf\xc3\xa9 \xc3\xbc" "ber", "Caf\x82 \x81" "ber", ""},
        {"Exactly twenty chars", "Exactly twenty chars", ""},
        {"A\xff" "B\xc3", "A?B?", "A?B?"},
        {"\xe2\x96\x91Shade", "?Shade", "?Shade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(
            imported(document(xtask(1, 1, 3, 7, "<Name>" + c.name + "</Name>"))));
        EXPECT_EQ(text_of(t[1]->name), c.kept);
        // The original name stands in the warning twice, once to label the task and once as what
        // was changed, both times with the bytes the document had.
        EXPECT_EQ(warnings(), c.told.empty() ? "" : "task 1 \"" + c.name + "\": the name \"" +
                                                       c.name + "\" is kept as \"" + c.told + "\"\n");
    }
}

// Custom cost fields: our own export's burdened cost and price (Cost2 and Cost3 by their
// aliases), and another planner's use of Cost2.
std::string cost_fields(const char* burdened_alias) {
    // The text ends with the StartDate because the test puts it in the place of that element.
    // Without it the document would lose its start date along with the default head.
    return std::string("<ExtendedAttributes><ExtendedAttribute><FieldID>188743787</FieldID>"
                       "<FieldName>Cost2</FieldName><Alias>") +
           burdened_alias +
           "</Alias></ExtendedAttribute><ExtendedAttribute><FieldID>188743788</FieldID>"
           "<FieldName>Cost3</FieldName><Alias>Price</Alias></ExtendedAttribute>"
           "</ExtendedAttributes><StartDate>2025-03-03T08:00:00</StartDate>";
}

// The amounts are in cents, as Cost is, while the table holds whole dollars: 2175000 here is 21750
// there.
std::string cost_values(long long burdened_cents, long long price_cents) {
    return "<ExtendedAttribute><FieldID>188743787</FieldID><Value>" +
           std::to_string(burdened_cents) +
           "</Value></ExtendedAttribute><ExtendedAttribute><FieldID>188743788</FieldID><Value>" +
           std::to_string(price_cents) + "</Value></ExtendedAttribute>";
}

// The delivered settings' burden rates are 1.00, 1.25, 1.50, 1.75, 1.90 and 2.10 and their
// markups 1.00, 1.10, 1.15, 1.20, 1.25 and 1.35.
TEST_F(Import, PercentCompleteCostAndTheCostChain) {
    // An empty head keeps the default one. Cost is in cents and is rounded to dollars, 123456 to
    // 1235; a negative cost becomes 0 and one too large for the field stops at INT32_MAX. Percent
    // complete stops at 100. A number with other characters after it, such as 12.5x, counts as 0
    // and not as 12.5.
    struct Case {
        std::string head;  // the project's elements before its tasks
        std::string fields;
        int pct;
        int32_t cost;
        // The categories are positions in the settings' tables of rates, found by trying which
        // rate leads from one amount to the next. The price is compared with the burdened cost
        // worked out anew: where 20000 fits no rate, the burden falls back to 1.00, so 14500 is
        // the burdened cost, and a price of 14500 gives markup 0 without a second warning.
        int bcat, mcat;
        std::string warning;
    } cases[] = {
        {"", "<PercentComplete>40</PercentComplete><Cost>123456</Cost>", 40, 1235, 0, 0, ""},
        {"", "<PercentComplete>140</PercentComplete><Cost>-500</Cost>", 100, 0, 0, 0, ""},
        {"", "<Cost>1e30</Cost>", 0, INT32_MAX, 0, 0, ""},
        {"", "<Cost>99999999999999</Cost>", 0, INT32_MAX, 0, 0, ""},
        {"", "<PercentComplete>x</PercentComplete><Cost>12.5x</Cost>", 0, 0, 0, 0, ""},
        // 14500 at 1.50 is 21750, and that at 1.20 is 26100.
        {cost_fields("Burdened cost"), "<Cost>1450000</Cost>" + cost_values(2175000, 2610000), 0,
         14500, 2, 3, ""},
        {cost_fields("Burdened cost"), "<Cost>1450000</Cost>" + cost_values(2000000, 1450000), 0,
         14500, 0, 0,
         "task 1 \"T1\": no burden rate of the settings gives 20000 dollars: category 0\n"},
        // Cost2 is not ours: burden category 0, and 14500 at 1.20 is 17400.
        {cost_fields("Shipping"), "<Cost>1450000</Cost>" + cost_values(2175000, 1740000), 0,
         14500, 0, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        std::string doc = document(xtask(1, 1, 3, 7, c.fields));
        // The whole StartDate element is replaced, so a head given by a case has to bring its own.
        if (!c.head.empty()) {
            const std::string start = "<StartDate>2025-03-03T08:00:00</StartDate>";
            doc.replace(doc.find(start), start.size(), c.head);
        }
        ASSERT_NO_FATAL_FAILURE(imported(doc));
        const task& k = *t[1];
        EXPECT_EQ(+k.pct, c.pct);
        EXPECT_EQ(+k.cost, c.cost);
        EXPECT_EQ(+k.bcat, c.bcat);
        EXPECT_EQ(+k.mcat, c.mcat);
        // Burdened cost and price as the cost form's F10 makes them, from the settings' rates.
        EXPECT_EQ(+k.ncost, c.cost);
        // The price below is worked from the rounded burdened cost in the task, not from the cost
        // times both rates, so the two roundings come in the same order as in the table.
        EXPECT_EQ(+k.bcost, to_dollars(c.cost * sp.burden[c.bcat]));
        EXPECT_EQ(+k.price, to_dollars(k.bcost * sp.markup[c.mcat]));
        // The document has a single task, so the project's own cost must equal that task's.
        EXPECT_EQ(+t[0]->cost, c.cost);
        EXPECT_EQ(warnings(), c.warning);
    }
}

// The predecessor, T1, lasts 4 days in the file's own units (PT96H0M0S) and from 3 to 6 March.
TEST_F(Import, LinksOfEachTypeAndLag) {
    // Four days written as 96 hours make a day here one of 24 hours, the same as in the lag. A lag
    // of 14400 is therefore a fourth of this task, and one of 22200, or 37 hours, is 37 / 96 =
    // 38.5 percent, kept as 39.
    const std::string pred = xtask(1, 1, 3, 6, "<Duration>PT96H0M0S</Duration>");
    // Something for a link to point at that has a UID but gets no place in the table. It stands
    // between the two tasks, and T2 must still be entry 2.
    const std::string null_task = "<Task><UID>5</UID><ID>5</ID><IsNull>1</IsNull></Task>";
    struct Case {
        const char* what;
        std::string links;
        // How much of T1 must be done before T2 may start: 100 for a finish-to-start link, 0 for a
        // start-to-start link without a lag. In the case of nine links the last would give 0, so
        // eight times 100 shows that the first eight were kept, repeated as they are, and the
        // ninth was dropped.
        std::vector<int> pcts;  // of the links kept, in order, all from T1
        std::string warning;
    } cases[] = {
        {"finish-to-start", link(1), {100}, ""},
        {"finish-to-start is the type without one",
         "<PredecessorLink><PredecessorUID>1</PredecessorUID></PredecessorLink>", {100}, ""},
        {"start-to-start without a lag", link(1, 3, 0), {0}, ""},
        {"start-to-start a day after: a fourth of T1", link(1, 3, 14400), {25}, ""},
        {"start-to-start after 37 hours: 38.5 percent, rounded", link(1, 3, 22200), {39}, ""},
        {"start-to-start after five days: past T1's end", link(1, 3, 5 * 14400), {100},
         "task 2 \"T2\": the start-to-start link from task 1 \"T1\" waits for 125 percent of "
         "it, taken as 100"},
        {"start-to-start with a lead", link(1, 3, -14400), {0},
         "task 2 \"T2\": the start-to-start link from task 1 \"T1\" waits for -25 percent of "
         "it, taken as 0"},
        {"finish-to-finish", link(1, 0), {100},
         "task 2 \"T2\": the finish-to-finish link from task 1 \"T1\" is taken as "
         "finish-to-start"},
        {"start-to-finish", link(1, 2), {100},
         "task 2 \"T2\": the start-to-finish link from task 1 \"T1\" is taken as "
         "finish-to-start"},
        {"a type the schema does not have", link(1, 7), {100},
         "task 2 \"T2\": the link of type 7 from task 1 \"T1\" is taken as finish-to-start"},
        {"finish-to-start with a lag", link(1, 1, 14400), {100},
         "task 2 \"T2\": the lag of the finish-to-start link from task 1 \"T1\" is dropped"},
        {"a link to a null task", link(5) + link(1), {100},
         "task 2 \"T2\": the link from UID 5, a null task, is dropped"},
        {"a link to the project summary task", link(0), {},
         "task 2 \"T2\": the link from UID 0, the project summary task, is dropped"},
        {"a link to a task the file does not have", link(77), {},
         "task 2 \"T2\": the link from UID 77, which no task has, is dropped"},
        {"a link to itself", link(2), {}, "task 2 \"T2\": its link to itself is dropped"},
        {"a link to another project",
         "<PredecessorLink><PredecessorUID>1</PredecessorUID><CrossProject>1</CrossProject>"
         "</PredecessorLink>",
         {},
         "task 2 \"T2\": the link from UID 1 of another project is dropped"},
        {"a ninth link", link(1) + link(1) + link(1) + link(1) + link(1) + link(1) + link(1) +
                             link(1) + link(1, 3, 0),
         {100, 100, 100, 100, 100, 100, 100, 100},
         "task 2 \"T2\": the link from task 1 \"T1\" is dropped: a task takes eight links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(imported(document(pred + null_task + xtask(2, 1, 10, 14, c.links))));
        std::vector<int> pcts;
        for (const linkslot& l : t[2]->dep) {
            // A predchrg of -1 marks an empty slot. The slots in use must name the predecessor in
            // both ways, by its charge number and by its place in the table.
            if (l.predchrg == -1) continue;
            EXPECT_EQ(+l.predchrg, +t[1]->chrg);
            EXPECT_EQ(+l.pred, 1);
            pcts.push_back(l.dpct);
        }
        EXPECT_EQ(pcts, c.pcts);
        EXPECT_EQ(warnings(), c.warning.empty() ? "" : c.warning + "\n");
    }
}

// The delivered settings name employee 3 "Engineer" and employee 2 "Senior Engineer".
TEST_F(Import, TheWorkOfResourcesThatAreEmployees) {
    // The first name has blanks around it and its case turned over, and must still be found as
    // employee 3. The second contains the whole of the first, so a search for part of a name would
    // mix up the two employees.
    const std::string resources =
        "<Resources><Resource><UID>1</UID><Name>  eNGINEER </Name></Resource>"
        "<Resource><UID>2</UID><Name>Senior Engineer</Name></Resource>"
        "<Resource><UID>3</UID><Name>Bob</Name></Resource></Resources>";
    const auto assignment = [](int task, int resource, const char* work) {
        return "<Assignment><TaskUID>" + std::to_string(task) + "</TaskUID><ResourceUID>" +
               std::to_string(resource) + "</ResourceUID><Work>" + work + "</Work></Assignment>";
    };
    // 12 hours and 30 minutes must be rounded up to 13. Bob works on both tasks, which gives the
    // count of 2 in his warning. The last assignment is to the project summary task, and its hour
    // must appear nowhere, not even in a warning.
    std::string assignments = assignment(1, 1, "PT12H30M0S") + assignment(1, 3, "PT8H0M0S") +
                              assignment(2, 3, "PT1H0M0S") + assignment(0, 1, "PT1H0M0S");
    // The resources take turns as 1, 2, 1, 2, 1, 2, 1, which are the employees 3, 2, 3, 2, 3, 2,
    // 3. A task has five slots, so the last two assignments find none free.
    for (int k = 0; k < 7; ++k) assignments += assignment(2, k % 2 + 1, "PT10H0M0S");
    // The bytes of the settings file before the import, compared again at the end: an unknown
    // resource must not be added to the employees.
    const std::string settings = file_bytes("xxxx0001");
    ASSERT_NO_FATAL_FAILURE(imported(document(xtask(1, 1, 3, 14) + xtask(2, 1, 3, 14),
                                             resources + "<Assignments>" + assignments +
                                                 "</Assignments>")));
    // Low, expected and high all the hours, rounded; Bob is no employee.
    EXPECT_EQ(+t[1]->res[0].emp, 3);
    EXPECT_EQ(+t[1]->res[0].low, 13);
    EXPECT_EQ(+t[1]->res[0].exp, 13);
    EXPECT_EQ(+t[1]->res[0].high, 13);
    // An emp of 0 marks a free slot. Bob's assignment must not use one up.
    EXPECT_EQ(+t[1]->res[1].emp, 0);
    // Seven assignments: the sixth and seventh are added to the fifth slot.
    const int emps[] = {3, 2, 3, 2, 3};
    // The fifth slot holds its own 10 hours and those of the sixth and seventh assignments, 30 in
    // all. It keeps employee 3, although the sixth assignment was employee 2's.
    const int hours[] = {10, 10, 10, 10, 30};
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(+t[2]->res[s].emp, emps[s]) << s;
        EXPECT_EQ(+t[2]->res[s].exp, hours[s]) << s;
        EXPECT_EQ(+t[2]->res[s].low, hours[s]) << s;
    }
    EXPECT_EQ(warnings(),
              "resource \"Bob\", no employee of the settings, is left out of 2 tasks\n"
              "task 2 \"T2\": the work of its sixth and later employees is added to the fifth's\n");
    EXPECT_EQ(file_bytes("xxxx0001"), settings);
}

// A document of n tasks on level 1, all with the same days, to reach the size of the table.
std::string many_tasks(int n) {
    std::string tasks;
    for (int i = 1; i <= n; ++i) tasks += xtask(i, 1, 3, 7);
    return document(tasks);
}

TEST_F(Import, AtMost1498Tasks) {
    // Entry 0 takes one place of the MAXTASKS, which is 1499, so 1498 tasks fill the table and one
    // more is refused.
    ASSERT_NO_FATAL_FAILURE(imported(many_tasks(MAXTASKS - 1)));
    EXPECT_EQ(+p.ntasks, MAXTASKS);
    EXPECT_EQ(import(many_tasks(MAXTASKS)), "too many tasks: 1499, at most 1498");
    // The full project of the import before must be gone as well: a refused document leaves an
    // empty table, not the old one.
    EXPECT_EQ(+p.ntasks, 0);
    // Fillers for the gaps count as tasks too.
    std::string tasks;
    // Odd tasks are on level 1 and even ones on level 3, so each of the 749 even ones needs a
    // filler on level 2. The 1498 tasks alone would fit; with the fillers they are 2247.
    for (int i = 1; i <= MAXTASKS - 1; ++i) tasks += xtask(i, i % 2 ? 1 : 3, 3, 7);
    EXPECT_EQ(import(document(tasks)),
              "too many tasks with the 749 fillers of its level gaps: 2247, at most 1498");
    EXPECT_EQ(+p.ntasks, 0);
}

// UTF-16 code units of a UTF-8 text of the Basic Multilingual Plane, in either byte order.
std::string utf16(const std::string& utf8, bool big_endian) {
    // The byte order mark comes first and tells the reader which byte of a unit is the high one.
    std::string out = big_endian ? "\xfe\xff" : "\xff\xfe";
    for (std::size_t k = 0; k < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[k]);
        // The length is read from the first byte: below 0x80 one byte, below 0xE0 two, otherwise
        // three. Four-byte characters would need surrogate pairs, which are not made here, so the
        // text must not have them.
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
        // The first byte gives its low bits and each further byte six more. For \xc3\xa9 that is
        // 0x03, then 0x03 << 6 | 0x29 = 0xE9.
        unsigned c = n == 1 ? b : n == 2 ? b & 0x1F : b & 0x0F;
        for (int j = 1; j < n; ++j) c = (c << 6) | (static_cast<unsigned char>(utf8[k + j]) & 0x3F);
        k += static_cast<std::size_t>(n);
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        // The braces build a string of exactly two characters. For ASCII text one of them is zero,
        // which a C string would take for its end.
        out += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

TEST_F(Import, Utf16WithItsDeclaration) {
    std::string doc = document(xtask(1, 1, 3, 7, "<Name>Caf\xc3\xa9</Name>"));
    // The declaration has to name the encoding that the bytes are in. This first "UTF-8" is the
    // one in the declaration.
    doc.replace(doc.find("UTF-8"), 5, "UTF-16");
    for (bool big_endian : {false, true}) {
        SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
        ASSERT_NO_FATAL_FAILURE(imported(utf16(doc, big_endian)));
        EXPECT_EQ(text_of(t[1]->name), "Caf\x82");
        EXPECT_EQ(+t[1]->edate, 5);
    }
}

// A prefix of the namespace's own, and elements of another namespace beside the schema's.
TEST_F(Import, TheNamespaceWithAPrefix) {
    // The foreign Title stands before the right one and the foreign Name after it, so a reader
    // that went by the local name alone would fail whether it kept the first or the last. The
    // document has no project summary task, and its first task still goes to entry 1. A finish at
    // noon on 4 March takes that whole day, which makes edate 2.
    ASSERT_NO_FATAL_FAILURE(imported(
        "<m:Project xmlns:m=\"http://schemas.microsoft.com/project\" xmlns:o=\"urn:other\">"
        "<o:Title>Not this</o:Title><m:Title>Bridge</m:Title>"
        "<m:StartDate>2025-03-03T08:00:00</m:StartDate><m:Tasks><m:Task><m:UID>1</m:UID>"
        "<m:ID>1</m:ID><m:Name>Pier</m:Name><o:Name>x</o:Name><m:OutlineLevel>1</m:OutlineLevel>"
        "<m:Start>2025-03-03T08:00:00</m:Start><m:Finish>2025-03-04T12:00:00</m:Finish>"
        "</m:Task></m:Tasks></m:Project>"));
    EXPECT_EQ(text_of(t[0]->name), "Bridge");
    EXPECT_EQ(names(), std::vector<std::string>{"Pier"});
    EXPECT_EQ(+t[1]->edate, 2);
}

// The texts are compared whole, since the user reads them. The task "Long" has both dates within
// the years allowed and is refused for its length: some 36500 days would not fit the 16-bit day
// fields. The last document has neither a StartDate nor a task whose start could stand in for it.
TEST_F(Import, DocumentsThatGiveNoProject) {
    struct Case {
        std::string doc;
        std::string why;
    } cases[] = {
        {"", "empty"},
        {"<Project xmlns=\"http://schemas.microsoft.com/project\"><Tasks>",
         "not well-formed XML: Start-end tags mismatch at byte 60"},
        {"<html><body>plan</body></html>",
         "not MS Project XML: its root element <html> is not the Project of "
         "http://schemas.microsoft.com/project"},
        {"<Project xmlns=\"urn:other\"/>",
         "not MS Project XML: its root element <Project> is not the Project of "
         "http://schemas.microsoft.com/project"},
        {document(xtask(1, 1, 3, 7), "", "<StartDate>1980-01-01T08:00:00</StartDate>"),
         "StartDate \"1980-01-01T08:00:00\" is outside the years 1987 to 2086"},
        {document("<Task><UID>1</UID><ID>1</ID><Name>Far</Name><OutlineLevel>1</OutlineLevel>"
                  "<Start>2090-01-01T08:00:00</Start><Finish>2090-01-02T17:00:00</Finish></Task>"),
         "task 1 \"Far\": Start \"2090-01-01T08:00:00\" is outside the years 1987 to 2086"},
        {document("<Task><UID>1</UID><ID>1</ID><Name>Odd</Name><OutlineLevel>1</OutlineLevel>"
                  "<Start>2025-02-30T08:00:00</Start><Finish>2025-03-02T17:00:00</Finish></Task>"),
         "task 1 \"Odd\": Start \"2025-02-30T08:00:00\" is not a date"},
        {document("<Task><UID>1</UID><ID>1</ID><Name>None</Name><OutlineLevel>1</OutlineLevel>"
                  "<Start>2025-03-03T08:00:00</Start></Task>"),
         "task 1 \"None\": no Finish"},
        {document("<Task><UID>1</UID><ID>1</ID><Name>Long</Name><OutlineLevel>1</OutlineLevel>"
                  "<Start>1987-01-02T08:00:00</Start><Finish>2086-12-31T17:00:00</Finish></Task>",
                  "", "<StartDate>1987-01-01T08:00:00</StartDate>"),
         "task 1 \"Long\" ends on 2086-12-31, more than 32000 days after the project's start"},
        {"<Project xmlns=\"http://schemas.microsoft.com/project\"/>", "no StartDate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        EXPECT_EQ(import(c.doc), c.why);
        // A document refused halfway, as for a date in one of its tasks, must leave no tasks
        // behind.
        EXPECT_EQ(+p.ntasks, 0);
    }
}

// ---- Our own export, brought back -------------------------------------------------------------

// A random project of our own: an outline to level 9, every summary spanning its sub-tasks
// and lasting as long as they do, eight links on many tasks with every percent 0 to 100 among
// them, costs in every burden and markup category, percent complete, milestones and the work
// of the settings' employees; the consistency check run over it, as the WBS screen leaves it.
void open_random_project(unsigned seed) {
    // The seed settles all the choices below, so a failure can be repeated from the seed that the
    // trace shows. The order of the calls to pick is part of that: a new call in the middle
    // changes the rest of the project.
    std::mt19937 rng(seed);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    std::vector<test::taskdef> defs;
    int level = 0;
    for (int i = 0; i < 160; ++i) {
        // At most one level deeper than the task before, so the outline has no gaps that would
        // call for fillers. The first task can only get level 1, as `level` starts at 0.
        level = pick(1, std::min(level + 1, 9));
        defs.push_back({level});
    }
    // Level 9 is reached along a path of one level at a time.
    for (int i = 32; i < 41; ++i) defs[i].level = i - 31;
    test::open_project(defs);
    set_text(p.fname, "trip");
    set_text(p.manager, "Ann \x82" "lise");
    p.start = dton(2, 3, 2026);
    // The names are in code page 437, with characters above ASCII to be carried to UTF-8 and back.
    // With the task's number added they stay within the 20 characters that the import keeps.
    const char* letters[] = {"Pier", "Caf\x82", "\x9a" "ber", "Deck", "Span", "Cable"};
    for (int i = 1; i < p.ntasks; ++i) {
        task& k = *t[i];
        const std::string name = std::string(letters[pick(0, 5)]) + " " + std::to_string(i);
        set_text(k.name, name);
        set_text(k.cat, "hardware");
        k.sdate = static_cast<int16_t>(pick(0, 300));
        k.dur = static_cast<int16_t>(pick(1, 40));
        k.pct = pick(0, 100);
        k.cost = pick(0, 2000000);
        k.bcat = static_cast<uint8_t>(pick(0, 5));
        k.mcat = static_cast<uint8_t>(pick(0, 5));
        // Comes after the cost and both categories are set, since the amounts that follow from
        // them are worked out here.
        costchain(k, CHAIN_NCOST);
        // Work goes to tasks longer than a day, so one that is drawn as a milestone below has
        // none. The three figures are equal because the import gives low, expected and high the
        // same hours.
        if (k.dur > 1 && pick(0, 2) == 0) {
            const int32_t hours = pick(0, 400);
            k.res[0] = {static_cast<uint8_t>(pick(1, 7)), hours, hours, hours};
        }
        k.milestone = k.dur == 1 && pick(0, 1) ? 'y' : 'n';
    }
    // Summaries over their sub-tasks, the deepest first, at least two days long so that the
    // check finds them scheduled.
    const std::vector<int16_t> parents = findparents();
    for (int i = 1; i < p.ntasks; ++i) {
        task& k = *t[i];
        if (isnode(i)) {
            k.edate = static_cast<int16_t>(k.sdate + k.dur);
        } else {
            // An interval turned inside out, so that the first sub-task sets both ends through min
            // and max. The work drawn for the task is taken away again, as it is a summary.
            k.sdate = LASTDAY;
            k.edate = 0;
            k.res[0] = {};
        }
    }
    // Sub-tasks stand after their summary in the table, so going backwards a summary is reached
    // when those below it have been added in, and it can pass its own days on to its parent.
    for (int i = p.ntasks - 1; i > 0; --i) {
        task& k = *t[i];
        if (!isnode(i)) {
            // A summary over a single day, say 10 to 11, is stretched to 12 before its parent
            // takes it in, so the parent covers the stretched end too. Adding 0 turns the 16-bit
            // field into an int, which std::max needs to have two arguments of one type.
            k.edate = static_cast<int16_t>(std::max(k.edate + 0, k.sdate + 2));
            k.dur = static_cast<int16_t>(k.edate - k.sdate);
        }
        if (parents[i] == 0) continue;
        task& up = *t[parents[i]];
        up.sdate = static_cast<int16_t>(std::min(up.sdate + 0, k.sdate + 0));
        up.edate = static_cast<int16_t>(std::max(up.edate + 0, k.edate + 0));
    }
    int pct = 0;
    for (int i = 1; i < p.ntasks; ++i) {
        const int links = pick(0, 3) == 0 ? 8 : pick(0, 3);
        for (int s = 0; s < links; ++s) {
            // Draws from one place fewer than there are tasks and moves the result past the task
            // itself. For task 5 a draw of 4 stays 4 and a draw of 5 becomes 6, so no task is
            // linked to itself and the others are equally likely. Links may point forwards and may
            // form cycles.
            const int pred = pick(1, p.ntasks - 2);
            // The percent runs through 0 to 100 and begins again, across tasks, so with more than
            // 101 links each value has been used.
            t[i]->dep[s] = {t[pred < i ? pred : pred + 1]->chrg, -1, 9,
                            static_cast<uint8_t>(pct++ % 101)};
        }
    }
    ASSERT_GT(pct, 101) << "every percent at least once";
    setmaxtasks();
    cleanup(0);
    ASSERT_EQ(check_loaded_invariants(), "");
}

std::string exported() {
    // The links are gathered once and given to both, so that the float is worked out over the same
    // links as the document shows.
    const std::vector<plan_link> links = plan_links();
    return mspdi_document(links, float_of_plan(links));
}

// The export of a random project, as a file another planner might have cut short.
std::string exported_sample() {
    open_random_project(5);
    std::string xml = exported();
    // The text is complete by now, so the tasks can go and leave nothing of this project in the
    // globals.
    freetasks();
    return xml;
}

// Exports a random project, imports the text over it and compares field by field, then exports
// again. The field checks tell what was lost; the last comparison also covers what the export
// writes but no check here names.
TEST_F(Import, OurOwnExportComesBackAsItLeft) {
    for (unsigned seed : test::soak_seeds({1, 2, 3})) {
        SCOPED_TRACE(seed);
        ASSERT_NO_FATAL_FAILURE(open_random_project(seed));
        const std::string xml = exported();
        std::vector<task> before;
        // The tasks are copied by value, as the import replaces what `t` points to. The header
        // below is a copy for the same reason.
        for (int i = 0; i < p.ntasks; ++i) before.push_back(*t[i]);
        const projhdr header = p;

        ASSERT_NO_FATAL_FAILURE(imported(xml));
        // Must hold before the loop, which uses one index for both tables.
        ASSERT_EQ(p.ntasks, static_cast<int>(before.size()));
        EXPECT_EQ(+p.start, +header.start);
        EXPECT_EQ(text_of(p.manager), text_of(header.manager));
        for (int i = 0; i < p.ntasks; ++i) {
            SCOPED_TRACE(i);
            const task &was = before[i], &is = *t[i];
            EXPECT_EQ(+is.chrg, +was.chrg);
            EXPECT_EQ(text_of(is.name), text_of(was.name));
            EXPECT_EQ(+is.level, +was.level);
            EXPECT_EQ(+is.sdate, +was.sdate);
            EXPECT_EQ(+is.edate, +was.edate);
            EXPECT_EQ(+is.dur, +was.dur);
            EXPECT_EQ(+is.cost, +was.cost);
            EXPECT_EQ(+is.ncost, +was.ncost);
            EXPECT_EQ(+is.bcost, +was.bcost);
            EXPECT_EQ(+is.price, +was.price);
            EXPECT_EQ(+is.bcat, +was.bcat);
            EXPECT_EQ(+is.mcat, +was.mcat);
            EXPECT_EQ(+is.pct, +was.pct);
            EXPECT_EQ(+is.milestone, +was.milestone);
            for (int s = 0; s < 8; ++s) {
                EXPECT_EQ(+is.dep[s].predchrg, +was.dep[s].predchrg) << "slot " << s;
                // The percent is compared in the slots that hold a link; in an empty slot it says
                // nothing.
                if (was.dep[s].predchrg != -1) {
                    EXPECT_EQ(+is.dep[s].dpct, +was.dep[s].dpct) << "slot " << s;
                }
            }
            for (int s = 0; s < 5; ++s) {
                EXPECT_EQ(+is.res[s].emp, +was.res[s].emp) << "slot " << s;
                EXPECT_EQ(+is.res[s].exp, +was.res[s].exp) << "slot " << s;
            }
        }
        // Nothing of it needed an approximation, and its export is the same document.
        EXPECT_EQ(warnings(), "");
        // The import gave the project the name "plan", while the first export was made under
        // "trip". The name is put back so that the two documents can be equal.
        set_text(p.fname, "trip");
        EXPECT_EQ(exported(), xml);
    }
}

// ---- The command line ---------------------------------------------------------------------------

class ImportCommand : public test::QvTest {
protected:
    int run(const std::vector<std::string>& args) {
        // Both streams are emptied first, so that a test which runs several commands sees the
        // output of the latest one.
        out.str("");
        err.str("");
        return command_line(args, out, err);
    }
    // True when even one of the project's files is there, so expecting false means that a refused
    // import has not left a part of a project behind.
    static bool project_written(const std::string& name) {
        for (const std::string& file : project_files(name))
            if (std::filesystem::exists(file)) return true;
        return false;
    }

    std::ostringstream out, err;
};

TEST_F(ImportCommand, WritesTheProjectOrNothing) {
    // The folder is there for the case that gives a directory as the file to import.
    std::filesystem::create_directory("folder");
    struct Case {
        const char* file;
        std::string bytes;  // written to the file unless it is the folder or missing
        int status;
        std::string err;
    } cases[] = {
        {"plan.xml", document(xtask(1, 1, 3, 7) + xtask(2, 1, 10, 14, link(1))), 0, ""},
        {"gone.xml", "", 1, "quorvanteria: gone.xml: cannot be opened: No such file or directory\n"},
        {"folder", "", 1, "quorvanteria: folder: a directory\n"},
        {"html.xml", "<html/>", 1,
         "quorvanteria: html.xml: not MS Project XML: its root element <html> is not the Project "
         "of http://schemas.microsoft.com/project\n"},
        {"big.xml", many_tasks(MAXTASKS), 1,
         "quorvanteria: big.xml: too many tasks: 1499, at most 1498\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // No bytes means that nothing is written: gone.xml stays missing, and "folder" stays a
        // folder.
        if (!c.bytes.empty()) write_bytes(c.file, c.bytes);
        EXPECT_EQ(run({"--import", c.file, "--name", "plan"}), c.status);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), c.err);
        EXPECT_EQ(project_written("plan"), c.status == 0);
        if (c.status == 0) {
            // Loads the project from its files, so the checks below are of what was saved and not
            // of what the import left in memory. The two tasks and entry 0 make 3.
            load_new("plan");
            ASSERT_EQ(+p.ntasks, 3);
            EXPECT_EQ(text_of(p.fname), "plan");
            EXPECT_EQ(text_of(t[2]->name), "T2");
            EXPECT_EQ(+t[2]->dep[0].predchrg, +t[1]->chrg);
            EXPECT_EQ(+p.changed, 0);
            EXPECT_EQ(check_loaded_invariants(), "");
            // The next cases expect that no project "plan" is there. Files left from this one
            // would make project_written true for them, whatever their import did.
            for (const std::string& file : project_files("plan")) std::filesystem::remove(file);
        }
    }
}

TEST_F(ImportCommand, AProjectThatIsThereIsReplacedOnlyWhenAsked) {
    write_bytes("a.xml", document(xtask(1, 1, 3, 7)));
    write_bytes("b.xml", document(xtask(1, 1, 3, 7) + xtask(2, 1, 3, 7)));
    ASSERT_EQ(run({"--import", "a.xml", "--name", "plan"}), 0);
    std::vector<std::string> files;
    // The bytes of the project's files as the first import wrote them, to show that the refused
    // one has not touched them.
    for (const std::string& file : project_files("plan")) files.push_back(file_bytes(file));

    EXPECT_EQ(run({"--import", "b.xml", "--name", "plan"}), 1);
    EXPECT_EQ(err.str(), "quorvanteria: b.xml: project plan is there already (--replace replaces it)\n");
    for (int k = 0; k < 3; ++k) EXPECT_EQ(file_bytes(project_files("plan")[k]), files[k]) << k;

    EXPECT_EQ(run({"--import", "b.xml", "--name", "plan", "--replace"}), 0);
    EXPECT_EQ(err.str(), "");
    load_new("plan");
    // Two tasks and entry 0: b.xml has replaced a.xml, whose project would give 2.
    EXPECT_EQ(+p.ntasks, 3);
}

// The import names employees, so it reads the settings, which it never writes.
TEST_F(ImportCommand, NeedsTheSettings) {
    write_bytes("a.xml", document(xtask(1, 1, 3, 7)));
    // The message then speaks of the settings file and not of a.xml, and no project is written
    // without it.
    std::filesystem::remove("xxxx0001");
    EXPECT_EQ(run({"--import", "a.xml", "--name", "plan"}), 1);
    EXPECT_EQ(err.str(), "quorvanteria: Can't find xxxx0001.\n");
    EXPECT_FALSE(project_written("plan"));
}

// Twenty-five links the import drops: twenty lines, then how many more; a name the timesheets
// cannot hold is told too, as File, Save tells it.
TEST_F(ImportCommand, AtMostTwentyWarningLinesThenACount) {
    // None of the UIDs 100 to 124 is in the document, so each link gives one warning. They do not
    // run into the limit of eight links, because such a link takes no slot.
    std::string links;
    for (int uid = 100; uid < 125; ++uid) links += link(uid);
    write_bytes("w.xml", document(xtask(1, 1, 3, 7, links)));
    for (const char* name : {"plan", "longplanname"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run({"--import", "w.xml", "--name", name}), 0);
        std::string want;
        for (int uid = 100; uid < 120; ++uid)
            want += "quorvanteria: w.xml: task 1 \"T1\": the link from UID " + std::to_string(uid) +
                    ", which no task has, is dropped\n";
        // The long name adds its own warning after the 25 of the links, so 26 - 20 = 6 are left to
        // count instead of 5. Making a std::string of "plan" compares the text and not two
        // pointers.
        want += std::string("quorvanteria: w.xml: ") + (name == std::string("plan") ? "5" : "6") +
                " more warnings\n";
        EXPECT_EQ(err.str(), want);
        EXPECT_TRUE(project_written(name));
    }
    write_bytes("one.xml", document(xtask(1, 1, 3, 7, link(99))));
    // With two warnings there is no count, and the one about the name can be seen, after that of
    // the document. --replace is needed because the loop above has written a project of this name.
    EXPECT_EQ(run({"--import", "one.xml", "--name", "longplanname", "--replace"}), 0);
    EXPECT_EQ(err.str(),
              "quorvanteria: one.xml: task 1 \"T1\": the link from UID 99, which no task has, is "
              "dropped\nquorvanteria: one.xml: Name too long for tracking.\n");
}

// An entity that a document names without declaring it stays the text it is.
TEST_F(Import, AnUndeclaredEntityIsText) {
    std::string doc = document(xtask(1, 1, 3, 7, "<Name>&amp;&#233;&xxe;</Name>"));
    // The 19 characters are the whole of <Title>Plan</Title>. The project summary task in the
    // document is still named Plan, so the check below also shows that the project's name comes
    // from the Title.
    doc.replace(doc.find("<Title>Plan</Title>"), 19, "<Title>&lol9;</Title>");
    ASSERT_NO_FATAL_FAILURE(imported(doc));
    // The predefined entity and the character reference in the task's name are still resolved:
    // &amp; gives & and &#233; gives e with acute, \x82 in code page 437.
    EXPECT_EQ(text_of(t[0]->name), "&lol9;");
    EXPECT_EQ(text_of(t[1]->name), "&\x82&xxe;");
}

// Files that must give nothing, each refused in well under a second by the real program: one
// line on standard error, exit status 1, no project written.
TEST_F(ImportCommand, HostileFilesAreRefusedAtOnce) {
    // Its title uses the entity x, which the declarations put before it define in different ways.
    // A reader that resolved the entity would have to do the work or open the file.
    const std::string project = "<Project xmlns=\"http://schemas.microsoft.com/project\">"
                                "<Title>&x;</Title><StartDate>2025-03-03T08:00:00</StartDate>"
                                "</Project>";
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE Project [\n<!ENTITY l0 \"lol\">\n";
    // Each entity is ten times the one before it, so l9 stands for 10 to the 9th times "lol",
    // about 3 GB of text from a file of well under 2 KB.
    for (int k = 1; k <= 9; ++k) {
        laughs += "<!ENTITY l" + std::to_string(k) + " \"";
        for (int r = 0; r < 10; ++r) laughs += "&l" + std::to_string(k - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "<!ENTITY x \"&l9;\">\n]>\n" + project;
    // Opening a FIFO for reading waits until a writer opens it, and here none does. If the entity
    // were followed, the program would hang, which the time limit below turns into a failure.
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    const std::string fifo = (dir / "pipe").string();
    const auto external = [&](const std::string& system) {
        return "<?xml version=\"1.0\"?>\n<!DOCTYPE Project [ <!ENTITY x SYSTEM \"" + system +
               "\"> ]>\n" + project;
    };
    // The same refusal for a declaration of any of the four kinds, before the entity in the title
    // comes to matter.
    const std::string dtd = "has a document type declaration, which MS Project XML never has: its "
                            "entities are not read";
    std::string truncated = exported_sample();
    // Half of a real export ends within its elements, so it cannot be well-formed.
    truncated.resize(truncated.size() / 2);
    struct Case {
        const char* file;
        std::string bytes;
        std::string why;
    } cases[] = {
        {"laughs.xml", laughs, dtd},
        {"passwd.xml", external("file:///etc/passwd"), dtd},
        {"passwd2.xml", external("/etc/passwd"), dtd},
        {"fifo.xml", external("file://" + fifo), dtd},
        {"truncated.xml", truncated, "not well-formed XML: "},
        {"empty.xml", "", "empty"},
        {"text.xml", "Task,Start,Finish\nDig,2025-03-03,2025-03-07\n", "not well-formed XML: "},
        {"other.xml", "<Project xmlns=\"http://www.gnome.org/planner\"/>", "not MS Project XML: "},
        {"huge.xml", "", "larger than 64 MiB"},
        {"/dev/zero", "", "larger than 64 MiB"},
    };
    {
        std::FILE* f = std::fopen("huge.xml", "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        // Only the length is set, so the 100 MiB take next to no room on a file system with sparse
        // files. /dev/zero is the other way to be too large: it has no end, and its size does not
        // tell.
        std::filesystem::resize_file("huge.xml", std::uintmax_t{100} << 20);  // sparse
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // empty.xml has no bytes but must exist. The other two without bytes, huge.xml and
        // /dev/zero, are there already and must not be written to.
        if (!c.bytes.empty() || std::string(c.file) == "empty.xml") write_bytes(c.file, c.bytes);
        const auto began = std::chrono::steady_clock::now();
        // A reader of the FIFO would wait for a writer that never comes: timeout ends it.
        const test::command_result r = run_command("timeout 20 " + test::program() + " --import " +
                                                   c.file + " --name plan </dev/null");
        const auto took = std::chrono::steady_clock::now() - began;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // Compared as a beginning, since the cases for text that is not well-formed leave out the
        // parser's own words. The count of newlines below makes sure that nothing follows on a
        // second line.
        const std::string head = std::string("quorvanteria: ") + c.file + ": " + c.why;
        EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The text of /etc/passwd would bring "root:" into the message if the entity had been
        // read.
        EXPECT_EQ(r.err.find("root:"), std::string::npos);
        EXPECT_FALSE(project_written("plan"));
        // Stricter than the timeout, which is there to end a hung program. A run ended by it would
        // also show in the exit status, as timeout then gives 124 and not 1.
        EXPECT_LT(took, std::chrono::seconds(1));
    }
    std::filesystem::remove("huge.xml");
}

// More than 300 tasks: the consistency check shows its progress, which the program, without a
// screen, draws nowhere.
TEST_F(ImportCommand, TheProgramImportsAFullTable) {
    write_bytes("full.xml", many_tasks(MAXTASKS - 1));
    // TERM is taken out of the environment so that the program has no terminal to draw on.
    // Standard error must stay empty: progress written there would show up in r.err.
    const test::command_result r =
        run_command("env -u TERM " + test::program() + " --import full.xml --name full </dev/null");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    load_new("full");
    EXPECT_EQ(+p.ntasks, MAXTASKS);
}

// The real program's export of a random project, imported under the same name and exported
// again, is the same document.
TEST_F(ImportCommand, ExportImportExportThroughTheProgram) {
    ASSERT_NO_FATAL_FAILURE(open_random_project(7));
    // The commands below run in processes of their own and find the project by its files, so it
    // has to be saved first.
    ASSERT_EQ(save_project(), 0);
    // The export names the tasks on cycles of links; the import has nothing to tell.
    std::vector<std::string> told;
    // The second step replaces the project with the one read from trip.xml, so the third exports
    // what the import made. The name stays "trip" throughout, or the two documents could differ in
    // it.
    for (const char* step : {" --export trip --format mspdi --output trip.xml",
                             " --import trip.xml --name trip --replace",
                             " --export trip --format mspdi --output again.xml"}) {
        const test::command_result r = run_command(test::program() + step);
        ASSERT_EQ(r.status, 0) << step << ": " << r.err;
        told.push_back(r.err);
    }
    EXPECT_EQ(told[1], "");
    // The same cycles must be named after the import as before it, which shows that the links came
    // back between the same tasks.
    EXPECT_EQ(told[2], told[0]);
    EXPECT_EQ(file_bytes("again.xml"), file_bytes("trip.xml"));
}

}  // namespace
}  // namespace qv
