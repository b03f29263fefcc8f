// The tracking reports: the grouped reports of the pending stores with their totals lines, and
// the lists of the employee and supplier tables.
#include "track/track_reports.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "model/globals.h"
#include "model/text.h"
#include "reports/output.h"
#include "screen/keys.h"
#include "track/pending.h"

namespace qv {

namespace {
constexpr int SCREEN_PAGE = 23; // the lines of a report's page on the screen

// A number printed with a format into a buffer that holds any value of a 32-bit total.
struct number {
    char text[24];
    number(const char* format, double value) { std::snprintf(text, sizeof text, format, value); }
};

template <typename E> bool unnamed(const E& e) {
    return proj_of(e).empty();
}
template <typename E> bool by_proj(const E& a, const E& b) {
    return proj_of(a) < proj_of(b);
}

// A group's totals: hours worked and billed in tenths, or dollars. 32 bits hold the sum of any
// store.
struct totals {
    int32_t worked = 0, billed = 0, dollars = 0;
};

void add(totals& sum, const tsentry& e) {
    sum.worked += e.worked;
    sum.billed += e.billed;
}
void add(totals& sum, const exentry& e) {
    sum.dollars += e.amount;
}

void prep_entry(char* line, const tsentry& e) {
    prep(line, 5, number("%-3.0f", e.emp).text);
    prep(line, 10, employee_name(e.emp));
    prep(line, 35, proj_of(e));
    prep(line, 45, number("%-4.0f", e.chrg).text);
    prep(line, 53, number("%-5.1f", e.worked / 10.0).text);
    prep(line, 61, number("%-5.1f", e.billed / 10.0).text);
}
void prep_entry(char* line, const exentry& e) {
    prep(line, 5, number("%-3.0f", e.sup).text);
    prep(line, 10, supplier_name(e.sup));
    prep(line, 35, proj_of(e));
    prep(line, 45, number("%-4.0f", e.chrg).text);
    prep(line, 52, number("%-5.0f", e.amount).text);
}

void hours_totals(char* line, const totals& sum) {
    prep(line, 20, "Total Worked: ");
    prep(line, 34, number("%-5.1f", sum.worked / 10.0).text);
    prep(line, 45, "Total Billed: ");
    prep(line, 59, number("%-5.1f", sum.billed / 10.0).text);
}
void dollar_totals(char* line, const totals& sum) {
    prep(line, 20, "Total Billed: ");
    prep(line, 34, number("%-5.0f", sum.dollars).text);
}

// How a grouped report cuts its sorted store: where a group ends, where the data ends, the
// column heading and totals line, and the length of its page on the screen.
template <typename E> struct grouping {
    std::span<const field> heading;
    bool (*same_group)(const E& a, const E& b);
    bool (*end_of_data)(const E& e);
    void (*prep_totals)(char* line, const totals& sum);
    int screen_page;
};

constexpr field employee_heading[] = {{5, "Emp"},     {10, "Name"},   {35, "Project"},
                                      {45, "Charge"}, {53, "Worked"}, {61, "Billed"}};
constexpr field project_heading[] = {{5, "Emp"},     {10, "Name"},   {35, "Project"},
                                     {45, "Charge"}, {52, "Worked"}, {59, "Billed"}};
constexpr field expense_heading[] = {
    {5, "Sup"}, {10, "Name"}, {35, "Project"}, {45, "Charge"}, {52, "Billed"}};

constexpr grouping<tsentry> by_employee = {
    employee_heading, [](const tsentry& a, const tsentry& b) { return a.emp == b.emp; },
    unnamed<tsentry>, hours_totals, SCREEN_PAGE};
constexpr grouping<tsentry> by_timesheet_project = {
    project_heading, [](const tsentry& a, const tsentry& b) { return proj_of(a) == proj_of(b); },
    unnamed<tsentry>, hours_totals, SCREEN_PAGE};
constexpr grouping<exentry> by_supplier = {
    expense_heading, [](const exentry& a, const exentry& b) { return a.sup == b.sup; },
    [](const exentry& e) { return e.sup == FREE_ENTRY; }, dollar_totals, SCREEN_PAGE + 1};
constexpr grouping<exentry> by_expense_project = {
    expense_heading, [](const exentry& a, const exentry& b) { return proj_of(a) == proj_of(b); },
    unnamed<exentry>, dollar_totals, SCREEN_PAGE};

// The entries of a sorted store up to its end of data, each group followed by its totals line
// and, where the page still has room, a blank line. A page ends only after an entry line, so
// a totals line may make it one line longer. A store without a free entry has its last group
// totalled too.
template <typename E, std::size_t N> int grouped_report(const E (&store)[N], const grouping<E>& g) {
    report_pages pages(heading_line(g.heading));
    const int length = pages.length() == SCREEN_PAGE ? g.screen_page : pages.length();
    pages.open();
    char line[LINE];
    totals sum;
    auto end_group = [&] {
        clear_string(line);
        g.prep_totals(line, sum);
        pages.line(line);
        sum = {};
        if (pages.count() < length) {
            clear_string(line);
            pages.line(line);
        }
    };
    const E* group = &store[0];
    for (const E& e : store) {
        if (!g.same_group(e, *group)) {
            end_group();
            group = &e;
        }
        if (g.end_of_data(e)) return pages.close();
        clear_string(line);
        prep_entry(line, e);
        add(sum, e);
        pages.line(line);
        if (pages.count() >= length && !pages.next_page()) return K_ESC;
    }
    end_group();
    return pages.close();
}

// The entries of a table in use, those whose name does not start with the blank mark.
struct listing {
    std::span<const field> heading;
    int size;
    bool (*in_use)(int i);
    void (*prep_entry)(char* line, int i);
};

void employee_line(char* line, int i) {
    prep(line, 5, std::to_string(i));
    prep(line, 10, employee_name(i));
    prep(line, 35, number("%6.2f", sp.employees[i].rate / 100.0).text);
}
void supplier_line(char* line, int i) {
    prep(line, 5, std::to_string(i));
    prep(line, 10, supplier_name(i));
}

constexpr field employee_list_heading[] = {{5, "Emp"}, {10, "Name"}, {35, "Hourly rate"}};
constexpr field supplier_list_heading[] = {{5, "Sup"}, {10, "Name"}};

constexpr listing employees = {employee_list_heading, NEMPLOYEES,
                               [](int i) { return !is_blank(sp.employees[i].ename); },
                               employee_line};
constexpr listing suppliers = {supplier_list_heading, NSUPPLIERS,
                               [](int i) { return !is_blank(sp.suppliers[i]); }, supplier_line};

int list_report(const listing& l) {
    report_pages pages(heading_line(l.heading));
    pages.open();
    char line[LINE];
    for (int i = 0; i < l.size; ++i) {
        if (!l.in_use(i)) continue;
        clear_string(line);
        l.prep_entry(line, i);
        pages.line(line);
        if (pages.count() >= pages.length() && !pages.next_page()) return K_ESC;
    }
    return pages.close();
}
} // namespace

void sort_ts_by_emp() {
    for (tsentry& e : ts)
        if (unnamed(e)) e.emp = FREE_ENTRY;
    order_store(ts, unnamed<tsentry>,
                [](const tsentry& a, const tsentry& b) { return a.emp < b.emp; });
}

void sort_ts_by_proj() {
    order_store(ts, unnamed<tsentry>, by_proj<tsentry>);
}

void sort_exp_by_sup() {
    for (exentry& e : ex)
        if (unnamed(e)) e.sup = FREE_ENTRY;
    order_store(
        ex, [](const exentry& e) { return e.sup == FREE_ENTRY; },
        [](const exentry& a, const exentry& b) { return a.sup < b.sup; });
}

void sort_exp_by_proj() {
    for (exentry& e : ex)
        if (e.sup == FREE_ENTRY) set_text(e.proj, "");
    order_store(ex, unnamed<exentry>, by_proj<exentry>);
}

void employee_timesheet_report() {
    sort_ts_by_emp();
    print_job([] { return grouped_report(ts, by_employee); });
}

void project_timesheet_report() {
    sort_ts_by_proj();
    print_job([] { return grouped_report(ts, by_timesheet_project); });
}

void supplier_expenses() {
    sort_exp_by_sup();
    print_job([] { return grouped_report(ex, by_supplier); });
}

void project_expense_report() {
    sort_exp_by_proj();
    print_job([] { return grouped_report(ex, by_expense_project); });
}

void list_employee_report() {
    print_job([] { return list_report(employees); });
}

void list_supplier_report() {
    print_job([] { return list_report(suppliers); });
}

} // namespace qv
