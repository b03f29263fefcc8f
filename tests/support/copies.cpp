#include "support/copies.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace qv::test {

other_copy::other_copy(const std::function<int(other_copy&)>& body) {
    if (::pipe(to_parent_) != 0 || ::pipe(to_child_) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
        ::close(to_parent_[0]);
        ::close(to_child_[1]);
        int code = 99;
        try {
            code = body(*this);
        } catch (...) {
        }
        ::_exit(code);
    }
    ::close(to_parent_[1]);
    ::close(to_child_[0]);
}

other_copy::~other_copy() {
    if (status_ < 0) {
        ::kill(pid_, SIGKILL);
        result();
    }
    ::close(to_parent_[0]);
    ::close(to_child_[1]);
}

void other_copy::tell() {
    [[maybe_unused]] ssize_t n = ::write(to_parent_[1], ".", 1);
}

void other_copy::tell_and_wait() {
    tell();
    char c;
    [[maybe_unused]] ssize_t n = ::read(to_child_[0], &c, 1);
}

bool other_copy::heard() {
    char c;
    return ::read(to_parent_[0], &c, 1) == 1;
}

void other_copy::go() {
    [[maybe_unused]] ssize_t n = ::write(to_child_[1], ".", 1);
}

int other_copy::result() {
    if (status_ < 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return status_;
}

void other_copy::kill_now() {
    ::kill(pid_, SIGKILL);
    result();
}

}  // namespace qv::test
