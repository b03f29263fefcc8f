// Keys on the WBS screen of a 1499-task project through the real terminal backend on a
// pseudo-terminal: CPU time of the whole process per key (reading and decoding the key, the
// command, building and writing the frame), write() calls and bytes per frame.
#include "wbs_pty.h"

namespace qv {
namespace {

using bench::last_task;
using bench::run_keys;

constexpr const char* DOWN = "\x1bOB";
constexpr const char* UP = "\x1bOA";

// The bar between two rows in the middle of the window: no scrolling.
void BM_PtyBarStep(benchmark::State& state) {
    bool down = false;
    run_keys(
        state, [&] { return (down = !down) ? DOWN : UP; }, [] { return false; },
        [] {
            fillrows(WBS_SCREEN, 0, 700);
            d.crow = 8;
            bench::drawrows();
        });
}

// Down on the bottom row: the window scrolls by one task.
void BM_PtyScrollStep(benchmark::State& state) {
    run_keys(
        state, [] { return DOWN; }, [] { return d.row[d.crow] >= last_task() - 1; },
        [] {
            fillrows(WBS_SCREEN, 0, 0);
            d.crow = 16;
            bench::drawrows();
        });
}

void BM_PtyPageDown(benchmark::State& state) {
    run_keys(
        state, [] { return "\x1b[6~"; }, [] { return last_task() - d.row[d.wtop] < 2 * 17; },
        [] { home(WBS_SCREEN); });
}

// Increase and Decrease of the View menu between levels 3 and 2 of the four-level outline,
// from the middle of the table.
void BM_PtyViewChange(benchmark::State& state) {
    int k = 0;
    run_keys(
        state, [&] { return k++ == 0 ? "VD" : d.view == 3 ? "D" : "I"; }, [] { return false; },
        [] {
            d.view = 3;
            fillrows(WBS_SCREEN, 0, 750);
            bench::drawrows();
        });
}

BENCHMARK(BM_PtyBarStep)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PtyScrollStep)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PtyPageDown)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PtyViewChange)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
