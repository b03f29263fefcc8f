// The command trees: the main menu and the menus of the five planning screens.
#pragma once

namespace qv {

// Each returns a command code or a history code (UNDO, REDO); the planning menus also hand back
// the cursor keys their screen moves by. reset 1 starts at the top menu, reset 0 resumes where
// the previous call ended.
int mainmenu(int reset);
int planwbsmenu(int reset);
int planresmenu(int reset);
int plandepmenu(int reset);
int planriskmenu(int reset);
int planskdmenu(int reset);

// The word of the menu item that gives a command code of the five planning trees ("Delete" for
// 1101); empty for a code none of them gives.
const char* command_word(int code);

}  // namespace qv
