// The financial evaluation: every leaf task of the project books its sales, costs, invoices
// and bills into 30-day months; receivables are paid ardelay months after the invoice and
// payables apdelay months after the bill.
#include "model/evaluation.h"

#include <algorithm>

#include "model/cost_model.h"
#include "model/globals.h"
#include "model/outline.h"
#include "model/report.h"

namespace qv {

namespace {

constexpr int PROGRESS_ABOVE = 200;

// Sums of whole dollars wrap in 32 bits.
int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Adds an amount to month m; an amount outside the evaluated months is not recorded.
void book(monthly& a, int m, int64_t amount) {
    if (m < 0 || m >= MONTHS) return;
    a[m] = wrap(a[m] + amount);
}

// The part f of a whole-dollar amount, truncated toward zero.
int32_t part(int32_t amount, double f) { return to_dollars(amount * f); }

int ar() { return sp.ardelay; }
int ap() { return sp.apdelay; }

// A month lowered so that the payments ardelay and apdelay months later still fall in the
// evaluated months.
int capped(int m) { return std::min(m, MONTHS - 1 - ar() - ap()); }

// An amount invoiced in month m: a receivable until the customer pays it ardelay months later.
void invoice(evaluation& e, int m, int32_t amount) {
    book(e.acntrcv, m, amount);
    book(e.cash, m + ar(), amount);
    book(e.acntrcv, m + ar(), -int64_t{amount});
}

// An amount billed by a supplier in month m: a payable until it is paid apdelay months later.
void bill(evaluation& e, int m, int32_t amount) {
    book(e.acntpay, m, amount);
    book(e.acntpay, m + ap(), -int64_t{amount});
    book(e.cash, m + ap(), -int64_t{amount});
}

// The days of month m on which the task works: sdate <= d < edate.
int workdays(const task& k, int m) {
    const int first = std::max<int>(k.sdate, m * MONTH_DAYS);
    const int end = std::min<int>(k.edate, (m + 1) * MONTH_DAYS);
    return std::max(end - first, 0);
}

// The share f of a labor task's work done in month m, by the payment type.
void work_share(const task& k, int m, double f, evaluation& e) {
    const int32_t burdened = part(k.bcost, f);
    switch (p.paytype) {
    case 2:
    case 3: {
        // Invoiced monthly: at its price (type 2) or at cost, the fee on delivery (type 3).
        const int32_t invoiced = p.paytype == 2 ? part(k.price, f) : burdened;
        book(e.sales, m, invoiced);
        book(e.cos, m, burdened);
        book(e.cash, m, -int64_t{part(k.ncost, f)});
        invoice(e, m, invoiced);
        break;
    }
    case 1:
    case 4:
        book(e.sales, m, burdened);
        book(e.cos, m, burdened);
        book(e.cash, m, -int64_t{part(k.ncost, f)});
        break;
    default:
        break;
    }
}

// What a labor task invoices beyond its monthly shares: the margin and the price on delivery
// in its last month m1, or installments running back from m1, not before its first month m0.
void delivery(const task& k, int m0, int m1, evaluation& e) {
    const int32_t margin = wrap(int64_t{k.price} - k.bcost);
    switch (p.paytype) {
    case 1:
        book(e.sales, m1, margin);
        invoice(e, m1, k.price);
        break;
    case 3:
        book(e.sales, m1, margin);
        invoice(e, m1, margin);
        break;
    case 4: {
        // Installments of 0 (a form left untouched) count as one; a task without a duration
        // has all of them in its last month. An installment of a task that starts after the
        // evaluated months falls outside them and is not recorded.
        const int n = p.ninstall ? p.ninstall : 1;
        const int step = k.dur > 0 ? static_cast<int>(k.dur / double(MONTH_DAYS) / n) : 0;
        for (int j = 0; j < n; ++j) {
            const int mj = std::max(m1 - j * step, m0);
            book(e.sales, mj, margin / n);
            invoice(e, mj, k.price / n);
        }
        break;
    }
    default:
        break;
    }
}

// Reports the share of the tasks done so far when it has changed since it was last reported.
void show_percent(int i, int& shown) {
    const int percent = i * 100 / p.ntasks;
    if (percent == shown) return;
    shown = percent;
    progress(progress_of::evaluation, percent, nullptr);
}

void evaluate(int i, evaluation& e) {
    const task& k = *t[i];
    if (k.type == 'L') labor_task(i, e);
    if (k.type == 'S' && k.lease == 'n') sp_task(i, e);
    if (k.type == 'S' && k.lease == 'y') sp_lease(i, e);
}

}  // namespace

void model_project(evaluation& e) {
    e = {};
    const bool progress_box = p.ntasks > PROGRESS_ABOVE;
    if (progress_box) progress_begins(progress_of::evaluation);
    int shown = -1;
    for (int i = 0; i < p.ntasks; ++i) {
        if (progress_box) show_percent(i, shown);
        if (isnode(i)) evaluate(i, e);
    }
    if (progress_box) progress_ends(progress_of::evaluation);
}

void labor_task(int i, evaluation& e) {
    const task& k = *t[i];
    const int m0 = k.sdate / MONTH_DAYS;
    const int m1 = capped(k.edate / MONTH_DAYS);
    if (k.dur > 0)
        for (int m = m0; m <= m1; ++m) work_share(k, m, static_cast<double>(workdays(k, m)) / k.dur, e);
    delivery(k, m0, m1, e);
}

void sp_task(int i, evaluation& e) {
    const task& k = *t[i];
    const int m = capped(k.sdate / MONTH_DAYS);
    book(e.sales, m, k.price);
    book(e.cos, m, k.bcost);
    invoice(e, m, k.price);
    bill(e, m, k.cost);
}

void sp_lease(int i, evaluation& e) {
    const task& k = *t[i];
    int m = k.sdate / MONTH_DAYS;
    bill(e, m, k.bcost);
    book(e.inventory, m, k.bcost);
    // Entry 0 of the lease table is never used; the first empty entry ends the lease.
    for (int n = 1; n < MONTHS; ++n, ++m) {
        if (m + ar() + ap() > MONTHS - 1) break;
        const leaseentry& l = sp.leasetab[n];
        if (l.lpay < 0.00001 && l.ldep < 0.00001) break;
        book(e.deprexp, m, part(k.bcost, l.ldep));
        const int32_t v = part(k.price, l.lpay);
        book(e.sales, m, v);
        invoice(e, m, v);
    }
}

int last_month(const evaluation& e) {
    for (int m = MONTHS - 1; m >= 0; --m)
        for (const monthly* a : {&e.sales, &e.cos, &e.deprexp, &e.cash, &e.acntrcv, &e.acntpay, &e.inventory})
            if ((*a)[m] != 0) return m;
    return -1;
}

std::vector<monthfigures> monthly_figures(const evaluation& e) {
    std::vector<monthfigures> months;
    monthfigures f{};  // the balances carry over from month to month, from 0
    for (int m = 0, last = last_month(e); m <= last; ++m) {
        const int32_t before = f.assets;
        f.sales = e.sales[m];
        f.cos = e.cos[m];
        f.deprexp = e.deprexp[m];
        f.nibt = wrap(int64_t{f.sales} - f.cos - f.deprexp);
        f.cash = wrap(int64_t{f.cash} + e.cash[m]);
        f.acntrcv = wrap(int64_t{f.acntrcv} + e.acntrcv[m]);
        f.inventory = wrap(int64_t{f.inventory} + e.inventory[m]);
        f.cummdepr = wrap(int64_t{f.cummdepr} + e.deprexp[m]);
        f.acntpay = wrap(int64_t{f.acntpay} + e.acntpay[m]);
        f.assets = wrap(int64_t{f.acntrcv} - f.cash + f.inventory - f.cummdepr);
        f.avgassets = wrap(int64_t{before} + f.assets) / 2;
        f.ratios = f.avgassets != 0;
        f.roi = f.ratios ? f.nibt / static_cast<double>(f.avgassets) : 0.0;
        f.ato = f.ratios ? f.sales / static_cast<double>(f.avgassets) : 0.0;
        months.push_back(f);
    }
    return months;
}

}  // namespace qv
