// The program's course: start-up, the main loop with its dispatcher, the exit confirmation and
// the exit sequence.
#pragma once

#include <functional>

namespace qv {

constexpr int QUIT = 1000; // the main menu's Quit

// The whole program on the terminal already set. give_back hands the terminal back before the
// program writes to standard output; the caller gives it back after the end too. Returns 1
// when start-up refused to run, else 0.
int quorvanteria(const std::function<void()>& give_back);

// Runs the command of a main menu code: the save offer first where the command may replace the
// project in memory, then its handler. A code without a handler runs nothing. False when the
// save offer kept the command from running.
bool dispatch(int code);

// Test seam: called after each command of the main loop and of every planning screen with its
// code, so that a test can check the program's state between commands; nullptr for none.
void set_after_command(void (*check)(int code));

} // namespace qv
