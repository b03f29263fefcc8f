// The form engine on the headless screen: the panel of every form type, the screen areas a
// form saves and restores, the field catalogue's editors and help texts, and the category rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/form_engine.h"
#include "model/globals.h"
#include "model/cost_model.h"
#include "screen/keys.h"
#include "ui/colours.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"

namespace qv {
namespace {

using test::row_bytes;

// Builds the text of an untouched field, which the forms fill with marks and not with spaces.
const std::string blanks(std::size_t n) { return std::string(n, BLANK_MARK); }

// The text of a prompt-window row on the last shown screen, trailing blanks cut.
std::string prompt_row(const test::ScriptTerminal& term, int row) {
    // The 28 cells begin just right of the window's border in column 50. This reads the screen
    // last shown to the user, while row_bytes reads the video memory as it is now.
    std::string s = term.text(row, 51, 28);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Gives the forms one project with known values. Record 0 is the project, records 1 to 3 are the
// tasks, and record 4 is the spare one after them. The tests draw a form with background() and
// compare cells, so a value changed in SetUp must be changed in the expected texts too.
class Panels : public test::QvTest {
protected:
    void SetUp() override {
        // The base fixture has to be set up first, as the project is opened on top of it.
        QvTest::SetUp();
        test::open_project({{1, 'L', "Design review"}, {2, 'L', "Code"}, {1, 'S', "Cable"}});
        set_text(t[0]->sname, "Tp");
        set_text(t[0]->desc, "Moon");
        set_text(p.manager, "Ann");
        p.paytype = 4;
        p.ninstall = 3;
        t[0]->pct = 12;

        task& a = *t[1];
        set_text(a.sname, "Dsgn rvw");
        set_text(a.cat, "software");
        set_text(a.desc, "Walk through");
        a.priority = 70;
        a.milestone = 'y';
        a.cost = 100;
        a.penalty = 1.5;
        a.ncost = 150;
        a.bcat = 2;
        a.bcost = 225;
        a.mcat = 4;
        a.price = 281;
        // The mean shown for this slot is weighted towards the middle estimate: (12 + 4 * 24 + 60)
        // / 6 = 28.
        a.res[0] = resslot{3, 12, 24, 60};
        // The low estimate appears as 70000 - 65536 = 4464, but the mean is taken from the full
        // value, 70000 / 6 = 11666 with the fraction cut.
        a.res[1] = resslot{1, 70000, 0, 0};  // shown by its low 16 bits
        a.dur = 5;
        a.sdate = 10;
        a.edate = 15;
        a.pct = 12;
        a.nlof = 13;
        a.ncof = 21;
        a.nrisk = 17;
        a.tlof = 25;
        a.tcof = 60;
        a.trisk = 42;
        a.srisk = 50;
        a.crisk = 36;

        task& c = *t[2];
        // Slot 1 between the two filled ones is left free, so the form has to show its defaults
        // there: number -1, rigidity 9 and 100 percent.
        c.dep[0] = linkslot{1, 1, 5, 80};
        c.dep[2] = linkslot{77, 999, 9, 100};  // an index beyond the table, as a damaged file holds

        task& s3 = *t[3];
        set_text(s3.cat, "std. product");
        s3.cost = 100;
        // The form derives the unit cost from the two values: 100 / 3 shows as 33.
        s3.qty = 3;
        s3.bcat = 1;
        s3.bcost = 125;
        s3.mcat = 1;
        s3.price = 137;
        s3.lease = 'y';
        s3.sdate = 20;
    }
};

// Draws a form for one record and compares the cells at a given place. The length of the expected
// text decides how many cells are compared, so trailing spaces in a text also check that the cells
// after the value are blank.
TEST_F(Panels, EveryFormShowsItsTitleLabelsAndValues) {
    struct Case {
        // The form type, the record it is drawn for, and the screen position at which the text
        // begins.
        int type, n, row, col;
        std::string text;
    } cases[] = {
        {0, 0, 13, 30, "Update WBS - Project"},
        {0, 0, 15, 7, "Project Name: Test project"},
        {0, 0, 15, 46, "Short Name: Tp"},
        {0, 0, 17, 7, "Manager: Ann"},
        {0, 0, 17, 46, "Priority: 50"},
        {0, 0, 19, 7, "Description: Moon"},

        {1, 1, 13, 32, "Update WBS - Task"},
        {1, 1, 15, 7, "Task Name: Design review"},
        {1, 1, 15, 46, "Short Name: Dsgn rvw"},
        {1, 1, 17, 7, "Category: software"},
        {1, 1, 17, 46, "Priority: 70"},
        {1, 1, 19, 7, "Description: Walk through"},
        {1, 1, 19, 55, "Milestone: y"},
        {1, 4, 15, 7, "Task Name: " + blanks(20)},  // the spare record, as a new task starts
        {1, 4, 17, 7, "Category: " + blanks(15)},

        {2, 0, 13, 27, "Enter Project Resource Data"},
        {2, 0, 14, 7, "Project Name: Test project"},
        {2, 0, 14, 45, "Payment Type: 4"},
        {2, 0, 16, 7, "Installments: 3"},

        {3, 1, 13, 23, "Enter Labor Intensive Resource Data"},
        {3, 1, 14, 7, "Name: Design review"},
        {3, 1, 14, 35, "Cat: software"},
        {3, 1, 14, 57, "P: 1.5000"},
        {3, 1, 15, 7, "Cost: 100       "},
        {3, 1, 15, 24, "Crashed Cost: 150"},
        {3, 1, 15, 50, "B-cat: 2"},
        {3, 1, 16, 7, "Burdened Cost: 225"},
        {3, 1, 16, 35, "M-cat: 4"},
        {3, 1, 16, 50, "Price: 281"},
        {3, 1, 17, 7, "#: 3"},
        {3, 1, 17, 15, "Low: 12"},
        {3, 1, 17, 27, "Exp: 24"},
        {3, 1, 17, 39, "High: 60"},
        {3, 1, 17, 52, "Mean: 28"},
        {3, 1, 18, 7, "#: 1"},
        {3, 1, 18, 15, "Low: 4464"},
        {3, 1, 18, 52, "Mean: 11666"},
        {3, 1, 21, 7, "#: 0"},
        {3, 1, 21, 45, "0"},
        {3, 1, 21, 52, "Mean: 0"},
        // 28 h at 42.50 and 11666 h at 65.00 per hour; penalised by 1.5.
        {3, 1, 22, 7, "Expected Resource Costs: 759480"},
        {3, 1, 22, 44, "Penalized costs: 1139220"},
        {3, 1, 1, 1, "Task is not a node."},  // the cost window, drawn first

        {4, 3, 13, 23, "Enter Standard Product Resource Data"},
        {4, 3, 14, 7, "Name: Cable"},
        {4, 3, 14, 35, "Category: std. product"},
        {4, 3, 16, 7, "Unit Cost: 33"},
        {4, 3, 16, 35, "Quantity: 3"},
        {4, 3, 18, 7, "Cost: 100"},
        {4, 3, 18, 25, "B-cat: 1"},
        {4, 3, 18, 45, "Burdened Cost:125"},  // the value stands on the label's last cell
        {4, 3, 20, 7, "M-cat: 1"},
        {4, 3, 20, 26, "Price: 137"},
        {4, 3, 20, 45, "Lease: y"},
        {4, 3, 1, 1, "Task is a node."},

        {6, 2, 13, 26, "Enter Dependency Data"},
        {6, 2, 14, 7, "Name: Code"},
        {6, 2, 15, 7, "Number: 1"},
        {6, 2, 15, 20, "SName: Dsgn rvw"},
        {6, 2, 15, 39, "Rigidity: 5"},
        {6, 2, 15, 51, "Percent: 80"},
        {6, 2, 16, 7, "Number: -1"},
        {6, 2, 16, 20, "SName: " + std::string(12, ' ') + "Rigidity: 9"},  // a free slot names no task
        {6, 2, 16, 51, "Percent: 100"},
        // A hint beyond the table names no task: the link shows its charge number, deleted.
        {6, 2, 17, 7, "Number: 77  "},
        {6, 2, 17, 20, "SName: (deleted)   Rigidity: 9"},
        {6, 2, 22, 7, "Number: -1"},
        {6, 2, 22, 51, "Percent: 100"},

        {8, 1, 13, 26, "Enter Task Risk Data"},
        {8, 1, 14, 35, "Category: software"},
        {8, 1, 16, 7, "Network LOF: 13"},
        {8, 1, 16, 30, "COF: 21"},
        {8, 1, 16, 45, "Overall: 17"},
        {8, 1, 18, 7, "Tech LOF - HM: 25"},
        {8, 1, 18, 28, "SM: 25    HC: 25    SC: 25"},
        {8, 1, 19, 7, "Technical LOF: 25"},
        {8, 1, 19, 32, "COF: 60"},
        {8, 1, 19, 47, "Overall: 42"},
        {8, 1, 21, 7, "Cost/Schedule Risk: 50"},
        {8, 1, 21, 50, "Cumulative Risk: 36"},

        {9, 0, 13, 27, "Enter Project Schedule Data"},
        {9, 0, 14, 7, "Name: Test project"},
        {9, 0, 14, 35, "Start Date: 06/15/90"},
        {9, 0, 16, 7, "Working hours/week: 40"},
        {9, 0, 16, 35, "Estimate type: f"},
        {9, 0, 18, 7, "Percent complete: 12    "},

        {10, 1, 13, 21, "Enter Labor Intensive Task Schedule Data"},
        {10, 1, 14, 35, "Category: software"},
        {10, 1, 15, 7, "Duration: 5"},
        {10, 1, 15, 25, "Start Date: 10"},
        {10, 1, 15, 45, "End Date: 15"},
        {10, 1, 17, 7, "Basic Cost: 100"},
        {10, 1, 17, 34, "Penalty: 1.500"},
        {10, 1, 17, 50, "Net Cost: 150"},
        {10, 1, 18, 7, "Burdened cost: 225"},
        {10, 1, 18, 35, "Price: 281"},
        {10, 1, 19, 35, "Estimate type: f"},
        {10, 1, 20, 7, "Percent complete: 12"},

        {11, 3, 13, 20, "Enter Standard Product Delivery Schedule"},
        {11, 3, 14, 7, "Name: Cable"},
        {11, 3, 14, 35, "Category: std. product"},
        {11, 3, 16, 7, "Delivery Date: 20"},
    };
    for (const Case& c : cases) {
        // Clearing first keeps the previous form's text from satisfying this case.
        clear();
        background(c.type, c.n);
        EXPECT_EQ(row_bytes(c.row, c.col, static_cast<int>(c.text.size())), c.text)
            << "form " << c.type << " at " << c.row << "," << c.col;
    }
}

// The expected texts are computed with the same model functions as the values themselves, so this
// checks where and in what format the form shows them, not the formulas.
TEST_F(Panels, ScheduleFormShowsTheComputedRiskAndOptimum) {
    background(10, 1);
    char risk[8], opt[8];
    std::snprintf(risk, sizeof risk, "%-2.0f", static_cast<double>(pofs(*t[1])));
    std::snprintf(opt, sizeof opt, "%d", optimum(*t[1]));
    // The 15 is the length of "Schedule Risk: ", and the 18 below is that of "Optimum duration: ";
    // the length of the value is added so that just label and value are compared.
    EXPECT_EQ(row_bytes(16, 7, 15 + static_cast<int>(std::strlen(risk))), std::string("Schedule Risk: ") + risk);
    EXPECT_EQ(row_bytes(19, 7, 18 + static_cast<int>(std::strlen(opt))), std::string("Optimum duration: ") + opt);
}

// Types 5 and 7 get the prompt window but no form window, so at the form's corners the screen is
// still blank and keeps the screen colour. The other types listed have a double-line box from row
// 13, column 5 to row 23, column 74.
TEST_F(Panels, WindowsAreClearedAndFramedInTheirColours) {
    struct Case {
        int type;
        bool form_window;
    } cases[] = {{0, true}, {1, true}, {5, false}, {7, false}, {11, true}};
    for (const Case& c : cases) {
        clear();
        background(c.type, 0);
        EXPECT_EQ(test::cell_char(0, 50), 218) << c.type;  // single-line prompt box
        EXPECT_EQ(test::cell_attr(0, 50), s.pcolor) << c.type;
        EXPECT_EQ(test::cell_attr(3, 60), s.pcolor) << c.type;
        EXPECT_EQ(test::cell_char(13, 5), c.form_window ? 201 : ' ') << c.type;  // double-line form box
        EXPECT_EQ(test::cell_char(23, 74), c.form_window ? 188 : ' ') << c.type;
        EXPECT_EQ(test::cell_attr(20, 70), c.form_window ? s.icolor : s.scolor) << c.type;
    }
}

TEST_F(Panels, LeavingAFormRestoresEveryAreaItCovered) {
    for (int type : {0, 1, 2, 3, 4}) {
        // Each form gets a record of its own kind: the project for types 0 and 2, the standard
        // product for type 4, a labour task for types 1 and 3.
        const int n = type == 0 || type == 2 ? 0 : type == 4 ? 3 : 1;
        // Each row has its own letter and attribute, row 0 an 'a' in 1, row 1 a 'b' in 2, so that
        // a block put back on the wrong row, or without its colours, shows as a difference.
        for (int r = 0; r < ROWS; ++r) putstra(r, 0, std::string(COLS, static_cast<char>('a' + r)).c_str(), r + 1);
        uint8_t before[VIDEO_BYTES];
        // The copy must be taken before background(), which draws the form over the screen.
        std::memcpy(before, video, sizeof before);
        background(type, n);
        // Esc is the one key queued: update() reads it, leaves the form and has to put back what
        // background() covered. Both calls are given the same type and record.
        keys({K_ESC});
        update(type, n);
        // The comparison covers the whole video memory, characters and attributes, and so also
        // finds damage outside the form.
        EXPECT_EQ(std::memcmp(before, video, sizeof before), 0) << "form " << type;
    }
}

// Edits single fields through inpfield, without a form around them. The project has three tasks,
// which makes p.ntasks 4 and 3 the highest number a link may name. The field's code selects its
// editor, limits and help text.
class Catalogue : public test::QvTest {
protected:
    void SetUp() override {
        QvTest::SetUp();
        test::open_project({{1}, {1}, {1}});
    }
    // Edits code's field from src with the keys; the entry is left in dest.
    int edit(int code, const char* src, std::initializer_list<int> script) {
        // Replaces the queue, unlike keys() and type(), which add to it, so nothing left by an
        // earlier edit is read.
        term.script.assign(script);
        // Clearing dest keeps the entry of a previous edit from being taken for the result of this
        // one.
        std::memset(dest, 0, sizeof dest);
        return inpfield(code, dest, src, 20, 10, s.icolor, 1);
    }
    std::string entry() const { return dest; }
    char dest[41];
};

// The source text is as wide as the field where its cells matter, and typing overwrites it from
// the first cell. A refused value is recognised by the script running out when the field opens
// again. The ten-digit cost is beyond a 32-bit integer and must still come back digit for digit.
TEST_F(Catalogue, EditorsAcceptOnlyTheirRange) {
    struct Case {
        int code;
        const char* src;
        const char* typed;
        // Accepted entries are compared with their padding, so "3   " also checks that a number
        // fills its four cells.
        const char* accepted;  // nullptr: refused, the field opens again
    } cases[] = {
        {28, "0   ", "-1", "-1  "},     // -1: no link
        {28, "0   ", "3", "3   "},      // the last task
        {28, "0   ", "4", nullptr},     // p.ntasks itself
        {121, "40", "99", "99"},
        {121, "40", "168", "18"},       // two cells: the 8 replaces the 6, 168 cannot be typed
        {121, "40", "0 ", nullptr},
        {14, "1  ", "255", "255"},
        {14, "1  ", "0  ", nullptr},
        {12, "0", "6", nullptr},
        {11, "0         ", "9999999999", "9999999999"},
        {24, "1    ", "2w", "14   "},   // days, with a unit letter
        {18, "0    ", "3d", "24   "},   // hours, with a unit letter
        {9, "n", "Y", "y"},
        {9, "n", "x", nullptr},
        {113, "f", "O", "o"},
        {113, "o", "x", "o"},          // not an answer: the previous one is put back
        {113, "f", " ", "f"},
        {107, "06/15/90", "13", nullptr},
        {3, "", "Design review", "Design review       "},
    };
    for (const Case& c : cases) {
        term.script.clear();
        term.type(c.typed);
        term.keys({K_ENTER});
        std::memset(dest, 0, sizeof dest);
        if (c.accepted) {
            EXPECT_EQ(inpfield(c.code, dest, c.src, 20, 10, s.icolor, 1), K_ENTER) << c.code << " " << c.typed;
            EXPECT_EQ(entry(), c.accepted) << c.code << " " << c.typed;
        } else {
            // Enter was the last key queued, so the exception means that the editor did not accept
            // it and went on reading.
            EXPECT_THROW(inpfield(c.code, dest, c.src, 20, 10, s.icolor, 1), test::script_exhausted)
                << c.code << " " << c.typed;
        }
    }
}

// The help text on rows 1-6 of the prompt window, its lines joined and its blanks run together.
std::string shown_help(const test::ScriptTerminal& term) {
    std::string all;
    // The space added after a row keeps the last word of one line apart from the first word of the
    // next.
    for (int r = 1; r <= 6; ++r) all += prompt_row(term, r) + " ";
    std::string joined;
    // A space is kept only after a character that is not a space. Leading spaces and empty rows
    // therefore add nothing, and a run of spaces shrinks to one.
    for (char c : all)
        if (c != ' ' || (!joined.empty() && joined.back() != ' ')) joined += c;
    while (!joined.empty() && joined.back() == ' ') joined.pop_back();
    return joined;
}

// Takes one space out of the first pair found until no pair is left, so three spaces shrink to two
// and then to one. Some help texts have two spaces after a full stop, which shown_help has already
// joined on its side of the comparison.
std::string single_spaced(std::string text) {
    for (std::size_t at; (at = text.find("  ")) != std::string::npos;) text.erase(at, 1);
    return text;
}

// Every code of the catalogue (but the category, whose help comes from the parent's class):
// its help text, and for a number its limits, each probed just inside and just outside. A
// probe wider than the field cannot be typed whole; whatever the field then takes stays
// within the limits.
TEST_F(Catalogue, EveryCodeShowsItsHelpAndKeepsItsLimits) {
    // The kind decides how far a code is probed: TEXT is filled beyond its width, NUMBER is tried
    // around its limits, and ANSWER has its help text checked and nothing more.
    enum kind { TEXT, NUMBER, ANSWER };
    struct Case {
        int code;
        kind k;
        // The width in cells, which decides whether a probe can be typed whole. The limits below
        // are used for NUMBER; the other kinds have zeros there.
        int width;
        double min, max;
        const char* help;
    } cases[] = {
        {3, TEXT, 20, 0, 0,
         "Enter the task name."},
        {6, TEXT, 10, 0, 0,
         "Enter a short name for the task."},
        {7, TEXT, 30, 0, 0,
         "Enter a brief task description."},
        {8, NUMBER, 2, 1, 99,
         "How important is this specific task to the customer's overall satisfaction (1-99, 99=high)"},
        {9, ANSWER, 1, 0, 0,
         "Is this task a milestone event (y/n)?"},
        {11, NUMBER, 10, 0, 9999999999,
         "Enter your direct (unburdened) cost for this component (whole dollars only, format 12345)."},
        {12, NUMBER, 1, 0, 5,
         "Enter the burden category for this component (0 - 5)."},
        {13, NUMBER, 1, 0, 5,
         "Enter the markup category for this component (0 - 5)."},
        {14, NUMBER, 3, 1, 255,
         "Enter the quantity for this component (1 - 255)."},
        {15, ANSWER, 1, 0, 0,
         "Will this product be sold on a lease to own basis (y/n)"},
        {17, NUMBER, 3, 0, 249,
         "Enter the number for this employee (0-249)."},
        {18, NUMBER, 5, 0, 32000,
         "Enter an optimistic integer estimate of the hours of work involved in this task (0 - 32000)."},
        {19, NUMBER, 5, 0, 32000,
         "Enter a most likely integer estimate of the hours of work involved in this task (0 - 32000)."},
        {20, NUMBER, 5, 0, 32000,
         "Enter a pessimistic integer estimate of the hours of work involved in this task (0 - 32000)."},
        {21, NUMBER, 5, 0, 32000,
         "Enter the start date (labor intensive) or delivery date (standard product) for this task in days relative to project start."},
        {24, NUMBER, 5, 1, 32000,
         "Enter the task duration in calendar-days (not man days)."},
        {28, NUMBER, 4, -1, 3,  // the last task of the project
         "Enter the sequential task number (not charge number) of the predecessor task."},
        {29, NUMBER, 1, 1, 9,
         "Enter the rigidity of this link (1-9, 9 is highest)"},
        {30, NUMBER, 3, 1, 100,
         "Enter the required percent complete for the predecessor task prior to starting this task (1-100)"},
        {36, NUMBER, 2, 1, 99,
         "Enter the technical consequence of failure (1-99) with 99 most serious.  See manual for guidelines."},
        {40, NUMBER, 2, 1, 99,
         "Enter the technical likelihood of failure due to hardware maturity factors (1-99) with 99 most serious.  See manual for guidelines."},
        {41, NUMBER, 2, 1, 99,
         "Enter the technical likelihood of failure due to software maturity factors (1-99) with 99 most serious.  See manual for guidelines."},
        {42, NUMBER, 2, 1, 99,
         "Enter the technical likelihood of failure due to hardware complexity factors (1-99) with 99 most serious.  See manual for guidelines."},
        {43, NUMBER, 2, 1, 99,
         "Enter the technical likelihood of failure due to software complexity factors (1-99) with 99 most serious.  See manual for guidelines."},
        {102, TEXT, 20, 0, 0,
         "Enter the project name."},
        {103, TEXT, 10, 0, 0,
         "Enter a short name for the project."},
        {104, TEXT, 20, 0, 0,
         "Enter the name of the project manager."},
        {105, TEXT, 30, 0, 0,
         "Enter a brief project description."},
        {106, NUMBER, 2, 1, 99,
         "How important is this project to your company (1-99, 99=high.)"},
        {107, ANSWER, 8, 0, 0,
         "Enter the start date for this project (format MM/DD/YY)"},
        {108, NUMBER, 4, 0, 9.99,
         "Enter the burden rate for this burden category (ex. 1.90 for 90% burden)."},
        {109, NUMBER, 4, 0, 9.99,
         "Enter the markup rate for this markup category (ex. 1.10 for 10% markup)."},
        {110, NUMBER, 1, 1, 4,
         "Method of payment (1-invoice on delivery; 2-invoice monthly during work; 3-monthly cost, fee on delivery; 4-periodic installments.)"},
        {111, NUMBER, 1, 1, 9,
         "Enter the number of periodic installments (1-9)"},
        {113, ANSWER, 1, 0, 0,
         "Are resource estimates: f-fixed or o-optimal? (see manual for details)."},
        {115, NUMBER, 3, 0, 249,
         "Enter the number for this employee (0-249)."},
        {116, TEXT, 20, 0, 0,
         "Enter the name of this employee."},
        {118, NUMBER, 5, 0, 99,
         "What percent of the purchase price is invoiced during this month of the lease (0-99)? (see manual for details)"},
        {120, NUMBER, 5, 0, 99,
         "Percent of burdened cost  depreciated during this month of the lease (0-99). (see manual for details)"},
        {121, NUMBER, 2, 1, 168,
         "Enter the number of working hours per week (ie. 40)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        // With no key queued, the editor shows its help and the field, asks for a key and throws.
        // The screen it showed stays available for shown_help.
        EXPECT_THROW(edit(c.code, "", {}), test::script_exhausted);
        std::string help = shown_help(term);
        const std::string reminder = " F10-Accept Screen, ESC-Abort";
        // The reminder is missing when the help takes all six rows, so it is removed only where it
        // is present.
        if (help.ends_with(reminder)) help.erase(help.size() - reminder.size());
        EXPECT_EQ(help, single_spaced(c.help));
        if (c.k == TEXT) {
            term.script.clear();
            // One letter more than the field holds: the last one replaces the letter in the last
            // cell, so 21 letters typed into 20 cells must come back as 20.
            type(std::string(static_cast<std::size_t>(c.width) + 1, 'a'));
            keys({K_ENTER});
            std::memset(dest, 0, sizeof dest);
            EXPECT_EQ(inpfield(c.code, dest, "", 20, 10, s.icolor, 1), K_ENTER);
            EXPECT_EQ(entry(), std::string(static_cast<std::size_t>(c.width), 'a')) << "as wide as the field";
        }
        if (c.k != NUMBER) continue;
        // Two probes lie on the limits and two lie one unit outside them. For the burden category
        // these are -1, 0, 5 and 6.
        for (double v : {c.min - 1, c.min, c.max, c.max + 1}) {
            char typed[32];
            // Ten significant digits print 9999999999 in full, where a plain %g would round it to
            // 1e+10. The probe above that limit does become "1e+10", which fits the ten cells and
            // has to be refused for its value.
            std::snprintf(typed, sizeof typed, "%.10g", v);
            SCOPED_TRACE(typed);
            term.script.clear();
            type(typed);
            keys({K_ENTER});
            std::memset(dest, 0, sizeof dest);
            const bool inside = c.min <= v && v <= c.max;
            // For a one-cell field "-1" is too wide: the 1 replaces the minus sign and the entry
            // becomes 1. The typed value then says nothing about the outcome, so either a refusal
            // or an entry within the limits passes.
            if (std::strlen(typed) > static_cast<std::size_t>(c.width)) {
                try {
                    inpfield(c.code, dest, "", 20, 10, s.icolor, 1);
                    // The conversion stops at the padding after the number, so the entry need not
                    // be trimmed first.
                    const double got = std::strtod(dest, nullptr);
                    EXPECT_TRUE(c.min <= got && got <= c.max) << got;
                } catch (const test::script_exhausted&) {
                }
            } else if (inside) {
                EXPECT_EQ(inpfield(c.code, dest, "", 20, 10, s.icolor, 1), K_ENTER);
                // Compared as a number, since the field's own format may write the value
                // differently from the probe.
                EXPECT_DOUBLE_EQ(std::strtod(dest, nullptr), v);
            } else {
                EXPECT_THROW(inpfield(c.code, dest, "", 20, 10, s.icolor, 1), test::script_exhausted);
            }
        }
    }
}

TEST_F(Catalogue, ACodeWithoutEditorReturnsTheLastKeyAndReadsNone) {
    // An ordinary edit ended by Shift-Tab, which makes that the last key read before the call
    // under test.
    edit(3, "", {K_SHIFT_TAB});
    std::strcpy(dest, "kept");
    // The count of screens shown must not change, which proves that the call did not stop to wait
    // for a key. The script is empty here, so a read would also throw.
    const int shows = term.shows;
    EXPECT_EQ(inpfield(999, dest, "", 20, 10, s.icolor, 1), K_SHIFT_TAB);
    EXPECT_EQ(entry(), "kept");
    EXPECT_EQ(term.shows, shows);
}

// Checks the line breaks, which the test of the whole catalogue joins away. The reminder stands on
// the row directly below the help, wherever that ends.
TEST_F(Catalogue, HelpTextAndTheReminderBelowIt) {
    struct Case {
        int code;
        std::vector<std::string> rows;  // rows 1-6 of the prompt window
    } cases[] = {
        {3, {"Enter the task name.", "F10-Accept Screen, ESC-Abort", "", "", "", ""}},
        {8,
         {"How important is this", "specific task to the", "customer's overall", "satisfaction (1-99,", "99=high)",
          "F10-Accept Screen, ESC-Abort"}},
        // Six lines leave no room for the reminder.
        {110,
         {"Method of payment", "(1-invoice on delivery;", "2-invoice monthly during", "work; 3-monthly cost, fee",
          "on delivery; 4-periodic", "installments.)"}},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(edit(c.code, "1", {}), test::script_exhausted);
        // The window's rows count from 1 because its border is on row 0, while the vector counts
        // from 0.
        for (int r = 1; r <= 6; ++r) EXPECT_EQ(prompt_row(term, r), c.rows[r - 1]) << c.code << " row " << r;
    }
}

// The category field of a new task (the spare record) at `level`, added after task `after`.
class Category : public test::QvTest {
protected:
    void SetUp() override {
        QvTest::SetUp();
        // The second task lies below the first, so a parent exists at both levels used: the
        // project for level 1 and task 1 for level 2. The spare record is number 3.
        test::open_project({{1, 'L', "A"}, {2, 'L', "B"}});
    }
    // Sets up the parent's category and the place of the new task, then edits code 5. The typed
    // text is queued before the script, so an ending key in the script closes the entry.
    int edit(const char* parentcat, int level, std::initializer_list<int> script, const std::string& typed = "") {
        // The record at index level - 1 is the parent in this project: record 0 for level 1,
        // record 1 for level 2. It has to agree with d.crow below, from which the new task's place
        // in the tree follows.
        set_text(t[level - 1]->cat, parentcat);
        const int spare = p.ntasks;
        t[spare]->level = static_cast<uint8_t>(level);
        d.crow = static_cast<uint8_t>(level - 1);  // the task after which the new one goes
        term.script.clear();
        term.type(typed);
        term.keys(script);
        // The field starts out as a new task's does, and the edit then works in place. Cells that
        // are not typed over are still marks when the entry is read.
        set_blank(dest);
        return inpfield(5, dest, dest, 17, 17, s.icolor, spare);
    }
    // Fifteen cells and the terminating zero.
    char dest[16];
};

TEST_F(Category, AFixedParentPassesItsCategoryDownUnasked) {
    for (const char* fixed : {"hardware", "installation", "training", "support", "maintenance", "other"}) {
        char name[21] = "";
        // A name edit ended by Up comes first, so that Up is the last key read when the category
        // is reached.
        term.script.assign({K_UP});
        inpfield(3, name, "", 15, 18, s.icolor, p.ntasks);
        const int shows = term.shows;
        // The script is empty, so a category editor that asked for a key would throw. Returning
        // the last key lets a form go on in the same direction, backwards after Up.
        EXPECT_EQ(edit(fixed, 2, {}), K_UP) << "passed over in the direction of the last key, under " << fixed;
        EXPECT_STREQ(dest, fixed);
        EXPECT_EQ(term.shows, shows) << "nothing asked under " << fixed;
    }
}

// The parent's category decides what may be entered. Under "code" the entry is free text and may
// be empty; under "system" and "software" it comes from a list. Case is ignored in the test and
// the stored text has no trailing blanks, so "Gears  " becomes "gears".
TEST_F(Category, EntriesAcceptedByTheParentsClassAreStoredInLowerCase) {
    struct Case {
        const char* parent;
        int level;
        const char* typed;
        const char* stored;
    } cases[] = {
        {"system", 1, "Software", "software"},
        {"system", 1, "HARDWARE", "hardware"},
        {"software", 2, "Code", "code"},
        {"software", 2, "software", "software"},
        {"code", 2, "Test rig", "test rig"},
        {"code", 2, "user doc", "user doc"},
        {"code", 2, "", ""},  // nothing but blank marks: the empty string, freeform
        {"widgets", 2, "Gears  ", "gears"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edit(c.parent, c.level, {K_ENTER}, c.typed), K_ENTER) << c.parent << " " << c.typed;
        EXPECT_STREQ(dest, c.stored) << c.parent << " " << c.typed;
        // The typed capitals must also be replaced on the screen, so the cells are compared with
        // the stored text.
        EXPECT_EQ(row_bytes(17, 17, static_cast<int>(std::strlen(c.stored))), c.stored) << "redrawn";
    }
}

// A first edit without keys shows the help, and a second one with a refused entry shows the
// message. An empty entry is refused below "system", although below "code" it is accepted.
TEST_F(Category, HelpAndRefusalFollowTheParentsClass) {
    struct Case {
        const char* parent;
        int level;
        const char* typed;
        const char* help;     // first line of the help shown before the edit
        // The two rows are joined by a bar in one string; the test puts the rows it reads together
        // in the same way.
        const char* refusal;  // first two lines of the message shown after the refusal
    } cases[] = {
        {"system", 1, "CODE", "Valid categories are:", "Invalid - select from:|hardware, software,"},
        {"system", 1, "", "Valid categories are:", "Invalid - select from:|hardware, software,"},
        {"software", 2, "hardware", "Valid Cats:  software,", "Invalid - select from:|software, system design,"},
        {"code", 2, "hardware", "Enter freeform category at", "Invalid category at this|level in hierarchy."},
        {"widgets", 2, "code", "", "Not a valid category at|this level in hierarchy."},
    };
    for (const Case& c : cases) {
        // Under "widgets" no help is expected, so the message left by the previous case has to be
        // wiped from the window first.
        clearb(1, 51, 6, 28, s.pcolor);
        EXPECT_THROW(edit(c.parent, c.level, {}), test::script_exhausted);
        EXPECT_EQ(prompt_row(term, 1), c.help) << c.parent;
        // The refused entry opens again, with the message in the prompt window.
        EXPECT_THROW(edit(c.parent, c.level, {K_ENTER}, c.typed), test::script_exhausted);
        EXPECT_EQ(prompt_row(term, 1) + "|" + prompt_row(term, 2), c.refusal) << c.parent << " " << c.typed;
    }
}

TEST_F(Category, ARefusedEntryOpensAgainOnItsTextAndCanBeCorrected) {
    EXPECT_THROW(edit("system", 1, {K_ENTER}, "CODE"), test::script_exhausted);
    // The refused text is already in lower case when the field opens again, padded to its fifteen
    // cells.
    EXPECT_EQ(term.text(17, 17, 15), "code           ");
    term.type("software");
    term.keys({K_ENTER});
    // This calls inpfield directly because edit() would clear the keys just queued and blank dest.
    // The eight letters overwrite the four of "code" from the first cell.
    EXPECT_EQ(inpfield(5, dest, dest, 17, 17, s.icolor, p.ntasks), K_ENTER);
    EXPECT_STREQ(dest, "software");
}

// Enter would have this entry refused, as "CODE" is not valid at level 1. With Esc or F2 the field
// is left on the first key.
TEST_F(Category, EscOrF2LeaveAtOnceWithoutATest) {
    for (int key : {K_ESC, K_F2}) {
        EXPECT_EQ(edit("system", 1, {key}, "CODE"), key);
        // Only the four typed characters are compared, because the entry is left as it was edited
        // and the cells after them are not trimmed.
        EXPECT_EQ(std::string(dest, 4), "CODE") << "not lower-cased, not tested";
    }
}

}  // namespace
}  // namespace qv
