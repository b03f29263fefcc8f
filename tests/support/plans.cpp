// Plans with days and links.
#include "support/plans.h"

#include <stdexcept>

#include "model/calendar.h"
#include "model/globals.h"
#include "support/builders.h"

namespace qv::test {

void schedule(int i, int start, int dur) {
    t[i]->sdate = static_cast<int16_t>(start);
    t[i]->dur = static_cast<int16_t>(dur);
    t[i]->edate = static_cast<int16_t>(start + dur);
}

// A slot counts as free while predchrg is -1. The link stores the predecessor's charge number and
// its table index, so both tasks must already be in place.
void link(int succ, int pred, int pct) {
    for (linkslot& l : t[succ]->dep) {
        if (l.predchrg != -1) continue;
        l = {t[pred]->chrg, static_cast<int16_t>(pred), 9, static_cast<uint8_t>(pct)};
        return;
    }
    throw std::length_error("no free link slot");
}

// The days are set by hand, not computed from the links, so a change to one needs the other
// adjusted. Build ends on day 25 as Test starts; Print ends on day 15 and leaves 10 days.
void open_worked_example() {
    open_project({{1, 'L', "Design"}, {1, 'L', "Build"}, {1, 'L', "Manual"}, {1, 'L', "Print"},
                  {1, 'L', "Test"}});
    set_text(t[0]->name, "Launch");
    set_text(p.fname, "launch");
    p.start = dton(3, 3, 2025);
    schedule(0, 0, 30);
    schedule(1, 0, 10);
    schedule(2, 10, 15);
    schedule(3, 5, 7);
    schedule(4, 12, 3);
    schedule(5, 25, 5);
    link(2, 1, 100);
    link(3, 1, 50);
    link(4, 3, 100);
    link(5, 2, 100);
    link(5, 4, 100);
}

baseline open_earned_value_example() {
    open_project({{1, 'L', "Design"},
                  {1, 'L', "Build"},
                  {2, 'L', "Frame"},
                  {2, 'L', "Wire"},
                  {1, 'S', "Print"},
                  {1, 'L', "Review"}});
    set_text(t[0]->name, "Launch");
    set_text(p.fname, "launch");
    p.start = dton(3, 3, 2025);
    t[6]->chrg = 7;
    p.nextchrg = 8;
    const int days[][2] = {{0, 32}, {0, 10}, {10, 22}, {10, 10}, {22, 10}, {15, 0}, {12, 6}};
    for (int i = 0; i < p.ntasks; ++i) schedule(i, days[i][0], days[i][1]);
    const int32_t ncost[] = {6500, 1000, 5000, 2000, 3000, 500, 0};
    const int32_t pct[] = {0, 100, 0, 40, 0, 0, 50};
    const int32_t charged[] = {1600, 1200, 0, 0, 0, 300, 100};
    for (int i = 0; i < p.ntasks; ++i) {
        t[i]->cost = t[i]->ncost = ncost[i];
        t[i]->pct = pct[i];
        t[i]->dcharged = charged[i];
    }
    return {p.start, p.start,
            {{0, 0, 30, 7200, "", "Launch"},
             {1, 0, 10, 1000, "0.", "Design"},
             {2, 10, 30, 9999, "1.", "Build"},
             {3, 10, 20, 2000, "1.0.", "Frame"},
             {4, 20, 30, 3000, "1.1.", "Wire"},
             {5, 15, 15, 500, "2.", "Print"},
             {6, 5, 8, 700, "3.", "Old"}}};
}

}  // namespace qv::test
