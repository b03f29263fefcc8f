// Editing a field through the real terminal backend on a pseudo-terminal: Modify opens the task
// form of a task in the middle of a 1499-task project, a letter is typed over the first of its
// name, F10 stores it. CPU time of the whole process per edit (three keys, three frames).
#include "wbs_pty.h"

namespace qv {
namespace {

void BM_PtyFormEdit(benchmark::State& state) {
    constexpr int n = 750;
    bench::run_keys(
        state, [] { return "Mx\x1b[21~"; }, [] { return false; },
        [] {
            set_text(t[n]->cat, "code");
            fillrows(WBS_SCREEN, 0, n);
            d.crow = 0;
            bench::drawrows();
        },
        3);
}

BENCHMARK(BM_PtyFormEdit)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
