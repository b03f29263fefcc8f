// The planning-screen shell: what the five planning screens share, from the frame drawn from a
// screen's columns to the way out through the consistency check. A screen brings its number,
// its menu, its dispatch table and its status line; the shell runs it.
#pragma once

#include <span>

namespace qv {

// One row of a screen's dispatch table: a command code of its menu, or a key the menu hands
// back, and what it runs. The action gets the screen's number.
struct plancommand {
    int code;
    void (*run)(int screen);
    bool marks_changed;  // sets p.changed after the action, even when the user abandoned it
    // The action works on the cursor task: its step of the history is named after it.
    bool names_task = false;
    // The step's name for a key that no menu item names.
    const char* word = nullptr;
};

// An action that needs no screen number, as a dispatch table holds it.
template <void (*Action)()> void plain(int) { Action(); }

// A planning screen as the shell runs it.
struct planning {
    int screen;                             // 0 WBS, 1 costs, 2 dependencies, 3 risk, 4 schedule
    int (*menu)(int reset);                 // the screen's command tree
    int quit;                               // its Quit code
    std::span<const plancommand> commands;  // the outline's cursor keys are the shell's own
    void (*status)();                       // its items of row 24, "View: " aside; nullptr: none
    bool (*create)();                       // a project made when none is open; nullptr: refused
    void (*opening)();                      // run first; nullptr: nothing
    void (*drawn)() = nullptr;              // run once the opening has drawn the rows
};

// The whole screen: openscreen, the menu loop (reset on the first call) with runcommand for
// each code until Quit, then leaveplan.
void runscreen(const planning& screen);

// The opening: without a project, "Invalid WBS." (nothing drawn) or the screen's new project,
// which begins a history of its own with its making as the first step; then the frame, the
// status line, the outline rows from d.row (and the screen's drawn) and the cursor bar. False
// when the screen is not entered.
bool openscreen(const planning& screen);
// One command code or key as the screen's dispatch table says (the outline's cursor keys with
// the screen's number), marking the project changed where the table does. A command that marks
// it is one step of the project's history, named by its menu word ("Delete task Two"); UNDO and
// REDO take a step back or forward and draw the screen again from what they restored.
void runcommand(const planning& screen, int code);
// The way out of a planning screen: the range cleared, a split undone, the consistency check
// run, all one step of the history. The check may insert filler tasks, so the row map is then
// built again around the task the cursor was on. Nothing is drawn.
void leaveplan(int screen);

// Test seam: called after each command of a planning screen with its code or key; nullptr for
// none.
void set_after_plan_command(void (*check)(int code));

}  // namespace qv
