// The terminfo backend: frames built from the cell diff and sent in one write, keys read with
// read() (and poll() only while a key's sequence is cut or a type-ahead test looks) and decoded
// by the key table, and the terminal given back on every way out.
#include "screen/terminfo_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "screen/cell_style.h"
#include "screen/frame.h"
#include "screen/keydecode.h"
#include "screen/keys.h"
#include "screen/terminfo.h"
#include "screen/video.h"

namespace qv {

namespace {

// ---- Giving the terminal back from a signal handler: only precomputed bytes and termios.

volatile sig_atomic_t terminal_open = 0;
char reset_bytes[512];
size_t reset_length = 0;
termios shell_modes;
bool have_shell_modes = false;

// A resize is noted by its handler and wakes a wait for a key through the pipe.
volatile sig_atomic_t resized = 0;
int wake_pipe[2] = {-1, -1};

// SIGTERM and SIGHUP are only noted by their handler, which wakes a wait for a key; the wait
// then ends the program through the ending action, outside the handler, where it may write
// files and allocate.
volatile sig_atomic_t ending_signal = 0;
void (*ending_action)(int sig) = nullptr;

bool is_ending(int sig) { return sig == SIGTERM || sig == SIGHUP; }

// A wait for a key blocks in read() alone, which these signals interrupt (their handlers are
// installed without SA_RESTART). One that comes after the wait has looked at their notes and
// before its read has begun would leave the read asleep until the next key; so while a wait is
// that close to its read, the handler makes the input non-blocking too and the read returns at
// once. The wait then puts the input back as it was.
volatile sig_atomic_t about_to_read = 0;
volatile sig_atomic_t made_nonblocking = 0;

void wake() {
    char b = 0;
    if (write(wake_pipe[1], &b, 1) < 0) {
        // The pipe is full: a wake-up is pending anyway.
    }
    if (!about_to_read || made_nonblocking) return;
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK) &&
        fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK) == 0)
        made_nonblocking = 1;
}

void make_blocking_again() {
    if (!made_nonblocking) return;
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags >= 0) fcntl(STDIN_FILENO, F_SETFL, flags & ~O_NONBLOCK);
    made_nonblocking = 0;
}

constexpr int handled_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT,
                                   SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int signal_count = sizeof handled_signals / sizeof handled_signals[0];
struct sigaction previous[signal_count];
bool installed[signal_count];
struct sigaction previous_winch;
bool winch_installed = false;

bool is_fault(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL; }

// Safe in a signal handler. Output that another program left non-blocking is waited for.
void write_all(const char* bytes, size_t length) {
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(STDOUT_FILENO, bytes + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd out{STDOUT_FILENO, POLLOUT, 0};
            if (poll(&out, 1, 1000) > 0) continue;
        }
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void give_back_now() {
    if (!terminal_open) return;
    terminal_open = 0;
    write_all(reset_bytes, reset_length);
    if (have_shell_modes) tcsetattr(STDIN_FILENO, TCSANOW, &shell_modes);
}

// A hang-up often comes twice (from the kernel as the terminal closes, and from the terminal's
// server), so a second ending signal is the same news and is dropped.
void on_signal(int sig, siginfo_t* info, void*) {
    if (is_ending(sig)) {
        int saved = errno;
        if (!ending_signal) ending_signal = sig;
        wake();
        errno = saved;
        return;
    }
    give_back_now();
    for (int i = 0; i < signal_count; ++i)
        if (handled_signals[i] == sig) sigaction(sig, &previous[i], nullptr);
    // A real fault happens again on return, now under the previous handler; anything else is
    // raised again so that the program ends the way the signal means.
    if (!(is_fault(sig) && info->si_code > 0)) raise(sig);
}

void on_resize_signal(int) {
    int saved = errno;
    resized = 1;
    wake();
    errno = saved;
}

void install_signal_handlers() {
    struct sigaction sa {};
    sa.sa_sigaction = on_signal;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < signal_count; ++i) {
        installed[i] = false;
        if (sigaction(handled_signals[i], nullptr, &previous[i]) != 0) continue;
        if (previous[i].sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup
        installed[i] = sigaction(handled_signals[i], &sa, nullptr) == 0;
    }
    struct sigaction winch {};
    winch.sa_handler = on_resize_signal;
    winch.sa_flags = 0;  // a resize ends the wait for a key: read() is not restarted
    sigemptyset(&winch.sa_mask);
    winch_installed = sigaction(SIGWINCH, &winch, &previous_winch) == 0;
}

void remove_signal_handlers() {
    for (int i = 0; i < signal_count; ++i)
        if (installed[i]) sigaction(handled_signals[i], &previous[i], nullptr);
    if (winch_installed) sigaction(SIGWINCH, &previous_winch, nullptr);
    winch_installed = false;
}

bool open_wake_pipe() {
    if (wake_pipe[0] >= 0) return true;
    if (pipe(wake_pipe) != 0) return false;
    for (int fd : wake_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    return true;
}

void drain_wake_pipe() {
    char buf[64];
    while (read(wake_pipe[0], buf, sizeof buf) > 0) {
    }
}

// Ends the program as the signal means, the terminal given back and the ending action run
// first. A signal ignored (SIGHUP under nohup) still ends it, with the status a shell gives.
// The ending signals are held back meanwhile: once the handlers are gone, the hang-up that
// the kernel sends after the end of the input must not end the program before its work is kept.
[[noreturn]] void end_by(int sig) {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGHUP);
    sigaddset(&ending, SIGTERM);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    restore_terminal();
    if (ending_action) ending_action(sig);
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    std::exit(128 + sig);
}

// ---- Locale, terminal type and modes.

bool utf8_codeset() {
    const char* set = nl_langinfo(CODESET);
    return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

// Only the character type: numbers and dates keep the C formats of the reports.
bool use_utf8_locale() {
    if (std::setlocale(LC_CTYPE, "") && utf8_codeset()) return true;
    return std::setlocale(LC_CTYPE, "C.UTF-8") && utf8_codeset();
}

// Keys arrive one byte at a time, unechoed and untranslated; Ctrl-C and Ctrl-S are keys too.
bool raw_modes() {
    termios t = shell_modes;
    t.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0;
}

ColourScheme scheme_of(const TerminalDescription& term) {
    const bool settable =
        (term.str("setaf") && term.str("setab")) || (term.str("setf") && term.str("setb"));
    return settable ? colour_scheme(term.num("colors"), term.num("pairs")) : ColourScheme::Mono;
}

// The bytes that give the terminal back: plain colours, the cursor on the bottom line as the
// shell expects it, the cursor visible in its own shape, keypad and screen as they were.
void prepare_reset_bytes(const TerminalDescription& term, int rows) {
    std::string s = term.plain("sgr0") + term.plain("op") + term.with("cup", rows - 1, 0) +
                    term.plain("el");
    if (term.str("Ss")) s += term.plain("Se");
    s += term.plain("cnorm") + term.plain("rmkx") + term.plain("rmcup");
    reset_length = std::min(s.size(), sizeof reset_bytes);
    std::memcpy(reset_bytes, s.data(), reset_length);
}

// The wait that tells a lone Esc from the start of a key's sequence, in milliseconds unless
// ESCDELAY says otherwise: long enough for a person to press Esc and then a digit for an F-key.
constexpr int DEFAULT_ESCAPE_DELAY = 200;
int escape_delay() {
    const char* env = std::getenv("ESCDELAY");
    if (!env || !*env) return DEFAULT_ESCAPE_DELAY;
    char* end = nullptr;
    long ms = std::strtol(env, &end, 10);
    return *end == '\0' && ms >= 0 && ms <= 10000 ? static_cast<int>(ms) : DEFAULT_ESCAPE_DELAY;
}

struct window_size {
    int rows = ROWS, cols = COLS;
};

window_size terminal_size() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {};
    return {ws.ws_row, ws.ws_col};
}

// ---- The terminal.

constexpr const char* too_small_notice = "Quorvanteria needs a terminal of at least 80x25.";

// not_ready: a read found nothing on an input that does not block.
enum class input { bytes, timeout, woken, not_ready, hung_up };

class TerminfoTerminal : public Terminal {
public:
    TerminfoTerminal(frame_codes codes, KeyTable keys, ColourScheme scheme)
        : codes(std::move(codes)), keys(std::move(keys)), scheme(scheme), delay(escape_delay()) {
        frame.reserve(16384);
        check_size();
    }
    ~TerminfoTerminal() override { restore_terminal(); }

    void show(const uint8_t* cells, int row, int col, CursorShape shape) override;
    int key() override;
    bool key_waiting() override;
    bool key_held() override;
    bool colour() const override { return scheme != ColourScheme::Mono; }

private:
    void paint();
    void send();
    void check_size();
    void on_resize();
    input read_now();
    input wait_input();
    input poll_input(int timeout_ms, bool wake);
    std::optional<int> take_key(bool complete);

    const frame_codes codes;
    const KeyTable keys;
    const ColourScheme scheme;
    const int delay;
    frame_state state;
    uint8_t last[VIDEO_BYTES] = {};  // the buffer as last given to show
    int cursor_row = 0, cursor_col = 0;
    CursorShape shape = CursorShape::Underline;
    bool small = false;
    std::string frame;                // the bytes of the frame being sent
    std::string typed;                // bytes read and not yet decoded
    std::optional<int> pending;       // a key read by the type-ahead test
};

void TerminfoTerminal::send() {
    write_all(frame.data(), frame.size());
    frame.clear();
}

void TerminfoTerminal::paint() {
    if (small) return;
    build_frame(codes, state, last, cursor_row, cursor_col, shape, frame);
    if (!frame.empty()) send();
}

void TerminfoTerminal::show(const uint8_t* cells, int row, int col, CursorShape s) {
    if (!terminal_open) return;
    std::memcpy(last, cells, VIDEO_BYTES);
    cursor_row = row < 0 ? 0 : row >= ROWS ? ROWS - 1 : row;
    cursor_col = col < 0 ? 0 : col >= COLS ? COLS - 1 : col;
    shape = s;
    if (resized) on_resize();
    paint();
}

void TerminfoTerminal::check_size() {
    window_size size = terminal_size();
    small = size.rows < ROWS || size.cols < COLS;
    if (!small) return;
    constexpr int hidden = static_cast<int>(CursorShape::Hidden);
    frame += codes.clear + codes.shapes[state.shape][hidden];
    frame.append(too_small_notice,
                 std::min(std::strlen(too_small_notice), static_cast<size_t>(size.cols)));
    send();
    state = frame_state{};
    state.shape = 1 + hidden;
}

// The whole screen again from the buffer, once the terminal is large enough.
void TerminfoTerminal::on_resize() {
    resized = 0;
    drain_wake_pipe();
    check_size();
    if (small) return;
    state.known = false;
    paint();
}

// Reads what the terminal has sent into typed.
input TerminfoTerminal::read_now() {
    char buf[4096];
    ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
    if (got > 0) {
        typed.append(buf, static_cast<size_t>(got));
        return input::bytes;
    }
    if (got < 0 && errno == EINTR) return input::woken;
    if (got < 0 && errno == EAGAIN) return input::not_ready;
    return input::hung_up;
}

// Waits for bytes without a time limit, in one read() that the ending signals and a resize
// interrupt. An input that another program left non-blocking is waited for by poll().
input TerminfoTerminal::wait_input() {
    about_to_read = 1;
    input got = ending_signal || resized ? input::woken : read_now();
    about_to_read = 0;
    const bool signalled = made_nonblocking;
    make_blocking_again();
    if (got != input::not_ready) return got;
    return signalled ? input::woken : poll_input(-1, true);
}

// Waits up to timeout_ms (-1: for ever) for bytes from the terminal and reads what has come.
// wake: a resize ends the wait.
input TerminfoTerminal::poll_input(int timeout_ms, bool wake) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    int n = poll(fds, wake ? 2 : 1, timeout_ms);
    if (n < 0) return errno == EINTR ? input::woken : input::hung_up;
    if (n == 0) return input::timeout;
    if (fds[0].revents == 0) return input::woken;
    return read_now();
}

// The next key in the bytes read. Keys are dropped while the terminal is too small to show the
// screen.
std::optional<int> TerminfoTerminal::take_key(bool complete) {
    while (!typed.empty()) {
        decoded_key k = decode_key(keys, typed, complete);
        if (k.used == 0) return std::nullopt;
        typed.erase(0, k.used);
        if (k.code != 0 && !small) return k.code;
    }
    return std::nullopt;
}

// Once the terminal is given back nobody can type: Esc abandons whatever still asks.
int TerminfoTerminal::key() {
    while (terminal_open) {
        if (ending_signal) end_by(ending_signal);
        if (pending) {
            int k = *pending;
            pending.reset();
            return k;
        }
        if (resized) on_resize();
        if (std::optional<int> k = take_key(false)) return *k;
        // A key's sequence that has begun is waited for only as long as the escape delay.
        input got = typed.empty() ? wait_input() : poll_input(delay, true);
        if (got == input::timeout) pending = take_key(true);
        // The end of the input is a hang-up without a SIGHUP (one ignored under nohup). Nobody
        // can answer any more, so end as a hang-up does rather than wait on a dead terminal.
        if (got == input::hung_up) end_by(SIGHUP);
    }
    return K_ESC;
}

// A sequence that has begun to arrive counts as a key waiting; so does the end of the program,
// so that a long redraw gives up and the wait for the key ends it.
bool TerminfoTerminal::key_waiting() {
    if (!terminal_open) return false;
    if (ending_signal) return true;
    for (;;) {
        if (pending) return true;
        pending = take_key(false);
        if (pending || !typed.empty()) return true;
        if (poll_input(0, false) != input::bytes) return false;
    }
}

bool TerminfoTerminal::key_held() {
    if (!terminal_open) return false;
    if (!pending) pending = take_key(false);
    return pending.has_value();
}

}  // namespace

std::unique_ptr<Terminal> open_terminal(std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    if (terminal_open) return fail("The terminal is already open.");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return fail("Quorvanteria must run in a terminal.");
    if (!use_utf8_locale()) return fail("Quorvanteria needs a UTF-8 locale (C.UTF-8 is missing).");

    // An unknown type is taken for the most common one; a known one that cannot place the
    // cursor would only print escape sequences in a line.
    const char* type = std::getenv("TERM");
    std::unique_ptr<TerminalDescription> term = TerminalDescription::load(type);
    const std::string type_name = term ? type : "xterm-256color";
    if (!term) term = TerminalDescription::load("xterm-256color");
    if (!term) return fail("Quorvanteria cannot use this terminal (TERM is unknown).");
    if (!term->str("cup") || term->flag("hc"))
        return fail("Quorvanteria cannot run on a terminal of type " + type_name +
                    ": it cannot place the cursor.");
    if (!open_wake_pipe()) return fail("Quorvanteria cannot watch the terminal's size.");

    const ColourScheme scheme = scheme_of(*term);
    frame_codes codes = make_frame_codes(*term, scheme);
    KeyTable keys = build_keytable([&term](const char* cap) { return term->str(cap); });
    prepare_reset_bytes(*term, terminal_size().rows);
    const std::string start = term->plain("smcup") + term->plain("smkx");
    term.reset();

    have_shell_modes = tcgetattr(STDIN_FILENO, &shell_modes) == 0;
    if (!have_shell_modes || !raw_modes()) return fail("Quorvanteria cannot set up the terminal.");
    install_signal_handlers();
    resized = 0;
    drain_wake_pipe();
    terminal_open = 1;
    write_all(start.data(), start.size());
    static bool at_exit = false;
    if (!at_exit) at_exit = std::atexit(restore_terminal) == 0;
    return std::make_unique<TerminfoTerminal>(std::move(codes), std::move(keys), scheme);
}

void restore_terminal() {
    if (!terminal_open) return;
    give_back_now();
    remove_signal_handlers();
}

void set_ending_action(void (*action)(int sig)) { ending_action = action; }

}  // namespace qv
