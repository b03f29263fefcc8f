// The program entry: with arguments, a command-line mode; without, the real terminal and the
// program on it. The command-line modes write through streams of their own over stdout and
// stderr, made only for them: <iostream>'s standard streams would be set up at every start.
#include <ext/stdio_filebuf.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "main/cli.h"
#include "main/rescue.h"
#include "main/startup.h"
#include "screen/terminfo_terminal.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        __gnu_cxx::stdio_filebuf<char> out_buffer(stdout, std::ios::out);
        __gnu_cxx::stdio_filebuf<char> err_buffer(stderr, std::ios::out, 0);
        std::ostream out(&out_buffer), err(&err_buffer);
        return qv::command_line({argv + 1, argv + argc}, out, err);
    }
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
