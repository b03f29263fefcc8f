// The organization screen on the headless terminal: its layout, the fields passed over while
// entry 0 of a table is selected, the selections and what they show, the ranges of the
// entries, and what F10 stores.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/globals.h"
#include "model/stores.h"
#include "screen/keys.h"
#include "setup/organization.h"
#include "setup/setup_script.h"
#include "support/fixture.h"

namespace qv {
namespace {

using cell = std::pair<int, int>;
using test::queue;
using test::retyped;
using test::keystep;

// Records where the cursor stood each time a key was read.
class Tracer : public test::ScriptTerminal {
public:
    // The position is noted before the key is handed out, so the read that finds the script empty
    // and throws is recorded too.
    int key() override {
        at.emplace_back(shown_row, shown_col);
        return ScriptTerminal::key();
    }
    // Grows with every key read and isn't emptied by the tracer itself; whoever compares it clears
    // it before the screen starts.
    std::vector<cell> at;
};

// From field 0 Up reaches the lease month, the supplier number and the employee number in
// turn: the fields of entry 0 between them are passed over.
const std::vector<int> to_month = {K_UP};
const std::vector<int> to_supplier = {K_UP, K_UP};
const std::vector<int> to_employee = {K_UP, K_UP, K_UP};
// From field 0 Tab reaches field n.
keystep tabs(int n) { return test::repeated(n, K_TAB); }

// Runs the organization screen on a Tracer of its own, so the helpers below read tracer and not
// the terminal of the base fixture.
class Organization : public test::QvTest {
protected:
    void SetUp() override {
        QvTest::SetUp();
        // Comes after the base set-up so that tracer is the terminal in use when a test starts.
        set_terminal(&tracer);
    }
    // Runs the screen on the script; true when it ended, false when it still waits for a key.
    bool run(const std::vector<keystep>& script) {
        queue(tracer, script);
        // Drops the positions of an earlier run, so that tracer.at belongs to this script alone.
        tracer.at.clear();
        try {
            organization();
            return true;
        } catch (const test::script_exhausted&) {
            return false;
        }
    }
    std::string shown(int row, int col, int width) const { return tracer.text(row, col, width); }
    // Two bytes a cell and 160 a row: (18, 10) has its character at 18 * 160 + 20 = 2900 and its
    // attribute at 2901.
    int shown_char(int row, int col) const { return tracer.shown[row * 160 + col * 2]; }
    int shown_attr(int row, int col) const { return tracer.shown[row * 160 + col * 2 + 1]; }
    cell cursor() const { return {tracer.shown_row, tracer.shown_col}; }
    Tracer tracer;
};

TEST_F(Organization, TheScreenShowsTheLiveSettingsInTheirPlaces) {
    // Changed in memory only, before the screen opens: 1234 cents must appear as 12.34, which
    // shows that the screen draws from sp and not from the settings file.
    sp.employees[0].rate = 1234;
    EXPECT_FALSE(run({}));
    // Trailing blanks in the texts are part of the check: a number is padded to the width of its
    // field, as in "3.00 " for five cells.
    struct Text {
        int row, col;
        const char* text;
    } texts[] = {
        {1, 1, "Name: Your Company Name"},
        {2, 1, "Addr: 100 Main Street"},
        {4, 1, "Addr: Springfield, ST 00000"},
        {6, 1, "Optimum Constant 1: 3.00 "},
        {7, 1, "Optimum Constant 2: 0.50 "},
        {8, 1, "Penalty Constant 1: 1.50 "},
        {9, 1, "Penalty Constant 2: 1.50 "},
        {10, 1, "Discount rate: 0.100"},
        {8, 40, "System Printer: lpt1:"},
        {9, 40, "Average AP Delay: 1 "},
        {10, 40, "Average AR Delay: 2 "},
        {12, 7, "Category 1   Burden Rate 1.25    Markup Rate 1.10"},
        {16, 7, "Category 5   Burden Rate 2.10    Markup Rate 1.35"},
        {18, 1, "Employees"},
        {18, 11, "#: 0   Name: Unassigned"},
        {18, 59, "Cost: 12.34 "},
        {20, 1, "Suppliers"},
        {20, 11, "#: 0   Name: Miscellaneous"},
        {22, 1, "Lease"},
        {22, 12, "Month: 0     Payment: 0.00 "},
        {22, 55, "Depreciation: 0.00 "},
        {1, 51, "Enter your company name."},
        {2, 51, "F10-Accept Screen, ESC-Abort"},
    };
    for (const Text& t : texts)
        EXPECT_EQ(shown(t.row, t.col, static_cast<int>(std::strlen(t.text))), t.text) << t.row;

    // Cells where the frame, the dividing lines and the prompt window begin, end or meet. The
    // upright line in column 10 is followed from row 17 down to row 23, through each of the rows
    // between.
    struct Joint {
        int row, col, ch;
    } joints[] = {
        {0, 0, 201},   {23, 0, 200},  {23, 79, 188}, {0, 50, 218},  {7, 79, 217},  {11, 0, 204},
        {11, 1, 205},  {11, 78, 205}, {11, 79, 185}, {17, 0, 204},  {17, 79, 185}, {19, 0, 204},
        {21, 79, 185}, {17, 10, 203}, {18, 10, 186}, {19, 10, 206}, {20, 10, 186}, {21, 10, 206},
        {22, 10, 186}, {23, 10, 202},
    };
    for (const Joint& j : joints) EXPECT_EQ(shown_char(j.row, j.col), j.ch) << j.row << "," << j.col;

    EXPECT_EQ(shown_attr(0, 0), s.icolor);
    EXPECT_EQ(shown_attr(11, 40), s.icolor);
    EXPECT_EQ(shown_attr(17, 10), s.icolor);
    EXPECT_EQ(shown_attr(22, 40), s.icolor);
    // The prompt window has its own colour, both on its corner and on a cell inside it.
    EXPECT_EQ(shown_attr(0, 50), s.pcolor);
    EXPECT_EQ(shown_attr(4, 60), s.pcolor);
    EXPECT_EQ(cursor(), cell(1, 7)) << "the company name is edited first";
}

TEST_F(Organization, FieldsOfEntryZeroArePassedOverInTheDirectionOfTravel) {
    // visits holds one cell for each key of the script: where the cursor stood when that key was
    // read, before it acted. The first is therefore always (1, 7), and the effect of the last key
    // isn't seen. In the employee 5 case the digit is read at (18, 14) and the following Tab at
    // (18, 15), since typing moved the cursor on.
    struct Walk {
        const char* what;
        std::vector<int> script;
        std::vector<cell> visits;
    } cases[] = {
        {"Tab from the employee number goes to the supplier number, Shift-Tab back",
         {K_UP, K_UP, K_UP, K_TAB, K_SHIFT_TAB, K_ESC},
         {{1, 7}, {22, 19}, {20, 14}, {18, 14}, {20, 14}, {18, 14}}},
        {"End comes to rest on the month field", {K_END, K_END, K_ESC}, {{1, 7}, {22, 19}, {22, 19}}},
        {"Tab from the month wraps to the company name", {K_END, K_TAB, K_ESC}, {{1, 7}, {22, 19}, {1, 7}}},
        {"Down and Up pass over like Tab and Shift-Tab", {K_HOME, K_END, K_UP, K_DOWN, K_ESC},
         {{1, 7}, {1, 7}, {22, 19}, {20, 14}, {22, 19}}},
        {"with employee 5 its name and cost are edited",
         {K_UP, K_UP, K_UP, '5', K_TAB, K_TAB, K_TAB, K_ESC},
         {{1, 7}, {22, 19}, {20, 14}, {18, 14}, {18, 15}, {18, 24}, {18, 65}, {20, 14}}},
        {"with month 3 End lands on its depreciation", {K_UP, '3', K_END, K_ESC},
         {{1, 7}, {22, 19}, {22, 20}, {22, 69}}},
    };
    for (const Walk& c : cases) {
        // These scripts are plain keys, so they go straight into the terminal without queue. Each
        // ends with Esc, which lets organization() return instead of throwing.
        tracer.script.assign(c.script.begin(), c.script.end());
        tracer.at.clear();
        organization();
        EXPECT_EQ(tracer.at, c.visits) << c.what;
    }
}

TEST_F(Organization, SelectingAnEntryShowsItsValuesOverThePreviousOnes) {
    // Index 119 is the highest month the screen accepts; its two amounts differ so that payment
    // and depreciation can't be mistaken for each other.
    sp.leasetab[119] = {1.5f, 2.5f};
    sp.employees[6].rate = 12345;  // six cells: the field shows five of them
    // text is as wide as the area that has to be overwritten, blanks included. "Designer" is
    // followed by twelve blanks to fill the twenty cells of a name, so a remnant of employee 7's
    // longer name would fail.
    struct Case {
        const char* what;
        std::vector<keystep> script;
        int row, col;
        const char* text;
    } cases[] = {
        {"employee 5 after employee 7: the longer name is covered",
         {to_employee, "7", K_TAB, K_SHIFT_TAB, "5", K_SHIFT_TAB},
         18, 24, "Designer            "},
        {"employee 5's cost", {to_employee, "7", K_TAB, K_SHIFT_TAB, "5", K_SHIFT_TAB}, 18, 65, "38.00 "},
        {"employee 6's cost", {to_employee, "6", K_SHIFT_TAB}, 18, 65, "123.45"},
        {"a new cost covers all six cells of the old",
         {to_employee, "6", K_TAB, K_TAB, retyped(5, "99"), K_SHIFT_TAB}, 18, 65, "99.00 "},
        {"supplier 3", {to_supplier, "3", K_SHIFT_TAB}, 20, 24, "Software House      "},
        {"the last lease month", {to_month, "119", K_SHIFT_TAB}, 22, 34, "1.50 "},
        {"the last lease month's depreciation", {to_month, "119", K_SHIFT_TAB}, 22, 69, "2.50 "},
    };
    for (const Case& c : cases) {
        // The closing Shift-Tab leaves the field just typed in, which brings the values of the
        // entry onto the screen; the script then runs out and the picture stays for the check.
        queue(tracer, c.script);
        EXPECT_THROW(organization(), test::script_exhausted) << c.what;
        EXPECT_EQ(shown(c.row, c.col, static_cast<int>(std::strlen(c.text))), c.text) << c.what;
    }
}

TEST_F(Organization, ACostIsStoredAsTheNearestWholeNumberOfCents) {
    // A rate is held in whole cents, and the amounts are picked for their rounding: in double
    // arithmetic 0.29 * 100 comes out just below 29 and 0.57 * 100 just below 57, so cutting off
    // the fraction would store 28 and 56. 327.6 gives 32760, close under the limit that refuses
    // 327.8 in the next test.
    struct Case {
        const char* typed;
        int cents;
    } cases[] = {{"0.29", 29}, {"0.57", 57}, {"9.50", 950}, {"9.5", 950}, {"327.6", 32760}, {"0", 0}};
    for (const Case& c : cases) {
        // From the employee number one Tab reaches the name and a second the cost. run must return
        // true: F10 has accepted the amount and closed the screen.
        ASSERT_TRUE(run({to_employee, "5", K_TAB, K_TAB, retyped(5, c.typed), K_F10})) << c.typed;
        EXPECT_EQ(sp.employees[5].rate, c.cents) << c.typed;
    }
}

TEST_F(Organization, AnEntryOutOfItsRangeReopensOnItsPreviousText) {
    // row and col are the start of the refused field, where the cursor must return, and previous
    // is the text it must show again. Some cases leave the field with Tab and one uses F10, which
    // must not close the screen on a bad entry either.
    struct Case {
        const char* what;
        std::vector<keystep> script;
        int row, col;
        const char* previous;
    } cases[] = {
        {"a cost above what a rate holds", {to_employee, "5", K_TAB, K_TAB, retyped(5, "327.8"), K_TAB},
         18, 65, "38.00"},
        {"a cost of 400", {to_employee, "5", K_TAB, K_TAB, retyped(5, "400"), K_F10}, 18, 65, "38.00"},
        {"employee 250", {to_employee, retyped(3, "250"), K_TAB}, 18, 14, "0  "},
        {"month 120, behind the lease table", {to_month, retyped(3, "120"), K_TAB}, 22, 19, "0  "},
        {"an optimum constant 2 of 1", {tabs(5), retyped(5, "1"), K_TAB}, 7, 21, "0.50 "},
        {"an accounts payable delay of 13", {tabs(10), retyped(2, "13"), K_TAB}, 9, 58, "1 "},
    };
    for (const Case& c : cases) {
        // A copy of all the settings in sp, compared byte for byte afterwards, so a refused value
        // that slipped into another entry would be noticed as well.
        const syspar before = sp;
        queue(tracer, c.script);
        // Running out of keys is the expected end here: it shows that the screen is still open and
        // waiting in the refused field.
        EXPECT_THROW(organization(), test::script_exhausted) << c.what;
        EXPECT_EQ(cursor(), cell(c.row, c.col)) << c.what;
        EXPECT_EQ(shown(c.row, c.col, static_cast<int>(std::strlen(c.previous))), c.previous) << c.what;
        EXPECT_EQ(std::memcmp(&before, &sp, sizeof sp), 0) << c.what;
    }
}

TEST_F(Organization, EditsOfSeveralEmployeesAreAllStored) {
    // After the cost of employee 5, two Shift-Tabs go back over the name to the number, where 7
    // selects the next entry. The edit of employee 5 has to survive that change of entry, with F10
    // pressed only once at the end.
    ASSERT_TRUE(run({to_employee, "5", K_TAB, K_TAB, retyped(5, "9.50"), K_SHIFT_TAB, K_SHIFT_TAB, "7", K_TAB,
                     "Office Manager", K_F10}));
    EXPECT_EQ(sp.employees[5].rate, 950);
    // Each employee had one field edited; the name of 5 and the rate of 7 must be what they were.
    EXPECT_EQ(text_of(sp.employees[5].ename), "Designer");
    EXPECT_EQ(text_of(sp.employees[7].ename), "Office Manager");
    EXPECT_EQ(sp.employees[7].rate, 2250);

    // Wipes the values in memory, so that what is read next can only come from the saved file.
    test::reset_globals();
    ASSERT_EQ(startup_load(), "");
    EXPECT_EQ(sp.employees[5].rate, 950) << "the settings file holds both";
    EXPECT_EQ(text_of(sp.employees[7].ename), "Office Manager");
}

TEST_F(Organization, NamesKeepLeadingSpacesAndLoseTrailingOnes) {
    // An empty table entry is not an empty string: its name reads as twenty BLANK_MARK characters,
    // the full width of the field. The last three cases expect exactly this text.
    const std::string empty_entry(20, BLANK_MARK);
    struct Case {
        const char* what;
        std::vector<keystep> script;
        // Fetches the setting at the moment of the call. It is called twice, after the screen and
        // again after the reload, so a value captured in the table would prove nothing.
        std::string (*stored)();
        std::string expected;
    } cases[] = {
        {"company", {retyped(40, "  Acme   ")}, [] { return std::string(text_of(s.company)); }, "  Acme"},
        {"address line 3", {tabs(3), retyped(40, " Box 9  ")},
         [] { return std::string(text_of(s.addr[2])); },
         " Box 9"},
        {"printer", {tabs(9), retyped(8, "com1: ")},
         [] { return std::string(text_of(s.printer)); }, "com1:"},
        {"employee name", {to_employee, "5", K_TAB, retyped(20, "  Bob   ")},
         [] { return std::string(text_of(sp.employees[5].ename)); }, "  Bob"},
        {"supplier name", {to_supplier, "3", K_TAB, retyped(20, " Parts  ")},
         [] { return std::string(text_of(sp.suppliers[3])); }, " Parts"},
        // A name that is emptied, or an empty entry passed through, stays an empty entry.
        {"an emptied employee name", {to_employee, "5", K_TAB, retyped(20, "")},
         [] { return std::string(text_of(sp.employees[5].ename)); }, empty_entry},
        {"an empty employee passed through", {to_employee, "8", K_TAB, K_TAB},
         [] { return std::string(text_of(sp.employees[8].ename)); }, empty_entry},
        {"an empty supplier passed through", {to_supplier, "9", K_TAB},
         [] { return std::string(text_of(sp.suppliers[9])); }, empty_entry},
    };
    for (const Case& c : cases) {
        queue(tracer, c.script);
        // F10 is added here for all cases, so it is pressed while the cursor is still in the last
        // field of the script.
        tracer.script.push_back(K_F10);
        organization();
        EXPECT_EQ(c.stored(), c.expected) << c.what;
        // An empty script shows that the keys were all read and that F10, the last of them, ended
        // the screen.
        EXPECT_TRUE(tracer.script.empty()) << c.what;
        // The reload checks the file and also prepares the next case, which starts from the
        // settings saved by this one.
        test::reset_globals();
        ASSERT_EQ(startup_load(), "");
        EXPECT_EQ(c.stored(), c.expected) << c.what << ", in the settings file";
    }
}

TEST_F(Organization, EveryFieldStoresTheSettingItsLabelNames) {
    // One walk through the fields in their order. After the last markup rate, three Tabs go to the
    // employee number, the supplier number and the month, since the fields of entry 0 are passed
    // over; typing 119 then opens payment and depreciation to Tab. A burden rate begins with 1 and
    // a markup rate with 2, and the repeated digit is the category, so two swapped fields would
    // show.
    ASSERT_TRUE(run({retyped(40, "Acme"), K_TAB, retyped(40, "1 Road"), K_TAB, retyped(40, "Town"), K_TAB,
                     retyped(40, "Land"), K_TAB, retyped(5, "12.5"), K_TAB, retyped(5, "0.3"), K_TAB,
                     retyped(5, "2.5"), K_TAB, retyped(5, "3.5"), K_TAB, retyped(5, "0.25"), K_TAB,
                     retyped(8, "com1:"), K_TAB, retyped(2, "3"), K_TAB, retyped(2, "4"), K_TAB,
                     retyped(4, "1.11"), K_TAB, retyped(4, "2.11"), K_TAB, retyped(4, "1.22"), K_TAB,
                     retyped(4, "2.22"), K_TAB, retyped(4, "1.33"), K_TAB, retyped(4, "2.33"), K_TAB,
                     retyped(4, "1.44"), K_TAB, retyped(4, "2.44"), K_TAB, retyped(4, "1.55"), K_TAB,
                     retyped(4, "2.55"), K_TAB, K_TAB, K_TAB, retyped(3, "119"), K_TAB, retyped(5, "12.5"), K_TAB,
                     retyped(5, "7.25"), K_F10}));
    EXPECT_EQ(text_of(s.company), "Acme");
    EXPECT_EQ(text_of(s.addr[0]), "1 Road");
    EXPECT_EQ(text_of(s.addr[1]), "Town");
    EXPECT_EQ(text_of(s.addr[2]), "Land");
    EXPECT_EQ(text_of(s.printer), "com1:");
    // Besides the typed values the table has neighbours that must not change: category 0, which
    // has no field on the screen, and lease month 118. They catch an index that is off by one.
    struct Value {
        const char* what;
        double stored, expected;
    } values[] = {
        {"opt1", sp.opt1, 12.5},         {"opt2", sp.opt2, 0.3},          {"pen1", sp.pen1, 2.5},
        {"pen2", sp.pen2, 3.5},          {"discount", sp.discount, 0.25}, {"apdelay", double(sp.apdelay), 3},
        {"ardelay", double(sp.ardelay), 4},
        {"burden 1", sp.burden[1], 1.11}, {"markup 1", sp.markup[1], 2.11}, {"burden 2", sp.burden[2], 1.22},
        {"markup 2", sp.markup[2], 2.22}, {"burden 3", sp.burden[3], 1.33}, {"markup 3", sp.markup[3], 2.33},
        {"burden 4", sp.burden[4], 1.44}, {"markup 4", sp.markup[4], 2.44}, {"burden 5", sp.burden[5], 1.55},
        {"markup 5", sp.markup[5], 2.55}, {"burden 0", sp.burden[0], 1.00}, {"markup 0", sp.markup[0], 1.00},
        {"lease 119 payment", sp.leasetab[119].lpay, 12.5},
        {"lease 119 depreciation", sp.leasetab[119].ldep, 7.25},
        {"lease 118 payment", sp.leasetab[118].lpay, 0},
    };
    // EXPECT_DOUBLE_EQ allows only a few units in the last place of a double. A 0.3 kept in single
    // precision would fail, whereas the lease amounts 12.5 and 7.25 are exact in either precision.
    for (const Value& v : values) EXPECT_DOUBLE_EQ(v.stored, v.expected) << v.what;
}

}  // namespace
}  // namespace qv
