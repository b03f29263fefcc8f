// The web page: one writer of elements, which escapes every attribute and text, and a function
// for each part of the page. The chart is a table whose head is the time axis and whose rows are
// blocks of task rows, each block an SVG drawn in the chart's one coordinate system, so that a
// printed page breaks only between blocks and repeats the axis; a link is drawn in its
// successor's block and may reach into the blocks above or below.
#include "exchange/html.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "exchange/fields.h"
#include "model/calendar.h"
#include "model/earned_value.h"
#include "model/evaluation.h"
#include "model/globals.h"
#include "model/outline.h"

namespace qv {

namespace {
// Colours that a colour-blind reader tells apart and that stay apart in grey: sky blue bars,
// darker vermillion with a black edge for the critical ones, near-black summaries, a dashed
// line for today. In print each block keeps its links inside it, so that none runs over the
// axis repeated at the head of a page.
constexpr const char* STYLE = R"(
:root{color-scheme:light}
body{font:14px/1.4 system-ui,sans-serif;margin:16px;color:#111;background:#fff}
h1{font-size:22px;margin:0}
h2{font-size:17px;margin:24px 0 6px}
.company{margin:0;color:#444}
dl.facts{display:flex;flex-wrap:wrap;gap:4px 24px;margin:8px 0 0}
dl.facts div{display:flex;gap:6px}
dl.facts dt{font-weight:600}
dl.facts dd{margin:0}
svg{display:block;max-width:100%;height:auto}
svg text{font-size:11px;fill:#111}
table.chart{border-collapse:collapse}
table.chart th,table.chart td{padding:0;border:0}
table.chart svg{overflow:visible}
.head{font-weight:600}
.ticks,.grid{fill:none;stroke:#ccc;stroke-width:1}
.ticks{stroke:#888}
.bar{fill:#56b4e9;stroke:#1b5e86;stroke-width:1}
.summary{fill:#333;stroke:#000;stroke-width:1}
.milestone{fill:#0072b2;stroke:#000;stroke-width:1}
.critical{fill:#d55e00;stroke:#000;stroke-width:2}
.summary.critical{fill:#8f3f00}
.done{fill:#000;opacity:.6;pointer-events:none}
.link{fill:none;stroke:#555;stroke-width:1}
.today{fill:none;stroke:#cc79a7;stroke-width:2;stroke-dasharray:5 3}
ul.legend{display:flex;flex-wrap:wrap;gap:4px 18px;list-style:none;margin:4px 0 8px;padding:0}
ul.legend{font-size:12px}
ul.legend li{display:flex;align-items:center;gap:6px}
ul.legend svg{display:inline}
.sales{fill:#0072b2}
.cos{fill:#e69f00}
.cash{fill:none;stroke:#000;stroke-width:2}
.cash-point{fill:#000}
.zero{stroke:#000;stroke-width:1}
.dollars{text-anchor:end;dominant-baseline:middle}
.month,.axis-title{text-anchor:middle}
table.outline{border-collapse:collapse;font-size:13px}
table.outline th,table.outline td{border:1px solid #bbb;padding:2px 6px;white-space:nowrap}
table.outline th{background:#eee;text-align:left}
table.outline td.num{text-align:right;font-variant-numeric:tabular-nums}
table.outline tr.critical td{font-weight:700}
table.outline tr.critical td:first-child{border-left:4px solid #d55e00}
.d1{padding-left:18px!important}.d2{padding-left:30px!important}.d3{padding-left:42px!important}
.d4{padding-left:54px!important}.d5{padding-left:66px!important}.d6{padding-left:78px!important}
.d7{padding-left:90px!important}.d8{padding-left:102px!important}.d9{padding-left:114px!important}
@page{size:landscape;margin:10mm}
@media print{
body{margin:0;font-size:11px}
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
thead{display:table-header-group}
tr{break-inside:avoid;page-break-inside:avoid}
#cashflow,#tasks{break-before:page}
table.chart svg{overflow:hidden}
}
)";

// The baseline's parts, only on a page that has them: its days a thin grey bar; the planned
// value, earned value and actual cost curves told apart by their dashes as well as their
// colours.
constexpr const char* BASELINE_STYLE = R"(.baseline{fill:#707070}
.pv,.ev,.ac{fill:none;stroke-width:2}
.pv{stroke:#0072b2}
.ev{stroke:#009e73;stroke-dasharray:9 4}
.ac{stroke:#d55e00;stroke-dasharray:2 3}
.pv-point{fill:#0072b2}
.ev-point{fill:#009e73}
.ac-point{fill:#d55e00}
@media print{#earnedvalue{break-inside:avoid}}
)";

constexpr const char* MONTH_NAMES[] = {"January", "February", "March",     "April",
                                       "May",     "June",     "July",      "August",
                                       "September", "October", "November", "December"};

// A coordinate or an amount, to two decimals at most and without trailing zeros.
void number(std::string& out, double value) {
    char text[48];
    const auto [end, failed] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    if (failed != std::errc()) {
        out += '0';
        return;
    }
    const char* last = end;
    while (last[-1] == '0') --last;
    if (last[-1] == '.') --last;
    const std::string_view digits(text, static_cast<size_t>(last - text));
    out += digits == "-0" ? "0" : digits;
}

// SVG path data: commands with their numbers.
class path_data {
public:
    path_data& to(char command, double x, double y) {
        d += command;
        number(d, x);
        d += ',';
        number(d, y);
        return *this;
    }
    path_data& to(char command, double v) {
        d += command;
        number(d, v);
        return *this;
    }
    path_data& then(std::string_view fixed) {
        d += fixed;
        return *this;
    }
    // A vertical line at each x from y0 to y1.
    path_data& verticals(const std::vector<double>& xs, double y0, double y1) {
        for (double x : xs) to('M', x, y0).to('V', y1);
        return *this;
    }
    const std::string& text() const { return d; }

private:
    std::string d;
};

// An element writer. A start tag stays open for attributes until the element's content or its
// end; an element of an SVG without content ends as "/>", any other with its end tag.
class markup {
public:
    explicit markup(std::string& out) : out(out) {}

    markup& open(const char* tag) {
        content();
        out += '<';
        out += tag;
        tags.push_back(tag);
        if (std::string_view(tag) == "svg") ++in_svg;
        in_tag = true;
        return *this;
    }
    markup& attr(const char* name, std::string_view value) {
        begin_attr(name);
        append_escaped(out, value);
        out += '"';
        return *this;
    }
    markup& attr(const char* name, double value) {
        begin_attr(name);
        number(out, value);
        out += '"';
        return *this;
    }
    markup& attr(const char* name, const path_data& d) { return attr(name, d.text()); }
    markup& text(std::string_view text) {
        content();
        append_escaped(out, text);
        return *this;
    }
    // Text of the page's own, never a record's: the head's fixed lines, the legend's pictures.
    markup& own(std::string_view text) {
        content();
        out += text;
        return *this;
    }
    markup& close() {
        const std::string_view tag = tags.back();
        tags.pop_back();
        if (in_tag && in_svg > 0) {
            out += "/>";
            in_tag = false;
        } else {
            content();
            out += "</";
            out += tag;
            out += '>';
        }
        if (tag == "svg") --in_svg;
        return *this;
    }
    // An element with text and nothing else.
    markup& leaf(const char* tag, std::string_view text) { return open(tag).text(text).close(); }
    // A line break between elements, for a reader of the page's source.
    markup& line() {
        content();
        out += '\n';
        return *this;
    }

private:
    void begin_attr(const char* name) {
        out += ' ';
        out += name;
        out += "=\"";
    }
    void content() {
        if (!in_tag) return;
        out += '>';
        in_tag = false;
    }

    std::string& out;
    std::vector<const char*> tags;
    int in_svg = 0;
    bool in_tag = false;
};

std::string dollars(long long amount) {
    const std::string digits = std::to_string(amount < 0 ? -amount : amount);
    std::string text = amount < 0 ? "-$" : "$";
    for (size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) text += ',';
        text += digits[k];
    }
    return text;
}

std::string days_text(long long n) { return std::to_string(n) + (n == 1 ? " day" : " days"); }

int percent_done(const task& k) {
    const int pct = k.pct;  // a packed field is read by value, never through a reference
    return std::clamp(pct, 0, 100);
}

std::string wbs_and_name(const task& k) {
    const std::string wbs = entered(k.wbs);
    const std::string name = entered(k.name);
    return wbs.empty() ? name : wbs + " " + name;
}

std::string float_text(const task_float& f) {
    if (!f.known) return "no float: on a cycle of links";
    return "total float " + days_text(f.total) + (f.critical() ? ", critical" : "");
}

// What a task's mark tells on pointing at it: name, dates, duration, float, percent complete.
std::string task_title(const task& k, const task_float& f) {
    return wbs_and_name(k) + "\n" + iso_date(k.sdate) + " to " + iso_date(k.edate) + ", " +
           days_text(span_days(k)) + "\n" + float_text(f) + "\n" +
           std::to_string(percent_done(k)) + "% complete";
}

void svg_open(markup& m, const char* cls, double width, double y0, double height) {
    std::string box = "0 ";
    number(box, y0);
    box += ' ';
    number(box, width);
    box += ' ';
    number(box, height);
    m.open("svg").attr("class", cls).attr("width", width).attr("height", height);
    m.attr("viewBox", box);
}

// The legend's entries: a small picture of each mark and what it stands for.
struct key {
    const char* picture;  // SVG elements of the mark, in a box of 24 by 14
    const char* meaning;
};

void legend(markup& m, std::span<const key> keys) {
    m.open("ul").attr("class", "legend").line();
    for (const key& k : keys) {
        m.open("li").open("svg").attr("width", 24).attr("height", 14).attr("aria-hidden", "true");
        m.own(k.picture).close().text(k.meaning).close().line();
    }
    m.close().line();
}

// ---- The heading ----

void heading(markup& m, int made) {
    m.open("header").line();
    const std::string company = entered(s.company);
    if (!company.empty()) m.open("p").attr("class", "company").text(company).close().line();
    m.leaf("h1", entered(t[0]->name)).line();
    const std::pair<const char*, std::string> facts[] = {
        {"Manager", entered(p.manager)},
        {"Start", iso_date(0)},
        {"End", iso_date(t[0]->edate)},
        {"Made", iso_date(made - p.start)},
        {"Direct cost", dollars(t[0]->cost)},
        {"Burdened cost", dollars(t[0]->bcost)},
        {"Price", dollars(t[0]->price)},
    };
    m.open("dl").attr("class", "facts").line();
    for (const auto& [name, value] : facts)
        if (!value.empty()) m.open("div").leaf("dt", name).leaf("dd", value).close().line();
    m.close().line().close().line();
}

// ---- The chart ----

constexpr int ROW = 20;         // a task row's height
constexpr int GROUP_ROWS = 10;  // the task rows of one block
constexpr int WBS_X = 4;        // the WBS number's column
constexpr int NAME_X = 120;     // the name's column, indented by the level
constexpr int INDENT = 10;
constexpr int CHART_X = 360;    // where the day scale begins
constexpr int TIMELINE = 1000;  // the widest the day scale grows
constexpr int CHART_RIGHT = 16;
constexpr int AXIS_HEIGHT = 36;

// The width of a day: the widest of these at which the plan fits the time line, each a width
// whose multiples have two decimals at most.
constexpr double DAY_WIDTHS[] = {64, 48, 32, 24,   16,  12,   8,   6,   4,    3,   2,
                                 1.5, 1, 0.75, 0.5, 0.25, 0.2, 0.1, 0.05, 0.02, 0.01};

struct day_scale {
    int first, last;  // the days the chart spans, counted from the project's start
    double day;       // the width of a day
    double x(long long d) const { return CHART_X + static_cast<double>(d - first) * day; }
    double width() const { return x(last) + CHART_RIGHT; }
};

// A task's days in the baseline, counted from the project's start as it is now.
struct kept_days {
    long long from, to;
};

// The scale spans the plan and the baseline's days. A file may put a baseline's own start
// anywhere: the scale follows it only as far as a task's days can reach.
day_scale scale_of_plan(const std::vector<std::optional<kept_days>>& kept) {
    int first = 0, last = t[0]->edate;
    for (int i = 0; i < p.ntasks; ++i) {
        first = std::min<int>(first, t[i]->sdate);
        last = std::max<int>(last, t[i]->edate);
    }
    const auto reach = [](long long d) {
        return static_cast<int>(std::clamp<long long>(d, INT16_MIN, INT16_MAX));
    };
    for (const std::optional<kept_days>& k : kept)
        if (k) {
            first = std::min(first, reach(k->from));
            last = std::max(last, reach(k->to));
        }
    last = std::max(last, first + 1);
    double day = DAY_WIDTHS[std::size(DAY_WIDTHS) - 1];
    for (double width : DAY_WIDTHS)
        if ((last - first) * width <= TIMELINE) {
            day = width;
            break;
        }
    return {first, last, day};
}

// The time axis: the lower line's ticks and labels in a unit chosen by the plan's length, the
// upper line's in the unit above it.
struct calendar_day {
    civil_date date;
    int weekday;  // 0 Monday to 6 Sunday
};

struct time_unit {
    int up_to;  // the longest plan, in days, it is chosen for
    bool (*tick)(const calendar_day&);
    std::string (*label)(const civil_date&);
    double gap;  // the least room between two of its labels
    bool (*top_tick)(const calendar_day&);
    std::string (*top_label)(const civil_date&);
    double top_gap;
};

bool monday(const calendar_day& c) { return c.weekday == 0; }
bool first_of_month(const calendar_day& c) { return c.date.day == 1; }
bool first_of_quarter(const calendar_day& c) { return c.date.day == 1 && c.date.month % 3 == 1; }
bool new_year(const calendar_day& c) { return c.date.month == 1 && c.date.day == 1; }
std::string day_of_month(const civil_date& d) { return std::to_string(d.day); }
std::string month_name(const civil_date& d) { return std::string(MONTH_NAMES[d.month - 1], 3); }
std::string quarter(const civil_date& d) {
    return {'Q', static_cast<char>('0' + (d.month + 2) / 3)};
}
std::string year(const civil_date& d) { return std::to_string(d.year); }
std::string month_and_year(const civil_date& d) {
    std::string text = MONTH_NAMES[d.month - 1];
    text += ' ';
    text += year(d);
    return text;
}

constexpr time_unit TIME_UNITS[] = {
    {16 * 7, monday, day_of_month, 14, first_of_month, month_and_year, 96},
    {731, first_of_month, month_name, 24, new_year, year, 34},
    {INT_MAX, first_of_quarter, quarter, 20, new_year, year, 34},
};

struct axis_label {
    double x;
    std::string text;
};

struct time_axis {
    std::vector<double> ticks, top_ticks;
    std::vector<axis_label> labels, top_labels;
};

// Labels left to right, each left out that would stand closer than gap to the one before.
void add_label(std::vector<axis_label>& labels, double x, std::string text, double gap) {
    if (!labels.empty() && x - labels.back().x < gap) return;
    labels.push_back({x, std::move(text)});
}

time_axis axis_of(const day_scale& scale) {
    const time_unit* unit = &TIME_UNITS[0];
    while (scale.last - scale.first > unit->up_to) ++unit;
    time_axis axis;
    const auto start_label = [&] {
        axis.top_labels.push_back({CHART_X, unit->top_label(date_of(p.start + scale.first))});
    };
    for (int d = scale.first; d <= scale.last; ++d) {
        const long long n = static_cast<long long>(p.start) + d;
        // Day 1, 1 January 1987, was a Thursday.
        const calendar_day c{date_of(n), static_cast<int>(((n + 2) % 7 + 7) % 7)};
        const double x = scale.x(d);
        if (unit->tick(c)) {
            axis.ticks.push_back(x);
            add_label(axis.labels, x, unit->label(c.date), unit->gap);
        }
        if (!unit->top_tick(c)) continue;
        // The part before the first tick is named at the chart's start where it has room.
        if (axis.top_ticks.empty() && d > scale.first && x - CHART_X >= unit->top_gap)
            start_label();
        axis.top_ticks.push_back(x);
        add_label(axis.top_labels, x, unit->top_label(c.date), unit->top_gap);
    }
    if (axis.top_ticks.empty()) start_label();
    return axis;
}

// What the chart's rows are drawn from.
struct plan_view {
    const std::vector<plan_link>& links;
    const plan_float& floats;
    std::vector<outline_place> places;
    day_scale scale;
    time_axis axis;
    std::optional<double> today_x;  // where the day the page is made falls in the plan
    std::vector<std::optional<kept_days>> kept;  // each row's, none without a baseline
};

constexpr key CHART_KEYS[] = {
    {R"(<rect class="bar" x="1" y="2" width="22" height="10"/>)", "labor task"},
    {R"(<rect class="bar critical" x="1" y="2" width="22" height="10"/>)", "critical task"},
    {R"(<rect class="bar" x="1" y="2" width="22" height="10"/>)"
     R"(<rect class="done" x="1" y="5" width="11" height="4"/>)",
     "part complete"},
    {R"(<rect class="summary" x="1" y="3" width="22" height="8"/>)", "task with sub-tasks"},
    {R"(<path class="milestone" d="M12,1l6,6l-6,6l-6,-6z"/>)", "standard product or milestone"},
    {R"(<path class="link" d="M2,2V7H20m-5,-4l5,4l-5,4"/>)", "link"},
    {R"(<path class="today" d="M12,0V14"/>)", "today"},
};
constexpr key BASELINE_KEY = {R"(<rect class="bar" x="1" y="1" width="16" height="9"/>)"
                              R"(<rect class="baseline" x="7" y="11" width="16" height="3"/>)",
                              "the baseline's days"};

void today_line(markup& m, const plan_view& v, double top, double bottom) {
    if (!v.today_x) return;
    m.open("path").attr("class", "today");
    m.attr("d", path_data().verticals({*v.today_x}, top, bottom)).close().line();
}

void axis_picture(markup& m, const plan_view& v) {
    svg_open(m, "axis", v.scale.width(), 0, AXIS_HEIGHT);
    m.line();
    m.open("text").attr("class", "head").attr("x", WBS_X).attr("y", 31).text("WBS").close();
    m.open("text").attr("class", "head").attr("x", NAME_X).attr("y", 31).text("Task").close();
    m.line();
    path_data d;
    d.verticals(v.axis.top_ticks, 0, AXIS_HEIGHT).verticals(v.axis.ticks, 20, AXIS_HEIGHT);
    d.to('M', CHART_X, AXIS_HEIGHT - 0.5).to('H', v.scale.x(v.scale.last));
    m.open("path").attr("class", "ticks").attr("d", d).close().line();
    for (const axis_label& l : v.axis.top_labels)
        m.open("text").attr("x", l.x + 3).attr("y", 13).text(l.text).close();
    m.line();
    for (const axis_label& l : v.axis.labels)
        m.open("text").attr("x", l.x + 3).attr("y", 31).text(l.text).close();
    m.line();
    today_line(m, v, 0, AXIS_HEIGHT);
    m.close();
}

enum class mark_kind { bar, summary, milestone };
constexpr const char* MARK_CLASSES[] = {"bar", "summary", "milestone"};

mark_kind kind_of(int i) {
    if (!isnode(i)) return mark_kind::summary;
    // Task 0 always holds 'y', but the project itself is no milestone.
    if (t[i]->type == 'S' || (i != 0 && t[i]->milestone == 'y')) return mark_kind::milestone;
    return mark_kind::bar;
}

double row_top(int i) { return static_cast<double>(i) * ROW; }

void row_labels(markup& m, int i, const outline_place& place) {
    const std::string wbs = entered(t[i]->wbs);
    const double y = row_top(i) + 14;
    if (!wbs.empty()) m.open("text").attr("x", WBS_X).attr("y", y).text(wbs).close();
    m.open("text").attr("x", NAME_X + place.depth * INDENT).attr("y", y);
    m.text(entered(t[i]->name)).close();
}

// The task's mark: its element carries the task's charge number and, as its title, what the
// task is; the part complete is a strip inside a bar.
void task_mark(markup& m, int i, const plan_view& v) {
    const task& k = *t[i];
    const task_float& f = v.floats.tasks[i];
    const mark_kind kind = kind_of(i);
    std::string cls = MARK_CLASSES[static_cast<int>(kind)];
    if (f.critical()) cls += " critical";
    const double x = v.scale.x(k.sdate), top = row_top(i), width = span_days(k) * v.scale.day;
    if (kind == mark_kind::milestone) {
        m.open("path").attr("class", cls);
        m.attr("d", path_data().to('M', x, top + 4).then("l6,6l-6,6l-6,-6z"));
    } else {
        const bool bar = kind == mark_kind::bar;
        m.open("rect").attr("class", cls).attr("x", x).attr("y", top + (bar ? 4 : 6));
        m.attr("width", width).attr("height", bar ? 12 : 8);
    }
    m.attr("data-chrg", std::to_string(k.chrg)).leaf("title", task_title(k, f)).close();
    const int done = percent_done(k);
    if (kind == mark_kind::milestone || done == 0) return;
    m.open("rect").attr("class", "done").attr("x", x).attr("y", top + 8);
    m.attr("width", width * done / 100).attr("height", 4).close();
}

// The task's days in the baseline as a thin bar under its mark, a small diamond where they are
// none, held to the chart's scale.
void baseline_mark(markup& m, int i, const plan_view& v) {
    if (v.kept.empty() || !v.kept[i]) return;
    const kept_days& k = *v.kept[i];
    const auto on_scale = [&](long long d) {
        return std::clamp<long long>(d, v.scale.first, v.scale.last);
    };
    const long long from = on_scale(k.from), to = on_scale(k.to);
    const double top = row_top(i) + 17;
    if (k.from == k.to) {
        m.open("path").attr("class", "baseline");
        m.attr("d", path_data().to('M', v.scale.x(from), top).then("l3,1.5l-3,1.5l-3,-1.5z"));
    } else {
        m.open("rect").attr("class", "baseline").attr("x", v.scale.x(from)).attr("y", top);
        m.attr("width", static_cast<double>(to - from) * v.scale.day).attr("height", 3);
    }
    m.attr("data-chrg", std::to_string(t[i]->chrg));
    m.leaf("title", "Baseline: " + iso_day(p.start + k.from) + " to " + iso_day(p.start + k.to) +
                        ", " + days_text(k.to - k.from));
    m.close();
}

// A link as an arrow: down (or up) from the predecessor's bar at the day the link lets the
// successor start, then across to the successor's start.
void link_arrow(markup& m, const plan_link& l, const plan_view& v) {
    const task& from = *t[l.pred];
    const task& to = *t[l.succ];
    const double x0 = v.scale.x(static_cast<long long>(from.sdate) + l.lag);
    const double y0 = row_top(l.pred) + (l.succ > l.pred ? 16 : 4);
    const double x1 = v.scale.x(to.sdate) - (kind_of(l.succ) == mark_kind::milestone ? 6 : 0);
    path_data d;
    d.to('M', x0, y0).to('V', row_top(l.succ) + 10).to('H', x1).then("m-5,-4l5,4l-5,4");
    m.open("path").attr("class", "link").attr("data-from", std::to_string(from.chrg));
    m.attr("data-to", std::to_string(to.chrg)).attr("d", d).close();
}

// The task rows first to last - 1, with the links into them.
void chart_block(markup& m, int first, int last, const plan_view& v, size_t& next_link) {
    const double top = row_top(first), bottom = row_top(last);
    svg_open(m, "gantt", v.scale.width(), top, bottom - top);
    m.line();
    m.open("path").attr("class", "grid");
    m.attr("d", path_data().verticals(v.axis.ticks, top, bottom)).close().line();
    for (int i = first; i < last; ++i) {
        row_labels(m, i, v.places[i]);
        task_mark(m, i, v);
        baseline_mark(m, i, v);
        m.line();
    }
    for (; next_link < v.links.size() && v.links[next_link].succ < last; ++next_link) {
        const plan_link& l = v.links[next_link];
        if (l.pred == l.succ) continue;  // a loop on one task has no arrow
        link_arrow(m, l, v);
        m.line();
    }
    today_line(m, v, top, bottom);
    m.close();
}

void gantt(markup& m, const plan_view& v) {
    m.open("section").attr("id", "schedule").line().leaf("h2", "Schedule").line();
    std::vector<key> keys(std::begin(CHART_KEYS), std::end(CHART_KEYS));
    if (!v.kept.empty()) keys.push_back(BASELINE_KEY);
    legend(m, keys);
    m.open("table").attr("class", "chart").line();
    m.open("thead").open("tr").open("th");
    axis_picture(m, v);
    m.close().close().close().line();
    m.open("tbody").line();
    size_t next_link = 0;
    for (int first = 0; first < p.ntasks; first += GROUP_ROWS) {
        m.open("tr").open("td");
        chart_block(m, first, std::min<int>(first + GROUP_ROWS, p.ntasks), v, next_link);
        m.close().close().line();
    }
    m.close().line().close().line().close().line();
}

// ---- The cash flow ----

constexpr int CASH_LEFT = 90;
constexpr int CASH_TOP = 16;
constexpr int CASH_HEIGHT = 240;
constexpr int CASH_BOTTOM = 44;
constexpr int CASH_RIGHT = 16;
constexpr int CASH_WIDTH = 1000;
// A month's width: the widest at which every month fits.
constexpr int MONTH_WIDTHS[] = {40, 32, 24, 16, 12, 8};

// The dollar axis: round steps from the least figure or below to the greatest or above.
struct dollar_axis {
    long long bottom, top, step;
    double y(long long amount) const {
        return CASH_TOP + static_cast<double>(top - amount) * CASH_HEIGHT /
                              static_cast<double>(top - bottom);
    }
};

dollar_axis dollar_axis_of(long long least, long long most) {
    least = std::min(least, 0LL);
    most = std::max(most, 0LL);
    // Steps of 1, 2 or 5 times a power of ten, about five of them.
    const long long wanted = std::max((most - least + 4) / 5, 1LL);
    long long step = 1;
    for (long long power = 1; step < wanted; power *= 10)
        for (long long times : {1, 2, 5})
            if (step < wanted) step = times * power;
    const auto floor_to = [step](long long v) { return (v >= 0 ? v : v - step + 1) / step * step; };
    const long long bottom = floor_to(least), top = -floor_to(-most);
    return {bottom, top > bottom ? top : bottom + step, step};
}

constexpr key CASH_KEYS[] = {
    {R"(<rect class="sales" x="6" y="1" width="12" height="12"/>)", "sales in the month"},
    {R"(<rect class="cos" x="6" y="1" width="12" height="12"/>)", "cost of sales in the month"},
    {R"(<path class="cash" d="M1,10L12,4L23,7"/>)", "cash balance at the month's end"},
};

struct month_slots {
    int n;      // months 0 to n - 1
    int width;  // of each
    double left(int month) const { return CASH_LEFT + static_cast<double>(month) * width; }
    double middle(int month) const { return left(month) + width / 2.0; }
    double right() const { return left(n); }
};

std::string month_title(int month, const char* what, long long amount) {
    return "Month " + std::to_string(month) + ": " + what + " " + dollars(amount);
}

// One month's figure as a bar from the zero line, in the part `at` of the month's width.
void month_bar(markup& m, const char* cls, const char* what, int month, int32_t amount,
               double at, const month_slots& slots, const dollar_axis& axis) {
    const double y0 = axis.y(0), y1 = axis.y(amount);
    m.open("rect").attr("class", cls).attr("data-month", std::to_string(month));
    m.attr("data-dollars", std::to_string(amount));
    m.attr("x", slots.left(month) + slots.width * at).attr("y", std::min(y0, y1));
    m.attr("width", slots.width * 3 / 8.0).attr("height", std::fabs(y1 - y0));
    m.leaf("title", month_title(month, what, amount)).close();
}

// The sales and cost of sales of each month as two bars side by side.
void month_bars(markup& m, const std::vector<monthfigures>& months, const month_slots& slots,
                const dollar_axis& axis) {
    for (int month = 0; month < slots.n; ++month) {
        month_bar(m, "sales", "sales", month, months[month].sales, 1 / 8.0, slots, axis);
        month_bar(m, "cos", "cost of sales", month, months[month].cos, 1 / 2.0, slots, axis);
        m.line();
    }
}

// A figure at each month's end from month 0 on: a line (of class cls) through a point a month
// (of class cls-point).
void month_line(markup& m, const char* cls, const char* what,
                const std::vector<long long>& amounts, const month_slots& slots,
                const dollar_axis& axis) {
    if (amounts.empty()) return;
    const int n = static_cast<int>(amounts.size());
    std::string points;
    for (int month = 0; month < n; ++month) {
        if (month > 0) points += ' ';
        number(points, slots.middle(month));
        points += ',';
        number(points, axis.y(amounts[month]));
    }
    m.open("polyline").attr("class", cls).attr("points", points).close().line();
    const std::string point = std::string(cls) + "-point";
    for (int month = 0; month < n; ++month) {
        const long long amount = amounts[month];
        m.open("circle").attr("class", point).attr("data-month", std::to_string(month));
        m.attr("data-dollars", std::to_string(amount)).attr("cx", slots.middle(month));
        m.attr("cy", axis.y(amount)).attr("r", 3);
        m.leaf("title", month_title(month, what, amount)).close().line();
    }
}

// The dollars up the left and the months along the bottom, with the grid and the zero line.
void money_axes(markup& m, const month_slots& slots, const dollar_axis& axis) {
    const double bottom = CASH_TOP + CASH_HEIGHT;
    path_data grid;
    for (long long v = axis.bottom; v <= axis.top; v += axis.step) {
        grid.to('M', CASH_LEFT, axis.y(v)).to('H', slots.right());
        m.open("text").attr("class", "dollars").attr("x", CASH_LEFT - 6).attr("y", axis.y(v));
        m.text(dollars(v)).close();
    }
    m.line().open("path").attr("class", "grid").attr("d", grid).close().line();
    std::vector<axis_label> labels;
    for (int month = 0; month < slots.n; ++month)
        add_label(labels, slots.middle(month), std::to_string(month), 18);
    for (const axis_label& l : labels) {
        m.open("text").attr("class", "month").attr("x", l.x).attr("y", bottom + 16);
        m.text(l.text).close();
    }
    m.line().open("text").attr("class", "axis-title").attr("x", (CASH_LEFT + slots.right()) / 2);
    m.attr("y", bottom + 36).text("Month").close();
    m.open("text").attr("class", "axis-title").attr("transform", "rotate(-90)");
    m.attr("x", -(CASH_TOP + CASH_HEIGHT / 2.0)).attr("y", 14).text("Dollars").close().line();
    m.open("path").attr("class", "zero");
    m.attr("d", path_data().to('M', CASH_LEFT, axis.y(0)).to('H', slots.right())).close().line();
}

// n months at the widest width at which they fit.
month_slots slots_of(size_t n) {
    month_slots slots{static_cast<int>(n), MONTH_WIDTHS[std::size(MONTH_WIDTHS) - 1]};
    for (int width : MONTH_WIDTHS)
        if (slots.n * width <= CASH_WIDTH) {
            slots.width = width;
            break;
        }
    return slots;
}

void cash_flow(markup& m) {
    evaluation e;
    model_project(e);
    const std::vector<monthfigures> months = monthly_figures(e);
    m.open("section").attr("id", "cashflow").line().leaf("h2", "Cash flow").line();
    if (months.empty()) {
        m.leaf("p", "The evaluation shows no money in any month.").line().close().line();
        return;
    }
    legend(m, CASH_KEYS);
    const month_slots slots = slots_of(months.size());
    long long least = 0, most = 0;
    std::vector<long long> cash;
    for (const monthfigures& f : months) {
        for (long long v : {f.sales, f.cos, f.cash}) {
            least = std::min(least, v);
            most = std::max(most, v);
        }
        cash.push_back(f.cash);
    }
    const dollar_axis axis = dollar_axis_of(least, most);
    svg_open(m, "cashflow", slots.right() + CASH_RIGHT, 0, CASH_TOP + CASH_HEIGHT + CASH_BOTTOM);
    m.line();
    money_axes(m, slots, axis);
    month_bars(m, months, slots, axis);
    month_line(m, "cash", "cash balance", cash, slots, axis);
    m.close().line().close().line();
}

// ---- Earned value ----

constexpr key EARNED_VALUE_KEYS[] = {
    {R"(<path class="pv" d="M1,7H23"/>)", "planned value (PV)"},
    {R"(<path class="ev" d="M1,7H23"/>)", "earned value (EV)"},
    {R"(<path class="ac" d="M1,7H23"/>)", "actual cost (AC)"},
};

// The cumulative planned value of every month the baseline runs, and the earned value and
// actual cost of the months up to the one of `made`, on the cash flow's axes.
void earned_value_curves(markup& m, const baseline& kept, int made) {
    const std::vector<ev_month> months = earned_value_by_month(kept, made);
    m.open("section").attr("id", "earnedvalue").line().leaf("h2", "Earned value").line();
    m.leaf("p", "Cumulative at each month's end, as of " + iso_day(made) +
                    " when the page was made, against the baseline taken " +
                    iso_day(kept.taken) + ".");
    m.line();
    legend(m, EARNED_VALUE_KEYS);
    std::vector<long long> pv, ev, ac;
    long long least = 0, most = 0;
    for (const ev_month& month : months) {
        pv.push_back(month.pv);
        if (month.actual) {
            ev.push_back(month.ev);
            ac.push_back(month.ac);
        }
        for (long long v : {month.pv, month.ev, month.ac}) {
            least = std::min(least, v);
            most = std::max(most, v);
        }
    }
    const month_slots slots = slots_of(months.size());
    const dollar_axis axis = dollar_axis_of(least, most);
    svg_open(m, "earnedvalue", slots.right() + CASH_RIGHT, 0,
             CASH_TOP + CASH_HEIGHT + CASH_BOTTOM);
    m.line();
    money_axes(m, slots, axis);
    month_line(m, "pv", "planned value", pv, slots, axis);
    month_line(m, "ev", "earned value", ev, slots, axis);
    month_line(m, "ac", "actual cost", ac, slots, axis);
    m.close().line().close().line();
}

// ---- The table of tasks ----

std::string type_name(char type) {
    switch (type) {
    case 'P': return "Project";
    case 'L': return "Labor";
    case 'S': return "Product";
    default: return std::string(1, type);
    }
}

void outline_table(markup& m, const plan_view& v) {
    m.open("section").attr("id", "tasks").line().leaf("h2", "Tasks").line();
    m.open("table").attr("class", "outline").line().open("thead").open("tr");
    for (const char* head : {"WBS", "Task", "Type", "Start", "End", "Days", "Cost", "Price",
                             "Complete", "Total float"})
        m.leaf("th", head);
    m.close().close().line().open("tbody").line();
    for (int i = 0; i < p.ntasks; ++i) {
        const task& k = *t[i];
        const task_float& f = v.floats.tasks[i];
        m.open("tr");
        if (f.critical()) m.attr("class", "critical");
        m.leaf("td", entered(k.wbs));
        const int level = std::clamp(v.places[i].depth, 0, 9);
        const char depth[] = {'d', static_cast<char>('0' + level), '\0'};
        m.open("td").attr("class", depth).text(entered(k.name)).close();
        m.leaf("td", type_name(k.type)).leaf("td", iso_date(k.sdate)).leaf("td", iso_date(k.edate));
        const std::string figures[] = {std::to_string(span_days(k)), dollars(k.cost),
                                       dollars(k.price), std::to_string(percent_done(k)) + "%",
                                       f.known ? std::to_string(f.total) : "-"};
        for (const std::string& figure : figures)
            m.open("td").attr("class", "num").text(figure).close();
        m.close().line();
    }
    m.close().line().close().line().close().line();
}

// Each row's days in the baseline, found by its charge number; none without a baseline.
std::vector<std::optional<kept_days>> kept_days_of(const baseline* kept) {
    std::vector<std::optional<kept_days>> days;
    if (!kept) return days;
    std::unordered_map<uint16_t, const baseline_task*> by_charge;
    for (const baseline_task& b : kept->tasks) by_charge[b.chrg] = &b;
    const long long shift = static_cast<long long>(kept->start) - p.start;
    for (int i = 0; i < p.ntasks; ++i) {
        const auto found = by_charge.find(static_cast<uint16_t>(t[i]->chrg));
        if (found == by_charge.end())
            days.emplace_back();
        else
            days.push_back(kept_days{shift + found->second->sdate, shift + found->second->edate});
    }
    return days;
}

plan_view view_of(const std::vector<plan_link>& links, const plan_float& floats, int made,
                  const baseline* kept) {
    std::vector<std::optional<kept_days>> days = kept_days_of(kept);
    const day_scale scale = scale_of_plan(days);
    plan_view v{links, floats, outline_places(), scale, {}, std::nullopt, std::move(days)};
    v.axis = axis_of(v.scale);
    const long long day = static_cast<long long>(made) - p.start;
    if (day >= v.scale.first && day <= v.scale.last) v.today_x = v.scale.x(day);
    return v;
}
}  // namespace

std::string html_page(const std::vector<plan_link>& links, const plan_float& floats, int made,
                      const baseline* kept) {
    std::string out;
    out.reserve(static_cast<size_t>(p.ntasks > 0 ? p.ntasks : 0) * 1400 + links.size() * 64 +
                16384);
    const plan_view v = view_of(links, floats, made, kept);
    markup m(out);
    m.own("<!DOCTYPE html>\n");
    m.open("html").attr("lang", "en").line().open("head").line();
    m.own("<meta charset=\"utf-8\"/>\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
          "<meta name=\"generator\" content=\"");
    m.own(version).own("\"/>\n");
    m.leaf("title", entered(t[0]->name) + ": project plan").line();
    m.open("style").own(STYLE);
    if (kept) m.own(BASELINE_STYLE);
    m.close().line();
    m.close().line().open("body").line();
    heading(m, made);
    gantt(m, v);
    cash_flow(m);
    if (kept) earned_value_curves(m, *kept, made);
    outline_table(m, v);
    m.close().line().close().line();
    return out;
}

}  // namespace qv
