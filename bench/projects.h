// The projects of the benchmarks, built in memory with the tests' builders: a full outline with
// figures on every task, and a level-1 task over a large subtree for the shift step.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/globals.h"
#include "model/project_file.h"
#include "model/text.h"
#include "null_terminal.h"
#include "screen/video.h"
#include "support/builders.h"

namespace qv::bench {

constexpr const char* level1_categories[] = {"hardware", "software", "training", "support", "other"};
constexpr const char* phases[] = {"system design", "code", "unit testing", "integration"};

// Categories as the task form allows them, estimates, dates, costs and charges on every task of
// the project in memory.
inline void fill_project() {
    for (int e = 1; e < 8; ++e) {
        set_text(sp.employees[e].ename, "Employee " + std::to_string(e));
        sp.employees[e].rate = static_cast<int16_t>(2000 + 500 * e);
    }
    const char* parent = "";
    for (int i = 1; i < p.ntasks; ++i) {
        task& k = *t[i];
        if (k.level == 1) {
            parent = level1_categories[i % std::size(level1_categories)];
            set_text(k.cat, parent);
        } else {
            set_text(k.cat, std::string_view(parent) == "software" ? phases[i % std::size(phases)] : parent);
        }
        set_text(k.desc, i % 3 ? "A task of the benchmark" : "");
        k.res[0] = {static_cast<uint8_t>(1 + i % 7), 8, 16 + i % 40, 40 + i % 80};
        k.res[1] = {static_cast<uint8_t>(1 + (i + 3) % 7), 4, 8, 12};
        k.sdate = static_cast<int16_t>((i * 7) % 1500);
        k.dur = static_cast<int16_t>(20 + i % 90);
        k.edate = static_cast<int16_t>(k.sdate + k.dur);
        k.cost = 1000 + 37 * i;
        k.ncost = k.cost + k.cost / 10;
        k.bcost = k.ncost * 2;
        k.price = k.bcost + k.bcost / 5;
        k.dcharged = (i % 4) * 250;
        k.pct = i % 5 * 20;
        k.hworked = 10 * i;
        k.hbilled = 8 * i;
    }
}

// Task 1 on level 1 over a subtree of `subtree` tasks on levels 2-5, then the usual outline, to
// `tasks` tasks with task 0; every task with estimates and 30 days from a start within 200.
inline void open_shift_project(int tasks, int subtree) {
    std::vector<test::taskdef> list = {{1}};
    for (test::taskdef k : test::sample_outline(subtree)) list.push_back({k.level + 1});
    for (test::taskdef k : test::sample_outline(tasks - 1 - static_cast<int>(list.size()))) list.push_back(k);
    test::open_project(list);
    for (int i = 1; i < p.ntasks; ++i) {
        task& k = *t[i];
        k.res[0] = {1, 8, 16, 40};
        k.sdate = static_cast<int16_t>(i % 200);
        k.edate = static_cast<int16_t>(k.sdate + 30);
        k.dur = 30;
    }
}

// Saves the project in memory in dir under the name, on a terminal that shows nothing.
inline void save_in(const std::string& dir, const char* name) {
    static NullTerminal quiet;
    set_terminal(&quiet);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    set_text(p.fname, name);
    const int failed = save_project();
    std::filesystem::current_path(here);
    if (failed) throw std::runtime_error(std::string("project not saved: ") + name);
}

}  // namespace qv::bench
