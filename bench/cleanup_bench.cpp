// The consistency check of the WBS screen over a whole project, at 150 and at 1499 tasks.
#include <benchmark/benchmark.h>

#include "model/colours.h"
#include "model/globals.h"
#include "null_terminal.h"
#include "model/cleanup.h"
#include "screen/video.h"
#include "support/builders.h"
#include "wbs/outline_view.h"

namespace qv {
namespace {

bench::NullTerminal term;

// A project of ntasks tasks (task 0 included) with estimates on every task, checked once, so
// that each timed check finds the plan as leaving the screen usually does: mostly in order.
void open_checked(int ntasks) {
    set_terminal(&term);
    setvmode();
    test::open_project(test::sample_outline(ntasks - 1));
    for (int i = 1; i < p.ntasks; ++i) {
        t[i]->res[0] = {1, 8, 16, 40};
        t[i]->sdate = static_cast<int16_t>(i % 20);
    }
    cleanup(WBS_SCREEN);
}

void BM_Cleanup(benchmark::State& state) {
    open_checked(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cleanup(WBS_SCREEN);
        benchmark::DoNotOptimize(t[0]->edate);
    }
}

BENCHMARK(BM_Cleanup)->Arg(150)->Arg(MAXTASKS)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
