// The hierarchy chart, the task detail report and the dollars, hours and loading reports.
#include "reports/wbs_reports.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <string>

#include "ui/colours.h"
#include "model/cost_model.h"
#include "model/globals.h"
#include "model/outline.h"
#include "model/project_file.h"
#include "model/text.h"
#include "reports/output.h"
#include "screen/keys.h"
#include "screen/video.h"

namespace qv {

namespace {
// A money value printed with "%-9.0f", with a comma between groups of three digits.
struct grouped {
    char text[2 * LINE];
    explicit grouped(double value) { dollars(number("%-9.0f", value).text, text); }
};

constexpr int NO_HEADING = 0;
int no_heading() { return NO_HEADING; }

bool on_screen() { return s.dest != DEST_PRINTER && s.dest != DEST_DISK; }

constexpr int NEMPLOYEES = std::extent_v<decltype(syspar::employees)>;

// The employee's name; an employee number beyond the table, from a damaged file, has none.
std::string_view employee_name(int e) {
    return e >= 0 && e < NEMPLOYEES ? text_of(sp.employees[e].ename) : std::string_view();
}

// ---- Hierarchy chart

// On printer and disk the chart is one continuous listing.
constexpr int CHART_ON_PAPER = 32000;

// A task at its level: a double bar with a tee every five columns, a bar, then the name.
void chart_line(char* line, const task& k) {
    clear_string(line);
    const int level = k.level;
    for (int l = 1; l <= level; ++l) prep(line, 5 * l, "\xc7");
    prep(line, 5 * level + 1, "\xc4");
    prep(line, 5 * level + 2, text_of(k.name));
}

// ---- Task detail

constexpr field detail_heading[] = {{5, "WBS Number"}, {27, "Name"}, {50, "Category"},
                                    {67, "P"},          {70, "M"},    {72, "Chrg"}};

void detail_line(char* line, const task& k) {
    clear_string(line);
    prep(line, 5, text_of(k.wbs));
    prep(line, 27, text_of(k.name));
    prep(line, 50, text_of(k.cat));
    prep(line, 67, number("%-2.0f", k.priority).text);
    // A milestone byte of 0 from a file would end the line there.
    prep(line, 70, std::string_view(&k.milestone, k.milestone ? 1 : 0));
    prep(line, 72, std::to_string(k.chrg));
}

// ---- Dollars report

constexpr field dollars_heading[] = {{5, "#"},      {10, "Name"},  {31, "Cost"},
                                     {43, "Pcost"}, {55, "Bcost"}, {67, "Price"}};

// The crashed cost not yet charged, in 64 bits so that no difference of two amounts wraps.
int64_t available(const task& k) { return static_cast<int64_t>(k.ncost) - k.dcharged; }

// What completing the task is predicted to cost, from what it was charged for its percent
// complete; only for a `pct` that is not 0.
double to_complete(const task& k) { return k.dcharged / (k.pct / 100.0) - k.dcharged; }

void dollars_group(report_pages& pages, const task& k) {
    char line[LINE];
    clear_string(line);
    prep(line, 5, number("%-4.0f", k.chrg).text);
    prep(line, 10, text_of(k.name));
    prep(line, 31, grouped(k.cost).text);
    prep(line, 43, grouped(k.ncost).text);
    prep(line, 55, grouped(k.bcost).text);
    prep(line, 67, grouped(k.price).text);
    pages.line(line);
    clear_string(line);
    prep(line, 5, text_of(k.wbs));
    pages.line(line);
    clear_string(line);
    prep(line, 15, "Charged:");
    prep(line, 24, grouped(k.dcharged).text);
    prep(line, 36, "Avail:");
    prep(line, 43, grouped(static_cast<double>(available(k))).text);
    prep(line, 55, "Prd to cmp:");
    const bool predicted = k.pct != 0 && k.type != 'S';
    prep(line, 67, predicted ? grouped(to_complete(k)).text : "*********");
    pages.line(line);
    clear_string(line);
    pages.line(line);
}

// The seven sums of a category, in 64 bits so that the totals of a large project do not wrap.
struct catsums {
    int64_t cost, pcost, bcost, price, spent, avail, pred;
};
constexpr int NCATS = 14;
constexpr int FIRST_PHASE = 7;  // "system design" to "user doc" are the software phases
constexpr int TABLE_ROWS = 7;
constexpr const char* category_rows[NCATS] = {
    "Hardware",      "Installation",  "Training", "Support",      "Maintenance", "Other",       "Software",
    "System Design", "Detail Design", "Code",     "Unit Testing", "Integration", "System Test", "User Doc"};

void contribute(catsums& c, const task& k) {
    c.cost += k.cost;
    c.pcost += k.ncost;
    c.bcost += k.bcost;
    c.price += k.price;
    c.spent += k.dcharged;
    c.avail += available(k);
    // Truncated toward zero; at most 101 times a 32-bit amount, so it fits.
    c.pred += k.pct != 0 ? static_cast<int64_t>(to_complete(k)) : std::max<int64_t>(available(k), 0);
}

// The level-1 tasks by their categories, then the topmost task of each software-phase branch.
std::array<catsums, NCATS> category_sums() {
    std::array<catsums, NCATS> sums{};
    for (int i = 0; i < p.ntasks; ++i) {
        const task& k = *t[i];
        const int c = find_cat(text_of(k.cat));
        if (k.level == 1 && k.type != 'S' && c >= 0) contribute(sums[c], k);
    }
    for (int i = 0; i < p.ntasks;) {
        const task& k = *t[i];
        const int c = find_cat(text_of(k.cat));
        ++i;
        if (c < FIRST_PHASE) continue;
        contribute(sums[c], k);
        while (i < p.ntasks && t[i]->level > k.level) ++i;  // its sub-tasks are in its figures
    }
    return sums;
}

constexpr field category_heading[] = {{5, "Category"}, {22, "Cost(%)"}, {40, "Pcost"}, {52, "Bcost"}, {64, "Price"}};

// The three lines of a category: its sums, the cost with its share of the table's total.
void category_lines(report_pages& pages, const catsums& c, const char* name, int64_t total) {
    char line[LINE], share[LINE];
    clear_string(line);
    prep(line, 5, name);
    std::snprintf(share, sizeof share, "%-10.0f/(%lld)", static_cast<double>(c.cost),
                  static_cast<long long>(c.cost * 100 / total));
    prep(line, 22, share);
    prep(line, 40, number("%-10.0f", static_cast<double>(c.pcost)).text);
    prep(line, 52, number("%-10.0f", static_cast<double>(c.bcost)).text);
    prep(line, 64, number("%-10.0f", static_cast<double>(c.price)).text);
    pages.line(line);
    clear_string(line);
    prep(line, 10, number("Spent: %-10.0f", static_cast<double>(c.spent)).text);
    prep(line, 27, number("Avail: %-10.0f", static_cast<double>(c.avail)).text);
    prep(line, 45, number("Pred to Cmp: %-10.0f", static_cast<double>(c.pred)).text);
    pages.line(line);
    clear_string(line);
    pages.line(line);
}

// One table of seven categories from first, on a page of its own under the category heading;
// false when stopped.
bool category_table(report_pages& pages, const std::array<catsums, NCATS>& sums, int first) {
    if (!pages.next_page()) return false;
    int64_t total = 0;
    for (int c = first; c < first + TABLE_ROWS; ++c) total += sums[c].cost;
    total = std::max<int64_t>(total, 1);
    for (int c = first; c < first + TABLE_ROWS; ++c) category_lines(pages, sums[c], category_rows[c], total);
    return true;
}

// ---- Hours report

constexpr field hours_heading[] = {{5, "#"},       {10, "Name"},   {31, "Hours Planned"},
                                   {45, "Worked"}, {52, "Billed"}, {59, "Remaining"}};

// A leaf's own estimates; a task with sub-tasks keeps their sums in its first slot.
int64_t planned_hours(int i) {
    const task& k = *t[i];
    if (!isnode(i)) return k.res[0].exp;
    int64_t sum = 0;
    for (const resslot& r : k.res) sum += slot_mean(r);
    return sum;
}

void hours_group(report_pages& pages, int i) {
    const task& k = *t[i];
    const int64_t planned = planned_hours(i);
    char line[LINE];
    clear_string(line);
    prep(line, 5, number("%-4.0f", k.chrg).text);
    prep(line, 10, text_of(k.name));
    prep(line, 37, number("%-9.0f", static_cast<double>(planned)).text);
    prep(line, 45, std::to_string(k.hworked / 10));
    prep(line, 52, std::to_string(k.hbilled / 10));
    prep(line, 59, std::to_string(planned - k.hbilled / 10));
    pages.line(line);
    if (isnode(i)) {
        for (const resslot& r : k.res) {
            const int64_t mean = slot_mean(r);
            if (mean == 0) continue;
            clear_string(line);
            prep(line, 15, employee_name(r.emp));
            prep(line, 37, number("%-9.0f", static_cast<double>(mean)).text);
            pages.line(line);
        }
    }
    clear_string(line);
    pages.line(line);
}

// ---- Loading report

constexpr int MONTHS = 120;
constexpr int MONTH_DAYS = 30;
constexpr int ROW_MONTHS = 12;
constexpr int DEFAULT_HPW = 40;  // a week of 0 hours, from a damaged file, is a 40-hour week

using employee_set = std::array<bool, NEMPLOYEES>;

// The employees named in a resource slot of a leaf task, task 0 included.
employee_set employees_used() {
    employee_set used{};
    for (int i = 0; i < p.ntasks; ++i) {
        if (!isnode(i)) continue;
        for (const resslot& r : t[i]->res)
            if (r.emp < used.size()) used[r.emp] = true;
    }
    return used;
}

// Employee e's person-months of four working weeks in each month of 30 days: each leaf's
// estimate spread evenly over its days. A task without a duration has no days to spread over.
std::array<double, MONTHS> monthly_load(int e) {
    std::array<double, MONTHS> load{};
    const double week = p.hpw != 0 ? p.hpw : DEFAULT_HPW;
    for (int i = 1; i < p.ntasks; ++i) {
        const task& k = *t[i];
        if (!isnode(i) || k.dur <= 0) continue;
        for (const resslot& r : k.res) {
            if (r.emp != e) continue;
            const double pm = static_cast<double>(slot_mean(r)) / (week * 4.0);
            for (int m = 0; m < MONTHS; ++m) {
                const int from = std::max<int>(k.sdate, m * MONTH_DAYS);
                const int to = std::min<int>(k.edate, (m + 1) * MONTH_DAYS);
                if (to > from) load[m] += (to - from) * pm / k.dur;
            }
        }
    }
    return load;
}

// A group of a long loading runs past its page's end, which the test after the group cannot
// foresee: a row of months and its blank line go on the next page when they would pass 50
// lines on printer and disk, or the last row above the prompt on the screen (the blank line
// may take the prompt's row).
bool room_for_row(report_pages& pages) {
    const int lines = on_screen() ? ROWS : pages.length();
    return pages.count() + 2 <= lines || pages.next_page();
}

// The employee's line, then a row of twelve months and a blank line up to the last month with
// a load; false when stopped.
bool employee_group(report_pages& pages, int e) {
    char line[LINE];
    clear_string(line);
    prep(line, 5, "Employee:");
    prep(line, 15, "(#" + std::to_string(e) + ") " + std::string(employee_name(e)));
    pages.line(line);
    const std::array<double, MONTHS> load = monthly_load(e);
    int last = 0;
    for (int m = 0; m < MONTHS; ++m)
        if (load[m] != 0.0) last = m;
    for (int first = 0; first <= last; first += ROW_MONTHS) {
        clear_string(line);
        prep(line, 5, std::to_string(first + 1) + ")");
        for (int m = 0; m < ROW_MONTHS; ++m) prep(line, 10 + 5 * m, number("%-4.1f", load[first + m]).text);
        if (!room_for_row(pages)) return false;
        pages.line(line);
        clear_string(line);
        pages.line(line);
    }
    return true;
}
}  // namespace

int hierarchy_report_start(std::string_view project) {
    load_new(project);
    if (p.ntasks < 1) {
        error("File loading error.");
        return 0;
    }
    report_pages pages(no_heading);
    const int length = on_screen() ? pages.length() : CHART_ON_PAPER;
    pages.open();
    char line[LINE];
    clear_string(line);
    prep(line, 5, text_of(t[0]->name));
    pages.line(line);
    for (int i = 1; i < p.ntasks; ++i) {
        chart_line(line, *t[i]);
        pages.line(line);
        // The page holds 24 lines, the one above the screen's prompt included.
        if (pages.count() > length && !pages.next_page()) return K_ESC;
    }
    return pages.close();
}

int detail_report_start(std::string_view project) {
    load_new(project);
    report_pages pages(heading_line(detail_heading));
    pages.open();
    char line[LINE];
    for (int i = 0; i < p.ntasks; ++i) {
        const task& k = *t[i];
        detail_line(line, k);
        pages.line(line);
        // An empty description, or one that starts with a blank, takes no line.
        clear_string(line);
        prep(line, 32, "--");
        prep(line, 34, text_of(k.desc));
        if (line[34] != ' ') pages.line(line);
        if (pages.count() + 1 >= pages.length() && !pages.next_page()) return K_ESC;
    }
    return pages.close();
}

int resources_dollars_report_start(std::string_view project) {
    load_new(project);
    report_pages pages(heading_line(dollars_heading));
    pages.open();
    for (int i = 0; i < p.ntasks; ++i) {
        dollars_group(pages, *t[i]);
        if (pages.count() + 5 > pages.length() && !pages.next_page()) return K_ESC;
    }
    // The category tables stand on pages of their own, without the company heading.
    pages.retitle(heading_line(category_heading));
    const std::array<catsums, NCATS> sums = category_sums();
    if (!category_table(pages, sums, 0) || !category_table(pages, sums, FIRST_PHASE)) return K_ESC;
    return pages.close();
}

int resources_hours_report_start(std::string_view project) {
    load_new(project);
    report_pages pages(heading_line(hours_heading));
    pages.open();
    for (int i = 0; i < p.ntasks; ++i) {
        if (t[i]->type == 'S') continue;
        hours_group(pages, i);
        if (pages.count() + 6 > pages.length() && !pages.next_page()) return K_ESC;
    }
    return pages.close();
}

int resources_loading_report_start(std::string_view project) {
    load_new(project);
    report_pages pages(no_heading);
    pages.open();
    const employee_set used = employees_used();
    for (int e = 1; e < NEMPLOYEES; ++e) {
        if (!used[e]) continue;
        if (!employee_group(pages, e)) return K_ESC;
        if (pages.count() + 10 > pages.length() && !pages.next_page()) return K_ESC;
    }
    return pages.close();
}

}  // namespace qv
