// Runs a command through the shell in the working directory, for the tests that check what the
// real program and other programs (xmllint, xsltproc, python3) make of a file.
#pragma once

#include <string>
#include <vector>

namespace qv::test {

struct command_result {
    int status;  // the exit status, or -1 when the command did not end normally
    std::string out, err;
};

command_result run_command(const std::string& command);

// The program under test, quoted for the shell.
std::string program();

// Runs a Python script, written to a file of the working directory, on the given arguments.
command_result run_python(const std::string& script, const std::string& args);

// A Python script that prints every row of the CSV file it is given as Python's csv module
// reads it, the fields joined by the unit separator (a byte no export holds); csv_row is such a
// line, made from the fields a test expects.
extern const char* const CSV_READ;
std::string csv_row(const std::vector<std::string>& fields);

}  // namespace qv::test
