// The form engine: the static panels of the form types, the field catalogue with its category
// rules, and the field loop every form runs on its working copies.
#include "forms/form_engine.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "forms/cost_display.h"
#include "forms/editors.h"
#include "forms/plan_forms.h"
#include "forms/wbs_forms.h"
#include "model/calendar.h"
#include "model/globals.h"
#include "model/cost_model.h"
#include "model/stores.h"
#include "screen/keys.h"
#include "ui/colours.h"
#include "screen/video.h"
#include "model/outline.h"

namespace qv {

namespace {

// ---- Screen areas --------------------------------------------------------------------------

constexpr area prompt_window = {0, 50, 8, 30};
// Rows 13 to 23 and columns 5 to 74. The panel tables below use absolute screen positions, so
// moving this window means moving their rows and columns too.
constexpr area form_window = {13, 5, 11, 70};
// The area dispcosts opens with its own literal numbers; runform closes it through this constant,
// so the two must stay equal.
constexpr area cost_window = {0, 0, 6, 35};


// Asked both when background opens the box and when runform closes it, so that the two calls stay
// paired.
bool has_cost_window(int type) { return type == 3 || type == 4; }

// ---- Panel values --------------------------------------------------------------------------

constexpr std::size_t VALUE_TEXT = 41;

// "%u" shows an unsigned byte or the low 16 bits of a long.
void u(char* out, long v) { std::snprintf(out, VALUE_TEXT, "%u", static_cast<unsigned>(static_cast<uint16_t>(v))); }
// "%d" shows a signed 16-bit number.
void d16(char* out, long v) { std::snprintf(out, VALUE_TEXT, "%d", static_cast<int>(static_cast<int16_t>(v))); }
void num(char* out, const char* format, double v) { std::snprintf(out, VALUE_TEXT, format, v); }
// Ten left-aligned cells, the layout fixresources uses for the totals it redraws.
void money(char* out, double v) { num(out, "%-10.0f", v); }
// A zero character ends the string at once, so an unset letter shows as nothing.
void letter(char* out, char c) { std::snprintf(out, VALUE_TEXT, "%c", c); }
// The length is passed as a precision because a string_view carries no terminator for "%s" to stop
// at.
template <std::size_t N> void text(char* out, const char (&field)[N]) {
    std::string_view v = text_of(field);
    std::snprintf(out, VALUE_TEXT, "%.*s", static_cast<int>(v.size()), v.data());
}

// The predecessor named by a link slot, when its index lies inside the table.
const task* predecessor(const linkslot& l) { return l.pred >= 0 && l.pred < p.ntasks ? t[l.pred] : nullptr; }

// One label and the value written after it; a repeated item has one row per slot.
struct panelitem {
    // Both pairs of positions are screen coordinates, not offsets in the form window; draw_panel
    // adds the slot number to the rows.
    int row, col;
    const char* label;
    int vrow, vcol;
    // A plain function pointer, so the lambdas in the tables must capture nothing; whatever they
    // show comes from the task k, the global project p or the slot number. out has room for
    // VALUE_TEXT bytes.
    void (*value)(char* out, const task& k, int slot);
    int rows = 1;
};

using K = const task&;

// The manager is a field of the project p, while the other values come from the task record that
// stands for the project.
constexpr panelitem project_panel[] = {
    {15, 7, "Project Name: ", 15, 21, [](char* o, K k, int) { text(o, k.name); }},
    {15, 46, "Short Name: ", 15, 58, [](char* o, K k, int) { text(o, k.sname); }},
    {17, 7, "Manager: ", 17, 16, [](char* o, K, int) { text(o, p.manager); }},
    {17, 46, "Priority: ", 17, 56, [](char* o, K k, int) { u(o, k.priority); }},
    {19, 7, "Description: ", 19, 20, [](char* o, K k, int) { text(o, k.desc); }},
};

constexpr panelitem task_panel[] = {
    {15, 7, "Task Name: ", 15, 18, [](char* o, K k, int) { text(o, k.name); }},
    {15, 46, "Short Name: ", 15, 58, [](char* o, K k, int) { text(o, k.sname); }},
    {17, 7, "Category: ", 17, 17, [](char* o, K k, int) { text(o, k.cat); }},
    {17, 46, "Priority: ", 17, 56, [](char* o, K k, int) { u(o, k.priority); }},
    {19, 7, "Description: ", 19, 20, [](char* o, K k, int) { text(o, k.desc); }},
    {19, 55, "Milestone: ", 19, 66, [](char* o, K k, int) { letter(o, k.milestone); }},
};

// The payment type and the installments belong to the project p; just the name is read from the
// task.
constexpr panelitem payment_panel[] = {
    {14, 7, "Project Name: ", 14, 21, [](char* o, K k, int) { text(o, k.name); }},
    {14, 45, "Payment Type: ", 14, 59, [](char* o, K, int) { u(o, p.paytype); }},
    {16, 7, "Installments: ", 16, 21, [](char* o, K, int) { u(o, p.ninstall); }},
};

// The five resource slots fill rows 17 to 21, which leaves row 22 for the totals. The mean is
// drawn here as a whole number; fixresources writes the same cells with one decimal.
constexpr panelitem labor_panel[] = {
    {14, 7, "Name: ", 14, 13, [](char* o, K k, int) { text(o, k.name); }},
    {14, 35, "Cat: ", 14, 40, [](char* o, K k, int) { text(o, k.cat); }},
    {14, 57, "P: ", 14, 60, [](char* o, K k, int) { num(o, "%-9.4f", k.penalty); }},
    {15, 7, "Cost: ", 15, 13, [](char* o, K k, int) { money(o, k.cost); }},
    {15, 24, "Crashed Cost: ", 15, 38, [](char* o, K k, int) { money(o, k.ncost); }},
    {15, 50, "B-cat: ", 15, 57, [](char* o, K k, int) { u(o, k.bcat); }},
    {16, 7, "Burdened Cost: ", 16, 22, [](char* o, K k, int) { money(o, k.bcost); }},
    {16, 35, "M-cat: ", 16, 42, [](char* o, K k, int) { u(o, k.mcat); }},
    {16, 50, "Price: ", 16, 57, [](char* o, K k, int) { money(o, k.price); }},
    {17, 7, "#: ", 17, 10, [](char* o, K k, int i) { u(o, k.res[i].emp); }, 5},
    {17, 15, "Low: ", 17, 20, [](char* o, K k, int i) { u(o, k.res[i].low); }, 5},
    {17, 27, "Exp: ", 17, 32, [](char* o, K k, int i) { u(o, k.res[i].exp); }, 5},
    {17, 39, "High: ", 17, 45, [](char* o, K k, int i) { u(o, k.res[i].high); }, 5},
    {17, 52, "Mean: ", 17, 58, [](char* o, K k, int i) { u(o, slot_mean(k.res[i])); }, 5},
    {22, 7, "Expected Resource Costs: ", 22, 32, [](char* o, K k, int) { money(o, expected_costs(k)); }},
    {22, 44, "Penalized costs: ", 22, 61, [](char* o, K k, int) { money(o, k.penalty * expected_costs(k)); }},
};

// The record keeps the total cost, and the unit cost is worked out from it: a cost of 500 over 4
// units shows 125.
constexpr panelitem product_panel[] = {
    {14, 7, "Name: ", 14, 13, [](char* o, K k, int) { text(o, k.name); }},
    {14, 35, "Category: ", 14, 45, [](char* o, K k, int) { text(o, k.cat); }},
    {16, 7, "Unit Cost: ", 16, 18, [](char* o, K k, int) { money(o, static_cast<double>(k.cost) / units(k)); }},
    {16, 35, "Quantity: ", 16, 45, [](char* o, K k, int) { u(o, k.qty); }},
    {18, 7, "Cost: ", 18, 13, [](char* o, K k, int) { money(o, k.cost); }},
    {18, 25, "B-cat: ", 18, 32, [](char* o, K k, int) { u(o, k.bcat); }},
    {18, 45, "Burdened Cost: ", 18, 59, [](char* o, K k, int) { money(o, k.bcost); }},
    {20, 7, "M-cat: ", 20, 14, [](char* o, K k, int) { u(o, k.mcat); }},
    {20, 26, "Price: ", 20, 33, [](char* o, K k, int) { money(o, k.price); }},
    {20, 45, "Lease: ", 20, 52, [](char* o, K k, int) { letter(o, k.lease); }},
};

// Eight link slots fill rows 15 to 22, the last rows above the window's bottom row 23. Number and
// name both come from helpers that also handle an empty slot and a predecessor no longer in the
// table.
constexpr panelitem dependency_panel[] = {
    {14, 7, "Name: ", 14, 13, [](char* o, K k, int) { text(o, k.name); }},
    {15, 7, "Number: ", 15, 15, [](char* o, K k, int i) { d16(o, link_number(k.dep[i])); }, 8},
    {15, 20, "SName: ", 15, 27, [](char* o, K k, int i) { link_name(o, k.dep[i]); }, 8},
    {15, 39, "Rigidity: ", 15, 49, [](char* o, K k, int i) { u(o, k.dep[i].rigid); }, 8},
    {15, 51, "Percent: ", 15, 60, [](char* o, K k, int i) { u(o, k.dep[i].dpct); }, 8},
};

// The four technical likelihood factors are not stored; all four show the stored likelihood.
constexpr panelitem risk_panel[] = {
    {14, 7, "Name: ", 14, 13, [](char* o, K k, int) { text(o, k.name); }},
    {14, 35, "Category: ", 14, 45, [](char* o, K k, int) { text(o, k.cat); }},
    {16, 7, "Network LOF: ", 16, 20, [](char* o, K k, int) { u(o, k.nlof); }},
    {16, 30, "COF: ", 16, 35, [](char* o, K k, int) { u(o, k.ncof); }},
    {16, 45, "Overall: ", 16, 54, [](char* o, K k, int) { u(o, k.nrisk); }},
    {18, 7, "Tech LOF - HM: ", 18, 22, [](char* o, K k, int) { d16(o, k.tlof); }},
    {18, 28, "SM: ", 18, 32, [](char* o, K k, int) { d16(o, k.tlof); }},
    {18, 38, "HC: ", 18, 42, [](char* o, K k, int) { d16(o, k.tlof); }},
    {18, 48, "SC: ", 18, 52, [](char* o, K k, int) { d16(o, k.tlof); }},
    {19, 7, "Technical LOF: ", 19, 22, [](char* o, K k, int) { u(o, k.tlof); }},
    {19, 32, "COF: ", 19, 37, [](char* o, K k, int) { u(o, k.tcof); }},
    {19, 47, "Overall: ", 19, 56, [](char* o, K k, int) { u(o, k.trisk); }},
    {21, 7, "Cost/Schedule Risk: ", 21, 27, [](char* o, K k, int) { u(o, k.srisk); }},
    {21, 50, "Cumulative Risk: ", 21, 67, [](char* o, K k, int) { u(o, k.crisk); }},
};

// The start date is the one value here that ntod turns into a calendar date; the task panels show
// their dates as plain day numbers.
constexpr panelitem project_schedule_panel[] = {
    {14, 7, "Name: ", 14, 13, [](char* o, K k, int) { text(o, k.name); }},
    {14, 35, "Start Date: ", 14, 47, [](char* o, K, int) { ntod(o, p.start); }},
    {16, 7, "Working hours/week: ", 16, 27, [](char* o, K, int) { u(o, p.hpw); }},
    {16, 35, "Estimate type: ", 16, 50, [](char* o, K, int) { letter(o, p.esttype); }},
    {18, 7, "Percent complete:", 18, 25, [](char* o, K k, int) { num(o, "%-6.0f", k.pct); }},
};

// Durations and dates print as signed 16-bit numbers, so a negative day keeps its sign. The risk,
// the optimum and the costs are read or computed when the panel is drawn and do not follow later
// edits by themselves.
constexpr panelitem labor_schedule_panel[] = {
    {14, 7, "Name: ", 14, 13, [](char* o, K k, int) { text(o, k.name); }},
    {14, 35, "Category: ", 14, 45, [](char* o, K k, int) { text(o, k.cat); }},
    {15, 7, "Duration: ", 15, 17, [](char* o, K k, int) { d16(o, k.dur); }},
    {15, 25, "Start Date: ", 15, 37, [](char* o, K k, int) { d16(o, k.sdate); }},
    {15, 45, "End Date: ", 15, 55, [](char* o, K k, int) { d16(o, k.edate); }},
    {16, 7, "Schedule Risk: ", 16, 22, [](char* o, K k, int) { num(o, "%-2.0f", pofs(k)); }},
    {17, 7, "Basic Cost: ", 17, 19, [](char* o, K k, int) { money(o, k.cost); }},
    {17, 34, "Penalty: ", 17, 43, [](char* o, K k, int) { num(o, "%-6.3f", k.penalty); }},
    {17, 50, "Net Cost: ", 17, 60, [](char* o, K k, int) { money(o, k.ncost); }},
    {18, 7, "Burdened cost: ", 18, 22, [](char* o, K k, int) { money(o, k.bcost); }},
    {18, 35, "Price: ", 18, 42, [](char* o, K k, int) { money(o, k.price); }},
    {19, 7, "Optimum duration: ", 19, 25, [](char* o, K k, int) { d16(o, optimum(k)); }},
    {19, 35, "Estimate type: ", 19, 50, [](char* o, K, int) { letter(o, p.esttype); }},
    {20, 7, "Percent complete:", 20, 25, [](char* o, K k, int) { num(o, "%-6.0f", k.pct); }},
};

// The delivery date is the task's sdate, the same field the labor schedule shows as its start
// date.
constexpr panelitem delivery_panel[] = {
    {14, 7, "Name: ", 14, 13, [](char* o, K k, int) { text(o, k.name); }},
    {14, 35, "Category: ", 14, 45, [](char* o, K k, int) { text(o, k.cat); }},
    {16, 7, "Delivery Date: ", 16, 22, [](char* o, K k, int) { u(o, k.sdate); }},
};

// items only refers to one of the static tables above and copies nothing, so a table must live as
// long as the program.
struct formpanel {
    int type;
    const char* title;
    int titlecol;
    std::span<const panelitem> items;
};

// Types 5 and 7 have no form: only the prompt window is drawn for them.
constexpr formpanel panels[] = {
    {0, "Update WBS - Project", 30, project_panel},
    {1, "Update WBS - Task", 32, task_panel},
    {2, "Enter Project Resource Data", 27, payment_panel},
    {3, "Enter Labor Intensive Resource Data", 23, labor_panel},
    {4, "Enter Standard Product Resource Data", 23, product_panel},
    {6, "Enter Dependency Data", 26, dependency_panel},
    {8, "Enter Task Risk Data", 26, risk_panel},
    {9, "Enter Project Schedule Data", 27, project_schedule_panel},
    {10, "Enter Labor Intensive Task Schedule Data", 21, labor_schedule_panel},
    {11, "Enter Standard Product Delivery Schedule", 20, delivery_panel},
};

// A null result means the type has no form window; background then opens none and runform closes
// none.
const formpanel* panel_of(int type) {
    for (const formpanel& f : panels)
        if (f.type == type) return &f;
    return nullptr;
}

void draw_panel(const formpanel& f, const task& k) {
    putstr(form_window.row, f.titlecol, f.title);
    for (const panelitem& item : f.items) {
        for (int slot = 0; slot < item.rows; ++slot) {
            // Emptied for each slot, so a value function that writes nothing shows nothing rather
            // than the previous value.
            char value[VALUE_TEXT] = "";
            item.value(value, k, slot);
            putstr(item.row + slot, item.col, item.label);
            putstr(item.vrow + slot, item.vcol, value);
        }
    }
}

// ---- Field catalogue -----------------------------------------------------------------------

enum class editor { line, number, days, hours, date, yesno, category, esttype };

// The upper limit of a predecessor number: the last task of the table.
constexpr double LAST_TASK = -2;

// min and max are inclusive and count for the number, days and hours editors; the other kinds
// carry zeros there and no format. The editors print the accepted value into width + 1 bytes, so a
// text longer than the field is cut.
struct catentry {
    int code;
    editor ed;
    int width;
    double min, max;
    const char* format;
    const char* help;  // the category field chooses its own
};

// Forms name their fields by these codes. The order of the rows does not matter, since entry_of
// searches for the code, but each code must appear once because the first match wins. The range
// applies after the unit letter: "2d" in an hours field counts as 16, and "3w" in a days field as
// 21.
constexpr catentry catalogue[] = {
    {3, editor::line, 20, 0, 0, nullptr, "Enter the task name."},
    {5, editor::category, 15, 0, 0, nullptr, nullptr},
    {6, editor::line, 10, 0, 0, nullptr, "Enter a short name for the task."},
    {7, editor::line, 30, 0, 0, nullptr, "Enter a brief task description."},
    {8, editor::number, 2, 1, 99, "%2.0f",
     "How important is this specific task to the customer's overall satisfaction (1-99, 99=high)"},
    {9, editor::yesno, 1, 0, 0, nullptr, "Is this task a milestone event (y/n)?"},
    {11, editor::number, 10, 0, 9999999999.0, "%-10.0f",
     "Enter your direct (unburdened) cost for this component (whole dollars only, format 12345)."},
    {12, editor::number, 1, 0, 5, "%1.0f", "Enter the burden category for this component (0 - 5)."},
    {13, editor::number, 1, 0, 5, "%1.0f", "Enter the markup category for this component (0 - 5)."},
    {14, editor::number, 3, 1, 255, "%-3.0f", "Enter the quantity for this component (1 - 255)."},
    {15, editor::yesno, 1, 0, 0, nullptr,
     "Will this product be sold on a lease to own basis (y/n)"},
    {17, editor::number, 3, 0, 249, "%-3.0f", "Enter the number for this employee (0-249)."},
    {18, editor::hours, 5, 0, 32000, "%-5.0f",
     "Enter an optimistic integer estimate of the hours of work involved in this task (0 - 32000)."},
    {19, editor::hours, 5, 0, 32000, "%-5.0f",
     "Enter a most likely integer estimate of the hours of work involved in this task (0 - 32000)."},
    {20, editor::hours, 5, 0, 32000, "%-5.0f",
     "Enter a pessimistic integer estimate of the hours of work involved in this task (0 - 32000)."},
    {21, editor::number, 5, 0, 32000, "%-5.0f",
     "Enter the start date (labor intensive) or delivery date (standard product) for this task in days relative to project start."},
    {24, editor::days, 5, 1, 32000, "%-5.0f",
     "Enter the task duration in calendar-days (not man days)."},
    {28, editor::number, 4, -1, LAST_TASK, "%-4.0f",
     "Enter the sequential task number (not charge number) of the predecessor task."},
    {29, editor::number, 1, 1, 9, "%1.0f", "Enter the rigidity of this link (1-9, 9 is highest)"},
    {30, editor::number, 3, 1, 100, "%-3.0f",
     "Enter the required percent complete for the predecessor task prior to starting this task (1-100)"},
    {36, editor::number, 2, 1, 99, "%2.0f",
     "Enter the technical consequence of failure (1-99) with 99 most serious.  See manual for guidelines."},
    {40, editor::number, 2, 1, 99, "%2.0f",
     "Enter the technical likelihood of failure due to hardware maturity factors (1-99) with 99 most serious.  See manual for guidelines."},
    {41, editor::number, 2, 1, 99, "%2.0f",
     "Enter the technical likelihood of failure due to software maturity factors (1-99) with 99 most serious.  See manual for guidelines."},
    {42, editor::number, 2, 1, 99, "%2.0f",
     "Enter the technical likelihood of failure due to hardware complexity factors (1-99) with 99 most serious.  See manual for guidelines."},
    {43, editor::number, 2, 1, 99, "%2.0f",
     "Enter the technical likelihood of failure due to software complexity factors (1-99) with 99 most serious.  See manual for guidelines."},
    {102, editor::line, 20, 0, 0, nullptr, "Enter the project name."},
    {103, editor::line, 10, 0, 0, nullptr, "Enter a short name for the project."},
    {104, editor::line, 20, 0, 0, nullptr, "Enter the name of the project manager."},
    {105, editor::line, 30, 0, 0, nullptr, "Enter a brief project description."},
    {106, editor::number, 2, 1, 99, "%2.0f",
     "How important is this project to your company (1-99, 99=high.)"},
    {107, editor::date, 8, 0, 0, nullptr,
     "Enter the start date for this project (format MM/DD/YY)"},
    {108, editor::number, 4, RATE_RANGE.min, RATE_RANGE.max, "%-4.2f",
     "Enter the burden rate for this burden category (ex. 1.90 for 90% burden)."},
    {109, editor::number, 4, RATE_RANGE.min, RATE_RANGE.max, "%-4.2f",
     "Enter the markup rate for this markup category (ex. 1.10 for 10% markup)."},
    {110, editor::number, 1, 1, 4, "%1.0f",
     "Method of payment (1-invoice on delivery; 2-invoice monthly during work; 3-monthly cost, fee on delivery; 4-periodic installments.)"},
    {111, editor::number, 1, 1, 9, "%1.0f", "Enter the number of periodic installments (1-9)"},
    {113, editor::esttype, 1, 0, 0, nullptr,
     "Are resource estimates: f-fixed or o-optimal? (see manual for details)."},
    {115, editor::number, 3, 0, 249, "%-3.0f", "Enter the number for this employee (0-249)."},
    {116, editor::line, 20, 0, 0, nullptr, "Enter the name of this employee."},
    {118, editor::number, 5, LEASE_RANGE.min, LEASE_RANGE.max, "%-5.2f",
     "What percent of the purchase price is invoiced during this month of the lease (0-99)? (see manual for details)"},
    {120, editor::number, 5, LEASE_RANGE.min, LEASE_RANGE.max, "%-5.2f",
     "Percent of burdened cost  depreciated during this month of the lease (0-99). (see manual for details)"},
    // The limit is 168 hours but the field holds two digits.
    {121, editor::number, 2, 1, 168, "%1.0f",
     "Enter the number of working hours per week (ie. 40)."},
    // At most what an employee's rate holds in cents.
    {122, editor::number, 5, 0, 327.67, "%-6.2f",
     "Enter the cost per hour for this resource in dollars and cents (ie. 9.50)."},
    // The lease table's last month is 119.
    {123, editor::number, 3, 0, 119, "%-3.0f", "Enter the number for this month (0-120)."},
};

// Returns null for an unknown code. inpfield copes with that, but edit does not check it for a
// field with admits_start, so such a field needs a code from the catalogue.
const catentry* entry_of(int code) {
    for (const catentry& c : catalogue)
        if (c.code == code) return &c;
    return nullptr;
}

// Worked out at each edit because the number of tasks changes while the program runs: with 12
// tasks the highest predecessor number is 11.
double highest(const catentry& c) { return c.max == LAST_TASK ? p.ntasks - 1 : c.max; }

// The key that ended the last edit, returned again for a field that is passed over.
int lastkey = K_TAB;

// What a parent's category class allows below it (class 2 passes its category down unasked).
struct catrule {
    const char* help;  // nullptr: the help text already shown stays
    // The entry's own class, as testcat gives it, must equal one of the two; a row that allows a
    // single class repeats it.
    int accepted[2];
    // Null only in the row of the fixed class, for which category returns before any refusal could
    // be shown.
    const char* refusal;
};

// Also the index of a row in catrules; that row is never used, but it keeps the rows after it at
// their class numbers.
constexpr int FIXED_CLASS = 2;

// Indexed by the class testcat gives the parent's category, so the order of the rows is part of
// the rule. Below a parent of class 1, for example, an entry must be of class 2 or 3, and that
// class in turn picks the row for the tasks beneath it.
constexpr catrule catrules[] = {
    {nullptr, {0, 0}, "Not a valid category at this level in hierarchy."},
    {"Valid categories are:  hardware, software, training, installation, support, maintenance, other.", {2, 3},
     "Invalid - select from:  hardware, software, training, installation, support, maintenance, other."},
    {nullptr, {2, 2}, nullptr},
    {"Valid Cats:  software, system design, detail design, code, unit testing, integration, system test, user doc",
     {3, 4},
     "Invalid - select from:  software, system design, detail design, code, unit testing, integration, system test, user doc"},
    {"Enter freeform category at this level.", {4, 0}, "Invalid category at this level in hierarchy."},
};

// The parent of the task being edited, found upward from the task on the cursor row: the task
// itself while it is edited, the task it will follow while it is being added.
int category_parent(int task) {
    // The task's level must be set before its category is edited, since the search depends on it.
    const int level = t[task]->level;
    int j = d.row[d.crow];
    while (j > 0 && t[j]->level >= level) --j;
    // With levels 0, 1, 2, 2 and the cursor on task 3, the search passes 3 and 2, both on level 2,
    // and stops at task 1. It ends at task 0 at the latest.
    return j;
}

// Lower case, and the trailing spaces and blank marks of the 15 cells cut off.
void normalize_category(char* entry) {
    // The cast keeps tolower defined for characters above 127, which a signed char would pass as
    // negative numbers.
    for (int i = 0; i < 15 && entry[i]; ++i)
        entry[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(entry[i])));
    // Spaces inside the entry stay, so "unit testing" padded to 15 cells keeps both words; an
    // entry of blanks alone becomes empty. testcat thus sees the entry without its padding.
    for (int i = 14; i >= 0 && (entry[i] == ' ' || entry[i] == BLANK_MARK || entry[i] == '\0'); --i) entry[i] = '\0';
}

// dest needs 16 bytes, 15 cells and the terminator. The class of the parent's category decides
// whether the user is asked at all and which entries are taken.
int category(char* dest, const char* src, int row, int col, int attr, int task) {
    const std::string_view parentcat = text_of(t[category_parent(task)]->cat);
    const int cls = testcat(parentcat);
    if (cls == FIXED_CLASS) {
        // At most 15 characters are copied, which leaves the last byte for the terminator.
        const std::size_t n = parentcat.size() < 15 ? parentcat.size() : 15;
        std::memcpy(dest, parentcat.data(), n);
        dest[n] = '\0';
        // No key was pressed here, so the key of the last catalogue edit goes back and the form
        // keeps moving in the same direction.
        return lastkey;
    }
    const catrule& rule = catrules[cls];
    if (rule.help) outprompt(rule.help);
    const char* from = src;
    for (;;) {
        lastkey = inpstr(dest, from, row, col, 15, attr);
        // Leaving with these keys skips the check, so dest may hold an entry that was not
        // accepted; runform stores the working copy only on F10, which must pass the check below.
        if (lastkey == K_ESC || lastkey == K_F2) return lastkey;
        normalize_category(dest);
        // Shows the entry as it will be kept, in lower case.
        putstra(row, col, dest, attr);
        const int entered = testcat(dest);
        if (entered == rule.accepted[0] || entered == rule.accepted[1]) return lastkey;
        outprompt(rule.refusal);
        // The field reopens on the refused entry so that it can be corrected, where the numeric
        // and date editors go back to the initial text.
        from = dest;
    }
}

// Only f and o are answers; anything else puts the previous answer back.
int esttype(char* dest, const char* src, int row, int col, int attr) {
    // Read before the edit, because dest and src may be the same buffer and inpstr overwrites
    // dest.
    const char previous = src[0];
    const int key = inpstr(dest, src, row, col, 1, attr);
    dest[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(dest[0])));
    // A cleared field counts as no answer too, so a blank cannot replace the estimate type.
    if (dest[0] != 'f' && dest[0] != 'o') dest[0] = previous;
    return key;
}

// ---- Field loop ----------------------------------------------------------------------------

constexpr std::size_t FIELD_TEXT = 41;

// The initial text of a numeric field in the format the form gives for it.
void print_value(char* out, const char* format, long v) {
    // The format must end in its conversion letter, with nothing after it, because that letter
    // decides the type of the argument passed. With 'u' only the low 16 bits are shown, so -1
    // prints as 65535; 'd' prints it as -1.
    const char conversion = format[std::strlen(format) - 1];
    if (conversion == 'u')
        std::snprintf(out, FIELD_TEXT, format, static_cast<unsigned>(static_cast<uint16_t>(v)));
    else if (conversion == 'd')
        std::snprintf(out, FIELD_TEXT, format, static_cast<int>(static_cast<int16_t>(v)));
    else
        std::snprintf(out, FIELD_TEXT, format, static_cast<double>(v));
}

// The standard whole-number conversion into a 32-bit long, which saturates at its limits.
long whole_number(const char* entry) {
    // Reading stops at the first character that is no digit, so the padding after a number does no
    // harm, a fraction is dropped and a text without a number gives 0.
    const long long v = std::strtoll(entry, nullptr, 10);
    // long has 32 bits on some platforms and 64 on others; the limits give the same result on
    // both. The largest cost the catalogue takes, 9999999999, becomes 2147483647.
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<long>(v);
}

// The editor of a field: its catalogue code's, or for a field without one, inpnum as the form
// describes it. A field that admits its start value takes it even outside the catalogue's range,
// so that what it holds can be left as it stands.
int edit(const formfield& x, char* dest, const char* src, int task, long start) {
    // A field with its own description is edited with that alone: its code is not looked up, and
    // lastkey keeps its old value.
    if (x.plain) {
        const plainfield& e = *x.plain;
        outprompt(e.help);
        return inpnum(dest, src, x.row, x.col, e.width, s.icolor, e.min, e.max, e.format);
    }
    if (!x.admits_start) return inpfield(x.code, dest, src, x.row, x.col, s.icolor, task);
    const catentry& c = *entry_of(x.code);
    outprompt(c.help);
    // The range grows just enough to include the start value: a duration that starts at 0 where
    // the catalogue asks for 1 to 32000 is edited with 0 to 32000.
    const double min = std::min<double>(c.min, start), max = std::max<double>(highest(c), start);
    // inpnum runs whatever editor the catalogue names, so unit letters are not applied here.
    // lastkey is set by hand because inpfield is not involved.
    return lastkey = inpnum(dest, src, x.row, x.col, c.width, s.icolor, min, max, c.format);
}

// Edits one field of the working copy; returns the key that ended the edit.
int editfield(formstate& f, const formfield& x) {
    // The kind of the value decides how it is turned into text and back; all kinds then share the
    // recompute step at the end.
    const fieldvalue& v = *x.value;
    int key = 0;
    bool changed = false;
    char src[FIELD_TEXT] = "", dest[FIELD_TEXT] = "";
    switch (v.kind) {
    case valuekind::text: {
        // A field read from a file may lack its terminator; its last cell holds none of the text.
        const std::span<char> field = v.text(f);
        // The span must cover the editor's width plus one byte, because inpstr writes that many
        // back into it.
        field.back() = '\0';
        // The field is edited in place, so its old text has to be copied first to tell whether it
        // changed.
        const std::string before(field.data());
        key = edit(x, field.data(), field.data(), f.n, 0);
        // The stored characters are compared, so the spaces inpstr pads a shorter text with count
        // as a change.
        changed = before != field.data();
        break;
    }
    case valuekind::number:
    case valuekind::date: {
        const long old = v.get(f, x.slot);
        const bool date = v.kind == valuekind::date;
        if (date)
            ntod(src, static_cast<int>(old));
        else
            print_value(src, v.format, old);
        // dest starts as the same text, so an editor that asks nothing and writes nothing leaves
        // the value unchanged.
        std::memcpy(dest, src, sizeof dest);
        key = edit(x, dest, src, f.n, old);
        // The text is converted back before comparing, so an entry typed differently but of equal
        // value is no change.
        const long entry = date ? sdton(dest) : whole_number(dest);
        changed = entry != old;
        if (changed) v.set(f, x.slot, entry);
        break;
    }
    case valuekind::letter: {
        src[0] = static_cast<char>(v.get(f, x.slot));
        std::memcpy(dest, src, sizeof dest);
        key = edit(x, dest, src, f.n, 0);
        changed = dest[0] != src[0];
        // Going through unsigned char hands the setter a number from 0 to 255 even for characters
        // above 127.
        if (changed) v.set(f, x.slot, static_cast<unsigned char>(dest[0]));
        break;
    }
    }
    // Runs after the new value is stored in the working copy, so the recomputation sees it.
    // Without every_edit, a field left as it was triggers nothing.
    if (x.recompute && (changed || x.runs == when::every_edit)) x.recompute(f, x);
    return key;
}

// A field passed over reuses the last key; after Home or End that would select the same field
// again, so the form moves on as Tab, or back as Shift-Tab, to an editable one.
int passing_key(int key) {
    // Suppose field 0 is not editable: Home would choose it again and again, while Tab goes on to
    // field 1.
    if (key == K_HOME) return K_TAB;
    if (key == K_END) return K_SHIFT_TAB;
    return key;
}

// The form needs at least one field, and at least one that is editable, or the loop would pass
// over fields forever without reading a key.
int fieldloop(formstate& f, const formdef& form) {
    const int last = static_cast<int>(form.fields.size()) - 1;
    int field = 0;
    // Should the first field be passed over, this start value moves the form forward.
    int key = K_TAB;
    for (;;) {
        const formfield& x = form.fields[static_cast<std::size_t>(field)];
        // Asked again at each visit, so an earlier entry in the working copy can open or close a
        // field. A field without this test is always edited.
        if (!x.editable || x.editable(f))
            key = editfield(f, x);
        else
            key = passing_key(key);
        // nextfield wraps at both ends and returns 1 only for F10, F2 and Esc, in which case the
        // field number stays as it was.
        if (!nextfield(&field, key, last)) continue;
        // Only F10 can be held back by the form; F2 and Esc always leave it.
        if (key == K_F10 && form.keep_open && form.keep_open(f, field)) continue;
        return key;
    }
}

}  // namespace

// Draws the stored task, not a working copy, so it belongs before runform, which closes the
// windows opened here for the same type.
void background(int type, int n) {
    if (has_cost_window(type)) dispcosts(n);
    opendialog(0, s.pcolor, prompt_window);
    const formpanel* panel = panel_of(type);
    if (!panel) return;
    opendialog(1, s.icolor, form_window);
    draw_panel(*panel, *t[n]);
}

// Types 0 to 4 go to update1 and 5 to 11 to update2; any other number does nothing.
void update(int type, int n) {
    if (type >= 0 && type <= 4) update1(type, n);
    if (type >= 5 && type <= 11) update2(type, n);
}

// For a code outside the catalogue dest stays untouched and the previous key is returned. dest
// needs the width of the catalogue row plus one byte.
int inpfield(int code, char* dest, const char* src, int row, int col, int attr, int task) {
    const catentry* c = entry_of(code);
    if (!c) return lastkey;
    // Handled before the help text is shown, because the category row has none and category picks
    // its own.
    if (c->ed == editor::category) return category(dest, src, row, col, attr, task);
    outprompt(c->help);
    const double max = highest(*c);
    switch (c->ed) {
    case editor::line: lastkey = inpstr(dest, src, row, col, c->width, attr); break;
    case editor::number: lastkey = inpnum(dest, src, row, col, c->width, attr, c->min, max, c->format); break;
    case editor::days: lastkey = inpdays(dest, src, row, col, c->width, attr, c->min, max, c->format); break;
    case editor::hours: lastkey = inphours(dest, src, row, col, c->width, attr, c->min, max, c->format); break;
    case editor::date: lastkey = inpdate(dest, src, row, col, attr); break;
    case editor::yesno: lastkey = inpyn(dest, src, row, col, attr); break;
    case editor::esttype: lastkey = esttype(dest, src, row, col, attr); break;
    // Already handled above; the case is here so that the switch names each kind of editor.
    case editor::category: break;
    }
    return lastkey;
}

// Writes back the task alone; the copy of the project that the form state also holds is not stored
// by this function.
void store_task_copy(const formstate& f) { *t[f.n] = f.k; }

// A predchrg of -1 marks an empty slot. Any other value is a link, and when its index lies outside
// the table, the task it named is gone.
bool names_deleted_task(const linkslot& l) { return l.predchrg != -1 && !predecessor(l); }

// The number shown for a slot: -1 when empty, the index of a predecessor in the table, and
// otherwise the predchrg still kept. A slot with predchrg 120 and pred -1 shows 120.
long link_number(const linkslot& l) {
    if (l.predchrg == -1) return -1;
    return names_deleted_task(l) ? l.predchrg : l.pred;
}

// out needs as many bytes as a task's sname field; longer text is cut to that size. A slot that
// names no task leaves it empty.
void link_name(char* out, const linkslot& l) {
    constexpr std::size_t SNAME = sizeof task::sname;
    out[0] = '\0';
    if (const task* q = predecessor(l)) {
        const std::string_view v = text_of(q->sname);
        std::snprintf(out, SNAME, "%.*s", static_cast<int>(v.size()), v.data());
    } else if (names_deleted_task(l)) {
        std::snprintf(out, SNAME, "(deleted)");
    }
}

void putvalue(int row, int col, const char* format, long v, int cells) {
    char text[FIELD_TEXT];
    print_value(text, format, v);
    const int n = static_cast<int>(std::strlen(text));
    // Pads with spaces up to the given number of cells, so that a longer value drawn there before
    // is wiped: "12" in 5 cells gets 3 spaces. A text already as wide gets none and is not cut.
    std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%*s", cells > n ? cells - n : 0, "");
    putstr(row, col, text);
}

// Expects background to have drawn the same type, since it closes the windows opened there.
void runform(int type, int n, const formdef& form) {
    // The fields edit copies of the task and the project, so leaving the form without storing
    // needs no undo.
    formstate f{n, *t[n], p, false};
    if (form.opened) form.opened(f);
    // F10 is the one key that stores; after Esc or F2 the edits are dropped with the copies.
    if (fieldloop(f, form) == K_F10) form.store(f);
    // Each window is closed under the condition it was opened with. The three areas share no cell,
    // so the order of closing does not matter.
    if (has_cost_window(type)) closedialog(cost_window);
    if (panel_of(type)) closedialog(form_window);
    closedialog(prompt_window);
}

}  // namespace qv
