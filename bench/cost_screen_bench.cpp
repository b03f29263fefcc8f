// The cost screen at full size: opening it, one modifycost, and the labor loading line of the
// schedule screen, at 1499 tasks.
#include <benchmark/benchmark.h>

#include <vector>

#include "menu/tree.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "null_terminal.h"
#include "plan/cost_screen.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "ui/screen_reports.h"
#include "wbs/shell.h"

namespace qv {
namespace {

bench::NullTerminal term;

// A project of MAXTASKS tasks (task 0 included), costed, with estimates and days on every task.
void open_costed(const std::vector<test::taskdef>& tasks) {
    set_terminal(&term);
    report_on_screen();
    setvmode();
    test::open_project(tasks);
    for (int i = 1; i < p.ntasks; ++i) {
        task& k = *t[i];
        k.cost = k.ncost = 1000 + i;
        k.bcat = 2;
        k.mcat = 1;
        k.bcost = k.ncost * 3 / 2;
        k.price = k.bcost * 11 / 10;
        k.res[0] = {1, 8, 16, 40};
        k.sdate = static_cast<int16_t>(i % 200);
        k.edate = static_cast<int16_t>(k.sdate + 30);
        k.dur = 30;
    }
}

std::vector<test::taskdef> sample() { return test::sample_outline(MAXTASKS - 1); }

// One level-1 task over all the others, on levels 2-5.
std::vector<test::taskdef> one_subtree() {
    std::vector<test::taskdef> tasks = test::sample_outline(MAXTASKS - 1);
    for (std::size_t k = 1; k < tasks.size(); ++k) tasks[k].level += 1;
    return tasks;
}

// Opening: the frame, the bottom line, 17 rows, the cursor bar and the menu's first drawing.
void BM_OpenCostScreen(benchmark::State& state) {
    open_costed(sample());
    term.script = {'Q'};
    for (auto _ : state) {
        openscreen(costscreen);
        benchmark::DoNotOptimize(planresmenu(1));
    }
    term.script.clear();
}

// One modifycost with the form's keys, each run changing what the next one changes back.
void modify(benchmark::State& state, const std::vector<test::taskdef>& tasks, int row,
            std::vector<int> keys) {
    open_costed(tasks);
    openscreen(costscreen);
    d.crow = static_cast<uint8_t>(row);
    term.script = std::move(keys);
    term.next = 0;
    for (auto _ : state) {
        modifycost();
        benchmark::DoNotOptimize(t[0]->price);
    }
    term.script.clear();
}

// A level-1 task's new burden category, spread over its subtree of 9 tasks.
void BM_ModifyCostCategory(benchmark::State& state) {
    modify(state, sample(), 1, {K_TAB, '3', K_F10, K_TAB, '2', K_F10});
}

// The same over a subtree of 1498 tasks.
void BM_ModifyCostCategoryWholeOutline(benchmark::State& state) {
    modify(state, one_subtree(), 1, {K_TAB, '3', K_F10, K_TAB, '2', K_F10});
}

// A leaf's new estimate: the resource sums of the whole outline again.
void BM_ModifyCostEstimate(benchmark::State& state) {
    modify(state, sample(), 3, {K_TAB, '1', K_TAB, '8', K_F10, K_TAB, '1', K_TAB, '9', K_F10});
}

void BM_LoadingLine(benchmark::State& state) {
    open_costed(sample());
    d.gstart = 0;
    d.gscale = static_cast<int16_t>(state.range(0));
    for (auto _ : state) resources();
    benchmark::DoNotOptimize(video[24 * COLS * 2 + 31 * 2 + 16]);
}

BENCHMARK(BM_OpenCostScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModifyCostCategory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModifyCostCategoryWholeOutline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModifyCostEstimate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadingLine)->Arg(7)->Arg(90)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
