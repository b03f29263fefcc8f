// The real terminal: the video buffer drawn as frames over terminfo, keys read and decoded.
#pragma once

#include <memory>
#include <string>

#include "screen/terminal.h"

namespace qv {

// Opens the terminal on standard input and output (UTF-8 locale, raw keyboard, colours,
// alternate screen, signal handlers); nullptr with a one-line reason in why when there is no
// terminal the program can draw on.
std::unique_ptr<Terminal> open_terminal(std::string* why);

// Gives the terminal back (normal screen, visible cursor, colours and modes reset). Safe to call
// twice; the Terminal's destructor calls it too.
void restore_terminal();

// What the program does when it is told to end (SIGTERM) or its terminal goes away (SIGHUP, or
// the end of its input): run from the program's own flow at its next wait for a key, never
// from the signal handler, after the terminal is given back. The program then ends as the
// signal means. Without an action it just ends so. Further such signals change nothing (a
// hang-up often comes twice); SIGKILL still ends the program at once.
void set_ending_action(void (*action)(int sig));

}  // namespace qv
