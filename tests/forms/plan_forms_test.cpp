// The link, task risk and schedule forms on the headless screen: what each field stores, what
// is recomputed and redrawn while the user edits, the keys that move between the fields, and
// Esc or F2 leaving the records as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "forms/form_engine.h"
#include "host/host.h"
#include "model/calendar.h"
#include "model/globals.h"
#include "screen/keys.h"
#include "screen/video.h"
#include "support/builders.h"
#include "support/fixture.h"

namespace qv {
namespace {

using test::row_bytes;

// A key script written as it is typed: texts and key codes in order.
using test::step;

constexpr int LINK_FORM = 6, RISK_FORM = 8, PROJECT_FORM = 9, LABOR_FORM = 10, DELIVERY_FORM = 11;

bool same_bytes(const task& a, const task& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bytes(const projhdr& a, const projhdr& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The day number of a date (1 January 1987 is day 1), from std::chrono.
int day_number(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return (sys_days{year{y} / m / d} - sys_days{1986y / December / 31}).count();
}

class PlanForms : public test::QvTest {
protected:
    // 0 project, 1 Design (L, level 1), 2 Board (L, 2), 3 Chip (L, 2), 4 Cable (S, level 1),
    // 5 Test (L, level 1).
    void SetUp() override {
        QvTest::SetUp();
        build();
    }
    virtual void build() {
        test::open_project({{1, 'L', "Design"}, {2, 'L', "Board"}, {2, 'L', "Chip"}, {1, 'S', "Cable"},
                            {1, 'L', "Test"}});
        set_text(t[4]->sname, "Cbl");
        set_text(t[2]->sname, "Brd");
    }
    // Opens the form on task n and walks it with the steps, which must be all it takes.
    void run(int type, int n, const std::vector<step>& steps) {
        script(steps);
        background(type, n);
        update(type, n);
        EXPECT_TRUE(term.script.empty()) << "the form took every key";
    }
    // The same, stopped while a field waits for a key beyond the steps.
    void run_until_waiting(int type, int n, const std::vector<step>& steps) {
        script(steps);
        background(type, n);
        EXPECT_THROW(update(type, n), test::script_exhausted);
    }
    // The first row of the help text in the prompt window.
    std::string help() const {
        std::string s = term.text(1, 51, 28);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
};

// ---- Form 6 --------------------------------------------------------------------------------

TEST_F(PlanForms, LinkFormNamesThePredecessorByItsChargeNumberOrFreesTheSlot) {
    struct Case {
        const char* what;
        std::vector<step> keys;
        linkslot slot0, slot1;
        std::string sname0, sname1;  // the short-name areas when the form waits on F10
    };
    // Slot 1 starts as a link to task 2 (charge 2) with rigidity 5 and percent 80.
    const Case cases[] = {
        {"4 in slot 0", {"4   ", K_F10}, {4, 4, 9, 100}, {2, 2, 5, 80}, "Cbl       ", "Brd       "},
        {"-1 in slot 1", {K_TAB, K_TAB, K_TAB, "-1  ", K_F10}, {-1, -1, 9, 100}, {-1, -1, 5, 80}, "          ",
         "          "},
        {"rigidity and percent of a free slot as typed", {K_TAB, "3", K_TAB, "40 ", K_F10}, {-1, -1, 3, 40},
         {2, 2, 5, 80}, "          ", "Brd       "},
        // The form takes what it is given: the task itself, a task it already names.
        {"the task itself", {"5   ", K_F10}, {5, 5, 9, 100}, {2, 2, 5, 80}, std::string(10, BLANK_MARK),
         "Brd       "},
        {"a second link to task 2", {"2   ", K_F10}, {2, 2, 9, 100}, {2, 2, 5, 80}, "Brd       ", "Brd       "},
    };
    for (const Case& c : cases) {
        build();
        t[5]->dep[1] = {2, 2, 5, 80};
        run(LINK_FORM, 5, c.keys);
        const linkslot& a = t[5]->dep[0];
        const linkslot& b = t[5]->dep[1];
        EXPECT_EQ(std::vector<int>({a.predchrg, a.pred, a.rigid, a.dpct}),
                  std::vector<int>({c.slot0.predchrg, c.slot0.pred, c.slot0.rigid, c.slot0.dpct}))
            << c.what;
        EXPECT_EQ(std::vector<int>({b.predchrg, b.pred, b.rigid, b.dpct}),
                  std::vector<int>({c.slot1.predchrg, c.slot1.pred, c.slot1.rigid, c.slot1.dpct}))
            << c.what;
    }
    // The short name shows as soon as the number is typed, before F10.
    for (const Case& c : cases) {
        build();
        t[5]->dep[1] = {2, 2, 5, 80};
        std::vector<step> keys(c.keys.begin(), c.keys.end() - 1);
        keys.push_back(K_TAB);  // the last edit ends; the form waits on the next field
        run_until_waiting(LINK_FORM, 5, keys);
        EXPECT_EQ(term.text(15, 27, 10), c.sname0) << c.what;
        EXPECT_EQ(term.text(16, 27, 10), c.sname1) << c.what;
    }
}

TEST_F(PlanForms, LinkFormTakesItsPredecessorByItsChargeNumber) {
    t[4]->chrg = 40;  // charge numbers are not sequential numbers
    run(LINK_FORM, 1, {"4   ", K_F10});
    EXPECT_EQ(+t[1]->dep[0].predchrg, 40);
    EXPECT_EQ(+t[1]->dep[0].pred, 4);
}

// A link whose predecessor was deleted shows its charge number, marked deleted. Only an edit
// of its number changes it: -1 or a cleared field frees it, a task number takes that task, a
// number that names no task leaves it standing.
TEST_F(PlanForms, LinkFormKeepsALinkToADeletedTaskUntilItsNumberIsEdited) {
    const linkslot deleted = {77, -1, 4, 60};  // no task holds charge number 77
    struct Case {
        const char* what;
        std::vector<step> keys;  // before F10
        linkslot slot0;
        std::string number, sname;  // slot 0's row as the form waits on F10
    };
    const Case cases[] = {
        {"left as it stands", {}, deleted, "77  ", "(deleted) "},
        {"tabbed through", {K_TAB}, deleted, "77  ", "(deleted) "},
        {"every field walked round", std::vector<step>(24, K_TAB), deleted, "77  ", "(deleted) "},
        {"cleared", {"    ", K_TAB}, {-1, -1, 4, 60}, "-1  ", "          "},
        {"-1", {"-1  ", K_TAB}, {-1, -1, 4, 60}, "-1  ", "          "},
        {"a task number", {"4   ", K_TAB}, {4, 4, 4, 60}, "4   ", "Cbl       "},
        {"a number that names no task", {"50  ", K_TAB}, deleted, "77  ", "(deleted) "},
    };
    for (const Case& c : cases) {
        build();
        t[5]->dep[0] = deleted;
        std::vector<step> keys = c.keys;
        run_until_waiting(LINK_FORM, 5, keys);
        EXPECT_EQ(term.text(15, 15, 4), c.number) << c.what;
        EXPECT_EQ(term.text(15, 27, 10), c.sname) << c.what;
        keys.push_back(K_F10);
        run(LINK_FORM, 5, keys);
        const linkslot& a = t[5]->dep[0];
        EXPECT_EQ(std::vector<int>({a.predchrg, a.pred, a.rigid, a.dpct}),
                  std::vector<int>({c.slot0.predchrg, c.slot0.pred, c.slot0.rigid, c.slot0.dpct}))
            << c.what;
    }
}

// ---- Form 8 --------------------------------------------------------------------------------

struct ratings {
    int tlof, trisk, crisk;
    bool operator==(const ratings&) const = default;
};

class RiskForm : public PlanForms {
protected:
    void build() override {
        PlanForms::build();
        task& k = *t[1];
        k.nrisk = 1;
        k.srisk = 50;
        k.tlof = 50;
        k.tcof = 50;
        k.trisk = 7;  // stale: the form computes them again
        k.crisk = 3;
    }
    static ratings stored() { return {t[1]->tlof, t[1]->trisk, t[1]->crisk}; }
    std::string shown(int row, int col) const { return term.text(row, col, 3); }
};

std::ostream& operator<<(std::ostream& out, const ratings& r) {
    return out << "{" << r.tlof << ", " << r.trisk << ", " << r.crisk << "}";
}

TEST_F(RiskForm, RatingsFollowEveryFieldAndF10StoresThem) {
    struct Case {
        const char* what;
        std::vector<step> keys;
        ratings after;
        const char *tlof, *trisk, *crisk;  // as shown before F10
    };
    const Case cases[] = {
        // (10 + 20 + 30 + 41 + 0.5) / 4 = 25.375; (25 + 60) / 2 = 42; (1 + 42 + 50) / 3 = 31.
        {"10, 20, 30, 41 and 60", {"10", K_TAB, "20", K_TAB, "30", K_TAB, "41", K_TAB, "60", K_F10}, {25, 42, 31},
         "25 ", "42 ", "31 "},
        // Nothing changed: the likelihood stays, the ratings come from the formulas.
        {"every field as it was", {K_TAB, K_TAB, K_TAB, K_TAB, K_F10}, {50, 50, 33}, "50 ", "50 ", "33 "},
        {"F10 on the first field", {K_F10}, {50, 50, 33}, "50 ", "50 ", "33 "},
        // A shorter figure leaves none of the longer one's digits: (4 + 0.5) / 4 = 1.
        {"factors of 1", {" 1", K_TAB, " 1", K_TAB, " 1", K_TAB, " 1", K_TAB, " 1", K_F10}, {1, 1, 17}, "1  ", "1  ",
         "17 "},
    };
    for (const Case& c : cases) {
        build();
        std::vector<step> keys(c.keys.begin(), c.keys.end() - 1);
        keys.push_back(K_TAB);  // the last edit ends; the form then waits on the first field
        run_until_waiting(RISK_FORM, 1, keys);
        EXPECT_EQ(shown(19, 22), c.tlof) << c.what;
        EXPECT_EQ(shown(19, 56), c.trisk) << c.what;
        EXPECT_EQ(shown(21, 67), c.crisk) << c.what;
        build();
        run(RISK_FORM, 1, c.keys);
        EXPECT_EQ(stored(), c.after) << c.what;
    }
}

TEST_F(RiskForm, TheFactorsStartFromTheStoredLikelihoodEveryTime) {
    run(RISK_FORM, 1, {"10", K_TAB, "20", K_TAB, "30", K_TAB, "41", K_F10});
    ASSERT_EQ(+t[1]->tlof, 25);
    run_until_waiting(RISK_FORM, 1, {});
    for (int col : {22, 32, 42, 52}) EXPECT_EQ(term.text(18, col, 2), "25") << col;
}

TEST_F(RiskForm, EscOrF2DropTheRatings) {
    const task before = *t[1];
    for (int key : {K_ESC, K_F2}) {
        run(RISK_FORM, 1, {"10", K_TAB, "20", K_TAB, "30", K_TAB, "41", K_TAB, "60", key});
        EXPECT_TRUE(same_bytes(*t[1], before)) << key;
    }
}

TEST_F(RiskForm, KeysMoveBetweenTheFiveFields) {
    struct Case {
        const char* what;
        std::vector<step> keys;
        int row, col;  // the field edited when the keys run out
        const char* help;
    };
    const Case cases[] = {
        {"End selects the consequence", {K_END}, 19, 37, "consequence of failure"},
        {"Down after it wraps to HM", {K_END, K_DOWN}, 18, 22, "hardware maturity"},
        {"Up on HM wraps to the consequence", {K_UP}, 19, 37, "consequence of failure"},
        {"Home goes back to HM", {K_TAB, K_TAB, K_HOME}, 18, 22, "hardware maturity"},
        {"Tab to SC", {K_TAB, K_TAB, K_TAB}, 18, 52, "software complexity"},
    };
    for (const Case& c : cases) {
        run_until_waiting(RISK_FORM, 1, c.keys);
        EXPECT_EQ(term.shown_row, c.row) << c.what;
        EXPECT_EQ(term.shown_col, c.col) << c.what;
        std::string prompt;
        for (int r = 1; r <= 6; ++r) prompt += term.text(r, 51, 28);
        std::string joined;
        for (char ch : prompt)
            if (ch != ' ' || (!joined.empty() && joined.back() != ' ')) joined += ch;
        EXPECT_NE(joined.find(c.help), std::string::npos) << c.what << ": " << joined;
    }
}

// ---- Form 10 -------------------------------------------------------------------------------

class LaborSchedule : public PlanForms {
protected:
    // Estimates of 480 hours each, 60 nominal days; with opt1 = opt2 = 1 and 40 hours a week
    // the optimum is 60 days. With pen1 = pen2 = 1, a duration of 30 costs 60/30 x 60/30 = 4.
    void build() override {
        PlanForms::build();
        sp.opt1 = sp.opt2 = 1.0;
        sp.pen1 = sp.pen2 = 1.0;
        sp.burden[2] = 1.5;
        sp.markup[4] = 1.25;
        p.hpw = 40;
        task& k = *t[5];
        k.res[0] = resslot{0, 480, 480, 480};
        k.sdate = 10;
        k.dur = 5;
        k.edate = 15;
        k.cost = 100;
        k.penalty = 1.5;
        k.ncost = 150;
        k.bcat = 2;
        k.bcost = 225;
        k.mcat = 4;
        k.price = 281;
        k.srisk = 50;
    }
};

TEST_F(LaborSchedule, ANewDurationMovesTheEndAndTheRiskAndUnderOptimalEstimatesThePenalty) {
    struct Case {
        const char* what;
        char esttype;
        bool estimates;
        const char* typed;
        int dur, edate, srisk;
        double penalty;
        int32_t ncost, bcost, price;
        const char* end_shown;
        const char* risk_shown;
    };
    // Far below the optimum the schedule risk is 99; without estimates pofs gives 0, kept as 1.
    const Case cases[] = {
        {"fixed: the penalty and costs stay", 'f', true, "15   ", 15, 25, 99, 1.5, 150, 225, 281, "25   ", "99"},
        {"optimal: penalty 4 and the chain", 'o', true, "30   ", 30, 40, 99, 4.0, 400, 600, 750, "40   ", "99"},
        {"no estimates: risk 0 stored as 1", 'f', false, "15   ", 15, 25, 1, 1.5, 150, 225, 281, "25   ", "1 "},
    };
    for (const Case& c : cases) {
        build();
        p.esttype = c.esttype;
        if (!c.estimates) t[5]->res[0] = resslot{0, 0, 0, 0};
        run_until_waiting(LABOR_FORM, 5, {c.typed, K_TAB});
        EXPECT_EQ(term.text(15, 55, 5), c.end_shown) << c.what;
        EXPECT_EQ(term.text(16, 22, 2), c.risk_shown) << c.what;
        if (c.esttype == 'o') {
            EXPECT_EQ(term.text(17, 43, 6), "4.000 ") << c.what;
            EXPECT_EQ(term.text(17, 60, 10), "400       ") << c.what;
            EXPECT_EQ(term.text(18, 22, 10), "600       ") << c.what;
            EXPECT_EQ(term.text(18, 42, 10), "750       ") << c.what;
        } else {
            EXPECT_EQ(term.text(17, 43, 6), "1.500 ") << c.what << ": the penalty as the panel showed it";
        }
        build();
        p.esttype = c.esttype;
        if (!c.estimates) t[5]->res[0] = resslot{0, 0, 0, 0};
        run(LABOR_FORM, 5, {c.typed, K_F10});
        const task& k = *t[5];
        EXPECT_EQ(std::vector<int>({k.dur, k.edate, k.srisk, k.sdate}), std::vector<int>({c.dur, c.edate, c.srisk, 10}))
            << c.what;
        EXPECT_EQ(+k.penalty, c.penalty) << c.what;
        EXPECT_EQ(std::vector<int32_t>({k.cost, k.ncost, k.bcost, k.price}),
                  std::vector<int32_t>({100, c.ncost, c.bcost, c.price}))
            << c.what;
    }
}

TEST_F(LaborSchedule, AnUnchangedDurationRecomputesNothing) {
    p.esttype = 'o';
    t[5]->edate = 99;  // not sdate + dur: only a new duration sets it
    run(LABOR_FORM, 5, {K_TAB, K_TAB, K_F10});
    EXPECT_EQ(+t[5]->edate, 99);
    EXPECT_EQ(+t[5]->srisk, 50);
    EXPECT_EQ(+t[5]->penalty, 1.5);
}

TEST_F(LaborSchedule, TheEndDayStopsAtTheLastDay) {
    t[5]->sdate = 20000;
    run(LABOR_FORM, 5, {"16960", K_F10});
    EXPECT_EQ(+t[5]->dur, 16960);
    EXPECT_EQ(+t[5]->edate, 32000) << "not 20000 + 16960 wrapped to -28576";
}

TEST_F(LaborSchedule, ThePercentCompleteHasItsOwnHelpAndRange) {
    t[5]->pct = 12;
    run_until_waiting(LABOR_FORM, 5, {K_TAB});
    EXPECT_EQ(help(), "Enter the percent complete");
    EXPECT_EQ(term.text(20, 25, 3), "12 ");
    run(LABOR_FORM, 5, {K_TAB, "101", K_ENTER, "100", K_F10});  // 101 reopens the field
    EXPECT_EQ(+t[5]->pct, 100);
}

// ---- Form 9 --------------------------------------------------------------------------------

TEST_F(PlanForms, ProjectScheduleStoresTheHeaderAndOnlyThePercentOfTaskZero) {
    p.esttype = 'f';
    p.hpw = 40;
    t[0]->pct = 12;
    struct Case {
        const char* what;
        std::vector<step> keys;
        char esttype;
        int pct;
    };
    const Case cases[] = {
        {"only the percent", {K_TAB, K_TAB, K_TAB, "40 ", K_F10}, 'f', 40},
        {"x keeps the estimate type", {K_TAB, K_TAB, "x", K_F10}, 'f', 12},
        {"O is taken as o", {K_TAB, K_TAB, "O", K_F10}, 'o', 12},
    };
    for (const Case& c : cases) {
        p.esttype = 'f';
        t[0]->pct = 12;
        const projhdr header = p;
        task root = *t[0];
        run(PROJECT_FORM, 0, c.keys);
        EXPECT_EQ(+p.esttype, c.esttype) << c.what;
        EXPECT_EQ(+t[0]->pct, c.pct) << c.what;
        projhdr expected = header;
        expected.esttype = c.esttype;
        EXPECT_TRUE(same_bytes(p, expected)) << c.what << ": the rest of p as it was";
        root.pct = c.pct;
        EXPECT_TRUE(same_bytes(*t[0], root)) << c.what << ": the rest of task 0 as it was";
    }
}

TEST_F(PlanForms, ProjectScheduleTakesTheStartDateOfAnyYear) {
    struct Case {
        const char* what;
        std::vector<step> keys;
        int start;
    };
    set_host_today(host_date{2026, 12, 22});
    const int today_ = today();
    ASSERT_EQ(today_, day_number(2026, 12, 22));
    const Case cases[] = {
        {"today, 12/22/26, as it stands", {K_F10}, today_},
        {"a new date", {"07/04/27", K_F10}, day_number(2027, 7, 4)},
        {"a year of the last century", {"03/01/88", K_F10}, day_number(1988, 3, 1)},
    };
    for (const Case& c : cases) {
        p.start = today_;
        run(PROJECT_FORM, 0, c.keys);
        EXPECT_EQ(+p.start, c.start) << c.what;
    }
    p.start = today_;
    run_until_waiting(PROJECT_FORM, 0, {});
    EXPECT_EQ(term.text(14, 47, 8), "12/22/26");
}

TEST_F(PlanForms, EscOrF2LeaveTheScheduleRecordsAsTheyWere) {
    for (int key : {K_ESC, K_F2}) {
        const projhdr header = p;
        const task root = *t[0], labor = *t[5];
        run(PROJECT_FORM, 0, {"07/04/27", K_TAB, "20", K_TAB, "o", K_TAB, "40 ", key});
        run(LABOR_FORM, 5, {"30   ", K_TAB, "50 ", key});
        EXPECT_TRUE(same_bytes(p, header)) << key;
        EXPECT_TRUE(same_bytes(*t[0], root)) << key;
        EXPECT_TRUE(same_bytes(*t[5], labor)) << key;
    }
}

// ---- Form 11 -------------------------------------------------------------------------------

TEST_F(PlanForms, DeliveryDayIsTheOnlyFieldAndOnlyF10EscAndF2EndTheForm) {
    for (int key : {K_TAB, K_ENTER, K_DOWN, K_UP, K_SHIFT_TAB, K_HOME, K_END, K_PGUP, K_PGDN, K_F1}) {
        t[4]->sdate = 20;
        run(DELIVERY_FORM, 4, {key, "33   ", K_F10});
        EXPECT_EQ(+t[4]->sdate, 33) << key;
    }
    for (int key : {K_ESC, K_F2}) {
        t[4]->sdate = 20;
        run(DELIVERY_FORM, 4, {"33   ", key});
        EXPECT_EQ(+t[4]->sdate, 20) << key;
    }
}

TEST_F(PlanForms, TypesFiveAndSevenHaveNoForm) {
    const task before = *t[1];
    for (int type : {5, 7}) {
        term.script.clear();
        EXPECT_NO_THROW(update(type, 1)) << type;
        EXPECT_TRUE(same_bytes(*t[1], before)) << type;
    }
}

}  // namespace
}  // namespace qv
