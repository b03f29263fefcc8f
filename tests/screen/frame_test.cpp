// The frame builder against codes that are plain tokens, and a model terminal that obeys them:
// whatever changes, the model must end up showing the buffer, and only the changes are sent.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "screen/frame.h"
#include "screen/terminfo.h"

namespace qv {
namespace {

// Tokens: <r,c> cursor to a cell, <c> to a column, <cr> to column 0, <Xn> erase n cells,
// <dl> <il> delete or insert the cursor's line, <clear>, {AA} attribute AA (hex), {fN} {bN}
// foreground or background colour N, <hide> <show> <ul> <block> for the cursor. A glyph is its
// letter for letters and digits, else \xx (hex). Bit 7 of an attribute is the style (blink), as
// in the PC attribute.
frame_codes token_codes(bool erase = true, bool last_cell = true, bool lines = true) {
    frame_codes k;
    if (lines) {
        k.delete_line = "<dl>";
        k.insert_line = "<il>";
    }
    k.cup = lazy_codes(ROWS * COLS, [](int i) {
        return "<" + std::to_string(i / COLS) + "," + std::to_string(i % COLS) + ">";
    });
    k.hpa = lazy_codes(COLS, [](int c) { return "<" + std::to_string(c) + ">"; });
    k.cr = "<cr>";
    if (erase) k.ech = lazy_codes(COLS + 1, [](int n) { return "<X" + std::to_string(n) + ">"; });
    k.clear = "<clear>";
    k.attrs = lazy_table<attr_codes>(256, [](int a) {
        attr_codes x;
        char hex[8];
        std::snprintf(hex, sizeof hex, "{%02X}", a);
        x.full = hex;
        x.style = static_cast<uint8_t>(a >> 7);
        x.fg_colour = a & 0x0f;
        x.bg_colour = (a >> 4) & 0x07;
        x.fg = "{f" + std::to_string(x.fg_colour) + "}";
        x.bg = "{b" + std::to_string(x.bg_colour) + "}";
        return x;
    });
    char hex[8];
    for (int a = 0; a < 256; ++a) {
        bool letter = (a >= '0' && a <= '9') || (a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z');
        std::snprintf(hex, sizeof hex, "\\%02x", a);
        std::string glyph = letter ? std::string(1, static_cast<char>(a)) : hex;
        k.glyphs[static_cast<size_t>(a)] = a == ' ' || a == 0 ? " " : glyph;
    }
    const char* shapes[] = {"<hide>", "<ul>", "<block>"};
    for (int from = 0; from < 4; ++from)
        for (int to = 0; to < 3; ++to)
            k.shapes[from][to] = (to > 0 && from <= 1 ? "<show>" : "") + std::string(shapes[to]);
    k.last_cell = last_cell;
    return k;
}

// A terminal that obeys the tokens, with the margins of xterm: after the last column the
// cursor's place is not to be relied on, so writing there again without a move is a fault.
struct Model {
    uint8_t cells[VIDEO_BYTES];
    int row = -1, col = -1, fg = -1, bg = -1, style = -1, shape = -1;
    std::string fault;

    Model() { std::memset(cells, 0xee, sizeof cells); }

    void apply(const std::string& out) {
        for (size_t i = 0; i < out.size() && fault.empty();) {
            if (out[i] == '<' || out[i] == '{') {
                size_t end = out.find(out[i] == '<' ? '>' : '}', i);
                token(out.substr(i + 1, end - i - 1), out[i] == '{');
                i = end + 1;
            } else if (out[i] == '\\') {
                glyph(static_cast<uint8_t>(std::stoi(out.substr(i + 1, 2), nullptr, 16)));
                i += 3;
            } else {
                glyph(static_cast<uint8_t>(out[i] == ' ' ? ' ' : out[i]));
                ++i;
            }
        }
    }

    void token(const std::string& t, bool attribute) {
        if (attribute) {
            if (t[0] == 'f') {
                fg = std::stoi(t.substr(1));
            } else if (t[0] == 'b') {
                bg = std::stoi(t.substr(1));
            } else {
                int a = std::stoi(t, nullptr, 16);
                fg = a & 0x0f, bg = (a >> 4) & 7, style = a >> 7;
            }
            return;
        }
        if (t == "clear") {
            std::memset(cells, 0, sizeof cells);
            row = col = 0;
            fg = bg = style = -1;
        } else if (t == "cr") {
            if (row < 0) fault = "<cr> with the cursor lost";
            col = 0;
        } else if (t == "hide") {
            shape = 0;
        } else if (t == "ul") {
            shape = 1;
        } else if (t == "block") {
            shape = 2;
        } else if (t == "show") {
        } else if (t == "dl" || t == "il") {
            if (row < 0) fault = "a line moved with the cursor lost";
            uint8_t* at = cells + row * COLS * 2;
            size_t below = static_cast<size_t>(ROWS - 1 - row) * COLS * 2;
            if (t == "dl") {
                std::memmove(at, at + COLS * 2, below);
                std::memset(cells + (ROWS - 1) * COLS * 2, 0xee, COLS * 2);
            } else {
                std::memmove(at + COLS * 2, at, below);
                std::memset(at, 0xee, COLS * 2);
            }
            row = col = -1;  // where the cursor goes differs between terminals
        } else if (t[0] == 'X') {
            if (style != 0 || fg < 0) fault = "erased in an unknown or styled attribute";
            for (int n = std::stoi(t.substr(1)), c = col; n > 0 && c < COLS; --n, ++c)
                put_cell(c, ' ');
        } else if (size_t comma = t.find(','); comma != std::string::npos) {
            row = std::stoi(t.substr(0, comma));
            col = std::stoi(t.substr(comma + 1));
        } else {
            if (row < 0) fault = "a column move with the cursor lost";
            col = std::stoi(t);
        }
    }

    void put_cell(int c, uint8_t ch) {
        cells[(row * COLS + c) * 2] = ch;
        cells[(row * COLS + c) * 2 + 1] = static_cast<uint8_t>(style << 7 | bg << 4 | fg);
    }

    void glyph(uint8_t ch) {
        if (row < 0 || col < 0 || col >= COLS) {
            fault = "a glyph written with the cursor lost";
            return;
        }
        if (fg < 0 || style < 0) fault = "a glyph written in an unknown attribute";
        put_cell(col, ch);
        if (++col == COLS) row = col = -1;
    }

    // Blank cells show only their background, however they were made.
    bool shows(const uint8_t* buffer, bool last_cell, std::string& why) const {
        for (int i = 0; i < ROWS * COLS; ++i) {
            if (!last_cell && i == ROWS * COLS - 1) continue;
            uint8_t ch = buffer[2 * i] == 0 ? ' ' : buffer[2 * i];
            uint8_t shown = cells[2 * i] == 0 ? ' ' : cells[2 * i];
            uint8_t want = buffer[2 * i + 1], got = cells[2 * i + 1];
            if (ch == ' ') want &= 0xf0, got &= 0xf0;
            if (ch != shown || want != got) {
                why = "cell " + std::to_string(i / COLS) + "," + std::to_string(i % COLS);
                return false;
            }
        }
        return true;
    }
};

void fill(uint8_t* buffer, uint8_t ch, uint8_t attr) {
    for (int i = 0; i < ROWS * COLS; ++i) buffer[2 * i] = ch, buffer[2 * i + 1] = attr;
}

void fill_row(uint8_t* buffer, int row, uint8_t ch, uint8_t attr) {
    for (int c = 0; c < COLS; ++c) {
        buffer[(row * COLS + c) * 2] = ch;
        buffer[(row * COLS + c) * 2 + 1] = attr;
    }
}

void put(uint8_t* buffer, int row, int col, const char* text, uint8_t attr) {
    for (int i = 0; text[i]; ++i) {
        buffer[(row * COLS + col + i) * 2] = static_cast<uint8_t>(text[i]);
        buffer[(row * COLS + col + i) * 2 + 1] = attr;
    }
}

// A screen drawn once, then the frames that follow it.
class Frames : public ::testing::Test {
protected:
    void SetUp() override {
        fill(buffer, ' ', 0x17);
        put(buffer, 3, 10, "Apollo", 0x1e);
        first = frame(0, 0, CursorShape::Hidden);
    }
    std::string frame(int row, int col, CursorShape shape) {
        std::string out;
        build_frame(codes, state, buffer, row, col, shape, out);
        return out;
    }

    frame_codes codes = token_codes();
    frame_state state;
    uint8_t buffer[VIDEO_BYTES];
    std::string first;
};

TEST_F(Frames, TheFirstFrameDrawsTheWholeScreenAndTheNextOnlyWhatChanged) {
    EXPECT_EQ(first.rfind("<hide><clear>", 0), 0u) << first;
    Model m;
    m.apply(first);
    std::string why;
    EXPECT_TRUE(m.shows(buffer, true, why)) << why;

    struct Case {
        const char* what;
        void (*change)(uint8_t*);
        int row, col;
        CursorShape shape;
        const char* expected;
    } cases[] = {
        {"nothing", [](uint8_t*) {}, 0, 0, CursorShape::Hidden, ""},
        {"one cell", [](uint8_t* b) { put(b, 3, 12, "X", 0x1e); }, 0, 0, CursorShape::Hidden,
         "<3,12>{f14}X<0,0>"},
        {"the cursor alone", [](uint8_t*) {}, 5, 7, CursorShape::Hidden, "<5,7>"},
        {"its shape", [](uint8_t*) {}, 5, 7, CursorShape::Block, "<show><block>"},
        {"another shape", [](uint8_t*) {}, 5, 7, CursorShape::Underline, "<ul>"},
        // The cell between two changes is sent again, cheaper than a move; only the colour
        // that differs is set.
        {"a gap of one",
         [](uint8_t* b) { put(b, 3, 10, "a", 0x1e), put(b, 3, 12, "b", 0x1a); },
         5, 7, CursorShape::Underline, "<3,10>ap{f10}b<5,7>"},
        // A wide gap is jumped over with the shortest move.
        {"a wide gap",
         [](uint8_t* b) { put(b, 3, 10, "c", 0x1a), put(b, 3, 60, "d", 0x1a); },
         5, 7, CursorShape::Underline, "<3,10>c<60>d<5,7>"},
        // A run of blanks is erased, where writing it would take more.
        {"a blank run", [](uint8_t* b) { put(b, 3, 10, "      ", 0x1e); },
         5, 7, CursorShape::Underline, "<3,10>{f14}<X6><5,7>"},
        {"a short blank run", [](uint8_t* b) { put(b, 3, 10, "  ", 0x2e); },
         5, 7, CursorShape::Underline, "<3,10>{b2}  <5,7>"},
        // Blinking cells take the full attribute, and a blank in it is never erased.
        {"a change of style", [](uint8_t* b) { put(b, 7, 0, "       ", 0x9e); },
         5, 7, CursorShape::Underline, "<7,0>{9E}       <5,7>"},
    };
    for (const Case& c : cases) {
        c.change(buffer);
        std::string out = frame(c.row, c.col, c.shape);
        EXPECT_EQ(out, c.expected) << c.what;
        m.apply(out);
        EXPECT_TRUE(m.shows(buffer, true, why)) << c.what << ": " << why;
        EXPECT_EQ(m.row, c.row) << c.what;
        EXPECT_EQ(m.col, c.col) << c.what;
        EXPECT_EQ(m.shape, static_cast<int>(c.shape)) << c.what;
        EXPECT_EQ(m.fault, "") << c.what;
    }
}

// The last column leaves the cursor where the terminal's margin puts it, so the next cell is
// reached by a move; on a terminal that would scroll, the bottom-right cell is never written.
TEST_F(Frames, TheRightMarginAndTheBottomRightCell) {
    put(buffer, 3, 79, "e", 0x17);
    put(buffer, 4, 0, "f", 0x17);
    EXPECT_EQ(frame(5, 7, CursorShape::Hidden), "<3,79>e<4,0>f<5,7>");

    codes = token_codes(true, false);
    state = frame_state{};
    put(buffer, 24, 79, "g", 0x17);
    std::string out = frame(0, 0, CursorShape::Hidden);
    EXPECT_EQ(out.find("g"), std::string::npos) << out;
    put(buffer, 24, 78, "h", 0x17);
    EXPECT_EQ(frame(0, 0, CursorShape::Hidden), "<24,78>h<0,0>");
}

// A window scrolled by one line: its rows are moved on the terminal and only the row that came
// in is drawn; the rows below the window stay where they are.
TEST_F(Frames, AScrolledWindowMovesItsLines) {
    for (int r = 6; r <= 22; ++r) put(buffer, r, 0, ("row" + std::to_string(r)).c_str(), 0x1e);
    put(buffer, 23, 0, "below", 0x1e);
    Model m;
    m.apply(first);
    m.apply(frame(0, 0, CursorShape::Hidden));
    struct Case {
        const char* what;
        int from, to;  // the rows that move: the row from goes, to comes new
        const char* expected;
    } cases[] = {
        {"up", 6, 22, "<6,0><dl><22,0><il><22,0>new<X77><0,0>"},
        {"down", 22, 6, "<22,0><dl><6,0><il><6,0>new<X77><0,0>"},
    };
    for (const Case& c : cases) {
        if (c.from < c.to)
            std::memmove(buffer + c.from * 160, buffer + (c.from + 1) * 160,
                         static_cast<size_t>(c.to - c.from) * 160);
        else
            std::memmove(buffer + (c.to + 1) * 160, buffer + c.to * 160,
                         static_cast<size_t>(c.from - c.to) * 160);
        fill_row(buffer, c.to, ' ', 0x1e);
        put(buffer, c.to, 0, "new", 0x1e);
        std::string out = frame(0, 0, CursorShape::Hidden);
        EXPECT_EQ(out, c.expected) << c.what;
        m.apply(out);
        std::string why;
        EXPECT_TRUE(m.shows(buffer, true, why)) << c.what << ": " << why;
        EXPECT_EQ(m.fault, "") << c.what;
    }
}

TEST_F(Frames, ADrawnScreenIsForgottenAndDrawnWhole) {
    state.known = false;
    std::string out = frame(0, 0, CursorShape::Hidden);
    EXPECT_EQ(out.rfind("<clear>", 0), 0u) << out;
    Model m;
    m.apply(out);
    std::string why;
    EXPECT_TRUE(m.shows(buffer, true, why)) << why;
}

// Random screens, from whole new ones to a few cells, with and without erasing: the model always
// ends up showing the buffer with the cursor in place.
TEST(FrameBuilder, AnySequenceOfScreensIsShownExactly) {
    std::mt19937 rng(1987);
    for (bool erase : {true, false}) {
        for (bool last_cell : {true, false}) {
            frame_codes codes = token_codes(erase, last_cell, erase != last_cell);
            frame_state state;
            Model m;
            uint8_t buffer[VIDEO_BYTES];
            fill(buffer, ' ', 0x07);
            static constexpr uint8_t chars[] = {' ', ' ', ' ', 0, 'a', 'b', 205, 176, 255};
            static constexpr uint8_t attrs[] = {0x07, 0x17, 0x1e, 0x70, 0x8e, 0x17, 0x1f};
            for (int step = 0; step < 300; ++step) {
                // Now and then a band of rows scrolls one line, with a new row coming in.
                if (step % 3 == 1) {
                    int top = static_cast<int>(rng() % 20);
                    int bottom = top + 2 + static_cast<int>(rng() % (ROWS - 2 - top));
                    uint8_t* first = buffer + top * COLS * 2;
                    size_t length = static_cast<size_t>(bottom - top) * COLS * 2;
                    bool up = rng() % 2;
                    if (up)
                        std::memmove(first, first + COLS * 2, length);
                    else
                        std::memmove(first + COLS * 2, first, length);
                    fill_row(buffer, up ? bottom : top, 'a', 0x1e);
                }
                int changes = step % 10 == 0 ? 4000 : static_cast<int>(rng() % 200);
                for (int i = 0; i < changes; ++i) {
                    int cell = static_cast<int>(rng() % (ROWS * COLS));
                    int run = 1 + static_cast<int>(rng() % 12);
                    uint8_t ch = chars[rng() % sizeof chars], a = attrs[rng() % sizeof attrs];
                    for (int j = cell; j < cell + run && j < ROWS * COLS; ++j) {
                        buffer[2 * j] = ch;
                        buffer[2 * j + 1] = a;
                    }
                }
                int row = static_cast<int>(rng() % ROWS), col = static_cast<int>(rng() % COLS);
                CursorShape shape = static_cast<CursorShape>(rng() % 3);
                std::string out;
                build_frame(codes, state, buffer, row, col, shape, out);
                m.apply(out);
                std::string why;
                ASSERT_TRUE(m.shows(buffer, last_cell, why)) << "step " << step << ": " << why;
                ASSERT_EQ(m.fault, "") << "step " << step;
                ASSERT_EQ(m.row, row);
                ASSERT_EQ(m.col, col);
                ASSERT_EQ(m.shape, static_cast<int>(shape));
                out.clear();
                build_frame(codes, state, buffer, row, col, shape, out);
                ASSERT_EQ(out, "") << "an unchanged frame sends nothing";
            }
        }
    }
}

// The codes of the real terminal types: what each attribute and cursor shape sends, as the
// terminals' own documentation spells it.
TEST(FrameCodes, FromTheTerminfoEntries) {
    struct Case {
        const char* term;
        ColourScheme scheme;
        uint8_t attr;
        const char* full;
        const char* hide;
        const char* block;
        const char* underline_after_block;
        bool last_cell, erases;
    } cases[] = {
        {"xterm-256color", ColourScheme::Sixteen, 0x1e, "\x1b(B\x1b[0m\x1b[93m\x1b[44m",
         "\x1b[?25l", "\x1b[?12l\x1b[?25h\x1b[1 q", "\x1b[3 q", true, true},
        {"xterm-256color", ColourScheme::Sixteen, 0x8e, "\x1b(B\x1b[0;5m\x1b[93m\x1b[40m",
         "\x1b[?25l", "\x1b[?12l\x1b[?25h\x1b[1 q", "\x1b[3 q", true, true},
        {"tmux-256color", ColourScheme::Sixteen, 0x70, "\x1b[0m\x0f\x1b[30m\x1b[47m", "\x1b[?25l",
         "\x1b[34h\x1b[?25h\x1b[1 q", "\x1b[3 q", true, false},
        {"linux", ColourScheme::Eight, 0x1e, "\x1b[0;10;1m\x0f\x1b[33m\x1b[44m",
         "\x1b[?25l\x1b[?1c", "\x1b[?25h\x1b[?8c", "\x1b[?25h\x1b[?0c", true, true},
        {"linux", ColourScheme::Eight, 0x07, "\x1b[0;10m\x0f\x1b[37m\x1b[40m", "\x1b[?25l\x1b[?1c",
         "\x1b[?25h\x1b[?8c", "\x1b[?25h\x1b[?0c", true, true},
        {"vt100", ColourScheme::Mono, 0x70, "\x1b[0;7m\x0f", "", "", "", true, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TerminalDescription> term = TerminalDescription::load(c.term);
        ASSERT_NE(term, nullptr) << c.term;
        frame_codes k = make_frame_codes(*term, c.scheme);
        SCOPED_TRACE(c.term);
        EXPECT_EQ(k.attrs[c.attr].full, c.full) << int(c.attr);
        EXPECT_EQ(k.cup[3 * COLS + 9], "\x1b[4;10H");
        EXPECT_EQ(k.shapes[SHAPE_UNKNOWN][0], c.hide);
        EXPECT_EQ(k.shapes[SHAPE_UNKNOWN][2], c.block);
        EXPECT_EQ(k.shapes[1 + 2][1], c.underline_after_block);
        EXPECT_EQ(k.last_cell, c.last_cell);
        EXPECT_EQ(!k.ech.empty(), c.erases);
        EXPECT_EQ(k.glyphs[205], "\u2550");
        EXPECT_EQ(k.glyphs[0], " ");
    }
}

// The cursor's places and the attributes are made on first use, after the description they come
// from is gone and another is in force: each the same bytes as the description gives for it.
TEST(FrameCodes, CodesMadeOnFirstUseAreTheDescriptionsOwn) {
    for (const char* type : {"xterm-256color", "tmux-256color", "linux", "vt100"}) {
        SCOPED_TRACE(type);
        std::unique_ptr<TerminalDescription> term = TerminalDescription::load(type);
        ASSERT_NE(term, nullptr);
        frame_codes k = make_frame_codes(*term, ColourScheme::Sixteen);
        std::vector<std::string> cup, hpa, ech;
        for (int i = 0; i < ROWS * COLS; ++i) cup.push_back(term->with("cup", i / COLS, i % COLS));
        for (int c = 0; c < COLS; ++c) hpa.push_back(term->with("hpa", c));
        const bool erases = term->flag("bce") && term->str("ech");
        for (int n = 0; erases && n <= COLS; ++n) ech.push_back(term->with("ech", n));
        std::vector<std::string> attrs;  // full, fg, bg of each, made while the description is in force
        const frame_codes early = make_frame_codes(*term, ColourScheme::Sixteen);
        for (int a = 0; a < 256; ++a)
            attrs.push_back(early.attrs[a].full + "|" + early.attrs[a].fg + "|" + early.attrs[a].bg);
        term.reset();
        std::unique_ptr<TerminalDescription> other = TerminalDescription::load("ansi");
        ASSERT_NE(other, nullptr);
        for (int i = ROWS * COLS - 1; i >= 0; --i) ASSERT_EQ(k.cup[i], cup[i]) << i;
        EXPECT_EQ(k.hpa.empty(), hpa[0].empty());
        for (int c = 0; !k.hpa.empty() && c < COLS; ++c) ASSERT_EQ(k.hpa[c], hpa[c]) << c;
        EXPECT_EQ(k.ech.empty(), ech.empty());
        for (int n = 0; !k.ech.empty() && n <= COLS; ++n) ASSERT_EQ(k.ech[n], ech[n]) << n;
        for (int a = 255; a >= 0; --a)
            ASSERT_EQ(k.attrs[a].full + "|" + k.attrs[a].fg + "|" + k.attrs[a].bg, attrs[a]) << a;
    }
}

// Each code is made once, when it is first asked for, and never before.
TEST(FrameCodes, ACodeIsMadeOnceWhenFirstAskedFor) {
    std::vector<int> made;
    lazy_codes codes(10, [&made](int i) {
        made.push_back(i);
        return std::string(static_cast<size_t>(i + 1), 'x');
    });
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(codes[3], "xxxx");
    EXPECT_EQ(codes[3], "xxxx");
    EXPECT_EQ(codes[0], "x");
    EXPECT_EQ(codes[0], "x");
    EXPECT_EQ(made, (std::vector<int>{3, 0}));
    EXPECT_FALSE(codes.empty());
    EXPECT_TRUE(lazy_codes().empty());
}

}  // namespace
}  // namespace qv
