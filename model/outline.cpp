// The outline structure: every question about the hierarchy is answered by walking the task
// table from an index, since the table's order and the levels are the only record of it.
#include "model/outline.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "model/globals.h"
#include "screen/keys.h"
#include "model/colours.h"
#include "screen/video.h"

namespace qv {

namespace {
int level_of(int i) { return t[i]->level; }

struct catentry {
    std::string_view name;
    int cls;
};

// Listed in report order, so that an entry's position is its find_cat index.
constexpr catentry fixed_categories[] = {
    {"hardware", 2},      {"installation", 2},  {"training", 2},      {"support", 2},
    {"maintenance", 2},   {"other", 2},         {"software", 3},      {"system design", 4},
    {"detail design", 4}, {"code", 4},          {"unit testing", 4},  {"integration", 4},
    {"system test", 4},   {"user doc", 4},
};

// Digits of a WBS pair run 0-9, A-Z, a-z and on through the following codes.
char next_digit(char c) {
    int n = static_cast<unsigned char>(c) + 1;
    if (n > '9' && n < 'A') n = 'A';
    if (n > 'Z' && n < 'a') n = 'a';
    return static_cast<char>(n);
}

bool chrg_at(int j, int16_t c) { return t[j] && t[j]->chrg == c; }

int search_up(int from, int to, int16_t c) {
    for (int j = from; j <= to; ++j)
        if (chrg_at(j, c)) return j;
    return -1;
}

constexpr int SCALE_ATTR = 7;   // light grey on black
constexpr int MARK_ATTR = 112;  // black on light grey

void draw_scale(int b) {
    std::string scale(static_cast<size_t>(b + 1), BLANK_MARK);
    putstra(d.crow + 6, d.namecol + 1, scale.c_str(), SCALE_ATTR);
}
}  // namespace

int isnode(int i) {
    if (t[p.ntasks]) t[p.ntasks]->level = 0;
    if (i + 1 >= p.ntasks) return 1;
    return level_of(i + 1) > level_of(i) ? 0 : 1;
}

int findparent(int i) {
    if (i <= 0) return -1;
    int own = level_of(i);
    for (int j = i - 1; j >= 0; --j)
        if (level_of(j) < own) return j;
    return -1;
}

int nexttask(int i) {
    if (i < 0) return -1;
    for (int j = i + 1; j < p.ntasks; ++j)
        if (level_of(j) <= d.view) return j;
    return -1;
}

int prevtask(int i) {
    if (i <= 0) return -1;
    for (int j = (i <= p.ntasks ? i : p.ntasks) - 1; j >= 0; --j)
        if (level_of(j) <= d.view) return j;
    return -1;
}

void nextwbs(char (&text)[21], int level, const char (&prevtext)[21]) {
    char out[21] = {};
    std::string_view prev = text_of(prevtext);
    prev.copy(out, sizeof out - 1);
    // A level outside 1-9 has no pair of its own (only a damaged table holds one), and a task
    // more than one level below the one before it finds no string end at its pair: both keep
    // the text of the task before them, which leaves every other number as it was.
    int pos = (level - 1) * 2;
    if (level >= 1 && level <= 9 && static_cast<int>(prev.size()) >= pos) {
        if (out[pos] == '\0') out[pos] = '0' - 1;
        out[pos] = next_digit(out[pos]);
        out[pos + 1] = '.';
        out[pos + 2] = '\0';
    }
    std::copy(out, out + sizeof out, text);
}

void renumber(int i) {
    for (int j = i + 1 < 1 ? 1 : i + 1; j < p.ntasks; ++j) nextwbs(t[j]->wbs, level_of(j), t[j - 1]->wbs);
}

int testcat(std::string_view category) {
    if (category == "system") return 1;
    for (const catentry& c : fixed_categories)
        if (c.name == category) return c.cls;
    return 0;
}

int find_cat(std::string_view category) {
    for (int k = 0; k < static_cast<int>(std::size(fixed_categories)); ++k)
        if (fixed_categories[k].name == category) return k;
    return -1;
}

int findpred(int i, int slot) {
    const linkslot link = t[i]->dep[slot];
    const int16_t c = link.predchrg;
    const int p0 = link.pred;
    const int last = p.ntasks;  // the spare record behind the last task is searched too
    if (p0 < 0 || p0 > last) return search_up(0, last, c);
    if (chrg_at(p0, c)) return p0;
    int j = 1;
    for (; p0 + j <= last && p0 - j >= 0; ++j) {
        if (chrg_at(p0 + j, c)) return p0 + j;
        if (chrg_at(p0 - j, c)) return p0 - j;
    }
    if (p0 + j > last) return search_up(0, p0 - j, c);
    return search_up(p0 + j, last, c);
}

int getlevel(int& level, int i) {
    if (i == 0) {
        level = 1;
        return K_ENTER;
    }
    const int b = level_of(i);
    int g = b;
    draw_scale(b);
    opendialog(0, s.pcolor, {0, 50, 8, 30});
    outprompt("Use indentation (arrow keys) to show desired location in WBS hierarchy");
    int key;
    bool done = false;
    do {
        putstra(d.crow + 6, d.namecol + g, " ", MARK_ATTR);
        key = getkey();
        switch (key) {
        case K_LEFT:
        case K_BS:
            if (g > 1) --g;
            break;
        case K_RIGHT:
        case K_SPACE:
            if (g < b + 1) ++g;
            break;
        case K_ENTER:
        case K_ESC:
        case K_F10:
        case K_F2:
            done = true;
            break;
        default:
            break;
        }
        draw_scale(b);
    } while (!done);
    closedialog({0, 50, 8, 30});
    level = g >= 10 ? 9 : g;
    return key;
}

}  // namespace qv
