// The consistency check run when a planning screen is left: it repairs the outline and brings
// the derived figures (totals, resource sums, link targets, schedule fit, risks) up to date.
#include "model/cleanup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "model/globals.h"
#include "model/project.h"
#include "model/cost_model.h"
#include "model/days.h"
#include "model/outline.h"
#include "model/report.h"

namespace qv {

namespace {

// The fillers the level gaps call for: a gap of n levels takes n - 1.
int fillers_wanted() {
    int n = 0;
    for (int i = 1; i < p.ntasks; ++i) n += std::max(t[i]->level - t[i - 1]->level - 1, 0);
    return n;
}

// Takes the records of up to `wanted` fillers as one insertion after another would: each filler
// is the spare record of its moment, and a new spare is allocated behind it. `spare` is the
// spare record left over (nullptr when memory ran out). Returns the message that ends the check,
// or nullptr.
const char* take_records(int wanted, std::vector<task*>& fillers, task*& spare) {
    spare = t[p.ntasks];
    for (int n = 0; n < wanted; ++n) {
        if (p.ntasks + n >= task_capacity()) return "Too many tasks.";
        if (!spare) spare = newtask();
        if (!spare) return "Out of memory.";
        fillers.push_back(spare);
        spare = newtask();
        if (!spare) return "Out of memory.";
    }
    return nullptr;
}

// The charge number of a new filler. Charge numbers are handed out up to 65534; once the counter
// stands at 65535 a filler must still be made, and takes the lowest number no task holds.
int16_t filler_charge() {
    constexpr uint16_t NONE_LEFT = 0xFFFF;
    const uint16_t next = static_cast<uint16_t>(p.nextchrg);
    if (next != NONE_LEFT) {
        ++p.nextchrg;
        return static_cast<int16_t>(next);
    }
    std::vector<bool> used(NONE_LEFT + 1);
    for (int i = 0; i < p.ntasks; ++i) used[static_cast<uint16_t>(t[i]->chrg)] = true;
    int c = 1;
    while (used[c]) ++c;
    return static_cast<int16_t>(c);
}

// The filler at index i: one level below the task before it, with its category and type.
void make_filler(int i) {
    const task& before = *t[i - 1];
    cleartask(i);
    task& filler = *t[i];
    std::memcpy(filler.cat, before.cat, sizeof filler.cat);
    filler.type = before.type;
    filler.level = static_cast<uint8_t>(before.level + 1);
    filler.chrg = filler_charge();
    set_text(filler.name, "@@@@@@@@@@@@@@@@@@@@");
}

// Puts the fillers into the level gaps in table order, as many as there are, in one pass over
// the table, and renumbers once from the first of them.
void insert_fillers(const std::vector<task*>& fillers, task* spare) {
    std::vector<task*> order;
    order.reserve(static_cast<size_t>(p.ntasks) + fillers.size());
    std::vector<int> at;
    for (int i = 0; i < p.ntasks; ++i) {
        if (i > 0)
            for (int level = t[i - 1]->level + 1; level < t[i]->level && at.size() < fillers.size(); ++level) {
                order.push_back(fillers[at.size()]);
                at.push_back(static_cast<int>(order.size()) - 1);
            }
        order.push_back(t[i]);
    }
    std::copy(order.begin(), order.end(), t);
    p.ntasks = static_cast<int16_t>(order.size());
    t[p.ntasks] = spare;
    for (int i : at) make_filler(i);
    renumber(at.front() - 1);
}

}  // namespace

bool fill_level_gaps() {
    std::vector<task*> fillers;
    task* spare = nullptr;
    const char* fault = take_records(fillers_wanted(), fillers, spare);
    if (!fillers.empty()) insert_fillers(fillers, spare);
    if (!fault) return true;
    report_error(fault);
    return false;
}

namespace {

// The sums wrap in 32 bits, as the roll-ups of the cost model do.
void check_totals() {
    int64_t cost = 0, ncost = 0, bcost = 0, price = 0, dcharged = 0, hbilled = 0, hworked = 0;
    for (int i = 1; i < p.ntasks; ++i) {
        const task& k = *t[i];
        if (k.level != 1) continue;
        cost += k.cost;
        ncost += k.ncost;
        bcost += k.bcost;
        price += k.price;
        dcharged += k.dcharged;
        hbilled += k.hbilled;
        hworked += k.hworked;
    }
    task& root = *t[0];
    root.cost = static_cast<int32_t>(cost);
    root.ncost = static_cast<int32_t>(ncost);
    root.bcost = static_cast<int32_t>(bcost);
    root.price = static_cast<int32_t>(price);
    root.dcharged = static_cast<int32_t>(dcharged);
    root.hbilled = static_cast<int32_t>(hbilled);
    root.hworked = static_cast<int32_t>(hworked);
}

void check_resources() {
    for (int i = 0; i < p.ntasks; ++i)
        if (!isnode(i))
            for (resslot& r : t[i]->res) r = {0, 0, 0, 0};
    int32_t low, exp, high;
    updateres(0, low, exp, high);
}

void check_schedule() {
    task& root = *t[0];
    root.dur = optimum(root);
    root.sdate = 0;
    root.edate = endday(0, root.dur);
    const std::vector<int16_t> parents = findparents();
    for (int i = 1; i < p.ntasks; ++i) {
        task& k = *t[i];
        task& parent = *t[parents[i]];
        bool product = k.type == 'S';
        firstschedule(k);
        if (k.edate > parent.edate) {
            if (product) parent.edate = k.edate;
            if (&parent == &root) {
                root.edate = k.edate;
            } else {
                k.edate = parent.edate;
                k.sdate = dayfield(k.edate - k.dur);
            }
        }
        if (k.sdate < parent.sdate) {
            if (product) {
                parent.sdate = k.sdate;
            } else {
                k.sdate = parent.sdate;
                k.edate = endday(k.sdate, k.dur);
                if (k.edate > parent.edate) parent.edate = k.edate;
            }
        }
    }
}

void check_risk() {
    for (int i = 0; i < p.ntasks; ++i) {
        task& k = *t[i];
        int r = pofs(k);
        k.srisk = static_cast<uint8_t>(r < 1 ? 1 : r > 99 ? 99 : r);
        k.penalty = calcpen(k);
    }
}

void check_network() {
    for (int i = 0; i < p.ntasks; ++i) t[i]->nlof = t[i]->ncof = 1;
    for (int i = 0; i < p.ntasks; ++i)
        for (const linkslot& l : t[i]->dep) {
            int pred = l.pred;
            if (pred < 0 || pred >= p.ntasks) continue;
            t[i]->nlof = static_cast<uint8_t>(t[i]->nlof + 12);
            task& before = *t[pred];
            before.ncof = static_cast<uint8_t>(before.ncof + 10 > 99 ? 99 : before.ncof + 10);
        }
}

void summarise_risk() {
    for (int i = 0; i < p.ntasks; ++i) {
        task& k = *t[i];
        if (k.ncof > 99) k.ncof = 99;
        k.nrisk = static_cast<uint8_t>((k.ncof + k.nlof) / 2);
        k.crisk = static_cast<uint8_t>((k.nrisk + k.trisk + k.srisk) / 3);
    }
}

// The passes in the order they run, with the screens that run each; a pass that has a text
// reports it as a step of the check's progress.
struct pass {
    const char* text;
    bool (*run)();  // false: the check ends here
    bool on_screen[5];
};

template <void (*Pass)()> bool always_goes_on() {
    Pass();
    return true;
}

constexpr pass passes[] = {
    {"Checking WBS hierarchy", fill_level_gaps, {true, false, false, false, false}},
    {"Checking cost data.", always_goes_on<check_totals>, {true, true, false, false, false}},
    {"Checking resource data.", always_goes_on<check_resources>, {true, true, false, false, false}},
    {"Checking dependency data.", always_goes_on<resolvelinks>, {true, false, false, false, false}},
    {"Checking schedule data.", always_goes_on<check_schedule>, {true, true, false, false, true}},
    {"Checking risk data.", always_goes_on<check_risk>, {true, true, true, true, true}},
    {nullptr, always_goes_on<check_network>, {false, false, true, false, false}},
    {nullptr, always_goes_on<summarise_risk>, {true, true, true, true, true}},
};

constexpr int PROGRESS_ABOVE = 300;

void show_progress(int n) {
    if (passes[n].text) progress(progress_of::check, n, passes[n].text);
}

}  // namespace

void firstschedule(task& k) {
    if (k.dur > 1) return;
    k.dur = optimum(k);
    k.edate = endday(k.sdate, k.dur);
}

// Task 0's slots too: a file may hold links there, and network risk counts them by their hints.
void resolvelinks() {
    const chrgindex tasks;
    for (int i = 0; i < p.ntasks; ++i)
        for (linkslot& l : t[i]->dep)
            l.pred = static_cast<int16_t>(l.predchrg == -1 ? -1 : tasks.find(l.predchrg, l.pred));
}

void cleanup(int screen) {
    if (screen < 0 || screen > 4 || p.ntasks < 1) return;
    const bool progress_box = p.ntasks > PROGRESS_ABOVE;
    if (progress_box) progress_begins(progress_of::check);
    d.flag1 = d.flag2 = -1;
    for (int n = 0; n < static_cast<int>(std::size(passes)); ++n) {
        if (!passes[n].on_screen[screen]) continue;
        if (progress_box) show_progress(n);
        if (!passes[n].run()) break;
    }
    if (progress_box) progress_ends(progress_of::check);
}

}  // namespace qv
