// The frame builder and the codes it works from: a cell diff against the last frame sent, the
// cursor moved by the shortest sequence, attributes changed only where they differ.
#include "screen/frame.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cp437.h"
#include "screen/terminfo.h"

namespace qv {

namespace {

constexpr int ROW_BYTES = COLS * 2;

// The colour capabilities of the ANSI order (setaf, setab) or, on older terminals, of the PC
// order (setf, setb).
struct colour_caps {
    const char *fg, *bg;
    bool pc_order;
};

colour_caps colour_caps_of(const TerminalDescription& term) {
    if (term.str("setaf") && term.str("setab")) return {"setaf", "setab", false};
    return {"setf", "setb", true};
}

// Terminal colour numbers (ANSI order, +8 bright) in the order setf and setb count them.
int in_order(int colour, bool pc_order) {
    static constexpr int pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return pc_order ? pc[colour & 7] + (colour & 8) : colour;
}

// The capabilities an attribute's codes are made of, kept as strings so that the codes can be
// made once the description is gone.
struct attr_caps {
    ColourScheme scheme = ColourScheme::Mono;
    std::string sgr;                     // as the description holds it; "" when it lacks it
    std::string sgr0, bold, blink, rev;  // without padding
    std::string fg, bg;                  // the colour capabilities; "" when it lacks them
    bool pc_order = false;
};

attr_caps attr_caps_of(const TerminalDescription& term, ColourScheme scheme) {
    attr_caps a;
    a.scheme = scheme;
    if (const char* sgr = term.str("sgr")) a.sgr = sgr;
    a.sgr0 = term.plain("sgr0");
    a.bold = term.plain("bold");
    a.blink = term.plain("blink");
    a.rev = term.plain("rev");
    const colour_caps colours = colour_caps_of(term);
    if (const char* fg = term.str(colours.fg)) a.fg = fg;
    if (const char* bg = term.str(colours.bg)) a.bg = bg;
    a.pc_order = colours.pc_order;
    return a;
}

std::string style_codes(const attr_caps& caps, const cell_look& look) {
    if (!caps.sgr.empty())
        return with_parameters(caps.sgr.c_str(), 0, 0, look.reverse, look.blink, 0, look.bold, 0, 0, 0);
    std::string s = caps.sgr0;
    if (look.bold) s += caps.bold;
    if (look.blink) s += caps.blink;
    if (look.reverse) s += caps.rev;
    return s;
}

std::string colour_code(const std::string& cap, int colour, bool pc_order) {
    return cap.empty() ? "" : with_parameters(cap.c_str(), in_order(colour, pc_order));
}

attr_codes attr_codes_of(const attr_caps& caps, uint8_t attr) {
    const cell_look look = look_of(caps.scheme, attr);
    attr_codes a;
    a.style = static_cast<uint8_t>(look.bold | look.blink << 1 | look.reverse << 2);
    a.full = style_codes(caps, look);
    if (caps.scheme != ColourScheme::Mono) {
        const pair_colours c = colours_of_pair(caps.scheme, look.pair);
        a.fg_colour = c.fg;
        a.bg_colour = c.bg;
        a.fg = colour_code(caps.fg, c.fg, caps.pc_order);
        a.bg = colour_code(caps.bg, c.bg, caps.pc_order);
        a.full += a.fg + a.bg;
    }
    return a;
}

// Index 0 of CursorShape is Hidden, 1 Underline, 2 Block; the shape in force is one more.
void shape_codes(const TerminalDescription& term, std::string (&shapes)[4][3]) {
    const std::string hide = term.plain("civis"), normal = term.plain("cnorm");
    const std::string very = term.str("cvvis") ? term.plain("cvvis") : normal;
    const bool styled = term.str("Ss") != nullptr;
    const std::string underline = styled ? term.with("Ss", 3) : normal;
    const std::string block = styled ? term.with("Ss", 1) : very;
    for (int from = 0; from < 4; ++from) {
        // With a cursor-style capability the cursor is first made visible, then shaped.
        const bool was_hidden = from <= 1;
        const std::string show = styled && was_hidden ? normal : "";
        shapes[from][0] = hide;
        shapes[from][1] = show + underline;
        shapes[from][2] = show + block;
    }
}

// A capability of text and decimal parameters only ("\x1b[%i%p1%d;%p2%dH", the cursor address of
// xterm, tmux and the Linux console): its codes are made here, where tiparm() would take some
// thousand instructions to interpret the string for each. Any other capability goes to tiparm().
class plain_parameters {
public:
    static std::optional<plain_parameters> of(std::string_view s) {
        plain_parameters p;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') return std::nullopt;  // padding
            if (s[i] != '%') {
                p.parts.back().text += s[i];
                continue;
            }
            const std::string_view rest = s.substr(i);
            if (rest.starts_with("%%")) {
                p.parts.back().text += '%';
                ++i;
            } else if (rest.starts_with("%i") && !p.increment && p.parts.size() == 1) {
                p.increment = true;
                ++i;
            } else if (rest.starts_with("%p1%d") || rest.starts_with("%p2%d")) {
                p.parts.push_back({rest[2] - '0', {}});
                i += 4;
            } else {
                return std::nullopt;
            }
        }
        return p;
    }
    std::string with(int p1, int p2) const {
        const int by = increment ? 1 : 0;
        std::string out = parts.front().text;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            out += std::to_string((parts[i].parameter == 1 ? p1 : p2) + by);
            out += parts[i].text;
        }
        return out;
    }

private:
    struct part {
        int parameter;     // 1 or 2: the decimal before the text; 0 for the first part
        std::string text;
    };
    std::vector<part> parts{{0, {}}};
    bool increment = false;  // %i, before any parameter: the two count from 1
};

// The sequences of a capability by index, made on first use: with the index as its one parameter,
// or (width above 0) with the row and column of the index in rows of that width. The
// capability's string is kept, since the description is gone by the time they are made.
lazy_codes on_demand(const TerminalDescription& term, const char* cap, int count, int width) {
    const char* s = term.str(cap);
    if (!s) return {};
    if (std::optional<plain_parameters> plain = plain_parameters::of(s))
        return lazy_codes(count, [plain = *plain, width](int i) {
            return width > 0 ? plain.with(i / width, i % width) : plain.with(i, 0);
        });
    return lazy_codes(count, [s = std::string(s), width](int i) {
        return width > 0 ? with_parameters(s.c_str(), i / width, i % width)
                         : with_parameters(s.c_str(), i);
    });
}

// Rows top to bottom of the last frame that move one line together: up (row top goes, bottom
// comes new) or down (bottom goes, top comes new).
struct line_move {
    int top, bottom;
    bool up;
};

bool same_row(const uint8_t* cells, int r, const frame_state& st, int old) {
    return !(st.unknown_rows >> old & 1) &&
           std::memcmp(cells + r * ROW_BYTES, st.cells + old * ROW_BYTES, ROW_BYTES) == 0;
}

// The run of rows that shows the rows one line below (up) or above (down) as the last frame
// had them, with the most rows that have changed; none when fewer than two would be saved.
std::optional<line_move> find_line_move(const frame_codes& k, const frame_state& st,
                                        const uint8_t* cells) {
    if (!st.known || k.delete_line.empty() || k.insert_line.empty()) return std::nullopt;
    std::optional<line_move> best;
    int best_changed = 1;
    for (int dir : {1, -1}) {
        int start = -1, changed = 0;
        for (int r = 0; r <= ROWS; ++r) {
            const int old = r + dir;
            const bool moved = r < ROWS && old >= 0 && old < ROWS && same_row(cells, r, st, old);
            if (moved) {
                if (start < 0) start = r, changed = 0;
                changed += !same_row(cells, r, st, r);
                continue;
            }
            if (start >= 0 && changed > best_changed) {
                best_changed = changed;
                best = dir > 0 ? line_move{start, r, true} : line_move{start - 1, r - 1, false};
            }
            start = -1;
        }
    }
    return best;
}

// One frame under construction.
class builder {
public:
    builder(const frame_codes& k, frame_state& st, const uint8_t* cells, std::string& out)
        : k(k), st(st), cells(cells), out(out) {}

    void move_lines(const line_move& m);
    void rows();
    void move(int r, int c);

private:
    int attr_at(int r, int c) const { return cells[(r * COLS + c) * 2 + 1]; }
    bool blank_at(int r, int c) const {
        const uint8_t ch = cells[(r * COLS + c) * 2];
        return ch == ' ' || ch == 0;
    }
    bool changed(int r, int c) const {
        const int off = (r * COLS + c) * 2;
        return whole_row || cells[off] != st.cells[off] || cells[off + 1] != st.cells[off + 1];
    }
    // The first changed cell of the row from c on, last + 1 when none is.
    int next_changed(int r, int c, int last) const {
        if (whole_row) return c;
        const uint8_t* now = cells + r * ROW_BYTES;
        const uint8_t* was = st.cells + r * ROW_BYTES;
        while (c <= last && now[2 * c] == was[2 * c] && now[2 * c + 1] == was[2 * c + 1]) ++c;
        return c;
    }
    void row(int r);

    std::size_t transition_cost(int from, int to) const;
    void set_attr(int a);
    std::size_t move_cost(int r, int c) const;
    const std::string& move_codes(int r, int c) const;
    std::size_t resend_cost(int r, int to, std::size_t limit) const;
    void put(int r, int c);
    int erased(int r, int c, int last);

    const frame_codes& k;
    frame_state& st;
    const uint8_t* cells;
    std::string& out;
    bool whole_row = false;  // the row being drawn is unknown: every cell of it is sent
};

std::size_t builder::transition_cost(int from, int to) const {
    if (from == to) return 0;
    const attr_codes& t = k.attrs[static_cast<std::size_t>(to)];
    if (from < 0) return t.full.size();
    const attr_codes& f = k.attrs[static_cast<std::size_t>(from)];
    if (f.style != t.style) return t.full.size();
    return (f.fg_colour != t.fg_colour ? t.fg.size() : 0) +
           (f.bg_colour != t.bg_colour ? t.bg.size() : 0);
}

void builder::set_attr(int a) {
    if (st.attr == a) return;
    const attr_codes& t = k.attrs[static_cast<std::size_t>(a)];
    if (st.attr < 0 || k.attrs[static_cast<std::size_t>(st.attr)].style != t.style) {
        out += t.full;
    } else {
        const attr_codes& f = k.attrs[static_cast<std::size_t>(st.attr)];
        if (f.fg_colour != t.fg_colour) out += t.fg;
        if (f.bg_colour != t.bg_colour) out += t.bg;
    }
    st.attr = a;
}

const std::string& builder::move_codes(int r, int c) const {
    const std::string* best = &k.cup[static_cast<std::size_t>(r * COLS + c)];
    if (st.row == r && st.col >= 0) {
        if (c == 0 && !k.cr.empty() && k.cr.size() < best->size()) best = &k.cr;
        if (!k.hpa.empty() && k.hpa[static_cast<std::size_t>(c)].size() < best->size())
            best = &k.hpa[static_cast<std::size_t>(c)];
    }
    return *best;
}

std::size_t builder::move_cost(int r, int c) const {
    return st.row == r && st.col == c ? 0 : move_codes(r, c).size();
}

void builder::move(int r, int c) {
    if (st.row == r && st.col == c) return;
    out += move_codes(r, c);
    st.row = r;
    st.col = c;
}

// The bytes that sending the cells from the cursor up to column `to` again would take, counted
// only up to limit.
std::size_t builder::resend_cost(int r, int to, std::size_t limit) const {
    std::size_t cost = 0;
    int attr = st.attr;
    for (int c = st.col; c < to && cost <= limit; ++c) {
        cost += transition_cost(attr, attr_at(r, c)) + k.glyphs[cells[(r * COLS + c) * 2]].size();
        attr = attr_at(r, c);
    }
    return cost;
}

// After the last column the terminal's margin decides where the cursor is.
void builder::put(int r, int c) {
    set_attr(attr_at(r, c));
    const std::string& glyph = k.glyphs[cells[(r * COLS + c) * 2]];
    if (glyph.size() == 1)
        out.push_back(glyph[0]);
    else
        out += glyph;
    st.col = c + 1;
    if (st.col == COLS) st.row = st.col = -1;
}

// A run of blanks in one plain attribute from the cursor's cell, up to the last changed one, is
// erased when that takes fewer bytes than writing it; returns the cells erased. The cursor stays,
// so a changed cell right after the run costs a move.
int builder::erased(int r, int c, int last) {
    const int a = attr_at(r, c);
    if (k.ech.empty() || k.attrs[static_cast<std::size_t>(a)].style != 0) return 0;
    int end = c;
    for (int e = c; e <= last && blank_at(r, e) && attr_at(r, e) == a; ++e)
        if (changed(r, e)) end = e + 1;
    const int n = end - c;
    if (n < 2) return 0;
    const std::size_t after = end <= last && changed(r, end) ? move_codes(r, end).size() : 0;
    if (k.ech[static_cast<std::size_t>(n)].size() + after >= static_cast<std::size_t>(n)) return 0;
    set_attr(a);
    out += k.ech[static_cast<std::size_t>(n)];
    return n;
}

// Deleting a line where the run starts and inserting one where it ends (or the other way round)
// moves the rows between and leaves those below the run where they were.
void builder::move_lines(const line_move& m) {
    const int gone = m.up ? m.top : m.bottom, fresh = m.up ? m.bottom : m.top;
    move(gone, 0);
    out += k.delete_line;
    st.row = st.col = -1;
    move(fresh, 0);
    out += k.insert_line;
    st.row = st.col = -1;
    uint8_t* first = st.cells + m.top * ROW_BYTES;
    const size_t length = static_cast<size_t>(m.bottom - m.top) * ROW_BYTES;
    if (m.up)
        std::memmove(first, first + ROW_BYTES, length);
    else
        std::memmove(first + ROW_BYTES, first, length);
    st.unknown_rows |= 1u << fresh;
}

void builder::rows() {
    for (int r = 0; r < ROWS; ++r) row(r);
}

void builder::row(int r) {
    const int off = r * ROW_BYTES;
    if (st.known && !(st.unknown_rows >> r & 1) &&
        std::memcmp(cells + off, st.cells + off, ROW_BYTES) == 0)
        return;
    const int last = r == ROWS - 1 && !k.last_cell ? COLS - 2 : COLS - 1;
    whole_row = !st.known || (st.unknown_rows >> r & 1);
    for (int c = next_changed(r, 0, last); c <= last; c = next_changed(r, c, last)) {
        // The cells between the cursor and c are sent again when that is shorter than a move.
        if (st.row == r && st.col >= 0 && st.col < c) {
            const std::size_t jump = move_cost(r, c);
            if (resend_cost(r, c, jump) <= jump)
                while (st.col >= 0 && st.col < c) put(r, st.col);
        }
        move(r, c);
        if (int n = erased(r, c, last)) {
            c += n;
            continue;
        }
        put(r, c);
        ++c;
    }
}

// The rows of a frame. When lines have moved, every way is built and the shortest sent: without
// moving lines, with the run moved, and with the run and the row after it moved (a cursor bar
// that stays on the window's last row leaves that row different in a few cells only).
void draw_rows(const frame_codes& codes, frame_state& state, const uint8_t* cells,
               std::string& out) {
    const std::optional<line_move> run = find_line_move(codes, state, cells);
    if (!run) {
        builder(codes, state, cells, out).rows();
        return;
    }
    frame_state best_state = state;
    std::string best;
    builder(codes, best_state, cells, best).rows();
    line_move wider = *run;
    const bool widens = run->up ? ++wider.bottom < ROWS : --wider.top >= 0;
    const line_move ways[] = {*run, wider};
    for (int i = 0; i < (widens ? 2 : 1); ++i) {
        frame_state tried = state;
        std::string way;
        builder b(codes, tried, cells, way);
        b.move_lines(ways[i]);
        b.rows();
        if (way.size() < best.size()) {
            best = std::move(way);
            best_state = tried;
        }
    }
    state = best_state;
    out += best;
}

}  // namespace

frame_codes make_frame_codes(const TerminalDescription& term, ColourScheme scheme) {
    frame_codes k;
    k.cup = on_demand(term, "cup", ROWS * COLS, COLS);
    k.hpa = on_demand(term, "hpa", COLS, 0);
    k.cr = term.plain("cr");
    if (term.flag("bce")) k.ech = on_demand(term, "ech", COLS + 1, 0);
    k.clear = term.plain("sgr0") + term.plain("clear");
    if (term.str("dl1") && term.str("il1")) {
        k.delete_line = term.plain("dl1");
        k.insert_line = term.plain("il1");
    }
    k.attrs = lazy_table<attr_codes>(256, [caps = attr_caps_of(term, scheme)](int a) {
        return attr_codes_of(caps, static_cast<uint8_t>(a));
    });
    for (int a = 0; a < 256; ++a)
        append_utf8(k.glyphs[static_cast<std::size_t>(a)], cp437_to_unicode(static_cast<uint8_t>(a)));
    shape_codes(term, k.shapes);
    k.last_cell = !term.flag("am") || term.flag("xenl");
    return k;
}

void build_frame(const frame_codes& codes, frame_state& state, const uint8_t* cells, int row,
                 int col, CursorShape shape, std::string& out) {
    const int wanted = 1 + static_cast<int>(shape);
    const std::string& shape_change = codes.shapes[state.shape][static_cast<int>(shape)];
    const bool reshape = state.shape != wanted;
    // A cursor that is to vanish goes before the cells are drawn, so it never runs across them.
    if (reshape && shape == CursorShape::Hidden) out += shape_change;
    if (!state.known) {
        out += codes.clear;
        state.attr = -1;
        state.row = state.col = 0;
    }
    draw_rows(codes, state, cells, out);
    builder(codes, state, cells, out).move(row, col);
    if (reshape && shape != CursorShape::Hidden) out += shape_change;
    state.shape = wanted;
    std::memcpy(state.cells, cells, VIDEO_BYTES);
    state.known = true;
    state.unknown_rows = 0;
}

}  // namespace qv
