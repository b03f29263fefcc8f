// The cost model's roll-ups over the whole outline, at 150 and at 1499 tasks.
#include <benchmark/benchmark.h>

#include "model/globals.h"
#include "model/cost_model.h"
#include "support/builders.h"

namespace qv {
namespace {

// A project of ntasks tasks (task 0 included), every task with estimates and posted charges.
void open_costed(int ntasks) {
    test::open_project(test::sample_outline(ntasks - 1));
    for (int i = 1; i < p.ntasks; ++i) {
        t[i]->res[0] = {1, 8, 16, 40};
        t[i]->res[2] = {2, 4, 4, 4};
        t[i]->dcharged = 100;
        t[i]->hbilled = 25;
    }
}

void BM_Updateres(benchmark::State& state) {
    open_costed(static_cast<int>(state.range(0)));
    int32_t low, exp, high;
    for (auto _ : state) {
        updateres(0, low, exp, high);
        benchmark::DoNotOptimize(exp);
    }
}

void BM_UpdateCharges(benchmark::State& state) {
    open_costed(static_cast<int>(state.range(0)));
    int32_t dollars, hours;
    for (auto _ : state) {
        update_charges(0, dollars, hours);
        benchmark::DoNotOptimize(dollars);
    }
}

BENCHMARK(BM_Updateres)->Arg(150)->Arg(MAXTASKS)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateCharges)->Arg(150)->Arg(MAXTASKS)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
