// Forms 0-4: which fields each edits, in which order and under which conditions, what a change
// recomputes, and what F10 stores.
#include "forms/wbs_forms.h"

#include <array>
#include <cstdint>

#include "forms/cost_display.h"
#include "forms/editors.h"
#include "forms/form_engine.h"
#include "model/globals.h"
#include "model/cost_model.h"
#include "screen/video.h"
#include "model/outline.h"

namespace qv {

namespace {

using F = formstate&;
using CF = const formstate&;

// ---- What the fields edit ------------------------------------------------------------------

constexpr fieldvalue name = textvalue([](F f) -> std::span<char> { return f.k.name; });
constexpr fieldvalue sname = textvalue([](F f) -> std::span<char> { return f.k.sname; });
constexpr fieldvalue cat = textvalue([](F f) -> std::span<char> { return f.k.cat; });
constexpr fieldvalue desc = textvalue([](F f) -> std::span<char> { return f.k.desc; });
constexpr fieldvalue manager = textvalue([](F f) -> std::span<char> { return f.h.manager; });

constexpr fieldvalue priority = numbervalue(
    "%u", [](CF f, int) -> long { return f.k.priority; }, [](F f, int, long v) { f.k.priority = low8(v); });
constexpr fieldvalue milestone = lettervalue(
    [](CF f, int) -> long { return f.k.milestone; }, [](F f, int, long v) { f.k.milestone = static_cast<char>(v); });
constexpr fieldvalue paytype = numbervalue(
    "%u", [](CF f, int) -> long { return f.h.paytype; }, [](F f, int, long v) { f.h.paytype = low8(v); });
constexpr fieldvalue ninstall = numbervalue(
    "%u", [](CF f, int) -> long { return f.h.ninstall; }, [](F f, int, long v) { f.h.ninstall = low8(v); });
constexpr fieldvalue cost = numbervalue(
    "%-10.0f", [](CF f, int) -> long { return f.k.cost; }, [](F f, int, long v) { f.k.cost = static_cast<int32_t>(v); });
constexpr fieldvalue bcat = numbervalue(
    "%u", [](CF f, int) -> long { return f.k.bcat; }, [](F f, int, long v) { f.k.bcat = low8(v); });
constexpr fieldvalue mcat = numbervalue(
    "%u", [](CF f, int) -> long { return f.k.mcat; }, [](F f, int, long v) { f.k.mcat = low8(v); });
constexpr fieldvalue lease = lettervalue(
    [](CF f, int) -> long { return f.k.lease; }, [](F f, int, long v) { f.k.lease = static_cast<char>(v); });

// Hour estimates keep the low 16 bits of the entry, sign-extended.
int32_t hours(long v) { return static_cast<int16_t>(v); }

constexpr fieldvalue emp = numbervalue(
    "%u", [](CF f, int i) -> long { return f.k.res[i].emp; }, [](F f, int i, long v) { f.k.res[i].emp = low8(v); });
constexpr fieldvalue low_hours = numbervalue(
    "%u", [](CF f, int i) -> long { return f.k.res[i].low; }, [](F f, int i, long v) { f.k.res[i].low = hours(v); });
constexpr fieldvalue exp_hours = numbervalue(
    "%u", [](CF f, int i) -> long { return f.k.res[i].exp; }, [](F f, int i, long v) { f.k.res[i].exp = hours(v); });
constexpr fieldvalue high_hours = numbervalue(
    "%u", [](CF f, int i) -> long { return f.k.res[i].high; }, [](F f, int i, long v) { f.k.res[i].high = hours(v); });

int32_t saturated(long long v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A standard product is priced per unit; the stored cost is for the whole quantity.
constexpr fieldvalue unitcost = numbervalue(
    "%-10.0f", [](CF f, int) -> long { return f.k.cost / units(f.k); },
    [](F f, int, long v) { f.k.cost = saturated(static_cast<long long>(v) * units(f.k)); });
// setqty keeps the unit cost and runs the whole cost chain.
constexpr fieldvalue qty = numbervalue(
    "%u", [](CF f, int) -> long { return f.k.qty; }, [](F f, int, long v) { setqty(f.k, low8(v)); });

// ---- Conditions ----------------------------------------------------------------------------

bool level1(CF f) { return t[f.n]->level == 1; }
bool leaf(CF f) { return f.leaf; }
bool not_product(CF f) { return f.k.type != 'S'; }
bool installments(CF f) { return f.h.paytype == 4; }

// ---- Recomputations ------------------------------------------------------------------------

void put_money(int row, int col, int32_t v) { putvalue(row, col, "%-10.0f", v); }

void short_name(F f, const formfield&) {
    if (!is_blank(f.k.sname)) return;
    shorten(f.k.name, f.k.sname);
    putstr(15, 58, f.k.sname);
}

// Each figure the chain computed from its step on is redrawn where the form shows it.
template <int From> void labor_chain(F f, const formfield&) {
    costchain(f.k, From);
    if (From <= CHAIN_NCOST) put_money(15, 38, f.k.ncost);
    if (From <= CHAIN_BCOST) put_money(16, 22, f.k.bcost);
    put_money(16, 57, f.k.price);
}

void product_costs(const task& k, int from) {
    if (from <= CHAIN_NCOST) put_money(18, 13, k.cost);
    if (from <= CHAIN_BCOST) put_money(18, 59, k.bcost);
    put_money(20, 33, k.price);
}

template <int From> void product_chain(F f, const formfield&) {
    costchain(f.k, From);
    product_costs(f.k, From);
}

void new_quantity(F f, const formfield&) { product_costs(f.k, CHAIN_NCOST); }

void resources(F f, const formfield&) { fixresources(f.k); }

// A name cut to nothing was not entered: it keeps the blank mark, as an untouched one does, so
// that a new task or a new project left without a name is abandoned.
void store_name(char (&dst)[21], const char* src) {
    fieldcpy(dst, src);
    if (dst[0] == '\0') set_blank(dst);
}

// ---- Form 0: project identity --------------------------------------------------------------

constexpr formfield project_fields[] = {
    {0, 102, 15, 21, &name},
    {1, 103, 15, 58, &sname},
    {2, 104, 17, 16, &manager},
    {3, 106, 17, 56, &priority},
    {4, 105, 19, 20, &desc},
};
static_assert(numbered(project_fields));

void store_project(CF f) {
    task& root = *t[f.n];
    store_name(root.name, f.k.name);
    fieldcpy(root.sname, f.k.sname);
    fieldcpy(p.manager, f.h.manager);
    root.priority = f.k.priority;
    fieldcpy(root.desc, f.k.desc);
}

// ---- Form 1: task identity -----------------------------------------------------------------

constexpr int CATEGORY_FIELD = 2;

constexpr formfield task_fields[] = {
    {0, 3, 15, 18, &name, nullptr, short_name, when::every_edit},
    {1, 6, 15, 58, &sname},
    {CATEGORY_FIELD, 5, 17, 17, &cat, not_product},
    {3, 8, 17, 56, &priority},
    {4, 7, 19, 20, &desc},
    {5, 9, 19, 66, &milestone},
};
static_assert(numbered(task_fields));

// A task is not accepted without a category. A standard product's category is never edited,
// so only a task whose category field can be edited is sent back to it; nor is a new task (in
// the spare record) without a name, since storing it abandons the addition.
bool category_missing(CF f, int& field) {
    if (!is_blank(f.k.cat) || !not_product(f)) return false;
    char name[sizeof f.k.name];
    store_name(name, f.k.name);
    if (f.n == p.ntasks && is_blank(name)) return false;
    field = CATEGORY_FIELD;
    return true;
}

void store_task(CF f) {
    task& k = *t[f.n];
    store_name(k.name, f.k.name);
    fieldcpy(k.sname, f.k.sname);
    fieldcpy(k.cat, f.k.cat);
    fieldcpy(k.desc, f.k.desc);
    k.priority = f.k.priority;
    k.milestone = f.k.milestone;
}

// ---- Form 2: project payment terms ---------------------------------------------------------

constexpr formfield payment_fields[] = {
    {0, 110, 14, 59, &paytype},
    {1, 111, 16, 21, &ninstall, installments},
};
static_assert(numbered(payment_fields));

void store_header(CF f) { p = f.h; }

// ---- Forms 3 and 4: resources --------------------------------------------------------------

constexpr auto labor_fields = [] {
    std::array<formfield, 23> f{{
        {0, 11, 15, 13, &cost, nullptr, labor_chain<CHAIN_NCOST>},
        {1, 12, 15, 57, &bcat, level1, labor_chain<CHAIN_BCOST>},
        {2, 13, 16, 42, &mcat, level1, labor_chain<CHAIN_PRICE>},
    }};
    for (int i = 0; i < 5; ++i) {
        f[3 + 4 * i] = {3 + 4 * i, 17, 17 + i, 10, &emp, leaf, resources, when::changed, i};
        f[4 + 4 * i] = {4 + 4 * i, 18, 17 + i, 20, &low_hours, leaf, resources, when::changed, i};
        f[5 + 4 * i] = {5 + 4 * i, 19, 17 + i, 32, &exp_hours, leaf, resources, when::changed, i};
        f[6 + 4 * i] = {6 + 4 * i, 20, 17 + i, 45, &high_hours, leaf, resources, when::changed, i};
    }
    return f;
}();
static_assert(numbered(labor_fields));

void labor_opened(F f) {
    f.leaf = isnode(f.n);
    fixresources(f.k);
}

constexpr formfield product_fields[] = {
    {0, 11, 16, 18, &unitcost, nullptr, product_chain<CHAIN_NCOST>},
    {1, 14, 16, 45, &qty, leaf, new_quantity},
    {2, 12, 18, 32, &bcat, level1, product_chain<CHAIN_BCOST>},
    {3, 13, 20, 14, &mcat, level1, product_chain<CHAIN_PRICE>},
    {4, 15, 20, 52, &lease, level1},
};
static_assert(numbered(product_fields));

void product_opened(F f) { f.leaf = isnode(f.n); }

constexpr formdef forms[] = {
    {project_fields, nullptr, nullptr, store_project},
    {task_fields, nullptr, category_missing, store_task},
    {payment_fields, nullptr, nullptr, store_header},
    {labor_fields, labor_opened, nullptr, store_task_copy},
    {product_fields, product_opened, nullptr, store_task_copy},
};

}  // namespace

void update1(int type, int n) { runform(type, n, forms[type]); }

}  // namespace qv
