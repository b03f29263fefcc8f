// Forms 6 and 8-11: which fields each edits, what is recomputed and redrawn while the user
// edits, and what F10 stores.
#include "forms/plan_forms.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "forms/form_engine.h"
#include "model/cost_model.h"
#include "model/days.h"
#include "model/globals.h"
#include "screen/video.h"

namespace qv {

namespace {

using F = formstate&;
using CF = const formstate&;

int16_t low16(long v) { return static_cast<int16_t>(v); }

// The percent complete of the schedule forms, which the catalogue has no code for.
constexpr plainfield percent_entry = {"Enter the percent complete (0 - 100).", 3, 0, 100, "%-3.0f"};

constexpr fieldvalue percent = numbervalue(
    "%-3.0f", [](CF f, int) -> long { return f.k.pct; }, [](F f, int, long v) { f.k.pct = static_cast<int32_t>(v); });

// ---- Form 6: links -------------------------------------------------------------------------

constexpr int SNAME_COL = 27;
constexpr int NUMBER_CELLS = 4;

// A typed task number links the slot to that task, held by its charge number; -1 frees it.
// Whatever task is typed is taken, the edited task itself and a cycle included. A link to a
// deleted task shows its charge number: left as it stands the link stays, cleared (0) it is
// freed as by -1, and a number that names no task leaves it standing.
void link_to(F f, int i, long v) {
    linkslot& l = f.k.dep[i];
    if (v == -1 || (v == 0 && names_deleted_task(l)))
        l.pred = l.predchrg = -1;
    else if (v >= 0 && v < p.ntasks)
        l = {t[v]->chrg, low16(v), l.rigid, l.dpct};
}

constexpr fieldvalue pred = numbervalue(
    "%d", [](CF f, int i) -> long { return link_number(f.k.dep[i]); }, link_to);
constexpr fieldvalue rigid = numbervalue(
    "%u", [](CF f, int i) -> long { return f.k.dep[i].rigid; }, [](F f, int i, long v) { f.k.dep[i].rigid = low8(v); });
constexpr fieldvalue dpct = numbervalue(
    "%u", [](CF f, int i) -> long { return f.k.dep[i].dpct; }, [](F f, int i, long v) { f.k.dep[i].dpct = low8(v); });

// The slot as it now stands: its number, which may not be the one typed, and its short name.
void show_link(F f, const formfield& x) {
    const linkslot& l = f.k.dep[x.slot];
    putvalue(x.row, x.col, "%d", link_number(l), NUMBER_CELLS);
    char name[sizeof task::sname] = "";
    link_name(name, l);
    putstr(x.row, SNAME_COL, "          ");
    putstr(x.row, SNAME_COL, name);
}

constexpr auto link_fields = [] {
    std::array<formfield, 24> f{};
    for (int i = 0; i < 8; ++i) {
        f[3 * i] = {3 * i, 28, 15 + i, 15, &pred, nullptr, show_link, when::changed, i, nullptr, true};
        f[3 * i + 1] = {3 * i + 1, 29, 15 + i, 49, &rigid, nullptr, nullptr, when::changed, i};
        f[3 * i + 2] = {3 * i + 2, 30, 15 + i, 60, &dpct, nullptr, nullptr, when::changed, i};
    }
    return f;
}();
static_assert(numbered(link_fields));

// ---- Form 8: task risk ---------------------------------------------------------------------

constexpr fieldvalue factor = numbervalue(
    "%d", [](CF f, int i) -> long { return f.factor[i]; }, [](F f, int i, long v) { f.factor[i] = low16(v); });
constexpr fieldvalue tcof = numbervalue(
    "%u", [](CF f, int) -> long { return f.k.tcof; }, [](F f, int, long v) { f.k.tcof = low8(v); });

// Every factor starts from the stored average, so that a visit that changes none keeps it.
void risk_opened(F f) { std::fill(std::begin(f.factor), std::end(f.factor), f.k.tlof); }

// A rating is a byte: redrawn over the three cells the widest one takes.
constexpr int RATING_CELLS = 3;

void ratings(F f, const formfield&) {
    task& k = f.k;
    const double sum = f.factor[0] + f.factor[1] + f.factor[2] + f.factor[3] + 0.5;
    k.tlof = low8(static_cast<long>(sum / 4));
    k.trisk = low8((k.tlof + k.tcof) / 2);
    k.crisk = low8((k.nrisk + k.trisk + k.srisk) / 3);
    putvalue(19, 22, "%u", k.tlof, RATING_CELLS);
    putvalue(19, 56, "%u", k.trisk, RATING_CELLS);
    putvalue(21, 67, "%u", k.crisk, RATING_CELLS);
}

constexpr formfield risk_fields[] = {
    {0, 40, 18, 22, &factor, nullptr, ratings, when::every_edit, 0},
    {1, 41, 18, 32, &factor, nullptr, ratings, when::every_edit, 1},
    {2, 42, 18, 42, &factor, nullptr, ratings, when::every_edit, 2},
    {3, 43, 18, 52, &factor, nullptr, ratings, when::every_edit, 3},
    {4, 36, 19, 37, &tcof, nullptr, ratings, when::every_edit},
};
static_assert(numbered(risk_fields));

// ---- Form 9: project schedule --------------------------------------------------------------

constexpr fieldvalue start = datevalue(
    [](CF f, int) -> long { return f.h.start; }, [](F f, int, long v) { f.h.start = static_cast<int32_t>(v); });
constexpr fieldvalue hpw = numbervalue(
    "%d", [](CF f, int) -> long { return f.h.hpw; }, [](F f, int, long v) { f.h.hpw = low8(v); });
constexpr fieldvalue esttype = lettervalue(
    [](CF f, int) -> long { return f.h.esttype; }, [](F f, int, long v) { f.h.esttype = static_cast<char>(v); });

constexpr formfield project_fields[] = {
    {.number = 0, .code = 107, .row = 14, .col = 47, .value = &start},
    {.number = 1, .code = 121, .row = 16, .col = 27, .value = &hpw},
    {.number = 2, .code = 113, .row = 16, .col = 50, .value = &esttype},
    {.number = 3, .code = NO_CODE, .row = 18, .col = 25, .value = &percent, .plain = &percent_entry},
};
static_assert(numbered(project_fields));

// The header copy, and of task 0 only the percent complete.
void store_schedule(CF f) {
    p = f.h;
    t[0]->pct = f.k.pct;
}

// ---- Form 10: labor-intensive task schedule ------------------------------------------------

constexpr fieldvalue dur = numbervalue(
    "%d", [](CF f, int) -> long { return f.k.dur; }, [](F f, int, long v) { f.k.dur = low16(v); });

// A new duration moves the end day and the schedule risk; under optimal estimates it also
// changes the penalty and with it the penalised cost chain.
void new_duration(F f, const formfield&) {
    task& k = f.k;
    k.edate = endday(k.sdate, k.dur);
    putvalue(15, 55, "%-5.0f", k.edate);
    const int r = std::clamp<int>(pofs(k), 1, 99);
    putvalue(16, 22, "%-2.0f", r);
    k.srisk = low8(r);
    if (p.esttype != 'o') return;
    k.penalty = calcpen(k);
    char text[16];
    std::snprintf(text, sizeof text, "%-6.3f", k.penalty);
    putstr(17, 43, text);
    costchain(k, CHAIN_NCOST);
    putvalue(17, 60, "%-10.0f", k.ncost);
    putvalue(18, 22, "%-10.0f", k.bcost);
    putvalue(18, 42, "%-10.0f", k.price);
}

constexpr formfield labor_fields[] = {
    {.number = 0, .code = 24, .row = 15, .col = 17, .value = &dur, .recompute = new_duration},
    {.number = 1, .code = NO_CODE, .row = 20, .col = 25, .value = &percent, .plain = &percent_entry},
};
static_assert(numbered(labor_fields));

// ---- Form 11: standard-product delivery ----------------------------------------------------

constexpr fieldvalue sdate = numbervalue(
    "%d", [](CF f, int) -> long { return f.k.sdate; }, [](F f, int, long v) { f.k.sdate = low16(v); });

constexpr formfield delivery_fields[] = {
    {0, 21, 16, 22, &sdate},
};
static_assert(numbered(delivery_fields));

struct planform {
    int type;
    formdef form;
};

constexpr planform forms[] = {
    {6, {link_fields, nullptr, nullptr, store_task_copy}},
    {8, {risk_fields, risk_opened, nullptr, store_task_copy}},
    {9, {project_fields, nullptr, nullptr, store_schedule}},
    {10, {labor_fields, nullptr, nullptr, store_task_copy}},
    {11, {delivery_fields, nullptr, nullptr, store_task_copy}},
};

}  // namespace

void update2(int type, int n) {
    for (const planform& f : forms)
        if (f.type == type) runform(type, n, f.form);
}

}  // namespace qv
