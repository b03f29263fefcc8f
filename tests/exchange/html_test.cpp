// The web page as a real HTML parser (Python's html.parser) and a real browser (Chromium,
// headless) read it: its heading, the chart's bars on the day scale, the links, the critical
// marks and the line for today, the cash flow against the evaluation, the baseline's bars and
// the earned value, the table, the escaping of names, and what the browser builds and draws of
// it.
#include <gtest/gtest.h>


#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/html.h"
#include "model/baseline.h"
#include "model/calendar.h"
#include "model/earned_value.h"
#include "model/evaluation.h"
#include "model/float.h"
#include "model/globals.h"
#include "model/project_file.h"
#include "support/builders.h"
#include "support/command.h"
#include "support/fixture.h"
#include "support/plans.h"

namespace qv {
namespace {

using test::run_command;

// The page read back: each element the tests look at as a line of fields joined by '|', in the
// order in which the elements end; a "problem" line for an end tag that closes no open element,
// anything the page would load from elsewhere or run, and the element names found, last.
constexpr const char* PAGE_READ = R"(
import sys
from html.parser import HTMLParser
VOID = {'area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source',
        'track', 'wbr'}
LOADS = {'script', 'link', 'img', 'iframe', 'object', 'embed', 'base', 'audio', 'video',
         'source', 'picture', 'frame'}
class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.lines, self.tags, self.problems = [], [], set(), []
    def emit(self, *fields):
        self.lines.append('|'.join(str(f) for f in fields))
    def handle_decl(self, decl):
        self.emit('doctype', decl)
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.check(tag, a)
        if tag in VOID:
            self.ended(tag, a, '')
        else:
            self.stack.append([tag, a, []])
    def handle_startendtag(self, tag, attrs):
        a = dict(attrs)
        self.check(tag, a)
        self.ended(tag, a, '')
    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1][0] != tag:
            self.problems.append('unbalanced </%s>' % tag)
            return
        tag, a, text = self.stack.pop()
        self.ended(tag, a, ''.join(text))
    def handle_data(self, data):
        if self.stack:
            self.stack[-1][2].append(data)
    def check(self, tag, a):
        self.tags.add(tag)
        if tag in LOADS:
            self.problems.append('loads or runs: <%s>' % tag)
        for name, value in a.items():
            if name in ('src', 'href', 'xlink:href', 'srcset', 'action', 'poster', 'data') \
                    or name.startswith('on') or 'url(' in (value or ''):
                self.problems.append('loads or runs: %s="%s"' % (name, value))
    def inside(self, tag):
        for t, a, _ in reversed(self.stack):
            if t == tag:
                return a.get('class', '')
        return None
    def ended(self, tag, a, text):
        parent = self.stack[-1] if self.stack else None
        cls = a.get('class', '')
        first = cls.split()[0] if cls else ''
        svg = self.inside('svg')
        if tag == 'style':
            for word in ('url(', '@import', '@font-face'):
                if word in text:
                    self.problems.append('the style sheet loads: ' + word)
        if tag == 'title':
            if parent and parent[0] == 'head':
                self.emit('doctitle', text)
            elif parent:
                parent[1]['#title'] = text.replace('\n', '/')
        elif tag == 'li' and self.inside('ul') == 'legend':
            self.emit('key', text)
        elif svg == 'gantt' or svg == 'axis':
            if first in ('bar', 'summary', 'milestone', 'baseline'):
                where = (a['d'] if tag == 'path' else
                         ','.join(a[k] for k in ('x', 'y', 'width', 'height')))
                if first == 'baseline':
                    self.emit('baseline', where, a.get('data-chrg'), a.get('#title', ''))
                else:
                    self.emit('mark', cls, where, a.get('data-chrg'), a.get('#title', ''))
            elif first == 'done':
                self.emit('done', ','.join(a[k] for k in ('x', 'y', 'width', 'height')))
            elif first == 'link':
                self.emit('link', a['data-from'], a['data-to'], a['d'])
            elif first == 'today':
                self.emit('today', svg, a['d'])
            elif tag == 'text' and svg == 'axis':
                self.emit('axis', a['x'], a['y'], text)
            elif tag == 'text':
                self.emit('label', a['x'], a['y'], text)
        elif svg == 'earnedvalue':
            if first in ('pv', 'ev', 'ac'):
                self.emit(first + 'line', a['points'])
            elif first in ('pv-point', 'ev-point', 'ac-point'):
                self.emit(first, a['data-month'], a['data-dollars'], a['cx'] + ',' + a['cy'],
                          a.get('#title', ''))
            elif first == 'dollars':
                self.emit('ev-dollars', a['y'], text)
            elif first == 'month':
                self.emit('ev-month', a['x'], text)
        elif svg == 'cashflow':
            if first in ('sales', 'cos'):
                box = ','.join(a[k] for k in ('x', 'y', 'width', 'height'))
                self.emit(first, a['data-month'], a['data-dollars'], box, a.get('#title', ''))
            elif first == 'cash-point':
                self.emit('cash', a['data-month'], a['data-dollars'], a['cx'] + ',' + a['cy'],
                          a.get('#title', ''))
            elif first == 'cash':
                self.emit('cashline', a['points'])
            elif first == 'dollars':
                self.emit('dollars', a['y'], text)
            elif first == 'month':
                self.emit('month', a['x'], text)
        elif tag in ('td', 'th') and parent:
            parent[1].setdefault('#cells', []).append(text)
        elif tag == 'tr' and self.inside('table') == 'outline':
            self.emit('row', cls, '|'.join(a.get('#cells', [])))
        elif tag == 'dt' and parent:
            parent[1]['#dt'] = text
        elif tag == 'dd' and parent:
            self.emit('fact', parent[1].get('#dt', ''), text)
        elif tag == 'h1' or (tag == 'p' and cls == 'company'):
            self.emit(tag, text)
        elif tag == 'meta' and 'charset' in a:
            self.emit('charset', a['charset'])
page = Page()
with open(sys.argv[1], encoding='utf-8') as f:
    page.feed(f.read())
page.close()
for t, _, _ in page.stack:
    page.problems.append('never closed: <%s>' % t)
for line in page.lines:
    print(line)
for problem in page.problems:
    print('problem|' + problem)
print('tags|' + ' '.join(sorted(page.tags)))
)";

// Names with markup, quotes, an ampersand and code page 437 letters (u and e with accents).
constexpr const char* MARKUP_NAME = "<i>&\"Q\" M\x81ller caf\x82'";
constexpr const char* MARKUP_UTF8 = "<i>&\"Q\" M\xc3\xbcller caf\xc3\xa9'";

// The plan of the page: "Launch" from Monday 3 March 2025 to day 30, so that a day is 32 points
// wide from x 360. Build is a summary of Frame and Wire; the manual is a standard product with
// markup in its name; Sign-off a labor milestone at the end. Charge numbers are ten times the
// row. The floats (as the CSV test has them, Sign-off added on the end day): the manual and
// Print have 10 days, every other task none.
void open_page_plan() {
    test::open_project({{1, 'L', "Design"},
                        {1, 'L', "Build"},
                        {2, 'L', "Frame"},
                        {2, 'L', "Wire"},
                        {1, 'S', MARKUP_NAME},
                        {1, 'L', "Print"},
                        {1, 'L', "Test"},
                        {1, 'L', "Sign-off"}});
    for (int i = 1; i < p.ntasks; ++i) t[i]->chrg = static_cast<int16_t>(10 * i);
    p.nextchrg = static_cast<int16_t>(10 * p.ntasks);
    set_text(t[0]->name, "Launch");
    set_text(p.fname, "launch");
    set_text(p.manager, "Ann O'Hara & Co");
    set_text(s.company, "Smith & <Sons> \"Ltd\"");
    p.start = dton(3, 3, 2025);
    const int days[][2] = {{0, 30}, {0, 10}, {10, 15}, {10, 8}, {18, 7},
                           {5, 7},  {12, 3}, {25, 5},  {30, 0}};
    for (int i = 0; i < p.ntasks; ++i) test::schedule(i, days[i][0], days[i][1]);
    t[8]->milestone = 'y';
    test::link(2, 1, 100);
    test::link(4, 3, 100);
    test::link(5, 1, 50);
    test::link(6, 5, 100);
    test::link(7, 2, 100);
    test::link(7, 6, 100);
    test::link(7, 0, 1);
    test::link(8, 7, 100);
    t[1]->cost = t[1]->ncost = 3100;
    t[1]->bcost = 4650;
    t[1]->price = 5580;
    t[1]->pct = 100;
    t[3]->pct = 50;
    t[5]->cost = t[5]->ncost = 1200;
    t[5]->bcost = 1800;
    t[5]->price = 2160;
    t[0]->cost = 4300;
    t[0]->bcost = 6450;
    t[0]->price = 7740;
}

// The baseline of the page's plan, kept when the project started five days earlier: in days
// from today's start, the project 0-28, Design 2-12, Frame 12-20, the manual 18-25 and Sign-off
// on day 28; Build, Wire, Print and Test were added since, and "Old" (charge number 99) was
// removed.
baseline launch_baseline() {
    const int start = p.start - 5;
    return {start,
            start,
            {{0, 5, 33, 7000, "", "Launch"},
             {10, 7, 17, 3100, "0.", "Design"},
             {30, 17, 25, 2000, "1.0.", "Frame"},
             {50, 23, 30, 1200, "2.", "Manual"},
             {80, 33, 33, 0, "5.", "Sign-off"},
             {99, 10, 12, 500, "6.", "Old"}}};
}

class HtmlPage : public test::QvTest {
protected:
    // The page of the project in memory, made on day `made` of the plan, as the reader reads
    // it: its lines, each problem failing the test.
    std::vector<std::string> page_of_plan(int made, const baseline* kept = nullptr) {
        const std::vector<plan_link> links = plan_links();
        test::write_bytes("page.html",
                          html_page(links, float_of_plan(links), p.start + made, kept));
        return read("page.html");
    }

    std::vector<std::string> read(const std::string& file) {
        test::write_bytes("read.py", PAGE_READ);
        const auto r = run_command("python3 read.py " + file);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> lines;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);) {
            EXPECT_EQ(line.rfind("problem|", 0), std::string::npos) << line;
            lines.push_back(line);
        }
        return lines;
    }
};

// The lines of one kind, without the kind.
std::vector<std::string> of_kind(const std::vector<std::string>& lines, std::string_view kind) {
    std::vector<std::string> found;
    const std::string head = std::string(kind) + "|";
    for (const std::string& line : lines)
        if (line.rfind(head, 0) == 0) found.push_back(line.substr(head.size()));
    return found;
}

std::vector<std::string> split(const std::string& line, char by = '|') {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, by)) fields.push_back(field);
    return fields;
}

// The y of an amount on a dollar axis, from the axis' labels (the lines of `kind`: y, then the
// amount as the label writes it), each label's y read off the page.
std::function<double(double)> dollar_axis(const std::vector<std::string>& lines,
                                          std::string_view kind) {
    std::map<long long, double> y_of;
    for (const std::string& label : of_kind(lines, kind)) {
        const std::vector<std::string> f = split(label);
        std::string digits;
        for (char c : f[1])
            if (c == '-' || (c >= '0' && c <= '9')) digits += c;
        y_of[std::stoll(digits)] = std::stod(f[0]);
    }
    EXPECT_GE(y_of.size(), 2u) << kind;
    if (y_of.size() < 2) return [](double) { return 0.0; };
    const auto [low, y_low] = *y_of.begin();
    const auto [high, y_high] = *y_of.rbegin();
    return [=](double amount) {
        return y_low + (amount - low) * (y_high - y_low) / static_cast<double>(high - low);
    };
}

TEST_F(HtmlPage, EachTaskIsOneMarkOfItsKindOnTheDayScaleWithItsChargeNumberAndTitle) {
    open_page_plan();
    const std::vector<std::string> lines = page_of_plan(12);
    // x = 360 + 32 x start, width = 32 x days; a row is 20 high, a bar 12 of it from 4, a
    // summary 8 from 6; a diamond's top is its start day, 4 below its row's top.
    const std::vector<std::string> want = {
        "summary critical|360,6,960,8|0|Launch/2025-03-03 to 2025-04-02, 30 days/"
        "total float 0 days, critical/0% complete",
        "bar critical|360,24,320,12|10|0. Design/2025-03-03 to 2025-03-13, 10 days/"
        "total float 0 days, critical/100% complete",
        "summary critical|680,46,480,8|20|1. Build/2025-03-13 to 2025-03-28, 15 days/"
        "total float 0 days, critical/0% complete",
        "bar critical|680,64,256,12|30|1.0. Frame/2025-03-13 to 2025-03-21, 8 days/"
        "total float 0 days, critical/50% complete",
        "bar critical|936,84,224,12|40|1.1. Wire/2025-03-21 to 2025-03-28, 7 days/"
        "total float 0 days, critical/0% complete",
        std::string("milestone|M520,104l6,6l-6,6l-6,-6z|50|2. ") + MARKUP_UTF8 +
            "/2025-03-08 to 2025-03-15, 7 days/total float 10 days/0% complete",
        "bar|744,124,96,12|60|3. Print/2025-03-15 to 2025-03-18, 3 days/total float 10 days/"
        "0% complete",
        "bar critical|1160,144,160,12|70|4. Test/2025-03-28 to 2025-04-02, 5 days/"
        "total float 0 days, critical/0% complete",
        "milestone critical|M1320,164l6,6l-6,6l-6,-6z|80|5. Sign-off/2025-04-02 to 2025-04-02, "
        "0 days/total float 0 days, critical/0% complete",
    };
    EXPECT_EQ(of_kind(lines, "mark"), want);
    // Percent complete inside the bar: Design all of it, Frame half.
    EXPECT_EQ(of_kind(lines, "done"), (std::vector<std::string>{"360,28,320,4", "680,68,128,4"}));
    // Each row's WBS number and name, the name indented 10 by level.
    const std::vector<std::string> labels = of_kind(lines, "label");
    ASSERT_EQ(labels.size(), 17u);
    EXPECT_EQ(labels[0], "120|14|Launch");
    EXPECT_EQ(labels[5], "4|74|1.0.");
    EXPECT_EQ(labels[6], "140|74|Frame");
    EXPECT_EQ(labels[10], std::string("130|114|") + MARKUP_UTF8);
}

TEST_F(HtmlPage, EachLinkIsAnArrowFromTheDayItLetsTheSuccessorStartToItsStart) {
    open_page_plan();
    // Down from the predecessor's bar at its start plus the lag, across to the successor's
    // start (a diamond's left corner, 6 before its day); the project's own link too.
    const std::vector<std::string> want = {
        "10|20|M680,36V50H680m-5,-4l5,4l-5,4",      // Build: Design + 10
        "30|40|M936,76V90H936m-5,-4l5,4l-5,4",      // Wire: Frame + 8
        "10|50|M520,36V110H514m-5,-4l5,4l-5,4",     // the manual: Design + 5
        "50|60|M744,116V130H744m-5,-4l5,4l-5,4",    // Print: the manual + 7
        "20|70|M1160,56V150H1160m-5,-4l5,4l-5,4",   // Test: Build + 15
        "60|70|M840,136V150H1160m-5,-4l5,4l-5,4",   // Test: Print + 3
        "0|70|M360,16V150H1160m-5,-4l5,4l-5,4",     // Test: Launch + 0
        "70|80|M1320,156V170H1314m-5,-4l5,4l-5,4",  // Sign-off: Test + 5
    };
    EXPECT_EQ(of_kind(page_of_plan(12), "link"), want);
}

// A link to a task above its predecessor leaves the top of the predecessor's bar, and one that
// reaches a row of an earlier block is drawn in the successor's block all the same.
TEST_F(HtmlPage, ALinkUpwardsLeavesTheTopOfItsPredecessor) {
    std::vector<test::taskdef> tasks(12, {1, 'L'});
    test::open_project(tasks);
    for (int i = 0; i <= 12; ++i) test::schedule(i, 0, i == 0 ? 30 : 2);
    test::link(3, 12, 100);  // row 12, in the second block of ten rows, to row 3
    const std::vector<std::string> links = of_kind(page_of_plan(40), "link");
    // Day 2 x 32 from 360; the top of row 12's bar, 244, up to row 3's middle, 70.
    EXPECT_EQ(links, std::vector<std::string>{"12|3|M424,244V70H360m-5,-4l5,4l-5,4"});
}

TEST_F(HtmlPage, TheLineForTodayStandsOnItsDayOnlyWithinThePlan) {
    open_page_plan();
    struct Case {
        int made;
        const char* date;
        std::vector<std::string> want;  // in the axis and in the one block of rows
    } cases[] = {
        {12, "2025-03-15", {"axis|M744,0V36", "gantt|M744,0V180"}},
        {0, "2025-03-03", {"axis|M360,0V36", "gantt|M360,0V180"}},
        {30, "2025-04-02", {"axis|M1320,0V36", "gantt|M1320,0V180"}},
        {-1, "2025-03-02", {}},
        {31, "2025-04-03", {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = page_of_plan(c.made);
        EXPECT_EQ(of_kind(lines, "today"), c.want) << "made on day " << c.made;
        const std::vector<std::string> facts = of_kind(lines, "fact");
        EXPECT_NE(std::find(facts.begin(), facts.end(), std::string("Made|") + c.date), facts.end())
            << "made on day " << c.made;
    }
}

// Weeks for up to 16 weeks (Mondays, the month above), months up to two years (the year
// above), quarters beyond; labels too close to the one before are left out.
TEST_F(HtmlPage, TheTimeAxisIsInWeeksMonthsOrQuartersByThePlansLength) {
    struct Case {
        int days;
        std::vector<std::string> want;  // the axis's labels: x, y, text
    } cases[] = {
        {30,
         {"4|31|WBS", "120|31|Task", "363|13|March 2025", "1291|13|April 2025", "363|31|3",
          "587|31|10", "811|31|17", "1035|31|24", "1259|31|31"}},
        {112, {"4|31|WBS", "120|31|Task", "363|13|March 2025", "595|13|April 2025",
               "835|13|May 2025", "1083|13|June 2025", "363|31|3", "419|31|10", "475|31|17",
               "531|31|24", "587|31|31", "643|31|7", "699|31|14", "755|31|21", "811|31|28",
               "867|31|5", "923|31|12", "979|31|19", "1035|31|26", "1091|31|2", "1147|31|9",
               "1203|31|16", "1259|31|23"}},
        {200,
         {"4|31|WBS", "120|31|Task", "363|13|2025", "479|31|Apr", "599|31|May", "723|31|Jun",
          "843|31|Jul", "967|31|Aug", "1091|31|Sep"}},
        {1000,
         {"4|31|WBS", "120|31|Task", "363|13|2025", "667|13|2026", "1032|13|2027", "392|31|Q2",
          "483|31|Q3", "575|31|Q4", "667|31|Q1", "757|31|Q2", "848|31|Q3", "940|31|Q4",
          "1032|31|Q1", "1122|31|Q2", "1213|31|Q3", "1305|31|Q4"}},
    };
    for (const Case& c : cases) {
        test::open_project({{1, 'L', "Work"}});
        p.start = dton(3, 3, 2025);
        test::schedule(0, 0, c.days);
        test::schedule(1, 0, c.days);
        EXPECT_EQ(of_kind(page_of_plan(-1), "axis"), c.want) << c.days << " days";
    }
}

TEST_F(HtmlPage, TheHeadingAndTheTableEscapeTheirTextAndShowCodePage437AsUnicode) {
    open_page_plan();
    const std::vector<std::string> lines = page_of_plan(12);
    EXPECT_EQ(of_kind(lines, "doctype"), std::vector<std::string>{"DOCTYPE html"});
    EXPECT_EQ(of_kind(lines, "charset"), std::vector<std::string>{"utf-8"});
    EXPECT_EQ(of_kind(lines, "doctitle"), std::vector<std::string>{"Launch: project plan"});
    EXPECT_EQ(of_kind(lines, "p"), std::vector<std::string>{"Smith & <Sons> \"Ltd\""});
    EXPECT_EQ(of_kind(lines, "h1"), std::vector<std::string>{"Launch"});
    EXPECT_EQ(of_kind(lines, "fact"),
              (std::vector<std::string>{"Manager|Ann O'Hara & Co", "Start|2025-03-03",
                                        "End|2025-04-02", "Made|2025-03-15",
                                        "Direct cost|$4,300", "Burdened cost|$6,450",
                                        "Price|$7,740"}));
    const std::vector<std::string> want = {
        "|WBS|Task|Type|Start|End|Days|Cost|Price|Complete|Total float",
        "critical||Launch|Project|2025-03-03|2025-04-02|30|$4,300|$7,740|0%|0",
        "critical|0.|Design|Labor|2025-03-03|2025-03-13|10|$3,100|$5,580|100%|0",
        "critical|1.|Build|Labor|2025-03-13|2025-03-28|15|$0|$0|0%|0",
        "critical|1.0.|Frame|Labor|2025-03-13|2025-03-21|8|$0|$0|50%|0",
        "critical|1.1.|Wire|Labor|2025-03-21|2025-03-28|7|$0|$0|0%|0",
        std::string("|2.|") + MARKUP_UTF8 + "|Product|2025-03-08|2025-03-15|7|$1,200|$2,160|0%|10",
        "|3.|Print|Labor|2025-03-15|2025-03-18|3|$0|$0|0%|10",
        "critical|4.|Test|Labor|2025-03-28|2025-04-02|5|$0|$0|0%|0",
        "critical|5.|Sign-off|Labor|2025-04-02|2025-04-02|0|$0|$0|0%|0",
    };
    EXPECT_EQ(of_kind(lines, "row"), want);
    // The name's markup is text: no element of it is in the page.
    EXPECT_EQ(of_kind(lines, "tags"),
              std::vector<std::string>{"body circle dd div dl dt h1 h2 head header html li "
                                       "meta p path polyline rect section style svg table "
                                       "tbody td text th thead title tr ul"});
}

// A task on a cycle of links has no float: its bar is not critical, its title says why and
// the table shows "-".
TEST_F(HtmlPage, ATaskOnACycleShowsNoFloatAndIsNotCritical) {
    open_page_plan();
    test::link(1, 8, 100);  // Design after Sign-off: Design, Build, Test and Sign-off in a cycle
    const std::vector<std::string> lines = page_of_plan(12);
    const std::vector<std::string> marks = of_kind(lines, "mark");
    ASSERT_EQ(marks.size(), 9u);
    EXPECT_EQ(marks[1], "bar|360,24,320,12|10|0. Design/2025-03-03 to 2025-03-13, 10 days/"
                        "no float: on a cycle of links/100% complete");
    EXPECT_EQ(split(of_kind(lines, "row")[2]).back(), "-");
}

// One labor task of days 0-30 at a price of 6000, burdened 4500, direct 3000, paid on delivery
// (payment type 1), the customer paying two months and the suppliers one after: sales of 4500
// in month 0 and the margin of 1500 in month 1, its cost of sales in month 0, the 3000 paid in
// month 0 and the 6000 received in month 3. The dollar axis runs in steps of 2000 from -4000
// to 6000 over the 240 points from y 16, a dollar 0.024 of a point; a month is 40 wide from 90.
TEST_F(HtmlPage, TheCashFlowShowsTheEvaluationsMonthsOnItsDollarAxis) {
    test::open_project({{1, 'L', "Work"}});
    p.start = dton(3, 3, 2025);
    test::schedule(0, 0, 30);
    test::schedule(1, 0, 30);
    t[1]->cost = t[1]->ncost = 3000;
    t[1]->bcost = 4500;
    t[1]->price = 6000;
    ASSERT_EQ(p.paytype, 1);
    ASSERT_EQ(sp.ardelay, 2);
    ASSERT_EQ(sp.apdelay, 1);
    const std::vector<std::string> lines = page_of_plan(0);
    EXPECT_EQ(of_kind(lines, "dollars"),
              (std::vector<std::string>{"256|-$4,000", "208|-$2,000", "160|$0", "112|$2,000",
                                        "64|$4,000", "16|$6,000"}));
    EXPECT_EQ(of_kind(lines, "sales"),
              (std::vector<std::string>{"0|4500|95,52,15,108|Month 0: sales $4,500",
                                        "1|1500|135,124,15,36|Month 1: sales $1,500",
                                        "2|0|175,160,15,0|Month 2: sales $0",
                                        "3|0|215,160,15,0|Month 3: sales $0"}));
    EXPECT_EQ(of_kind(lines, "cos"),
              (std::vector<std::string>{"0|4500|110,52,15,108|Month 0: cost of sales $4,500",
                                        "1|0|150,160,15,0|Month 1: cost of sales $0",
                                        "2|0|190,160,15,0|Month 2: cost of sales $0",
                                        "3|0|230,160,15,0|Month 3: cost of sales $0"}));
    EXPECT_EQ(of_kind(lines, "cash"),
              (std::vector<std::string>{"0|-3000|110,232|Month 0: cash balance -$3,000",
                                        "1|-3000|150,232|Month 1: cash balance -$3,000",
                                        "2|-3000|190,232|Month 2: cash balance -$3,000",
                                        "3|3000|230,88|Month 3: cash balance $3,000"}));
    EXPECT_EQ(of_kind(lines, "cashline"),
              std::vector<std::string>{"110,232 150,232 190,232 230,88"});
    EXPECT_EQ(of_kind(lines, "month"),
              (std::vector<std::string>{"110|0", "150|1", "190|2", "230|3"}));
}

// The figures the income and balance-sheet reports print, month by month, for the page's plan
// under each payment type: each bar and point carries them and stands where the dollar axis's
// labels put them.
TEST_F(HtmlPage, TheCashFlowsFiguresAreTheFinancialReportsUnderEveryPaymentType) {
    for (int paytype = 1; paytype <= 4; ++paytype) {
        open_page_plan();
        p.paytype = static_cast<uint8_t>(paytype);
        p.ninstall = 2;
        evaluation e;
        model_project(e);
        const std::vector<monthfigures> months = monthly_figures(e);
        ASSERT_GT(months.size(), 2u) << "payment type " << paytype;
        const std::vector<std::string> lines = page_of_plan(0);
        const auto y = dollar_axis(lines, "dollars");
        const std::vector<std::string> sales = of_kind(lines, "sales");
        const std::vector<std::string> cos = of_kind(lines, "cos");
        const std::vector<std::string> cash = of_kind(lines, "cash");
        ASSERT_EQ(sales.size(), months.size());
        ASSERT_EQ(cos.size(), months.size());
        ASSERT_EQ(cash.size(), months.size());
        for (size_t m = 0; m < months.size(); ++m) {
            const struct {
                const std::string& line;
                int32_t figure;
            } shown[] = {{sales[m], months[m].sales}, {cos[m], months[m].cos}};
            for (const auto& [line, figure] : shown) {
                const std::vector<std::string> f = split(line);
                EXPECT_EQ(f[0], std::to_string(m));
                EXPECT_EQ(f[1], std::to_string(figure)) << "payment type " << paytype;
                const std::vector<std::string> box = split(f[2], ',');
                const double top = std::stod(box[1]), height = std::stod(box[3]);
                EXPECT_NEAR(std::min(y(0), y(figure)), top, 0.01) << line;
                EXPECT_NEAR(std::fabs(y(figure) - y(0)), height, 0.01) << line;
            }
            const std::vector<std::string> point = split(cash[m]);
            EXPECT_EQ(point[1], std::to_string(months[m].cash)) << "payment type " << paytype;
            EXPECT_NEAR(std::stod(split(point[2], ',')[1]), y(months[m].cash), 0.01) << cash[m];
        }
    }
}

// Each task the baseline keeps has a thin bar of its baseline days under its mark, on the same
// day scale: x = 360 + 32 x day, width 32 x days, 17 below its row's top and 3 high; a small
// diamond for a task of no days. The marks are as they are without a baseline; the removed
// task has no row and no bar.
TEST_F(HtmlPage, EachTaskOfTheBaselineHasAThinBarOfItsBaselineDaysUnderItsMark) {
    open_page_plan();
    const std::vector<std::string> plain = page_of_plan(12);
    const baseline kept = launch_baseline();
    const std::vector<std::string> lines = page_of_plan(12, &kept);
    const std::vector<std::string> want = {
        "360,17,896,3|0|Baseline: 2025-03-03 to 2025-03-31, 28 days",
        "424,37,320,3|10|Baseline: 2025-03-05 to 2025-03-15, 10 days",
        "744,77,256,3|30|Baseline: 2025-03-15 to 2025-03-23, 8 days",
        "936,117,224,3|50|Baseline: 2025-03-21 to 2025-03-28, 7 days",
        "M1256,177l3,1.5l-3,1.5l-3,-1.5z|80|Baseline: 2025-03-31 to 2025-03-31, 0 days",
    };
    EXPECT_EQ(of_kind(lines, "baseline"), want);
    EXPECT_EQ(of_kind(lines, "mark"), of_kind(plain, "mark"));
    EXPECT_EQ(of_kind(lines, "label"), of_kind(plain, "label"));
    EXPECT_TRUE(of_kind(plain, "baseline").empty());
    // The chart's legend names the baseline's bar only where there is one.
    const std::vector<std::string> keys = of_kind(lines, "key"), plain_keys = of_kind(plain, "key");
    ASSERT_EQ(plain_keys.size(), 10u);  // the chart's seven and the cash flow's three
    EXPECT_EQ(plain_keys[6], "today");
    ASSERT_GT(keys.size(), 7u);
    EXPECT_EQ(keys[7], "the baseline's days");
    EXPECT_EQ(std::count(plain_keys.begin(), plain_keys.end(), "the baseline's days"), 0);
}

// One task over days 0-30 at 32 a day: a baseline that ends after the plan or starts before it
// stretches the scale to 24 a day, and the line for today stands on a day of the baseline
// beyond the plan's; one whose start a file puts 2^30 days off stretches it no further than a
// task's days can reach, 32767 days at 0.02 a day, its bar held at the scale's end.
TEST_F(HtmlPage, TheDayScaleSpansTheBaselinesDaysAsWellAsThePlans) {
    struct Case {
        const char* what;
        int start;  // the baseline's, from the project's
        int16_t from, to;
        int made;
        const char* mark;      // the task's bar
        const char* kept_bar;  // its baseline's
        std::vector<std::string> today;
    } cases[] = {
        {"ending after the plan", 0, 25, 40, 35, "360,24,720,12", "960,37,360,3",
         {"axis|M1200,0V36", "gantt|M1200,0V40"}},
        {"starting before it", -6, 0, 10, -3, "504,24,720,12", "360,37,240,3",
         {"axis|M432,0V36", "gantt|M432,0V40"}},
        {"far off", 1 << 30, 0, 10, 0, "360,24,0.6,12", "1015.34,37,0,3",
         {"axis|M360,0V36", "gantt|M360,0V40"}},
    };
    for (const Case& c : cases) {
        test::open_project({{1, 'L', "Work"}});
        p.start = dton(3, 3, 2025);
        test::schedule(0, 0, 30);
        test::schedule(1, 0, 30);
        const int start = p.start + c.start;
        const baseline kept{start, start, {{1, c.from, c.to, 100, "0.", "Work"}}};
        const std::vector<std::string> lines = page_of_plan(c.made, &kept);
        const std::vector<std::string> marks = of_kind(lines, "mark");
        ASSERT_EQ(marks.size(), 2u) << c.what;
        EXPECT_EQ(split(marks[1])[1], c.mark) << c.what;
        const std::vector<std::string> bars = of_kind(lines, "baseline");
        ASSERT_EQ(bars.size(), 1u) << c.what;
        EXPECT_EQ(split(bars[0])[0], c.kept_bar) << c.what;
        EXPECT_EQ(of_kind(lines, "today"), c.today) << c.what;
    }
}

// Under the cash flow, the cumulative PV, EV and AC at each month's end as of the day the page
// is made. Early: baseline days 0-60 for $1200, now days 20-40, 50 percent done, $900 charged;
// Late: baseline 90-100 for $600, now 100-110, $60 charged before its days. Made on day 35: PV
// 600 by day 30, 1200 by 60 and 90, 1800 by 120; EV $600 and AC $900 spread over Early's days
// 20-35, 10 of 15 by day 30, Late's AC on the status date: EV 400 and 600, AC 600 and 960, the
// months to the status date's only. On day 65 Early's days run to 40 (10 of 20 by day 30) and
// Late's AC counts in month 2. The axis: $0 to $2,000 in steps of $500 over 240 points from y
// 16 (0.12 a dollar); the months 40 wide from 90, a point at each one's middle.
TEST_F(HtmlPage, TheEarnedValueCurvesAreTheCumulativeFiguresOfEachMonth) {
    test::open_project({{1, 'L', "Early"}, {1, 'L', "Late"}});
    p.start = dton(1, 6, 2026);
    test::schedule(0, 0, 110);
    test::schedule(1, 20, 20);
    test::schedule(2, 100, 10);
    t[1]->pct = 50;
    t[1]->dcharged = 900;
    t[2]->dcharged = 60;
    const baseline kept{p.start, p.start,
                        {{1, 0, 60, 1200, "0.", "Early"}, {2, 90, 100, 600, "1.", "Late"}}};
    const std::vector<std::string> lines = page_of_plan(35, &kept);
    EXPECT_EQ(of_kind(lines, "ev-dollars"),
              (std::vector<std::string>{"256|$0", "196|$500", "136|$1,000", "76|$1,500",
                                        "16|$2,000"}));
    EXPECT_EQ(of_kind(lines, "ev-month"),
              (std::vector<std::string>{"110|0", "150|1", "190|2", "230|3"}));
    EXPECT_EQ(of_kind(lines, "pv-point"),
              (std::vector<std::string>{"0|600|110,184|Month 0: planned value $600",
                                        "1|1200|150,112|Month 1: planned value $1,200",
                                        "2|1200|190,112|Month 2: planned value $1,200",
                                        "3|1800|230,40|Month 3: planned value $1,800"}));
    EXPECT_EQ(of_kind(lines, "ev-point"),
              (std::vector<std::string>{"0|400|110,208|Month 0: earned value $400",
                                        "1|600|150,184|Month 1: earned value $600"}));
    EXPECT_EQ(of_kind(lines, "ac-point"),
              (std::vector<std::string>{"0|600|110,184|Month 0: actual cost $600",
                                        "1|960|150,140.8|Month 1: actual cost $960"}));
    const std::vector<std::string> keys = of_kind(lines, "key");
    for (const char* key : {"planned value (PV)", "earned value (EV)", "actual cost (AC)"})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 1) << key;

    struct Case {
        int made;
        const char* pv;
        const char* ev;
        const char* ac;
    } cases[] = {
        {35, "110,184 150,112 190,112 230,40", "110,208 150,184", "110,184 150,140.8"},
        {65, "110,184 150,112 190,112 230,40", "110,220 150,184 190,184",
         "110,202 150,148 190,140.8"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> page = page_of_plan(c.made, &kept);
        EXPECT_EQ(of_kind(page, "pvline"), std::vector<std::string>{c.pv}) << c.made;
        EXPECT_EQ(of_kind(page, "evline"), std::vector<std::string>{c.ev}) << c.made;
        EXPECT_EQ(of_kind(page, "acline"), std::vector<std::string>{c.ac}) << c.made;
    }
}

// The manual's example of earned value, made on its status date and a month later: each point
// carries the month's figure and stands where the dollar axis's labels put it.
TEST_F(HtmlPage, TheEarnedValuePointsAreTheMonthByMonthFigures) {
    for (int made : {test::EARNED_VALUE_STATUS_DAY, 45}) {
        const baseline kept = test::open_earned_value_example();
        const std::vector<ev_month> months = earned_value_by_month(kept, p.start + made);
        const std::vector<std::string> lines = page_of_plan(made, &kept);
        const auto y = dollar_axis(lines, "ev-dollars");
        const size_t actual = static_cast<size_t>(
            std::count_if(months.begin(), months.end(), [](const ev_month& m) { return m.actual; }));
        ASSERT_GT(actual, 0u);
        const struct {
            const char* kind;
            int64_t ev_month::*figure;
            size_t shown;
        } curves[] = {{"pv-point", &ev_month::pv, months.size()},
                      {"ev-point", &ev_month::ev, actual},
                      {"ac-point", &ev_month::ac, actual}};
        for (const auto& curve : curves) {
            const std::vector<std::string> points = of_kind(lines, curve.kind);
            ASSERT_EQ(points.size(), curve.shown) << curve.kind << " made on day " << made;
            for (size_t m = 0; m < points.size(); ++m) {
                const std::vector<std::string> f = split(points[m]);
                EXPECT_EQ(f[0], std::to_string(m));
                EXPECT_EQ(f[1], std::to_string(months[m].*curve.figure)) << points[m];
                EXPECT_NEAR(std::stod(split(f[2], ',')[1]), y(months[m].*curve.figure), 0.01)
                    << points[m];
            }
        }
    }
}

// The real program writes the page, made today, without a word on standard error.
TEST_F(HtmlPage, TheProgramWritesThePageOfASavedProject) {
    open_page_plan();
    ASSERT_EQ(save_project(), 0);
    const auto exported =
        run_command(test::program() + " --export launch --format html --output launch.html");
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "");
    EXPECT_EQ(exported.err, "");
    const std::vector<std::string> lines = read("launch.html");
    EXPECT_EQ(of_kind(lines, "mark").size(), 9u);
    EXPECT_EQ(of_kind(lines, "link").size(), 8u);
}

// ---- In a browser ----

// Chromium through the scripts' runner; status 77 when there is none.
test::command_result chromium(const std::string& args) {
    return run_command(std::string("bash '") + QV_SCRIPTS_DIR + "/headless-chromium' " + args);
}

constexpr int NO_CHROMIUM = 77;

// The picture's size, its count of distinct colours and, for each colour asked for (rrggbb),
// how many of its pixels have it, from the PNG's own bytes (8 bits a channel, RGB or RGBA).
constexpr const char* PNG_COLOURS = R"(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
at, idat = 8, b''
while at < len(data):
    n, kind = struct.unpack('>I4s', data[at:at + 8])
    body = data[at + 8:at + 8 + n]
    if kind == b'IHDR':
        w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
    elif kind == b'IDAT':
        idat += body
    at += 12 + n
assert depth == 8 and ctype in (2, 6), 'depth %d, colour type %d' % (depth, ctype)
bpp = 3 if ctype == 2 else 4
raw, stride = zlib.decompress(idat), w * bpp
rows, prev, at = [], bytearray(stride), 0
for y in range(h):
    f, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
    at += 1 + stride
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
counts = {}
for line in rows:
    for i in range(0, stride, bpp):
        key = bytes(line[i:i + 3])
        counts[key] = counts.get(key, 0) + 1
print(w, h, len(counts), *[counts.get(bytes.fromhex(c), 0) for c in sys.argv[2:]])
)";

// Chromium builds the page of a project with a baseline into the same chart (each mark, bar of
// the baseline, link and line for today as the parser reads them from the file) and the same
// curves, and draws it: the bars' sky blue, the critical vermillion and the cash flow's blue
// and orange are on the screenshot.
TEST_F(HtmlPage, ChromiumBuildsTheSameChartAndDrawsIt) {
    open_page_plan();
    ASSERT_EQ(save_project(), 0);
    ASSERT_TRUE(save_baseline("launch", launch_baseline()));
    ASSERT_EQ(run_command(test::program() + " --export launch --format html --output launch.html")
                  .status,
              0);
    const std::string url = "file://" + (std::filesystem::current_path() / "launch.html").string();
    const auto dom = chromium("--dump-dom '" + url + "' >dom.html");
    if (dom.status == NO_CHROMIUM)
        GTEST_SKIP() << "Chromium is not installed (scripts/install-deps test installs it)";
    ASSERT_EQ(dom.status, 0) << dom.err;
    const std::vector<std::string> file = read("launch.html");
    const std::vector<std::string> built = read("dom.html");
    for (const char* kind : {"mark", "done", "baseline", "link", "today", "label", "axis",
                             "sales", "cos", "cash", "pvline", "evline", "acline", "pv-point",
                             "ev-point", "ac-point", "ev-dollars", "key", "row", "h1", "p",
                             "fact"})
        EXPECT_EQ(of_kind(built, kind), of_kind(file, kind)) << kind;
    EXPECT_EQ(of_kind(built, "mark").size(), 9u);
    EXPECT_EQ(of_kind(built, "baseline").size(), 5u);
    EXPECT_FALSE(of_kind(built, "pvline").empty());

    const auto shot = chromium("--screenshot=shot.png --window-size=1400,1200 '" + url + "'");
    ASSERT_EQ(shot.status, 0) << shot.err;
    test::write_bytes("png.py", PNG_COLOURS);
    const auto colours = run_command("python3 png.py shot.png 56b4e9 d55e00 0072b2 e69f00");
    ASSERT_EQ(colours.status, 0) << colours.err;
    std::istringstream in(colours.out);
    long width = 0, height = 0, distinct = 0, sky = 0, vermillion = 0, blue = 0, orange = 0;
    in >> width >> height >> distinct >> sky >> vermillion >> blue >> orange;
    EXPECT_EQ(width, 1400);
    EXPECT_EQ(height, 1200);
    EXPECT_GT(distinct, 16) << "a blank screenshot";
    EXPECT_GT(sky, 500) << "no labor bar drawn";
    EXPECT_GT(vermillion, 2000) << "no critical bar drawn";
    EXPECT_GT(blue, 200) << "no sales drawn";
    EXPECT_GT(orange, 200) << "no cost of sales drawn";
}

// Printed, the page is landscape and the cash flow and the table each begin a page: three pages
// for the plan, whose chart fits the first.
TEST_F(HtmlPage, ChromiumPrintsThePageLandscapeWithTheCashFlowAndTheTableOnPagesOfTheirOwn) {
    open_page_plan();
    const std::vector<plan_link> links = plan_links();
    test::write_bytes("page.html", html_page(links, float_of_plan(links), p.start + 12));
    const std::string url = "file://" + (std::filesystem::current_path() / "page.html").string();
    const auto printed = chromium("--no-pdf-header-footer --print-to-pdf=page.pdf '" + url + "'");
    if (printed.status == NO_CHROMIUM)
        GTEST_SKIP() << "Chromium is not installed (scripts/install-deps test installs it)";
    ASSERT_EQ(printed.status, 0) << printed.err;
    test::write_bytes("pages.py", R"(
import re, sys
pdf = open(sys.argv[1], 'rb').read()
boxes = [[float(v) for v in m.split()] for m in re.findall(rb'/MediaBox\s*\[([^\]]*)\]', pdf)]
print(len(re.findall(rb'/Type\s*/Page[^s]', pdf)), 'pages,',
      'landscape' if boxes and all(b[2] - b[0] > b[3] - b[1] for b in boxes) else 'not landscape')
)");
    const auto pages = run_command("python3 pages.py page.pdf");
    ASSERT_EQ(pages.status, 0) << pages.err;
    EXPECT_EQ(pages.out, "3 pages, landscape\n");
}

// The page of a full project (1499 tasks, eight links a task) opens in Chromium in under two
// seconds: the time to build and draw it, less the browser's own start on a page of one task,
// each the best of three runs; allowed six seconds for a slower machine.
TEST_F(HtmlPage, ChromiumOpensTheFullProjectsPageInUnderTwoSeconds) {
    const auto seconds_to_open = [&](const std::string& file) {
        const std::string url = "file://" + (std::filesystem::current_path() / file).string();
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const auto r = chromium("--screenshot=" + file + ".png --window-size=1400,1000 '" +
                                    url + "'");
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (r.status != 0) return r.status == NO_CHROMIUM ? -1.0 : -2.0;
            best = std::min(best, took.count());
        }
        return best;
    };
    test::open_project({{1, 'L', "Work"}});
    test::schedule(0, 0, 10);
    test::schedule(1, 0, 10);
    page_of_plan(0);
    std::filesystem::rename("page.html", "small.html");
    const double small = seconds_to_open("small.html");
    if (small == -1.0)
        GTEST_SKIP() << "Chromium is not installed (scripts/install-deps test installs it)";
    ASSERT_GT(small, 0) << "Chromium failed on the small page";

    test::open_project(test::sample_outline(MAXTASKS - 1));
    t[0]->sdate = 0;
    t[0]->dur = t[0]->edate = 400;
    for (int i = 1; i < p.ntasks; ++i) {
        test::schedule(i, i * 7 % 300, 5 + i % 10);
        for (int slot = 0; slot < 8; ++slot) test::link(i, (i * 31 + slot * 97) % i, 50);
    }
    const std::vector<plan_link> links = plan_links();
    ASSERT_GT(links.size(), 11000u);
    test::write_bytes("full.html", html_page(links, float_of_plan(links), p.start + 200));
    const double full = seconds_to_open("full.html");
    ASSERT_GT(full, 0) << "Chromium failed on the full page";
    std::printf("Chromium: the full page in %.2f s, the page of one task in %.2f s: %.2f s more\n",
                full, small, full - small);
    EXPECT_LT(full - small, 6.0);
}

}  // namespace
}  // namespace qv
