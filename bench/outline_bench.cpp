// The outline view at full size: one navigation step on a 1499-task outline, and renumbering.
#include <benchmark/benchmark.h>

#include "ui/colours.h"
#include "model/globals.h"
#include "null_terminal.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "ui/screen_reports.h"
#include "wbs/navigation.h"
#include "model/outline.h"
#include "wbs/outline_view.h"

namespace qv {
namespace {

bench::NullTerminal term;

// A project of ntasks tasks (task 0 included) drawn on the WBS screen.
void open_outline(int ntasks) {
    set_terminal(&term);
    report_on_screen();
    setvmode();
    test::open_project(test::sample_outline(ntasks - 1));
    clear();
    const colset& c = colsets[WBS_SCREEN];
    planscreen(c.ncols, c.headings, c.widths);
    for (int r = 0; r <= 16; ++r) drawrow(WBS_SCREEN, r);
    revcursor(d.crow);
}

int last_task() { return p.ntasks - 1; }

// Runs step until done() says the outline has run out, then restarts with reset() untimed.
template <typename Step, typename Done, typename Reset>
void steps(benchmark::State& state, Step step, Done done, Reset reset) {
    open_outline(MAXTASKS);
    reset();
    for (auto _ : state) {
        if (done()) {
            state.PauseTiming();
            reset();
            state.ResumeTiming();
        }
        step();
    }
}

void BM_ArrowDown(benchmark::State& state) {
    steps(
        state, [] { arrowdown(WBS_SCREEN); }, [] { return d.row[d.crow] == last_task(); },
        [] { home(WBS_SCREEN); });
}

void BM_ArrowUp(benchmark::State& state) {
    steps(
        state, [] { arrowup(WBS_SCREEN); }, [] { return d.row[d.crow] == 0; }, [] { end(WBS_SCREEN); });
}

void BM_PageDown(benchmark::State& state) {
    steps(
        state, [] { pagedown(WBS_SCREEN); }, [] { return d.row[d.wbot] == last_task(); },
        [] { home(WBS_SCREEN); });
}

void BM_ViewChange(benchmark::State& state) {
    // Between view levels 3 and 2 of a four-level outline, from the middle of the table.
    steps(
        state, [] { d.view == 3 ? decreaseview(WBS_SCREEN) : increaseview(WBS_SCREEN); },
        [] { return false; },
        [] {
            d.view = 3;
            fillrows(WBS_SCREEN, 0, 750);
        });
}

void BM_Goto(benchmark::State& state) {
    term.script = {'7', '5', '0', K_ENTER};
    steps(
        state, [] { gototask(WBS_SCREEN); }, [] { return false; }, [] {});
    term.script.clear();
}

void BM_Renumber(benchmark::State& state) {
    open_outline(static_cast<int>(state.range(0)));
    for (auto _ : state) renumber(0);
    benchmark::DoNotOptimize(t[p.ntasks - 1]->wbs);
}

BENCHMARK(BM_ArrowDown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArrowUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Goto)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Renumber)->Arg(150)->Arg(MAXTASKS)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
