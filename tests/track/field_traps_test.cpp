// Fields that open on a value out of their range, in the forms and on the entry screens: Esc and
// F2 leave them and store nothing; Tab, Shift-Tab and F10 keep refusing, with the field's help
// text on the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "forms/form_engine.h"
#include "host/host.h"
#include "model/globals.h"
#include "model/stores.h"
#include "screen/keys.h"
#include "support/builders.h"
#include "support/fixture.h"
#include "track/entry.h"

namespace qv {
namespace {

using test::step;

constexpr int PAYMENT_FORM = 2, LINK_FORM = 6, RISK_FORM = 8;

class FieldTraps : public test::QvTest {
  protected:
    // What a leaving key could have stored: the project, its tasks and both stores in memory.
    static std::string state() {
        std::string bytes(reinterpret_cast<const char*>(&p), sizeof p);
        for (int i = 0; i < p.ntasks; ++i)
            bytes.append(reinterpret_cast<const char*>(t[i]), sizeof *t[i]);
        return bytes + std::string(image(ts)) + std::string(image(ex));
    }
    // The help text in the prompt window of a form, its rows joined by single spaces.
    std::string prompt_text() const {
        std::string joined;
        for (int r = 1; r <= 6; ++r)
            for (char ch : term.text(r, 51, 28))
                if (ch != ' ' || (!joined.empty() && joined.back() != ' ')) joined += ch;
        return joined;
    }
    // The help line of an entry screen.
    std::string entry_help() const {
        std::string text = term.text(17, 7, 66);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

void form(int type, int n) {
    background(type, n);
    update(type, n);
}

TEST_F(FieldTraps, EscAndF2LeaveTabShiftTabAndF10RefuseWithTheHelpShown) {
    struct Case {
        const char* what;
        std::function<void()> trap; // the data whose field opens out of range
        std::function<void()> open;
        std::vector<step> reach;    // the keys that bring the trapped field up
        int row, col;               // where it is edited
        bool in_form;               // help in the prompt window, else on the entry screen's help line
        const char* help;
    } cases[] = {
        {"installments 0 after payment type 4",
         [] { test::open_project({{1}}); },
         [] { form(PAYMENT_FORM, 0); },
         {"4", K_TAB},
         16,
         21,
         true,
         "Enter the number of periodic installments (1-9)"},
        {"technical likelihood 0 from a file",
         [] {
             test::open_project({{1}});
             t[1]->tlof = 0;
         },
         [] { form(RISK_FORM, 1); },
         {},
         18,
         22,
         true,
         "Enter the technical likelihood of failure due to hardware maturity factors (1-99)"},
        {"rigidity 0 from a file",
         [] {
             test::open_project({{1}, {1}});
             t[2]->dep[0] = {1, 1, 0, 100};
         },
         [] { form(LINK_FORM, 2); },
         {K_TAB},
         15,
         49,
         true,
         "Enter the rigidity of this link (1-9, 9 is highest)"},
        {"a free timesheet entry's employee 999",
         [] {},
         timesheets,
         {K_TAB},
         13,
         24,
         false,
         "Enter the number for this employee (0-249)."},
        {"a free expense entry's supplier 999",
         [] {},
         expenses,
         {K_TAB},
         13,
         24,
         false,
         "Enter the number for this supplier (0-99)."},
    };
    for (const Case& c : cases) {
        for (int key : {K_ESC, K_F2, K_TAB, K_SHIFT_TAB, K_F10}) {
            SCOPED_TRACE(std::string(c.what) + ", key " + std::to_string(key));
            free_timesheets();
            free_expenses();
            c.trap();
            const std::string before = state();
            std::vector<step> steps = c.reach;
            steps.push_back(key);
            script(steps);
            if (key == K_ESC || key == K_F2) {
                EXPECT_NO_THROW(c.open());
                EXPECT_TRUE(term.script.empty());
            } else {
                EXPECT_THROW(c.open(), test::script_exhausted);
                EXPECT_EQ(term.shown_row, c.row) << "the same field again";
                EXPECT_EQ(term.shown_col, c.col);
                if (c.in_form)
                    EXPECT_EQ(prompt_text().find(c.help), 0u) << prompt_text();
                else
                    EXPECT_EQ(entry_help(), c.help);
            }
            EXPECT_EQ(state(), before) << "nothing stored";
            EXPECT_FALSE(file_exists(TIMESHEET_FILE) || file_exists(EXPENSE_FILE));
        }
    }
}

} // namespace
} // namespace qv
