// The program entry: opens the real terminal and runs the program on it.
#include <cstdio>
#include <string>

#include "main/rescue.h"
#include "main/startup.h"
#include "screen/terminfo_terminal.h"

int main() {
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
