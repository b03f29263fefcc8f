// The consistency check of the WBS screen over a whole project, in the shapes that cost the most:
// a usual outline, a flat one, eight links per task that must all be looked for, links whose
// predecessors are gone, and a level gap at every fourth task.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ui/colours.h"
#include "model/globals.h"
#include "null_terminal.h"
#include "model/cleanup.h"
#include "screen/video.h"
#include "support/builders.h"
#include "ui/screen_reports.h"
#include "wbs/outline_view.h"

namespace qv {
namespace {

bench::NullTerminal term;

void open(const std::vector<test::taskdef>& tasks) {
    set_terminal(&term);
    report_on_screen();
    setvmode();
    test::open_project(tasks);
    p.maxtasks = MAXTASKS;
}

// A project of ntasks tasks (task 0 included) with estimates on every task, checked once, so
// that each timed check finds the plan as leaving the screen usually does: mostly in order.
void open_checked(const std::vector<test::taskdef>& tasks) {
    open(tasks);
    for (int i = 1; i < p.ntasks; ++i) {
        t[i]->res[0] = {1, 8, 16, 40};
        t[i]->sdate = static_cast<int16_t>(i % 20);
    }
    cleanup(WBS_SCREEN);
}

int tasks_of(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BM_Cleanup(benchmark::State& state) {
    open_checked(test::sample_outline(tasks_of(state) - 1));
    for (auto _ : state) {
        cleanup(WBS_SCREEN);
        benchmark::DoNotOptimize(t[0]->edate);
    }
}

void BM_CleanupFlat(benchmark::State& state) {
    open_checked(std::vector<test::taskdef>(tasks_of(state) - 1, {1}));
    for (auto _ : state) {
        cleanup(WBS_SCREEN);
        benchmark::DoNotOptimize(t[0]->edate);
    }
}

// Eight links on every task, to predecessors drawn at random; when `gone`, the charge numbers
// lie past every task's, as if the predecessors had been deleted.
void link_all(bool gone) {
    std::mt19937 rng(12);
    std::uniform_int_distribution<int> pick(1, p.ntasks - 1);
    for (int i = 1; i < p.ntasks; ++i)
        for (linkslot& l : t[i]->dep) {
            const int pred = pick(rng);
            l.predchrg = static_cast<int16_t>(t[pred]->chrg + (gone ? p.nextchrg : 0));
            l.pred = -1;
        }
}

void forget_hints() {
    for (int i = 1; i < p.ntasks; ++i)
        for (linkslot& l : t[i]->dep) l.pred = -1;
}

// Every link without a hint, as after a task file was read in or the hints were lost.
void BM_CleanupLinksWithoutHints(benchmark::State& state) {
    open_checked(test::sample_outline(tasks_of(state) - 1));
    link_all(false);
    for (auto _ : state) {
        state.PauseTiming();
        forget_hints();
        state.ResumeTiming();
        cleanup(WBS_SCREEN);
        benchmark::DoNotOptimize(t[1]->dep[0].pred);
    }
}

// Every link names a deleted task: each is looked for on every check and never found.
void BM_CleanupDanglingLinks(benchmark::State& state) {
    open_checked(test::sample_outline(tasks_of(state) - 1));
    link_all(true);
    for (auto _ : state) {
        cleanup(WBS_SCREEN);
        benchmark::DoNotOptimize(t[1]->dep[0].pred);
    }
}

// Levels 1, 3, 3, 3 over and over: a filler in front of every fourth task. The fillers of 1120
// tasks bring the table to 1400, within its 1499.
void BM_CleanupLevelGaps(benchmark::State& state) {
    std::vector<test::taskdef> tasks;
    for (int k = 1; k < tasks_of(state); ++k) tasks.push_back({k % 4 == 1 ? 1 : 3});
    for (auto _ : state) {
        state.PauseTiming();
        open(tasks);
        state.ResumeTiming();
        cleanup(WBS_SCREEN);
        benchmark::DoNotOptimize(p.ntasks);
    }
    state.counters["tasks after"] = p.ntasks;
}

BENCHMARK(BM_Cleanup)->Arg(150)->Arg(MAXTASKS)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CleanupFlat)->Arg(150)->Arg(MAXTASKS)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CleanupLinksWithoutHints)->Arg(150)->Arg(MAXTASKS)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CleanupDanglingLinks)->Arg(150)->Arg(MAXTASKS)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CleanupLevelGaps)->Arg(112)->Arg(1120)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
