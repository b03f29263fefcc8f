// The hierarchy chart, detail, dollars, hours and loading reports of a saved project of 1499
// tasks to the disk file "report.asc", the load of the project included: a page at a time is
// appended to the file, as the disk destination does. The same reports on the
// screen, every page answered at once, show what the reports cost without the file.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/globals.h"
#include "model/project_file.h"
#include "null_terminal.h"
#include "projects.h"
#include "reports/output.h"
#include "reports/wbs_reports.h"
#include "screen/video.h"
#include "support/builders.h"
#include "ui/screen_reports.h"

namespace qv {
namespace {

bench::NullTerminal term;

// The working directory, removed at the end of the run.
struct workdir {
    std::filesystem::path path;
    ~workdir() {
        if (path.empty()) return;
        std::filesystem::current_path("/");
        std::filesystem::remove_all(path);
    }
} work;

// A working directory of its own holding the saved project; reports go to its disk file.
void prepare() {
    if (!work.path.empty()) return;
    std::string dir = (std::filesystem::temp_directory_path() / "qvbench.XXXXXX").string();
    if (!mkdtemp(dir.data())) throw std::runtime_error("no temporary directory");
    work.path = dir;
    std::filesystem::current_path(dir);
    set_terminal(&term);
    report_on_screen();
    test::open_project(test::sample_outline(MAXTASKS - 1));
    bench::fill_project();
    set_text(p.fname, "BIG");
    if (save_project() != 0) throw std::runtime_error("project not saved");
}

using report_start = int (*)(std::string_view);

void BM_ToDisk(benchmark::State& state, report_start report) {
    prepare();
    s.dest = DEST_DISK;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(REPORT_FILE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(print_job([&] { return report("BIG"); }));
    }
    state.counters["tasks"] = p.ntasks;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(REPORT_FILE));
}

void BM_ToScreen(benchmark::State& state, report_start report) {
    prepare();
    s.dest = DEST_SCREEN;
    for (auto _ : state) benchmark::DoNotOptimize(print_job([&] { return report("BIG"); }));
}

#define REPORT_BENCHMARKS(name, start)                                                                  \
    BENCHMARK_CAPTURE(BM_ToDisk, name, start)->UseRealTime()->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(BM_ToScreen, name, start)->UseRealTime()->Unit(benchmark::kMillisecond)

REPORT_BENCHMARKS(hierarchy, hierarchy_report_start);
REPORT_BENCHMARKS(detail, detail_report_start);
REPORT_BENCHMARKS(dollars, resources_dollars_report_start);
REPORT_BENCHMARKS(hours, resources_hours_report_start);
REPORT_BENCHMARKS(loading, resources_loading_report_start);

}  // namespace
}  // namespace qv
