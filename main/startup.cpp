// Start-up, the main loop and the end of the program.
#include "main/startup.h"

#include <cstdio>
#include <string>

#include "files/file_commands.h"
#include "forms/editors.h"
#include "host/host.h"
#include "main/delivered.h"
#include "model/calendar.h"
#include "model/globals.h"
#include "model/history.h"
#include "model/project.h"
#include "model/stores.h"
#include "menu/menu.h"
#include "menu/tree.h"
#include "plan/cost_screen.h"
#include "plan/dep_screen.h"
#include "plan/gantt.h"
#include "plan/risk_screen.h"
#include "plan/schedule_screen.h"
#include "ui/colours.h"
#include "reports/destination.h"
#include "reports/queue.h"
#include "reports/report_table.h"
#include "screen/video.h"
#include "setup/display.h"
#include "setup/organization.h"
#include "setup/version.h"
#include "track/entry.h"
#include "track/posting.h"
#include "track/posting_record.h"
#include "track/track_reports.h"
#include "ui/screen_reports.h"
#include "wbs/outline_view.h"
#include "wbs/shell.h"
#include "wbs/wbs_screen.h"

namespace qv {

namespace {
// The rest of the exit sequence, after the save offer: the cursor shape of the start is set
// again and the screen cleared.
void end_of_program() {
    setvmode();
    clear();
}

struct command {
    int code;
    bool save_offer; // the command may replace the project in memory
    void (*handler)();
};

// Ctrl-Z and Ctrl-Y at the main menu: the main loop draws the menu again after every command,
// with the line that says what was undone or redone. A step may be undone here down to no
// project at all.
void undo_step() { step_history(UNDO, false); }
void redo_step() { step_history(REDO, false); }

// Handlers that are still nullptr belong to screens not built yet; their codes run nothing.
constexpr command commands[] = {
    {1000, true, end_of_program}, // Quit
    {1001, false, planwbs},       // Plan WBS
    {1002, false, plancost},      // Plan Costs
    {1003, false, plandep},       // Plan Dependencies: plandep
    {1004, false, planrisk},      // Plan Risk: planrisk
    {1005, false, planskd},       // Plan Schedule: planskd
    {1006, false, timesheets},    // Track Timesheets: timesheets
    {1007, false, expenses},      // Track Expenses: expenses
    {1008, false, employee_timesheet_report}, // Timesheets Employee: employee_timesheet_report
    {1009, false, project_timesheet_report}, // Timesheets Project: project_timesheet_report
    {1010, false, supplier_expenses}, // Costs-(expenses) Supplier: supplier_expenses
    {1011, false, project_expense_report}, // Costs-(expenses) Project: project_expense_report
    {1012, true, post},           // Track Post: post
    {1013, false, save},          // File Save: save
    {1014, true, restore},        // File Recall: restore
    {1015, false, dir},           // File Directory: dir
    {1016, true, hierarchy_report}, // WBS Hierarchy: hierarchy_report
    {1017, true, detail_report},  // WBS Detail: detail_report
    {1018, true, resources_dollars_report}, // Cost Dollars: resources_dollars_report
    {1019, true, resources_hours_report}, // Cost Hours: resources_hours_report
    {1020, true, resources_loading_report}, // Cost Loading: resources_loading_report
    {1021, true, dep_def_report}, // Report Dependencies: dep_def_report
    {1022, false, list_employee_report}, // Track Report Employees: list_employee_report
    {1023, true, risk_report},    // Report Risk: risk_report
    {1024, true, task_schedule_report}, // Schedule Task: task_schedule_report
    {1025, true, gantt_schedule_report}, // Schedule Gantt: gantt_schedule_report
    {1026, true, roi_report},     // Evaluation ROI/ATO: roi_report
    {1027, false, list_supplier_report}, // Track Report Suppliers: list_supplier_report
    {1028, true, asset_report},   // Evaluation Balance-sheet: asset_report
    {1029, true, income_report},  // Evaluation Income: income_report
    {1031, false, activate_queu}, // Queue Activate: activate_queu
    {1032, true, print_queu},     // Queue Print: print_queu
    {1033, false, deactivate_queu}, // Queue Deactivate: deactivate_queu
    {1034, false, report_to_screen}, // Destination Screen: report_to_screen
    {1035, false, report_to_printer}, // Destination Printer: report_to_printer
    {1036, false, report_to_disk}, // Destination Disk: report_to_disk
    {1037, false, organization},  // Setup Organization: organization
    {1038, false, display},       // Setup Display: display
    {1039, false, disp_version},  // Setup Version: disp_version
    {1041, false, purge},         // File Purge: purge
    {UNDO, false, undo_step},     // Ctrl-Z
    {REDO, false, redo_step},     // Ctrl-Y
};

// The settings hold the colours, so a failure to load them is shown in the monochrome ones,
// which read well on any terminal.
void settings_failure(const std::string& message) {
    s.scolor = 7;
    s.ecolor = 112;
    clear();
    error(message.c_str());
}

// A path as the shell takes it as one word: in single quotes unless it is plain.
std::string shell_word(const std::string& path) {
    constexpr const char* plain =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+-";
    if (path.find_first_not_of(plain) == std::string::npos) return path;
    std::string quoted = "'";
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// After the terminal is given back: a first start in a new folder, most likely, so where the
// delivered settings file is and how to copy it here.
void tell_where_settings_are() {
    const std::string delivered = delivered_settings();
    std::fprintf(stderr,
                 "quorvanteria: the settings file %s is not in this folder.\n"
                 "The delivered one is %s; copy it here:\n"
                 "  cp %s .\n",
                 SETTINGS_FILE, delivered.c_str(), shell_word(delivered).c_str());
}

void start_box() {
    clear();
    curoff();
    box(1, s.pcolor, 2, 10, 6, 60);
    putstr(5, 28, version);
}

void date_failure(const std::function<void()>& give_back) {
    error("DOS date not valid.");
    clear();
    smallcur();
    give_back();
    std::fputs("Use the DOS 'date' command to set\n", stdout);
    std::fputs("your system date to today's date.\n", stdout);
    std::fflush(stdout);
}

void no_project() {
    p.ntasks = 0;
    d.view = 99;
    set_text(p.fname, " ");
    setmaxtasks();
    clear_history();
}

bool start_up(const std::function<void()>& give_back) {
    // The outline's schedule column draws Gantt bars from now on, for the reports as well as
    // for the schedule screen.
    set_gantt_text(gengantt);
    // The model's messages and progress, and the settings' colours, on the screen.
    report_on_screen();
    std::string failure = startup_load();
    if (!failure.empty()) {
        settings_failure(failure);
        give_back();
        if (!file_exists(SETTINGS_FILE)) tell_where_settings_are();
        return false;
    }
    // A posting stopped by a kill is settled on the stores just loaded; what cannot be written
    // now is settled again before the next posting.
    settle_posting();
    start_box();
    if (today() == -1) {
        date_failure(give_back);
        return false;
    }
    putstra(24, 25, "***** Any Key to Continue *****", s.icolor);
    getkey();
    clear();
    no_project();
    return true;
}

int main_menu(int reset) {
    curoff();
    movecur(3, 0);
    fillrow(205, s.scolor, COLS);
    return mainmenu(reset);
}

bool confirm_exit() {
    opendialog(1, s.icolor, {10, 20, 5, 40});
    putstr(12, 21, "Confirm exit? (y/n):");
    const bool yes = agreed(12, 47, s.icolor);
    closedialog({10, 20, 5, 40});
    return yes;
}

void (*after_command)(int code) = nullptr;

void main_loop() {
    int g = main_menu(1);
    for (;;) {
        // An exit whose save offer failed or was abandoned goes back to the menu.
        const bool ran = dispatch(g);
        if (after_command) after_command(g);
        if (ran && g == QUIT) return;
        clear();
        g = main_menu(0);
        if (g == QUIT && !confirm_exit()) g = -1;
    }
}
} // namespace

bool dispatch(int code) {
    for (const command& c : commands) {
        if (c.code != code) continue;
        if (c.save_offer && !check_project_status()) return false;
        if (c.handler) c.handler();
        return true;
    }
    return true;
}

void set_after_command(void (*check)(int code)) {
    after_command = check;
    set_after_plan_command(check);
}

int quorvanteria(const std::function<void()>& give_back) {
    if (!start_up(give_back)) return 1;
    main_loop();
    return 0;
}

} // namespace qv
