// The command trees, each written once as a table of items from which the walker's four
// parallel tables (words, descriptions, counts, codes) are built.
#include "menu/tree.h"

#include <cstddef>
#include <iterator>

#include "menu/menu.h"
#include "screen/keys.h"

namespace qv {

namespace {

// One entry of a tree as written by hand. Menus are named by small ids here, while the walker
// works with positions in the table, so target is not yet what the walker reads: shape() turns a
// submenu id into the position of that menu's first item.
struct item {
    int menu;  // the menu of its tree the item belongs to; 0 is the top menu
    const char* word;
    const char* description;
    int target;  // below FIRSTCODE a menu of the same tree, from it on a command code
};

// The arrays share one index, the item's position in its table. counts is sparse: the slot of a
// menu's first item holds that menu's length and the other slots stay 0, so it may only be read at
// a position where a menu starts.
template <std::size_t N> struct menutree {
    const char* words[N];
    const char* descriptions[N];
    int counts[N];
    int codes[N];
};

// Finds where a menu starts by scanning for the first item that carries its id. The -1 for an id
// without items is what well_formed() tests for; shape() uses the result as an index unchecked and
// so relies on that test.
template <std::size_t N> constexpr int first_item(const item (&items)[N], int menu) {
    for (std::size_t i = 0; i < N; ++i)
        if (items[i].menu == menu) return static_cast<int>(i);
    return -1;
}

// The top menu comes first, every menu's items are consecutive and at most MAXITEMS, and every
// submenu target is a menu of the tree.
template <std::size_t N> constexpr bool well_formed(const item (&items)[N]) {
    // The walker goes to position 0 on a reset and on F2, so the top menu has to start there.
    if (items[0].menu != 0) return false;
    int run = 0;
    // A run is a stretch of neighbouring items with the same menu id; run counts its length so
    // far.
    for (std::size_t i = 0; i < N; ++i) {
        bool starts = i == 0 || items[i].menu != items[i - 1].menu;
        // A menu split in two fails here. With the ids 0, 1, 0 the third item starts a run, but
        // first_item() gives 0 and not 2. The walker shows counts[start] items in a row from the
        // start, so a split menu would show another menu's items.
        if (starts && first_item(items, items[i].menu) != static_cast<int>(i)) return false;
        run = starts ? 1 : run + 1;
        // menu() cuts its count to MAXITEMS, so further items would never be shown, and Esc, which
        // chooses the last item shown, would choose the wrong one.
        if (run > MAXITEMS) return false;
        // Without this check a target with no items would become the code -1, which the walker
        // would store as its place and also return as if it were a key.
        if (items[i].target < FIRSTCODE && first_item(items, items[i].target) < 0) return false;
    }
    return true;
}

// Words, counts and codes: a submenu target becomes the item number where that menu starts.
template <std::size_t N> constexpr menutree<N> shape(const item (&items)[N]) {
    // The braces zero the whole tree: the counts are built up from 0 below, and the descriptions
    // stay null until describe() fills them.
    menutree<N> tree{};
    for (std::size_t i = 0; i < N; ++i) {
        tree.words[i] = items[i].word;
        const int target = items[i].target;
        // In the main tree the top menu fills positions 0 to 5, so Plan, whose target is the id 1,
        // gets the code 6, the position of the first item of that menu. Command codes pass
        // unchanged. Positions must stay below FIRSTCODE, or the walker would take them for
        // commands.
        tree.codes[i] = target < FIRSTCODE ? first_item(items, target) : target;
        // Each item adds one to the slot of its menu's first item. In the main tree this gives
        // counts[0] = 6 for the top menu and counts[6] = 6 for the Plan menu.
        ++tree.counts[first_item(items, items[i].menu)];
    }
    return tree;
}

// Kept apart from shape() so that the same loop can fill a tree at compile time, through build(),
// or a writable array at run time, through setprompt().
template <std::size_t N> constexpr void describe(const item (&items)[N], const char* descriptions[]) {
    for (std::size_t i = 0; i < N; ++i) descriptions[i] = items[i].description;
}

// The complete tree, descriptions included, as the planning screens use it.
template <std::size_t N> constexpr menutree<N> build(const item (&items)[N]) {
    menutree<N> tree = shape(items);
    describe(items, tree.descriptions);
    return tree;
}

// Main tree.
namespace m {
// Only top has a fixed value, 0. The order of the others is free, because positions are found by
// searching the items and not from these numbers. The enums are unscoped so that the ids convert
// to int, and each has its own namespace because names such as top and view recur from tree to
// tree.
enum : int {
    top, plan, track, track_report, ts_report, ex_report, file, report, wbs_report, cost_report,
    schedule_report, evaluation, options, print_queue, destination, setup
};
}

// Esc chooses the last item of a menu, so Quit stands last in each one. A letter chooses the last
// word that starts with it, so the words of one menu need different first letters, in upper case
// to be found by either case. The top menu's Quit is the lowest command code, equal to FIRSTCODE.
constexpr item main_items[] = {
    {m::top, "Plan", "Plan a project.", m::plan},
    {m::top, "Track", "Enter or examine project tracking data.", m::track},
    {m::top, "File", "Save or retrieve a project to/from disk.", m::file},
    {m::top, "Report", "Print project reports.", m::report},
    {m::top, "Setup", "Setup global information.", m::setup},
    {m::top, "Quit", "Exit Quorvanteria.", 1000},

    {m::plan, "WBS", "Enter a project work breakdown structure.", 1001},
    {m::plan, "Costs", "Enter project resources.", 1002},
    {m::plan, "Dependencies", "Enter project dependencies.", 1003},
    {m::plan, "Risk", "Enter risk for each task.", 1004},
    {m::plan, "Schedule", "Enter the project schedule.", 1005},
    {m::plan, "Quit", "Exit to previous menu.", m::top},

    {m::track, "Timesheets", "Enter, modify or delete weekly timesheets.", 1006},
    {m::track, "Expenses", "Enter, modify or delete direct charge expenses.", 1007},
    {m::track, "Report", "Print timesheet or expense data entered this period.", m::track_report},
    {m::track, "Post", "Post timesheet and expense data to files (clears current entries).", 1012},
    {m::track, "Quit", "Exit to previous menu.", m::top},

    {m::track_report, "Timesheets", "Print timesheet information.", m::ts_report},
    {m::track_report, "Costs-(expenses)", "Print expense information.", m::ex_report},
    {m::track_report, "Employees", "List all employee codes.", 1022},
    {m::track_report, "Suppliers", "List all supplier codes.", 1027},
    {m::track_report, "Quit", "Exit to previous menu.", m::track},

    {m::ts_report, "Employee", "Print timesheets sorted by employee number.", 1008},
    {m::ts_report, "Project", "Print timesheets sorted by project.", 1009},
    {m::ts_report, "Quit", "Exit to previous menu.", m::track_report},

    {m::ex_report, "Supplier", "Print expenses sorted by supplier number.", 1010},
    {m::ex_report, "Project", "Print expenses sorted by project.", 1011},
    {m::ex_report, "Quit", "Exit to previous menu.", m::track_report},

    {m::file, "Save", "Save current project to disk.", 1013},
    {m::file, "Recall", "Retrieve new project from disk.", 1014},
    {m::file, "Directory", "List projects to screen.", 1015},
    {m::file, "Purge", "Delete a project from disk.", 1041},
    {m::file, "Quit", "Exit to previous menu.", m::top},

    {m::report, "WBS", "Print WBS related reports.", m::wbs_report},
    {m::report, "Cost", "Print cost related report.", m::cost_report},
    {m::report, "Dependencies", "Print dependency definitions.", 1021},
    {m::report, "Risk", "Print risk related reports.", 1023},
    {m::report, "Schedule", "Print schedule related reports.", m::schedule_report},
    {m::report, "Evaluate", "Evaluate project.", m::evaluation},
    {m::report, "Options", "Set up report options.", m::options},
    {m::report, "Quit", "Exit to previous menu.", m::top},

    {m::wbs_report, "Hierarchy", "Print task hierarchy chart.", 1016},
    {m::wbs_report, "Detail", "Print detailed task schedule.", 1017},
    {m::wbs_report, "Quit", "Exit to previous menu.", m::report},

    {m::cost_report, "Dollars", "Print report in terms of dollars.", 1018},
    {m::cost_report, "Hours", "Print report in terms of hours.", 1019},
    {m::cost_report, "Loading", "Print manpower loading reports.", 1020},
    {m::cost_report, "Quit", "Exit to previous menu.", m::report},

    {m::schedule_report, "Task", "Print schedule dates for each project task.", 1024},
    {m::schedule_report, "Gantt", "Print Gantt chart.", 1025},
    {m::schedule_report, "Quit", "Exit to previous menu.", m::report},

    {m::evaluation, "ROI/ATO", "Print analysis of project return on investment (ROI).", 1026},
    {m::evaluation, "Balance-sheet", "Print analysis of project balance sheet accounts.", 1028},
    {m::evaluation, "Income", "Print analysis of project income accounts.", 1029},
    {m::evaluation, "Quit", "Exit to previous menu.", m::report},

    {m::options, "Print-Queue", "Turn print queue on or off, or begin printing from queue.", m::print_queue},
    {m::options, "Destination", "Change printer destination.", m::destination},
    {m::options, "Quit", "Exit to previous menu.", m::report},

    {m::print_queue, "Activate", "Turn printer queue on.", 1031},
    {m::print_queue, "Print", "Begin printing reports in printer queue.", 1032},
    {m::print_queue, "Deactivate", "Turn printer queue off.", 1033},
    {m::print_queue, "Quit", "Exit to previous menu.", m::options},

    {m::destination, "Screen", "Send reports to screen.", 1034},
    {m::destination, "Printer", "Send reports to printer.", 1035},
    {m::destination, "Disk", "Send reports to disk.", 1036},
    {m::destination, "Quit", "Exit to previous menu.", m::options},

    {m::setup, "Organization", "Modify global system variables.", 1037},
    {m::setup, "Display", "Modify display colors.", 1038},
    {m::setup, "Version", "Display version number of Quorvanteria (and suggestion info).", 1039},
    {m::setup, "Quit", "Exit to previous menu.", m::top},
};
// Checked by the compiler, so a table that breaks the rules the walker depends on does not build.
static_assert(well_formed(main_items));

// WBS screen tree.
namespace w {
enum : int { top, add, range, view, window };
}

// Quit in the top menu is a command, 1103, because leaving the tree is up to the screen that
// called; in the submenus Quit is a target inside the tree. A command does not move the walker, so
// after Increase the next call without a reset opens the View menu again.
constexpr item wbs_items[] = {
    {w::top, "Add", "Add new task to WBS under cursor.", w::add},
    {w::top, "Modify", "Modify highlighted task in WBS.", 1100},
    {w::top, "Delete", "Delete highlighted task in WBS.", 1101},
    {w::top, "Range", "Flag a range.", w::range},
    {w::top, "View", "Change displayed hierarchical level or set up window.", w::view},
    {w::top, "Goto", "Goto a specific line number.", 1102},
    {w::top, "Quit", "Exit to previous menu.", 1103},

    {w::add, "Standard-Product", "Insert a standard product (fixed price, stock item).", 1105},
    {w::add, "Labor-Intensive", "Insert a labor intensive product.", 1106},
    {w::add, "Quit", "Exit to previous menu.", w::top},

    {w::range, "Flag", "Flag a range of tasks.", 1107},
    {w::range, "Move", "Move the highlighted tasks.", 1108},
    {w::range, "Copy", "Copy the highlighted tasks to a new location.", 1109},
    {w::range, "Delete", "Delete the highlighted range of tasks.", 1110},
    {w::range, "Insert", "Insert tasks from a disk file.", 1111},
    {w::range, "Extract", "Write the highlighted tasks to a disk file.", 1112},
    {w::range, "Shift", "Shift the level of a range of tasks.", 1120},
    {w::range, "Unflag", "Unflag a range of tasks.", 1113},
    {w::range, "Quit", "Exit to previous menu.", w::top},

    {w::view, "Increase", "Show greater detail in WBS hierarchy.", 1114},
    {w::view, "Decrease", "Show less detail in WBS hierarchy.", 1115},
    {w::view, "All", "Show all levels of WBS hierarchy.", 1116},
    {w::view, "Window", "Set up a window for the current project.", w::window},
    {w::view, "Quit", "Exit to previous menu.", w::top},

    {w::window, "Split", "Split the screen into two windows.", 1117},
    {w::window, "Clear", "Eliminate the window.", 1118},
    {w::window, "Jump", "Move cursor to other window.", 1119},
    {w::window, "Quit", "Exit to previous menu.", w::view},
};
static_assert(well_formed(wbs_items));

// Cost screen tree; the risk screen's is the same with its own codes.
namespace c {
enum : int { top, view, window };
}

// An item added, moved or renamed here changes the risk screen too, whose tree is made from this
// table. A new code needs its counterpart 200 higher to be free as well.
constexpr item cost_items[] = {
    {c::top, "Modify", "Modify highlighted task in WBS.", 1200},
    {c::top, "View", "Change displayed hierarchical level or set up window.", c::view},
    {c::top, "Goto", "Goto a specific line number.", 1201},
    {c::top, "Quit", "Exit to previous menu.", 1202},

    {c::view, "Increase", "Show greater detail in WBS hierarchy.", 1203},
    {c::view, "Decrease", "Show less detail in WBS hierarchy.", 1204},
    {c::view, "All", "Show all levels of WBS hierarchy.", 1205},
    {c::view, "Window", "Set up a window for the current project.", c::window},
    {c::view, "Quit", "Exit to previous menu.", c::top},

    {c::window, "Split", "Split the screen into two windows.", 1206},
    {c::window, "Clear", "Elliminate the window.", 1207},
    {c::window, "Jump", "Move cursor to other window.", 1208},
    {c::window, "Quit", "Exit to previous menu.", c::view},
};
static_assert(well_formed(cost_items));

// The risk codes run 1400-1408 in the places of the cost codes 1200-1208.
constexpr int RISK_OFFSET = 1400 - 1200;

// Builds the tree first and then moves its command codes, so the table itself keeps the cost
// codes.
template <std::size_t N> constexpr menutree<N> recoded(const item (&items)[N], int offset) {
    menutree<N> tree = build(items);
    // Codes below FIRSTCODE are positions by now and must stay: Increase goes from 1203 to 1403,
    // but View keeps 4, the start of its submenu, where 204 would lie outside the table.
    for (int& code : tree.codes)
        if (code >= FIRSTCODE) code += offset;
    return tree;
}

// Dependency screen tree.
namespace dp {
enum : int { top, designate, view, window };
}

constexpr item dep_items[] = {
    {dp::top, "Modify", "Modify highlighted task in WBS.", 1300},
    {dp::top, "Designate", "Modify dependency links by pointing.", dp::designate},
    {dp::top, "View", "Change displayed hierarchical level or set up window.", dp::view},
    {dp::top, "Goto", "Goto a specific line number.", 1301},
    {dp::top, "Quit", "Exit to previous menu.", 1302},

    {dp::designate, "Select", "Designate task to show dependencies.", 1303},
    {dp::designate, "Add-Link", "Designate highlighted task as predecessor.", 1304},
    {dp::designate, "Remove-Link", "Remove link from highlighted task.", 1305},
    {dp::designate, "Disconnect", "Disconnect all links to flashing task.", 1306},
    {dp::designate, "Quit", "Exit to previous menu.", dp::top},

    {dp::view, "Increase", "Show greater detail in WBS hierarchy.", 1307},
    {dp::view, "Decrease", "Show less detail in WBS hierarchy.", 1308},
    {dp::view, "All", "Show all levels of WBS hierarchy.", 1309},
    {dp::view, "Window", "Set up a window for the current project.", dp::window},
    {dp::view, "Quit", "Exit to previous menu.", dp::top},

    {dp::window, "Split", "Split the screen into two windows.", 1310},
    {dp::window, "Clear", "Elliminate the window.", 1311},
    {dp::window, "Jump", "Move cursor to other window.", 1312},
    {dp::window, "Quit", "Exit to previous menu.", dp::top},
};
static_assert(well_formed(dep_items));

// Schedule screen tree.
namespace sk {
enum : int { top, range, view, window, format };
}

// The codes need not be consecutive: 1506 and 1514 are not used, and nothing here computes a code
// from an item's position.
constexpr item schedule_items[] = {
    {sk::top, "Modify", "Modify highlighted task in WBS.", 1500},
    {sk::top, "Range", "Flag range to shift or autoschedule.", sk::range},
    {sk::top, "Shift", "Shift task Gantt line in time.", 1501},
    {sk::top, "View", "Change displayed hierarchical level/Gantt format or set up window.", sk::view},
    {sk::top, "Goto", "Goto a specific line number.", 1502},
    {sk::top, "Quit", "Exit to previous menu.", 1503},

    {sk::range, "Flag", "Flag a range.", 1504},
    {sk::range, "Shift", "Shift Gantt lines for task range.", 1505},
    {sk::range, "Unflag", "Unflag a range.", 1507},
    {sk::range, "Quit", "Exit to previous menu.", sk::top},

    {sk::view, "Increase", "Show greater detail in WBS hierarchy.", 1508},
    {sk::view, "Decrease", "Show less detail in WBS hierarchy.", 1509},
    {sk::view, "All", "Show all levels of WBS hierarchy.", 1510},
    {sk::view, "Window", "Set up a window for the current project.", sk::window},
    {sk::view, "Format", "Change time scale in Gantt window.", sk::format},
    {sk::view, "Quit", "Exit to previous menu.", sk::top},

    {sk::window, "Split", "Split the screen into two windows.", 1511},
    {sk::window, "Clear", "Elliminate the window.", 1512},
    {sk::window, "Jump", "Move cursor to other window.", 1513},
    {sk::window, "Quit", "Exit to previous menu.", sk::view},

    {sk::format, "Weeks", "Scale Gantt window in weeks.", 1515},
    {sk::format, "Months", "Scale Gantt window in months.", 1516},
    {sk::format, "Three-months", "Scale Gantt window in quarters.", 1517},
    {sk::format, "Quit", "Exit to previous menu.", sk::view},
};
static_assert(well_formed(schedule_items));

// The keys a planning screen moves its cursor by: Home to Del and the keypad keys between.
bool cursor_key(int key) { return key >= K_DEL && key <= K_HOME; }

// Takes K_CTRL_LEFT's lower neighbours but not that key itself, which the schedule screen does
// accept. Left, Right and F2 do not arrive at these tests, since menu() and the walker use them
// up.
bool outline_keys(int key) { return cursor_key(key) || key < K_CTRL_LEFT; }
// Names its two extra keys one by one instead of taking an open range as the other two tests do.
bool risk_keys(int key) { return cursor_key(key) || key == K_CTRL_PGDN || key == K_CTRL_PGUP; }
// F9 schedules from the links.
bool schedule_keys(int key) { return cursor_key(key) || key <= K_CTRL_LEFT || key == K_F9; }

// Walks a planning tree until a command code, a key its screen takes or a history code; other
// keys are dropped.
template <std::size_t N> int planning(int reset, const menutree<N>& tree, bool (*accepts)(int)) {
    int r;
    do {
        // The walker follows submenus itself and returns either a command code or a negative
        // value, so below FIRSTCODE only keys and history codes are left to tell apart.
        r = getchoice(reset, tree.words, tree.descriptions, tree.counts, tree.codes);
    } while (r < FIRSTCODE && !accepts(r) && !history_code(r));
    return r;
}

constexpr std::size_t MAIN_N = std::size(main_items);

// Writes pointers to the constant texts, so filling the array again leaves it with the same
// contents.
void setprompt(const char* descriptions[]) { describe(main_items, descriptions); }

}  // namespace

// Returns a command code, UNDO or REDO. Other keys the walker hands back are dropped, since no
// test for accepted keys is applied here as on the planning screens.
int mainmenu(int reset) {
    // Static so that the words keep one address from call to call: the drawing code knows a menu
    // still on the screen by that address and then does not draw it again. This tree comes from
    // shape() alone, so its own descriptions are null and must not be passed on.
    static constexpr menutree<MAIN_N> tree = shape(main_items);
    static const char* descriptions[MAIN_N];
    // Has to come before the walk, which reads the descriptions from this array.
    setprompt(descriptions);
    int r;
    do {
        r = maingetchoice(reset, tree.words, descriptions, tree.counts, tree.codes);
    } while (r < FIRSTCODE && !history_code(r));
    return r;
}

// Looks a planning command up by its code. The code ranges of the five screens do not overlap, so
// at most one search finds it. For 1403 the WBS and cost searches fail, and the cost table with
// the risk offset matches 1203 + 200 and gives "Increase". The main tree is not searched, so its
// codes give an empty word.
const char* command_word(int code) {
    // Generic because each table is an array type of its own length. The return type is written
    // out because the two returns, a word and nullptr, would otherwise deduce different types.
    auto word_in = [code](const auto& items, int offset) -> const char* {
        for (const item& i : items)
            if (i.target >= FIRSTCODE && i.target + offset == code) return i.word;
        return nullptr;
    };
    for (const char* word : {word_in(wbs_items, 0), word_in(cost_items, 0), word_in(cost_items, RISK_OFFSET),
                             word_in(dep_items, 0), word_in(schedule_items, 0)})
        if (word) return word;
    // An empty text and not null, so the result can be used as a string in every case.
    return "";
}

// The planning screens share one walker place, a position in whichever tree was walked last, so
// the first call for another screen needs reset 1. The WBS Range menu starts at 10, for example,
// but in the cost tree 10 lies inside the Window menu, where counts is 0.
int planwbsmenu(int reset) {
    static constexpr auto tree = build(wbs_items);
    return planning(reset, tree, outline_keys);
}

int planresmenu(int reset) {
    static constexpr auto tree = build(cost_items);
    return planning(reset, tree, outline_keys);
}

int plandepmenu(int reset) {
    static constexpr auto tree = build(dep_items);
    return planning(reset, tree, outline_keys);
}

// Uses the cost table with codes 1400 to 1408, so the caller can tell risk commands from cost
// commands although the menus read the same.
int planriskmenu(int reset) {
    static constexpr auto tree = recoded(cost_items, RISK_OFFSET);
    return planning(reset, tree, risk_keys);
}

// Its key test also lets F9 and K_CTRL_LEFT through to the caller, which the other planning menus
// do not name.
int planskdmenu(int reset) {
    static constexpr auto tree = build(schedule_items);
    return planning(reset, tree, schedule_keys);
}

}  // namespace qv
