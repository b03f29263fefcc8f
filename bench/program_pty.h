// Programs on a pseudo-terminal for the *_pty benchmarks, measured as a person's keys cost them:
// each program runs in its own process and reads its keys in its own loop, this process is its
// terminal. A key's bytes go over the pty and the program is left until it sleeps again; what the
// key cost is the CPU time of the program's process meanwhile (waking up, reading, the work,
// the frame's write()), its write() calls and the bytes the terminal received. Each round gives
// one key to each program in turn, so that this build is measured beside the floor (a program
// that only reads a key and writes 90 bytes back), vim and, where QV_BEFORE names one, another
// build of the program, in the same run.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "projects.h"

namespace qv::bench {

using namespace std::chrono_literals;

// What one key cost a program.
struct key_cost {
    double cpu_us = 0;
    long writes = 0;  // write() calls
    long bytes = 0;   // bytes the terminal received
};

inline void pin(int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
}

// The programs run on one processor and this process, their terminal, on another, as a terminal
// and the program in it mostly do; each program's keys then cost it alike from round to round.
// -1: not pinned (a single processor).
struct cpus {
    int terminal = -1, programs = -1;
};
inline cpus processors() {
    static const cpus chosen = [] {
        cpus c;
        cpu_set_t allowed;
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return c;
        for (int i = 0; i < CPU_SETSIZE; ++i) {
            if (!CPU_ISSET(i, &allowed)) continue;
            if (c.terminal < 0) {
                c.terminal = i;
            } else {
                c.programs = i;
                break;
            }
        }
        if (c.programs < 0) return cpus{};
        pin(c.terminal);
        return c;
    }();
    return chosen;
}

// A program on a pty of 80x25 with a UTF-8 locale and TERM=xterm-256color.
class Session {
public:
    // argv[0] is the program's path; dir its working directory.
    Session(const std::vector<std::string>& argv, const std::string& dir) {
        winsize ws{25, 80, 0, 0};
        const int cpu = processors().programs;
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            if (cpu >= 0) pin(cpu);
            setenv("TERM", "xterm-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            unsetenv("ESCDELAY");
            if (chdir(dir.c_str()) != 0) _exit(126);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        if (pid_ < 0) return;
        fcntl(master_, F_SETFL, O_NONBLOCK);
        if (clock_getcpuclockid(pid_, &clock_) != 0) stop();
    }
    ~Session() { stop(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool running() const { return pid_ > 0; }

    // Keys as the keyboard sends them; what the program shows from now on is looked at afresh.
    void type(std::string_view keys) {
        shown_.clear();
        if (write(master_, keys.data(), keys.size()) < 0) std::perror("pty");
    }

    // Reads the program's output until it shows the text (in its characters, without the
    // escape sequences between them); false when it does not in time.
    bool wait_for(std::string_view text, std::chrono::milliseconds timeout = 10s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (shown_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || !running()) return false;
            pump(1ms);
        }
        return true;
    }

    // Until the program sleeps with nothing more to send: no output, no CPU time and asleep,
    // at two looks half a millisecond apart.
    void wait_idle() {
        double last = cpu_us();
        for (int quiet = 0; quiet < 2 && running();) {
            const bool got = pump(500us);
            const double now = cpu_us();
            quiet = !got && now == last && asleep() ? quiet + 1 : 0;
            last = now;
        }
    }

    // Types the key and waits until the program has read it and sleeps again. (The pty hands
    // the key on to the program's side a moment later, from a kernel worker: until the program
    // has read it, its sleep is no sign of the key's end.)
    key_cost key(std::string_view keys) {
        const double cpu = cpu_us();
        const long writes = io("syscw:"), bytes = received_, read = io("rchar:");
        type(keys);
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (io("rchar:") < read + static_cast<long>(keys.size()) && running() &&
               std::chrono::steady_clock::now() < end)
            pump(100us);
        wait_idle();
        return {cpu_us() - cpu, io("syscw:") - writes, received_ - bytes};
    }

    // The CPU time the program's process has taken so far.
    double cpu_us() const {
        timespec ts{};
        if (!running() || clock_gettime(clock_, &ts) != 0) return 0;
        return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
    }

private:
    // Reads what the program has sent, waiting up to timeout for the first of it.
    bool pump(std::chrono::microseconds timeout) {
        pollfd p{master_, POLLIN, 0};
        const timespec wait{0, static_cast<long>(timeout.count()) * 1000};
        if (ppoll(&p, 1, &wait, nullptr) <= 0) return false;
        char buf[65536];
        bool got = false;
        for (ssize_t n; (n = read(master_, buf, sizeof buf)) > 0;) {
            received_ += n;
            for (ssize_t i = 0; i < n; ++i) keep_shown(buf[i]);
            got = true;
        }
        return got;
    }

    // The characters of the output, escape sequences left out: ESC [ ... up to its final byte,
    // ESC ( or ESC ) with the byte after, ESC and one byte.
    void keep_shown(char c) {
        switch (escape_) {
        case 0:
            if (c == '\x1b') escape_ = 1;
            else shown_ += c;
            return;
        case 1: escape_ = c == '[' ? 2 : c == '(' || c == ')' ? 3 : 0; return;
        case 2: escape_ = c >= '@' && c <= '~' ? 0 : 2; return;
        default: escape_ = 0; return;
        }
    }

    std::string proc(const char* file) const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/" + file);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    bool asleep() const {
        const std::string stat = proc("stat");
        const size_t end = stat.rfind(')');
        return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'S';
    }

    // A count of the process's input and output: "syscw:" its write() calls, "rchar:" the bytes
    // it has read.
    long io(std::string_view name) const {
        std::istringstream counts(proc("io"));
        std::string key;
        long value = 0;
        while (counts >> key >> value)
            if (key == name) return value;
        return 0;
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    clockid_t clock_{};
    long received_ = 0;
    std::string shown_;  // since the last keys typed
    int escape_ = 0;     // within an escape sequence: 1 after ESC, 2 in ESC [, 3 after ESC ( or )
};

// ---- Working directories ---------------------------------------------------------------------

// A temporary directory removed at the end, empty or with the files of another.
class workdir {
public:
    explicit workdir(const std::string& from = {}) {
        std::string name = (std::filesystem::temp_directory_path() / "qvpty.XXXXXX").string();
        if (mkdtemp(name.data())) path_ = name;
        if (!from.empty())
            for (const auto& e : std::filesystem::directory_iterator(from))
                std::filesystem::copy(e.path(), path_ / e.path().filename());
    }
    ~workdir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    workdir(const workdir&) = delete;
    workdir& operator=(const workdir&) = delete;
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// ---- Rounds ----------------------------------------------------------------------------------

inline std::string program_path() { return QV_PROGRAM_PATH; }
// Another build of the program to measure beside this one, or "".
inline std::string before_path() {
    const char* path = std::getenv("QV_BEFORE");
    return path && *path ? path : "";
}
inline std::string vim_path() { return std::filesystem::exists("/usr/bin/vim") ? "/usr/bin/vim" : ""; }
inline std::string less_path() { return std::filesystem::exists("/usr/bin/less") ? "/usr/bin/less" : ""; }

// Rounds of a benchmark: QV_PTY_ROUNDS, else the benchmark's own number.
inline int rounds(int usual) {
    const char* n = std::getenv("QV_PTY_ROUNDS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : usual;
}

// A key a program is given: its bytes, and whether its cost is counted (false: a key that only
// brings the screen back to where the counted keys can go on, such as Home after the last page).
struct keystroke {
    std::string bytes;
    bool counted = true;
};

// One program of a benchmark: its working directory, its session and the keys it is given.
struct contender {
    std::string name;
    std::shared_ptr<workdir> dir;
    std::unique_ptr<Session> session;
    std::function<keystroke()> next;
    std::vector<double> cpu_us;  // each counted key's
    long writes = 0, bytes = 0;
};

// A session in dir, idle once it has shown the text ("" any output).
inline std::unique_ptr<Session> start(const std::vector<std::string>& argv, const std::string& dir,
                                      std::string_view shows) {
    auto s = std::make_unique<Session>(argv, dir);
    if (!s->wait_for(shows)) {
        std::fprintf(stderr, "%s did not start in %s\n", argv[0].c_str(), dir.c_str());
        return nullptr;
    }
    s->wait_idle();
    return s;
}

// A key typed while setting a program up: it waits for the text when one is given, then until
// the program sleeps. False when the text did not come.
inline bool step(Session& s, std::string_view keys, std::string_view shows = {}) {
    s.type(keys);
    const bool shown = shows.empty() || s.wait_for(shows);
    if (!shown) std::fprintf(stderr, "\"%.*s\" did not show after the keys %.*s\n", int(shows.size()), shows.data(),
                             int(keys.size()), keys.data());
    s.wait_idle();
    return shown;
}

// The keys of a program that goes on one way for `length` keys and is then put back by `back`
// (not counted): the counted key is `key` each time.
inline std::function<keystroke()> repeated(std::string key, int length, std::string back) {
    int n = 0;
    return [=]() mutable -> keystroke {
        if (n++ < length) return {key};
        n = 0;
        return {back, false};
    };
}

// Keys taken in turn, all counted.
inline std::function<keystroke()> in_turn(std::vector<std::string> keys) {
    std::size_t n = 0;
    return [=]() mutable -> keystroke { return {keys[n++ % keys.size()]}; };
}

inline void add(contender& c, const key_cost& cost) {
    c.cpu_us.push_back(cost.cpu_us);
    c.writes += cost.writes;
    c.bytes += cost.bytes;
}

// The median of a contender's keys: a key that a timer tick or a page fault made dear moves it
// no more than any other.
inline double median_us(const contender& c) {
    if (c.cpu_us.empty()) return 0;
    std::vector<double> v = c.cpu_us;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The counters of a benchmark, the CPU times from the medians of the keys: the first contender's
// CPU time per key (us), write() calls and bytes per key; each other's CPU time (name_us) and
// write() calls (name_writes) per key, and the first's CPU time as a multiple of its (x_name).
inline void set_counters(benchmark::State& state, const std::vector<contender>& all) {
    auto per_key = [](const contender& c, long n) {
        return c.cpu_us.empty() ? 0 : static_cast<double>(n) / static_cast<double>(c.cpu_us.size());
    };
    const contender& mine = all.front();
    state.counters["us"] = median_us(mine);
    state.counters["writes/key"] = per_key(mine, mine.writes);
    state.counters["bytes/key"] = per_key(mine, mine.bytes);
    for (std::size_t i = 1; i < all.size(); ++i) {
        const double other = median_us(all[i]);
        state.counters[all[i].name + "_us"] = other;
        state.counters[all[i].name + "_writes"] = per_key(all[i], all[i].writes);
        if (other > 0) state.counters["x_" + all[i].name] = median_us(mine) / other;
    }
}

// The benchmark's rounds: each contender gets its next counted key in turn (the keys that put it
// back go before it). The time reported is the first contender's mean CPU time per key.
inline void run_rounds(benchmark::State& state, std::vector<contender>& all) {
    for (contender& c : all)
        if (!c.session) {
            state.SkipWithError(("cannot start " + c.name).c_str());
            return;
        }
    for (auto _ : state) {
        double first = 0;
        for (contender& c : all) {
            keystroke k = c.next();
            for (; !k.counted; k = c.next()) c.session->key(k.bytes);
            const key_cost cost = c.session->key(k.bytes);
            add(c, cost);
            if (&c == &all.front()) first = cost.cpu_us;
        }
        state.SetIterationTime(first / 1e6);
    }
    set_counters(state, all);
}

// ---- The floor and vim ---------------------------------------------------------------------

// A text file of the WBS screen's rows, one task a line, for vim and less.
inline std::string outline_text(const std::string& dir, int tasks) {
    const std::string name = dir + "/outline.txt";
    std::ofstream out(name);
    static constexpr int levels[] = {1, 2, 3, 3, 2, 3, 4, 4, 3, 2};
    for (int i = 0; i < tasks; ++i) {
        std::string row = "\u2502" + std::to_string(i);
        row.resize(row.size() + 4 - std::min<size_t>(4, std::to_string(i).size()), ' ');
        std::string task = std::string(static_cast<size_t>(levels[i % 10]), ' ') + "Task " + std::to_string(i);
        task.resize(30, ' ');
        out << row << "\u2502L\u2502" << task << "\u25020.0.0.0             \u2502" << i
            << "   \u2502               \n";
    }
    return name;
}

// How vim is started: as a person with no vimrc of their own starts it (--clean: its delivered
// defaults, no swap file here so that the disk stays out of it), or bare (-u NONE -N: no
// settings at all, the least vim does for a key).
enum class vim_kind { delivered, bare };
inline std::vector<std::string> vim_argv(vim_kind kind, const std::string& file) {
    if (kind == vim_kind::bare) return {vim_path(), "-u", "NONE", "-N", "-n", file};
    return {vim_path(), "--clean", "-n", file};
}
inline const char* vim_name(vim_kind kind) { return kind == vim_kind::bare ? "vim_bare" : "vim"; }

// vim on the outline's text file, at its first screen.
inline std::unique_ptr<Session> vim_on(vim_kind kind, const std::string& file, const std::string& dir) {
    return start(vim_argv(kind, file), dir, "Task 1");
}

// The floor program, waiting for its first key.
inline std::unique_ptr<Session> floor_key(const std::string& dir) {
    auto s = std::make_unique<Session>(std::vector<std::string>{QV_FLOOR_PROGRAM}, dir);
    s->wait_idle();
    return s;
}

// ---- The program -----------------------------------------------------------------------------

// The builds of the program to measure: this one ("qv") and, where QV_BEFORE names another,
// that one ("before").
struct build {
    std::string name, path;
};
inline std::vector<build> builds() {
    std::vector<build> all = {{"qv", program_path()}};
    if (!before_path().empty()) all.push_back({"before", before_path()});
    return all;
}

// A contender working in its own copy of the directory.
inline contender in_copy(const std::string& name, const std::string& from) {
    contender c;
    c.name = name;
    c.dir = std::make_shared<workdir>(from);
    return c;
}

// The program at path in dir with the project recalled, at the main menu; nullptr when it does
// not get there.
inline std::unique_ptr<Session> program_with(const std::string& path, const std::string& dir,
                                             const std::string& project) {
    std::unique_ptr<Session> s = start({path}, dir, "Any Key to Continue");
    if (!s || !step(*s, "x", "Plan a project.") || !step(*s, "F", "Save current project to disk.") ||
        !step(*s, "R", "Enter the project name.") || !step(*s, project + "\r") ||
        !step(*s, "q", "Plan a project."))
        return nullptr;
    return s;
}

// The same, then the planning screen of the Plan menu's letter.
inline std::unique_ptr<Session> program_on(const std::string& path, const std::string& dir,
                                           const std::string& project, char screen) {
    std::unique_ptr<Session> s = program_with(path, dir, project);
    if (!s || !step(*s, "P", "Enter a project work breakdown structure.")) return nullptr;
    step(*s, std::string(1, screen));
    return s;
}

// A folder for the run with the settings file, the project BIG of 1499 tasks with figures on
// every task, and its outline as text for vim.
inline const workdir& big_project_folder() {
    static const workdir dir;
    static const bool filled = [] {
        std::filesystem::copy_file(std::string(QV_BENCH_DATA) + "/xxxx0001",
                                   dir.path() + "/xxxx0001");
        test::open_project(test::sample_outline(MAXTASKS - 1));
        fill_project();
        save_in(dir.path(), "BIG");
        outline_text(dir.path(), MAXTASKS);
        return true;
    }();
    (void)filled;
    return dir;
}

}  // namespace qv::bench
