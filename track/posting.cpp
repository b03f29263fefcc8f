// Posting of the tracking stores: entries sorted by project, each project loaded once, charged
// and saved under the name it was loaded by; what cannot be charged stays for the next posting.
#include "track/posting.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "host/host.h"
#include "model/colours.h"
#include "model/globals.h"
#include "model/outline.h"
#include "model/project_file.h"
#include "model/stores.h"
#include "screen/video.h"
#include "track/pending.h"

namespace qv {

namespace {
constexpr area BOX = {10, 20, 8, 40};

// Posted totals wrap in 32 bits, as the roll-ups do, instead of overflowing.
int32_t plus(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void book(task& k, int32_t w, int32_t b, int32_t m) {
    k.hworked = plus(k.hworked, w);
    k.hbilled = plus(k.hbilled, b);
    k.dcharged = plus(k.dcharged, m);
}

// The task of a charge number and every task above it.
void charge_up(int k, int16_t w, int16_t b, int32_t m) {
    charge(k, w, b, m);
    for (int a = findparent(k); a >= 0; a = findparent(a))
        book(*t[a], w, b, m);
}

int find_chrg(int chrg) {
    for (int k = 0; k < p.ntasks; ++k)
        if (t[k]->chrg == chrg) return k;
    return -1;
}

// The project an entry charges, as its files are named.
template <typename E> std::string project_of(const E& e) {
    return project_name(proj_of(e));
}

// What posting needs to know of each kind of entry.
bool is_free(const tsentry& e) {
    return e.emp == FREE_ENTRY || project_of(e).empty();
}
bool is_free(const exentry& e) {
    return e.sup == FREE_ENTRY || project_of(e).empty();
}
bool is_empty(const tsentry& e) {
    return e.worked == 0 && e.billed == 0;
}
bool is_empty(const exentry& e) {
    return e.amount == 0;
}
void make_free(tsentry& e) {
    std::memset(&e, 0, sizeof e);
    e.emp = FREE_ENTRY;
}
void make_free(exentry& e) {
    std::memset(&e, 0, sizeof e);
    e.sup = FREE_ENTRY;
}

// Charges the entry to task k of the project in memory; false when the entry names no employee
// or supplier of the tables, and so cannot be charged.
bool book_entry(const tsentry& e, int k) {
    if (!employee_known(e.emp)) return false;
    const int32_t dollars = e.billed * sp.employees[e.emp].rate / 1000;
    charge_up(k, e.worked, e.billed, dollars);
    return true;
}
bool book_entry(const exentry& e, int k) {
    if (!supplier_known(e.sup)) return false;
    charge_up(k, 0, 0, e.amount);
    return true;
}

// By project name, free entries after every named one.
template <typename E, std::size_t N> void sort_store(E (&store)[N]) {
    for (E& e : store)
        if (is_free(e)) make_free(e);
    order_store(
        store, [](const E& e) { return is_free(e); },
        [](const E& a, const E& b) { return project_of(a) < project_of(b); });
}

// Saves the project posting loaded under the name it was loaded by, so that a project whose
// files were copied or renamed never overwrites the files its header names.
bool save_loaded(const std::string& name) {
    if (project_name(text_of(p.fname)) != name) set_text(p.fname, name);
    p.changed = 0;
    if (save_project() == 0) return true;
    error("File saving error.");
    return false;
}

void show_count(int row, int col, const char* format, int n) {
    char text[40];
    std::snprintf(text, sizeof text, format, n);
    putstr(row, col, text);
    show_now();
}

// Posts the sorted store, showing each entry's number at (row, col). The entries that could not
// be charged gather at the front in their sorted order, the rest of the store is freed; returns
// their count. A project that cannot be saved keeps all its entries, the charged ones too.
template <typename E, std::size_t N> int post_store(E (&store)[N], int row, int col) {
    const std::array<E, N> sorted = std::to_array(store);
    int bad = 0, first = 0, first_bad = 0;
    std::string loaded;
    auto finish = [&](int end) {
        if (p.ntasks == 0 || save_loaded(loaded)) return;
        bad = first_bad;
        for (int i = first; i < end; ++i)
            store[bad++] = sorted[i];
    };
    int e = 0;
    for (; e < static_cast<int>(N); ++e) {
        show_count(row, col, "%u", e);
        const E& x = sorted[e];
        if (is_free(x)) break;
        if (project_of(x) != loaded) {
            if (!loaded.empty()) finish(e);
            loaded = project_of(x);
            load_new(loaded);
            first = e;
            first_bad = bad;
        }
        const int k = find_chrg(x.chrg);
        if (k < 0 || !book_entry(x, k)) store[bad++] = x;
    }
    if (!loaded.empty()) finish(e);
    load_new("");
    for (int i = bad; i < static_cast<int>(N); ++i)
        make_free(store[i]);
    return bad;
}
} // namespace

void charge(int i, int16_t w, int16_t b, int32_t m) {
    book(*t[i], w, b, m);
    const int child = t[i]->level + 1;
    int end = i + 1, n = 0;
    for (; end < p.ntasks && t[end]->level >= child; ++end)
        if (t[end]->level == child) ++n;
    if (n == 0) return;
    for (int c = i + 1; c < end; ++c)
        if (t[c]->level == child)
            charge(c, static_cast<int16_t>(w / n), static_cast<int16_t>(b / n), m / n);
}

void sort_by_proj() {
    sort_store(ts);
    sort_store(ex);
}

void post() {
    opendialog(1, s.pcolor, BOX);
    putstr(11, 21, "Posting Timesheets and Expenses");
    putstr(12, 21, "Sorting entries.");
    show_now();
    // Charged projects with the entries left in a store that cannot be rewritten would be
    // charged again at the next posting.
    if (!may_replace(TIMESHEET_FILE) || !may_replace(EXPENSE_FILE)) {
        error("File opening error.");
        closedialog(BOX);
        return;
    }
    for (tsentry& e : ts)
        if (is_empty(e)) make_free(e);
    for (exentry& e : ex)
        if (is_empty(e)) make_free(e);
    sort_by_proj();

    putstr(13, 21, "Posting Timesheet entry:");
    show_count(14, 21, "%d bad timesheet entries found.", post_store(ts, 13, 46));
    if (save_timesheets()) {
        putstr(15, 21, "Posting expense entry:");
        show_count(16, 21, "%u bad expense entries found.", post_store(ex, 15, 44));
        if (save_expenses()) pause("Posting complete.");
    }
    closedialog(BOX);
}

} // namespace qv
