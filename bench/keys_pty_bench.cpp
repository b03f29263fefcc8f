// Keys of every planning screen on a 1499-task project as a person's keys cost the program (see
// program_pty.h): the bar between two rows, Down on the bottom row (the window scrolls), Page
// Down, and on the WBS screen a view change; beside the floor and vim's matching keys.
#include "program_pty.h"
#include "projects.h"

namespace qv {
namespace {

using namespace bench;

constexpr const char* DOWN = "\x1bOB";
constexpr const char* UP = "\x1bOA";
constexpr const char* PAGE_DOWN = "\x1b[6~";
constexpr const char* HOME = "\x1b[H";

std::string repeat(const std::string& keys, int n) {
    std::string all;
    for (int i = 0; i < n; ++i) all += keys;
    return all;
}

// How the screen is got ready and which keys are counted, for the program, the floor and vim.
struct motion {
    std::string ready;                       // typed once the screen is open
    std::function<std::function<keystroke()>()> keys;
    std::string vim_ready;                   // "": vim has no matching key
    std::function<std::function<keystroke()>()> vim_keys;
};

const motion bar = {repeat(DOWN, 8), [] { return in_turn({DOWN, UP}); }, "12G",
                    [] { return in_turn({"j", "k"}); }};
// Down from the top row to the bottom one, then every Down scrolls; Home and again to the
// bottom row before the outline runs out.
const motion scroll = {repeat(DOWN, 16), [] { return repeated(DOWN, 1400, HOME + repeat(DOWN, 16)); },
                       "24G", [] { return repeated("j", 1400, "gg24G"); }};
const motion page = {"", [] { return repeated(PAGE_DOWN, 80, HOME); }, "",
                     [] { return repeated("\x06", 60, "gg"); }};
// View Decrease from All to level 3 in the middle of the table, then Decrease and Increase
// between levels 3 and 2.
const motion view = {"G750\rV" + repeat("D", 8), [] { return in_turn({"D", "I"}); }, "", {}};

void BM_PtyKeys(benchmark::State& state, char screen, const motion* m) {
    std::vector<contender> all;
    for (const build& b : builds()) {
        contender c = in_copy(b.name, big_project_folder().path());
        c.session = program_on(b.path, c.dir->path(), "BIG", screen);
        if (c.session) step(*c.session, m->ready);
        c.next = m->keys();
        all.push_back(std::move(c));
    }
    contender floor = in_copy("floor", big_project_folder().path());
    floor.session = floor_key(floor.dir->path());
    floor.next = m->keys();
    all.push_back(std::move(floor));
    if (m->vim_keys && !vim_path().empty())
        for (vim_kind kind : {vim_kind::delivered, vim_kind::bare}) {
            contender vim = in_copy(vim_name(kind), big_project_folder().path());
            vim.session = vim_on(kind, vim.dir->path() + "/outline.txt", vim.dir->path());
            if (vim.session && !m->vim_ready.empty()) step(*vim.session, m->vim_ready);
            vim.next = m->vim_keys();
            all.push_back(std::move(vim));
        }
    run_rounds(state, all);
}

#define SCREEN_KEYS(name, screen, what)                                                       \
    BENCHMARK_CAPTURE(BM_PtyKeys, name, screen, &what)                                        \
        ->UseManualTime()->Iterations(rounds(300))->Unit(benchmark::kMicrosecond)

SCREEN_KEYS(wbs_bar_step, 'W', bar);
SCREEN_KEYS(wbs_scroll_step, 'W', scroll);
SCREEN_KEYS(wbs_page_down, 'W', page);
SCREEN_KEYS(wbs_view_change, 'W', view);
SCREEN_KEYS(cost_bar_step, 'C', bar);
SCREEN_KEYS(cost_page_down, 'C', page);
SCREEN_KEYS(dependency_bar_step, 'D', bar);
SCREEN_KEYS(dependency_page_down, 'D', page);
SCREEN_KEYS(risk_bar_step, 'R', bar);
SCREEN_KEYS(risk_page_down, 'R', page);
SCREEN_KEYS(schedule_bar_step, 'S', bar);
SCREEN_KEYS(schedule_page_down, 'S', page);

}  // namespace
}  // namespace qv
