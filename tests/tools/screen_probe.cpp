// Test tool: a fixed screen on the real terminal that reports the codes of the keys it reads.
//
// Boxes, shades, colours and every glyph, drawn through the primitives. Up and Down move a
// highlight bar, b/u/h set the block, underline or hidden cursor, w runs the type-ahead test,
// q quits. Each key code read is shown on the status line and, when a file is named on the
// command line, appended to it once the screen shows the change ("ready" first; "waiting=1" or
// "waiting=0" after w).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ui/colours.h"
#include "model/globals.h"
#include "screen/terminfo_terminal.h"
#include "screen/keys.h"
#include "screen/video.h"

namespace {

using namespace qv;

constexpr int BAR_ROW = 2, BAR_COL = 62, BAR_WIDTH = 16, ITEMS = 7, ITEM_ATTR = 0x07;

void draw_boxes() {
    struct shown_box {
        int style, attr, col;
        const char* label;
    };
    static constexpr shown_box boxes[] = {
        {1, 0x1E, 0, "double"},
        {2, 0x2F, 15, "style 2"},
        {3, 0x4E, 30, "style 3"},
        {0, 0x70, 45, "single"},
    };
    for (const shown_box& b : boxes) {
        clearb(2, b.col, 6, 14, b.attr);
        box(b.style, b.attr, 2, b.col, 6, 14);
        putstr(4, b.col + 2, b.label);
    }
}

void draw_colours() {
    char hex[4];
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg) {
            std::snprintf(hex, sizeof hex, "%02x ", bg << 4 | fg);
            putstra(11 + bg, fg * 3, hex, bg << 4 | fg);
        }
    putstra(19, 0, "blink", 0x8E);
}

void draw_glyphs() {
    for (int b = 128; b < 256; ++b) {
        movecur(20 + (b - 128) / 64, (b - 128) % 64);
        writeca(b, 0x07);
    }
    putstra(20, 64, "|", 0x07);
    putstra(21, 64, "|", 0x07);
    for (int b = 1; b < 32; ++b) {
        movecur(22, b - 1);
        writeca(b, 0x07);
    }
    writeca(127, 0x07);
    putstra(22, 32, "|<", 0x07);
    writeca(0, 0x07);
    writeca('>', 0x07);
}

void draw_screen() {
    s.scolor = 0x07;  // no settings file here: the colour of a plain screen
    clear();
    movecur(0, 0);
    fillrow(' ', 0x1F, COLS);
    putstr(0, 1, "Quorvanteria screen probe: Up/Down bar, b/u/h cursor, q quits");
    draw_boxes();
    for (int i = 0; i < ITEMS; ++i) {
        char item[BAR_WIDTH + 1];
        std::snprintf(item, sizeof item, " Item %d", i + 1);
        putstra(BAR_ROW + i, BAR_COL, item, ITEM_ATTR);
    }
    putstra(9, 0, "\xb0\xb0\xb1\xb1\xb2\xb2\xdb\xdb\xdc\xdc\xdf\xdf\xdd\xdd\xde\xde", 0x07);
    draw_colours();
    draw_glyphs();
    movecur(24, 0);
    fillrow(' ', 0x70, COLS);
    putstr(24, 79, "*");  // the bottom-right cell, which terminals make hard to write
}

void show_key(int code) {
    char line[COLS + 1];
    std::snprintf(line, sizeof line, "Last key: %-6d", code);
    putstr(24, 1, line);
}

void log_line(int fd, const std::string& text) {
    if (fd < 0) return;
    std::string line = text + "\n";
    if (write(fd, line.data(), line.size()) < 0) std::perror("screen_probe: log");
}

}  // namespace

int main(int argc, char** argv) {
    std::string why;
    std::unique_ptr<Terminal> term = open_terminal(&why);
    if (!term) {
        std::fprintf(stderr, "screen_probe: %s\n", why.c_str());
        return 1;
    }
    int log = argc > 1 ? open(argv[1], O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
    set_terminal(term.get());
    setvmode();
    draw_screen();
    int bar = 0;
    putattr(BAR_ROW + bar, BAR_COL, revattr(ITEM_ATTR), BAR_WIDTH);
    movecur(23, 0);
    show_now();
    log_line(log, "ready");
    for (;;) {
        int k = getkey();
        if (k == 'q') {
            log_line(log, std::to_string(k));
            break;
        }
        show_key(k);
        int next = bar + (k == K_DOWN) - (k == K_UP);
        if (next >= 0 && next < ITEMS && next != bar) {
            putattr(BAR_ROW + bar, BAR_COL, ITEM_ATTR, BAR_WIDTH);
            putattr(BAR_ROW + next, BAR_COL, revattr(ITEM_ATTR), BAR_WIDTH);
            bar = next;
        }
        if (k == 'b') curon();
        if (k == 'u') smallcur();
        if (k == 'h') curoff();
        show_now();  // the change is on the terminal before its key is logged
        log_line(log, std::to_string(k));
        if (k == 'w') log_line(log, keywaiting() ? "waiting=1" : "waiting=0");
    }
    setvmode();
    set_terminal(nullptr);
    term.reset();
    std::puts("screen probe done");
    return 0;
}
