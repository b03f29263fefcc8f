// Editing a field as a person's keys cost the program (see program_pty.h): Modify opens the task
// form of a task in the middle of a 1499-task project, a letter is typed over the first of its
// name, F10 stores it; each of the three keys counted, beside the floor given the same keys.
#include "program_pty.h"
#include "projects.h"

namespace qv {
namespace {

using namespace bench;

void BM_PtyFormEdit(benchmark::State& state) {
    workdir shared;
    std::filesystem::copy_file(std::string(QV_BENCH_DATA) + "/xxxx0001", shared.path() + "/xxxx0001");
    test::open_project(test::sample_outline(MAXTASKS - 1));
    fill_project();
    save_in(shared.path(), "BIG");
    const std::vector<std::string> edit = {"M", "x", "\x1b[21~"};
    std::vector<contender> all;
    for (const build& b : builds()) {
        contender c = in_copy(b.name, shared.path());
        c.session = program_on(b.path, c.dir->path(), "BIG", 'W');
        if (c.session) step(*c.session, "G750\r");
        c.next = in_turn(edit);
        all.push_back(std::move(c));
    }
    contender floor = in_copy("floor", shared.path());
    floor.session = floor_key(floor.dir->path());
    floor.next = in_turn(edit);
    all.push_back(std::move(floor));
    run_rounds(state, all);
}

BENCHMARK(BM_PtyFormEdit)->UseManualTime()->Iterations(rounds(300))->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
