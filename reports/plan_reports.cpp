// The dependency, risk, task schedule and Gantt reports.
#include "reports/plan_reports.h"

#include <cstdio>

#include "model/calendar.h"
#include "model/globals.h"
#include "model/project_file.h"
#include "model/text.h"
#include "plan/gantt.h"
#include "reports/output.h"
#include "screen/keys.h"
#include "wbs/outline_view.h"

namespace qv {

namespace {
// A link names a predecessor only when its slot number is a task of the table.
bool is_task(int n) { return n >= 0 && n < p.ntasks; }

constexpr field dep_heading[] = {{4, "WBS Number"}, {25, "Name"}, {55, "Task"}, {60, "R"}, {65, "%"}};

// The task's line and a line for each link in use, in slot order.
void dep_group(report_pages& pages, const task& k) {
    char line[LINE];
    clear_string(line);
    prep(line, 4, text_of(k.wbs));
    prep(line, 25, text_of(k.name));
    pages.line(line);
    for (const linkslot& l : k.dep) {
        if (!is_task(l.pred)) continue;
        clear_string(line);
        prep(line, 30, text_of(t[l.pred]->name));
        prep(line, 55, number("%-4.0f", l.pred).text);
        prep(line, 60, number("%-1.0f", l.rigid).text);
        prep(line, 65, number("%-2.0f", l.dpct).text);
        pages.line(line);
    }
}

constexpr field risk_heading[] = {{4, "WBS Number"}, {25, "Name"}, {46, "NLF"}, {50, "NCF"}, {54, "NR"},
                                  {58, "TLF"},       {62, "TCF"},  {66, "TR"},  {70, "CR"},  {74, "TOT"}};

void risk_line(char* line, const task& k) {
    const uint8_t ratings[] = {k.nlof, k.ncof, k.nrisk, k.tlof, k.tcof, k.trisk, k.srisk, k.crisk};
    prep(line, 4, text_of(k.wbs));
    prep(line, 25, text_of(k.name));
    int col = 46;
    for (uint8_t r : ratings) {
        prep(line, col, number("%-2.0f", r).text);
        col += 4;
    }
}

constexpr field schedule_heading[] = {{5, "WBS Number"}, {27, "Name"}, {50, "S-Date"}, {62, "E-Date"}, {72, "Dur"}};

// The date text of a day counted from the project start; a day outside the calendar (a start
// or day a file has damaged) gives none.
void prep_date(char* line, int col, int day) {
    static const long last = dton(31, 12, 2086);
    long n = static_cast<long>(p.start) + day;
    if (n < 0 || n > last) return;
    char text[9];
    ntod(text, static_cast<int>(n));
    prep(line, col, text);
}

void schedule_line(char* line, const task& k) {
    prep(line, 5, text_of(k.wbs));
    prep(line, 27, text_of(k.name));
    prep_date(line, 50, k.sdate);
    prep_date(line, 62, k.edate);
    prep(line, 72, number("%-3.0f", k.dur).text);
}

// The reports of one line per task: a page ends when the counter reaches the page length.
int line_report(std::string_view project, std::span<const field> heading, void (*build)(char*, const task&)) {
    load_new(project);
    report_pages pages(heading_line(heading));
    pages.open();
    char line[LINE];
    for (int i = 0; i < p.ntasks; ++i) {
        clear_string(line);
        build(line, *t[i]);
        pages.line(line);
        if (pages.count() >= pages.length() && !pages.next_page()) return K_ESC;
    }
    return pages.close();
}

// The three lines of the chart's heading, the period names at the window saved with the
// project.
int gantt_heading() {
    static const char* titles[] = {"#", "T", "NAME", nullptr};
    static const int widths[] = {4, 1, 30, 41};
    titles[3] = scale();
    out_title(4, titles, widths);
    return 3;
}
}  // namespace

int dep_def_report_start(std::string_view project) {
    load_new(project);
    report_pages pages(heading_line(dep_heading));
    pages.open();
    for (int i = 0; i < p.ntasks; ++i) {
        dep_group(pages, *t[i]);
        // A group holds at most nine lines, so each one starts where nine still fit.
        if (pages.count() + 8 > pages.length() && !pages.next_page()) return K_ESC;
    }
    return pages.close();
}

int risk_report_start(std::string_view project) { return line_report(project, risk_heading, risk_line); }

int task_schedule_report_start(std::string_view project) {
    return line_report(project, schedule_heading, schedule_line);
}

int gantt_schedule_report_start(std::string_view project) {
    load_new(project);
    report_pages pages(gantt_heading);
    pages.open();
    for (int i = 0; i < p.ntasks; ++i) {
        rowtext row;
        gentask(SKD_SCREEN, i, row);
        const char* texts[] = {row.texts[0], row.texts[1], row.texts[2], row.texts[3]};
        pages.columns(row.ncols, texts, row.widths);
        if (pages.count() >= pages.length() && !pages.next_page()) return K_ESC;
    }
    return pages.close();
}

}  // namespace qv
