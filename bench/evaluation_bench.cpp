// The financial evaluation of the largest project: 1498 labor tasks of 120 days each below
// task 0, spread over the months, with the progress box that a project of that size shows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ui/colours.h"
#include "model/evaluation.h"
#include "model/globals.h"
#include "null_terminal.h"
#include "support/builders.h"
#include "ui/screen_reports.h"

namespace qv {
namespace {

bench::NullTerminal term;

void BM_ModelProject(benchmark::State& state) {
    set_terminal(&term);
    report_on_screen();
    setvmode();
    test::open_project(std::vector<test::taskdef>(MAXTASKS - 1, {1}));
    p.paytype = static_cast<uint8_t>(state.range(0));
    p.ninstall = 4;
    sp.ardelay = 2;
    sp.apdelay = 1;
    for (int i = 1; i < p.ntasks; ++i) {
        task& k = *t[i];
        k.sdate = static_cast<int16_t>(i % 90 * 30 + i % 30);
        k.dur = 120;
        k.edate = static_cast<int16_t>(k.sdate + k.dur);
        k.price = 90000, k.bcost = 60000, k.ncost = 50000;
    }
    evaluation e;
    for (auto _ : state) {
        model_project(e);
        benchmark::DoNotOptimize(e.cash[60]);
    }
}

BENCHMARK(BM_ModelProject)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
