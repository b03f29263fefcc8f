// Task defaults, the new-project reset and the task capacity.
#include "model/project.h"

#include <new>

#include "host/host.h"
#include "model/calendar.h"
#include "model/globals.h"

namespace qv {

namespace {
std::optional<int> newtask_limit;
}  // namespace

void cleartask(int n) {
    task& k = *t[n];
    set_blank(k.name);
    set_text(k.wbs, "");
    set_blank(k.cat);
    set_blank(k.sname);
    set_blank(k.desc);
    k.priority = 50;
    k.milestone = 'n';
    k.level = 0;
    k.dcharged = 0;
    k.cost = 0;
    k.penalty = 1.0;
    k.ncost = 0;
    k.bcat = 0;
    k.bcost = 0;
    k.mcat = 0;
    k.price = 0;
    k.qty = 1;
    k.lease = 'n';
    for (resslot& r : k.res) r = {0, 0, 0, 0};
    k.hbilled = 0;
    k.hworked = 0;
    k.pct = 0;
    k.sdate = 0;
    k.edate = 1;
    k.dur = 1;
    for (linkslot& l : k.dep) l = {-1, -1, 9, 100};
    k.nlof = k.ncof = k.nrisk = 1;
    k.tlof = k.tcof = k.trisk = k.srisk = k.crisk = 50;
}

void initproj() {
    p.changed = 1;
    p.ntasks = 1;
    p.nextchrg = 1;
    set_text(p.fname, "");
    set_blank(p.manager);
    p.start = today();
    p.paytype = 1;
    p.ninstall = 0;
    p.esttype = 'f';
    p.hpw = 40;

    cleartask(0);
    task& root = *t[0];
    root.chrg = 0;
    root.type = 'P';
    set_text(root.wbs, "");
    set_text(root.cat, "system");
    root.milestone = 'y';
    root.level = 0;

    for (int16_t& r : d.row) r = -1;
    d.row[0] = 0;
    d.crow = 0;
    d.wtop = 0;
    d.wbot = 16;
    d.namecol = 8;
    d.namewidth = 30;
    d.view = 99;
    d.flag1 = d.flag2 = -1;
    d.gstart = 0;
    d.gend = 56;
    d.gscale = 7;
    d.gdays = 1.4;
}

int capacity_for(int ntasks, long free_bytes) {
    constexpr long reserve = 75000;
    constexpr long per_task = sizeof(task);
    long extra = free_bytes < reserve ? 0 : (free_bytes - reserve) / per_task;
    long cap = ntasks + extra;
    return cap > MAXTASKS ? MAXTASKS : static_cast<int>(cap);
}

void setmaxtasks() { p.maxtasks = static_cast<int16_t>(capacity_for(p.ntasks, host_free_memory())); }

int task_capacity() { return p.maxtasks < MAXTASKS ? p.maxtasks : MAXTASKS; }

task* newtask() {
    if (newtask_limit) {
        if (*newtask_limit <= 0) return nullptr;
        --*newtask_limit;
    }
    return new (std::nothrow) task{};
}

void set_newtask_limit(std::optional<int> left) { newtask_limit = left; }

void freetasks() {
    for (int i = 0; i < MAXSLOTS; ++i) {
        delete t[i];
        t[i] = nullptr;
    }
    p.ntasks = 0;
}

}  // namespace qv
