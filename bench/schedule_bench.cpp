// The schedule screen at full size: opening it, and one shift step of a level-1 task with a
// 200-task subtree, at 1499 tasks. The step is measured with keys typed ahead, so that the
// labor loading line gives up at once, as it does for held keys, and once with the line (its
// looks for a key cost no system call here; shift_pty_bench has them as on a real terminal).
#include <benchmark/benchmark.h>

#include "menu/tree.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "null_terminal.h"
#include "plan/gantt.h"
#include "plan/schedule_screen.h"
#include "plan/shift.h"
#include "projects.h"
#include "screen/keys.h"
#include "screen/video.h"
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

// Task 1 on level 1 over a subtree of 200 tasks, the usual outline to MAXTASKS tasks.
void open_schedule(bench::NullTerminal& term) {
    set_terminal(&term);
    report_on_screen();
    setvmode();
    set_gantt_text(gengantt);
    bench::open_shift_project(MAXTASKS, 200);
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
