// The invariants of the open project, checked one after another so that the first broken one
// is named. Nothing here changes the state it looks at.
#include "model/invariants.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "model/globals.h"
#include "model/outline.h"

namespace qv {

namespace {

constexpr int ROWS = 17;
constexpr int DIVIDER_ROW = 8;
constexpr int MAXLEVEL = 9;

template <typename... Args> std::string say(const char* format, Args... args) {
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

bool is_task(int n) { return n >= 0 && n < p.ntasks; }
uint16_t charge(int i) { return static_cast<uint16_t>(t[i]->chrg); }

std::string check_table() {
    if (p.ntasks < 0 || p.ntasks > MAXTASKS)
        return say("task count %d outside 0-%d", p.ntasks, MAXTASKS);
    if (p.ntasks > p.maxtasks)
        return say("task count %d above the capacity %d", p.ntasks, p.maxtasks);
    if (p.maxtasks > MAXTASKS) return say("capacity %d above %d", p.maxtasks, MAXTASKS);
    const int used = p.ntasks == 0 ? 0 : p.ntasks + 1;  // the spare record behind the tasks
    for (int i = 0; i < MAXSLOTS; ++i) {
        if (i < used && !t[i])
            return say(i == p.ntasks ? "no spare record in slot %d" : "slot %d empty", i);
        if (i >= used && t[i]) return say("slot %d past the spare record holds a record", i);
    }
    std::vector<const task*> records(t, t + used);
    std::sort(records.begin(), records.end());
    if (std::adjacent_find(records.begin(), records.end()) != records.end())
        return "two slots hold the same record";
    return "";
}

std::string check_tasks() {
    if (t[0]->level != 0) return say("task 0 on level %d", t[0]->level);
    std::vector<bool> charges(0x10000, false);
    for (int i = 0; i < p.ntasks; ++i) {
        const task& k = *t[i];
        if (i > 0 && (k.level < 1 || k.level > MAXLEVEL))
            return say("task %d on level %d", i, k.level);
        if (charges[charge(i)]) return say("task %d repeats charge number %u", i, charge(i));
        charges[charge(i)] = true;
        if (charge(i) >= static_cast<uint16_t>(p.nextchrg))
            return say("task %d has charge number %u, not below the next one %u", i, charge(i),
                       static_cast<uint16_t>(p.nextchrg));
        for (int slot = 0; slot < 8; ++slot) {
            const int pred = k.dep[slot].pred;
            if (pred != -1 && !is_task(pred))
                return say("task %d link %d names task %d", i, slot, pred);
        }
    }
    return "";
}

std::string check_numbers() {
    if (!text_of(t[0]->wbs).empty()) return "task 0 has a WBS number";
    for (int i = 1; i < p.ntasks; ++i) {
        char want[21];
        nextwbs(want, t[i]->level, t[i - 1]->wbs);
        if (text_of(t[i]->wbs) != std::string_view(want))
            return say("task %d numbered \"%.*s\", not \"%s\"", i,
                       static_cast<int>(text_of(t[i]->wbs).size()), t[i]->wbs, want);
    }
    return "";
}

bool leaf(int i) { return i + 1 >= p.ntasks || t[i + 1]->level <= t[i]->level; }

// A task with children holds the sums of its direct children's posted dollars and billed
// hours, wrapping in 32 bits, for every task the roll-up reaches: task 0 and, from each task it
// reaches, the direct children (one level deeper). A task inside a level gap is not reached
// until the consistency check fills the gap.
std::string check_charges() {
    std::vector<bool> reached(static_cast<std::size_t>(p.ntasks), false);
    reached[0] = true;
    for (int i = 0; i < p.ntasks; ++i) {
        if (!reached[static_cast<std::size_t>(i)] || leaf(i)) continue;
        const int own = t[i]->level;
        int64_t dollars = 0, hours = 0;
        for (int j = i + 1; j < p.ntasks && t[j]->level > own; ++j)
            if (t[j]->level == own + 1) {
                reached[static_cast<std::size_t>(j)] = true;
                dollars += t[j]->dcharged;
                hours += t[j]->hbilled;
            }
        const int32_t sum_dollars = static_cast<int32_t>(dollars), sum_hours = static_cast<int32_t>(hours);
        if (t[i]->dcharged != sum_dollars || t[i]->hbilled != sum_hours)
            return say("task %d holds %d dollars and %d hours, its children %d and %d", i,
                       t[i]->dcharged, t[i]->hbilled, sum_dollars, sum_hours);
    }
    return "";
}

// One window's rows: tasks in table order, then only empty rows. No visible task is left out
// between two rows or after the last one; a task deeper than the view level may show where
// go-to, Page Down or a level change put it.
std::string check_window(int top, int bottom) {
    if (!is_task(d.row[top])) return say("row %d, the top of a window, shows no task", top);
    for (int r = top + 1; r <= bottom; ++r) {
        const int a = d.row[r - 1], b = d.row[r];
        if (a == -1) {
            if (b != -1) return say("row %d shows task %d after an empty row", r, b);
            continue;
        }
        const int next = nexttask(a);
        if (b == -1) {
            if (next != -1) return say("row %d is empty, but task %d follows task %d", r, next, a);
            continue;
        }
        if (!is_task(b)) return say("row %d shows task %d", r, b);
        if (b <= a) return say("row %d shows task %d after task %d", r, b, a);
        if (next != -1 && next < b) return say("rows %d and %d leave out task %d", r - 1, r, next);
    }
    return "";
}

std::string check_view() {
    const bool whole = d.wtop == 0 && d.wbot == 16;
    const bool upper = d.wtop == 0 && d.wbot == DIVIDER_ROW - 1;
    const bool lower = d.wtop == DIVIDER_ROW + 1 && d.wbot == 16;
    if (!whole && !upper && !lower) return say("window rows %d-%d", d.wtop, d.wbot);
    if (d.crow < d.wtop || d.crow > d.wbot) return say("cursor row %d outside the window", d.crow);
    if (!is_task(d.row[d.crow])) return say("cursor row %d shows no task", d.crow);
    if (d.namecol + d.namewidth > 80)
        return say("cursor bar from column %d, %d wide", d.namecol, d.namewidth);
    if (d.flag1 != -1 || d.flag2 != -1) {
        if (d.flag1 < 1 || d.flag2 < d.flag1 || !is_task(d.flag2))
            return say("flagged range %d-%d", d.flag1, d.flag2);
    }
    if (whole) return check_window(0, 16);
    // The divider row belongs to neither window.
    std::string broken = check_window(0, DIVIDER_ROW - 1);
    if (broken.empty()) broken = check_window(DIVIDER_ROW + 1, 16);
    return broken;
}

}  // namespace

namespace {
template <typename... Checks> std::string first_broken(Checks... checks) {
    for (auto check : {checks...}) {
        if (p.ntasks == 0 && check != check_table) break;
        std::string broken = check();
        if (!broken.empty()) return broken;
    }
    return "";
}
}  // namespace

std::string check_invariants() {
    return first_broken(check_table, check_tasks, check_numbers, check_charges, check_view);
}

std::string check_loaded_invariants() {
    return first_broken(check_table, check_tasks, check_numbers, check_view);
}

}  // namespace qv
