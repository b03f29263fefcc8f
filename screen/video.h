// The 80x25 video buffer and the primitives every screen is drawn with.
#pragma once

#include <cstdint>

#include "screen/terminal.h"

namespace qv {

constexpr int ROWS = 25;
constexpr int COLS = 80;
constexpr int VIDEO_BYTES = ROWS * COLS * 2;

extern uint8_t video[VIDEO_BYTES];  // character then attribute, row after row
extern int _cursor;                 // write position, a byte offset into video
extern unsigned _display;           // 0xB000 monochrome, 0xB800 colour

// The hardware cursor, separate from _cursor.
struct hwcursor {
    int row;
    int col;
    CursorShape shape;
};
extern hwcursor hw;

// Shows a primitive's error (a scroll outside the screen) in the program's error colours.
extern void (*screen_error)(const char* text);

// Chooses the colour or monochrome display from the terminal and restores the cursor shape
// the program started with.
void select_display();
void movecur(int row, int col);
void curon();
void smallcur();
void curoff();

void writec(int ch);
void writea(int attr);
void writeca(int ch, int attr);
int readc();
int reada();
void putstr(int row, int col, const char* text);
void putstra(int row, int col, const char* text, int attr);
void putattr(int row, int col, int attr, int count);

void fillrow(int ch, int attr, int count);
void cls(int attr);
void clearb(int row, int col, int height, int width, int attr);
void scrollup(int row, int col, int height, int width, int attr);
void scrolldown(int row, int col, int height, int width, int attr);

void box(int style, int attr, int row, int col, int height, int width);
void wind(int mode, int row, int col, int height, int width);
// The rectangle of a dialog or window.
struct area {
    int row, col, height, width;
};
// Every dialog opens the same way: its rectangle is saved (wind mode 0), blanked in attr and
// framed in the style; closing it restores what was under it (wind mode 1).
void opendialog(int style, int attr, const area& a);
void closedialog(const area& a);
int revattr(int attr);

int getkey();
bool keywaiting();
// Shows the buffer now, for progress boxes during long work.
void show_now();

}  // namespace qv
