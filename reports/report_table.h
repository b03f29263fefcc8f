// The twelve project reports in one table: each report's name (its command's name and the
// request name of the print queue), its command code, its printing function and how its
// command's name window closes. The report commands and the queue's printing both read it.
#pragma once

#include <span>
#include <string_view>

namespace qv {

enum class window_closing {
    after,    // restored after the report
    before,   // restored before the report
    blanked,  // blanked in the screen colour as soon as the name is entered
};

struct report_entry {
    std::string_view name;
    int code;
    int (*start)(std::string_view project);
    window_closing closing;
};

extern const std::span<const report_entry> report_table;

// The report of a queue request's name or of a command code; nullptr for none.
const report_entry* report_named(std::string_view name);
const report_entry* report_coded(int code);

// Prints a report of a project as one print job; the key of its last page end.
int run_report(const report_entry& report, std::string_view project);

// The command of a report: the project's name is asked for, then the report is printed, or
// queued while the print queue is active.
void report_command(int code);
template <int Code> void report_command() { report_command(Code); }

// The twelve commands by their names.
inline constexpr void (*hierarchy_report)() = report_command<1016>;
inline constexpr void (*detail_report)() = report_command<1017>;
inline constexpr void (*resources_dollars_report)() = report_command<1018>;
inline constexpr void (*resources_hours_report)() = report_command<1019>;
inline constexpr void (*resources_loading_report)() = report_command<1020>;
inline constexpr void (*dep_def_report)() = report_command<1021>;
inline constexpr void (*risk_report)() = report_command<1023>;
inline constexpr void (*task_schedule_report)() = report_command<1024>;
inline constexpr void (*gantt_schedule_report)() = report_command<1025>;
inline constexpr void (*roi_report)() = report_command<1026>;
inline constexpr void (*asset_report)() = report_command<1028>;
inline constexpr void (*income_report)() = report_command<1029>;

}  // namespace qv
