// Runs a command through the shell in the working directory, for the tests that check what the
// real program and other programs (xmllint, xsltproc, python3) make of a file.
#pragma once

#include <string>

namespace qv::test {

struct command_result {
    int status;  // the exit status, or -1 when the command did not end normally
    std::string out, err;
};

command_result run_command(const std::string& command);

// The program under test, quoted for the shell.
std::string program();

}  // namespace qv::test
