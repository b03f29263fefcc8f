// Posting of the tracking stores: entries sorted by project, each project loaded once, charged
// and saved under the name it was loaded by; what cannot be charged stays for the next posting,
// and is listed on the screen with the reason.
#include "track/posting.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "model/outline.h"
#include "model/project_file.h"
#include "model/stores.h"
#include "model/text.h"
#include "reports/output.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "track/pending.h"
#include "track/posting_record.h"

namespace qv {

namespace {
constexpr area BOX = {10, 20, 8, 40};

// Why an entry was not posted.
enum class refusal { none, project_missing, project_unloadable, project_unsaved, charge_number, unknown, nobody };

// The reasons as the listing gives them, for a timesheet entry and for an expense entry.
const char* reason(refusal r, bool expense) {
    switch (r) {
    case refusal::project_missing: return "Project not found.";
    case refusal::project_unloadable: return "Project cannot be loaded.";
    case refusal::project_unsaved: return "Project could not be saved.";
    case refusal::charge_number: return "Charge number not in project.";
    case refusal::unknown: return expense ? "Supplier not in the table." : "Employee not in the table.";
    case refusal::nobody: return expense ? "No supplier." : "No employee.";
    case refusal::none: break;
    }
    return "";
}

// Why each entry left at the front of the stores was not posted, in store order.
struct not_posted {
    std::vector<refusal> timesheets, expenses;
};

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

// What posting needs to know of each kind of entry. An entry without a project is free; one
// with a project and hours or dollars but employee or supplier 999 is kept, so that its amounts
// are listed and not lost.
template <typename E> bool is_free(const E& e) {
    return project_of(e).empty();
}
bool is_empty(const tsentry& e) {
    return e.worked == 0 && e.billed == 0;
}
bool is_empty(const exentry& e) {
    return e.amount == 0;
}

// Who an entry is charged for: none when it names someone of the tables.
refusal who(int number, bool (*known)(int)) {
    if (number == FREE_ENTRY) return refusal::nobody;
    return known(number) ? refusal::none : refusal::unknown;
}

// Charges the entry to task k of the project in memory, unless it names nobody of the tables.
refusal book_entry(const tsentry& e, int k) {
    const refusal r = who(e.emp, employee_known);
    if (r != refusal::none) return r;
    const int32_t dollars = e.billed * sp.employees[e.emp].rate / 1000;
    charge_up(k, e.worked, e.billed, dollars);
    return refusal::none;
}
refusal book_entry(const exentry& e, int k) {
    const refusal r = who(e.sup, supplier_known);
    if (r != refusal::none) return r;
    charge_up(k, 0, 0, e.amount);
    return refusal::none;
}

// Charges the entry to the task of its charge number in the project in memory.
template <typename E> refusal post_entry(const E& e) {
    const int k = find_chrg(e.chrg);
    return k < 0 ? refusal::charge_number : book_entry(e, k);
}

// Loads a project by name; why its entries cannot be posted when it does not load.
refusal load_project(const std::string& name) {
    load_new(name);
    if (p.ntasks > 0) return refusal::none;
    return file_exists(name + ".ppp") ? refusal::project_unloadable : refusal::project_missing;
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
// files were copied or renamed never overwrites the files its header names. The record names
// the project, the files its save is to leave and the entries charged to it before the save
// begins; a project the record cannot name is not saved.
bool save_posted(const std::string& name, std::vector<std::string> charged, posting_record& record) {
    if (project_name(text_of(p.fname)) != name) set_text(p.fname, name);
    p.changed = 0;
    const file_images files = project_images(name);
    if (!files.empty() && record_save(record, name, files, std::move(charged)) &&
        save_images(files) == 0) {
        record_saved(record);
        return true;
    }
    error("File saving error.");
    return false;
}

void show_count(int row, int col, const char* format, int n) {
    char text[40];
    std::snprintf(text, sizeof text, format, n);
    putstr(row, col, text);
    show_now();
}

// Posts the sorted store, showing each entry's number at (row, col), each project's save in the
// record of the phase. The entries that could not be charged gather at the front in their
// sorted order, the rest of the store is freed; why holds the reason of each; returns their
// count. A project that cannot be saved keeps all its entries, the charged ones too.
template <typename E, std::size_t N>
int post_store(E (&store)[N], int row, int col, std::vector<refusal>& why, posting_record& record) {
    const std::array<E, N> sorted = std::to_array(store);
    std::array<refusal, N> found{}; // by place in sorted
    int bad = 0, first = 0, first_bad = 0;
    std::string loaded;
    refusal project = refusal::none;
    why.clear();
    auto keep = [&](int i, refusal r) {
        why.push_back(r);
        store[bad++] = sorted[i];
    };
    auto finish = [&](int end) {
        if (p.ntasks == 0) return;
        std::vector<std::string> charged;
        for (int i = first; i < end; ++i)
            if (found[i] == refusal::none) charged.emplace_back(image(sorted[i]));
        if (save_posted(loaded, std::move(charged), record)) return;
        bad = first_bad;
        why.resize(static_cast<std::size_t>(bad));
        for (int i = first; i < end; ++i)
            keep(i, found[i] != refusal::none ? found[i] : refusal::project_unsaved);
    };
    int e = 0;
    for (; e < static_cast<int>(N); ++e) {
        show_count(row, col, "%u", e);
        const E& x = sorted[e];
        if (is_free(x)) break;
        if (project_of(x) != loaded) {
            if (!loaded.empty()) finish(e);
            loaded = project_of(x);
            project = load_project(loaded);
            first = e;
            first_bad = bad;
        }
        found[e] = project != refusal::none ? project : post_entry(x);
        if (found[e] != refusal::none) keep(e, found[e]);
    }
    if (!loaded.empty()) finish(e);
    load_new("");
    for (int i = bad; i < static_cast<int>(N); ++i)
        make_free(store[i]);
    return bad;
}

// ---- The listing of the entries not posted -------------------------------------------------

// A part of the listing: its title and column heading, repeated at the top of every page.
struct section {
    const char* title;
    std::span<const field> columns;
};

constexpr field timesheet_columns[] = {{5, "Entry"},   {11, "Emp"},    {16, "Project"}, {26, "Charge"},
                                       {33, "Worked"}, {41, "Billed"}, {49, "Reason"}};
constexpr field expense_columns[] = {{5, "Entry"},    {11, "Sup"},     {16, "Project"},
                                     {26, "Charge"}, {33, "Dollars"}, {49, "Reason"}};
constexpr section timesheet_section = {"Timesheet entries not posted:", timesheet_columns};
constexpr section expense_section = {"Expense entries not posted:", expense_columns};
constexpr int HEADING_LINES = 2;

// The title line and the column heading, each handed to send.
void heading_lines(const section& part, const std::function<void(const char*)>& send) {
    char line[LINE];
    clear_string(line);
    prep(line, 5, part.title);
    send(line);
    clear_string(line);
    for (const field& f : part.columns)
        prep(line, f.col, f.text);
    send(line);
}

void prep_amounts(char* line, const tsentry& e) {
    prep(line, 11, number("%-3.0f", e.emp).text);
    prep(line, 33, number("%-5.1f", e.worked / 10.0).text);
    prep(line, 41, number("%-5.1f", e.billed / 10.0).text);
}
void prep_amounts(char* line, const exentry& e) {
    prep(line, 11, number("%-3.0f", e.sup).text);
    prep(line, 33, number("%-6.0f", e.amount).text);
}

// The kept entries of a store, the entry numbers they have now, each with its reason. False
// when the user stopped the listing.
template <typename E, std::size_t N>
bool list_store(report_pages& pages, const E (&store)[N], const std::vector<refusal>& why, bool expense) {
    char line[LINE];
    for (std::size_t i = 0; i < why.size(); ++i) {
        const E& e = store[i];
        clear_string(line);
        prep(line, 5, std::to_string(i));
        prep(line, 16, proj_of(e));
        prep(line, 26, number("%-4.0f", e.chrg).text);
        prep_amounts(line, e);
        prep(line, 49, reason(why[i], expense));
        pages.line(line);
        if (pages.count() >= pages.length() && !pages.next_page()) return false;
    }
    return true;
}

std::function<int()> heading_of(const section& part) {
    return [&part] {
        heading_lines(part, output);
        return HEADING_LINES;
    };
}

// The timesheet entries, then the expense entries, each part under its own heading; a part
// that would start with fewer than its heading and one entry left on the page starts a page.
int list_not_posted(const not_posted& np) {
    report_pages pages(heading_of(np.timesheets.empty() ? expense_section : timesheet_section));
    pages.open();
    if (!list_store(pages, ts, np.timesheets, false)) return K_ESC;
    if (!np.timesheets.empty() && !np.expenses.empty()) {
        pages.retitle(heading_of(expense_section));
        // A count of 0: the page has just ended, and the next begins under the new heading.
        const bool room = pages.count() > 0 && pages.count() + 1 + HEADING_LINES + 1 <= pages.length();
        if (room) {
            char blank[LINE];
            clear_string(blank);
            pages.line(blank);
            heading_lines(expense_section, [&](const char* line) { pages.line(line); });
        } else if (!pages.next_page()) {
            return K_ESC;
        }
    }
    if (!list_store(pages, ex, np.expenses, true)) return K_ESC;
    return pages.close();
}

// The listing is for the user at the screen, wherever reports go.
void show_not_posted(const not_posted& np) {
    if (np.timesheets.empty() && np.expenses.empty()) return;
    struct on_screen {
        uint8_t dest = s.dest;
        on_screen() { s.dest = DEST_SCREEN; }
        ~on_screen() { s.dest = dest; }
    } screen;
    print_job([&] { return list_not_posted(np); });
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
    // charged again at the next posting. The files hold the stores as memory does before a
    // phase begins, so that its record tells a store file not yet written after it.
    if (!may_replace(TIMESHEET_FILE) || !may_replace(EXPENSE_FILE) || !may_replace(POSTING_RECORD) ||
        !settle_posting_from_memory()) {
        error("File opening error.");
        closedialog(BOX);
        return;
    }
    posting_record timesheets{TIMESHEET_FILE, sum_of(image(ts)), {}};
    posting_record expenses{EXPENSE_FILE, sum_of(image(ex)), {}};
    for (tsentry& e : ts)
        if (is_empty(e)) make_free(e);
    for (exentry& e : ex)
        if (is_empty(e)) make_free(e);
    sort_by_proj();

    // Each phase's record goes once its store is written without the entries posted.
    not_posted np;
    putstr(13, 21, "Posting Timesheet entry:");
    show_count(14, 21, "%d bad timesheet entries found.",
               post_store(ts, 13, 46, np.timesheets, timesheets));
    if (save_timesheets()) {
        delete_file(POSTING_RECORD);
        putstr(15, 21, "Posting expense entry:");
        show_count(16, 21, "%u bad expense entries found.",
                   post_store(ex, 15, 44, np.expenses, expenses));
        if (save_expenses()) {
            delete_file(POSTING_RECORD);
            pause("Posting complete.");
        }
    }
    closedialog(BOX);
    show_not_posted(np);
}

} // namespace qv
