// Other copies of the program in the test's folder, for the tests of sharing a folder: each a
// forked child that runs a body with what the parent has in memory and ends with the body's
// result, talking with the parent through two pipes so that the two can take turns.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace qv::test {

class other_copy {
public:
    // Forks; the child runs body and ends with what it returns (0: all went as it should).
    explicit other_copy(const std::function<int(other_copy&)>& body);
    // Kills a child still running, and waits for it.
    ~other_copy();
    other_copy(const other_copy&) = delete;
    other_copy& operator=(const other_copy&) = delete;

    // In the child: tells the parent it has come to a point, then waits for the parent's word.
    void tell_and_wait();
    // In the child: tells the parent, and goes on.
    void tell();
    // In the parent: waits until the child tells (false when it ended first), then lets it go on.
    bool heard();
    void go();
    // In the parent: waits for the end; the body's result, or 128 + the signal that ended it.
    int result();
    void kill_now();

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int to_parent_[2] = {-1, -1}, to_child_[2] = {-1, -1};
    int status_ = -1;
};

}  // namespace qv::test
