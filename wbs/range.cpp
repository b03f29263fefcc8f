// Range operations on the run of tasks d.flag1 to d.flag2, and the ".act" task files.
#include "wbs/range.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/project_file.h"
#include "forms/editors.h"
#include "host/host.h"
#include "model/globals.h"
#include "model/project.h"
#include "model/stores.h"
#include "model/cost_model.h"
#include "screen/keys.h"
#include "ui/colours.h"
#include "screen/video.h"
#include "wbs/navigation.h"
#include "model/outline.h"
#include "wbs/outline_view.h"
#include "wbs/table.h"

namespace qv {

namespace {
constexpr int NAMEWIDTH = 21;      // the file-name field
constexpr int DIVIDER_ROW = 8;     // the line between the windows of a split
constexpr int MAXLEVEL = 9;
constexpr std::size_t VERSION_LEN = sizeof version - 1;
constexpr std::size_t RECORD = sizeof(task);

constexpr area DIALOG = {13, 25, 5, 30};
constexpr area PROMPT = {0, 50, 8, 30};

// Only a view state read from a damaged file holds a range that reaches task 0 or runs
// backwards: task 0 is left out, as extracting has always done, and a backward range is none.
bool range_marked() {
    if (d.flag1 == 0) d.flag1 = 1;
    return d.flag1 >= 1 && d.flag1 <= d.flag2 && d.flag2 < p.ntasks;
}

int range_count() { return d.flag2 - d.flag1 + 1; }

void clear_range() { d.flag1 = d.flag2 = -1; }

// The marker cells of every row that shows a task: those of the other window of a split too,
// so that a Jump there finds the range as it is.
void redraw_markers(int screen) {
    for (int r = 0; r <= 16; ++r) {
        if (d.row[r] == -1 || (is_split() && r == DIVIDER_ROW)) continue;
        rowtext text;
        gentask(screen, d.row[r], text);
        putmark(r, text);
    }
}

// Refills the active window from task top; a cursor row left empty moves to the window's top.
void refill(int top) {
    fillrows(WBS_SCREEN, d.wtop, top);
    if (d.row[d.crow] == -1) d.crow = d.wtop;
    revcursor(d.crow);
}

// A copied or imported record becomes a task of this project: a charge number of its own, and
// nothing posted or done yet.
void make_new(task& k) {
    k.chrg = p.nextchrg++;
    k.hbilled = 0;
    k.dcharged = 0;
    k.pct = 0;
}

bool has_charges(int first, int last) {
    for (int i = first; i <= last; ++i)
        if (t[i]->hbilled != 0 || t[i]->dcharged != 0) return true;
    return false;
}

// Every level of tasks first..last moves by step, unless one of them would leave 1-9.
void shift_levels(int first, int last, int step) {
    for (int i = first; i <= last; ++i) {
        const int level = t[i]->level + step;
        if (level < 1 || level > MAXLEVEL) return;
    }
    for (int i = first; i <= last; ++i) t[i]->level = static_cast<uint8_t>(t[i]->level + step);
}

void open_shift_prompt() {
    opendialog(0, s.pcolor, PROMPT);
    outprompt("Use arrow keys to shift, ESC to quit.");
}

// A shift changes the WBS numbers after the range and which tasks the view level shows, so the
// window is filled again, the cursor kept on its task. The prompt window comes down meanwhile,
// so that what it restores at the end is the outline as it is now.
void show_shifted() {
    closedialog(PROMPT);
    keeprows(d.row[d.wtop], cursor_task());
    for (int r = d.wtop; r <= d.wbot; ++r) drawrow(WBS_SCREEN, r);
    revcursor(d.crow);
    open_shift_prompt();
}

bool confirm_delete(int n) {
    opendialog(1, s.pcolor, DIALOG);
    char text[32];
    std::snprintf(text, sizeof text, "Deleting %d tasks.", n);
    putstr(14, 27, text);
    putstr(15, 27, "Confirm (y/n)?");
    const bool yes = agreed(15, 42, s.pcolor);
    closedialog(DIALOG);
    return yes;
}

// Asks for a task file's name in the open dialog; false when the user leaves with Esc or F2.
// The name is the typed text without what pads the field, followed by ".act".
bool ask_file_name(std::string& file) {
    putstr(14, 27, "Enter the file name.");
    char typed[NAMEWIDTH + 1] = "";
    const int key = inpstr(typed, typed, 15, 27, NAMEWIDTH, s.icolor);
    file = project_name(std::string_view(typed, NAMEWIDTH)) + TASK_FILE_SUFFIX;
    return key != K_ESC && key != K_F2;
}

// The question whether to replace an existing file is asked inside the dialog, so that it
// never stays behind on the outline.
bool choose_extract_file(std::string& file) {
    opendialog(1, s.icolor, DIALOG);
    bool go = ask_file_name(file);
    if (go && file_exists(file)) {
        putstra(16, 27, "Delete file? (y/n):", s.icolor);
        go = agreed(16, 50, s.icolor);
    }
    closedialog(DIALOG);
    return go;
}

bool choose_import_file(std::string& file) {
    opendialog(1, s.icolor, DIALOG);
    const bool go = ask_file_name(file);
    closedialog(DIALOG);
    return go;
}

// The whole records after the version text, as many as the capacity and memory allow; a
// trailing part of a record is not one.
std::vector<task*> read_records(const std::string& bytes) {
    std::vector<task*> records;
    const int charges = charges_left();
    for (std::size_t at = VERSION_LEN;; at += RECORD) {
        const int n = static_cast<int>(records.size());
        if (p.ntasks + n >= task_capacity() || n >= charges) {
            error("Too many tasks.");
            break;
        }
        if (bytes.size() - at < RECORD) break;
        task* k = newtask();
        if (!k) {
            error("Out of memory.");
            break;
        }
        std::memcpy(static_cast<void*>(k), bytes.data() + at, RECORD);
        make_new(*k);
        records.push_back(k);
    }
    return records;
}
}  // namespace

void flag(int screen) {
    const int c = cursor_task();
    if (c == 0) {
        error("Can't include task zero!");
        return;
    }
    if (!range_marked())
        d.flag1 = d.flag2 = static_cast<int16_t>(c);
    else if (c < d.flag1)
        d.flag1 = static_cast<int16_t>(c);
    else
        d.flag2 = static_cast<int16_t>(c);
    redraw_markers(screen);
}

void unflag(int screen) {
    clear_range();
    redraw_markers(screen);
}

void pick() {
    const int c = cursor_task();
    if (c == 0) {
        error("Invalid Task.");
        return;
    }
    // Every row's marker at once: the old designation loses its mark and the new one gains it in
    // both windows of a split, wherever either shows it.
    d.flag1 = d.flag2 = static_cast<int16_t>(c);
    redraw_markers(DEP_SCREEN);
    drawrow(DEP_SCREEN, d.crow);
    revcursor(d.crow);
}

void move() {
    if (!range_marked()) {
        error("Range not marked.");
        return;
    }
    const int c = cursor_task(), first = d.flag1, last = d.flag2;
    if (first <= c && c <= last) {
        error("Invalid new location.");
        return;
    }
    if (c > last) {
        std::rotate(t + first, t + last + 1, t + c + 1);
        renumber(first - 1);
    } else {
        std::rotate(t + c + 1, t + first, t + last + 1);
        renumber(c);
    }
    clear_range();
    refill(d.row[d.wtop]);
    rollup();
}

void copy() {
    const bool marked = range_marked();
    // Without a range the count is 1, so a full table says so before anything else.
    if (p.ntasks + range_count() >= task_capacity() || range_count() > charges_left()) {
        error("Too many tasks.");
        return;
    }
    if (!marked) {
        error("Range not marked.");
        return;
    }
    const int c = cursor_task(), first = d.flag1, last = d.flag2;
    if (first <= c && c < last) {
        error("Invalid new location.");
        return;
    }
    std::vector<task*> copies;
    for (int i = first; i <= last; ++i) {
        task* k = newtask();
        if (!k) {
            for (task* q : copies) delete q;
            error("Out of memory.");
            return;
        }
        *k = *t[i];
        copies.push_back(k);
    }
    for (task* k : copies) make_new(*k);
    inserttasks(c, copies);
    renumber(c);
    d.flag1 = static_cast<int16_t>(c + 1);
    d.flag2 = static_cast<int16_t>(c + copies.size());
    refill(d.row[d.wtop]);
    rollup();
}

void delete_() {
    if (!range_marked()) {
        error("Range not marked.");
        return;
    }
    const int first = d.flag1, last = d.flag2, n = range_count();
    if (has_charges(first, last)) {
        error("Charges to task in range.");
        return;
    }
    if (!confirm_delete(n)) return;
    const int top = d.row[d.wtop];
    removetasks(first, last);
    renumber(first - 1);
    clear_range();
    refill(top < first ? top : top > last ? top - n : first - 1);
    rollup();
}

void shift() {
    if (!range_marked()) {
        error("Range not marked.");
        return;
    }
    const int first = d.flag1, last = d.flag2;
    open_shift_prompt();
    for (int key = getkey(); key != K_ESC && key != K_F10; key = getkey()) {
        if (key == K_RIGHT) shift_levels(first, last, 1);
        if (key == K_LEFT) shift_levels(first, last, -1);
        renumber(first - 1);
        show_shifted();
    }
    closedialog(PROMPT);
    rollup();
}

void extract() {
    if (!range_marked()) {
        error("Range not flagged.");
        return;
    }
    std::string file;
    if (!choose_extract_file(file)) return;
    std::string bytes(version, VERSION_LEN);
    for (int i = d.flag1; i <= d.flag2; ++i) bytes.append(image(*t[i]));
    switch (replace_file_status(file, bytes)) {
    case replace_status::not_created:
        error("File opening error.");
        break;
    case replace_status::not_written:
        error("File write error.");
        break;
    case replace_status::done:
        break;
    }
}

void import_() {
    std::string file;
    if (!choose_import_file(file)) return;
    std::string bytes;
    if (!read_file(file, bytes)) {
        error("File not found.");
        return;
    }
    if (bytes.compare(0, VERSION_LEN, version, VERSION_LEN) != 0) {
        error("Invalid file format.");
        return;
    }
    const int c = cursor_task();
    const std::vector<task*> records = read_records(bytes);
    inserttasks(c, records);
    // The records come from elsewhere: their levels and indices are brought into this table.
    for (int i = c + 1; i <= c + static_cast<int>(records.size()); ++i) repair_task(i);
    clear_range();
    renumber(c);
    refill(d.row[d.wtop]);
    rollup();
}

}  // namespace qv
