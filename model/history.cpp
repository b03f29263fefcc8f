// The undo history: a copy of the task table as of the last step, the steps found by comparing
// the table with it, and the header and view marks between the steps.
#include "model/history.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/project.h"

namespace qv {

namespace {

// The header and the view at a boundary between two steps.
struct mark {
    projhdr p;
    viewstate d;
};

mark now() { return {p, d}; }

// The changed mark is the save question's, not the project's: a save writes it cleared.
bool same_header(projhdr a, projhdr b) {
    a.changed = b.changed = 0;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_record(const task& a, const task& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A task record a step touched: its slot before and after the step (-1: not in the table on
// that side) and its images (-1: none kept, its bytes did not change).
struct place {
    int16_t before = -1;
    int16_t after = -1;
    int32_t old_image = -1;
    int32_t new_image = -1;
};

struct step {
    std::string description;
    int before_n = 0, after_n = 0;  // the task counts, the spare record aside
    // Slots that hold the same records on both sides: the first `prefix` and the last `suffix`.
    // Every record between them is a place, moved or not.
    int prefix = 0, suffix = 0;
    std::vector<place> places;
    std::vector<task> images;
    // The spare record counts by its bytes only (-1: none on that side).
    bool spare_changed = false;
    int32_t old_spare = -1, new_spare = -1;

    int32_t keep(const task& k) {
        images.push_back(k);
        return static_cast<int32_t>(images.size() - 1);
    }
    bool empty() const { return places.empty() && !spare_changed; }
    std::size_t bytes() const {
        return sizeof(step) + sizeof(mark) + description.capacity() + places.capacity() * sizeof(place) +
               images.capacity() * sizeof(task);
    }
};

// The task table as of the last step: the records in table order, each with its bytes in a pool,
// and the spare record's bytes.
class table_copy {
public:
    void take() {
        order.clear();
        pool.clear();
        unused.clear();
        const int n = tasks();
        for (int i = 0; i < n; ++i) order.push_back({t[i], image_of(*t[i])});
        spare_present = t[n] != nullptr;
        if (spare_present) spare = *t[n];
    }

    // Puts into s what the table changed since the copy was taken, and takes it again. Records are
    // told apart by their place in memory: runs of the same records at both ends are compared
    // byte for byte, the records between them are matched by address.
    void compare(step& s) {
        const int on = static_cast<int>(order.size()), n = tasks();
        const int shorter = std::min(on, n);
        int prefix = 0, suffix = 0;
        while (prefix < shorter && order[prefix].record == t[prefix]) ++prefix;
        while (suffix < shorter - prefix && order[on - 1 - suffix].record == t[n - 1 - suffix]) ++suffix;
        s.before_n = on;
        s.after_n = n;
        s.prefix = prefix;
        s.suffix = suffix;
        for (int i = 0; i < prefix; ++i) touched(s, i, i);
        for (int j = 0; j < suffix; ++j) touched(s, on - suffix + j, n - suffix + j);
        if (prefix + suffix < on || prefix + suffix < n) rematch(s, on, n);
        compare_spare(s, n);
    }

private:
    struct entry {
        const task* record;
        uint32_t image;
    };

    static int tasks() { return p.ntasks > 0 ? p.ntasks : 0; }

    uint32_t image_of(const task& k) {
        if (unused.empty()) {
            pool.push_back(k);
            return static_cast<uint32_t>(pool.size() - 1);
        }
        const uint32_t i = unused.back();
        unused.pop_back();
        pool[i] = k;
        return i;
    }

    // The record of old slot `before` stands in slot `after` now; a place when it moved or changed.
    void touched(step& s, int before, int after, bool moved = false) {
        task& old = pool[order[before].image];
        const task& live = *t[after];
        const bool same = same_record(old, live);
        if (same && !moved) return;
        place x{static_cast<int16_t>(before), static_cast<int16_t>(after)};
        if (!same) {
            x.old_image = s.keep(old);
            x.new_image = s.keep(live);
            old = live;
        }
        s.places.push_back(x);
    }

    // The records between the unchanged ends: those found in the copy moved (and may have
    // changed), the others are new; the copy's records not found were freed.
    void rematch(step& s, int on, int n) {
        const int first = s.prefix, old_end = on - s.suffix, new_end = n - s.suffix;
        std::vector<std::pair<const task*, int>> old;
        old.reserve(static_cast<std::size_t>(old_end - first));
        for (int j = first; j < old_end; ++j) old.push_back({order[j].record, j});
        std::sort(old.begin(), old.end());
        std::vector<bool> found(static_cast<std::size_t>(old_end - first));
        std::vector<entry> middle;
        middle.reserve(static_cast<std::size_t>(new_end - first));
        for (int k = first; k < new_end; ++k) {
            auto at = std::lower_bound(old.begin(), old.end(), t[k],
                                       [](const std::pair<const task*, int>& e, const task* r) { return e.first < r; });
            if (at != old.end() && at->first == t[k]) {
                found[static_cast<std::size_t>(at->second - first)] = true;
                touched(s, at->second, k, true);
                middle.push_back(order[at->second]);
            } else {
                place x{-1, static_cast<int16_t>(k)};
                x.new_image = s.keep(*t[k]);
                s.places.push_back(x);
                middle.push_back({t[k], image_of(*t[k])});
            }
        }
        for (int j = first; j < old_end; ++j) {
            if (found[static_cast<std::size_t>(j - first)]) continue;
            place x{static_cast<int16_t>(j), -1};
            x.old_image = s.keep(pool[order[j].image]);
            s.places.push_back(x);
            unused.push_back(order[j].image);
        }
        std::vector<entry> next;
        next.reserve(static_cast<std::size_t>(n));
        next.insert(next.end(), order.begin(), order.begin() + first);
        next.insert(next.end(), middle.begin(), middle.end());
        next.insert(next.end(), order.begin() + old_end, order.end());
        order.swap(next);
    }

    void compare_spare(step& s, int n) {
        const task* live = t[n];
        const bool present = live != nullptr;
        if (present == spare_present && (!present || same_record(*live, spare))) return;
        s.spare_changed = true;
        s.old_spare = spare_present ? s.keep(spare) : -1;
        s.new_spare = present ? s.keep(*live) : -1;
        spare_present = present;
        if (present) spare = *live;
    }

    std::vector<entry> order;
    std::vector<task> pool;
    std::vector<uint32_t> unused;
    bool spare_present = false;
    task spare{};
};

table_copy kept_table;
std::deque<step> steps;
std::deque<mark> marks;  // marks[i]: the project's header and view before steps[i]
std::size_t done = 0;    // the steps not undone
std::size_t bytes = 0;
int open_steps = 0;
std::string opened;  // the description of the open step
mark begun;          // the header and view as the open step began
void (*cleared)() = nullptr;

// The mark between the last step done and the next: the header and view as they are when the
// history is next used, so that what changed in between without a step (the cursor, the view,
// a save's name) is where undoing the next step returns to, and redoing the last one.
void settle_mark() { marks[done] = now(); }

void drop_last() {
    bytes -= steps.back().bytes();
    steps.pop_back();
    marks.pop_back();
}

void drop_oldest() {
    while (done > 0 && (steps.size() > HISTORY_STEPS || bytes > HISTORY_BYTES)) {
        bytes -= steps.front().bytes();
        steps.pop_front();
        marks.pop_front();
        --done;
    }
}

// Whether the table is still as the copy holds it; a change made outside any step leaves the
// history nothing it could put back correctly, so it is then forgotten.
bool table_as_copied() {
    step s;
    kept_table.compare(s);
    if (s.empty()) return true;
    clear_history();
    return false;
}

task* take(std::vector<task*>& fresh) {
    task* k = fresh.back();
    fresh.pop_back();
    return k;
}

// Brings the table from one side of step s to the other (backward: to the side before it). The
// records it needs are allocated first, so that running out of memory changes nothing.
bool apply(const step& s, bool backward) {
    const int from_n = backward ? s.after_n : s.before_n;
    const int to_n = backward ? s.before_n : s.after_n;
    auto source = [backward](const place& x) { return backward ? x.after : x.before; };
    auto target = [backward](const place& x) { return backward ? x.before : x.after; };
    auto image = [backward](const place& x) { return backward ? x.old_image : x.new_image; };
    const int32_t spare_image = backward ? s.old_spare : s.new_spare;

    std::size_t wanted = s.spare_changed && spare_image >= 0 && !t[from_n] ? 1 : 0;
    for (const place& x : s.places)
        if (source(x) < 0) ++wanted;
    std::vector<task*> fresh;
    while (fresh.size() < wanted) {
        task* k = newtask();
        if (!k) {
            for (task* q : fresh) delete q;
            return false;
        }
        fresh.push_back(k);
    }

    std::vector<task*> table(static_cast<std::size_t>(to_n) + 1, nullptr);
    for (int i = 0; i < s.prefix; ++i) table[i] = t[i];
    for (int j = 0; j < s.suffix; ++j) table[to_n - s.suffix + j] = t[from_n - s.suffix + j];
    for (const place& x : s.places) {
        const int from = source(x), to = target(x);
        if (to < 0) {
            delete t[from];
            continue;
        }
        table[to] = from >= 0 ? t[from] : take(fresh);
        if (image(x) >= 0) *table[to] = s.images[image(x)];
    }
    task* spare = t[from_n];
    if (s.spare_changed && spare_image < 0) {
        delete spare;
        spare = nullptr;
    } else if (s.spare_changed) {
        if (!spare) spare = take(fresh);
        *spare = s.images[spare_image];
    }
    table[to_n] = spare;
    for (int i = 0; i <= std::max(from_n, to_n); ++i) t[i] = i <= to_n ? table[i] : nullptr;
    return true;
}

// The header and view of mark m over the table just brought there, with n tasks.
void restore(const mark& m, int n) {
    p = m.p;
    d = m.d;
    p.ntasks = static_cast<int16_t>(n);
    p.changed = 1;
    step s;
    kept_table.compare(s);
}

}  // namespace

void begin_step(std::string description) {
    if (open_steps++ > 0) return;
    if (marks.empty()) clear_history();
    opened = std::move(description);
    begun = now();
    settle_mark();
}

void end_step() {
    if (open_steps == 0 || --open_steps > 0) return;
    step s;
    kept_table.compare(s);
    const bool project = s.before_n > 0 || s.after_n > 0;
    if (!project || (s.empty() && same_header(p, begun.p))) {
        settle_mark();
        return;
    }
    while (steps.size() > done) drop_last();
    s.description = std::move(opened);
    bytes += s.bytes();
    steps.push_back(std::move(s));
    marks.push_back(now());
    ++done;
    drop_oldest();
}

stepped undo(bool keep_project) {
    if (open_steps > 0 || done == 0 || !table_as_copied()) return {};
    if (keep_project && steps[done - 1].before_n == 0) return {};
    settle_mark();
    const step& s = steps[done - 1];
    if (!apply(s, true)) return {"", true};
    restore(marks[done - 1], s.before_n);
    --done;
    return {s.description};
}

stepped redo() {
    if (open_steps > 0 || done == steps.size() || !table_as_copied()) return {};
    settle_mark();
    const step& s = steps[done];
    if (!apply(s, false)) return {"", true};
    restore(marks[done + 1], s.after_n);
    ++done;
    return {s.description};
}

void clear_history() {
    steps.clear();
    marks.clear();
    done = 0;
    bytes = 0;
    kept_table.take();
    marks.push_back(now());
    begun = marks.back();
    if (cleared) cleared();
}

std::size_t undo_count() { return done; }
std::size_t redo_count() { return steps.size() - done; }
std::size_t history_bytes() { return bytes; }

void set_history_cleared(void (*f)()) { cleared = f; }

}  // namespace qv
