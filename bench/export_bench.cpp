// The command-line outputs of a full project: 1499 tasks on levels 1-4, eight links a task and a
// resource estimate on each, as the Microsoft Project XML, the CSV, the web page (with its
// evaluation) and the float table are made from it (the links resolved and the float computed
// each time), and the float alone, also on links drawn both ways so that most tasks lie on
// cycles; and its Microsoft Project XML imported back as --import reads and builds it (the save
// aside).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "exchange/csv.h"
#include "exchange/float_table.h"
#include "exchange/html.h"
#include "exchange/mspdi.h"
#include "exchange/mspdi_import.h"
#include "model/float.h"
#include "model/globals.h"
#include "model/stores.h"
#include "null_terminal.h"
#include "support/builders.h"

namespace qv {
namespace {

// Links to earlier tasks only (a plan without cycles: a parent comes before its children) or,
// when `cycles`, to any task.
void open_plan(bool cycles) {
    char here[4096];
    if (getcwd(here, sizeof here) && chdir(QV_BENCH_DATA) == 0) {
        startup_load();
        if (chdir(here) != 0) std::perror(here);
    }
    test::open_project(test::sample_outline(MAXTASKS - 1));
    std::mt19937 rng(23);
    t[0]->sdate = 0;
    t[0]->dur = t[0]->edate = 400;
    for (int i = 1; i < p.ntasks; ++i) {
        task& k = *t[i];
        k.sdate = static_cast<int16_t>(i * 7 % 300);
        k.dur = static_cast<int16_t>(5 + i % 10);
        k.edate = static_cast<int16_t>(k.sdate + k.dur);
        k.res[0] = {static_cast<uint8_t>(1 + i % 7), 8, 16, 40};
        std::uniform_int_distribution<int> pick(1, cycles ? p.ntasks - 1 : (i > 1 ? i - 1 : 1));
        for (linkslot& l : k.dep) {
            const int pred = pick(rng);
            if (pred == i) continue;
            l = {t[pred]->chrg, static_cast<int16_t>(pred), 9,
                 static_cast<uint8_t>(50 + pred % 51)};
        }
    }
}

template <std::string (*format)(const std::vector<plan_link>&, const plan_float&)>
void BM_Export(benchmark::State& state) {
    open_plan(false);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<plan_link> links = plan_links();
        const std::string text = format(links, float_of_plan(links));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

std::string table(const std::vector<plan_link>&, const plan_float& floats) {
    return float_table(floats);
}

std::string mspdi(const std::vector<plan_link>& links, const plan_float& floats) {
    return mspdi_document(links, floats);
}

std::string page(const std::vector<plan_link>& links, const plan_float& floats) {
    return html_page(links, floats, p.start + 200);
}

void BM_Float(benchmark::State& state) {
    open_plan(state.range(0) != 0);
    size_t cycles = 0;
    for (auto _ : state) {
        const plan_float f = float_of_plan(plan_links());
        cycles = f.cycles.size();
        benchmark::DoNotOptimize(f.tasks.data());
    }
    state.counters["cycles"] = static_cast<double>(cycles);
}

// The check's progress box of a large project draws into a terminal that shows nothing.
void BM_ImportMspdi(benchmark::State& state) {
    open_plan(false);
    const std::vector<plan_link> links = plan_links();
    const std::string xml = mspdi_document(links, float_of_plan(links));
    bench::NullTerminal quiet;
    set_terminal(&quiet);
    long long warnings = 0;
    for (auto _ : state) {
        warnings = 0;
        const std::string why = import_mspdi(xml, "bench", [&](const std::string&) { ++warnings; });
        if (!why.empty()) state.SkipWithError(why.c_str());
    }
    set_terminal(nullptr);
    state.counters["tasks"] = p.ntasks;
    state.counters["bytes"] = static_cast<double>(xml.size());
    state.counters["warnings"] = static_cast<double>(warnings);
}

BENCHMARK(BM_Export<mspdi>)->Name("BM_ExportMspdi")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export<csv_document>)->Name("BM_ExportCsv")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export<page>)->Name("BM_ExportHtml")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export<table>)->Name("BM_FloatTable")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Float)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportMspdi)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
