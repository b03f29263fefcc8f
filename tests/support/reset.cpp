#include "support/reset.h"

#include <cstring>

#include "menu/menu.h"
#include "model/globals.h"
#include "model/history.h"
#include "model/project.h"
#include "screen/video.h"
#include "wbs/outline_view.h"
#include "wbs/shell.h"

namespace qv::test {

void reset_globals() {
    freetasks();
    std::memset(&p, 0, sizeof p);
    std::memset(&d, 0, sizeof d);
    std::memset(&s, 0, sizeof s);
    std::memset(&sp, 0, sizeof sp);
    std::memset(ts, 0, sizeof ts);
    std::memset(ex, 0, sizeof ex);
    std::memset(video, 0, sizeof video);
    _cursor = 0;
    hw = {0, 0, CursorShape::Underline};
    // The hooks start-up sets stay set for the process: each test sets again what it uses.
    set_gantt_text(nullptr);
    set_after_plan_command(nullptr);
    clear_history();
    menunote("");
}

}  // namespace qv::test
