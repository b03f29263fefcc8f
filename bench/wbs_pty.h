// The WBS screen of a full project on the real terminal, one key at a time, for the benchmarks
// through a pseudo-terminal: each iteration types a key's bytes (untimed) and then does what the
// screen's loop does with it: the menu shows the last frame and reads the key, the command of
// the key's code runs.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "ui/colours.h"
#include "ui/screen_reports.h"
#include "model/globals.h"
#include "model/stores.h"
#include "menu/tree.h"
#include "pty_session.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "wbs/navigation.h"
#include "wbs/outline_view.h"
#include "wbs/wbs_screen.h"

namespace qv::bench {

inline int last_task() { return p.ntasks - 1; }

// The screen's rows drawn again from the row map, the bar on the cursor row.
inline void drawrows() {
    for (int r = 0; r <= 16; ++r) drawrow(WBS_SCREEN, r);
    revcursor(d.crow);
}

// The delivered settings' colours, a project of 1499 tasks on levels 1-4, the WBS screen.
inline void open_wbs_screen() {
    char here[4096];
    report_on_screen();
    if (getcwd(here, sizeof here) && chdir(QV_BENCH_DATA) == 0) {
        startup_load();
        if (chdir(here) != 0) std::perror(here);
    }
    setvmode();
    test::open_project(test::sample_outline(MAXTASKS - 1));
    clear();
    movecur(3, 0);
    fillrow(205, s.scolor, COLS);
    const colset& c = colsets[WBS_SCREEN];
    planscreen(c.ncols, c.headings, c.widths);
    putstr(24, 0, "Maximum tasks: 1499");
    putstr(24, 71, "View: 99");
    drawrows();
}

struct command {
    int code;
    void (*run)();
};

// The commands of the WBS screen these benchmarks reach, by the code the menu returns.
constexpr command commands[] = {
    {K_UP, [] { arrowup(WBS_SCREEN); }},
    {K_DOWN, [] { arrowdown(WBS_SCREEN); }},
    {K_PGUP, [] { pageup(WBS_SCREEN); }},
    {K_PGDN, [] { pagedown(WBS_SCREEN); }},
    {1100, modifywbs},
    {1114, [] { increaseview(WBS_SCREEN); }},
    {1115, [] { decreaseview(WBS_SCREEN); }},
};

inline void one_key(const char* keys, PtySession& pty) {
    pty.type(keys);
    int code = planwbsmenu(0);
    curoff();
    for (const command& c : commands)
        if (c.code == code) c.run();
}

// next gives each iteration's keys; when done() says the outline has run out, reset() puts the
// screen back (untimed; its frame goes out with the next key). The counters are per iteration:
// write() calls and bytes that reach the terminal, one frame per key.
inline void run_keys(benchmark::State& state, const std::function<const char*()>& next,
                     const std::function<bool()>& done, const std::function<void()>& reset,
                     int keys_per_iteration = 1) {
    PtySession pty;
    if (!pty.open()) {
        state.SkipWithError(pty.failure().c_str());
        return;
    }
    open_wbs_screen();
    reset();
    one_key(next(), pty);  // the first, whole frame goes out with this one
    one_key(next(), pty);
    long bytes = pty.received();
    long writes = write_calls();
    long typed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (done()) reset();
        const char* keys = next();
        ++typed;
        state.ResumeTiming();
        one_key(keys, pty);
    }
    writes = write_calls() - writes - typed;
    bytes = pty.received() - bytes;
    const double n = static_cast<double>(state.iterations()) * keys_per_iteration;
    state.counters["writes/key"] = static_cast<double>(writes) / n;
    state.counters["bytes/key"] = static_cast<double>(bytes) / n;
}

}  // namespace qv::bench
