// The bar menu and the tree walkers: the words on rows 0 and 1, the highlighted word's
// description on row 2, and the walker's place in its tree kept between calls.
#include "menu/menu.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "model/globals.h"
#include "model/history.h"
#include "screen/keys.h"
#include "screen/video.h"

namespace qv {

namespace {

struct place {
    int row, col;
};

// Where each word goes: after the previous one with two columns between, or at the start of
// row 1 when it would run past column 79.
void lay_out(int count, const char* const words[], place at[]) {
    at[0] = {0, 0};
    for (int i = 1; i < count; ++i) {
        int col = at[i - 1].col + static_cast<int>(std::strlen(words[i - 1])) + 2;
        int len = static_cast<int>(std::strlen(words[i]));
        at[i] = col + len > 79 ? place{1, 0} : place{at[i - 1].row, col};
    }
}

int upper(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

// The item a letter chooses: the last whose word starts with it in either case.
std::optional<int> by_letter(int key, int count, const char* const words[]) {
    std::optional<int> found;
    for (int i = 0; i < count; ++i) {
        int first = static_cast<unsigned char>(words[i][0]);
        if (first == key || first == upper(key)) found = i;
    }
    return found;
}

struct walker {
    int current;    // item number where the menu on screen starts
    int highlight;  // highlighted item within it
};

std::string note;  // menunote's text, for the next menu shown

// The menu's three rows as it last left them, and what they showed: a menu shown again on rows
// that still hold it (at every key of a planning screen) is not drawn again. Menus are constant
// tables, so a menu is known again by the addresses of its words and description; a note is no
// such text, so a menu is drawn whole with one and again after it.
struct shown_menu {
    const char* const* words = nullptr;
    int count = 0, attr = -1;
    const char* description = nullptr;
    uint8_t rows[3 * COLS * 2] = {};
};
shown_menu shown;

// Rows 0 and 1 the words, row 2 the description or the note, the hardware cursor at the start
// of row 2.
void draw(int count, const char* const words[], const place at[], const char* description) {
    movecur(2, 0);
    if (note.empty() && shown.words == words && shown.count == count && shown.attr == s.scolor &&
        shown.description == description && std::memcmp(video, shown.rows, sizeof shown.rows) == 0)
        return;
    movecur(0, 0);
    fillrow(' ', s.scolor, 3 * 80);
    for (int i = 0; i < count; ++i) putstr(at[i].row, at[i].col, words[i]);
    putstr(2, 0, note.empty() ? description : note.c_str());
    movecur(2, 0);
    shown = {words, count, s.scolor, note.empty() ? description : nullptr, {}};
    std::memcpy(shown.rows, video, sizeof shown.rows);
    note.clear();  // it stays on the row until the next key redraws the description
}

walker planning_walker = {0, 0};
walker main_walker = {0, 0};

int walk(walker& w, int reset, const char* const words[], const char* const descriptions[], const int counts[],
         const int codes[]) {
    if (reset == 1) w = {0, 0};
    int r = 0;
    while (r >= 0 && r < FIRSTCODE) {
        int choice = menu(&w.highlight, counts[w.current], words + w.current, descriptions + w.current);
        if (choice >= 0) {
            r = codes[w.current + choice];
            if (r < FIRSTCODE) w = {r, 0};
        } else if (choice == K_F2) {
            w = {0, 0};
            r = 0;
        } else {
            r = choice;
        }
    }
    return r;
}

}  // namespace

int menu(int* highlight, int count, const char* const words[], const char* const descriptions[]) {
    count = std::min(count, MAXITEMS);
    place at[MAXITEMS];
    lay_out(count, words, at);

    int current = *highlight >= 0 && *highlight < count ? *highlight : 0;
    int next = 0;
    std::optional<int> result;
    while (!result) {
        draw(count, words, at, descriptions[current]);
        putstra(at[current].row, at[current].col, words[current], revattr(s.scolor));

        int key = getkey();
        note.clear();
        if (key == K_CTRL_Z || key == K_CTRL_Y) {
            result = key == K_CTRL_Z ? UNDO : REDO;
            next = current;
        } else if (key == K_ENTER) {
            result = current;
        } else if (key == K_ESC) {
            result = count - 1;
        } else if (key == K_SPACE || key == K_RIGHT) {
            next = current + 1;
        } else if (key == K_LEFT) {
            next = current - 1;
        } else if (key == K_F2) {
            result = K_F2;
        } else {
            result = by_letter(key, count, words);
            if (key < 0) result = key;
        }
        if (next >= count) next = 0;
        if (next < 0) next = count - 1;

        putstra(at[current].row, at[current].col, words[current], s.scolor);
        current = next;
    }
    *highlight = current;
    return *result;
}

bool step_history(int code, bool keep_project) {
    const bool back = code == UNDO;
    const stepped s = back ? undo(keep_project) : redo();
    if (s.out_of_memory)
        menunote("Out of memory.");
    else if (s.description.empty())
        menunote(back ? "Nothing to undo." : "Nothing to redo.");
    else
        menunote((back ? "Undone: " : "Redone: ") + s.description + ".");
    return !s.description.empty();
}

void menunote(std::string text) {
    text.resize(std::min<size_t>(text.size(), 80));  // one row
    note = std::move(text);
}

int getchoice(int reset, const char* const words[], const char* const descriptions[], const int counts[],
              const int codes[]) {
    return walk(planning_walker, reset, words, descriptions, counts, codes);
}

int maingetchoice(int reset, const char* const words[], const char* const descriptions[], const int counts[],
                  const int codes[]) {
    return walk(main_walker, reset, words, descriptions, counts, codes);
}

}  // namespace qv
