// The program entry: with arguments, a command-line mode; without, the real terminal and the
// program on it.
#include <cstdio>
#include <iostream>
#include <string>

#include "main/cli.h"
#include "main/rescue.h"
#include "main/startup.h"
#include "screen/terminfo_terminal.h"

int main(int argc, char** argv) {
    if (argc > 1) return qv::command_line({argv + 1, argv + argc}, std::cout, std::cerr);
    std::string why;
    std::unique_ptr<qv::Terminal> term = qv::open_terminal(&why);
    if (!term) {
        std::fprintf(stderr, "quorvanteria: %s\n", why.c_str());
        return 1;
    }
    qv::set_terminal(term.get());
    qv::set_ending_action(qv::keep_unsaved_work);
    int status = qv::quorvanteria(qv::restore_terminal);
    qv::restore_terminal();
    qv::set_terminal(nullptr);
    return status;
}
