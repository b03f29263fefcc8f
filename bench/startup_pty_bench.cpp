// Start-up to the first screen as it costs the program (see program_pty.h): the CPU time of the
// process from its start until it sleeps showing its first screen, beside less and vim on a text
// of the same number of lines, one start of each a round.
#include "program_pty.h"

namespace qv {
namespace {

using namespace bench;

struct starter {
    std::string name;
    std::vector<std::string> argv;
    std::string shows;
};

void BM_PtyStartUp(benchmark::State& state) {
    workdir dir;
    std::filesystem::copy_file(std::string(QV_BENCH_DATA) + "/xxxx0001", dir.path() + "/xxxx0001");
    const std::string text = outline_text(dir.path(), 1499);
    std::vector<starter> starters;
    for (const build& b : builds()) starters.push_back({b.name, {b.path}, "Any Key to Continue"});
    if (!less_path().empty()) starters.push_back({"less", {less_path(), text}, "Task 1"});
    if (!vim_path().empty())
        for (vim_kind kind : {vim_kind::delivered, vim_kind::bare})
            starters.push_back({vim_name(kind), vim_argv(kind, text), "Task 1"});
    std::vector<contender> all(starters.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < starters.size(); ++i) {
            all[i].name = starters[i].name;
            Session s(starters[i].argv, dir.path());
            if (!s.wait_for(starters[i].shows)) {
                state.SkipWithError(("no first screen from " + starters[i].name).c_str());
                return;
            }
            s.wait_idle();
            add(all[i], {s.cpu_us(), 0, 0});
        }
        state.SetIterationTime(all.front().cpu_us.back() / 1e6);
    }
    set_counters(state, all);
}

BENCHMARK(BM_PtyStartUp)->UseManualTime()->Iterations(rounds(100))->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
