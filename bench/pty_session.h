// The real terminal backend on a pseudo-terminal, for the benchmarks that measure keys as a
// person feels them. While a session lasts, the process's standard input and output are the
// pty's slave side; a child process drains the master side as a terminal would and counts the
// bytes, so that its work is not the program's.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "screen/terminfo_terminal.h"
#include "screen/video.h"

namespace qv::bench {

// The write() calls this process has made so far, as the kernel counts them.
inline long write_calls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value)
        if (key == "syscw:") return value;
    return -1;
}

class PtySession {
public:
    PtySession() {
        winsize ws{25, 80, 0, 0};
        if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return;
        void* shared = mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) return;
        drained = new (shared) std::atomic<long>(0);
        std::cout.flush();
        std::fflush(stdout);
        reader = fork();
        if (reader == 0) drain();
        saved_in = dup(STDIN_FILENO);
        saved_out = dup(STDOUT_FILENO);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        setenv("TERM", "xterm-256color", 1);
        unsetenv("ESCDELAY");
        term = open_terminal(&why);
        if (term) set_terminal(term.get());
    }

    ~PtySession() {
        set_terminal(nullptr);
        term.reset();
        if (saved_out >= 0) {
            dup2(saved_in, STDIN_FILENO);
            dup2(saved_out, STDOUT_FILENO);
            close(saved_in);
            close(saved_out);
        }
        if (slave >= 0) close(slave);
        if (reader > 0) waitpid(reader, nullptr, 0);  // the reader ends at the hang-up
        if (master >= 0) close(master);
        if (drained) munmap(drained, sizeof *drained);
    }

    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    bool open() const { return term != nullptr; }
    const std::string& failure() const { return why; }

    // Keys as the terminal's keyboard sends them.
    void type(std::string_view keys) {
        if (write(master, keys.data(), keys.size()) < 0) std::perror("pty");
    }

    // The bytes the terminal has received, once its output has been quiet for a moment.
    long received() const {
        long seen;
        do {
            seen = drained->load();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (drained->load() != seen);
        return seen;
    }

private:
    [[noreturn]] void drain() {
        close(slave);
        char buf[65536];
        for (;;) {
            ssize_t n = read(master, buf, sizeof buf);
            if (n > 0)
                drained->fetch_add(n);
            else if (!(n < 0 && errno == EINTR))
                _exit(0);
        }
    }

    int master = -1, slave = -1;
    int saved_in = -1, saved_out = -1;
    pid_t reader = -1;
    std::atomic<long>* drained = nullptr;
    std::unique_ptr<Terminal> term;
    std::string why;
};

}  // namespace qv::bench
