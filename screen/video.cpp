// The video buffer and its primitives. Cell writes are plain stores; the fills, clears and
// scrolls work from the hardware cursor the way the BIOS services did.
#include "screen/video.h"

#include <cstring>
#include <stdexcept>


namespace qv {

uint8_t video[VIDEO_BYTES];
int _cursor = 0;
unsigned _display = 0xB800;
hwcursor hw = {0, 0, CursorShape::Underline};
void (*screen_error)(const char* text) = nullptr;

namespace {
// Borrowed, not owned: nothing here deletes it. While it is null, drawing into video still works,
// but show_now, getkey and keywaiting throw through term().
Terminal* current_terminal = nullptr;
// Saves of rectangles that do not overlap can coexist, because each cell keeps its own place; a
// second save over the same cells replaces the first.
uint8_t winbuf[VIDEO_BYTES];  // the one window save buffer, at the screen's own offsets
bool shape_recorded = false;
CursorShape saved_shape = CursorShape::Underline;

constexpr int offset(int row, int col) { return row * COLS * 2 + col * 2; }
// Tests both bytes of a cell, so the last offset accepted is 3998, whose attribute lies in byte
// 3999.
bool in_buffer(int off) { return off >= 0 && off + 1 < VIDEO_BYTES; }

Terminal& term() {
    if (!current_terminal) throw std::logic_error("no terminal set");
    return *current_terminal;
}

// Writes count cells from the hardware cursor on, continuing onto the following rows and
// stopping at the end of the screen.
void fill_from(int row, int col, int ch, int attr, int count) {
    // The offset runs on linearly, which is what wraps a long fill: 4 cells from row 0, column 78
    // cover columns 78 and 79, then columns 0 and 1 of row 1. A start outside the buffer writes
    // nothing.
    int off = offset(row, col);
    for (int i = 0; i < count && in_buffer(off); ++i, off += 2) {
        video[off] = static_cast<uint8_t>(ch);
        video[off + 1] = static_cast<uint8_t>(attr);
    }
}

bool rectangle_fits(int row, int col, int height, int width) {
    return row >= 0 && col >= 0 && height > 0 && width > 0 && row + height - 1 <= ROWS - 1 &&
           col + width - 1 <= COLS - 1;
}

// Does no checking of its own; the scrolls call it after rectangle_fits has accepted the whole
// rectangle.
void copy_row(int to, int from, int col, int width) {
    std::memmove(video + offset(to, col), video + offset(from, col),
                 static_cast<size_t>(width) * 2);
}
}  // namespace

void set_terminal(Terminal* t) { current_terminal = t; }

void select_display() {
    // The first call only records the shape in force at that moment; later calls put it back. A
    // shape set before the first call is therefore the one restored.
    if (!shape_recorded) {
        saved_shape = hw.shape;
        shape_recorded = true;
    } else {
        hw.shape = saved_shape;
    }
    bool colour = current_terminal ? current_terminal->colour() : true;
    _display = colour ? 0xB800 : 0xB000;
    _cursor = 0;
}

void movecur(int row, int col) {
    // Both positions must move together here: the write functions go by _cursor, while fillrow
    // starts from hw.
    _cursor = offset(row, col);
    hw.row = row;
    hw.col = col;
}

void curon() { hw.shape = CursorShape::Block; }
void smallcur() { hw.shape = CursorShape::Underline; }
void curoff() { hw.shape = CursorShape::Hidden; }

void writec(int ch) {
    // The attribute byte keeps its colour. Outside the buffer nothing is stored, but the position
    // still advances, so the writes after it stay aligned.
    if (in_buffer(_cursor)) video[_cursor] = static_cast<uint8_t>(ch);
    _cursor += 2;
}

void writea(int attr) {
    if (in_buffer(_cursor)) video[_cursor + 1] = static_cast<uint8_t>(attr);
    _cursor += 2;
}

void writeca(int ch, int attr) {
    if (in_buffer(_cursor)) {
        video[_cursor] = static_cast<uint8_t>(ch);
        video[_cursor + 1] = static_cast<uint8_t>(attr);
    }
    _cursor += 2;
}

int readc() { return in_buffer(_cursor) ? video[_cursor] : 0; }
int reada() { return in_buffer(_cursor) ? video[_cursor + 1] : 0; }

void putstr(int row, int col, const char* text) {
    // Moves _cursor alone, so the visible cursor stays where movecur left it. The cells must
    // already have their colour, since writec stores characters only.
    _cursor = offset(row, col);
    for (const char* c = text; *c; ++c) writec(static_cast<uint8_t>(*c));
}

void putstra(int row, int col, const char* text, int attr) {
    _cursor = offset(row, col);
    for (const char* c = text; *c; ++c) writeca(static_cast<uint8_t>(*c), attr);
}

void putattr(int row, int col, int attr, int count) {
    _cursor = offset(row, col);
    for (int i = 0; i < count; ++i) writea(attr);
}

void fillrow(int ch, int attr, int count) { fill_from(hw.row, hw.col, ch, attr, count); }

void cls(int attr) {
    hw.row = hw.col = 0;
    fill_from(0, 0, ' ', attr, ROWS * COLS);
}

void clearb(int row, int col, int height, int width, int attr) {
    // Filling row by row keeps the blanks inside the rectangle's columns. The hardware cursor ends
    // at the left edge of the last row cleared.
    for (int r = row; r < row + height; ++r) {
        hw.row = r;
        hw.col = col;
        fill_from(r, col, ' ', attr, width);
    }
}

void scrollup(int row, int col, int height, int width, int attr) {
    if (!rectangle_fits(row, col, height, width)) {
        if (screen_error) screen_error("Scrolling error.");
        return;
    }
    // Goes from the top down so that each row is read before it is overwritten: with row 5 and
    // height 3, row 6 goes to 5, row 7 to 6, then row 7 is blanked. Height 1 copies nothing and
    // just blanks the row.
    for (int r = row; r < row + height - 1; ++r) copy_row(r, r + 1, col, width);
    fill_from(row + height - 1, col, ' ', attr, width);
}

void scrolldown(int row, int col, int height, int width, int attr) {
    if (!rectangle_fits(row, col, height, width)) {
        if (screen_error) screen_error("Scrolling error.");
        return;
    }
    // Goes from the bottom up for the same reason: with row 5 and height 3, row 6 goes to 7, row 5
    // to 6, then row 5 is blanked.
    for (int r = row + height - 1; r > row; --r) copy_row(r, r - 1, col, width);
    fill_from(row, col, ' ', attr, width);
}

void box(int style, int attr, int row, int col, int height, int width) {
    struct chars {
        int tl, tr, bl, br, v, h;
    };
    static constexpr chars styles[] = {
        {218, 191, 192, 217, 179, 196},  // single
        {201, 187, 200, 188, 186, 205},  // 1 double
        {214, 183, 211, 189, 186, 196},  // 2
        {213, 184, 212, 190, 179, 205},  // 3
    };
    // A style outside 1 to 3 draws the single frame instead of indexing past the table.
    const chars& c = styles[style >= 1 && style <= 3 ? style : 0];
    int bottom = row + height - 1;
    int right = col + width - 1;
    // A top or bottom line: its two corners and the edge between them, drawn by the fill.
    auto edge = [&](int r, int left_corner, int right_corner) {
        movecur(r, col);
        writeca(left_corner, attr);
        // fillrow starts at the hardware cursor, which writeca does not move, so it has to be
        // placed past the corner first. At column 50 with width 30 the corners stand at 50 and 79
        // and the fill covers the 28 cells between.
        movecur(r, col + 1);
        fillrow(c.h, attr, width - 2);
        movecur(r, right);
        writeca(right_corner, attr);
    };
    edge(row, c.tl, c.tr);
    for (int r = row + 1; r < bottom; ++r) {
        movecur(r, col);
        writeca(c.v, attr);
        movecur(r, right);
        writeca(c.v, attr);
    }
    edge(bottom, c.bl, c.br);
}

void wind(int mode, int row, int col, int height, int width) {
    if (mode != 0 && mode != 1) return;
    for (int r = row; r < row + height; ++r) {
        // Saving and restoring clip alike, so the same rectangle gives back exactly the cells it
        // saved. Column -2 with width 10 becomes columns 0 to 7, 16 bytes a row.
        if (r < 0 || r >= ROWS) continue;
        int c0 = col < 0 ? 0 : col;
        int c1 = col + width > COLS ? COLS : col + width;
        if (c1 <= c0) continue;
        int off = offset(r, c0);
        size_t n = static_cast<size_t>(c1 - c0) * 2;
        if (mode == 0)
            std::memcpy(winbuf + off, video + off, n);
        else
            std::memcpy(video + off, winbuf + off, n);
    }
}

void opendialog(int style, int attr, const area& a) {
    // The save has to come before the blanking, or closedialog would bring back blanks.
    wind(0, a.row, a.col, a.height, a.width);
    clearb(a.row, a.col, a.height, a.width, attr);
    box(style, attr, a.row, a.col, a.height, a.width);
}

void closedialog(const area& a) { wind(1, a.row, a.col, a.height, a.width); }

// Swaps the two colours: 0x1F becomes 0x71. Bit 3 of the old low half is dropped, so bit 7 of the
// result stays clear.
int revattr(int attr) { return ((attr >> 4) & 0x0F) | ((attr & 0x07) << 4); }

void show_now() { term().show(video, hw.row, hw.col, hw.shape); }

// A key typed ahead and already read acts on the screen as it is: only the screen of a wait on
// an empty input is drawn, so keys that came together are drawn as one frame.
int getkey() {
    if (!term().key_held()) show_now();
    return term().key();
}

bool keywaiting() { return term().key_waiting(); }

}  // namespace qv
