// The dependency screen: its dispatch table and the commands that make and break links.
#include "plan/dep_screen.h"

#include "forms/form_engine.h"
#include "menu/tree.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "wbs/navigation.h"
#include "wbs/outline_view.h"
#include "wbs/range.h"

namespace qv {

namespace {

constexpr int LINK_FORM = 6;

// The designated task, or -1 when none is.
int designated() { return d.flag1 >= 0 && d.flag1 < p.ntasks ? d.flag1 : -1; }

void free_slot(linkslot& l) { l.predchrg = l.pred = -1; }

// The designated task's row, where the active window shows it.
void redraw_task(int a) {
    for (int r = d.wtop; r <= d.wbot; ++r) {
        if (d.row[r] != a) continue;
        drawrow(DEP_SCREEN, r);
        if (r == d.crow) revcursor(r);
    }
}

// Links change no task's place in the table, but they are the project's: the save question
// must cover them like any other edit.
constexpr plancommand commands[] = {
    {1300, plain<modifydep>, true, true},   // Modify
    {1301, gototask, false},          // Goto
    {1303, plain<pick>, false},       // Select
    {1304, plain<addlink>, true},     // Add-Link
    {1305, plain<removelink>, true},  // Remove-Link
    {1306, plain<disconnect>, true, true},  // Disconnect
    {1307, increaseview, false},      // Increase
    {1308, decreaseview, false},      // Decrease
    {1309, viewall, false},           // All
    {1310, split, false},             // Split
    {1311, clearw, false},            // Clear
    {1312, plain<jump>, false},       // Jump
};

}  // namespace

const planning depscreen{DEP_SCREEN, plandepmenu, 1302, commands, nullptr, nullptr, nullptr};

void plandep() { runscreen(depscreen); }

void addlink() {
    const int a = designated();
    if (a < 0) {
        error("No task picked!");
        return;
    }
    linkslot* slot = nullptr;
    for (linkslot& l : t[a]->dep)
        if (l.predchrg == -1) {
            slot = &l;
            break;
        }
    if (!slot) {
        error("Eight dependencies defined!");
        return;
    }
    const int b = cursor_task();
    if (b == a) {
        error("Circular link.");
        return;
    }
    *slot = {t[b]->chrg, static_cast<int16_t>(b), 9, 100};
    redraw_task(a);
}

void removelink() {
    const int a = designated();
    if (a < 0) {
        error("No task picked!");
        return;
    }
    const int b = cursor_task();
    for (linkslot& l : t[a]->dep)
        if (l.pred == b) {
            free_slot(l);
            redraw_task(a);
            return;
        }
    error("No link defined!");
}

void disconnect() {
    const int a = cursor_task();
    if (a == 0) {
        error("Invalid task.");
        return;
    }
    for (linkslot& l : t[a]->dep) free_slot(l);
    for (int i = 1; i < p.ntasks; ++i)
        for (linkslot& l : t[i]->dep)
            if (l.pred == a) free_slot(l);
    for (int r = d.wtop; r <= d.wbot; ++r) drawrow(DEP_SCREEN, r);
    revcursor(d.crow);
}

void modifydep() {
    const int a = cursor_task();
    if (a == 0) {
        error("Illegal task.");
        return;
    }
    background(LINK_FORM, a);
    update(LINK_FORM, a);
    drawrow(DEP_SCREEN, d.crow);
    revcursor(d.crow);
}

}  // namespace qv
