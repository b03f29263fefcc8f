// Building a project from an imported plan: the records as the WBS screen fills them, the
// approximations told one line each, then the consistency check once.
#include "exchange/plan_builder.h"

#include <algorithm>
#include <string_view>

#include "model/calendar.h"
#include "model/cleanup.h"
#include "model/cost_model.h"
#include "model/days.h"
#include "model/globals.h"
#include "model/outline.h"
#include "model/project.h"
#include "screen/cp437.h"

namespace qv {

namespace {
constexpr int MAXLEVEL = 9;
constexpr int MAXSLOTS_PER_TASK = 5;
constexpr long long MOST_HOURS = 32000;  // what a resource form's hour fields take

// The base letters of U+00C0-U+017F, for the letters code page 437 lacks.
constexpr std::string_view latin_letters =
    "AAAAAAACEEEEIIIIDNOOOOO?OUUUUYTsaaaaaaaceeeeiiiidnooooo?ouuuuyty"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

static_assert(latin_letters.size() == 0x180 - 0xC0);

// The bytes that follow a UTF-8 sequence's first byte; -1 for a byte that starts none.
int continuation_bytes(unsigned char lead) {
    if (lead < 0x80) return 0;
    if (lead >= 0xC2 && lead < 0xE0) return 1;
    if (lead >= 0xE0 && lead < 0xF0) return 2;
    if (lead >= 0xF0 && lead < 0xF5) return 3;
    return -1;
}

// The next character of a UTF-8 text; a byte that starts no character is U+FFFD on its own.
char32_t next_char(std::string_view& text) {
    static constexpr unsigned char lead_bits[] = {0x7F, 0x1F, 0x0F, 0x07};
    static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};  // shorter forms are overlong
    const int more = continuation_bytes(static_cast<unsigned char>(text[0]));
    bool whole = more >= 0 && text.size() > static_cast<std::size_t>(more);
    char32_t c = whole ? static_cast<unsigned char>(text[0]) & lead_bits[more] : 0;
    for (int k = 1; whole && k <= more; ++k) {
        const unsigned char byte = static_cast<unsigned char>(text[k]);
        whole = (byte & 0xC0) == 0x80;
        c = (c << 6) | (byte & 0x3F);
    }
    if (!whole || c < least[more] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
        text.remove_prefix(1);
        return 0xFFFD;
    }
    text.remove_prefix(static_cast<std::size_t>(more) + 1);
    return c;
}

// The code page 437 byte that stands for a character in a name.
char closest(char32_t c) {
    if (c == '\t' || c == '\n' || c == '\r') return ' ';
    if (c < 0x20 || c == 0x7F) return '?';
    if (c < 0x80) return static_cast<char>(c);
    const int b = unicode_to_cp437(c);
    // The blank mark would end the name where it stands.
    if (b >= 0 && b != static_cast<unsigned char>(BLANK_MARK)) return static_cast<char>(b);
    if (c >= 0xC0 && c < 0xC0 + latin_letters.size()) return latin_letters[c - 0xC0];
    if ((c >= 0x2010 && c <= 0x2015) || c == 0x2212) return '-';
    if (c >= 0x2018 && c <= 0x201B) return '\'';
    if (c >= 0x201C && c <= 0x201F) return '"';
    return '?';
}

std::string quoted(const std::string& utf8) { return "\"" + utf8 + "\""; }

// Sets a name field from the file's text, telling where it could not be kept as it was.
template <std::size_t N>
void set_name(char (&field)[N], const std::string& utf8, const std::string& whose,
              const warn_fn& warn) {
    const std::string name = cp437_name(utf8, N - 1);
    if (name.empty())
        set_blank(field);
    else
        set_text(field, name);
    if (cp437_to_utf8(name) != utf8)
        warn(whose + ": the name " + quoted(utf8) + " is kept as " + quoted(cp437_to_utf8(name)));
}

std::string iso_day(int day) {
    const civil_date date = date_of(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month, date.day);
    return text;
}

// Each task's level, deeper than the table takes put on its deepest.
std::vector<int> levels_of(const imported_plan& plan, const warn_fn& warn) {
    std::vector<int> levels;
    for (const imported_task& k : plan.tasks) {
        if (k.level > MAXLEVEL)
            warn(k.label + ": outline level " + std::to_string(k.level) + " is put on level 9");
        levels.push_back(std::clamp(k.level, 1, MAXLEVEL));
    }
    return levels;
}

// The filler tasks the gaps between the levels take.
int fillers_for(const std::vector<int>& levels) {
    int n = 0, above = 0;
    for (int level : levels) {
        n += std::max(level - above - 1, 0);
        above = level;
    }
    return n;
}

// The project start: the file's, or the earliest task start before it.
int project_start(const imported_plan& plan) {
    int start = plan.start;
    for (const imported_task& k : plan.tasks) start = std::min(start, k.start);
    return start;
}

std::string span_fault(const imported_plan& plan, int start) {
    for (const imported_task& k : plan.tasks)
        if (std::max(k.end, k.start + 1) - start > LASTDAY)
            return k.label + " ends on " + iso_day(k.end - 1) + ", more than " +
                   std::to_string(LASTDAY) + " days after the project's start";
    return "";
}

bool allocate_table(int n) {
    for (int i = 0; i <= n; ++i)
        if (!(t[i] = newtask())) return false;
    return true;
}

void set_days(task& k, int sdate, int edate) {
    k.sdate = static_cast<int16_t>(sdate);
    k.edate = static_cast<int16_t>(std::max(edate, sdate + 1));  // a milestone takes one day
    k.dur = static_cast<int16_t>(k.edate - k.sdate);
}

// Adds a link to the first free slot of task i; false when all eight are taken.
bool add_link(task& k, int pred, int pct) {
    for (linkslot& l : k.dep) {
        if (l.predchrg != -1) continue;
        l.predchrg = t[pred]->chrg;
        l.pred = static_cast<int16_t>(pred);
        l.dpct = static_cast<uint8_t>(std::clamp(pct, 0, 100));
        return true;
    }
    return false;
}

void add_links(int i, const imported_plan& plan, const warn_fn& warn) {
    const imported_task& from = plan.tasks[i - 1];
    for (const imported_link& l : from.links)
        if (!add_link(*t[i], l.pred + 1, l.pct))
            warn(from.label + ": the link from " + plan.tasks[l.pred].label +
                 " is dropped: a task takes eight links");
}

// The work of up to five employees in the resource slots as low = expected = high; the hours
// of any more are added to the fifth.
void add_work(task& k, const imported_task& from, const warn_fn& warn) {
    for (std::size_t w = 0; w < from.work.size(); ++w) {
        resslot& r = k.res[std::min<std::size_t>(w, MAXSLOTS_PER_TASK - 1)];
        if (w < MAXSLOTS_PER_TASK)
            r.emp = static_cast<uint8_t>(from.work[w].emp);
        else if (w == MAXSLOTS_PER_TASK)
            warn(from.label + ": the work of its sixth and later employees is added to the fifth's");
        const long long hours = r.exp + std::max(from.work[w].hours, 0LL);
        if (hours > MOST_HOURS && r.exp < MOST_HOURS)
            warn(from.label + ": " + std::to_string(hours) + " hours of work are cut to " +
                 std::to_string(MOST_HOURS));
        r.low = r.exp = r.high = static_cast<int32_t>(std::min(hours, MOST_HOURS));
    }
}

constexpr uint8_t CATEGORIES = 6;  // of burden and of markup

// The first category whose rate makes `wanted` of `base`, as the cost chain makes it; 0 where
// none of the settings' rates does.
uint8_t category_of(double (*rate)(uint8_t), int32_t base, long long wanted,
                    const std::string& label, const char* kind, const warn_fn& warn) {
    for (uint8_t c = 0; c < CATEGORIES; ++c)
        if (to_dollars(base * rate(c)) == wanted) return c;
    warn(label + ": no " + kind + " rate of the settings gives " + std::to_string(wanted) +
         " dollars: category 0");
    return 0;
}

void fill_task(int i, int start, const imported_plan& plan, const std::vector<int>& levels,
               const warn_fn& warn) {
    const imported_task& from = plan.tasks[i - 1];
    cleartask(i);
    task& k = *t[i];
    k.chrg = p.nextchrg++;
    k.type = 'L';
    k.level = static_cast<uint8_t>(levels[i - 1]);
    set_name(k.name, from.name, from.label, warn);
    // A level-1 task is hardware; below it a task takes its parent's category, as the WBS
    // screen gives it.
    int up = i - 1;
    while (up > 0 && t[up]->level >= k.level) --up;
    set_text(k.cat, up == 0 ? std::string_view("hardware") : text_of(t[up]->cat));
    set_days(k, from.start - start, from.end - start);
    k.milestone = from.milestone ? 'y' : 'n';
    k.pct = std::clamp(from.pct, 0, 100);
    k.cost = static_cast<int32_t>(std::clamp<long long>(from.cost, 0, INT32_MAX));
    costchain(k, CHAIN_NCOST);
    if (from.burdened) {
        k.bcat = category_of([](uint8_t c) { return sp.burden[c]; }, k.ncost, *from.burdened,
                             from.label, "burden", warn);
        costchain(k, CHAIN_BCOST);
    }
    if (from.price) {
        k.mcat = category_of([](uint8_t c) { return sp.markup[c]; }, k.bcost, *from.price,
                             from.label, "markup", warn);
        costchain(k, CHAIN_PRICE);
    }
    add_work(k, from, warn);
}

// How the warnings name task i: by its place in the file; nothing for a filler, whose charge
// number comes after those of the file's tasks.
const std::string* label_of(const imported_plan& plan, int i) {
    const int from = t[i]->chrg;
    return from >= 1 && from <= static_cast<int>(plan.tasks.size()) ? &plan.tasks[from - 1].label
                                                                   : nullptr;
}

// A task more than one level below the task before it gets fillers in the gap.
void tell_gaps(const imported_plan& plan, const std::vector<int>& levels, const warn_fn& warn) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int above = i == 0 ? 0 : levels[i - 1];
        if (levels[i] > above + 1)
            warn(plan.tasks[i].label + ": on level " + std::to_string(levels[i]) + " below level " +
                 std::to_string(above) + ": filler tasks fill the gap");
    }
}

// A summary spans its sub-tasks in the file; one that does not is widened to, so that the
// consistency check pulls no sub-task back inside it, and a filler spans the task below it.
// The deepest are widened first.
void widen_summaries(const imported_plan& plan, const warn_fn& warn) {
    const std::vector<int16_t> parents = findparents();
    std::vector<bool> widened(static_cast<size_t>(p.ntasks));
    for (int i = p.ntasks - 1; i > 0; --i) {
        const int up = parents[i];
        if (up <= 0) continue;
        task& parent = *t[up];
        const task& child = *t[i];
        const bool filler = !label_of(plan, up);
        if (!filler && child.sdate >= parent.sdate && child.edate <= parent.edate) continue;
        // A filler starts as one day at the project's start and takes its sub-tasks' days.
        const bool first = filler && !widened[up];
        set_days(parent, first ? +child.sdate : std::min(+parent.sdate, +child.sdate),
                 first ? +child.edate : std::max(+parent.edate, +child.edate));
        widened[up] = true;
    }
    for (int i = 1; i < p.ntasks; ++i)
        if (widened[i] && label_of(plan, i))
            warn(*label_of(plan, i) + ": widened to cover its sub-tasks, " +
                 iso_day(p.start + t[i]->sdate) + " to " + iso_day(p.start + t[i]->edate - 1));
}

// A task with sub-tasks holds the sums of theirs after the consistency check.
void tell_summary_work(const imported_plan& plan, const warn_fn& warn) {
    for (int i = 1; i < p.ntasks; ++i)
        if (!isnode(i) && !plan.tasks[i - 1].work.empty())
            warn(plan.tasks[i - 1].label +
                 ": its own work is left out: a task with sub-tasks sums theirs");
}

std::string fail(const std::string& why) {
    freetasks();
    return why;
}
}  // namespace

std::string cp437_name(const std::string& utf8, std::size_t width) {
    std::string name;
    for (std::string_view rest = utf8; !rest.empty() && name.size() < width;)
        name += closest(next_char(rest));
    return name;
}

std::string task_count_fault(std::size_t tasks) {
    if (tasks <= MOST_IMPORTED) return "";
    return "too many tasks: " + std::to_string(tasks) + ", at most " + std::to_string(MOST_IMPORTED);
}

std::string build_plan(const imported_plan& plan, const warn_fn& warn) {
    std::string fault = task_count_fault(plan.tasks.size());
    if (!fault.empty()) return fail(fault);
    const int n = static_cast<int>(plan.tasks.size());
    const std::vector<int> levels = levels_of(plan, warn);
    const int start = project_start(plan);
    fault = span_fault(plan, start);
    if (!fault.empty()) return fail(fault);

    freetasks();
    if (!allocate_table(n + 1)) return fail("Out of memory.");
    initproj();
    p.start = start;
    set_name(t[0]->name, plan.title, "the project", warn);
    set_name(p.manager, plan.manager, "the manager", warn);
    for (int i = 1; i <= n; ++i) fill_task(i, start, plan, levels, warn);
    p.ntasks = static_cast<int16_t>(n + 1);
    cleartask(p.ntasks);
    for (int i = 1; i <= n; ++i) add_links(i, plan, warn);
    tell_summary_work(plan, warn);

    // The check's first pass runs ahead, so that the fillers get the days below them before
    // the check fits every task into its parent.
    setmaxtasks();
    const int fillers = fillers_for(levels);
    if (p.ntasks + fillers > task_capacity())
        return fail("too many tasks with the " + std::to_string(fillers) +
                    " fillers of its level gaps: " + std::to_string(n + fillers) + ", at most " +
                    std::to_string(task_capacity() - 1));
    tell_gaps(plan, levels, warn);
    if (!fill_level_gaps()) return fail("Out of memory.");
    widen_summaries(plan, warn);
    renumber(0);
    cleanup(0);
    repair_project();
    p.changed = 0;
    return "";
}

}  // namespace qv
