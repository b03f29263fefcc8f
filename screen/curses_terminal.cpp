// The ncursesw backend: changed rows only, PC colours, glyphs, keys, and the terminal given back.
#include "screen/curses_terminal.h"

#include <langinfo.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "screen/cell_style.h"
#include "screen/cp437.h"
#include "screen/keydecode.h"
#include "screen/keys.h"
#include "screen/video.h"

// curses names such as clear, box, move and erase would clash with the screen primitives.
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace qv {

namespace {

// ---- Giving the terminal back from a signal handler: only precomputed bytes and termios.

SCREEN* current_screen = nullptr;
volatile sig_atomic_t terminal_open = 0;
char reset_bytes[512];
size_t reset_length = 0;
termios shell_modes;
bool have_shell_modes = false;

constexpr int handled_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT,
                                   SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int signal_count = sizeof handled_signals / sizeof handled_signals[0];
struct sigaction previous[signal_count];
bool installed[signal_count];

bool is_fault(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL; }

void give_back_now() {
    if (!terminal_open) return;
    terminal_open = 0;
    size_t done = 0;
    while (done < reset_length) {
        ssize_t n = write(STDOUT_FILENO, reset_bytes + done, reset_length - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (have_shell_modes) tcsetattr(STDIN_FILENO, TCSANOW, &shell_modes);
}

void on_signal(int sig, siginfo_t* info, void*) {
    give_back_now();
    for (int i = 0; i < signal_count; ++i)
        if (handled_signals[i] == sig) sigaction(sig, &previous[i], nullptr);
    // A real fault happens again on return, now under the previous handler; anything else is
    // raised again so that the program ends the way the signal means.
    if (!(is_fault(sig) && info->si_code > 0)) raise(sig);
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
}

void remove_signal_handlers() {
    for (int i = 0; i < signal_count; ++i)
        if (installed[i]) sigaction(handled_signals[i], &previous[i], nullptr);
}

// A capability's string, nullptr when the terminal lacks it.
const char* cap_string(const char* name) {
    char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// Appends a capability to the reset bytes, without its padding delays ($<5>).
void add_reset(const char* cap) {
    const char* s = cap_string(cap);
    for (; s && *s && reset_length + 1 < sizeof reset_bytes; ++s) {
        if (s[0] == '$' && s[1] == '<' && std::strchr(s, '>')) {
            s = std::strchr(s, '>');
            continue;
        }
        reset_bytes[reset_length++] = *s;
    }
}

void prepare_reset_bytes(bool cursor_style) {
    reset_length = 0;
    add_reset("sgr0");
    add_reset("op");
    if (cursor_style) add_reset("Se");
    add_reset("cnorm");
    add_reset("rmkx");
    add_reset("rmcup");
}

// ---- Locale and terminal type.

bool utf8_codeset() {
    const char* set = nl_langinfo(CODESET);
    return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

// Only the character type: numbers and dates keep the C formats of the reports.
bool use_utf8_locale() {
    if (std::setlocale(LC_CTYPE, "") && utf8_codeset()) return true;
    return std::setlocale(LC_CTYPE, "C.UTF-8") && utf8_codeset();
}

SCREEN* open_screen() {
    SCREEN* scr = newterm(nullptr, stdout, stdin);
    if (!scr) scr = newterm("xterm-256color", stdout, stdin);
    return scr;
}

class CursesKeys : public KeySource {
public:
    const char* capability(const char* cap) override { return cap_string(cap); }
    int defined(const char* seq) override { return key_defined(seq); }
    void define(const char* seq, int code) override { define_key(seq, code); }
};

ColourScheme start_colours() {
    if (!has_colors() || start_color() == ERR) return ColourScheme::Mono;
    ColourScheme scheme = colour_scheme(COLORS, COLOR_PAIRS);
    for (int pair = 1; pair < pair_count(scheme); ++pair) {
        pair_colours c = colours_of_pair(scheme, pair);
        init_pair(static_cast<short>(pair), static_cast<short>(c.fg), static_cast<short>(c.bg));
    }
    return scheme;
}

// ---- The terminal.

constexpr int ROW_BYTES = COLS * 2;
constexpr const char* too_small_notice = "Quorvanteria needs a terminal of at least 80x25.";

class CursesTerminal : public Terminal {
public:
    CursesTerminal(ColourScheme scheme, KeyMap keys, const char* cursor_style)
        : scheme(scheme), keys(std::move(keys)), cursor_style(cursor_style) {
        check_size();
    }
    ~CursesTerminal() override;

    void show(const uint8_t* cells, int row, int col, CursorShape shape) override;
    int key() override;
    bool key_waiting() override;
    bool colour() const override { return scheme != ColourScheme::Mono; }

private:
    void paint();  // the rows of last that differ from what the terminal shows, and the cursor
    void draw_row(int r);
    void apply_cursor();
    void check_size();
    void on_resize();
    std::optional<int> read_key(bool wait, bool& got);

    ColourScheme scheme;
    KeyMap keys;
    const char* cursor_style;        // the terminal's own cursor-shape capability, if any
    uint8_t last[VIDEO_BYTES] = {};  // the buffer as last given to show
    uint8_t drawn[VIDEO_BYTES] = {}; // what the terminal shows
    bool redraw_all = true;
    bool small = false;
    int cursor_row = 0, cursor_col = 0;
    CursorShape shape = CursorShape::Underline;
    std::optional<CursorShape> shown_shape;
    std::optional<int> pending;  // a key read by the type-ahead test
};

void CursesTerminal::draw_row(int r) {
    cchar_t line[COLS];
    const uint8_t* cell = last + r * ROW_BYTES;
    for (int c = 0; c < COLS; ++c, cell += 2) {
        wchar_t glyph[2] = {static_cast<wchar_t>(cp437_to_unicode(cell[0])), 0};
        cell_look look = look_of(scheme, cell[1]);
        attr_t attrs = (look.bold ? A_BOLD : 0) | (look.blink ? A_BLINK : 0) |
                       (look.reverse ? A_REVERSE : 0);
        setcchar(&line[c], glyph, attrs, static_cast<short>(look.pair), nullptr);
    }
    // A whole row written at once never moves the cursor, so the bottom-right cell is safe.
    mvwadd_wchnstr(stdscr, r, 0, line, COLS);
    std::memcpy(drawn + r * ROW_BYTES, last + r * ROW_BYTES, ROW_BYTES);
}

// Visibility goes through curses; the shape capability is sent after the refresh, since putp
// writes through stdio and would otherwise overtake the screen's bytes.
void CursesTerminal::apply_cursor() {
    wmove(stdscr, cursor_row, cursor_col);
    if (shape == shown_shape) {
        wrefresh(stdscr);
        return;
    }
    bool block = shape == CursorShape::Block;
    if (shape == CursorShape::Hidden)
        curs_set(0);
    else if (cursor_style || !block || curs_set(2) == ERR)
        curs_set(1);
    wrefresh(stdscr);
    if (cursor_style && shape != CursorShape::Hidden) {
        putp(tiparm(cursor_style, block ? 1 : 3));
        std::fflush(stdout);
    }
    shown_shape = shape;
}

void CursesTerminal::show(const uint8_t* cells, int row, int col, CursorShape s) {
    if (!terminal_open) return;
    std::memcpy(last, cells, VIDEO_BYTES);
    cursor_row = row < 0 ? 0 : row >= ROWS ? ROWS - 1 : row;
    cursor_col = col < 0 ? 0 : col >= COLS ? COLS - 1 : col;
    shape = s;
    paint();
}

void CursesTerminal::paint() {
    if (small) return;
    for (int r = 0; r < ROWS; ++r)
        if (redraw_all || std::memcmp(last + r * ROW_BYTES, drawn + r * ROW_BYTES, ROW_BYTES) != 0)
            draw_row(r);
    redraw_all = false;
    apply_cursor();
}

void CursesTerminal::check_size() {
    small = LINES < ROWS || ::COLS < COLS;
    if (!small) return;
    werase(stdscr);
    mvwaddnstr(stdscr, 0, 0, too_small_notice, ::COLS);
    curs_set(0);
    shown_shape.reset();
    wrefresh(stdscr);
}

void CursesTerminal::on_resize() {
    check_size();
    if (small) return;
    werase(stdscr);
    clearok(curscr, TRUE);
    redraw_all = true;
    paint();
}

// One key from the terminal; got tells whether anything was read at all. Keys are dropped while
// the terminal is too small to show the screen.
std::optional<int> CursesTerminal::read_key(bool wait, bool& got) {
    wtimeout(stdscr, wait ? -1 : 0);
    wint_t ch = 0;
    int kind = wget_wch(stdscr, &ch);
    got = kind != ERR;
    if (!got) return std::nullopt;
    if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
        on_resize();
        return std::nullopt;
    }
    if (small) return std::nullopt;
    int code = kind == KEY_CODE_YES ? keys.find(static_cast<int>(ch)) : char_key(ch);
    if (code == 0) return std::nullopt;
    return code;
}

// Once the terminal is given back nobody can type: Esc abandons whatever still asks.
int CursesTerminal::key() {
    while (terminal_open) {
        if (pending) {
            int k = *pending;
            pending.reset();
            return k;
        }
        bool got = false;
        pending = read_key(true, got);
        // A wait that reads nothing is the end of the input: the terminal has hung up without a
        // SIGHUP (one ignored under nohup). Nobody can answer any more, so end as a hang-up does
        // rather than wait on a dead terminal for ever.
        if (!got) {
            restore_terminal();
            std::exit(128 + SIGHUP);
        }
    }
    return K_ESC;
}

bool CursesTerminal::key_waiting() {
    bool got = terminal_open;
    while (!pending && got) pending = read_key(false, got);
    return pending.has_value();
}

CursesTerminal::~CursesTerminal() {
    restore_terminal();
    delscreen(current_screen);
    current_screen = nullptr;
}

}  // namespace

std::unique_ptr<Terminal> open_curses_terminal(std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return nullptr;
    };
    if (current_screen) return fail("The terminal is already open.");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return fail("Quorvanteria must run in a terminal.");
    if (!use_utf8_locale()) return fail("Quorvanteria needs a UTF-8 locale (C.UTF-8 is missing).");

    have_shell_modes = tcgetattr(STDIN_FILENO, &shell_modes) == 0;
    // Before newterm, so that curses keeps its own handlers off these signals.
    install_signal_handlers();
    current_screen = open_screen();
    if (!current_screen) {
        remove_signal_handlers();
        return fail("Quorvanteria cannot use this terminal (TERM is unknown).");
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    if (!std::getenv("ESCDELAY")) set_escdelay(25);

    ColourScheme scheme = start_colours();
    CursesKeys source;
    KeyMap keys = build_keymap(source);
    const char* cursor_style = cap_string("Ss");
    prepare_reset_bytes(cursor_style != nullptr);
    terminal_open = 1;
    static bool at_exit = false;
    if (!at_exit) at_exit = std::atexit(restore_terminal) == 0;
    return std::make_unique<CursesTerminal>(scheme, std::move(keys), cursor_style);
}

void restore_terminal() {
    if (!terminal_open) return;
    terminal_open = 0;
    const char* reset_style = cap_string("Se");
    endwin();
    if (reset_style && cap_string("Ss")) putp(reset_style);
    std::fflush(stdout);
    remove_signal_handlers();
}

}  // namespace qv
