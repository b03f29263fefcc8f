// The fuzz targets: one function per file the program reads. Each writes its input where the
// program looks for that file, loads it as the program does but with no terminal at all, checks
// what the load left against the invariants and the bounds of every field read, and runs a
// screen over it headless with a short key script. The libFuzzer entry (fuzz/entry.cpp) and the
// replay test of the regression inputs (tests/fuzz/replay_test.cpp) run the same functions.
#pragma once

#include <string>
#include <string_view>

namespace qv::fuzz {

struct target {
    const char* name;  // also the folder of its seeds and regression inputs
    std::string (*run)(std::string_view input);
};

// settings, timesheets, expenses, project_ppp, project_ddd, project_ttt, project, task_file,
// queue, mspdi_import (a document for the import of Microsoft Project XML). A project_* target takes its input as one file of the triple, the other two written
// by the program; project takes the whole triple: a byte with the length of the ".ppp" part, a
// byte with that of the ".ddd" part, those parts, and the ".ttt" as the rest.
extern const target targets[];
extern const int target_count;
const target* target_named(std::string_view name);

// The project whose files complete a triple and that the queue and the stores name: task 0
// and n tasks in a sample outline with a standard product, links, resources and posted charges,
// under the name "f". Also the start of the project seeds.
void sample_project(int n);

// Makes a scratch working directory (on a memory file system where there is one), copies the
// delivered settings file into it and works there from now on. Once per process.
void prepare(const std::string& settings_file);

// Runs one input through a target; an empty string, or what broke.
std::string run(const target& t, std::string_view input);

// Leaves the scratch directory and removes it.
void finish();

}  // namespace qv::fuzz
