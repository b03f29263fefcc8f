// Earned value: each leaf task's four figures from the baseline and its record, summed up the
// outline; every quotient rounded once, from exact integers.
#include "model/earned_value.h"

#include <algorithm>

#include "model/evaluation.h"
#include "model/globals.h"
#include "model/outline.h"

namespace qv {

namespace {
// num / den rounded half away from zero; den is not 0. The products of sums of 32-bit figures
// need more than 64 bits.
int64_t rounded(__int128 num, __int128 den) {
    if (den < 0) num = -num, den = -den;
    __int128 q = num / den;
    const __int128 r = num % den;  // of num's sign
    // Away from zero when the remainder is at least half the divisor.
    if (2 * (r < 0 ? -r : r) >= den) q += num < 0 ? -1 : 1;
    return static_cast<int64_t>(q);
}

// amount times the part of the days [from, to) gone by before `day`: none before from, all
// from to on; a span of no days counts whole from its start.
int64_t accrued(int64_t amount, long long from, long long to, long long day) {
    if (day < from) return 0;
    if (day >= to) return amount;
    return rounded(static_cast<__int128>(amount) * (day - from), to - from);
}

// A leaf task's figures and the days they accrue over, in day numbers.
struct leaf {
    ev_sums sums;
    long long planned_from, planned_to;  // the baseline's span
    long long done_from, done_to;        // its current days up to the status date
};

// The baseline's index of each charge number, -1 for none.
std::vector<int> kept_index(const baseline& kept) {
    std::vector<int> index(UINT16_MAX + 1, -1);
    for (size_t k = 0; k < kept.tasks.size(); ++k) index[kept.tasks[k].chrg] = static_cast<int>(k);
    return index;
}

leaf leaf_of(int i, int k, const baseline& kept, long long status_day) {
    const task& rec = *t[i];
    leaf l{};
    if (k >= 0) {
        const baseline_task& b = kept.tasks[static_cast<size_t>(k)];
        l.sums.bac = b.ncost;
        l.planned_from = static_cast<long long>(kept.start) + b.sdate;
        l.planned_to = static_cast<long long>(kept.start) + b.edate;
        l.sums.pv = accrued(l.sums.bac, l.planned_from, l.planned_to, status_day);
    }
    const int32_t done = rec.pct;  // a packed field, copied before it is bound to a reference
    const int pct = std::clamp<int32_t>(done, 0, 100);
    l.sums.ev = rounded(static_cast<__int128>(l.sums.bac) * pct, 100);
    l.sums.ac = rec.dcharged;
    l.done_from = std::min<long long>(static_cast<long long>(p.start) + rec.sdate, status_day);
    l.done_to = std::clamp<long long>(static_cast<long long>(p.start) + rec.edate, l.done_from,
                                      status_day);
    return l;
}

void add(ev_sums& to, const ev_sums& s) {
    to.bac += s.bac;
    to.pv += s.pv;
    to.ev += s.ev;
    to.ac += s.ac;
}

// Calls visit(i, leaf) for every leaf task 1 on of the project in memory.
template <typename Visit> void for_leaves(const baseline& kept, int status_day, Visit visit) {
    const std::vector<int> index = kept_index(kept);
    for (int i = 1; i < p.ntasks; ++i)
        if (isnode(i))
            visit(i, leaf_of(i, index[static_cast<uint16_t>(t[i]->chrg)], kept, status_day));
}
}  // namespace

ev_measures measures_of(const ev_sums& s) {
    ev_measures m{s.ev - s.pv, s.ev - s.ac, {}, {}, {}, {}};
    if (s.pv != 0) m.spi = rounded(static_cast<__int128>(s.ev) * 100, s.pv);
    if (s.ac != 0) m.cpi = rounded(static_cast<__int128>(s.ev) * 100, s.ac);
    if (!m.cpi)
        m.eac = s.bac;
    else if (s.ev != 0)
        m.eac = rounded(static_cast<__int128>(s.bac) * s.ac, s.ev);
    if (m.eac) m.vac = s.bac - *m.eac;
    return m;
}

earned_value earned_value_of(const baseline& kept, int status_day) {
    earned_value ev;
    const std::vector<int> index = kept_index(kept);
    const std::vector<int16_t> parent = findparents();
    std::vector<size_t> row_of(static_cast<size_t>(p.ntasks > 0 ? p.ntasks : 0));
    std::vector<bool> present(kept.tasks.size(), false);
    for (int i = 0; i < p.ntasks; ++i) {
        const int k = index[static_cast<uint16_t>(t[i]->chrg)];
        if (k >= 0) present[static_cast<size_t>(k)] = true;
        if (i == 0) continue;
        row_of[static_cast<size_t>(i)] = ev.tasks.size();
        ev.tasks.push_back({i, k, !isnode(i), {}});
    }
    for_leaves(kept, status_day, [&](int i, const leaf& l) {
        for (int up = i; up > 0; up = parent[static_cast<size_t>(up)])
            add(ev.tasks[row_of[static_cast<size_t>(up)]].sums, l.sums);
        add(ev.project, l.sums);
    });
    for (size_t k = 0; k < kept.tasks.size(); ++k)
        if (!present[k])
            ev.tasks.push_back({-1, static_cast<int>(k), false, {kept.tasks[k].ncost, 0, 0, 0}});
    return ev;
}

std::vector<ev_month> earned_value_by_month(const baseline& kept, int status_day) {
    std::vector<leaf> leaves;
    long long last = status_day;  // the latest day to show
    for_leaves(kept, status_day, [&](int, const leaf& l) {
        leaves.push_back(l);
        last = std::max({last, l.planned_from, l.planned_to - 1});
    });
    const long long months = std::clamp<long long>((last - p.start) / MONTH_DAYS + 1, 1, MONTHS);
    std::vector<ev_month> out;
    for (long long m = 0; m < months; ++m) {
        const long long first = p.start + m * MONTH_DAYS, end = first + MONTH_DAYS;
        ev_month month{0, 0, 0, first <= status_day};
        const long long done_by = std::min<long long>(end, status_day);
        for (const leaf& l : leaves) {
            month.pv += accrued(l.sums.bac, l.planned_from, l.planned_to, end);
            month.ev += accrued(l.sums.ev, l.done_from, l.done_to, done_by);
            month.ac += accrued(l.sums.ac, l.done_from, l.done_to, done_by);
        }
        out.push_back(month);
    }
    return out;
}

}  // namespace qv
