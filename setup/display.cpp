// The display-colour screen: the screen, report, input, prompt and error colours and the ten
// outline-level colours, each with a sample, edited on a working copy of s.
#include "setup/display.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "forms/editors.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "model/stores.h"
#include "screen/video.h"
#include "screen/keys.h"
#include "setup/entry.h"

namespace qv {

namespace {

// The fifteen active colours lie together from scolor on, in the order of the palette.
constexpr std::size_t NCOLOURS = sizeof(sysinfo::palette);
static_assert(offsetof(sysinfo, lcolor) + sizeof(sysinfo::lcolor) - offsetof(sysinfo, scolor) == NCOLOURS);

uint8_t* colours(sysinfo& r) { return reinterpret_cast<uint8_t*>(&r) + offsetof(sysinfo, scolor); }

struct colourfield {
    int row, col;
    const char* label;
    int vcol;  // the value, on the label's row
    int scol;  // the sample
};

constexpr colourfield fields[NCOLOURS] = {
    {12, 6, "screen:", 14, 18},   {13, 6, "report:", 14, 18},   {14, 6, "input: ", 14, 18},
    {15, 6, "prompt:", 14, 18},   {16, 6, "error: ", 14, 18},   {12, 20, "level 0:", 29, 33},
    {13, 20, "level 1:", 29, 33}, {14, 20, "level 2:", 29, 33}, {15, 20, "level 3:", 29, 33},
    {16, 20, "level 4:", 29, 33}, {12, 35, "level 5:", 44, 48}, {13, 35, "level 6:", 44, 48},
    {14, 35, "level 7:", 44, 48}, {15, 35, "level 8:", 44, 48}, {16, 35, "level 9:", 44, 48},
};
constexpr int LAST_FIELD = static_cast<int>(NCOLOURS) - 1;

constexpr area prompt_window = {0, 50, 8, 30};
constexpr const char* FORMAT = "%-3.0f";

void value_text(char (&out)[4], uint8_t colour) {
    std::snprintf(out, sizeof out, FORMAT, static_cast<double>(colour));
}

void sample(const colourfield& f, uint8_t colour) { putstra(f.row, f.scol, "*", colour); }

void draw_screen() {
    opendialog(0, s.pcolor, prompt_window);
    outprompt("Enter display colors (see manual for color table).");
    clearb(10, 5, 9, 70, s.icolor);
    box(1, s.icolor, 10, 5, 9, 70);
    for (int i = 0; i <= LAST_FIELD; ++i) {
        const colourfield& f = fields[i];
        const uint8_t colour = colours(s)[i];
        char value[4];
        value_text(value, colour);
        putstr(f.row, f.col, f.label);
        putstr(f.row, f.vcol, value);
        sample(f, colour);
    }
}

// The field loop on the copy: returns the key that ended the screen.
int walk(sysinfo& c) {
    int field = 0;
    int key;
    do {
        const colourfield& f = fields[field];
        uint8_t& colour = colours(c)[field];
        char src[4], entry[4];
        value_text(src, colour);
        key = inpnum(entry, src, f.row, f.vcol, 3, s.icolor, 0, 255, FORMAT);
        colour = static_cast<uint8_t>(entry_value(entry));
        sample(f, colour);
    } while (!nextfield(&field, key, LAST_FIELD));
    return key;
}

// A monochrome display shows its fixed set, not the stored colours: only the colours changed
// here go into the palette there, so that the next colour terminal finds the others as they were.
void keep_in_palette(sysinfo& c) {
    for (std::size_t i = 0; i < NCOLOURS; ++i)
        if (colour_display() || colours(c)[i] != colours(s)[i]) c.palette[i] = colours(c)[i];
}

}  // namespace

void display() {
    draw_screen();
    sysinfo c = s;
    if (walk(c) == K_F10) {
        keep_in_palette(c);
        s = c;
        save_settings();
    }
    clear();
}

}  // namespace qv
