// Commands through the shell, with standard error kept in a file beside the output.
#include "support/command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "support/fixture.h"

namespace qv::test {

command_result run_command(const std::string& command) {
    const std::string err_file = "command-" + std::to_string(getpid()) + ".err";
    command_result r{-1, "", ""};
    FILE* pipe = popen((command + " 2>" + err_file).c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = file_bytes(err_file);
    std::filesystem::remove(err_file);
    return r;
}

std::string program() { return std::string("'") + QV_PROGRAM + "'"; }

command_result run_python(const std::string& script, const std::string& args) {
    write_bytes("check.py", script);
    return run_command("python3 check.py " + args);
}

const char* const CSV_READ = R"(
import csv, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    for row in csv.reader(f, strict=True):
        print('\x1f'.join(row))
)";

std::string csv_row(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t k = 0; k < fields.size(); ++k) line += (k ? "\x1f" : "") + fields[k];
    return line + "\n";
}

}  // namespace qv::test
