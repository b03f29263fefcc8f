// The six command trees: every word and description, every path to every word and the code it
// yields, and the keys each planning menu hands back to its screen.
#include "menu/tree.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "menu/menu.h"
#include "model/globals.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/fixture.h"

namespace qv {
namespace {

// An item of a menu: a command code, or (code 0) the path of the menu it leads to. A path is the
// first letters typed from the top menu.
struct entry {
    // Its first letter, in lower case, is what the tests type to choose the item, so the letters
    // within one menu must differ: the last match would win.
    const char* word;
    const char* description;
    // Any value but 0 is what the tree returns when the item is chosen.
    int code;
    // Null beside a command code. With code 0 it must be a path, since it is made into a string
    // for the search; the empty path is the top menu.
    const char* to;
};

struct menu_case {
    // "trt" is Track, then Report, then Timesheets. The tests type it as it stands, starting from
    // the top menu.
    const char* path;
    // In the order of the screen, from left to right: the index of an item is also the number of
    // Right presses that reach it from the first.
    std::vector<entry> items;
};

struct tree_case {
    // Used in failure messages only; the tree itself is reached through fn.
    const char* name;
    // Called with 1 the tree starts at its top menu, with 0 it goes on where the last call left
    // off.
    int (*fn)(int);
    std::vector<menu_case> menus;
};

const char* const BACK = "Exit to previous menu.";

// An item's path is its menu's path plus its own letter: "rop" and a give 1031, "rs" and g give
// 1025. Quit in the top menu is a command, while the lower ones lead one level up, as "trt" does
// to "tr".
const std::vector<menu_case> main_menus = {
    {"",
     {{"Plan", "Plan a project.", 0, "p"},
      {"Track", "Enter or examine project tracking data.", 0, "t"},
      {"File", "Save or retrieve a project to/from disk.", 0, "f"},
      {"Report", "Print project reports.", 0, "r"},
      {"Setup", "Setup global information.", 0, "s"},
      {"Quit", "Exit Quorvanteria.", 1000, nullptr}}},
    {"p",
     {{"WBS", "Enter a project work breakdown structure.", 1001, nullptr},
      {"Costs", "Enter project resources.", 1002, nullptr},
      {"Dependencies", "Enter project dependencies.", 1003, nullptr},
      {"Risk", "Enter risk for each task.", 1004, nullptr},
      {"Schedule", "Enter the project schedule.", 1005, nullptr},
      {"Quit", BACK, 0, ""}}},
    {"t",
     {{"Timesheets", "Enter, modify or delete weekly timesheets.", 1006, nullptr},
      {"Expenses", "Enter, modify or delete direct charge expenses.", 1007, nullptr},
      {"Report", "Print timesheet or expense data entered this period.", 0, "tr"},
      {"Post", "Post timesheet and expense data to files (clears current entries).", 1012, nullptr},
      {"Quit", BACK, 0, ""}}},
    {"tr",
     {{"Timesheets", "Print timesheet information.", 0, "trt"},
      {"Costs-(expenses)", "Print expense information.", 0, "trc"},
      {"Employees", "List all employee codes.", 1022, nullptr},
      {"Suppliers", "List all supplier codes.", 1027, nullptr},
      {"Quit", BACK, 0, "t"}}},
    {"trt",
     {{"Employee", "Print timesheets sorted by employee number.", 1008, nullptr},
      {"Project", "Print timesheets sorted by project.", 1009, nullptr},
      {"Quit", BACK, 0, "tr"}}},
    {"trc",
     {{"Supplier", "Print expenses sorted by supplier number.", 1010, nullptr},
      {"Project", "Print expenses sorted by project.", 1011, nullptr},
      {"Quit", BACK, 0, "tr"}}},
    {"f",
     {{"Save", "Save current project to disk.", 1013, nullptr},
      {"Recall", "Retrieve new project from disk.", 1014, nullptr},
      {"Directory", "List projects to screen.", 1015, nullptr},
      {"Purge", "Delete a project from disk.", 1041, nullptr},
      {"Quit", BACK, 0, ""}}},
    {"r",
     {{"WBS", "Print WBS related reports.", 0, "rw"},
      {"Cost", "Print cost related report.", 0, "rc"},
      {"Dependencies", "Print dependency definitions.", 1021, nullptr},
      {"Risk", "Print risk related reports.", 1023, nullptr},
      {"Schedule", "Print schedule related reports.", 0, "rs"},
      {"Evaluate", "Evaluate project.", 0, "re"},
      {"Options", "Set up report options.", 0, "ro"},
      {"Quit", BACK, 0, ""}}},
    {"rw",
     {{"Hierarchy", "Print task hierarchy chart.", 1016, nullptr},
      {"Detail", "Print detailed task schedule.", 1017, nullptr},
      {"Quit", BACK, 0, "r"}}},
    {"rc",
     {{"Dollars", "Print report in terms of dollars.", 1018, nullptr},
      {"Hours", "Print report in terms of hours.", 1019, nullptr},
      {"Loading", "Print manpower loading reports.", 1020, nullptr},
      {"Quit", BACK, 0, "r"}}},
    {"rs",
     {{"Task", "Print schedule dates for each project task.", 1024, nullptr},
      {"Gantt", "Print Gantt chart.", 1025, nullptr},
      {"Quit", BACK, 0, "r"}}},
    {"re",
     {{"ROI/ATO", "Print analysis of project return on investment (ROI).", 1026, nullptr},
      {"Balance-sheet", "Print analysis of project balance sheet accounts.", 1028, nullptr},
      {"Income", "Print analysis of project income accounts.", 1029, nullptr},
      {"Quit", BACK, 0, "r"}}},
    {"ro",
     {{"Print-Queue", "Turn print queue on or off, or begin printing from queue.", 0, "rop"},
      {"Destination", "Change printer destination.", 0, "rod"},
      {"Quit", BACK, 0, "r"}}},
    {"rop",
     {{"Activate", "Turn printer queue on.", 1031, nullptr},
      {"Print", "Begin printing reports in printer queue.", 1032, nullptr},
      {"Deactivate", "Turn printer queue off.", 1033, nullptr},
      {"Quit", BACK, 0, "ro"}}},
    {"rod",
     {{"Screen", "Send reports to screen.", 1034, nullptr},
      {"Printer", "Send reports to printer.", 1035, nullptr},
      {"Disk", "Send reports to disk.", 1036, nullptr},
      {"Quit", BACK, 0, "ro"}}},
    {"s",
     {{"Organization", "Modify global system variables.", 1037, nullptr},
      {"Display", "Modify display colors.", 1038, nullptr},
      {"Version", "Display version number of Quorvanteria (and suggestion info).", 1039, nullptr},
      {"Quit", BACK, 0, ""}}},
};

// Quit in the top menu returns 1103 to the screen, and the lower ones move within the tree. The
// codes do not follow the order of the items: Shift in the Range menu has 1120 between 1112 and
// 1113, so each must be written out.
const std::vector<menu_case> wbs_menus = {
    {"",
     {{"Add", "Add new task to WBS under cursor.", 0, "a"},
      {"Modify", "Modify highlighted task in WBS.", 1100, nullptr},
      {"Delete", "Delete highlighted task in WBS.", 1101, nullptr},
      {"Range", "Flag a range.", 0, "r"},
      {"View", "Change displayed hierarchical level or set up window.", 0, "v"},
      {"Goto", "Goto a specific line number.", 1102, nullptr},
      {"Quit", BACK, 1103, nullptr}}},
    {"a",
     {{"Standard-Product", "Insert a standard product (fixed price, stock item).", 1105, nullptr},
      {"Labor-Intensive", "Insert a labor intensive product.", 1106, nullptr},
      {"Quit", BACK, 0, ""}}},
    {"r",
     {{"Flag", "Flag a range of tasks.", 1107, nullptr},
      {"Move", "Move the highlighted tasks.", 1108, nullptr},
      {"Copy", "Copy the highlighted tasks to a new location.", 1109, nullptr},
      {"Delete", "Delete the highlighted range of tasks.", 1110, nullptr},
      {"Insert", "Insert tasks from a disk file.", 1111, nullptr},
      {"Extract", "Write the highlighted tasks to a disk file.", 1112, nullptr},
      {"Shift", "Shift the level of a range of tasks.", 1120, nullptr},
      {"Unflag", "Unflag a range of tasks.", 1113, nullptr},
      {"Quit", BACK, 0, ""}}},
    {"v",
     {{"Increase", "Show greater detail in WBS hierarchy.", 1114, nullptr},
      {"Decrease", "Show less detail in WBS hierarchy.", 1115, nullptr},
      {"All", "Show all levels of WBS hierarchy.", 1116, nullptr},
      {"Window", "Set up a window for the current project.", 0, "vw"},
      {"Quit", BACK, 0, ""}}},
    {"vw",
     {{"Split", "Split the screen into two windows.", 1117, nullptr},
      {"Clear", "Eliminate the window.", 1118, nullptr},
      {"Jump", "Move cursor to other window.", 1119, nullptr},
      {"Quit", BACK, 0, "v"}}},
};

// The cost and risk trees differ only in their codes, from 1200 and from 1400.
std::vector<menu_case> view_menus(int base) {
    // Each code is an offset from base: with 1200 Goto is 1201, Quit 1202 and Jump 1208, with 1400
    // the same items give 1401, 1402 and 1408.
    return {
        {"",
         {{"Modify", "Modify highlighted task in WBS.", base, nullptr},
          {"View", "Change displayed hierarchical level or set up window.", 0, "v"},
          {"Goto", "Goto a specific line number.", base + 1, nullptr},
          {"Quit", BACK, base + 2, nullptr}}},
        {"v",
         {{"Increase", "Show greater detail in WBS hierarchy.", base + 3, nullptr},
          {"Decrease", "Show less detail in WBS hierarchy.", base + 4, nullptr},
          {"All", "Show all levels of WBS hierarchy.", base + 5, nullptr},
          {"Window", "Set up a window for the current project.", 0, "vw"},
          {"Quit", BACK, 0, ""}}},
        {"vw",
         {{"Split", "Split the screen into two windows.", base + 6, nullptr},
          {"Clear", "Elliminate the window.", base + 7, nullptr},
          {"Jump", "Move cursor to other window.", base + 8, nullptr},
          {"Quit", BACK, 0, "v"}}},
    };
}

// Quit in the Window menu leads to the top here, not to View as in the other planning trees; the
// edge cases below check the same way by Esc.
const std::vector<menu_case> dep_menus = {
    {"",
     {{"Modify", "Modify highlighted task in WBS.", 1300, nullptr},
      {"Designate", "Modify dependency links by pointing.", 0, "d"},
      {"View", "Change displayed hierarchical level or set up window.", 0, "v"},
      {"Goto", "Goto a specific line number.", 1301, nullptr},
      {"Quit", BACK, 1302, nullptr}}},
    {"d",
     {{"Select", "Designate task to show dependencies.", 1303, nullptr},
      {"Add-Link", "Designate highlighted task as predecessor.", 1304, nullptr},
      {"Remove-Link", "Remove link from highlighted task.", 1305, nullptr},
      {"Disconnect", "Disconnect all links to flashing task.", 1306, nullptr},
      {"Quit", BACK, 0, ""}}},
    {"v",
     {{"Increase", "Show greater detail in WBS hierarchy.", 1307, nullptr},
      {"Decrease", "Show less detail in WBS hierarchy.", 1308, nullptr},
      {"All", "Show all levels of WBS hierarchy.", 1309, nullptr},
      {"Window", "Set up a window for the current project.", 0, "vw"},
      {"Quit", BACK, 0, ""}}},
    {"vw",
     {{"Split", "Split the screen into two windows.", 1310, nullptr},
      {"Clear", "Elliminate the window.", 1311, nullptr},
      {"Jump", "Move cursor to other window.", 1312, nullptr},
      {"Quit", BACK, 0, ""}}},
};

// View has two menus under it, Window and Format, and both go back to "v". The codes have gaps,
// such as 1506 and 1514, so they cannot be counted on from the first.
const std::vector<menu_case> schedule_menus = {
    {"",
     {{"Modify", "Modify highlighted task in WBS.", 1500, nullptr},
      {"Range", "Flag range to shift or autoschedule.", 0, "r"},
      {"Shift", "Shift task Gantt line in time.", 1501, nullptr},
      {"View", "Change displayed hierarchical level/Gantt format or set up window.", 0, "v"},
      {"Goto", "Goto a specific line number.", 1502, nullptr},
      {"Quit", BACK, 1503, nullptr}}},
    {"r",
     {{"Flag", "Flag a range.", 1504, nullptr},
      {"Shift", "Shift Gantt lines for task range.", 1505, nullptr},
      {"Unflag", "Unflag a range.", 1507, nullptr},
      {"Quit", BACK, 0, ""}}},
    {"v",
     {{"Increase", "Show greater detail in WBS hierarchy.", 1508, nullptr},
      {"Decrease", "Show less detail in WBS hierarchy.", 1509, nullptr},
      {"All", "Show all levels of WBS hierarchy.", 1510, nullptr},
      {"Window", "Set up a window for the current project.", 0, "vw"},
      {"Format", "Change time scale in Gantt window.", 0, "vf"},
      {"Quit", BACK, 0, ""}}},
    {"vw",
     {{"Split", "Split the screen into two windows.", 1511, nullptr},
      {"Clear", "Elliminate the window.", 1512, nullptr},
      {"Jump", "Move cursor to other window.", 1513, nullptr},
      {"Quit", BACK, 0, "v"}}},
    {"vf",
     {{"Weeks", "Scale Gantt window in weeks.", 1515, nullptr},
      {"Months", "Scale Gantt window in months.", 1516, nullptr},
      {"Three-months", "Scale Gantt window in quarters.", 1517, nullptr},
      {"Quit", BACK, 0, "v"}}},
};

// Copies the tables above. Objects like these are built in the order of the file, so the tables
// must stay above this array, or it would copy vectors that are not built yet.
const tree_case trees[] = {
    {"mainmenu", mainmenu, main_menus},           {"planwbsmenu", planwbsmenu, wbs_menus},
    {"planresmenu", planresmenu, view_menus(1200)}, {"plandepmenu", plandepmenu, dep_menus},
    {"planriskmenu", planriskmenu, view_menus(1400)}, {"planskdmenu", planskdmenu, schedule_menus},
};

class Tree : public test::QvTest {
protected:
    std::string padded(const std::string& text) const { return text + std::string(80 - text.size(), ' '); }
    // The colour is the second byte of each two-byte cell, so column 5 of row 0 is read at byte
    // 11.
    int shown_attr(int row, int col) const { return term.shown[(row * 80 + col) * 2 + 1]; }

    // The menu row on screen while the tree waits at a key after the given keys.
    void shows(const tree_case& tree, const std::string& path, const menu_case& menu, std::size_t highlighted) {
        type(path);
        // A newly entered menu starts on its first item, so item i takes i presses of Right.
        for (std::size_t i = 0; i < highlighted; ++i) keys({K_RIGHT});
        // The throw means that the tree is waiting for a key, with the menu to be checked on
        // screen.
        EXPECT_THROW(tree.fn(1), test::script_exhausted);
        std::string row0;
        int col = 0;
        for (std::size_t i = 0; i < menu.items.size(); ++i) {
            if (i) row0 += "  ";
            // The column is taken before the word is added. In the WBS top menu, item 1 starts
            // after "Add" and two blanks, at column 5.
            if (i == highlighted) col = static_cast<int>(row0.size());
            row0 += menu.items[i].word;
        }
        EXPECT_EQ(term.text(0), padded(row0));
        // These menus all fit on row 0; text here would mean that a word had been moved down.
        EXPECT_EQ(term.text(1), padded(""));
        EXPECT_EQ(term.text(2), padded(menu.items[highlighted].description));
        EXPECT_EQ(shown_attr(0, col), revattr(s.scolor));
    }

    // Returns a reference into the tree's own table, so it stays good while that tree does. The
    // comparison is by content, since path is a std::string.
    static const menu_case& menu_at(const tree_case& tree, const std::string& path) {
        for (const menu_case& m : tree.menus)
            if (m.path == path) return m;
        // A wrong path in the tables ends the test with the name of the missing menu instead of a
        // reference to nothing.
        throw std::logic_error("no menu at " + path);
    }
};

TEST_F(Tree, EveryWordDescriptionAndPath) {
    for (const tree_case& tree : trees) {
        for (const menu_case& menu : tree.menus) {
            // Each item is checked twice: first by moving the highlight to it, which shows its
            // text, then by typing its letter, which shows where it leads.
            for (std::size_t i = 0; i < menu.items.size(); ++i) {
                const entry& e = menu.items[i];
                // Names the tree, the menu's path and the word in each failure below, which the
                // loops would otherwise hide.
                SCOPED_TRACE(std::string(tree.name) + " \"" + menu.path + "\" " + e.word);
                shows(tree, menu.path, menu, i);

                // For Gantt this is "rs" and g, typed from the top. The words start with capitals,
                // so the letter is put in lower case to match the way the paths are written.
                std::string keys_to_word = std::string(menu.path) + static_cast<char>(std::tolower(e.word[0]));
                if (e.code) {
                    // The run in shows() used up its keys before throwing, so this script starts
                    // empty.
                    type(keys_to_word);
                    EXPECT_EQ(tree.fn(1), e.code);
                    EXPECT_TRUE(term.script.empty());
                } else {
                    // The menu it leads to comes up with its first item highlighted.
                    type(keys_to_word);
                    // A link returns nothing: the tree enters the next menu and waits there, so
                    // the throw is the expected end.
                    EXPECT_THROW(tree.fn(1), test::script_exhausted);
                    const menu_case& next = menu_at(tree, e.to);
                    // The description and the first word together tell which menu came up, without
                    // rebuilding its whole row.
                    EXPECT_EQ(term.text(2), padded(next.items[0].description));
                    std::string first = next.items[0].word;
                    EXPECT_EQ(term.text(0, 0, static_cast<int>(first.size())), first);
                    EXPECT_EQ(shown_attr(0, 0), revattr(s.scolor));
                }
            }
        }
    }
}

TEST_F(Tree, EdgeCases) {
    struct Case {
        const char* what;
        int (*fn)(int);
        std::vector<int> keys;
        int code;  // 0: the tree is left waiting in the menu whose first word is `shows`
        // Just the start of the row, long enough to tell the menu from the others. Null where a
        // code is expected, and then not read.
        const char* shows;
    };
    // The letters are chosen to tell the menus apart. After r and a dropped F10, m gives 1100,
    // Modify in the top menu; had Range stayed, it would give 1108, Move. In the main tree the
    // second p is needed because Down has brought the top back, and w then gives 1001.
    const Case cases[] = {
        {"Esc in the WBS Range menu goes to the top", planwbsmenu, {'r', K_ESC}, 0, "Add  Modify"},
        {"Esc in the WBS top menu leaves the screen", planwbsmenu, {K_ESC}, 1103, nullptr},
        {"Esc in the dependency Window menu goes to its top", plandepmenu, {'v', 'w', K_ESC}, 0, "Modify  Designate"},
        {"Esc in the WBS Window menu goes to View", planwbsmenu, {'v', 'w', K_ESC}, 0, "Increase"},
        {"Esc in the cost Window menu goes to View", planresmenu, {'v', 'w', K_ESC}, 0, "Increase"},
        {"Esc in the risk Window menu goes to View", planriskmenu, {'v', 'w', K_ESC}, 0, "Increase"},
        {"Esc in the schedule Window menu goes to View", planskdmenu, {'v', 'w', K_ESC}, 0, "Increase"},
        {"c in the WBS Window menu is Clear", planwbsmenu, {'v', 'w', 'c'}, 1118, nullptr},
        {"c in the WBS Range menu is Copy", planwbsmenu, {'r', 'c'}, 1109, nullptr},
        {"Esc in the main top menu is Quit", mainmenu, {K_ESC}, 1000, nullptr},
        {"F2 in a deep main submenu goes to the top", mainmenu, {'r', 'o', 'd', K_F2, 't', 'e'}, 1007, nullptr},
        {"F10 in a planning menu is dropped; with reset the top comes back", planwbsmenu, {'r', K_F10, 'm'}, 1100,
         nullptr},
        {"Down in the main menu with reset brings the top back", mainmenu, {'p', K_DOWN, 'p', 'w'}, 1001, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        term.script.insert(term.script.end(), c.keys.begin(), c.keys.end());
        // Code 0 stands for no return at all, so those cases expect the throw and read the menu
        // left on screen.
        if (c.code) {
            EXPECT_EQ(c.fn(1), c.code);
        } else {
            EXPECT_THROW(c.fn(1), test::script_exhausted);
            // The length comes from the expected text, so a case may name as much of the row as it
            // needs.
            EXPECT_EQ(term.text(0, 0, static_cast<int>(std::strlen(c.shows))), c.shows);
        }
        // Checked in both branches, so a tree that returned before its last key would be caught.
        EXPECT_TRUE(term.script.empty());
    }
}

TEST_F(Tree, DroppedKeysKeepTheMenuWithoutReset) {
    for (int (*fn)(int) : {planwbsmenu, mainmenu}) {
        // Settle in the Range (main: Report) menu; dropped keys then leave it on screen.
        keys({'r'});
        // The call with 1 fixes the starting point; the ones with 0 below must then stay in the
        // menu it reached.
        EXPECT_THROW(fn(1), test::script_exhausted);
        keys({K_F10, K_F1});
        EXPECT_THROW(fn(0), test::script_exhausted);
        // The first ten characters of the first item's description, so the highlight is on that
        // item as well.
        EXPECT_EQ(term.text(2, 0, 10), fn == mainmenu ? "Print WBS " : "Flag a ran");
        keys({K_F10, 'd'});
        // The letter d tells the menus apart: in Range it is Delete, 1110, while in the WBS top
        // menu it would be 1101. In the main tree's Report menu it is Dependencies, 1021, and the
        // top menu has no word with d.
        EXPECT_EQ(fn(0), fn == mainmenu ? 1021 : 1110);
    }
}

TEST_F(Tree, KeysHandedToEachScreen) {
    struct Case {
        int (*fn)(int);
        // What q returns in the top menu. A dropped key is recognised by this code coming back in
        // its place.
        int quit;
        // Accepted keys come back to the screen as they are; dropped ones are swallowed by the
        // tree, which reads on.
        std::vector<int> accepted, dropped;
    };
    // Right and Left move the menu's own highlight and never reach a screen.
    const std::vector<int> cursor_keys = {K_DEL, K_INS, K_PGDN, K_DOWN, K_END, -78, -76, -74, K_PGUP, K_UP, K_HOME};
    // Takes the list by value and adds the shared cursor keys to that copy, so the common list
    // stays as it is for the next case.
    auto with = [&](std::vector<int> more) {
        more.insert(more.end(), cursor_keys.begin(), cursor_keys.end());
        return more;
    };
    // The lists differ from screen to screen: Ctrl-Right is handed on by the WBS tree but dropped
    // by the risk tree, and F9 is handed on by the schedule tree alone. The main menu accepts
    // none, so the cursor keys stand among its dropped ones.
    const Case cases[] = {
        {planwbsmenu, 1103, with({K_CTRL_RIGHT, K_CTRL_PGDN, K_CTRL_PGUP, -140}), {K_CTRL_LEFT, -84, -70, K_F10, K_F1, K_F9, K_SHIFT_TAB}},
        {planresmenu, 1202, with({K_CTRL_RIGHT, K_CTRL_PGDN, K_CTRL_PGUP}), {K_CTRL_LEFT, -84, -70, K_F10, K_F9}},
        {plandepmenu, 1302, with({K_CTRL_RIGHT, K_CTRL_PGDN, K_CTRL_PGUP}), {K_CTRL_LEFT, -84, -70, K_F10, K_F9}},
        {planriskmenu, 1402, with({K_CTRL_PGDN, K_CTRL_PGUP}), {K_CTRL_LEFT, K_CTRL_RIGHT, -117, -84, -70, K_F10, K_F9}},
        {planskdmenu, 1503, with({K_CTRL_LEFT, K_CTRL_RIGHT, K_CTRL_PGDN, K_CTRL_PGUP, K_F9}), {-84, -70, K_F10, K_F8, K_F1}},
        {mainmenu, 1000, {}, with({K_CTRL_LEFT, K_CTRL_PGUP, K_F10, K_F9})},
    };
    for (const Case& c : cases) {
        for (int key : c.accepted) {
            // The q behind the key keeps a tree that wrongly drops it from running out of keys:
            // the call returns the quit code, and the comparison fails with both values.
            keys({key, 'q'});
            EXPECT_EQ(c.fn(1), key);
            // An accepted key ends the call before q is read, and a q left over would be the first
            // key of the next case.
            term.script.clear();
        }
        for (int key : c.dropped) {
            keys({key, 'q'});
            // Here q must be read as well. Its code is that of the top menu, where the call with
            // reset goes back to after a dropped key.
            EXPECT_EQ(c.fn(1), c.quit) << key;
        }
    }
}

// Ctrl-Z and Ctrl-Y reach every screen as the history's codes, from any menu of its tree.
TEST_F(Tree, TheHistoryKeysComeBackFromEveryTree) {
    for (const tree_case& tree : trees) {
        SCOPED_TRACE(tree.name);
        for (int key : {K_CTRL_Z, K_CTRL_Y}) {
            // Keys left by a failed case would otherwise run into this one.
            term.script.clear();
            // The last menu in each table lies below the top: "s" in the main tree, "vw" in the
            // WBS tree, "vf" in the schedule tree.
            type(tree.menus.back().path);
            keys({key});
            // The tree gives back the history's code and not the key itself, so a screen need not
            // know which key was pressed.
            EXPECT_EQ(tree.fn(1), key == K_CTRL_Z ? UNDO : REDO);
            EXPECT_TRUE(term.script.empty());
        }
    }
}

// A step of the history is named by the word of the item that gives its command's code.
TEST_F(Tree, EveryPlanningCodeHasTheWordOfItsItem) {
    for (const tree_case& tree : trees) {
        // The main menu's codes have no word of their own; the last check below shows this for
        // 1001.
        if (tree.fn == mainmenu) continue;
        for (const menu_case& menu : tree.menus)
            for (const entry& e : menu.items) {
                // Items with code 0 just open another menu, so there is no command to name.
                if (!e.code) continue;
                // Compares the letters, not the pointers, as the two texts are stored in different
                // places. The same word may belong to several codes: both 1101 and 1110 give
                // Delete.
                EXPECT_STREQ(command_word(e.code), e.word) << tree.name << " " << e.code;
            }
    }
    EXPECT_STREQ(command_word(1001), "") << "a main menu code";
}

}  // namespace
}  // namespace qv
