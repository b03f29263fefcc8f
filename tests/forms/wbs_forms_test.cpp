// Forms 0-4 on the headless screen: field order, fields passed over in both directions and
// after Home and End, the short name, the category a task cannot be accepted without, the cost
// chains, and what F10 stores or Esc drops.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "forms/form_engine.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "model/project.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"

namespace qv {
namespace {

using test::row_bytes;
using cell = std::pair<int, int>;

// Records where the cursor stood each time a key was read: one entry per field visit when
// only navigation keys are pressed.
class Tracer : public test::ScriptTerminal {
public:
    // The position is noted before the base class hands over a key, so a read that finds the
    // script empty is recorded too, as the last entry.
    int key() override {
        at.emplace_back(shown_row, shown_col);
        return ScriptTerminal::key();
    }
    std::vector<cell> at;
};

// A key script written as it is typed: texts and key codes in order.
using test::step;

// Fixture for forms 0 to 4. Its terminal is the tracer, so the tests read the screen, the cursor
// and the key script from there and not from the base fixture's own terminal.
class WbsForms : public test::QvTest {
protected:
    void SetUp() override {
        QvTest::SetUp();
        // This has to follow the base SetUp, so that the tracer is the last terminal set when the
        // project is opened and the forms run.
        set_terminal(&tracer);
        // 1 software (L, with a child), 2 its leaf child (L), 3 a product below level 1, 4 a
        // level-1 product
        test::open_project({{1, 'L', "Design"}, {2, 'L', "Code"}, {2, 'S', "Board"}, {1, 'S', "Cable"}});
        // The labor tasks need a category here because the task form refuses F10 without one, and
        // several tests store task 2 through that form.
        set_text(t[1]->cat, "software");
        set_text(t[2]->cat, "code");
        for (int i : {3, 4}) set_text(t[i]->cat, "std. product");
    }
    // A new labor task at level in the spare record, to be added after task `after`.
    int new_task(int level, int after) {
        // The record just past the tasks in use. p.ntasks is not raised, so the task is not part
        // of the project yet, and a second call clears and returns the same record.
        const int spare = p.ntasks;
        cleartask(spare);
        t[spare]->type = 'L';
        t[spare]->level = static_cast<uint8_t>(level);
        d.crow = static_cast<uint8_t>(after);
        return spare;
    }
    // Opens form `type` on task n with the script queued; the cursor row shows the task (the
    // spare record keeps the row new_task gave it).
    void run(int type, int n, std::initializer_list<step> script) {
        // For the spare record n equals p.ntasks, so this test fails and d.crow stays on the row
        // that new_task chose.
        if (n < p.ntasks) d.crow = static_cast<uint8_t>(n);
        tracer.script.clear();
        // A step holds either a text or a key code; an empty text marks a key code. The steps join
        // one queue in the order written.
        for (const step& k : script) k.text.empty() ? tracer.keys({k.key}) : tracer.type(k.text);
        // Cleared just before the form opens, so the trace holds this run's key reads alone. If
        // the script runs out, update throws and run ends there, with the screen and the cursor
        // left as they were for the test to check.
        tracer.at.clear();
        background(type, n);
        update(type, n);
    }
    std::string shown(int row, int col, int width) const { return tracer.text(row, col, width); }
    Tracer tracer;
};

// One walk through a form. The script holds navigation keys and a closing Esc, so visits has one
// entry for each key: first the field the form opens on, last the field where Esc was read.
struct Walk {
    const char* what;
    int type, n;
    std::vector<int> script;
    std::vector<cell> visits;
};

TEST_F(WbsForms, FieldsComeInTableOrderAndPassedOverFieldsAreSkippedBothWays) {
    // Compare the two labor walks: at level 1, Tab goes from the cost at 15,13 to the categories
    // at 15,57 and 16,42, while for the leaf below level 1 it jumps from 15,13 straight to the
    // first resource row at 17,10. Shift-Tab has to jump over the same fields on the way back.
    const Walk cases[] = {
        {"project form", 0, 0, {K_TAB, K_TAB, K_TAB, K_TAB, K_TAB, K_ESC},
         {{15, 21}, {15, 58}, {17, 16}, {17, 56}, {19, 20}, {15, 21}}},
        {"task form", 1, 2, {K_ENTER, K_ENTER, K_DOWN, K_TAB, K_TAB, K_ESC},
         {{15, 18}, {15, 58}, {17, 17}, {17, 56}, {19, 20}, {19, 66}}},
        {"task form of a product: no category", 1, 3, {K_TAB, K_TAB, K_TAB, K_TAB, K_ESC},
         {{15, 18}, {15, 58}, {17, 56}, {19, 20}, {19, 66}}},
        {"the same backwards", 1, 3, {K_SHIFT_TAB, K_UP, K_UP, K_UP, K_UP, K_ESC},
         {{15, 18}, {19, 66}, {19, 20}, {17, 56}, {15, 58}, {15, 18}}},
        {"labor form, level 1 with sub-tasks: no resource rows", 3, 1, {K_TAB, K_TAB, K_TAB, K_ESC},
         {{15, 13}, {15, 57}, {16, 42}, {15, 13}}},
        {"labor form, leaf below level 1: no categories", 3, 2, {K_TAB, K_TAB, K_SHIFT_TAB, K_SHIFT_TAB, K_ESC},
         {{15, 13}, {17, 10}, {17, 20}, {17, 10}, {15, 13}}},
        {"labor form, the last hour estimate wraps to the cost", 3, 2, {K_END, K_TAB, K_ESC},
         {{15, 13}, {21, 45}, {15, 13}}},
        {"product form below level 1: no categories, no lease", 4, 3, {K_TAB, K_TAB, K_ESC},
         {{16, 18}, {16, 45}, {16, 18}}},
        {"product form at level 1", 4, 4, {K_TAB, K_TAB, K_TAB, K_TAB, K_TAB, K_ESC},
         {{16, 18}, {16, 45}, {18, 32}, {20, 14}, {20, 52}, {16, 18}}},
        {"payment type 1: no installments", 2, 0, {K_TAB, K_SHIFT_TAB, K_ESC}, {{14, 59}, {14, 59}, {14, 59}}},
        // Home and End on a field passed over move on to an editable one.
        {"End, payment type 1", 2, 0, {K_END, K_ESC}, {{14, 59}, {14, 59}}},
        {"End, labor task with sub-tasks", 3, 1, {K_END, K_ESC}, {{15, 13}, {16, 42}}},
        {"End, product below level 1", 4, 3, {K_END, K_ESC}, {{16, 18}, {16, 45}}},
        {"Home, product below level 1", 4, 3, {K_TAB, K_HOME, K_ESC}, {{16, 18}, {16, 45}, {16, 18}}},
    };
    for (const Walk& c : cases) {
        tracer.script.assign(c.script.begin(), c.script.end());
        tracer.at.clear();
        d.crow = static_cast<uint8_t>(c.n);
        background(c.type, c.n);
        update(c.type, c.n);
        // Comparing whole vectors also checks the number of reads, so a field that took one key
        // too many or too few fails even if the positions look right.
        EXPECT_EQ(tracer.at, c.visits) << c.what;
    }
}

TEST_F(WbsForms, ANewNameFillsABlankShortNameAtOnce) {
    const int n = new_task(3, 2);
    set_text(t[n]->cat, "code");  // as the parent's, which addtask gives a new task
    // The script ends after Tab, so the form is left waiting in the short name field and the
    // screen can be checked there. The short name is the name without its vowels: Design gives
    // Dsgn, review gives rvw.
    EXPECT_THROW(run(1, n, {"Design review", K_TAB}), test::script_exhausted);
    // The name was typed over blank marks; the doubled mark after it is dropped like a letter.
    EXPECT_EQ(shown(15, 58, 10), "Dsgn rvw\xb0 ") << "shown while the short name is edited";

    // The first run ended before F10, so the same record is filled in again from the start. The
    // mark that was visible behind the short name does not appear in the text read back.
    run(1, n, {"Design review", K_TAB, K_F10});
    EXPECT_EQ(text_of(t[n]->name), "Design review");
    EXPECT_EQ(text_of(t[n]->sname), "Dsgn rvw");
}

TEST_F(WbsForms, ANameRetypedLaterKeepsAShortNameThatIsNotBlank) {
    set_text(t[2]->sname, "Keep");
    // Test has as many letters as the old name Code, so nothing of the old name is left behind it.
    run(1, 2, {"Test", K_F10});
    EXPECT_EQ(text_of(t[2]->name), "Test");
    EXPECT_EQ(text_of(t[2]->sname), "Keep");
}

TEST_F(WbsForms, ACategoryMustBeGivenBeforeF10IsAccepted) {
    const int n = new_task(1, 0);
    // F10 is refused while the category is blank, so the form goes on reading keys and runs out of
    // script instead of returning.
    EXPECT_THROW(run(1, n, {"Alpha", K_F10}), test::script_exhausted);
    EXPECT_EQ(cell(tracer.shown_row, tracer.shown_col), cell(17, 17)) << "back in the category field";
    EXPECT_EQ(shown(1, 51, 21), "Valid categories are:");

    // The refused F10 has already moved to the category field, so the category is typed with no
    // Tab before it. It is accepted with a capital and stored in lower case.
    run(1, n, {"Alpha", K_F10, "Training", K_F10});
    EXPECT_EQ(text_of(t[n]->name), "Alpha");
    EXPECT_EQ(text_of(t[n]->cat), "training");
}

TEST_F(WbsForms, EscInTheCategoryFieldEndsTheFormWithoutStoring) {
    const int n = new_task(1, 0);
    const task before = *t[n];
    // Esc comes while the category is still being edited. The name typed earlier must be dropped
    // as well, which is why the whole record is compared and not just the category.
    run(1, n, {"Alpha", K_TAB, K_TAB, "CODE", K_ESC});
    EXPECT_EQ(std::memcmp(&before, t[n], sizeof before), 0);
}

TEST_F(WbsForms, TheTaskFormStoresTheIdentityFieldsTrimmed) {
    t[2]->cost = 5;
    // Typed characters replace those already in the field, so the deletes clear what remains of
    // the short name behind UT.
    run(1, 2, {"Unit tests", K_TAB, "UT", K_DEL, K_DEL, K_DEL, K_DEL, K_DEL, K_DEL, K_TAB, "unit testing", K_TAB, "9", K_TAB, "Of the parser", K_TAB, "y", K_F10});
    const task& k = *t[2];
    EXPECT_EQ(text_of(k.name), "Unit tests");
    EXPECT_EQ(text_of(k.sname), "UT");
    EXPECT_EQ(text_of(k.cat), "unit testing");
    EXPECT_EQ(+k.priority, 90) << "9 typed over the 5 of 50";
    EXPECT_EQ(text_of(k.desc), "Of the parser");
    EXPECT_EQ(k.milestone, 'y');
    // The cost has no field on this form, so storing the identity fields must leave it alone.
    EXPECT_EQ(+k.cost, 5);
}

TEST_F(WbsForms, TheProjectFormStoresTaskZeroAndTheManager) {
    // Typing replaces characters in place, so the end of a longer old name would otherwise remain
    // behind Apollo.
    set_blank(t[0]->name);
    run(0, 0, {"Apollo", K_TAB, "Apl", K_TAB, "Ann", K_TAB, "75", K_TAB, "Moon landing", K_F10});
    EXPECT_EQ(text_of(t[0]->name), "Apollo");
    EXPECT_EQ(text_of(t[0]->sname), "Apl");
    EXPECT_EQ(text_of(p.manager), "Ann");
    EXPECT_EQ(+t[0]->priority, 75);
    EXPECT_EQ(text_of(t[0]->desc), "Moon landing");
}

TEST_F(WbsForms, EscAfterEditingSeveralFieldsLeavesTaskAndHeaderAsTheyWere) {
    struct Case {
        int type, n;
        std::vector<step> script;
    };
    const Case cases[] = {
        {0, 0, {"Apollo", K_TAB, "Apl", K_TAB, "Ann", K_TAB, "75", K_ESC}},
        {1, 2, {"Other", K_TAB, "Oth", K_TAB, "user doc", K_TAB, "99", K_ESC}},
        {2, 0, {"4", K_TAB, "3", K_ESC}},
        {3, 2, {"100", K_TAB, "3", K_TAB, "12", K_TAB, "24", K_ESC}},
        {4, 4, {"40", K_TAB, "6", K_TAB, "2", K_TAB, "3", K_TAB, "y", K_ESC}},
    };
    for (const Case& c : cases) {
        // Both records are copied because the forms write to different places: the project form
        // stores into task 0 and the header, the payment form into the header, the others into
        // their task. No reset is needed between cases, since each one must leave everything
        // unchanged.
        const task before = *t[c.n];
        const projhdr header = p;
        d.crow = static_cast<uint8_t>(c.n);
        tracer.script.clear();
        for (const step& k : c.script) k.text.empty() ? tracer.keys({k.key}) : tracer.type(k.text);
        background(c.type, c.n);
        update(c.type, c.n);
        EXPECT_EQ(std::memcmp(&before, t[c.n], sizeof before), 0) << "form " << c.type;
        EXPECT_EQ(std::memcmp(&header, &p, sizeof header), 0) << "form " << c.type;
    }
}

TEST_F(WbsForms, ThePaymentTypeOpensTheInstallmentsInTheSameVisit) {
    // The project starts with payment type 1, for which the installments are passed over. Tab
    // reaches them here only if the form decides by the type just typed, before F10 has stored it.
    run(2, 0, {"4", K_TAB, "3", K_F10});
    EXPECT_EQ(+p.paytype, 4);
    EXPECT_EQ(+p.ninstall, 3);
}

// Labor form with rates that differ from 1, so that each step of the cost chain changes the
// figure.
class LaborForm : public WbsForms {
protected:
    void SetUp() override {
        WbsForms::SetUp();
        task& k = *t[1];
        k.penalty = 1.5;
        k.bcat = 2;  // burden 1.50
        k.mcat = 4;  // markup 1.25
    }
};

TEST_F(LaborForm, ANewCostRunsTheWholeChain) {
    // Tab ends the cost edit and starts the chain: 100 x 1.5 = 150, 150 x 1.5 = 225, and 225 x
    // 1.25 = 281.25, kept as 281.
    run(3, 1, {"100", K_TAB, K_F10});
    EXPECT_EQ(shown(15, 38, 10), "150       ");
    EXPECT_EQ(shown(16, 22, 10), "225       ");
    EXPECT_EQ(shown(16, 57, 10), "281       ");
    const task& k = *t[1];
    EXPECT_EQ(+k.cost, 100);
    EXPECT_EQ(+k.ncost, 150);
    EXPECT_EQ(+k.bcost, 225);
    EXPECT_EQ(+k.price, 281);
}

TEST_F(LaborForm, EachChangeEntersTheChainAtItsOwnStep) {
    struct Case {
        const char* what;
        std::vector<step> script;
        int32_t ncost, bcost, price;
    };
    // The stale figures show where the chain was entered: from the cost of 100 it would give ncost
    // 150, not 7. A burden category starts from ncost, 7 x 1.25 = 8.75, cut to 8, then 8 x 1.25 =
    // 10. A markup category starts from bcost, and at a rate of 1.00 the price becomes 8.
    const Case cases[] = {
        {"the same cost again recomputes nothing", {K_TAB, K_F10}, 7, 8, 9},
        {"a burden category: burdened cost and price", {K_TAB, "1", K_F10}, 7, 8, 10},  // 1.25 x 7, 1.25 x 8
        {"a markup category: the price only", {K_TAB, K_TAB, "0", K_F10}, 7, 8, 8},
    };
    for (const Case& c : cases) {
        // Every figure is set again for each case, because F10 stored the results of the one
        // before.
        task& k = *t[1];
        k.cost = 100;
        k.bcat = 2;
        k.mcat = 4;
        k.ncost = 7;  // stale figures show what the chain recomputed
        k.bcost = 8;
        k.price = 9;
        tracer.script.clear();
        for (const step& s : c.script) s.text.empty() ? tracer.keys({s.key}) : tracer.type(s.text);
        d.crow = 1;
        background(3, 1);
        update(3, 1);
        EXPECT_EQ(+k.ncost, c.ncost) << c.what;
        EXPECT_EQ(+k.bcost, c.bcost) << c.what;
        EXPECT_EQ(+k.price, c.price) << c.what;
    }
}

TEST_F(LaborForm, ACostBeyondTheFieldKeepsTheLargestItHolds) {
    // Ten nines do not fit in 32 bits. The cost must stop at 2147483647 and not wrap round to some
    // other number.
    run(3, 1, {"9999999999", K_F10});
    EXPECT_EQ(+t[1]->cost, INT32_MAX);
}

TEST_F(LaborForm, ResourceEstimatesRedrawTheMeansAndExpectedCosts) {
    // task 2 is a leaf below level 1: cost, then the five resource rows
    run(3, 2, {K_TAB, "3", K_TAB, "12", K_TAB, "3d", K_TAB, "60", K_TAB, K_F10});
    EXPECT_EQ(shown(17, 58, 8), "28.0    ") << "(12 + 4 x 24 + 60) / 6, 3d being 24 hours";
    const resslot r = t[2]->res[0];
    EXPECT_EQ(+r.emp, 3);
    EXPECT_EQ(+r.low, 12);
    EXPECT_EQ(+r.exp, 24);
    EXPECT_EQ(+r.high, 60);
}

// Product form with a cost that its quantity does not divide evenly: 100 for 3 gives a unit cost
// of 33, so the tests can tell a recomputed cost from one that was kept.
class ProductForm : public WbsForms {
protected:
    void SetUp() override {
        WbsForms::SetUp();
        t[4]->cost = 100;
        t[4]->qty = 3;
    }
};

TEST_F(ProductForm, TheUnitCostAndTheQuantityKeepTheCostInStep) {
    struct Case {
        const char* what;
        std::vector<step> script;
        int32_t cost;
        int qty;
    };
    // A new quantity multiplies the rounded unit cost, 33 x 6 = 198 and not 200. A new unit cost
    // takes the stored quantity, 40 x 3 = 120. With neither changed the cost must stay 100;
    // working it out again would give 33 x 3 = 99.
    const Case cases[] = {
        {"a new quantity keeps the unit cost", {K_TAB, "6", K_F10}, 198, 6},
        {"a new unit cost is for every unit", {"40", K_F10}, 120, 3},
        {"an unchanged unit cost keeps the cost", {K_TAB, K_F10}, 100, 3},
    };
    for (const Case& c : cases) {
        t[4]->cost = t[4]->ncost = t[4]->bcost = t[4]->price = 100;
        t[4]->qty = 3;
        tracer.script.clear();
        for (const step& s : c.script) s.text.empty() ? tracer.keys({s.key}) : tracer.type(s.text);
        d.crow = 4;
        background(4, 4);
        // Checked between background and update, so this is the unit cost as the panel draws it
        // before any field is edited.
        EXPECT_EQ(row_bytes(16, 18, 10), "33        ") << "unit cost of 100 for 3";
        update(4, 4);
        const task& k = *t[4];
        EXPECT_EQ(+k.cost, c.cost) << c.what;
        EXPECT_EQ(+k.qty, c.qty) << c.what;
        EXPECT_EQ(+k.ncost, c.cost) << c.what;  // categories 0: rates 1.00
        EXPECT_EQ(+k.price, c.cost) << c.what;
    }
}

// Only a damaged file holds a quantity of 0: the cost counts as that of one unit.
TEST_F(ProductForm, AQuantityOfZeroCountsAsOne) {
    // The unit cost is the cost divided by the quantity, so zero needs a rule of its own. Counted
    // as one unit, a unit cost of 200 gives a cost of 200.
    t[4]->qty = 0;
    run(4, 4, {"200", K_F10});
    EXPECT_EQ(tracer.text(16, 18, 10), "200       ");
    EXPECT_EQ(+t[4]->cost, 200);
    // Drawn afresh from the stored record, to show that the panel follows the same rule as the
    // edit field.
    background(4, 4);
    EXPECT_EQ(row_bytes(16, 18, 10), "200       ") << "the panel's unit cost";
}

TEST_F(ProductForm, TheNewCostIsShownAtOnce) {
    // The second Tab ends the quantity edit, and the cost drawn from it is 33 x 6 = 198.
    run(4, 4, {K_TAB, "6", K_TAB, K_F10});
    EXPECT_EQ(shown(18, 13, 10), "198       ");
}

}  // namespace
}  // namespace qv
