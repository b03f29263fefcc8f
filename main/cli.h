// The command-line modes of the program: help, version, the exports for other planners, the
// import of their plans and the critical path, on the project files of the working directory
// and without a screen. The program started without arguments is the full-screen planner and
// never comes here.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "screen/keys.h"
#include "screen/terminal.h"

namespace qv {

// The terminal of the command-line modes: the progress box of a long consistency check draws
// into it unseen, and a box that waited for a key is answered with Esc.
class QuietTerminal : public Terminal {
public:
    void show(const uint8_t*, int, int, CursorShape) override {}
    int key() override { return K_ESC; }
    bool key_waiting() override { return false; }
    bool colour() const override { return true; }
};

// Runs the arguments that followed the program's name, on a terminal set by the caller (the
// program sets a QuietTerminal). What the mode produces goes to out, messages to err. Returns
// the exit status: 0 done; 1 a project, the settings or an imported file that could not be
// read, an output that could not be written, or an import that wrote nothing; 2 arguments it
// does not understand, after a line saying why and the usage line.
int command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qv
