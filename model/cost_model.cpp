// The cost model. Estimates are summed over all five resource slots of a task; the roll-ups
// walk the outline from a task down to its leaves.
#include "model/cost_model.h"

#include <algorithm>
#include <cmath>

#include "model/globals.h"
#include "model/outline.h"

namespace qv {

namespace {
// Area of the standard normal curve between 0 and z/10 standard deviations, in percent.
constexpr int N[23] = {0, 4, 8, 12, 16, 19, 23, 26, 29, 32, 34, 36, 38, 40, 42, 43, 45, 46, 46, 47, 47, 48, 49};

struct estimates {
    int64_t low = 0, exp = 0, high = 0;
    // Left undivided at six times the PERT mean, so that callers divide, and truncate, only once.
    int64_t pert() const { return low + 4 * exp + high; }  // E
};

estimates sums(const task& k) {
    estimates e;
    for (const resslot& r : k.res) {
        e.low += r.low;
        e.exp += r.exp;
        e.high += r.high;
    }
    return e;
}

int64_t nominal_days(const task& k) { return sums(k).pert() / 48; }  // D
}  // namespace

int32_t to_dollars(double v) {
    // Only a NaN differs from itself. It and the range limits must be caught before the cast,
    // which is undefined for values an int32_t cannot hold.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

int16_t optimum(const task& k) {
    const int64_t D = nominal_days(k);
    if (D < 1) return 1;
    const double r = sp.opt1 * std::pow(static_cast<double>(D), sp.opt2);
    // The power formula may shorten the nominal days but never lengthen them.
    const double o = r < static_cast<double>(D) ? r : static_cast<double>(D);
    const int64_t x = static_cast<int64_t>(o);
    // The working week comes from the project file; a week of 0 hours counts as 40.
    const int64_t hpw = p.hpw ? p.hpw : 40;
    // Restates the days for the project's working week: 10 days become 20 at 20 hours a week and 8
    // at 50.
    const int64_t days = x * 40 / hpw;
    // A parent's summed estimates can call for more days than a duration field holds; it then
    // gets the longest duration there is instead of a wrapped, even negative, number.
    return static_cast<int16_t>(std::clamp<int64_t>(days, 1, INT16_MAX));
}

double calcpen(const task& k) {
    if (p.esttype == 'f') return 1.0;
    const double D = static_cast<double>(nominal_days(k));
    const int opt = optimum(k);
    if (k.dur >= opt) return 1.0;
    const double A = std::pow(opt, sp.pen1);
    const double B = std::pow(k.dur, sp.pen2);
    if (B == 0.0 || k.dur == 0) return 1.0;
    double pen = A / B * D / k.dur;
    // Written as a negation so that a NaN also ends up as 1.0.
    if (!(pen >= 1.0)) pen = 1.0;
    if (pen > 10.0) pen = 10.0;
    return pen;
}

int16_t pofs(const task& k) {
    const estimates e = sums(k);
    const int64_t M = e.pert() / 6;
    if (M == 0) return 0;
    // The spread of the estimates as a fraction of their mean, scaled below to days of the
    // optimum. Estimates of 40, 80 and 120 give 25 / 80 = 0.3125, so an optimum of 10 days has sd
    // 3.
    const double ratio = ((e.high - e.low) / 3.2) / static_cast<double>(M);
    const int opt = optimum(k);
    int64_t sd = static_cast<int64_t>(opt * ratio);
    if (sd < 1) sd = 1;
    const int diff = k.dur - opt;
    if (diff > 0) {
        // z counts tenths of a deviation and is held to the last entry of N, which keeps the risk
        // at 1 or more. With optimum 10, sd 3 and a duration of 13, z is 10 and the risk 50 - 34 =
        // 16.
        int64_t z = diff * 10 / sd;
        return static_cast<int16_t>(50 - N[z > 22 ? 22 : z]);
    }
    const int64_t z = (opt - k.dur) * 10 / sd;
    // This comes before the esttype test, so a duration far below the optimum gives 99 even for
    // type 'o', which otherwise stays at 50.
    if (z > 22) return 99;
    return static_cast<int16_t>(p.esttype == 'o' ? 50 : 50 + N[z]);
}

void updateres(int i, int32_t& low, int32_t& exp, int32_t& high) {
    int64_t lo = 0, ex = 0, hi = 0;
    if (isnode(i)) {
        for (const resslot& r : t[i]->res)
            if (r.emp != 0) {
                lo += r.low;
                ex += r.exp;
                hi += r.high;
            }
    } else {
        for_direct_children(i, [&](int j) {
            int32_t l, e, h;
            updateres(j, l, e, h);
            lo += l;
            ex += e;
            hi += h;
        });
        // Only slot 0 is written, while sums() adds all five. A parent's other slots must
        // therefore be zero, as check_resources leaves them before it calls this, or its effort
        // comes out too high.
        resslot& own = t[i]->res[0];
        own.low = static_cast<int32_t>(lo);
        own.exp = static_cast<int32_t>(ex);
        own.high = static_cast<int32_t>(hi);
    }
    low = static_cast<int32_t>(lo);
    exp = static_cast<int32_t>(ex);
    high = static_cast<int32_t>(hi);
}

namespace {
// The part of the task's effort D that falls in days from .. from + n - 1.
int32_t spread(int64_t D, int16_t from, int16_t n, const task& k) {
    const int first = from > k.sdate ? from : k.sdate;
    const int after = from + n < k.edate ? from + n : k.edate;
    const int64_t days = after > first ? after - first : 0;
    // A duration of 0 (never the result of an edit) spreads nothing.
    if (k.dur == 0) return 0;
    return static_cast<int32_t>(days * D / k.dur);
}
}  // namespace

int32_t allocate(int16_t from, int16_t n, const task& k) { return spread(nominal_days(k), from, n, k); }

void allocate_periods(int16_t from, int16_t n, int count, const task& k, uint32_t sums[]) {
    const int64_t D = nominal_days(k);
    for (int i = 0; i < count; ++i)
        sums[i] += static_cast<uint32_t>(spread(D, static_cast<int16_t>(from + i * n), n, k));
}

void rollup() {
    int32_t dollars = 0, hours = 0;
    update_charges(0, dollars, hours);
}

void update_charges(int i, int32_t& dollars, int32_t& hours) {
    task& k = *t[i];
    // A leaf's posted figures are the source and stay untouched; a task with children has its own
    // overwritten by their sums.
    if (isnode(i)) {
        dollars = k.dcharged;
        hours = k.hbilled;
        return;
    }
    int64_t dsum = 0, hsum = 0;
    for_direct_children(i, [&](int j) {
        int32_t dj, hj;
        update_charges(j, dj, hj);
        dsum += dj;
        hsum += hj;
    });
    k.dcharged = dollars = static_cast<int32_t>(dsum);
    k.hbilled = hours = static_cast<int32_t>(hsum);
}

void costchain(task& k, int from) {
    // The tests let a later entry step skip the earlier ones, so a caller's own ncost survives
    // entry at CHAIN_BCOST. The price is recomputed on every call.
    if (from <= CHAIN_NCOST) k.ncost = k.type == 'L' ? to_dollars(k.cost * k.penalty) : k.cost;
    if (from <= CHAIN_BCOST) k.bcost = to_dollars(k.ncost * sp.burden[k.bcat]);
    k.price = to_dollars(k.bcost * sp.markup[k.mcat]);
}

void setqty(task& k, int qty) {
    // A quantity of 0 (only a damaged file holds one) counts as 1.
    const int64_t old = k.qty ? k.qty : 1;
    // The unit cost is a whole-dollar quotient, so its remainder is lost: cost 100 at quantity 3
    // becomes 33 each, and quantity 6 then costs 198.
    k.cost = to_dollars(static_cast<double>(k.cost / old * qty));
    k.qty = static_cast<uint8_t>(qty);
    costchain(k, CHAIN_NCOST);
}

int64_t slot_mean(const resslot& r) {
    return (static_cast<int64_t>(r.low) + 4 * static_cast<int64_t>(r.exp) + r.high) / 6;
}

double expected_costs(const task& k) {
    double cents = 0.0;
    for (const resslot& r : k.res) {
        // Rates are in cents per hour, hence the division by 100 at the end. Unlike updateres,
        // this does not skip slots with employee number 0.
        const double rate = r.emp < std::size(sp.employees) ? sp.employees[r.emp].rate : 0.0;
        cents += static_cast<double>(slot_mean(r)) * rate;
    }
    return cents / 100.0;
}

}  // namespace qv
