// Scheduling from the links at full size: 1499 tasks on levels 1-4 with estimates and eight
// links a task to earlier ones (but its own ancestors, a link to which makes a cycle), every
// task first on day 0, so that nearly every task moves; and the same plan scheduled again, when
// nothing moves but every link is still weighed. The check that the scheduling ends with is
// part of the time, as it is of F9's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <random>
#include <vector>

#include "model/float.h"
#include "model/globals.h"
#include "model/outline.h"
#include "model/schedule_links.h"
#include "model/stores.h"
#include "support/builders.h"

namespace qv {
namespace {

std::vector<task> unscheduled;  // the plan's records before the first scheduling

void open_plan() {
    char here[4096];
    if (getcwd(here, sizeof here) && chdir(QV_BENCH_DATA) == 0) {
        startup_load();
        if (chdir(here) != 0) std::perror(here);
    }
    test::open_project(test::sample_outline(MAXTASKS - 1));
    const std::vector<int16_t> parent = findparents();
    const auto ancestor = [&](int a, int i) {
        for (int up = parent[i]; up > 0; up = parent[up])
            if (up == a) return true;
        return false;
    };
    std::mt19937 rng(31);
    for (int i = 1; i < p.ntasks; ++i) {
        task& k = *t[i];
        k.sdate = 0;
        k.dur = static_cast<int16_t>(5 + i % 10);
        k.edate = k.dur;
        k.res[0] = {static_cast<uint8_t>(1 + i % 7), 8, 16, 40};
        // The tasks before i that are not its ancestors; task 1 has none.
        std::vector<int> earlier;
        for (int j = 1; j < i; ++j)
            if (!ancestor(j, i)) earlier.push_back(j);
        if (earlier.empty()) continue;
        std::uniform_int_distribution<size_t> pick(0, earlier.size() - 1);
        for (linkslot& l : k.dep) {
            const int pred = earlier[pick(rng)];
            l = {t[pred]->chrg, static_cast<int16_t>(pred), static_cast<uint8_t>(1 + pred % 9),
                 static_cast<uint8_t>(50 + pred % 51)};
        }
    }
    unscheduled.clear();
    for (int i = 0; i < p.ntasks; ++i) unscheduled.push_back(*t[i]);
}

void BM_ScheduleFromLinks(benchmark::State& state) {
    open_plan();
    int moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < p.ntasks; ++i) *t[i] = unscheduled[i];
        state.ResumeTiming();
        moved = schedule_from_links().moved;
        benchmark::DoNotOptimize(t[0]->edate);
    }
    state.counters["tasks moved"] = moved;
    state.counters["links"] = static_cast<double>(plan_links().size());
}

void BM_ScheduleFromLinksAgain(benchmark::State& state) {
    open_plan();
    schedule_from_links();
    int moved = 0;
    for (auto _ : state) {
        moved = schedule_from_links().moved;
        benchmark::DoNotOptimize(t[0]->edate);
    }
    state.counters["tasks moved"] = moved;
}

BENCHMARK(BM_ScheduleFromLinks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleFromLinksAgain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
