// The organization screen: every organisation-wide setting on one screen of 30 fields, edited
// on working copies of s and sp that only F10 stores.
#include "setup/organization.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "forms/editors.h"
#include "forms/form_engine.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "model/stores.h"
#include "model/text.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "setup/entry.h"

namespace qv {

namespace {

// The working copies and the entries the employee, supplier and lease rows designate.
struct orgcopy {
    // These members are separate from the global s and sp. The drawing and editing code here takes
    // its colours from the global s, so they hold steady while the copy changes.
    sysinfo s;
    syspar sp;
    // Selections start at entry 0, which the screen shows but does not let the user edit. They
    // live only as long as this copy and are not stored with the settings.
    int emp = 0, sup = 0, month = 0;
};

// The entry is looked up anew on each call, so changing emp is enough to make the name and cost
// fields work on another employee. The index is used as it stands, without a bounds check.
employee& selected_employee(orgcopy& c) { return c.sp.employees[c.emp]; }
const employee& selected_employee(const orgcopy& c) { return c.sp.employees[c.emp]; }
leaseentry& selected_month(orgcopy& c) { return c.sp.leasetab[c.month]; }
const leaseentry& selected_month(const orgcopy& c) { return c.sp.leasetab[c.month]; }

// ---- Layout --------------------------------------------------------------------------------

constexpr std::size_t VALUE_TEXT = 41;

// The values shown again when another entry of their table is selected.
enum class group { none, employee, supplier, lease };

// A label and the value written after it, both into cells the clearing step has coloured.
struct panelitem {
    int row, col;
    const char* label;
    int vcol = 0;  // on the label's row
    // Null for a plain caption such as "Suppliers", where draw_screen writes the label alone.
    void (*value)(char* out, const orgcopy&, int slot) = nullptr;
    int width = 0;  // cells the value takes, so that a shorter one covers a longer one
    // Items left at none are drawn once by draw_screen; the others are drawn again by redraw when
    // their table's selection changes.
    group shows = group::none;
    // Handed to value, so that one function can serve several array entries, such as the three
    // address lines.
    int slot = 0;
};

// out must have room for VALUE_TEXT bytes; a longer result is cut to 40 characters and its
// terminator.
void num(char* out, const char* format, double v) { std::snprintf(out, VALUE_TEXT, format, v); }
// A record's text field up to its terminator or its end.
std::string_view bounded(std::span<const char> field) {
    // A field filled to its last byte has no terminator, and the search then stops at the field's
    // end. The view points into the record, so it must not outlive it.
    const auto end = std::find(field.begin(), field.end(), '\0');
    return std::string_view(field.data(), static_cast<std::size_t>(end - field.begin()));
}
void text(char* out, std::span<const char> field) {
    const std::string_view v = bounded(field);
    // The length goes in as a precision because the view need not end in a terminator.
    std::snprintf(out, VALUE_TEXT, "%.*s", static_cast<int>(v.size()), v.data());
}

using C = const orgcopy&;

// Category k's row: its number, its burden rate and its markup rate.
constexpr panelitem category(int k) {
    // k serves as both the row offset and the array index: category 3 stands on row 14 and its
    // rates are burden[3] and markup[3], not entry 2.
    return {11 + k, 7, "Category ", 16, [](char* o, C, int i) { std::snprintf(o, VALUE_TEXT, "%u", i); }, 1,
            group::none, k};
}
constexpr panelitem burden_rate(int k) {
    return {11 + k, 20, "Burden Rate", 32, [](char* o, C c, int i) { num(o, "%-4.2f", c.sp.burden[i]); }, 4,
            group::none, k};
}
constexpr panelitem markup_rate(int k) {
    return {11 + k, 40, "Markup Rate", 52, [](char* o, C c, int i) { num(o, "%-4.2f", c.sp.markup[i]); }, 4,
            group::none, k};
}

// The position of each value matches the row and column of its field in fields; move one and the
// other must follow, or the editor opens away from the value shown. Employee cost is held in
// hundredths, so a rate of 2550 shows as 25.50.
constexpr panelitem panel[] = {
    {1, 1, "Name: ", 7, [](char* o, C c, int) { text(o, c.s.company); }, 40},
    {2, 1, "Addr: ", 7, [](char* o, C c, int i) { text(o, c.s.addr[i]); }, 40, group::none, 0},
    {3, 1, "Addr: ", 7, [](char* o, C c, int i) { text(o, c.s.addr[i]); }, 40, group::none, 1},
    {4, 1, "Addr: ", 7, [](char* o, C c, int i) { text(o, c.s.addr[i]); }, 40, group::none, 2},
    {6, 1, "Optimum Constant 1: ", 21, [](char* o, C c, int) { num(o, "%-5.2f", c.sp.opt1); }, 5},
    {7, 1, "Optimum Constant 2: ", 21, [](char* o, C c, int) { num(o, "%-5.2f", c.sp.opt2); }, 5},
    {8, 1, "Penalty Constant 1: ", 21, [](char* o, C c, int) { num(o, "%-5.2f", c.sp.pen1); }, 5},
    {9, 1, "Penalty Constant 2: ", 21, [](char* o, C c, int) { num(o, "%-5.2f", c.sp.pen2); }, 5},
    {10, 1, "Discount rate: ", 16, [](char* o, C c, int) { num(o, "%-4.3f", c.sp.discount); }, 5},
    {8, 40, "System Printer:", 56, [](char* o, C c, int) { text(o, c.s.printer); }, 8},
    {9, 40, "Average AP Delay: ", 58, [](char* o, C c, int) { num(o, "%-2.0f", c.sp.apdelay); }, 2},
    {10, 40, "Average AR Delay: ", 58, [](char* o, C c, int) { num(o, "%-2.0f", c.sp.ardelay); }, 2},
    category(1), burden_rate(1), markup_rate(1), category(2), burden_rate(2), markup_rate(2),
    category(3), burden_rate(3), markup_rate(3), category(4), burden_rate(4), markup_rate(4),
    category(5), burden_rate(5), markup_rate(5),
    {18, 1, "Employees"},
    {18, 11, "#: ", 14, [](char* o, C c, int) { std::snprintf(o, VALUE_TEXT, "%d", c.emp); }, 3},
    {18, 18, "Name: ", 24, [](char* o, C c, int) { text(o, selected_employee(c).ename); }, 20,
     group::employee},
    {18, 59, "Cost: ", 65, [](char* o, C c, int) { num(o, "%-6.2f", selected_employee(c).rate / 100.0); }, 6,
     group::employee},
    {20, 1, "Suppliers"},
    {20, 11, "#: ", 14, [](char* o, C c, int) { std::snprintf(o, VALUE_TEXT, "%d", c.sup); }, 2},
    {20, 18, "Name: ", 24, [](char* o, C c, int) { text(o, c.sp.suppliers[c.sup]); }, 20, group::supplier},
    {22, 1, "Lease"},
    {22, 12, "Month: ", 19, [](char* o, C c, int) { std::snprintf(o, VALUE_TEXT, "%d", c.month); }, 3},
    {22, 25, "Payment: ", 34, [](char* o, C c, int) { num(o, "%-5.2f", selected_month(c).lpay); }, 5,
     group::lease},
    {22, 55, "Depreciation: ", 69, [](char* o, C c, int) { num(o, "%-5.2f", selected_month(c).ldep); }, 5,
     group::lease},
};

// The value of an item cut to its cells and padded over them.
void draw_value(const orgcopy& c, const panelitem& item) {
    char out[VALUE_TEXT] = "";
    item.value(out, c, item.slot);
    char cells[VALUE_TEXT];
    // Pads as well as cuts: a 3-letter employee name in 20 cells is followed by 17 blanks, which
    // wipe out what a longer name left there. putstr then leaves the cells' colours alone.
    std::snprintf(cells, sizeof cells, "%-*.*s", item.width, item.width, out);
    putstr(item.row, item.vcol, cells);
}

void redraw(const orgcopy& c, group g) {
    // Scans the whole panel, so a new item joins a group by its shows value alone. Labels are not
    // redrawn because they do not depend on the selection.
    for (const panelitem& item : panel)
        if (item.shows == g) draw_value(c, item);
}

// The characters that join the separator lines and the table block's divider to the frame.
struct joint {
    int row, col;
    char ch;
};
constexpr int separators[] = {11, 17, 19, 21};
// Each entry is a single cell. Those on column 10 run from row 17 to the bottom frame on row 23
// and make up the divider, including the plain rows between the separators.
constexpr joint joints[] = {
    {11, 0, '\xcc'}, {11, 79, '\xb9'}, {17, 0, '\xcc'}, {17, 79, '\xb9'}, {19, 0, '\xcc'}, {19, 79, '\xb9'},
    {21, 0, '\xcc'}, {21, 79, '\xb9'}, {17, 10, '\xcb'}, {18, 10, '\xba'}, {19, 10, '\xce'}, {20, 10, '\xba'},
    {21, 10, '\xce'}, {22, 10, '\xba'}, {23, 10, '\xca'},
};

void draw_screen(const orgcopy& c) {
    // The clears come first because they set the colours that the later putstr calls rely on. The
    // prompt window goes on after the main frame, since it covers the frame's upper right corner;
    // it ends on row 7, above the first separator.
    clearb(0, 0, 24, 80, s.icolor);
    box(1, s.icolor, 0, 0, 24, 80);
    clearb(0, 50, 8, 30, s.pcolor);
    box(0, s.pcolor, 0, 50, 8, 30);
    for (int row : separators) {
        // Starting at column 1 with 78 cells leaves columns 0 and 79 to the frame.
        movecur(row, 1);
        fillrow(205, s.icolor, 78);
    }
    // Joints have to follow the separators, whose fill would otherwise overwrite the crossings on
    // column 10.
    for (const joint& j : joints) {
        const char ch[2] = {j.ch, '\0'};
        putstr(j.row, j.col, ch);
    }
    for (const panelitem& item : panel) {
        putstr(item.row, item.col, item.label);
        if (item.value) draw_value(c, item);
    }
}

// ---- Fields --------------------------------------------------------------------------------

// A field edited by its own editor rather than through a catalogue code.
struct owneditor {
    int width = 0;
    // Used for numbers alone; text fields leave both at 0.
    double min = 0, max = 0;
    const char* accepted = nullptr;  // numbers: the format of the accepted entry
    const char* help = nullptr;
};

struct orgfield {
    // Must equal the field's index in fields, which numbered checks at compile time.
    int number;
    int row, col;
    int code = 0;  // catalogue code; 0: the field's own editor
    owneditor own = {};
    // A text field names its record field; a numeric one its initial format and value.
    std::span<char> (*text)(orgcopy&, int slot) = nullptr;
    bool entry_name = false;  // a name of a table: stored empty, it is the empty entry again
    // Also decides the editor: in run_editor a field without a code is edited as text when this is
    // null and as a number otherwise.
    const char* initial = nullptr;
    double (*get)(const orgcopy&, int slot) = nullptr;
    // Converts to the record's own type, so get may return something slightly different from the
    // value passed in.
    void (*set)(orgcopy&, int slot, double v) = nullptr;
    int slot = 0;
    // Asked again at each visit, so choosing entry 0 or leaving it takes effect as soon as the
    // walk reaches the fields that depend on it.
    bool (*editable)(const orgcopy&) = nullptr;  // nullptr: always
    group changes = group::none;  // redrawn when the value changes
};

using M = orgcopy&;

// The span refers to the working copy itself, so what edit_text writes through it is the stored
// value.
std::span<char> company(M c, int) { return c.s.company; }
std::span<char> address(M c, int i) { return c.s.addr[i]; }

// Field n edits the burden rate, field n + 1 the markup rate of category k.
constexpr orgfield burden_field(int n, int k) {
    // The rows and columns are those of the burden_rate items. Field 12 edits category 1 on row
    // 12, field 14 category 2 on row 13; the numbers between belong to markup.
    return {.number = n, .row = 11 + k, .col = 32, .code = 108, .initial = "%-4.2f",
            .get = [](C c, int i) { return c.sp.burden[i]; },
            .set = [](M c, int i, double v) { c.sp.burden[i] = v; }, .slot = k};
}
constexpr orgfield markup_field(int n, int k) {
    return {.number = n, .row = 11 + k, .col = 52, .code = 109, .initial = "%-4.2f",
            .get = [](C c, int i) { return c.sp.markup[i]; },
            .set = [](M c, int i, double v) { c.sp.markup[i] = v; }, .slot = k};
}

// Entry 0 stands for no selection, so the fields that depend on the employee are skipped while emp
// is 0. The supplier and month tests work the same way.
bool employee_selected(C c) { return c.emp != 0; }
bool supplier_selected(C c) { return c.sup != 0; }
bool month_selected(C c) { return c.month != 0; }

constexpr owneditor line40(const char* help) { return {40, 0, 0, nullptr, help}; }
constexpr owneditor constant(double min, double max, const char* help) {
    return {5, min, max, "%-5.2f", help};
}

// The order here is the order in which walk numbers the fields, and each number field precedes the
// fields that edit its entry. Rounding matters for the employee cost: 19.99 times 100 comes out
// just under 1999 in binary, so lround stores 1999 where plain truncation would store 1998.
constexpr orgfield fields[] = {
    {.number = 0, .row = 1, .col = 7, .own = line40("Enter your company name."), .text = company},
    {.number = 1, .row = 2, .col = 7, .own = line40("Enter line 1 of your company address."), .text = address,
     .slot = 0},
    {.number = 2, .row = 3, .col = 7, .own = line40("Enter line 2 of your company address."), .text = address,
     .slot = 1},
    {.number = 3, .row = 4, .col = 7, .own = line40("Enter line 3 of your company address."), .text = address,
     .slot = 2},
    {.number = 4, .row = 6, .col = 21, .own = constant(1, 50, "Enter optimum constant 1 (see manual)."),
     .initial = "%-5.2f", .get = [](C c, int) { return c.sp.opt1; },
     .set = [](M c, int, double v) { c.sp.opt1 = v; }},
    {.number = 5, .row = 7, .col = 21, .own = constant(0.1, 0.9, "Enter optimum constant 2 (see manual)."),
     .initial = "%-5.2f", .get = [](C c, int) { return c.sp.opt2; },
     .set = [](M c, int, double v) { c.sp.opt2 = v; }},
    {.number = 6, .row = 8, .col = 21, .own = constant(0.5, 9, "Enter penalty constant 1 (see manual)."),
     .initial = "%-5.2f", .get = [](C c, int) { return c.sp.pen1; },
     .set = [](M c, int, double v) { c.sp.pen1 = v; }},
    {.number = 7, .row = 9, .col = 21, .own = constant(0.5, 9, "Enter penalty constant 2 (see manual)."),
     .initial = "%-5.2f", .get = [](C c, int) { return c.sp.pen2; },
     .set = [](M c, int, double v) { c.sp.pen2 = v; }},
    {.number = 8, .row = 10, .col = 16,
     .own = {5, 0, 0.999, "%-3.3f",
             "Enter your company's discount rate for discounted cash flow (see manual)."},
     .initial = "%-4.3f", .get = [](C c, int) { return c.sp.discount; },
     .set = [](M c, int, double v) { c.sp.discount = v; }},
    {.number = 9, .row = 8, .col = 56,
     .own = {8, 0, 0, nullptr, "Enter your system printer (normally 'lpt1:' or 'com1:')"},
     .text = [](M c, int) { return std::span<char>(c.s.printer); }},
    {.number = 10, .row = 9, .col = 58,
     .own = {2, 0, 12, "%-2.0f",
             "Enter your company's average accounts payable delay in months (see manual)."},
     .initial = "%-2.0f", .get = [](C c, int) { return static_cast<double>(c.sp.apdelay); },
     .set = [](M c, int, double v) { c.sp.apdelay = static_cast<uint8_t>(v); }},
    {.number = 11, .row = 10, .col = 58,
     .own = {2, 0, 12, "%-2.0f",
             "Enter your company's average accounts receivable delay in months (see manual)."},
     .initial = "%-2.0f", .get = [](C c, int) { return static_cast<double>(c.sp.ardelay); },
     .set = [](M c, int, double v) { c.sp.ardelay = static_cast<uint8_t>(v); }},
    burden_field(12, 1), markup_field(13, 1), burden_field(14, 2), markup_field(15, 2), burden_field(16, 3),
    markup_field(17, 3), burden_field(18, 4), markup_field(19, 4), burden_field(20, 5), markup_field(21, 5),
    {.number = 22, .row = 18, .col = 14, .code = 115, .initial = "%-3.0f",
     .get = [](C c, int) { return static_cast<double>(c.emp); },
     .set = [](M c, int, double v) { c.emp = static_cast<int>(v); }, .changes = group::employee},
    {.number = 23, .row = 18, .col = 24, .code = 116,
     .text = [](M c, int) { return std::span<char>(selected_employee(c).ename); }, .entry_name = true,
     .editable = employee_selected},
    // Typed dollars become the nearest whole number of cents; the range keeps them within rate.
    {.number = 24, .row = 18, .col = 65, .code = 122, .initial = "%-6.2f",
     .get = [](C c, int) { return selected_employee(c).rate / 100.0; },
     .set = [](M c, int, double v) { selected_employee(c).rate = static_cast<int16_t>(std::lround(v * 100)); },
     .editable = employee_selected, .changes = group::employee},
    {.number = 25, .row = 20, .col = 14,
     .own = {2, 0, 99, "%-2.0f", "Enter the number for this supplier (1 - 99)"}, .initial = "%-3.0f",
     .get = [](C c, int) { return static_cast<double>(c.sup); },
     .set = [](M c, int, double v) { c.sup = static_cast<int>(v); }, .changes = group::supplier},
    {.number = 26, .row = 20, .col = 24, .own = {20, 0, 0, nullptr, "Enter the name for this supplier."},
     .text = [](M c, int) { return std::span<char>(c.sp.suppliers[c.sup]); }, .entry_name = true,
     .editable = supplier_selected},
    {.number = 27, .row = 22, .col = 19, .code = 123, .initial = "%-3.0f",
     .get = [](C c, int) { return static_cast<double>(c.month); },
     .set = [](M c, int, double v) { c.month = static_cast<int>(v); }, .changes = group::lease},
    {.number = 28, .row = 22, .col = 34, .code = 118, .initial = "%-5.2f",
     .get = [](C c, int) { return static_cast<double>(selected_month(c).lpay); },
     .set = [](M c, int, double v) { selected_month(c).lpay = static_cast<float>(v); },
     .editable = month_selected},
    {.number = 29, .row = 22, .col = 69, .code = 120, .initial = "%-5.2f",
     .get = [](C c, int) { return static_cast<double>(selected_month(c).ldep); },
     .set = [](M c, int, double v) { selected_month(c).ldep = static_cast<float>(v); },
     .editable = month_selected},
};

constexpr int LAST_FIELD = 29;

// Runs during compilation. A field out of place or surplus entries make it return false, and a
// table that is too short stops the build because the constant evaluation would read past its end.
constexpr bool numbered() {
    for (int i = 0; i <= LAST_FIELD; ++i)
        if (fields[i].number != i) return false;
    return sizeof fields / sizeof fields[0] == LAST_FIELD + 1;
}
static_assert(numbered(), "every field stands at the place its number names");

// Room for the 40 characters of a line40 entry and the terminator.
constexpr std::size_t FIELD_TEXT = 41;

// Runs the field's editor from src; the entry goes to dest.
int run_editor(const orgfield& x, char* dest, const char* src) {
    // A catalogue field needs no help text, limits or accepted format from this table, so it
    // leaves before own is read.
    if (x.code) return inpfield(x.code, dest, src, x.row, x.col, s.icolor, -1);
    outprompt(x.own.help);
    if (!x.initial) return inpstr(dest, src, x.row, x.col, x.own.width, s.icolor);
    return inpnum(dest, src, x.row, x.col, x.own.width, s.icolor, x.own.min, x.own.max, x.own.accepted);
}

// A text is stored as soon as it is edited, cut at its first blank mark and without trailing
// spaces; the cells behind its terminator keep what they held.
int edit_text(orgcopy& c, const orgfield& x) {
    const std::span<char> field = x.text(c, x.slot);
    // Copied into a string because the field may lack a terminator, while the editor takes a C
    // string.
    const std::string before(bounded(field));
    char entry[FIELD_TEXT] = "";
    const int key = run_editor(x, entry, before.c_str());
    char stored[FIELD_TEXT];
    // The text is prepared in a buffer of its own, so the field is changed by one copy of just the
    // text and its terminator.
    fieldcpy(stored, field.size(), entry);
    std::memcpy(field.data(), stored, std::strlen(stored) + 1);
    // Blanking a name fills all but the last byte with BLANK_MARK and puts a terminator there.
    // Company and address lines do not set entry_name and simply stay empty.
    if (x.entry_name && field[0] == '\0') {
        std::memset(field.data(), BLANK_MARK, field.size() - 1);
        field.back() = '\0';
    }
    return key;
}

int edit_number(orgcopy& c, const orgfield& x) {
    const double before = x.get(c, x.slot);
    char src[FIELD_TEXT], entry[FIELD_TEXT];
    std::snprintf(src, sizeof src, x.initial, before);
    // Starting from the current value means entry holds a readable number even if the editor
    // writes nothing to it.
    std::memcpy(entry, src, sizeof entry);
    const int key = run_editor(x, entry, src);
    // Stored whatever key ended the edit; this touches the working copy alone, so leaving without
    // F10 still discards it.
    x.set(c, x.slot, entry_value(entry));
    // Compares what get returns after storing, not the typed text, so conversions in set are taken
    // into account. Going from employee 3 to 7 redraws the name and cost; confirming 3 again
    // redraws nothing.
    if (x.changes != group::none && x.get(c, x.slot) != before) redraw(c, x.changes);
    return key;
}

// The field loop: returns the key that ended the screen.
int walk(orgcopy& c) {
    int field = 0;
    int key = K_TAB;
    do {
        const orgfield& x = fields[field];
        // A field that cannot be edited reads no key: the one that led here goes to nextfield
        // again, so the movement carries on past it.
        if (!x.editable || x.editable(c))
            key = x.text ? edit_text(c, x) : edit_number(c, x);
        else if (field == LAST_FIELD && key == K_END)
            key = K_UP;  // End on month 0 comes to rest on the month field
    } while (!nextfield(&field, key, LAST_FIELD));
    return key;
}

}  // namespace

void organization() {
    // The copies are taken before anything is drawn or edited, so the screen and the fields start
    // from the same values.
    orgcopy c{s, sp};
    draw_screen(c);
    // On another key the copies are dropped, and s, sp and the settings file stay as they were.
    if (walk(c) != K_F10) return;
    // Both globals must be assigned before the save, which takes no argument and is not handed the
    // working copy.
    s = c.s;
    sp = c.sp;
    save_settings();
}

}  // namespace qv
