// Opening the task form on a task of a full project and accepting it at once with F10.
#include <benchmark/benchmark.h>

#include "forms/form_engine.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "null_terminal.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "ui/screen_reports.h"

namespace qv {
namespace {

bench::NullTerminal term;

void BM_TaskForm(benchmark::State& state) {
    set_terminal(&term);
    report_on_screen();
    setvmode();
    test::open_project(test::sample_outline(MAXTASKS - 1));
    const int n = 750;
    set_text(t[n]->cat, "code");
    d.crow = 0;
    d.row[0] = static_cast<int16_t>(n);
    term.script = {K_F10};
    for (auto _ : state) {
        background(1, n);
        update(1, n);
    }
    benchmark::DoNotOptimize(t[n]->name);
}

BENCHMARK(BM_TaskForm)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
