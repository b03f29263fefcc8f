// The undo history at full size, 1499 tasks: what a command pays for its step (one task changed,
// a Range Delete of 1000 tasks), and what Ctrl-Z costs (the model alone, and on the WBS screen
// with the screen drawn again).
#include <benchmark/benchmark.h>

#include "menu/menu.h"
#include "model/globals.h"
#include "model/history.h"
#include "null_terminal.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "ui/colours.h"
#include "wbs/range.h"
#include "wbs/wbs_screen.h"

namespace qv {
namespace {

bench::NullTerminal term;

void open_full() {
    set_terminal(&term);
    setvmode();
    test::open_project(test::sample_outline(MAXTASKS - 1));
    p.maxtasks = MAXTASKS;
}

// One task's record changed, as a form stored with F10 changes it.
void modify_one(int i) {
    t[700]->pct = i;
    t[700]->sdate = static_cast<int16_t>(i);
}

// Range Delete of tasks 1-1000 as the WBS screen runs it, confirmed.
void delete_thousand() {
    d.flag1 = 1;
    d.flag2 = 1000;
    term.script = {'y', K_ENTER};
    term.next = 0;
    delete_();
}

void BM_StepOneTask(benchmark::State& state) {
    open_full();
    int i = 0;
    for (auto _ : state) {
        begin_step("Modify");
        modify_one(++i);
        end_step();
    }
    state.counters["steps kept"] = static_cast<double>(undo_count());
}

void BM_StepRangeDelete1000(benchmark::State& state) {
    open_full();
    for (auto _ : state) {
        state.PauseTiming();
        if (undo_count() > 0) undo(false);
        clear_history();
        state.ResumeTiming();
        begin_step("Delete");
        state.PauseTiming();
        delete_thousand();
        state.ResumeTiming();
        end_step();
    }
    state.counters["tasks left"] = p.ntasks;
}

// Ctrl-Z after one step of the command given (the step redone between rounds, untimed).
void BM_Undo(benchmark::State& state, const char* word, void (*command)()) {
    open_full();
    begin_step(word);
    command();
    end_step();
    for (auto _ : state) {
        benchmark::DoNotOptimize(undo(false));
        state.PauseTiming();
        redo();
        state.ResumeTiming();
    }
}

void modify_first() { modify_one(1); }

// Ctrl-Z at the WBS screen's menu after a one-task change: the step undone, the screen drawn.
void BM_CtrlZOnTheWbsScreen(benchmark::State& state) {
    open_full();
    enterwbs();
    begin_step("Modify");
    modify_one(1);
    end_step();
    for (auto _ : state) {
        wbscommand(UNDO);
        state.PauseTiming();
        redo();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_StepOneTask);
BENCHMARK(BM_StepRangeDelete1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Undo, OneTask, "Modify", modify_first);
BENCHMARK_CAPTURE(BM_Undo, RangeDelete1000, "Delete", delete_thousand)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CtrlZOnTheWbsScreen);

}  // namespace
}  // namespace qv
