// The bar menu in the top three rows and the walkers of the two menu trees.
#pragma once

#include <string>

namespace qv {

// A menu item below this code starts a submenu at that item number; from it on, a command.
constexpr int FIRSTCODE = 1000;
constexpr int MAXITEMS = 20;  // items of one menu

// Ctrl-Z and Ctrl-Y at a menu come back as these codes, which no key has: the screen the menu
// serves undoes or redoes a step of the project's history. The highlight stays where it was.
constexpr int UNDO = -1026;
constexpr int REDO = -1025;
constexpr bool history_code(int code) { return code == UNDO || code == REDO; }

// Shows one menu of count items; returns the chosen item (0 to count - 1) or a negative key.
// *highlight names the item highlighted first and receives the next position.
int menu(int* highlight, int count, const char* const words[], const char* const descriptions[]);

// UNDO or REDO: a step of the project's history undone or redone, and the next menu shown says
// on its description line what was ("Undone: Delete task Two.") or that there was none, until
// the next key. keep_project: a step is not undone when that would leave no project. True when
// the project changed, so that the screen is drawn again.
bool step_history(int code, bool keep_project);
// A text for the description line (row 2): the next menu shows it there in place of the
// highlighted word's description until the next key; an empty one shows the description.
void menunote(std::string text);

// Walk a tree of four parallel tables from where the previous call ended (reset 1: from the top
// menu); return a command code or an extended key the tree does not use. getchoice serves the
// planning screens, maingetchoice the main menu; each keeps its own place.
int getchoice(int reset, const char* const words[], const char* const descriptions[], const int counts[],
              const int codes[]);
int maingetchoice(int reset, const char* const words[], const char* const descriptions[], const int counts[],
                  const int codes[]);

}  // namespace qv
