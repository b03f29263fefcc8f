// Posting 500 timesheet and 100 expense entries spread over 10 saved projects of 150 tasks,
// the loads and saves of the projects and the two store files included.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "model/globals.h"
#include "model/project_file.h"
#include "null_terminal.h"
#include "screen/video.h"
#include "support/builders.h"
#include "track/posting.h"
#include "ui/screen_reports.h"

namespace qv {
namespace {

constexpr int PROJECTS = 10;
constexpr int TASKS = 150; // the root included

bench::NullTerminal term;

std::string project(int k) {
    return "PROJ" + std::to_string(k);
}

// A working directory of its own holding the saved projects; the stores to post, in order of
// entry rather than of project.
void prepare(tsentry (&timesheets)[NTS], exentry (&expenses)[NEX]) {
    std::string dir = (std::filesystem::temp_directory_path() / "qvbench.XXXXXX").string();
    if (!mkdtemp(dir.data())) throw std::runtime_error("no temporary directory");
    std::filesystem::current_path(dir);
    set_terminal(&term);
    report_on_screen();
    for (int e = 1; e < 8; ++e)
        sp.employees[e].rate = static_cast<int16_t>(2000 + 500 * e);
    for (int k = 0; k < PROJECTS; ++k) {
        test::open_project(test::sample_outline(TASKS - 1));
        set_text(p.fname, project(k));
        if (save_project() != 0) throw std::runtime_error("project not saved");
    }
    load_new("");
    for (int i = 0; i < NTS; ++i) {
        timesheets[i] = {static_cast<int16_t>(1 + i % 7),
                         {},
                         static_cast<int16_t>(1 + (i * 37) % (TASKS - 1)),
                         static_cast<int16_t>(10 + i % 80),
                         static_cast<int16_t>(i % 60)};
        set_text(timesheets[i].proj, project((i * 7) % PROJECTS));
    }
    for (int i = 0; i < NEX; ++i) {
        expenses[i] = {static_cast<int16_t>(1 + i % 4),
                       {},
                       static_cast<int16_t>((i * 13) % TASKS),
                       static_cast<int16_t>(25 * (i % 9) - 50)};
        set_text(expenses[i].proj, project((i * 3) % PROJECTS));
    }
}

void BM_Post(benchmark::State& state) {
    static tsentry timesheets[NTS];
    static exentry expenses[NEX];
    prepare(timesheets, expenses);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(std::begin(timesheets), std::end(timesheets), ts);
        std::copy(std::begin(expenses), std::end(expenses), ex);
        state.ResumeTiming();
        post();
        benchmark::DoNotOptimize(ts[0].emp);
    }
    // Every entry names a task that exists: none may be left for the next posting.
    state.counters["left"] =
        static_cast<double>(std::count_if(std::begin(ts), std::end(ts),
                                          [](const tsentry& e) { return e.emp != FREE_ENTRY; }) +
                            std::count_if(std::begin(ex), std::end(ex),
                                          [](const exentry& e) { return e.sup != FREE_ENTRY; }));
    const std::filesystem::path dir = std::filesystem::current_path();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_Post)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qv
