// A project made from a plan that another planner wrote: the tasks in outline order with their
// levels, dates, links and work, built into the task table through the same records, defaults
// and consistency check as the WBS screen's own tasks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Told one line for each approximation the import makes.
using warn_fn = std::function<void(const std::string& line)>;

// A predecessor by its place in imported_plan::tasks, and the percent of it that must be done.
struct imported_link {
    int pred;
    int pct;
};

// An employee's hours of work on a task.
struct imported_work {
    int emp;
    long long hours;
};

struct imported_task {
    std::string label;  // how the warnings name the task: its number and name in the file
    std::string name;   // UTF-8
    int level;          // 1 and deeper; deeper than 9 is put on level 9
    int start, end;     // day numbers (1 January 1987 is day 1); end is the day after the last
    bool milestone;
    int pct;
    long long cost;  // whole dollars
    // The burdened cost and price a document of our own carries, whose categories the task
    // takes; without them both categories are 0.
    std::optional<long long> burdened, price;
    std::vector<imported_link> links;
    std::vector<imported_work> work;
};

struct imported_plan {
    std::string title, manager;  // UTF-8
    int start;                   // the day number of the project's start
    std::vector<imported_task> tasks;
};

// The most tasks a project takes below its task 0, and the refusal of a plan with more: "" for
// one within it.
constexpr int MOST_IMPORTED = 1498;
std::string task_count_fault(std::size_t tasks);

// Replaces the project in memory by the plan: task 0 named by the title, the tasks with charge
// numbers 1, 2, ... in table order, the project start moved back to the earliest task's,
// summaries widened over their sub-tasks, then the WBS screen's consistency check. Returns ""
// when the project stands, else why not, and then no project is left in memory. The project is
// not saved and has no file name.
std::string build_plan(const imported_plan& plan, const warn_fn& warn);

// A name in code page 437, cut to `width` characters: the characters the code page has as
// themselves, Latin letters it lacks as their base letter, dashes and quotes as ASCII ones, the
// rest as "?".
std::string cp437_name(const std::string& utf8, std::size_t width);

}  // namespace qv
