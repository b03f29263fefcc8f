// The command-line modes of the program: help, version, the exports for other planners, the
// import of their plans, the critical path and the scheduling from the links, on the project
// files of the working directory and without a screen. The program started without arguments is the full-screen planner and
// never comes here.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace qv {

// Runs the arguments that followed the program's name, with no terminal. What the mode produces
// goes to out, messages to err. Returns the exit status: 0 done; 1 a project, the settings or an
// imported file that could not be read, a project that could not be saved, an output that could
// not be written, or an import that wrote nothing; 2 arguments it does not understand, after a
// line saying why and the usage line.
int command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qv
