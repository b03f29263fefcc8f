// One step of Shift on the schedule screen as a person's keys cost the program (see
// program_pty.h): Right and Left in turn on a level-1 task over a large subtree, the labor
// loading line drawn at each step since no key waits. At 1499 tasks (task 1 over 199 sub-tasks)
// beside the same step at 150 tasks (task 1 over 20) and the floor given the same keys.
#include "program_pty.h"
#include "projects.h"

namespace qv {
namespace {

using namespace bench;

// The settings file and the projects SHIFT (1499 tasks) and SHIFT150.
const workdir& shared() {
    static const workdir dir;
    static const bool filled = [] {
        std::filesystem::copy_file(std::string(QV_BENCH_DATA) + "/xxxx0001", dir.path() + "/xxxx0001");
        open_shift_project(MAXTASKS, 199);
        save_in(dir.path(), "SHIFT");
        open_shift_project(150, 20);
        save_in(dir.path(), "SHIFT150");
        return true;
    }();
    (void)filled;
    return dir;
}

const std::vector<std::string> steps = {"\x1bOC", "\x1bOD"};

// The program with the project's schedule screen open and Shift begun on task 1.
contender shifting(const std::string& name, const std::string& path, const std::string& project) {
    contender c = in_copy(name, shared().path());
    c.session = program_on(path, c.dir->path(), project, 'S');
    if (c.session && !step(*c.session, "\x1bOBS", "HOME to enter")) c.session.reset();
    c.next = in_turn(steps);
    return c;
}

void BM_PtyShiftStep(benchmark::State& state) {
    std::vector<contender> all;
    for (const build& b : builds()) {
        const std::string small = b.name == "qv" ? "qv150" : b.name + "150";
        all.push_back(shifting(b.name, b.path, "SHIFT"));
        all.push_back(shifting(small, b.path, "SHIFT150"));
    }
    contender floor = in_copy("floor", shared().path());
    floor.session = floor_key(floor.dir->path());
    floor.next = in_turn(steps);
    all.push_back(std::move(floor));
    run_rounds(state, all);
}

BENCHMARK(BM_PtyShiftStep)->UseManualTime()->Iterations(rounds(300))->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
