// The real terminal backend in a pseudo-terminal, driven through the screen probe and the
// program itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "model/globals.h"
#include "model/project.h"
#include "model/project_file.h"
#include "screen/keys.h"
#include "support/builders.h"

namespace qv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A program on the slave side of a pty of 80x25; the test is the terminal. By default the
// screen probe, which logs the key codes it reads.
struct Launch {
    std::string term;
    bool hangup_ignored = false;       // SIGHUP ignored, as under nohup
    std::string program = {};          // "": the screen probe
    std::string dir = {};              // working directory, "": the test's own
    std::string terminfo = {};         // a terminfo directory searched first
    std::string escdelay = {};         // ESCDELAY, "": unset
};

class Probe {
public:
    explicit Probe(const std::string& term, bool hangup_ignored = false)
        : Probe(Launch{term, hangup_ignored}) {}
    explicit Probe(const Launch& how) {
        char name[] = "/tmp/qvprobe.XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        log = name;
        // The tools are built beside the test binary.
        std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
        std::string tool = how.program.empty() ? (here / "screen_probe").string() : how.program;
        winsize ws{25, 80, 0, 0};
        pid = forkpty(&master, nullptr, nullptr, &ws);
        if (pid == 0) {
            setenv("TERM", how.term.c_str(), 1);
            for (const char* var : {"ESCDELAY", "LANG", "LC_ALL", "LC_CTYPE", "TERMINFO"})
                unsetenv(var);
            if (!how.terminfo.empty()) setenv("TERMINFO", how.terminfo.c_str(), 1);
            if (!how.escdelay.empty()) setenv("ESCDELAY", how.escdelay.c_str(), 1);
            if (how.hangup_ignored) signal(SIGHUP, SIG_IGN);
            if (!how.dir.empty() && chdir(how.dir.c_str()) != 0) _exit(126);
            if (how.program.empty())
                execl(tool.c_str(), tool.c_str(), log.c_str(), static_cast<char*>(nullptr));
            else
                execl(tool.c_str(), tool.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (master >= 0) fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~Probe() {
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
        unlink(log.c_str());
    }
    bool started() const { return pid > 0 && master >= 0; }

    void send(std::string_view bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // The next line of the key log; "" when none comes in time.
    std::string next_line(std::chrono::milliseconds timeout = 5s) {
        auto end = Clock::now() + timeout;
        for (;;) {
            std::ifstream in(log, std::ios::binary);
            std::stringstream all;
            all << in.rdbuf();
            std::string text = all.str();
            size_t nl = text.find('\n', log_pos);
            if (nl != std::string::npos) {
                std::string line = text.substr(log_pos, nl - log_pos);
                log_pos = nl + 1;
                return line;
            }
            if (Clock::now() > end) return "";
            pump(5ms);
        }
    }

    // Reads the terminal output until it holds the text; false when it does not come in time.
    bool wait_output(std::string_view text, std::chrono::milliseconds timeout = 5s) {
        auto end = Clock::now() + timeout;
        while (output.find(text) == std::string::npos) {
            if (Clock::now() > end) return false;
            pump(10ms);
        }
        return true;
    }

    // Reads the terminal output until it has been quiet for a while.
    void settle(std::chrono::milliseconds quiet = 250ms) {
        size_t seen = output.size();
        auto last = Clock::now();
        while (Clock::now() - last < quiet) {
            pump(10ms);
            if (output.size() != seen) {
                seen = output.size();
                last = Clock::now();
            }
        }
    }

    // The terminal goes away: its master side is closed.
    void hang_up() {
        close(master);
        master = -1;
    }

    void send_signal(int sig) { kill(pid, sig); }

    void resize(int rows, int cols) {
        winsize ws{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
        ioctl(master, TIOCSWINSZ, &ws);
    }

    // The exit status, or -1 when the probe does not end in time.
    int wait_exit(std::chrono::milliseconds timeout = 5s) {
        auto end = Clock::now() + timeout;
        while (Clock::now() < end) {
            pump(10ms);
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                pump(10ms);
                return status;
            }
        }
        return -1;
    }

    std::string output;  // everything the probe wrote to its terminal

private:
    void pump(std::chrono::milliseconds wait) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return;
        char buf[4096];
        ssize_t n;
        while ((n = read(master, buf, sizeof buf)) > 0) output.append(buf, static_cast<size_t>(n));
    }

    pid_t pid = -1;
    int master = -1;
    bool exited = false;
    std::string log;
    size_t log_pos = 0;
};

// The probe up and showing its screen, or a failed assertion.
#define START_PROBE(probe, term)                         \
    Probe probe(term);                                   \
    ASSERT_TRUE(probe.started());                        \
    ASSERT_EQ(probe.next_line(), "ready") << probe.output; \
    probe.settle()

constexpr const char* all_terms[] = {"xterm-256color", "tmux-256color", "screen-256color", "linux"};

struct KeyCase {
    const char* terms;  // "*": every terminal type
    const char* bytes;
    int code;
};

constexpr KeyCase key_cases[] = {
    {"*", "\x1b[A", K_UP},           {"*", "\x1bOA", K_UP},
    {"*", "\x1b[B", K_DOWN},         {"*", "\x1bOB", K_DOWN},
    {"*", "\x1b[D", K_LEFT},         {"*", "\x1bOD", K_LEFT},
    {"*", "\x1b[C", K_RIGHT},        {"*", "\x1bOC", K_RIGHT},
    {"*", "\x1b[H", K_HOME},         {"*", "\x1bOH", K_HOME},
    {"*", "\x1b[1~", K_HOME},        {"*", "\x1b[F", K_END},
    {"*", "\x1bOF", K_END},          {"*", "\x1b[4~", K_END},
    {"*", "\x1b[5~", K_PGUP},        {"*", "\x1b[6~", K_PGDN},
    {"*", "\x1b[2~", K_INS},         {"*", "\x1b[3~", K_DEL},
    {"*", "\x1bOP", K_F1},           {"*", "\x1bOQ", K_F2},
    {"*", "\x1b[21~", K_F10},        {"*", "\x1b[1;5D", K_CTRL_LEFT},
    {"*", "\x1b[1;5C", K_CTRL_RIGHT}, {"*", "\x1b[5;5~", K_CTRL_PGUP},
    {"*", "\x1b[6;5~", K_CTRL_PGDN}, {"*", "\x1bOd", K_CTRL_LEFT},
    {"*", "\x1b[5^", K_CTRL_PGUP},   {"*", "\x1b[Z", K_SHIFT_TAB},
    {"*", "\x1b" "0", K_F10},        {"*", "\x1b" "2", K_F2},
    {"*", "\x7f", K_BS},             {"*", "\x08", K_BS},
    {"*", "\x1b", K_ESC},            {"*", "\r", K_ENTER},
    {"*", "\t", K_TAB},              {"*", "a", 'a'},
    // The history's keys: the raw mode keeps the tty from taking Ctrl-Z as a suspension.
    {"*", "\x1a", K_CTRL_Z},         {"*", "\x19", K_CTRL_Y},
    {"*", "\xc3\xa9", 130},          // é typed in UTF-8
    {"linux", "\x1b[[A", K_F1},      {"linux", "\x1b[[B", K_F2},
    {"linux", "\x1b\t", K_SHIFT_TAB}, {"xterm-256color", "\x1bOw", K_HOME},
    {"xterm-256color", "\x1bOs", K_PGDN},
};

std::string printable(std::string_view bytes) {
    std::string out;
    for (char c : bytes) out += c == '\x1b' ? std::string("ESC ") : std::string(1, c);
    return out;
}

// Every parameter of the select-graphic-rendition sequences (ESC [ ... m) in the output.
std::set<int> sgr_parameters(const std::string& out) {
    std::set<int> used;
    for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        const size_t from = at + 2, end = out.find_first_not_of("0123456789;", from);
        if (end == std::string::npos || out[end] != 'm') continue;
        std::stringstream params(out.substr(from, end - from));
        std::string p;
        while (std::getline(params, p, ';')) used.insert(p.empty() ? 0 : std::stoi(p));
    }
    return used;
}

class TerminalKeys : public testing::TestWithParam<const char*> {};

TEST_P(TerminalKeys, EveryKeyArrivesAsItsCode) {
    const std::string term = GetParam();
    START_PROBE(probe, term);
    for (const KeyCase& c : key_cases) {
        if (std::string_view(c.terms) != "*" && c.terms != term) continue;
        probe.send(c.bytes);
        EXPECT_EQ(probe.next_line(), std::to_string(c.code)) << term << ": " << printable(c.bytes);
    }
    probe.send("z");
    EXPECT_EQ(probe.next_line(), "122") << "one code for each key, nothing left over";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalKeys, testing::ValuesIn(all_terms),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(TerminfoTerminal, CursorShapesAndTheTerminalGivenBack) {
    struct Case {
        const char* term;
        const char *hidden, *block, *underline;
        std::vector<std::string> given_back;
    } cases[] = {
        {"xterm-256color", "\x1b[?25l", "\x1b[1 q", "\x1b[3 q",
         {"\x1b[2 q", "\x1b[?25h", "\x1b[?1049l"}},
        {"tmux-256color", "\x1b[?25l", "\x1b[1 q", "\x1b[3 q",
         {"\x1b[2 q", "\x1b[?25h", "\x1b[?1049l"}},
        {"linux", "\x1b[?25l\x1b[?1c", "\x1b[?25h\x1b[?8c", "\x1b[?25h\x1b[?0c",
         {"\x1b[?25h\x1b[?0c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        START_PROBE(probe, c.term);
        struct Step {
            const char* key;
            const char* expected;
        } steps[] = {{"h", c.hidden}, {"b", c.block}, {"u", c.underline}, {"h", c.hidden}};
        for (const Step& s : steps) {
            probe.output.clear();
            probe.send(s.key);
            ASSERT_EQ(probe.next_line(), std::to_string(s.key[0]));
            EXPECT_TRUE(probe.wait_output(s.expected)) << s.key << ": " << printable(probe.output);
        }
        probe.output.clear();
        probe.send("q");  // with the cursor hidden
        int status = probe.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        for (const std::string& seq : c.given_back)
            EXPECT_NE(probe.output.find(seq), std::string::npos)
                << printable(seq) << " in " << printable(probe.output);
        EXPECT_NE(probe.output.find("screen probe done"), std::string::npos);
    }
}

TEST(TerminfoTerminal, OnlyChangedRowsAreSent) {
    START_PROBE(probe, "xterm-256color");
    EXPECT_GT(probe.output.size(), 3000u) << "the first screen is drawn whole";
    RecordProperty("first_screen_bytes", static_cast<int>(probe.output.size()));

    probe.output.clear();
    probe.send("\x1bOB");  // the bar moves down one row
    ASSERT_EQ(probe.next_line(), std::to_string(K_DOWN));
    probe.settle(100ms);
    EXPECT_GT(probe.output.size(), 0u);
    EXPECT_LT(probe.output.size(), 400u) << printable(probe.output);
    RecordProperty("bar_move_bytes", static_cast<int>(probe.output.size()));

    probe.send("x");
    ASSERT_EQ(probe.next_line(), "120");
    probe.settle(100ms);
    probe.output.clear();
    probe.send("x");  // the same code again: the screen does not change
    ASSERT_EQ(probe.next_line(), "120");
    probe.settle(400ms);
    EXPECT_EQ(probe.output, "") << printable(probe.output);
}

// Esc and then a digit within the escape wait (200 ms unless ESCDELAY sets it) are an F-key, as a
// person presses them one after the other; a digit after the wait is a digit.
TEST(TerminfoTerminal, EscThenADigitWithinTheWaitIsAnFKey) {
    struct Case {
        const char* escdelay;
        std::chrono::milliseconds pause;
        std::vector<std::string> log;
    } cases[] = {
        {"", 100ms, {std::to_string(K_F10)}},
        {"1000", 400ms, {std::to_string(K_F10)}},
        {"10", 400ms, {std::to_string(K_ESC), "48"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ESCDELAY=") + c.escdelay);
        Probe probe(Launch{"xterm-256color", false, "", "", "", c.escdelay});
        ASSERT_TRUE(probe.started());
        ASSERT_EQ(probe.next_line(), "ready") << probe.output;
        probe.settle();
        probe.send("\x1b");
        std::this_thread::sleep_for(c.pause);
        probe.send("0");
        for (const std::string& line : c.log) EXPECT_EQ(probe.next_line(), line);
        probe.send("z");
        EXPECT_EQ(probe.next_line(), "122") << "nothing left over";
    }
}

// A lone Esc acts once the escape wait has passed, with no other key pressed.
TEST(TerminfoTerminal, ALoneEscActsWhenTheWaitEnds) {
    START_PROBE(probe, "xterm-256color");
    const auto sent = Clock::now();
    probe.send("\x1b");
    EXPECT_EQ(probe.next_line(), std::to_string(K_ESC));
    EXPECT_GE(Clock::now() - sent, 200ms);
}

// The type-ahead test looks into what the terminal has sent without taking the key away.
TEST(TerminfoTerminal, TheKeyWaitingTestKeepsTheKey) {
    START_PROBE(probe, "xterm-256color");
    struct Case {
        const char* bytes;
        std::vector<std::string> log;
    } cases[] = {
        {"w", {"119", "waiting=0"}},
        {"wa", {"119", "waiting=1", "97"}},
        {"w\x1bOA", {"119", "waiting=1", std::to_string(K_UP)}},
    };
    for (const Case& c : cases) {
        probe.send(c.bytes);
        for (const std::string& line : c.log)
            EXPECT_EQ(probe.next_line(), line) << printable(c.bytes);
    }
}

// An unknown TERM is run as xterm-256color; a terminal without colours as the monochrome adapter.
TEST(TerminfoTerminal, UnknownAndColourlessTerminals) {
    {
        START_PROBE(probe, "qv-no-such-terminal");
        probe.send("\x1b[1;5D");
        EXPECT_EQ(probe.next_line(), std::to_string(K_CTRL_LEFT));
    }
    START_PROBE(probe, "vt100");
    std::set<int> used = sgr_parameters(probe.output);
    for (int p : used) EXPECT_FALSE(p >= 30 && p <= 49) << "colour " << p << " without colours";
    EXPECT_TRUE(used.count(7)) << "reverse video for 0x70: " << printable(probe.output);
    EXPECT_TRUE(used.count(1)) << "bold for the intensity bit";
    probe.send("\x1bOA");
    EXPECT_EQ(probe.next_line(), std::to_string(K_UP));
}

// Without a SIGHUP a hang-up shows only as the end of the input, which must end the program
// instead of leaving it to wait on the dead terminal for ever.
TEST(TerminfoTerminal, AHangUpEndsTheProgramEvenWhenSighupIsIgnored) {
    Probe probe("xterm-256color", true);
    ASSERT_TRUE(probe.started());
    ASSERT_EQ(probe.next_line(), "ready") << probe.output;
    probe.settle();
    probe.hang_up();
    int status = probe.wait_exit();
    ASSERT_NE(status, -1) << "still waiting for a key";
    EXPECT_TRUE(WIFEXITED(status)) << status;
}

// The terminal that goes away without a SIGHUP (one ignored under nohup) under a new project:
// the project is kept as "noname.sav" (it has no file name yet) before the program ends.
TEST(TerminfoTerminal, AHangUpKeepsTheChangedProject) {
    char tmpl[] = "/tmp/qvhangup.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    std::filesystem::copy_file(QV_SETTINGS_FILE, dir / "xxxx0001");
    {
        Probe program(Launch{"xterm-256color", true, QV_PROGRAM, dir.string()});
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(program.wait_output("Any Key to Continue"));
        program.send("x");
        ASSERT_TRUE(program.wait_output("Plan a project."));
        program.send("PW");
        ASSERT_TRUE(program.wait_output("Update WBS - Project"));
        program.send("Apollo\x1b[21~");
        ASSERT_TRUE(program.wait_output("Maximum tasks: 1499")) << printable(program.output);
        program.settle();
        program.hang_up();
        const int status = program.wait_exit();
        ASSERT_NE(status, -1) << "still waiting for a key";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGHUP) << status;
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "noname.sav.ttt"));
    std::filesystem::remove_all(dir);
}

TEST(TerminfoTerminal, ASmallTerminalShowsANoticeUntilItIsLargeEnough) {
    START_PROBE(probe, "xterm-256color");
    probe.output.clear();
    probe.resize(20, 60);
    EXPECT_TRUE(probe.wait_output("Quorvanteria needs a terminal of at least 80x25."))
        << printable(probe.output);
    EXPECT_EQ(probe.output.find("Item 1"), std::string::npos);

    probe.send("a");  // nobody can see the screen: the key is dropped
    EXPECT_EQ(probe.next_line(300ms), "");

    probe.output.clear();
    probe.resize(25, 80);
    EXPECT_TRUE(probe.wait_output("Item 1")) << "redrawn from the buffer";
    probe.send("z");
    EXPECT_EQ(probe.next_line(), "122");
}

std::filesystem::path temporary_directory() {
    std::string name = (std::filesystem::temp_directory_path() / "qvpty.XXXXXX").string();
    return mkdtemp(name.data()) ? name : "";
}

// A terminal that cannot place the cursor is refused as plainly as output that is no terminal:
// one line naming it, not a screen's escape sequences run together on a line.
TEST(TerminfoTerminal, ATerminalThatCannotPlaceTheCursorIsRefused) {
    std::filesystem::path terminfo = temporary_directory();
    {
        std::ofstream entry(terminfo / "glass.src");
        entry << "qv-glass|a glass terminal without cursor addressing,\n"
                 "\tam, cols#80, lines#25, bel=^G, cr=\\r, cud1=\\n, ind=\\n,\n";
    }
    std::string tic = "tic -o " + terminfo.string() + " " + (terminfo / "glass.src").string();
    ASSERT_EQ(std::system(tic.c_str()), 0) << tic;

    for (const char* term : {"dumb", "qv-glass"}) {
        Probe program(Launch{term, false, QV_PROGRAM, {}, terminfo.string()});
        ASSERT_TRUE(program.started());
        int status = program.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << term << ": " << status;
        EXPECT_EQ(WEXITSTATUS(status), 1) << term;
        EXPECT_EQ(program.output, std::string("quorvanteria: Quorvanteria cannot run on a terminal "
                                              "of type ") +
                                      term + ": it cannot place the cursor.\r\n")
            << term;
    }
    std::filesystem::remove_all(terminfo);

    std::string plain = std::string(QV_PROGRAM) + " </dev/null 2>&1";
    FILE* out = popen(plain.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[200] = {};
    std::string said = std::fgets(line, sizeof line, out) ? line : "";
    EXPECT_EQ(WEXITSTATUS(pclose(out)), 1);
    EXPECT_EQ(said, "quorvanteria: Quorvanteria must run in a terminal.\n");
}

// A working directory with the settings file and a project "big" of 1499 tasks saved in it.
std::filesystem::path full_project_directory() {
    std::filesystem::path dir = temporary_directory();
    std::filesystem::copy_file(QV_SETTINGS_FILE, dir / "xxxx0001");
    std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    test::open_project(test::sample_outline(MAXTASKS - 1));
    set_text(p.fname, "big");
    int saved = save_project();
    freetasks();
    std::filesystem::current_path(here);
    EXPECT_EQ(saved, 0);
    return dir;
}

// The program recalls "big" and opens its WBS screen; the output so far is cleared.
void open_wbs_screen(Probe& program) {
    auto step = [&program](const char* keys, const char* shows) {
        program.send(keys);
        EXPECT_TRUE(program.wait_output(shows)) << printable(program.output);
        program.settle(150ms);
        program.output.clear();
    };
    ASSERT_TRUE(program.wait_output("Any Key to Continue"));
    step("x", "Plan a project.");
    step("F", "Save current project to disk.");
    step("R", "Enter the project name.");
    step("big\r", "Save");
    step("q", "Plan a project.");
    step("P", "Enter a project work breakdown structure.");
    step("W", "Maximum tasks: 1499");
}

// The program on a full project, as the terminal sees it: the bytes of a cursor step, a page
// down, a view change and a form opening, each no more than the curses backend sent for the
// same key when the backend changed (measured with this test).
TEST(TerminfoTerminal, BytesPerKeyOnAFullProject) {
    std::filesystem::path dir = full_project_directory();
    Probe program(Launch{"xterm-256color", false, QV_PROGRAM, dir.string()});
    ASSERT_TRUE(program.started());
    open_wbs_screen(program);

    struct Case {
        const char* key;
        const char* keys;
        size_t limit;        // what the curses backend sent
        const char* before;  // keys that lead to it, not counted
        const char* shows;   // text the change brings
    } cases[] = {
        {"Down", "\x1bOB", 90, "", " Task 1"},
        {"PgDn", "\x1b[6~", 2453, "", "Task 17"},
        {"View Decrease", "D", 3110, "V", "Task 33"},
        {"Modify (the task form opens)", "M", 1357, "q", "Update WBS - Task"},
    };
    for (const Case& c : cases) {
        if (*c.before) {
            program.send(c.before);
            program.settle(150ms);
        }
        program.output.clear();
        program.send(c.keys);
        program.settle(250ms);
        size_t bytes = program.output.size();
        RecordProperty(c.key, static_cast<int>(bytes));
        EXPECT_GT(bytes, 0u) << c.key;
        EXPECT_LE(bytes, c.limit) << c.key << ": " << printable(program.output);
        EXPECT_NE(program.output.find(c.shows), std::string::npos)
            << c.key << ": " << printable(program.output);
    }
    std::filesystem::remove_all(dir);
}

// Keys that reach the program together act one after another, and only the screen after the
// last is drawn: five steps of the bar cost the bytes of one move, not five, and the task form
// then opens on the fifth task.
TEST(TerminfoTerminal, KeysTypedAheadActInOrderAndAreDrawnAsOneFrame) {
    std::filesystem::path dir = full_project_directory();
    Probe program(Launch{"xterm-256color", false, QV_PROGRAM, dir.string()});
    ASSERT_TRUE(program.started());
    open_wbs_screen(program);
    program.send("\x1bOB");
    program.settle(150ms);
    const size_t one_step = program.output.size();
    ASSERT_GT(one_step, 0u);
    program.send("\x1bOA");
    program.settle(150ms);
    program.output.clear();

    program.send("\x1bOB\x1bOB\x1bOB\x1bOB\x1bOB");
    program.settle(250ms);
    EXPECT_GT(program.output.size(), 0u);
    EXPECT_LT(program.output.size(), 2 * one_step) << printable(program.output);
    program.output.clear();
    program.send("M");
    EXPECT_TRUE(program.wait_output("Update WBS - Task")) << printable(program.output);
    const size_t name = program.output.find("Task Name: ");
    ASSERT_NE(name, std::string::npos) << printable(program.output);
    const size_t task = program.output.find("Task ", name + 1);
    ASSERT_NE(task, std::string::npos) << printable(program.output);
    EXPECT_EQ(program.output.substr(task, 7), "Task 5\x1b") << printable(program.output);
    std::filesystem::remove_all(dir);
}

// The wait for a key sleeps in read(): SIGTERM and SIGHUP end it at once, and the program
// ends as the signal means with the terminal given back.
TEST(TerminfoTerminal, TheEndingSignalsEndTheWaitForAKey) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        START_PROBE(probe, "xterm-256color");
        probe.send("a");
        ASSERT_EQ(probe.next_line(), "97");
        probe.settle(100ms);
        probe.output.clear();
        probe.send_signal(sig);
        const int status = probe.wait_exit(2s);
        ASSERT_NE(status, -1) << "still waiting for a key";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_NE(probe.output.find("\x1b[?1049l"), std::string::npos) << printable(probe.output);
    }
}

}  // namespace
}  // namespace qv
