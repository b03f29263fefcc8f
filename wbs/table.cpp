// Task table edits: the pointer moves, and every stored task number kept on its task.
#include "wbs/table.h"

#include <algorithm>
#include <cstdint>

#include "model/globals.h"

namespace qv {

namespace {
constexpr int LAST_CHARGE = 0xFFFE;

bool range_marked() { return d.flag1 >= 0 && d.flag1 <= d.flag2; }

// Where a task number goes when tasks from `first` on move up by count.
int16_t after_insert(int n, int first, int count) {
    return static_cast<int16_t>(n >= first ? n + count : n);
}

// Where a task number goes when tasks first..first + count - 1 are removed: -1 for a removed task.
int16_t after_remove(int n, int first, int count) {
    if (n >= first + count) return static_cast<int16_t>(n - count);
    return n >= first ? int16_t{-1} : static_cast<int16_t>(n);
}

// Records are packed, so the hints are read and written by value.
void each_link_hint(int16_t (*follow)(int, int, int), int first, int count) {
    for (int i = 0; i < p.ntasks; ++i)
        for (linkslot& l : t[i]->dep)
            if (l.pred >= 0) l.pred = follow(l.pred, first, count);
}
}  // namespace

void inserttasks(int after, const std::vector<task*>& records) {
    const int n = static_cast<int>(records.size());
    for (int j = p.ntasks; j > after; --j) t[j + n] = t[j];
    std::copy(records.begin(), records.end(), t + after + 1);
    p.ntasks = static_cast<int16_t>(p.ntasks + n);
    if (range_marked()) {
        d.flag1 = after_insert(d.flag1, after + 1, n);
        d.flag2 = after_insert(d.flag2, after + 1, n);
    }
    each_link_hint(after_insert, after + 1, n);
}

void removetasks(int first, int last) {
    const int n = last - first + 1;
    for (int i = first; i <= last; ++i) delete t[i];
    for (int j = last + 1; j <= p.ntasks; ++j) t[j - n] = t[j];
    for (int j = p.ntasks - n + 1; j <= p.ntasks; ++j) t[j] = nullptr;
    p.ntasks = static_cast<int16_t>(p.ntasks - n);
    if (range_marked()) {
        if (first <= d.flag2 && d.flag1 <= last)
            d.flag1 = d.flag2 = -1;
        else {
            d.flag1 = after_remove(d.flag1, first, n);
            d.flag2 = after_remove(d.flag2, first, n);
        }
    }
    each_link_hint(after_remove, first, n);
}

int charges_left() {
    const int next = static_cast<uint16_t>(p.nextchrg);
    return next > LAST_CHARGE ? 0 : LAST_CHARGE - next + 1;
}

}  // namespace qv
