// The table of the project reports and the command that asks for a report's project.
#include "reports/report_table.h"

#include <string>

#include "forms/editors.h"
#include "model/globals.h"
#include "model/project_file.h"
#include "reports/financial_reports.h"
#include "reports/output.h"
#include "reports/plan_reports.h"
#include "reports/queue.h"
#include "reports/wbs_reports.h"
#include "screen/keys.h"
#include "screen/video.h"

namespace qv {

namespace {
using enum window_closing;

// A code here must match the report_command<> alias in the header: a code with no row, such as
// 1022, makes report_command return before it opens a window. Row order does not matter to the
// lookups, which compare one field row by row.
constexpr report_entry entries[] = {
    {"hierarchy_report", 1016, hierarchy_report_start, after},
    {"detail_report", 1017, detail_report_start, after},
    {"resources_dollars_report", 1018, resources_dollars_report_start, before},
    {"resources_hours_report", 1019, resources_hours_report_start, before},
    {"resources_loading_report", 1020, resources_loading_report_start, before},
    {"dep_def_report", 1021, dep_def_report_start, before},
    {"risk_report", 1023, risk_report_start, before},
    {"task_schedule_report", 1024, task_schedule_report_start, before},
    {"gantt_schedule_report", 1025, gantt_schedule_report_start, before},
    {"roi_report", 1026, roi_report_start, before},
    {"asset_report", 1028, asset_report_start, before},
    {"income_report", 1029, income_report_start, blanked},
};

// The prompt and the input field are placed by absolute screen positions, so moving this window
// means moving them too.
constexpr area NAME_WINDOW = {10, 20, 6, 40};
constexpr int NAMEWIDTH = 20;  // a project name, as p.fname holds it
}  // namespace

const std::span<const report_entry> report_table = entries;

// The match is exact, case included. The pointer leads into the static table, so it stays valid
// and is not to be freed.
const report_entry* report_named(std::string_view name) {
    for (const report_entry& r : report_table)
        if (r.name == name) return &r;
    return nullptr;
}

const report_entry* report_coded(int code) {
    for (const report_entry& r : report_table)
        if (r.code == code) return &r;
    return nullptr;
}

// The lambda holds references to both arguments, so it must run before this call returns.
int run_report(const report_entry& report, std::string_view project) {
    return print_job([&] { return report.start(project); });
}

void report_command(int code) {
    const report_entry* report = report_coded(code);
    if (!report) return;
    opendialog(1, s.icolor, NAME_WINDOW);
    putstr(11, 21, "Enter Project Name");
    // The project in memory is offered; a name read from a file may lack its terminator.
    char name[NAMEWIDTH + 1];
    set_text(name, text_of(p.fname));
    int key = inpstr(name, name, 12, 26, NAMEWIDTH, s.icolor);
    // This comes before the Esc test, so a cancelled entry closes the window as well.
    if (report->closing == before) closedialog(NAME_WINDOW);
    if (report->closing == blanked) clearb(NAME_WINDOW.row, NAME_WINDOW.col, NAME_WINDOW.height, NAME_WINDOW.width, s.scolor);
    if (key != K_ESC) {
        std::string project = project_name(name);
        // Only the two names are queued, so a renamed table row no longer matches requests already
        // stored.
        if (s.queue == 1)
            queue_request(report->name, project);
        else
            run_report(*report, project);
    }
    // Reached after Esc too; an early return above would leave the window open.
    if (report->closing == after) closedialog(NAME_WINDOW);
}

}  // namespace qv
