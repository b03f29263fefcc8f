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

}  // namespace qv::test
