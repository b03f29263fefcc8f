// The Gantt view: period heading, bar texts, their drawing, the time scales and the window.
#include "plan/gantt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "model/calendar.h"
#include "model/days.h"
#include "model/globals.h"
#include "model/outline.h"
#include "screen/video.h"
#include "wbs/navigation.h"
#include "wbs/outline_view.h"

namespace qv {

namespace {

constexpr int PERIODS = 8;
constexpr int FRAME = GANTT_WIDTH - 1;  // the last cell, a frame line no bar overwrites
constexpr int DIVIDER_ROW = 8;
constexpr char TEMPLATE[] = "    :    :    :    :    :    :    :    \xB3";
static_assert(sizeof TEMPLATE == GANTT_WIDTH + 1);

constexpr const char* MONTHS[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The bar character of a labor task by its level.
char barchar(int level) {
    switch (level) {
    case 1: return static_cast<char>(223);
    case 2: return static_cast<char>(240);
    case 3: return static_cast<char>(205);
    default: return static_cast<char>(196);
    }
}

// The bar column of a day: 0 for one at or before the window's start.
int column(int day) { return day <= d.gstart ? 0 : (day - d.gstart) * 5 / d.gscale; }

// The scale's days per period and days per character, and the window from the same start.
void setscale(int scale, double days) {
    d.gscale = static_cast<int16_t>(scale);
    d.gdays = days;
    setwindow(d.gstart);
}

// What every scale command ends with: the heading, the bars of the active window, the scale
// named on the bottom line.
void redraw_scale() {
    putscale();
    activebars();
    putformat();
}

}  // namespace

bool datetext(char (&text)[9], long day) {
    static const long last = dton(31, 12, 2086) + LASTDAY;
    const long n = static_cast<long>(p.start) + day;
    if (n < 0 || n > last) return false;
    ntod(text, static_cast<int>(n));
    return true;
}

const char* scale() {
    static char heading[GANTT_WIDTH + 1];
    std::memcpy(heading, TEMPLATE, sizeof heading);
    for (int k = 0; k < PERIODS; ++k) {
        char text[9];
        if (!datetext(text, d.gstart + static_cast<long>(k) * d.gscale + d.gscale / 2)) continue;
        const int month = std::atoi(text);
        if (month >= 1 && month <= 12) std::memcpy(heading + 5 * k, MONTHS[month - 1], 3);
    }
    return heading;
}

void gengantt(char* buf, int i) {
    std::memcpy(buf, TEMPLATE, sizeof TEMPLATE);
    const task& k = *t[i];
    if (i == 0 || k.sdate > d.gend || k.edate <= d.gstart) return;
    const int first = column(k.sdate);
    if (k.type == 'S') {
        if (isnode(i) && first < FRAME) buf[first] = '*';
        return;
    }
    int last = (k.edate - d.gstart) * 5 / d.gscale;
    if (last == first) last = first + 1;
    if (last > FRAME) last = FRAME;
    for (int c = first; c < last; ++c) buf[c] = barchar(k.level);
}

void putgantt(int i, int r, const char* buf) {
    const int line = r + 6;
    const bool flagged = d.flag1 <= i && i <= d.flag2;
    movecur(line, MARK_COL);
    writeca(flagged ? 176 : static_cast<unsigned char>(t[i]->type), s.scolor);
    if (startsearly(i)) {
        movecur(line, MARK_COL);
        writeca(175, s.ecolor);
    }
    putstr(line, GANTT_COL, buf);
}

void ganttw() {
    setscale(7, 1.4);
    redraw_scale();
}

void ganttm() {
    char text[9];
    if (datetext(text, d.gstart)) d.gstart = dayfield(d.gstart - (std::atoi(text + 3) - 1));
    setscale(30, 6.0);
    redraw_scale();
}

void ganttq() {
    setscale(90, 18.0);
    redraw_scale();
}

void setwindow(int start) {
    const int span = PERIODS * d.gscale;
    if (start + span > LASTDAY) start = LASTDAY - span;
    d.gstart = dayfield(start);
    d.gend = dayfield(start + span);
}

void periodearlier() {
    if (d.gstart > 0) setwindow(std::max(d.gstart - d.gscale, 0));
}

void putformat() {
    movecur(24, 0);
    fillrow(' ', s.scolor, GANTT_WIDTH);
    const char* name = d.gscale == 7 ? "Scale: Weeks" : d.gscale == 30 ? "Scale: Months" : "Scale: Quarters";
    putstr(24, 0, name);
}

void putscale() { putstr(4, GANTT_COL, scale()); }

void putbar(int r) {
    const int i = d.row[r];
    char buf[GANTT_WIDTH + 1];
    gengantt(buf, i);
    putgantt(i, r, buf);
}

void activebars() {
    for (int r = d.wtop; r <= d.wbot && d.row[r] != -1; ++r) putbar(r);
}

void allbars() {
    putscale();
    for (int r = 0; r <= 16; ++r)
        if (d.row[r] != -1 && !(is_split() && r == DIVIDER_ROW)) putbar(r);
}

}  // namespace qv
