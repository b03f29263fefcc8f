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
};

// A planning screen as the shell runs it.
struct planning {
    int screen;                             // 0 WBS, 1 costs, 2 dependencies, 3 risk, 4 schedule
    int (*menu)(int reset);                 // the screen's command tree
    int quit;                               // its Quit code
    std::span<const plancommand> commands;  // the outline's cursor keys are the shell's own
    void (*status)();                       // the screen's items of row 24 ("View: " is the shell's);
                                            // nullptr: none
    bool (*create)();                       // a project made when none is open; nullptr: refused
};

// The whole screen: opening, the menu loop (reset on the first call) and the way out: Quit
// clears the flagged range, joins a split window and runs the consistency check for the screen.
void runscreen(const planning& screen);

// The opening alone: without a project, "Invalid WBS." (nothing drawn) or the screen's new
// project; then the frame, the status line, the outline rows from d.row and the cursor bar.
// False when the screen is not entered.
bool openscreen(const planning& screen);
// "View: " and the view level at row 24, column 71.
void putview();

}  // namespace qv
