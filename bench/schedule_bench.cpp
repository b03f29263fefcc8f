// The schedule screen at full size: opening it, and one shift step of a level-1 task with a
// 200-task subtree, at 1499 tasks. The step is measured with keys typed ahead, so that the
// labor loading line gives up at once, as it does for held keys, and once with the line.
#include <benchmark/benchmark.h>

#include <vector>

#include "menu/tree.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "null_terminal.h"
#include "plan/gantt.h"
#include "plan/schedule_screen.h"
#include "plan/shift.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "ui/screen_reports.h"
#include "wbs/outline_view.h"
#include "wbs/shell.h"

namespace qv {
namespace {

// A terminal on which a key is always waiting: redraws and the loading line that give way to
// type-ahead do.
class TypingTerminal : public bench::NullTerminal {
public:
    bool key_waiting() override { return true; }
};

bench::NullTerminal idle;
TypingTerminal typing;

// Task 1 on level 1 over a subtree of 200 tasks on levels 2-5, then the usual outline, to
// MAXTASKS tasks with task 0; every task with estimates and 30 days from a start within 200.
void open_schedule(bench::NullTerminal& term) {
    set_terminal(&term);
    report_on_screen();
    setvmode();
    set_gantt_text(gengantt);
    std::vector<test::taskdef> tasks = {{1}};
    for (test::taskdef k : test::sample_outline(200)) tasks.push_back({k.level + 1});
    for (test::taskdef k : test::sample_outline(MAXTASKS - 1 - static_cast<int>(tasks.size()))) tasks.push_back(k);
    test::open_project(tasks);
    for (int i = 1; i < p.ntasks; ++i) {
        task& k = *t[i];
        k.res[0] = {1, 8, 16, 40};
        k.sdate = static_cast<int16_t>(i % 200);
        k.edate = static_cast<int16_t>(k.sdate + 30);
        k.dur = 30;
    }
    d.crow = 1;
}

// The frame with the period heading and the scale, 17 rows with their bars, the cursor bar and
// the menu's first drawing.
void BM_OpenScheduleScreen(benchmark::State& state) {
    open_schedule(idle);
    idle.script = {'Q'};
    for (auto _ : state) {
        openscreen(skdscreen);
        benchmark::DoNotOptimize(planskdmenu(1));
    }
    idle.script.clear();
}

// One Shift of task 1: the boxes, one step of the 201 tasks (Right, then Left the next time),
// the bars of the window, and the screen restored at Esc.
void shift_step(benchmark::State& state, bench::NullTerminal& term) {
    open_schedule(term);
    openscreen(skdscreen);
    term.script = {K_RIGHT, K_ESC, K_LEFT, K_ESC};
    term.next = 0;
    for (auto _ : state) {
        shifttask();
        benchmark::DoNotOptimize(t[1]->sdate);
    }
    term.script.clear();
}

void BM_ShiftStep(benchmark::State& state) { shift_step(state, typing); }
void BM_ShiftStepWithLoadingLine(benchmark::State& state) { shift_step(state, idle); }

BENCHMARK(BM_OpenScheduleScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShiftStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShiftStepWithLoadingLine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
