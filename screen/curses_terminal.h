// The real terminal: the video buffer drawn through ncursesw, keys read back as key codes.
#pragma once

#include <memory>
#include <string>

#include "screen/terminal.h"

namespace qv {

// Opens the real terminal (setlocale, newterm, raw, colours, alternate screen, signal handlers);
// nullptr with a one-line reason in why when no terminal can be opened.
std::unique_ptr<Terminal> open_curses_terminal(std::string* why);

// Gives the terminal back (normal screen, visible cursor, colours reset). Safe to call twice;
// the Terminal's destructor calls it too.
void restore_terminal();

}  // namespace qv
