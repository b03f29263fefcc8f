// Small project builders: a project in memory from a list of levels, types and names, for the
// tests and the benchmarks.
#pragma once

#include <string_view>
#include <vector>

namespace qv::test {

struct taskdef {
    int level;
    char type = 'L';
    std::string_view name = {};  // empty: "Task <charge number>"
};

// Replaces the project in memory by task 0 ("Test project") and the given tasks in outline
// order: defaults of a new task, charge numbers 1, 2, ..., WBS numbers, the spare record behind
// the last task, and the row map filled from task 0; the undo history begins with it. Nothing
// is drawn.
void open_project(const std::vector<taskdef>& tasks);

// n labor tasks on levels 1-4 in a repeating, well-formed outline pattern.
std::vector<taskdef> sample_outline(int n);

}  // namespace qv::test
