// The outline view: the frame of a planning screen and the text and drawing of its rows.
#include "wbs/outline_view.h"

#include <cstdio>
#include <cstring>

#include "model/globals.h"
#include "ui/colours.h"
#include "screen/video.h"
#include "model/outline.h"

namespace qv {

// Builds and draws the rows of the planning screens from one table of column layouts. drawrow
// takes a task index from the row map d.row, gentask turns it into column texts cut to their
// widths, and puttask writes these with colours and separators. The layouts share their first
// three columns, on which the fixed marker position and the name index depend. The cursor bar is
// separate: normcursor and revcursor recolour the name cells without rewriting text, so a row
// drawn again needs its bar put back.
const colset colsets[5] = {
    {6, {"#", "T", "NAME", "WBS NUMBER", "CHRG", "CATEGORY"}, {4, 1, 30, 20, 4, 15}},
    {8, {"#", "T", "NAME", "CATEGORY", "COST", "B", "M", "PRICE"}, {4, 1, 30, 15, 10, 1, 1, 10}},
    {6, {"#", "T", "NAME", "WBS", "CHRG", "DEPENDENCIES"}, {4, 1, 30, 20, 4, 8}},
    {8, {"#", "T", "NAME", "WBS", "NR", "TR", "SR", "OR"}, {4, 1, 30, 20, 3, 3, 3, 3}},
    {4, {"#", "T", "NAME", ""}, {4, 1, 30, GANTT_WIDTH}},
};

namespace {
constexpr int FLAG_MARK = 176;
constexpr int EARLY_MARK = 175;
constexpr int NAME_COL = 2;

// Stays null until set_gantt_text is called; gantt_column checks it on each use.
gantt_text_fn gantt_text = nullptr;

// Column k's separator stands at the sum of the earlier widths plus one per earlier column.
int separator(const int widths[], int k) {
    // For widths 4, 1, 30 the separators stand at 0, 5 and 7. A column's text starts one cell
    // further, which puts the marker at column 6, the value of MARK_COL.
    int col = 0;
    for (int j = 0; j < k; ++j) col += widths[j] + 1;
    return col;
}

// The texts of the rows are made at every key that moves the window, so they are put together
// by hand rather than through printf's formats. Each writes at most COLTEXT - 1 characters from
// text on and ends them.

// The decimal digits of v, led by a minus when it is negative; returns the end.
char* put_number(char* text, long v) {
    char digits[24];
    int n = 0;
    unsigned long u = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0) digits[n++] = '-';
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = '\0';
    return text + n;
}

void put_unsigned(char* text, unsigned v) { put_number(text, v); }

// Dollars left-aligned in ten cells.
void put_dollars(char* text, long v) {
    char* end = put_number(text, v);
    while (end < text + 10) *end++ = ' ';
    *end = '\0';
}

// room: the characters left for the field, at most COLTEXT - 1.
void put_field(char* text, std::string_view v, std::size_t room = COLTEXT - 1) {
    const std::size_t n = v.size() < room ? v.size() : room;
    std::memcpy(text, v.data(), n);
    text[n] = '\0';
}

// The name indented by its level.
void put_name(char* text, int level, std::string_view name) {
    const int indent = level < COLTEXT - 1 ? level : COLTEXT - 1;
    std::memset(text, ' ', static_cast<std::size_t>(indent));
    put_field(text + indent, name, static_cast<std::size_t>(COLTEXT - 1 - indent));
}

// The range mark takes precedence over the early mark, and both hide the task's type letter.
char marker(int screen, int i) {
    if (d.flag1 <= i && i <= d.flag2) return static_cast<char>(FLAG_MARK);
    if (screen == SKD_SCREEN && startsearly(i)) return static_cast<char>(EARLY_MARK);
    return t[i]->type;
}

void gantt_column(int i, char* text) {
    if (gantt_text) {
        char bar[COLTEXT] = {};
        gantt_text(bar, i);
        // The bar is read up to 40 characters even if the supplier leaves it without a terminator
        // within them.
        put_field(text, std::string_view(bar, strnlen(bar, GANTT_WIDTH)));
    } else {
        std::memset(text, ' ', GANTT_WIDTH);
        text[GANTT_WIDTH] = '\0';
    }
}

void screen_columns(int screen, int i, rowtext& row) {
    const task& k = *t[i];
    auto& x = row.texts;
    switch (screen) {
    case WBS_SCREEN:
        put_field(x[3], text_of(k.wbs));
        put_unsigned(x[4], static_cast<uint16_t>(k.chrg));
        put_field(x[5], text_of(k.cat));
        break;
    case COST_SCREEN:
        put_field(x[3], text_of(k.cat));
        put_dollars(x[4], k.cost);
        put_unsigned(x[5], k.bcat);
        put_unsigned(x[6], k.mcat);
        put_dollars(x[7], k.price);
        break;
    case DEP_SCREEN:
        put_field(x[3], text_of(k.wbs));
        put_unsigned(x[4], static_cast<uint16_t>(k.chrg));
        // One character per link slot: a predecessor charge of -1 marks the slot as empty.
        for (int j = 0; j < 8; ++j) x[5][j] = k.dep[j].predchrg == -1 ? ' ' : 'X';
        x[5][8] = '\0';
        break;
    case RISK_SCREEN:
        put_field(x[3], text_of(k.wbs));
        put_unsigned(x[4], k.nrisk);
        put_unsigned(x[5], k.trisk);
        put_unsigned(x[6], k.srisk);
        put_unsigned(x[7], k.crisk);
        break;
    case SKD_SCREEN:
        gantt_column(i, x[3]);
        break;
    default:
        break;
    }
}

// The level colour of a row comes from the indentation of its name; a name typed with
// leading blanks must not reach past the ten level colours.
int level_colour(const char* name) {
    // gentask indents a name by its level, so level 3 gives three blanks and the fourth colour.
    // Ten or more blanks use the last colour.
    int n = 0;
    while (name[n] == ' ') ++n;
    return s.lcolor[n < 9 ? n : 9];
}
}  // namespace

void set_gantt_text(gantt_text_fn fn) { gantt_text = fn; }

void putview() {
    char text[16];
    // The number is padded to two places so that a 9 written over a 10 leaves no digit behind.
    std::snprintf(text, sizeof text, "View: %-2.0f", static_cast<double>(d.view));
    putstr(24, 71, text);
}

void putseparators(int line, int ncols, const int widths[], int ch) {
    for (int k = 0; k < ncols; ++k) {
        movecur(line, separator(widths, k));
        writeca(ch, s.scolor);
    }
}

// Returns at the first link that is violated. Links to task 0 or with a negative index are passed
// over.
int startsearly(int i) {
    const task& k = *t[i];
    for (int slot = 0; slot < 5; ++slot) {
        const linkslot link = k.dep[slot];
        // The slot's index is a hint from the last resolution; one past the table is stale.
        if (link.pred <= 0 || link.pred >= p.ntasks) continue;
        const task& q = *t[link.pred];
        int required;
        if (q.type == 'S') {
            if (!isnode(link.pred)) continue;
            required = q.sdate;
        } else {
            // The start must wait for the given percentage of the predecessor's duration. With
            // start 10, duration 8 and 50 percent, required is 14: a start of 13 is early, 14 is
            // not. Fractions of a day are dropped.
            required = static_cast<int>(link.dpct / 100.0 * q.dur + q.sdate);
        }
        if (k.sdate < required) return 1;
    }
    return 0;
}

void planscreen(int ncols, const char* const headings[], const int widths[]) {
    clearb(4, 0, 20, COLS, s.scolor);
    // The horizontal lines go first, because the separators then replace their cells where the two
    // cross.
    movecur(5, 0);
    fillrow(196, s.scolor, COLS);
    movecur(23, 0);
    fillrow(196, s.scolor, COLS);
    for (int k = 0; k < ncols; ++k) putstr(4, separator(widths, k) + 1, headings[k]);
    putseparators(3, ncols, widths, 209);
    putseparators(4, ncols, widths, 179);
    putseparators(5, ncols, widths, 197);
    for (int r = 6; r <= 22; ++r) putseparators(r, ncols, widths, 179);
    putseparators(23, ncols, widths, 193);
}

void gentask(int screen, int i, rowtext& row) {
    const colset& c = colsets[screen];
    std::memcpy(row.widths, c.widths, sizeof row.widths);
    if (i < 0) {
        row.ncols = -c.ncols;
        return;
    }
    row.ncols = c.ncols;
    const task& k = *t[i];
    put_unsigned(row.texts[0], static_cast<unsigned>(i));
    row.texts[MARK_TEXT][0] = marker(screen, i);
    row.texts[MARK_TEXT][1] = '\0';
    put_name(row.texts[NAME_COL], k.level, text_of(k.name));
    screen_columns(screen, i, row);
    // A field from a file may fill its array unterminated, a number may be wider than its
    // column: no text runs past its column into the next or over the frame.
    for (int c = 0; c < row.ncols; ++c) row.texts[c][row.widths[c]] = '\0';
}

void puttask(int row, const rowtext& text) {
    if (row < 0 || row > 16) {
        error("Invalid row in puttask.");
        return;
    }
    const int line = row + 6;
    clearb(line, 0, 1, COLS, s.scolor);
    // An empty row gets its separators but no texts, so the frame stays unbroken below the last
    // task.
    const int ncols = text.ncols < 0 ? -text.ncols : text.ncols;
    if (text.ncols > 0) {
        const int colour = level_colour(text.texts[NAME_COL]);
        for (int k = 0; k < ncols; ++k)
            if (k != MARK_TEXT) putstra(line, separator(text.widths, k) + 1, text.texts[k], colour);
        putmark(row, text);
    }
    putseparators(line, ncols, text.widths, 179);
}

void putmark(int row, const rowtext& text) {
    const char* mark = text.texts[MARK_TEXT];
    // The cast is needed where char is signed: 175 would then read back as -81 and never match
    // EARLY_MARK.
    const bool early = static_cast<unsigned char>(mark[0]) == EARLY_MARK;
    putstra(row + 6, MARK_COL, mark, early ? s.ecolor : level_colour(text.texts[NAME_COL]));
}

void drawrow(int screen, int row) {
    rowtext text;
    gentask(screen, d.row[row], text);
    puttask(row, text);
}

namespace {
// The level colour of the task shown on outline row r, or -1 when the row shows none.
int row_colour(int r) {
    if (r < 0 || r > 16) return -1;
    int n = d.row[r];
    // Rows that are empty or name a task outside the table give -1, and the cursor functions then
    // leave the screen alone.
    if (n < 0 || n >= p.ntasks || !t[n]) return -1;
    return s.lcolor[t[n]->level % 10];
}

void colour_bar(int r, int attr) {
    _cursor = (r + 6) * COLS * 2 + d.namecol * 2;
    for (int i = 0; i < d.namewidth; ++i) writea(attr);
}
}  // namespace

void normcursor(int r) {
    int c = row_colour(r);
    if (c >= 0) colour_bar(r, c);
}

// The reverse is derived from the level colour rather than from the screen, so calling it twice
// does not turn the bar back.
void revcursor(int r) {
    int c = row_colour(r);
    if (c >= 0) colour_bar(r, revattr(c));
}

}  // namespace qv
