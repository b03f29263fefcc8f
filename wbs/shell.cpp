// The planning-screen shell: the frame from the column set, the rows from the saved row map,
// the menu loop with its dispatch, the outline's cursor keys and the way out.
#include "wbs/shell.h"

#include <optional>
#include <string>

#include "menu/menu.h"
#include "menu/tree.h"
#include "model/cleanup.h"
#include "ui/colours.h"
#include "model/cost_model.h"
#include "model/globals.h"
#include "model/history.h"
#include "model/project_file.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "wbs/navigation.h"
#include "wbs/outline_view.h"

namespace qv {

namespace {

// The keys every planning screen moves through the outline by.
constexpr plancommand moves[] = {
    {K_UP, arrowup, false},
    {K_DOWN, arrowdown, false},
    {K_PGUP, pageup, false},
    {K_PGDN, pagedown, false},
    {K_HOME, home, false},
    {K_END, end, false},
    {K_CTRL_PGUP, prevsibling, false},
    {K_CTRL_PGDN, nextsibling, false},
};

void (*after_plan_command)(int code) = nullptr;

void statusline(const planning& screen) {
    if (screen.status) screen.status();
    putview();
}

void drawframe(const planning& screen) {
    clear();
    movecur(3, 0);
    fillrow(205, s.scolor, COLS);
    const colset& c = colsets[screen.screen];
    planscreen(c.ncols, c.headings, c.widths);
    statusline(screen);
}

void drawrows(int screen) {
    for (int r = 0; r <= 16 && d.row[r] != -1; ++r) drawrow(screen, r);
}

const plancommand* find(std::span<const plancommand> table, int code) {
    for (const plancommand& c : table)
        if (c.code == code) return &c;
    return nullptr;
}

int index_of(const task* record) {
    int i = 0;
    while (i < p.ntasks && t[i] != record) ++i;
    return i;
}

// What the history calls a command's step: the word of its menu item (a key's through the row
// that runs the same action under a code, or the row's own word), with the name of the cursor task where the action
// works on it. A task's name is cut as a project's is, without what pads its field.
std::string description(const planning& screen, const plancommand& c) {
    int code = c.code;
    for (const plancommand& row : screen.commands)
        if (code < FIRSTCODE && row.run == c.run && row.code >= FIRSTCODE) code = row.code;
    std::string text = c.word ? c.word : command_word(code);
    if (c.names_task) text += " task " + project_name(text_of(t[cursor_task()]->name));
    return text;
}

// A new project begins a history of its own, its making the first step.
bool new_project(const planning& screen) {
    clear_history();
    const step_scope step("New project");
    return screen.create();
}

// After a step was undone or redone: the whole screen from the state as it now is, which may
// hold another window, split or range than the screen showed.
void redrawscreen(const planning& screen) {
    drawframe(screen);
    drawwindows(screen.screen);
    if (screen.drawn) screen.drawn();
    revcursor(d.crow);
}

}  // namespace

bool openscreen(const planning& screen) {
    if (screen.opening) screen.opening();
    if (p.ntasks == 0 && !screen.create) {
        error("Invalid WBS.");
        return false;
    }
    drawframe(screen);
    if (p.ntasks > 0) {
        drawrows(screen.screen);
        if (screen.drawn) screen.drawn();
    } else if (new_project(screen))
        statusline(screen);  // the new project's view level
    else
        return false;
    revcursor(d.crow);
    return true;
}

void runcommand(const planning& screen, int code) {
    if (history_code(code)) {
        if (step_history(code, true)) redrawscreen(screen);
        return;
    }
    const plancommand* c = find(screen.commands, code);
    if (!c) c = find(moves, code);
    if (!c) return;
    std::optional<step_scope> step;
    if (c->marks_changed) step.emplace(description(screen, *c));
    // Marked before the command runs, so that what it does while it waits for keys (the tasks
    // of a long insertion) is kept if the program must end there.
    if (c->marks_changed) p.changed = 1;
    c->run(screen.screen);
    // The table may have changed under the window that is not active.
    if (c->marks_changed) refillother(screen.screen);
}

void leaveplan(int screen) {
    const step_scope step("Check");
    d.flag1 = d.flag2 = -1;
    if (is_split()) joinw();
    // The table holds pointers, so the records stay where they are while fillers go in.
    const task* top = t[d.row[d.wtop]];
    const task* cursor = t[cursor_task()];
    const int before = p.ntasks;
    cleanup(screen);
    // Fillers are new parents: the posted charges are summed through them.
    if (p.ntasks != before) rollup();
    keeprows(index_of(top), index_of(cursor));
}

void runscreen(const planning& screen) {
    if (!openscreen(screen)) return;
    for (int reset = 1;; reset = 0) {
        const int code = screen.menu(reset);
        curoff();
        if (code == screen.quit) break;
        runcommand(screen, code);
        if (after_plan_command) after_plan_command(code);
    }
    leaveplan(screen.screen);
}

void set_after_plan_command(void (*check)(int code)) { after_plan_command = check; }

}  // namespace qv
