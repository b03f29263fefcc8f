#include "support/planted.h"

#include <sys/wait.h>
#include <unistd.h>

namespace qv::test {

bool plant_link(const std::string& target, const std::string& link) {
    if (::geteuid() != 0) return false;
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        bool made = ::setgid(OTHER_USER) == 0 && ::setuid(OTHER_USER) == 0 &&
                    ::symlink(target.c_str(), link.c_str()) == 0;
        ::_exit(made ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qv::test
