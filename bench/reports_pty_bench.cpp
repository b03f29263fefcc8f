// Each report to the disk file as a person's keys cost the program (see program_pty.h): the
// Enter that starts it at the project name's prompt, the load of the saved 1499-task project,
// the report and its writes, until the program waits at its menu again.
#include "program_pty.h"
#include "projects.h"

namespace qv {
namespace {

using namespace bench;

// The program at the Report menu with the disk as the destination and the project saved as it
// was recalled, so that no report asks to save it.
std::unique_ptr<Session> reporting(const std::string& path, const std::string& dir) {
    std::unique_ptr<Session> s = program_with(path, dir, "BIG");
    if (!s || !step(*s, "F", "Save current project to disk.") || !step(*s, "S", "Enter the project name.") ||
        !step(*s, "\r", "Overwrite file?") || !step(*s, "\by\r") ||
        !step(*s, "q", "Plan a project.") || !step(*s, "R", "Evaluate  Options") ||
        !step(*s, "O", "Print-Queue  Destination") || !step(*s, "D", "Screen  Printer  Disk") ||
        !step(*s, "D", "Delete old report file?") || !step(*s, "y\r", "Any key to continue.") ||
        !step(*s, "x") || !step(*s, "q") || !step(*s, "q", "Evaluate  Options"))
        return nullptr;
    return s;
}

// path: the menu letters from the Report menu to the report, the last of them opening its
// prompt. Before each report the file of the last is removed.
void BM_PtyDiskReport(benchmark::State& state, const char* path) {
    std::vector<contender> all;
    for (const build& b : builds()) {
        contender c = in_copy(b.name, big_project_folder().path());
        c.session = reporting(b.path, c.dir->path());
        const std::string_view letters = path;
        const std::string menu(letters.substr(0, letters.size() - 1)), last(1, letters.back());
        if (c.session && !menu.empty()) step(*c.session, menu);
        const std::string report = c.dir->path() + "/report.asc";
        bool prompt = true;
        c.next = [report, last, prompt]() mutable -> keystroke {
            prompt = !prompt;
            if (prompt) return {"\r"};
            std::filesystem::remove(report);
            return {last, false};
        };
        all.push_back(std::move(c));
    }
    run_rounds(state, all);
}

#define DISK_REPORT(name, path)                                                              \
    BENCHMARK_CAPTURE(BM_PtyDiskReport, name, path)                                          \
        ->UseManualTime()->Iterations(rounds(20))->Unit(benchmark::kMillisecond)

DISK_REPORT(hierarchy, "WH");
DISK_REPORT(detail, "WD");
DISK_REPORT(dollars, "CD");
DISK_REPORT(hours, "CH");
DISK_REPORT(loading, "CL");
DISK_REPORT(dependencies, "D");
DISK_REPORT(risk, "R");
DISK_REPORT(task_schedule, "ST");
DISK_REPORT(gantt, "SG");
DISK_REPORT(roi, "ER");
DISK_REPORT(balance_sheet, "EB");
DISK_REPORT(income, "EI");

}  // namespace
}  // namespace qv
