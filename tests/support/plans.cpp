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

}  // namespace qv::test
